/*
 * Converts column declarations to FieldDef records and back to text, looks columns up by name, and
 * shapes values for storing in a column. Parsing splits the list at its top-level commas, matches
 * the parts one by one against a single pattern, and uses the name lookup to refuse a repeated
 * name. Storing cuts or rounds a value to the column's limits, and the refusal of a number quotes
 * the column in its declaration form. Failures come back as nullopt with a message, which is
 * written only when the caller passed an error pointer.
 */
#include "fielddef.h"

#include "textwidth.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace engine {

// Character and Numeric fall to the 0 of the default branch: they have no width of their own, and
// parseFieldList puts its own figure in place of that 0.
int FieldDef::defaultWidth(Type t)
{
    switch (t) {
    case Type::Date:
    case Type::DateTime:
    case Type::Currency: return 8;
    case Type::Logical: return 1;
    case Type::Integer:
    case Type::Memo: return 4;
    default: return 0;
    }
}

// Only C and N show their sizes, and N leaves out a zero decimal count: width 16 gives "N(16,2)"
// with 2 decimals and "N(16)" with none.
QString FieldDef::declaration() const
{
    const QChar t = typeLetter(type);
    switch (type) {
    case Type::Character: return QStringLiteral("%1 C(%2)").arg(name).arg(width);
    case Type::Numeric:
        return decimals > 0 ? QStringLiteral("%1 N(%2,%3)").arg(name).arg(width).arg(decimals)
                            : QStringLiteral("%1 N(%2)").arg(name).arg(width);
    default: return QStringLiteral("%1 %2").arg(name).arg(t);
    }
}

