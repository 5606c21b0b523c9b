/*
 * Runs FOR and WHILE conditions and scopes over a five-row cursor and compares the codes of the
 * rows chosen. The checks go through codes(), which parses the text, resolves names with a
 * ReportResolver on the shared session and asks selectRecords for row numbers. A failure at either
 * step comes back as text starting with "error: ", so accepted and refused conditions are checked
 * the same way. Scopes such as REST depend on where stavke stands, so the scope test sets the row
 * first.
 */
#include "printtestsupport.h"

#include "printing/reportresolver.h"
#include "printing/reportselection.h"

using namespace printing;
using engine::Value;

namespace {

// Rows: sifra C(4), iznos N(8,2), datum D, aktivan L; another open cursor zbpos_z stands on uq_id 2.
class SelectionTest : public ::testing::Test {
protected:
    SelectionTest() : guard_(session)
    {
        stavke = printtest::makeCursor(session, QStringLiteral("stavke"),
                                       QStringLiteral("sifra C(4), iznos N(8,2), veza I, aktivan L"),
                                       {{Value::text("A1"), Value::number(10, 2), Value::integer(1), Value::logical(true)},
                                        {Value::text("A2"), Value::number(20, 2), Value::integer(2), Value::logical(false)},
                                        {Value::text("B1"), Value::number(30, 2), Value::integer(2), Value::logical(true)},
                                        {Value::text("B2"), Value::number(40, 2), Value::integer(3), Value::logical(true)},
                                        {Value::text("C1"), Value::number(50, 2), Value::integer(2), Value::logical(false)}});
        auto *z = printtest::makeCursor(session, QStringLiteral("zbpos_z"), QStringLiteral("uq_id I"),
                                        {{Value::integer(1)}, {Value::integer(2)}});
        // A condition that names zbpos_z.uq_id reads this cursor's current row. Standing on 2
        // makes "veza = zbpos_z.uq_id" choose A2, B1 and C1, the rows whose veza is 2.
        z->goTo(2);
        session.select(QStringLiteral("stavke"));
    }

    // The codes a selection prints, joined by ",", or "error: ..." when it cannot be read.
    QString codes(const QString &forWhile, const QString &scope = QString())
    {
        QString error;
        const auto sel = parseSelection(forWhile, scope, &error);
        if (!sel) return QStringLiteral("error: ") + error;
        ReportResolver resolver(session, stavke);
        // Parsing and selecting can both fail, and both write to the same error. No rows is not a
        // failure: it gives an empty string, which stays distinct from a refusal.
        const auto rows = selectRecords(*stavke, *sel, resolver, &error);
        if (!rows) return QStringLiteral("error: ") + error;
        QStringList out;
        for (int r : *rows) out << engine::rtrim(stavke->valueAt(r, 0).toText());
        return out.join(QLatin1Char(','));
    }

