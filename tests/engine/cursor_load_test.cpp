// Rows loaded from a database are stored by the one store rule: values already in their
// field's form are kept, the others are cut, padded, rounded or refused.

#include "dbtestsupport.h"

#include "engine/cursor.h"

#include <gtest/gtest.h>

using engine::FieldDef;
using engine::Type;
using engine::Value;

namespace {

FieldDef field(Type type, int width = 0, int decimals = 0)
{
    FieldDef f;
    f.name = QStringLiteral("f");
    f.type = type;
    // A width of 0 stands for the default width of the type.
    f.width = width ? width : FieldDef::defaultWidth(type);
    f.decimals = decimals;
    return f;
}

// Each case loads a single value into a cursor with a single field, then checks either the stored
// form or that the load was refused.
TEST(CursorLoad, ValuesTakeTheFormOfTheirField)
{
    // The width of a numeric field counts the point and the sign. In (7,2) both 9999.99 and
    // -999.99 take all seven places, while 10000.00 needs eight. 9999.995 is refused because it is
    // rounded first, to 10000.00. The nearest double to 2.675 lies slightly below it, so rounding
    // the bare binary value would give 2.67 instead of the expected 2.68.
    const struct {
        const char *what;
        FieldDef field;
        Value loaded;
        std::optional<Value> stored; ///< nullopt: the load is refused
    } cases[] = {
        {"a text shorter than its field is padded", field(Type::Character, 3), Value::text("a"), Value::text("a  ")},
        {"a longer text is cut", field(Type::Character, 3), Value::text("abcd"), Value::text("abc")},
        {"a number at its decimals stays", field(Type::Numeric, 6, 2), Value::number(1.25, 2), Value::number(1.25, 2)},
        {"a number is rounded half away from zero", field(Type::Numeric, 6, 2), Value::number(2.675, 2),
         Value::number(2.68, 2)},
        {"a negative one too", field(Type::Numeric, 6, 2), Value::number(-2.675, 2), Value::number(-2.68, 2)},
        {"a number with other decimals takes the field's", field(Type::Numeric, 8, 2), Value::number(1.5, 6),
         Value::number(1.5, 2)},
        {"the widest number that fits", field(Type::Numeric, 7, 2), Value::number(9999.99, 2), Value::number(9999.99, 2)},
        {"a negative one uses the sign's place", field(Type::Numeric, 7, 2), Value::number(-999.99, 2),
         Value::number(-999.99, 2)},
        {"one that does not fit is refused", field(Type::Numeric, 7, 2), Value::number(10000, 2), std::nullopt},
        {"nor does one that rounds beyond the width", field(Type::Numeric, 7, 2), Value::number(9999.995, 2), std::nullopt},
        {"a negative one without room for the sign", field(Type::Numeric, 6, 2), Value::number(-999.99, 2), std::nullopt},
        {"currency stays", field(Type::Currency), Value::currency(0.1235), Value::currency(0.1235)},
        {"currency beyond its field is refused", field(Type::Currency), Value::currency(1e16), std::nullopt},
        {"an integer stays", field(Type::Integer), Value::integer(-2147483648LL), Value::integer(-2147483648LL)},
        {"an integer beyond 32 bits is refused", field(Type::Integer), Value::integer(3000000000LL), std::nullopt},
        {"a number into an integer is rounded", field(Type::Integer), Value::number(2.5, 1), Value::integer(3)},
        {"a date-time into a date keeps the day", field(Type::Date),
         Value::dateTime(engine::makeDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))), Value::date(QDate(2024, 5, 6))},
        {"a null keeps its field's type", field(Type::Numeric, 6, 2), Value::null(Type::Numeric), Value::null(Type::Numeric)},
    };
    for (const auto &c : cases) {
        engine::Cursor cursor(QStringLiteral("t"), {c.field});
        QString error;
        const bool loaded = cursor.loadRows({{c.loaded}}, &error);
        EXPECT_EQ(loaded, c.stored.has_value()) << c.what << ": " << error.toStdString();
        // EXPECT_EQ does not stop the test, so a load that succeeds against expectation must also
        // leave here, before the empty optional is read. A refused load must leave no row behind.
        if (!loaded || !c.stored) {
            EXPECT_EQ(cursor.recordCount(), 0) << c.what;
            continue;
        }
        const Value &v = cursor.valueAt(1, 0);
        EXPECT_EQ(v, *c.stored) << c.what << ": " << v.debugString().toStdString();
        // Type and decimals are checked on their own: 1.5 loaded with six decimals must come back
        // with two, which the amount alone would not show.
        EXPECT_EQ(v.type(), c.stored->type()) << c.what;
        EXPECT_EQ(v.decimals(), c.stored->decimals()) << c.what;
        // Comparing the texts themselves makes the padding count: "a" in a field of three must be
        // held with two blanks after it.
        if (v.isText()) {
            EXPECT_EQ(v.toText(), c.stored->toText()) << c.what;
        }
    }
}

} // namespace
