/*
 * Writes engine cursors to XML and reads them back, covering the cursorToXml form, with or without
 * its schema, and the attribute form. A typical test fills a source cursor in the fixture's
 * session, turns it into text, reads the text into another cursor and compares that with
 * hand-written rows. xmlToCursor has to build its cursor from the schema in the text, while the
 * append functions take names and types from a cursor that is already open. Failing input must
 * leave the session and the target cursor as they were.
 */
#include "engine/cursorxmlio.h"
#include "engine/datasession.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using Rows = std::vector<std::vector<Value>>;

Value t(const char *s) { return Value::text(QString::fromUtf8(s)); }
Value n(double v) { return Value::number(v); }
Value l(bool b) { return Value::logical(b); }
QString q(const char *s) { return QString::fromUtf8(s); }

// The field order must match the value order in allTypeRows, because filled() writes values by
// position. A field added here needs a value in both rows there.
const char *const kAllTypes = "naziv C(10), iznos N(12,3), broj I, cijena Y, datum D, vrijeme T, oznaka L, opis M";

// The memo holds a line break, markup characters, quotes and non-ASCII letters, so it comes back
// intact only if the writer escapes it properly. The carriage return is the subtle part: an XML
// parser turns a literal CR LF into LF, so the CR has to be written in escaped form.
Rows allTypeRows()
{
    return {
        {t("ab"), n(-1234.567), Value::integer(42), Value::currency(12.3456), Value::date(QDate(2024, 2, 29)),
         Value::dateTime(makeDateTime(QDate(2024, 3, 1), QTime(23, 59, 58))), l(true),
         Value::memo(q("dva\r\nreda & <znakovi> \"čćžšđ\""))},
        // Blank values of every type: blank text, 0, empty date and date-time, false, empty memo.
        {t(""), n(0), Value::integer(0), Value::currency(0), Value::date(QDate()), Value::dateTime(QDateTime()),
         l(false), Value::memo(QString())},
    };
}

class CursorXmlIoTest : public ::testing::Test {
protected:
    CursorXmlIoTest() : guard_(session) {}

    Cursor *filled(const char *alias, const char *fields, const Rows &rows)
    {
        Cursor *c = session.create(q(alias), q(fields));
        EXPECT_NE(c, nullptr);
        for (const auto &row : rows) {
            EXPECT_TRUE(c->append());
            for (int f = 0; f < int(row.size()); ++f) EXPECT_TRUE(c->replace(f, row[std::size_t(f)]));
        }
        return c;
    }

    // Exact comparison: type, value and, for texts, every character (C(n) at its full width).
    static void expectRows(const Cursor *c, const Rows &want)
    {
        ASSERT_EQ(c->recordCount(), int(want.size()));
        for (int r = 0; r < int(want.size()); ++r)
            for (int f = 0; f < c->fieldCount(); ++f) {
                const Value &g = c->valueAt(r + 1, f);
                // Expected values are fitted to the field's declaration first, so tests can write
                // short forms: "ab" for a C(10) field becomes "ab" and eight blanks.
                const Value w = *fitToField(c->fields()[std::size_t(f)], want[std::size_t(r)][std::size_t(f)]);
                EXPECT_EQ(g.type(), w.type()) << r << "," << f;
                EXPECT_TRUE(g == w) << r << "," << f << ": got " << g.debugString().toStdString() << ", want "
                                    << w.debugString().toStdString();
                // QString equality compares trailing blanks too, so a text that lost its padding
                // fails here whatever Value's own == accepts.
                if (w.isText()) {
                    EXPECT_EQ(g.toText(), w.toText()) << r << "," << f;
                }
                if (w.isDateTime()) {
                    EXPECT_EQ(g.toDateTime(), w.toDateTime()) << r << "," << f;
                }
            }
    }

    DataSession session;
    // Declared after session, so it is built once the session exists and destroyed before it.
    SessionGuard guard_;
};

