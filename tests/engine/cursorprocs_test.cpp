#include "engine/cursorprocs.h"
#include "engine/datasession.h"
#include "engine/runtimeerror.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace engine;

namespace {

using Rows = std::vector<std::vector<Value>>;

Value t(const char *s) { return Value::text(QString::fromUtf8(s)); }
Value n(double v) { return Value::number(v); }
Value l(bool b) { return Value::logical(b); }
QString q(const char *s) { return QString::fromUtf8(s); }

const char *const kCostLines = "sifra C(40), iznbp N(16,2), iznpor N(16,2), iznos N(16,2), por_stopa N(6,2), "
                               "cijena N(16,4), kolicina N(16,4), tip_stranke C(20), ozn_ugo C(20), iznfix L";
const char *const kGoodsValues = "fakvri N(12,2), cid_val C(3)";
const char *const kExemptionRates = "sifra C(10), stopa N(6,2), iznos N(16,2)";
const char *const kForeignTexts = "LANG_ID C(10), TEXT C(80)";

/// Collects the run-time errors reported while it lives.
class ErrorCapture {
public:
    ErrorCapture() { previous_ = setRuntimeErrorHandler([this](const QString &m) { messages << m; }); }
    ~ErrorCapture() { setRuntimeErrorHandler(previous_); }
    QStringList messages;

private:
    RuntimeErrorHandler previous_;
};

// A data session of its own, current for the test, with an unrelated table selected so that
// every test can check that the caller's selection survives.
class CursorProcsTest : public ::testing::Test {
protected:
    CursorProcsTest() : guard_(session) { session.create(QStringLiteral("caller"), QStringLiteral("x C(1)")); }

    Cursor *open(const char *alias, const QString &fieldList)
    {
        const QString before = session.selectedAlias();
        Cursor *c = session.create(q(alias), fieldList);
        EXPECT_NE(c, nullptr);
        session.select(before);
        return c;
    }

    Cursor *open(const char *alias, const char *fieldList) { return open(alias, q(fieldList)); }

    static void fill(Cursor *c, const Rows &rows)
    {
        for (const auto &row : rows) {
            ASSERT_TRUE(c->append());
            for (int f = 0; f < int(row.size()); ++f) ASSERT_TRUE(c->replace(f, row[std::size_t(f)]));
        }
    }

    static Rows rowsOf(const Cursor *c)
    {
        Rows out;
        for (int r = 1; r <= c->recordCount(); ++r) {
            std::vector<Value> row;
            for (int f = 0; f < c->fieldCount(); ++f) row.push_back(c->valueAt(r, f));
            out.push_back(row);
        }
        return out;
    }

    static void expectRows(const Rows &got, const Rows &want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t r = 0; r < want.size(); ++r)
            for (std::size_t f = 0; f < want[r].size(); ++f)
                EXPECT_TRUE(got[r][f] == want[r][f]) << "row " << r << " field " << f << ": got "
                                                     << got[r][f].debugString().toStdString() << ", want "
                                                     << want[r][f].debugString().toStdString();
    }

    DataSession session;
    SessionGuard guard_;
};

struct LayoutCase {
    const char *name;
    const char *fields;
    Rows rows;
};

const std::vector<LayoutCase> &layouts()
{
    static const std::vector<LayoutCase> cases = {
        {"cost lines",
         kCostLines,
         {{t("PRIJEVOZ"), n(1000), n(250), n(1250), n(25), n(12.5), n(80), t("KUPAC"), t("UG-1"), l(true)},
          {t("CARINA"), n(-3.5), n(0), n(-3.5), n(0), n(0.1234), n(1.5), t(""), t(""), l(false)}}},
        {"goods values", kGoodsValues, {{n(1234.5), t("EUR")}, {n(99.99), t("USD")}}},
        {"exemption rates", kExemptionRates, {{t("OSL1"), n(5), n(100.25)}, {t("OSL2"), n(13), n(0)}}},
        {"foreign texts", kForeignTexts, {{t("EN"), t("Freight forwarding")}, {t("DE"), t("Spedition über Land")}}},
    };
    return cases;
}