std::optional<std::vector<FieldDef>> parseFieldList(const QString &text, QString *error)
{
    // Groups: 1 name, 2 type letter, 3 width, 4 decimals, 5 the NULL clause. Groups 3 to 5 are
    // empty when absent, which the defaults below rely on. Being static, the pattern is built
    // once.
    static const QRegularExpression item(
        QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s+([A-Za-z])\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*(NULL|NOT\s+NULL)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<FieldDef> out;
    // Split on commas outside parentheses.
    QStringList parts;
    // In "iznbp N(16,2), datum D" the comma inside the parentheses is met at depth 1 and stays in
    // the part; the next one is met at depth 0 and ends it.
    int depth = 0;
    QString cur;
    for (QChar c : text) {
        if (c == QLatin1Char('(')) ++depth;
        if (c == QLatin1Char(')')) --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // What follows the last comma counts as a part even when blank, so "datum D," fails the match
    // below. Blank text without a comma adds no part and gives an empty list, not an error.
    if (!cur.trimmed().isEmpty() || !parts.isEmpty()) parts << cur;
    for (const QString &p : parts) {
        const auto m = item.match(p);
        if (!m.hasMatch()) {
            if (error) *error = QStringLiteral("invalid field declaration: %1").arg(p.trimmed());
            return std::nullopt;
        }
        const auto t = typeFromLetter(m.captured(2).at(0));
        if (!t || *t == Type::Null) {
            if (error) *error = QStringLiteral("unknown field type: %1").arg(m.captured(2));
            return std::nullopt;
        }
        FieldDef f;
        f.name = m.captured(1);
        f.type = *t;
        f.width = m.captured(3).isEmpty() ? FieldDef::defaultWidth(*t) : m.captured(3).toInt();
        f.decimals = m.captured(4).isEmpty() ? (*t == Type::Currency ? 4 : 0) : m.captured(4).toInt();
        // A bare "x C" becomes C(1) and a bare "x N" becomes N(10).
        if (f.type == Type::Character && m.captured(3).isEmpty()) f.width = 1;
        if (f.type == Type::Numeric && m.captured(3).isEmpty()) f.width = 10;
        // The pattern ignores case, so the clause is upper-cased before the test. Without a clause
        // the field keeps its default, nullable.
        if (!m.captured(5).isEmpty()) f.nullable = !m.captured(5).toUpper().startsWith(QLatin1String("NOT"));
        // Only the fields already accepted are searched, so the second of two equal names is the
        // one reported; "Sifra" after "sifra" counts as equal.
        if (fieldIndex(out, f.name) >= 0) {
            if (error) *error = QStringLiteral("duplicate field: %1").arg(f.name);
            return std::nullopt;
        }
        out.push_back(f);
    }
    return out;
}

int fieldIndex(const std::vector<FieldDef> &fields, const QString &name)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// The hint is checked for range and name before use, so a stale or negative one costs only the
// walk. Should two names differ just in case, the hint can pick the later one where the walk
// returns the first.
int fieldIndex(const std::vector<FieldDef> &fields, const QString &name, int hint)
{
    if (hint >= 0 && std::size_t(hint) < fields.size() && fields[std::size_t(hint)].name.compare(name, Qt::CaseInsensitive) == 0)
        return hint;
    return fieldIndex(fields, name);
}

namespace {

/// The store's refusal of a number that does not fit its field, in the user's decimal form.
QString overflow(double r, const FieldDef &field)
{
    QString shown;
    if (std::isnan(r)) {
        shown = QStringLiteral("NaN");
    } else if (!std::isfinite(r)) {
        shown = r < 0 ? QStringLiteral("-∞") : QStringLiteral("∞");
    } else {
        // Plain digits, as the user writes the number: the shortest form would say 100000 as
        // "1e+05". Any finite double's fixed form fits the buffer.
        char digits[400];
        const auto written = std::to_chars(digits, digits + sizeof digits, r, std::chars_format::fixed);
        shown = QString::fromLatin1(digits, written.ptr - digits).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return QStringLiteral("broj %1 ne stane u polje %2").arg(shown, field.declaration());
}

} // namespace

std::optional<Value> fitToField(const FieldDef &field, const Value &v, QString *error)
{
    auto fail = [&](const QString &msg) -> std::optional<Value> {
        if (error) *error = msg;
        return std::nullopt;
    };
    // A null passes for every field type, takes on the field's type and skips the kind checks
    // below; field.nullable is not consulted here.
    if (v.isNull()) return Value::null(field.type);
    switch (field.type) {
    case Type::Character: {
        if (!v.isText()) return fail(QStringLiteral("data type mismatch for field %1").arg(field.name));
        // Text that is too long is shortened without an error, unlike a number, which is refused.
        return Value::text(fitToWidth(v.toText(), field.width));
    }
    case Type::Memo:
        if (!v.isText()) return fail(QStringLiteral("data type mismatch for field %1").arg(field.name));
        return Value::memo(v.toText());
    case Type::Numeric: {
        if (!v.isNumber()) return fail(QStringLiteral("data type mismatch for field %1").arg(field.name));
        // Rounding comes before the fit test because it can add a digit: 99.6 for an N(2) field
        // becomes 100, which no longer fits.
        const double r = roundHalfAway(v.toNumber(), field.decimals);
        if (!fitsNumeric(r, field.width, field.decimals))
            return fail(overflow(r, field));
        return Value::number(r, field.decimals);
    }
    case Type::Integer: {
        if (!v.isNumber()) return fail(QStringLiteral("data type mismatch for field %1").arg(field.name));
        const double r = roundHalfAway(v.toNumber(), 0);
        if (r > 2147483647.0 || r < -2147483648.0)
            return fail(overflow(r, field));
        return Value::integer(std::int64_t(r));
    }
    case Type::Currency: {
        if (!v.isNumber()) return fail(QStringLiteral("data type mismatch for field %1").arg(field.name));
        // Currency has four decimals whatever the field says, and its limit is the fixed 20 and 4
        // below: field.width defaults to 8 for this type and does not count digits.
        const double r = roundHalfAway(v.toNumber(), 4);
        if (!fitsNumeric(r, 20, 4))
            return fail(overflow(r, field));
        return Value::currency(r);
    }
    case Type::Date:
        if (v.isDate()) return v;
        if (v.isDateTime()) return Value::date(v.toDate());
        return fail(QStringLiteral("data type mismatch for field %1").arg(field.name));
    case Type::DateTime:
        if (v.isDateTime()) return v;
        if (v.isDate()) return Value::dateTime(v.toDateTime());
        return fail(QStringLiteral("data type mismatch for field %1").arg(field.name));
    case Type::Logical:
        if (!v.isLogical()) return fail(QStringLiteral("data type mismatch for field %1").arg(field.name));
        return v;
    case Type::Null: break;
    }
    return fail(QStringLiteral("unknown field type"));
}

} // namespace engine