TEST_F(CursorXmlIoTest, EveryTypeRoundTripsThroughANewCursor)
{
    Cursor *source = filled("izvor", kAllTypes, allTypeRows());
    const QString xml = cursorToXml(*source, QStringLiteral("izvor"));

    QString error;
    Cursor *copy = xmlToCursor(session, xml, QStringLiteral("kopija"), &error);
    ASSERT_NE(copy, nullptr) << error.toStdString();
    EXPECT_EQ(session.selected(), copy);
    EXPECT_EQ(copy->recno(), 1);
    ASSERT_EQ(copy->fieldCount(), source->fieldCount());
    for (int f = 0; f < copy->fieldCount(); ++f) {
        const FieldDef &a = source->fields()[std::size_t(f)], &b = copy->fields()[std::size_t(f)];
        EXPECT_EQ(b.name.toLower(), a.name.toLower());
        EXPECT_EQ(b.type, a.type) << a.name.toStdString();
        if (a.type == Type::Character || a.type == Type::Numeric) {
            EXPECT_EQ(b.width, a.width) << a.name.toStdString();
            EXPECT_EQ(b.decimals, a.decimals) << a.name.toStdString();
        }
    }
    expectRows(copy, allTypeRows());
    EXPECT_EQ(copy->valueAt(1, 0).toText(), QStringLiteral("ab        "));
    EXPECT_EQ(copy->valueAt(1, 5).toDateTime().time().second(), 58);
    EXPECT_FALSE(copy->hasPendingChanges()) << "a cursor read from XML starts clean";
}

// Record 3 (HRK) is deleted and hidden by the session's default setting, and the filter drops USD
// because 1.1 is not below 1.05. That leaves EUR (record 2) and CHF (record 4), which the new
// sifra tag puts in the order CHF, EUR. addTag makes its tag the current order, so no setOrder
// call is needed.
TEST_F(CursorXmlIoTest, WritersTakeTheVisibleRowsInTheCurrentOrder)
{
    Cursor *c = filled("valute", "sifra C(3), tecaj N(10,4)",
                       {{t("USD"), n(1.1)}, {t("EUR"), n(1)}, {t("HRK"), n(7.5345)}, {t("CHF"), n(0.95)}});
    ASSERT_TRUE(c->deleteAt(3));
    ASSERT_TRUE(c->setFilter(QStringLiteral("tecaj < 1.05")));
    ASSERT_TRUE(c->addTag(QStringLiteral("sifra"), QStringLiteral("sifra")));
    ASSERT_TRUE(c->goTo(2));
    const Rows visible = {{t("CHF"), n(0.95)}, {t("EUR"), n(1)}};

    Cursor *a = xmlToCursor(session, cursorToXml(*c, QStringLiteral("valute")), QStringLiteral("a"), nullptr);
    ASSERT_NE(a, nullptr);
    expectRows(a, visible);

    Cursor *b = session.create(QStringLiteral("b"), QStringLiteral("sifra C(3), tecaj N(10,4)"));
    QString error;
    ASSERT_TRUE(appendAttributeXmlToCursor(*b, cursorToAttributeXml(*c), &error)) << error.toStdString();
    expectRows(b, visible);
    EXPECT_EQ(c->recno(), 2) << "writing does not move the pointer";
}

TEST_F(CursorXmlIoTest, AppendingReadsIntoTheCursorsOwnFields)
{
    // The target has its fields in another order, one field the XML lacks and lacks one it has.
    Cursor *source = filled("izvor", "sifra C(10), stopa N(6,2), iznos N(16,2)", {{t("OSL1"), n(5), n(100.25)}});
    Cursor *target = filled("cilj", "iznos N(16,2), napomena C(20), sifra C(12)", {{n(1), t("postoji"), t("X")}});
    // Buffering starts after the first record is in place, so revertAll() removes the appended
    // record and keeps "postoji" for the next pass.
    ASSERT_TRUE(target->setBufferMode(BufferMode::Table));
    const Rows want = {{n(1), t("postoji"), t("X")}, {n(100.25), t(""), t("OSL1")}};

    for (bool withSchema : {true, false}) {
        SCOPED_TRACE(withSchema);
        QString error;
        ASSERT_TRUE(appendXmlToCursor(*target, cursorToXml(*source, QStringLiteral("izvor"), withSchema), &error))
            << error.toStdString();
        expectRows(target, want);
        EXPECT_EQ(target->recno(), 2);
        EXPECT_EQ(target->rowState(2), RowState::Appended) << "appended rows are pending under buffering";
        target->revertAll();
    }

    ASSERT_TRUE(appendAttributeXmlToCursor(*target, cursorToAttributeXml(*source), nullptr));
    expectRows(target, want);
    target->revertAll();
    EXPECT_TRUE(appendAttributeXmlToCursor(*target, QStringLiteral("  "), nullptr));
    EXPECT_EQ(target->recordCount(), 1);
}