TEST_F(CursorProcsTest, MemoRowsOfEveryLayoutRoundTripThroughCursorsInBothFormats)
{
    for (const char *tag : {"DEL:", "XML:"}) {
        for (const LayoutCase &c : layouts()) {
            SCOPED_TRACE(std::string(c.name) + " " + tag);
            Cursor *source = open("izvor", c.fields);
            fill(source, c.rows);
            session.select(QStringLiteral("izvor"));
            const QString memo = CursorToMemo(QStringLiteral("izvor"), q(tag), QStringLiteral("/"));
            ASSERT_FALSE(memo.isEmpty());

            Cursor *target = open("cilj", c.fields);
            session.select(QStringLiteral("cilj"));
            ASSERT_TRUE(memotocursor(memo, q(tag), QStringLiteral("/")));
            expectRows(rowsOf(target), c.rows);
            EXPECT_EQ(target->recno(), 1);
            EXPECT_EQ(session.selectedAlias(), QStringLiteral("cilj"));
            session.select(QStringLiteral("caller"));
        }
    }
}

TEST_F(CursorProcsTest, DelimitedTextIsTheFixedWidthLineFormat)
{
    Cursor *c = open("vrijed", kGoodsValues);
    fill(c, {{n(1234.5), t("EUR")}, {n(-7), t("HR")}});
    session.select(QStringLiteral("vrijed"));
    EXPECT_EQ(CursorToMemo(QStringLiteral("vrijed"), QStringLiteral("DEL:"), QStringLiteral("/")),
              QStringLiteral("     1234,50/EUR/\r       -7,00/HR /\r"));
    EXPECT_TRUE(c->eof()) << "the pointer is left after the last row";
}

TEST_F(CursorProcsTest, DelimitedReadFillsFieldsFromTheLeftAndLeavesTheRestBlank)
{
    // A reader of the cost lines keeps one more field, id_kupca, which stays blank; short lines
    // leave their last fields blank and extra pieces are dropped.
    Cursor *c = open("troskovi", q(kCostLines) + QStringLiteral(", id_kupca C(40)"));
    session.select(QStringLiteral("troskovi"));
    const QString memo = QStringLiteral("PRIJEVOZ/    1000,00/250/1250,00/25,00/12,5/80/KUPAC/UG-1/.T./\r\n"
                                        " CARINA / 7,5 /\n");
    ASSERT_TRUE(memotocursor(memo, QStringLiteral("DEL:"), QStringLiteral(" / ")));
    ASSERT_EQ(c->recordCount(), 2);
    expectRows(rowsOf(c), {{t("PRIJEVOZ"), n(1000), n(250), n(1250), n(25), n(12.5), n(80), t("KUPAC"), t("UG-1"),
                            l(true), t("")},
                           {t("CARINA"), n(7.5), n(0), n(0), n(0), n(0), n(0), t(""), t(""), l(false), t("")}});

    Cursor *g = open("vrijed", kGoodsValues);
    session.select(QStringLiteral("vrijed"));
    ASSERT_TRUE(memotocursor(QStringLiteral("10,00/EUR/extra/more/"), QStringLiteral("DEL:"), QStringLiteral("/")));
    expectRows(rowsOf(g), {{n(10), t("EUR")}});
}

TEST_F(CursorProcsTest, MemotocursorAppendsAndMakesTheFirstRowOfTheOrderCurrent)
{
    Cursor *c = open("stope", kExemptionRates);
    fill(c, {{t("M"), n(1), n(1)}});
    ASSERT_TRUE(c->addTag(QStringLiteral("sifra"), QStringLiteral("sifra")));
    session.select(QStringLiteral("stope"));
    ASSERT_TRUE(memotocursor(QStringLiteral("Z/2,00/2,00/\rA/3,00/3,00/\r"), QStringLiteral("DEL:"), QStringLiteral("/")));
    ASSERT_EQ(c->recordCount(), 3);
    EXPECT_EQ(c->recno(), 3) << "record 3 (A) comes first in the order on sifra";

    // An empty delimited text appends nothing; an empty XML text appends one blank row.
    ASSERT_TRUE(memotocursor(QString(), QStringLiteral("DEL:"), QStringLiteral("/")));
    EXPECT_EQ(c->recordCount(), 3);
    ASSERT_TRUE(memotocursor(QStringLiteral("  "), QStringLiteral("XML:"), QString()));
    ASSERT_EQ(c->recordCount(), 4);
    expectRows({rowsOf(c).back()}, {{t(""), n(0), n(0)}});
    EXPECT_EQ(c->recno(), 4) << "the blank sifra sorts first";
}

