// The data formset's search (F7 and F8) and its delete by a condition over a table read in
// chunks: the answers are those of the same table read whole, the rows found lie beyond the
// first chunk, and the cursor holds only a few of the table's rows afterwards.

#include "docdbtestsupport.h"

namespace {

using dfs::DocFormset;
using dfs::str;
using engine::Value;

constexpr int kRows = 600;
const QString kHead = QStringLiteral("dfs_head");

class DataFormsetChunksTest : public DocDbTest {
protected:
    void SetUp() override
    {
        DocDbTest::SetUp();
        if (HasFatalFailure()) return;
        static const char *names[] = {"Horvat", "Kovač", "Babić", "", "Šimić", "Čačić", "zrno"};
        ASSERT_TRUE(conn.begin());
        for (int i = 0; i < kRows; ++i) {
            const auto key = conn.nextKey(kHead, QStringLiteral("uq_id"));
            ASSERT_TRUE(key) << str(conn.lastError());
            const char *name = i == 450 || i == 580 ? "Zrinski" : i == 520 ? "Zrinjevac" : names[i % 7];
            const Value opis = i % 13 == 4 ? Value::null(engine::Type::Character) : Value::text(QString::fromUtf8(name));
            run(QStringLiteral("INSERT INTO dfs_head (uq_id, broj, opis, datum) VALUES (?, ?, ?, ?)"),
                {Value::integer(*key), Value::text(QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0'))), opis,
                 Value::date(QDate(2024, 1, 1).addDays(i))});
        }
        ASSERT_TRUE(conn.commit());

        // The window's formset over the table read in chunks, and one over the table read whole.
        doc = std::make_unique<DocFormset>();
        doc->setConnection(&conn);
        {
            engine::SessionGuard guard(doc->session());
            ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!dfs_head"), kHead));
        }
        ASSERT_TRUE(cur("dfs_head").isPartial());
        whole = std::make_unique<DocFormset>();
        const auto rs = conn.query(QStringLiteral("SELECT * FROM dfs_head ORDER BY uq_id"));
        ASSERT_TRUE(rs.has_value()) << str(conn.lastError());
        engine::Cursor *c = whole->session().create(kHead, rs->fields);
        ASSERT_TRUE(c && c->loadRows(rs->rows));
        c->goTop();
        for (DocFormset *f : {doc.get(), whole.get()}) f->Init();
    }

    static engine::Cursor &head(DocFormset &f) { return *f.session().cursor(kHead); }
    /// The key of the row a formset's table stands on; -1 past its end.
    static qint64 at(DocFormset &f) { return head(f).eof() ? -1 : head(f).value(QStringLiteral("uq_id"))->toInteger(); }

    std::unique_ptr<DocFormset> whole;
};

TEST_P(DataFormsetChunksTest, SearchesFindTheRowsOfTheWholeTableBeyondTheFirstChunk)
{
    struct Case {
        const char *mode, *field;
        Value value;
        const char *expression = "";
    };
    // The F7 dialog's texts as they are typed, then other fields and a condition.
    const Case cases[] = {
        {"PART", "dfs_head.opis", Value::text(QStringLiteral("Z"))},
        {"PART", "dfs_head.opis", Value::text(QStringLiteral("Zr"))},
        {"PART", "dfs_head.opis", Value::text(QStringLiteral("Zrinj"))},
        {"PART", "dfs_head.opis", Value::text(QStringLiteral("Zrinjx"))}, // no row begins so
        {"PART", "opis", Value::text(QStringLiteral("zri"))},             // letter case counts
        {"FLD", "opis", Value::text(QStringLiteral("Zrinski "))},         // trailing blanks count
        {"FLD", "opis", Value::text(QStringLiteral("Zrinski  x"))},
        {"FLD", "broj", Value::text(QStringLiteral("B455"))},
        {"FLD", "datum", Value::text(QStringLiteral("15.03.2024"))},
        {"FLD", "uq_id", Value::text(QStringLiteral("530"))},
        {"EXP", "", Value::text(QString()), "opis = 'Zrinski' .AND. uq_id > 500"},
        {"EXP", "", Value::text(QString()), "EMPTY(opis) .AND. uq_id > 100"},
    };
    for (const Case &c : cases) {
        const std::string what = std::string(c.mode) + " " + c.field + " " + str(engine::valueText(c.value)) + c.expression;
        SCOPED_TRACE(what);
        bool found[2];
        int i = 0;
        for (DocFormset *f : {doc.get(), whole.get()}) {
            head(*f).goTo(3);
            f->setSearchmode(QString::fromLatin1(c.mode));
            f->setSearchfld(QString::fromLatin1(c.field));
            f->setSearchval(c.value);
            f->properties().setValue(QStringLiteral("searchexp"), Value::text(QString::fromLatin1(c.expression)));
            found[i++] = f->finddata(kHead);
        }
        EXPECT_EQ(found[0], found[1]);
        EXPECT_EQ(at(*doc), at(*whole));
        if (found[0]) { EXPECT_GT(at(*doc), 50) << "the row is beyond the first chunk"; }
    }
    EXPECT_LT(head(*doc).heldCount(), 200) << "the searches read every row";

    // F8 goes from match to match; past the last one it says so and ends on the last row.
    for (DocFormset *f : {doc.get(), whole.get()}) {
        f->setSearchmode(QStringLiteral("PART"));
        f->setSearchfld(QStringLiteral("opis"));
        f->setSearchval(Value::text(QStringLiteral("Zri")));
        ASSERT_TRUE(f->finddata(kHead));
    }
    for (const bool expected : {true, true, false}) {
        EXPECT_EQ(doc->findnextdata(kHead), expected);
        EXPECT_EQ(whole->findnextdata(kHead), expected);
        EXPECT_EQ(at(*doc), at(*whole));
    }
    EXPECT_FALSE(head(*doc).eof());
    // Each F8 first moves one row on, which may read the chunk after the match.
    EXPECT_LT(head(*doc).heldCount(), kRows / 2) << "the searches read every row";
}

TEST_P(DataFormsetChunksTest, ADeleteByAConditionTakesTheRowsItNamesBeyondTheFirstChunk)
{
    const auto count = [this](const char *where) {
        const auto rs = conn.query(QStringLiteral("SELECT COUNT(*) FROM dfs_head WHERE %1").arg(QString::fromLatin1(where)));
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError());
        return rs && !rs->rows.empty() ? rs->rows[0][0].toInteger() : -1;
    };
    head(*doc).goTo(2);
    const qint64 shown = at(*doc);
    ASSERT_TRUE(doc->datadelete(kHead, QStringLiteral("opis == 'Zrinski' .OR. broj = 'B52'")));
    // B520 .. B529 and the two Zrinski rows.
    EXPECT_EQ(count("opis = 'Zrinski' OR broj LIKE 'B52%'"), 0);
    EXPECT_EQ(count("1 = 1"), kRows - 12);
    EXPECT_EQ(at(*doc), shown);
    EXPECT_LT(head(*doc).heldCount(), 200) << "the delete read every row";

    // A condition that cannot be evaluated deletes nothing.
    questions.clear();
    EXPECT_FALSE(doc->datadelete(kHead, QStringLiteral("opis > 5")));
    EXPECT_EQ(count("1 = 1"), kRows - 12);
    EXPECT_EQ(at(*doc), shown);

    // The entry form's own delete by a condition, the same way: B530 .. B539 go.
    forms::StandardForm &form = *doc->frmData();
    ASSERT_TRUE(form.datadelete(kHead, QStringLiteral("broj = 'B53'")));
    EXPECT_EQ(count("broj LIKE 'B53%'"), 0);
    EXPECT_EQ(count("1 = 1"), kRows - 22);
    EXPECT_EQ(at(*doc), shown);
    EXPECT_FALSE(form.datadelete(kHead, QStringLiteral("opis > 5")));
    EXPECT_EQ(count("1 = 1"), kRows - 22);
    EXPECT_EQ(at(*doc), shown);
    EXPECT_LT(head(*doc).heldCount(), 200) << "the delete read every row";
}

DBTEST_ON_BOTH_ENGINES(DataFormsetChunksTest);

} // namespace