TEST_F(CursorXmlIoTest, AttributeRowsRoundTripEveryType)
{
    Cursor *source = filled("izvor", kAllTypes, allTypeRows());
    Cursor *target = session.create(QStringLiteral("cilj"), q(kAllTypes));
    QString error;
    // The reader is not told the row name "stavka", so it must accept rows whatever name the
    // writer gave them. The types come from the target's fields.
    ASSERT_TRUE(appendAttributeXmlToCursor(*target, cursorToAttributeXml(*source, QStringLiteral("stavka")), &error))
        << error.toStdString();
    expectRows(target, allTypeRows());
}

TEST_F(CursorXmlIoTest, UnreadableXmlChangesNothing)
{
    Cursor *existing = filled("kopija", "sifra C(3)", {{t("ABC")}});
    // The second row's rate does not fit N(6,2) of the narrow cursor below.
    Cursor *source = filled("izvor", "sifra C(3), tecaj N(12,4)", {{t("EUR"), n(1)}, {t("USD"), n(123456.5)}});
    QString error;

    // Without its schema the XML cannot make a cursor; the cursor open under the alias stays.
    EXPECT_EQ(xmlToCursor(session, cursorToXml(*source, QStringLiteral("izvor"), false), QStringLiteral("kopija"), &error),
              nullptr);
    EXPECT_FALSE(error.isEmpty());
    // Comparing pointers shows that the old cursor itself is still open, not a new one under the
    // same alias.
    EXPECT_EQ(session.cursor(QStringLiteral("kopija")), existing);
    EXPECT_EQ(existing->recordCount(), 1);
    error.clear();
    EXPECT_EQ(xmlToCursor(session, cursorToXml(*source, QStringLiteral("izvor")), QStringLiteral("  "), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());

    Cursor *narrow = session.create(QStringLiteral("uski"), QStringLiteral("sifra C(3), tecaj N(6,2)"));
    struct Case {
        const char *what;
        QString xml;
    };
    const Case cases[] = {
        {"malformed", QStringLiteral("<VFPData><izvor><sifra>EUR</sifra>")},
        {"value too wide", cursorToXml(*source, QStringLiteral("izvor"))},
    };
    // The first row of the "value too wide" case, EUR with 1, would fit, so a count of 0 shows
    // that a good row is not left behind when a later one fails.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        error.clear();
        EXPECT_FALSE(appendXmlToCursor(*narrow, k.xml, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(narrow->recordCount(), 0);
    }
    error.clear();
    EXPECT_FALSE(appendAttributeXmlToCursor(*narrow, cursorToAttributeXml(*source), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(narrow->recordCount(), 0);
}

TEST_F(CursorXmlIoTest, AppendRowsChecksEveryRowBeforeAppendingAny)
{
    Cursor *c = session.create(QStringLiteral("stope"), QStringLiteral("sifra C(10), stopa N(6,2)"));
    QString error;
    // The bad row comes second in these three calls: one value short, a text where a number
    // belongs, and 1000000, which is too large for N(6,2). An append made row by row would leave
    // "A" behind.
    EXPECT_FALSE(appendRowsToCursor(*c, {{t("A"), n(1)}, {t("B")}}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(appendRowsToCursor(*c, {{t("A"), n(1)}, {t("B"), t("5")}}, &error));
    EXPECT_FALSE(appendRowsToCursor(*c, {{t("A"), n(1)}, {t("B"), n(1e6)}}, &error));
    EXPECT_EQ(c->recordCount(), 0);

    // The double nearest to 1.005 lies slightly below it, so plain binary rounding to two decimals
    // would give 1.00; the value has to be rounded as a decimal to be stored as 1.01.
    ASSERT_TRUE(appendRowsToCursor(*c, {{t("A"), n(1.005)}, {t("B"), n(2)}}, &error));
    expectRows(c, {{t("A"), n(1.01)}, {t("B"), n(2)}});
    EXPECT_EQ(c->recno(), 2);
}

} // namespace