TEST_F(CursorProcsTest, MemotocursorReportsFailuresAndAppendsNothing)
{
    ErrorCapture errors;
    Cursor *c = open("stope", kExemptionRates);
    session.select(QStringLiteral("stope"));
    // The second line's rate does not fit N(6,2): not even the first line is appended.
    EXPECT_FALSE(memotocursor(QStringLiteral("A/5,00/1,00/\rB/123456,00/1,00/\r"), QStringLiteral("DEL:"),
                              QStringLiteral("/")));
    EXPECT_EQ(c->recordCount(), 0);
    EXPECT_FALSE(memotocursor(QStringLiteral("<VFPData><row><sifra>A</sifra>"), QStringLiteral("XML:"), QString()));
    EXPECT_EQ(c->recordCount(), 0);
    EXPECT_EQ(errors.messages.size(), 2);
    for (const QString &m : errors.messages) EXPECT_TRUE(m.startsWith(QStringLiteral("memotocursor: "))) << m.toStdString();

    session.select(QString());
    errors.messages.clear();
    EXPECT_FALSE(memotocursor(QStringLiteral("A/5,00/1,00/"), QStringLiteral("DEL:"), QStringLiteral("/")));
    EXPECT_EQ(errors.messages.size(), 1);
}

TEST_F(CursorProcsTest, UnrecognisedTagReadsAndWritesNothing)
{
    Cursor *c = open("vrijed", kGoodsValues);
    fill(c, {{n(1), t("EUR")}, {n(2), t("USD")}});
    session.select(QStringLiteral("vrijed"));
    ASSERT_TRUE(memotocursor(QStringLiteral("3,00/HRK/"), QStringLiteral("del:"), QStringLiteral("/")));
    EXPECT_EQ(c->recordCount(), 2);
    EXPECT_EQ(c->recno(), 1) << "only the first row is made current";
    c->goBottom();
    EXPECT_EQ(CursorToMemo(QStringLiteral("vrijed"), QStringLiteral("CSV:"), QStringLiteral("/")), QString());
    EXPECT_EQ(c->recno(), 1);
}

TEST_F(CursorProcsTest, CursorToMemoWritesOnlyTheRowsTheCursorShowsInItsOrder)
{
    Cursor *c = open("vrijed", kGoodsValues);
    fill(c, {{n(1), t("EUR")}, {n(2), t("USD")}, {n(3), t("CHF")}, {n(4), t("GBP")}});
    ASSERT_TRUE(c->deleteAt(4));
    ASSERT_TRUE(c->setFilter(QStringLiteral("fakvri > 1")));
    ASSERT_TRUE(c->addTag(QStringLiteral("val"), QStringLiteral("cid_val")));
    session.select(QStringLiteral("vrijed"));

    EXPECT_EQ(CursorToMemo(QStringLiteral("vrijed"), QStringLiteral("DEL:"), QStringLiteral("/")),
              QStringLiteral("        3,00/CHF/\r        2,00/USD/\r"));
    EXPECT_TRUE(c->eof());

    const QString xml = CursorToMemo(QStringLiteral("vrijed"), QStringLiteral("XML:"), QStringLiteral("/"));
    EXPECT_EQ(c->recno(), 3) << "XML leaves the pointer on the first row";
    Cursor *copy = open("kopija", kGoodsValues);
    session.select(QStringLiteral("kopija"));
    ASSERT_TRUE(memotocursor(xml, QStringLiteral("XML:"), QString()));
    expectRows(rowsOf(copy), {{n(3), t("CHF")}, {n(2), t("USD")}});
}

TEST_F(CursorProcsTest, CursorToMemoWritesTheNamedCursorOrElseTheSelectedOne)
{
    Cursor *a = open("prvi", kGoodsValues);
    fill(a, {{n(1), t("EUR")}});
    Cursor *b = open("drugi", kGoodsValues);
    fill(b, {{n(2), t("USD")}});
    session.select(QStringLiteral("prvi"));
    EXPECT_EQ(CursorToMemo(QStringLiteral(" DRUGI "), QStringLiteral("DEL:"), QStringLiteral("/")),
              QStringLiteral("        2,00/USD/\r"));
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("prvi"));
    EXPECT_EQ(CursorToMemo(QString(), QStringLiteral("DEL:"), QStringLiteral("/")), QStringLiteral("        1,00/EUR/\r"));
    EXPECT_EQ(CursorToMemo(QStringLiteral("nema"), QStringLiteral("DEL:"), QStringLiteral("/")),
              QStringLiteral("        1,00/EUR/\r"));
    session.select(QString());
    EXPECT_EQ(CursorToMemo(QString(), QStringLiteral("DEL:"), QStringLiteral("/")), QString());
}