    engine::DataSession session;
    // Built from session, so it must stay declared after it: members are constructed in
    // declaration order and destroyed in reverse.
    engine::SessionGuard guard_;
    engine::Cursor *stavke = nullptr;
};

TEST_F(SelectionTest, EveryOperatorAndJoin)
{
    // The amounts rise from row to row, so a WHILE on iznos ends at one place. In "WHILE iznos <
    // 45 FOR aktivan = .T." the FOR skips A2 without ending the run, which gives A1,B1,B2. With
    // the clauses swapped and the limit at 35 the run ends before B2 and gives A1,B1.
    const struct {
        const char *forWhile;
        const char *want;
    } cases[] = {
        {"FOR iznos = 20", "A2"},
        {"FOR sifra == 'A1'", "A1"},
        {"FOR sifra = 'A'", "A1,A2"}, // "=" on texts is a prefix test of the right side
        {"FOR sifra == 'A'", ""},
        {"FOR iznos <> 20", "A1,B1,B2,C1"},
        {"FOR iznos # 20", "A1,B1,B2,C1"},
        {"FOR iznos != 20", "A1,B1,B2,C1"},
        {"FOR iznos < 30", "A1,A2"},
        {"FOR iznos <= 30", "A1,A2,B1"},
        {"FOR iznos > 30", "B2,C1"},
        {"FOR iznos >= 30", "B1,B2,C1"},
        {"FOR aktivan = .T.", "A1,B1,B2"},
        {"FOR aktivan = .F. AND iznos > 20", "C1"},
        {"FOR iznos < 20 OR iznos > 40", "A1,C1"},
        {"FOR NOT iznos = 30", "A1,A2,B2,C1"},
        {"for (iznos < 20 or iznos > 40) and not aktivan = .T.", "C1"},
        {"FOR .NOT. (sifra = 'B' .OR. sifra = 'C')", "A1,A2"},
        {"FOR veza = zbpos_z.uq_id", "A2,B1,C1"},
        {"FOR stavke.veza = 3", "B2"},
        {"FOR iznos > -1", "A1,A2,B1,B2,C1"},
        {"WHILE iznos < 30", "A1,A2"},
        {"WHILE iznos < 45 FOR aktivan = .T.", "A1,B1,B2"},
        {"FOR aktivan = .T. WHILE iznos < 35", "A1,B1"},
        {"", "A1,A2,B1,B2,C1"},
    };
    for (const auto &c : cases) EXPECT_EQ(codes(QString::fromUtf8(c.forWhile)), QString::fromUtf8(c.want)) << c.forWhile;
}

TEST_F(SelectionTest, OutsideTheConditionLanguageNothingIsRead)
{
    const char *refused[] = {
        "FOR UPPER(sifra) = 'A1'", // a function
        "FOR iznos + 1 > 20",      // arithmetic
        "FOR sifra $ 'A1B1'",      // an operator the language does not have
        "FOR aktivan",             // not a comparison
        "FOR {^2024-01-01} = datum", // a date literal
        "FOR iznos > 1 FOR iznos < 5",
        "iznos > 1",
        "FOR",
        "FOR iznos >",
    };
    for (const char *text : refused) EXPECT_TRUE(codes(QString::fromUtf8(text)).startsWith("error: ")) << text;
    EXPECT_TRUE(codes(QStringLiteral("FOR UPPER(sifra) = 'A1'")).contains("UPPER")) << "the refused function is named";
    // The message opens with the condition itself, directly after the prefix codes() adds.
    EXPECT_TRUE(codes(QStringLiteral("FOR nema = 1")).contains("error: FOR nema = 1")) << "an unknown field";
}

TEST_F(SelectionTest, ScopesCountFromTheTopOrTheCurrentRow)
{
    // Row 3 is B1, and the current row counts: NEXT 2 takes rows 3 and 4, NEXT 9 ends at the last
    // row. RECORD takes an absolute number, and one past the end chooses nothing without an error.
    stavke->goTo(3);
    EXPECT_EQ(codes("", "ALL"), "A1,A2,B1,B2,C1");
    EXPECT_EQ(codes("", "next 2"), "B1,B2");
    EXPECT_EQ(codes("", "NEXT 9"), "B1,B2,C1");
    EXPECT_EQ(codes("", "RECORD 4"), "B2");
    EXPECT_EQ(codes("", "RECORD 99"), "");
    EXPECT_EQ(codes("", "REST"), "B1,B2,C1");
    EXPECT_EQ(codes("FOR aktivan = .T.", "REST"), "B1,B2");
    EXPECT_EQ(codes("WHILE iznos < 45"), "B1,B2") << "WHILE without a scope runs from the current row";
    // An explicit ALL makes the WHILE start at the first row although the cursor still stands on
    // row 3.
    EXPECT_EQ(codes("WHILE iznos < 45", "ALL"), "A1,A2,B1,B2");
    EXPECT_TRUE(codes("", "NEXT").startsWith("error: "));
    EXPECT_TRUE(codes("", "TOP 3").startsWith("error: "));
    // deleteRow acts on the current row, so the pointer has to be moved to A2 first. It then stays
    // on 2 for the recno check below.
    stavke->goTo(2);
    stavke->deleteRow();
    EXPECT_EQ(codes("", "ALL"), "A1,B1,B2,C1") << "deleted rows are not printed";
    EXPECT_EQ(stavke->recno(), 2) << "selecting moves no record pointer";
}

} // namespace
