// Document numbers are typed; a number another header of the same number group (invoices, or
// credit notes) and key prefix holds is refused at save, the typing kept, also when two
// workstations save the same new number at once.

#include "invoicefixture.h"

#include "invoicing/invoicesave.h"

namespace {

using invoicing::duplicateNumberMessage;
using invoicing::saveHeaders;

// The helper reads the table itself, not the cursor, so a header still pending in the cursor is
// not counted.
class NumbersTest : public InvoiceDbTest {
protected:
    // Counts stored headers across every kind and key prefix. A failed query gives -1, which no
    // expected count can match, so an error is not taken for "none stored".
    int headersNumbered(const char *number)
    {
        const auto rows = conn.query(QStringLiteral("SELECT uq_id FROM faktura_z WHERE ozn_dok = ?"), {txt(number)});
        return rows ? int(rows->rows.size()) : -1;
    }
};

DBTEST_ON_BOTH_ENGINES(NumbersTest);

// One invoice is stored first, then each case appends a header and tries to save it. A refusal
// must leave the typed row pending in the cursor.
TEST_P(NumbersTest, ANumberOfTheSameGroupIsRefusedWithTheTypingKept)
{
    appendHeader({{"ozn_dok", txt("7/2024")}, {"id_kupca", txt("KUPAC")}});
    ASSERT_TRUE(saveHeaders(conn, QStringLiteral("faktura_z")).ok);

    struct Case {
        const char *what;
        const char *itemId;
        const char *number;
        bool saved;
    };
    // The order matters, because a saved row stays in the table for the rows after it. The first
    // SPEDODO row stores 7/2024 among the credit notes, so the next one is refused; r-10/2024 must
    // be stored before R-10/2024 can clash with it.
    const Case cases[] = {
        {"the same number on another invoice", "SPEDFAKT", "7/2024", false},
        {"on an invoice of another kind", "SDEVFAKT", "7/2024", false},
        {"trailing blanks are no part of a number", "AWBFAKT", "7/2024   ", false},
        {"a credit note may take an invoice's number", "SPEDODO", "7/2024", true},
        {"but not a credit note's", "SPEDODO", "7/2024", false},
        {"another number", "SPEDFAKT", "8/2024", true},
        {"leading blanks are no part of a number either", "SPEDFAKT", " 7/2024", false},
        {"nor is letter case", "SPEDFAKT", "r-10/2024", true},
        {"its twin in capitals", "SDEVFAKT", "R-10/2024 ", false},
        {"Croatian letters fold too", "SPEDFAKT", "Č-1/2024", true},
        {"its twin in small letters", "AWBFAKT", "  č-1/2024", false},
        {"a wildcard of the pattern is a letter here", "SPEDFAKT", "7_2024", true},
        {"and so is a percent sign", "SPEDFAKT", "7%2024", true},
    };
    for (const Case &k : cases) {
        appendHeader({{"ozn_dok", txt(k.number)}, {"id_kupca", txt("DRUGI")}}, k.itemId);
        const auto r = saveHeaders(conn, QStringLiteral("faktura_z"));
        EXPECT_EQ(r.ok, k.saved) << k.what << ": " << r.message.toStdString();
        if (k.saved) continue;
        EXPECT_EQ(r.message, duplicateNumberMessage()) << k.what;
        engine::Cursor &h = headers();
        EXPECT_EQ(h.pendingCount(), 1) << k.what;
        // Only trailing blanks are trimmed, on both sides, so the leading blank of " 7/2024" must
        // still be there after the refusal.
        EXPECT_EQ(engine::rtrim(h.value(QStringLiteral("ozn_dok"))->toText()), engine::rtrim(QString::fromUtf8(k.number))) << k.what;
        EXPECT_EQ(engine::rtrim(h.value(QStringLiteral("id_kupca"))->toText()), QStringLiteral("DRUGI")) << k.what;
        // Drops the refused header. Left pending, it would go into the next case's save and fail
        // that one as well.
        ASSERT_EQ(shell::tableRevert(QStringLiteral("faktura_z")), 1);
    }
    // The rows 7_2024 and 7%2024 are stored too, but they are other numbers and do not match this
    // equality.
    EXPECT_EQ(headersNumbered("7/2024"), 2); // the invoice and the credit note
    EXPECT_EQ(headersNumbered("8/2024"), 1);

    // A saved header keeps its own number through later saves.
    ASSERT_TRUE(headers().goTop());
    // Changes a field other than the number, so the save must not take the header's own stored
    // number for a duplicate.
    ASSERT_TRUE(headers().replace(QStringLiteral("pozicija"), txt("3-100")));
    const auto again = saveHeaders(conn, QStringLiteral("faktura_z"));
    EXPECT_TRUE(again.ok) << again.message.toStdString();
}

// Rows inserted by plain SQL bypass saveHeaders, which is how two headers with the same visible
// number can exist here at all.
TEST_P(NumbersTest, TwinsStoredEarlierStaySavableUntilTheirNumberChanges)
{
    // Two invoices stored before numbers were compared as the user sees them.
    run(QStringLiteral("INSERT INTO faktura_z (uq_id, item_id, ozn_dok) VALUES ('0100000901', 'SPEDFAKT', '2/2023')"));
    // Differs from the row before by its leading blank alone, and has the same kind and key
    // prefix, so the two count as one number.
    run(QStringLiteral("INSERT INTO faktura_z (uq_id, item_id, ozn_dok) VALUES ('0100000902', 'SPEDFAKT', ' 2/2023')"));
    run(QStringLiteral("INSERT INTO faktura_z (uq_id, item_id, ozn_dok) VALUES ('0100000903', 'SPEDFAKT', '3/2023')"));
    // The rows went in behind the cursor's back; it has to be read again before goToKey can find
    // them.
    ASSERT_TRUE(shell::tableRequery(QStringLiteral("faktura_z")));
    engine::Cursor &h = headers();
    const auto goToKey = [&](const char *key) {
        h.goTop();
        while (!h.eof() && engine::rtrim(h.value(QStringLiteral("uq_id"))->toText()) != QLatin1String(key)) h.skip();
        ASSERT_FALSE(h.eof()) << key;
    };
    goToKey("0100000902");
    ASSERT_TRUE(h.replace(QStringLiteral("pozicija"), txt("1-1")));
    const auto unchanged = saveHeaders(conn, QStringLiteral("faktura_z"));
    EXPECT_TRUE(unchanged.ok) << unchanged.message.toStdString();

    // Typed anew, or another header renumbered to it, the twin is refused.
    ASSERT_TRUE(h.replace(QStringLiteral("ozn_dok"), txt("2/2023 ")));
    // "2/2023 " differs as text from the stored " 2/2023", so the number counts as changed and is
    // compared; without its outer blanks it equals that of 0100000901.
    EXPECT_EQ(saveHeaders(conn, QStringLiteral("faktura_z")).message, duplicateNumberMessage());
    ASSERT_EQ(shell::tableRevert(QStringLiteral("faktura_z")), 1);
    goToKey("0100000903");
    ASSERT_TRUE(h.replace(QStringLiteral("ozn_dok"), txt("2/2023")));
    EXPECT_EQ(saveHeaders(conn, QStringLiteral("faktura_z")).message, duplicateNumberMessage());
    ASSERT_EQ(shell::tableRevert(QStringLiteral("faktura_z")), 1);
    // Reads the database, not the cursor. Ordered by key, row 0 is 0100000902 and row 1 is
    // 0100000903.
    const auto rows = conn.query(QStringLiteral("SELECT ozn_dok, pozicija FROM faktura_z WHERE uq_id IN ('0100000902', '0100000903') ORDER BY uq_id"));
    ASSERT_TRUE(rows && rows->rows.size() == 2u);
    // The leading blank shows that the refused retyping never reached the table, while the
    // position from the accepted save did.
    EXPECT_EQ(engine::rtrim(rows->rows[0][0].toText()), QStringLiteral(" 2/2023"));
    EXPECT_EQ(engine::rtrim(rows->rows[0][1].toText()), QStringLiteral("1-1"));
    EXPECT_EQ(engine::rtrim(rows->rows[1][0].toText()), QStringLiteral("3/2023"));
}

TEST_P(NumbersTest, AnotherBranchsNumberDoesNotCount)
{
    // A header taken in from branch 02 holds the number.
    run(QStringLiteral("INSERT INTO faktura_z (uq_id, item_id, ozn_dok) VALUES ('0200000001', 'SPEDFAKT', '9/2024')"));
    const QString key = appendHeader({{"ozn_dok", txt("9/2024")}});
    // Checks the premise: the new key's prefix is 01 and the stored one's is 02. With equal
    // prefixes the save below would have to be refused.
    EXPECT_TRUE(key.startsWith(QStringLiteral("01"))) << key.toStdString();
    const auto r = saveHeaders(conn, QStringLiteral("faktura_z"));
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(headersNumbered("9/2024"), 2);
}

/// Two workstations on one PostgreSQL database.
class NumbersTwoWorkstationsTest : public NumbersTest {};

INSTANTIATE_TEST_SUITE_P(Engines, NumbersTwoWorkstationsTest, ::testing::Values(std::string("odbc")), dbtest::engineCaseName);

// Both saves run in one thread: the second is started from a statement hook inside the first,
// which fixes their order without any timing.
TEST_P(NumbersTwoWorkstationsTest, TwoSavesOfOneNewNumberAtOnceStoreItOnce)
{
    engine::Connection other;
    ASSERT_TRUE(db_->open(other)) << db_->error().toStdString();
    // The first save cannot go on until the hook returns, so a second save waiting for its lock
    // without a limit would hang the test. After half a second PostgreSQL ends the wait with an
    // error.
    ASSERT_TRUE(other.exec(QStringLiteral("SET lock_timeout = '500ms'"))) << other.lastError().toStdString();
    // Declared outside the block, so the header typed there is still pending for the save in the
    // hook and for the retry.
    engine::DataSession otherSession;
    {
        engine::SessionGuard g(otherSession);
        ASSERT_TRUE(shell::DBOpenAlias(other, QStringLiteral("data!faktura_z"), QStringLiteral("faktura_z")));
        engine::Cursor &h = *otherSession.cursor(QStringLiteral("faktura_z"));
        ASSERT_TRUE(h.append());
        ASSERT_TRUE(h.replace(QStringLiteral("item_id"), txt("SPEDFAKT")));
        ASSERT_TRUE(h.replace(QStringLiteral("ozn_dok"), txt("5/2024")));
    }
    appendHeader({{"ozn_dok", txt("5/2024")}});

    // The other workstation saves while this one is writing its header, number checked.
    std::optional<invoicing::SaveResult> meanwhile;
    conn.setStatementHook([&](const QString &sql, const std::vector<engine::Value> &) {
        // Runs the other save once, at the first header insert; the check of meanwhile keeps later
        // statements from starting it again.
        if (!meanwhile && sql.startsWith(QStringLiteral("INSERT INTO faktura_z"))) {
            engine::SessionGuard g(otherSession);
            meanwhile = saveHeaders(other, QStringLiteral("faktura_z"));
        }
        return true;
    });
    const auto mine = saveHeaders(conn, QStringLiteral("faktura_z"));
    // The hook refers to local variables and must not fire for the statements that follow.
    conn.setStatementHook({});
    // Proves that the hook fired; without a value, reading meanwhile below would be undefined.
    ASSERT_TRUE(meanwhile.has_value());
    EXPECT_TRUE(mine.ok) << mine.message.toStdString();
    EXPECT_FALSE(meanwhile->ok) << "the other save waits for this one and may not pass it";

    // Tried again once this save is done, the other is refused for the number.
    engine::SessionGuard g(otherSession);
    const auto retried = saveHeaders(other, QStringLiteral("faktura_z"));
    EXPECT_FALSE(retried.ok);
    EXPECT_EQ(retried.message, duplicateNumberMessage());
    EXPECT_EQ(otherSession.cursor(QStringLiteral("faktura_z"))->pendingCount(), 1);
    EXPECT_EQ(headersNumbered("5/2024"), 1);
}

} // namespace