TEST_F(CursorProcsTest, GoRecordMovesByPositionText)
{
    Cursor *c = open("redovi", "broj N(3)");
    fill(c, {{n(30)}, {n(10)}, {n(50)}, {n(20)}, {n(40)}, {n(60)}, {n(70)}, {n(80)}});
    ASSERT_TRUE(c->addTag(QStringLiteral("broj"), QStringLiteral("broj")));
    struct Case {
        const char *position;
        bool ok;
        int recno;
    };
    const Case cases[] = {
        {"TOP", true, 2},      {"bottom", true, 8}, {"  ToP  ", true, 2}, {"Bottom of file", true, 8},
        {"7", true, 7},        {" 3 ", true, 3},    {"0", false, 3},      {"9", false, 3},
        {"sedam", false, 3},   {"", false, 3},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.position);
        EXPECT_EQ(GoRecord(t(k.position), t("redovi")), k.ok);
        EXPECT_EQ(c->recno(), k.recno);
    }
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("caller"));

    EXPECT_FALSE(GoRecord(n(5), t("redovi")));
    EXPECT_FALSE(GoRecord(t("TOP"), t("nema")));
    EXPECT_EQ(c->recno(), 3);
    session.select(QStringLiteral("redovi"));
    EXPECT_TRUE(GoRecord(t("bottom")));
    EXPECT_EQ(c->recno(), 8);
    EXPECT_TRUE(GoRecord(t("5"), n(1))) << "an alias that is not text means the selected table";
    EXPECT_EQ(c->recno(), 5);
    session.select(QString());
    EXPECT_FALSE(GoRecord(t("TOP")));
}

TEST_F(CursorProcsTest, NoCodePageTranslationMarksTextAndMemoFieldsOnly)
{
    Cursor *c = open("tekstovi", "naziv C(20), opis M, iznos N(10,2), datum D, oznaka L");
    f_NoCPTranAll(QStringLiteral("Tekstovi"));
    std::vector<bool> marks;
    for (const FieldDef &f : c->fields()) marks.push_back(f.noCpTrans);
    EXPECT_EQ(marks, (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("caller"));

    Cursor *other = open("drugi", "naziv C(20)");
    f_NoCPTranAll(QStringLiteral("nema"));
    EXPECT_FALSE(other->fields()[0].noCpTrans);
    session.select(QStringLiteral("drugi"));
    f_NoCPTranAll();
    EXPECT_TRUE(other->fields()[0].noCpTrans);
    Cursor *callerCursor = session.cursor(QStringLiteral("caller"));
    EXPECT_FALSE(callerCursor->fields()[0].noCpTrans);
}

TEST_F(CursorProcsTest, IsTagIgnoresCaseAndBlanks)
{
    Cursor *c = open("sifre", "sifra C(10), naziv C(20)");
    ASSERT_TRUE(c->addTag(QStringLiteral("Sifra"), QStringLiteral("sifra")));
    struct Case {
        const char *tag;
        bool has;
    };
    for (const Case &k : {Case{"SIFRA", true}, Case{"  sifra ", true}, Case{"sIfRa", true}, Case{"naziv", false},
                          Case{"sif", false}, Case{"", false}}) {
        SCOPED_TRACE(k.tag);
        EXPECT_EQ(IsTag(t(k.tag), t(" sifre ")), k.has);
    }
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("caller"));
    EXPECT_FALSE(IsTag(t("sifra"))) << "the selected table has no tags";
    EXPECT_FALSE(IsTag(t("sifra"), t("nema")));
    session.select(QStringLiteral("sifre"));
    EXPECT_TRUE(IsTag(t("SIFRA"), t("  ")));

    ErrorCapture errors;
    EXPECT_FALSE(IsTag(n(1), t("sifre")));
    EXPECT_EQ(errors.messages, QStringList{QStringLiteral("9000: Must Pass a Tag Name when calling ISTAG()")});
}

class GoSafeTest : public CursorProcsTest {
protected:
    GoSafeTest()
    {
        cursor = open("stavke", "broj N(3)");
        fill(cursor, {{n(1)}, {n(2)}, {n(3)}, {n(4)}, {n(5)}});
        cursor->goTo(2);
    }

    bool goSafe(const Value &recno, const Value &alias, bool show = true)
    {
        return GoSafe(recno, alias, show, [this](const QString &title, const QString &text) {
            boxes << title + QStringLiteral("|") + text;
        });
    }

    Cursor *cursor = nullptr;
    QStringList boxes;
    ErrorCapture errors;
};

TEST_F(GoSafeTest, MovesToAnyRecordOfTheTable)
{
    ASSERT_TRUE(cursor->deleteAt(4));
    ASSERT_TRUE(cursor->setFilter(QStringLiteral("broj < 3")));
    EXPECT_TRUE(goSafe(n(5), t("Stavke")));
    EXPECT_EQ(cursor->recno(), 5);
    EXPECT_TRUE(goSafe(n(4), t("stavke"))) << "a deleted record can be stood on";
    EXPECT_EQ(cursor->recno(), 4);
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("caller"));
    session.select(QStringLiteral("stavke"));
    EXPECT_TRUE(goSafe(Value::integer(1), Value()));
    EXPECT_EQ(cursor->recno(), 1);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(GoSafeTest, RecordOutOfRangeShowsWhyAndLeavesThePointer)
{
    for (double asked : {6.0, -1.0, 1000.0}) {
        boxes.clear();
        EXPECT_FALSE(goSafe(n(asked), t(" stavke ")));
        EXPECT_EQ(cursor->recno(), 2);
        EXPECT_EQ(boxes, QStringList{QStringLiteral("Command Failed|Record Number %1 is not available in Alias: STAVKE")
                                         .arg(int(asked))});
    }
    boxes.clear();
    EXPECT_FALSE(goSafe(n(6), t("stavke"), false));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(errors.messages.isEmpty());

    // Without a message box of the program's the text goes to the run-time error handler.
    EXPECT_FALSE(GoSafe(n(9), t("stavke"), true));
    EXPECT_EQ(errors.messages,
              QStringList{QStringLiteral("Command Failed: Record Number 9 is not available in Alias: STAVKE")});
}

TEST_F(GoSafeTest, AFailedMoveForAnotherReasonIsAnUnexpectedError)
{
    // Row buffering must write the changed row before the pointer leaves it; here it cannot.
    ASSERT_TRUE(cursor->setBufferMode(BufferMode::Row));
    cursor->setRowCommitHook([](Cursor &, int) { return false; });
    ASSERT_TRUE(cursor->replace(0, n(22)));
    EXPECT_FALSE(goSafe(n(4), t("stavke")));
    EXPECT_EQ(cursor->recno(), 2);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Command Failed|An unexpected error prevented the GOTO succeeding")});
}

TEST_F(GoSafeTest, BadArgumentsAndEmptyTables)
{
    const QString badNumber = QStringLiteral("9000: A valid numeric parameter must be passed to GoSafe()");
    const QString noTable = QStringLiteral("GoSafe: No table was specified or the specified table is not open");
    struct Case {
        Value recno;
        Value alias;
        QString message;
    };
    const Case cases[] = {
        {n(0), t("stavke"), badNumber},
        {t("3"), t("stavke"), badNumber},
        {Value::null(Type::Numeric), t("stavke"), badNumber},
        {n(3), t("nema"), noTable},
        {n(3), Value(), QString()}, // the selected table "caller" is empty
    };
    for (const Case &k : cases) {
        errors.messages.clear();
        EXPECT_FALSE(goSafe(k.recno, k.alias)) << k.recno.debugString().toStdString();
        EXPECT_EQ(errors.messages, k.message.isEmpty() ? QStringList() : QStringList{k.message});
    }
    EXPECT_TRUE(boxes.isEmpty()) << "an empty table gives false without a message";
    EXPECT_EQ(cursor->recno(), 2);

    session.select(QString());
    errors.messages.clear();
    EXPECT_FALSE(goSafe(n(1), Value()));
    EXPECT_EQ(errors.messages, QStringList{noTable});
}

} // namespace
