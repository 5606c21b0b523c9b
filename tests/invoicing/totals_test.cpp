// A header's totals are the sums of its stored lines after every write that touches the invoice:
// a header save, a line save or delete; a write that fails half way leaves the stored totals equal
// to the stored lines, and the alias keeps what the user typed.

#include "invoicefixture.h"

#include "invoicing/invoicesave.h"

namespace {

using invoicing::deleteLine;
using invoicing::saveHeaders;
using invoicing::saveLines;

// Each test drives the save functions through the aliases and then compares up to three views of
// the same money: the totals stored on the header, the sums of the stored lines, and what the
// header alias shows. A change in an alias counts as stored only after saveHeaders, saveLines or
// deleteLine has succeeded.
class TotalsTest : public InvoiceDbTest {
protected:
    /// A saved header with 10,00 paid in advance; its key.
    QString savedHeader()
    {
        // The 10,00 paid here is the 1000 cents that expectTotals subtracts, so the two must
        // change together.
        const QString key = appendHeader({{"ozn_dok", txt("1-2024")}, {"uk_iznupl", num(10)}, {"datum_dok", day(2024, 1, 15)}});
        const auto r = saveHeaders(conn, QStringLiteral("faktura_z"));
        // A failed save is reported with EXPECT because ASSERT returns without a value, which a
        // function returning a QString cannot do.
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return key;
    }

    // Amounts are in cents. Usable only while the stored paid amount is 10,00: a total of 12500
    // must leave 11500 to pay.
    void expectTotals(const QString &key, qint64 net, qint64 tax, qint64 total, const char *what)
    {
        const auto t = storedTotalsCents(key);
        EXPECT_EQ(t[0], net) << what;
        EXPECT_EQ(t[1], tax) << what;
        EXPECT_EQ(t[2], total) << what;
        EXPECT_EQ(t[3], total - 1000) << what << ": to pay = total - paid";
        // The literal amounts alone would not show whether the lines agree, so the stored totals
        // are also held against sums taken from the stored lines.
        const auto sums = storedSums(key);
        EXPECT_EQ(t[0], sums[0]) << what;
        EXPECT_EQ(t[1], sums[1]) << what;
        EXPECT_EQ(t[2], sums[2]) << what;
    }

    /// What the header alias shows of a total of the header, in cents.
    qint64 shownTotal(const QString &key, const char *field)
    {
        // Rows are read by record number, counted from 1, so the search calls nothing that moves
        // the alias off the record a test is working on.
        engine::Cursor &h = headers();
        for (int recno = 1; recno <= h.heldCount(); ++recno)
            if (engine::rtrim(h.valueAt(recno, h.fieldIndex(QStringLiteral("uq_id"))).toText()) == key)
                return qint64(std::llround(h.valueAt(recno, h.fieldIndex(QString::fromLatin1(field))).toNumber() * 100));
        // No held header has the key. The tests expect -1000, 12500 and 10000 here, so a missing
        // header cannot pass as a match.
        return -1;
    }

    /// Discards the line alias's pending changes, as the line entry's revert does.
    int tableRevertLines() { return shell::tableRevert(QStringLiteral("faktura_s")); }
};

DBTEST_ON_BOTH_ENGINES(TotalsTest);

TEST_P(TotalsTest, EveryLineWriteLeavesTheTotalsEqualToTheStoredLines)
{
    const QString key = savedHeader();
    expectTotals(key, 0, 0, 0, "no lines");
    // With no lines the total is 0, and 0 - 1000 leaves -1000: an advance payment makes the amount
    // to pay negative.
    EXPECT_EQ(shownTotal(key, "uk_iznpla"), -1000) << "the alias shows -paid to pay";

    appendLine(100, 25, 125);
    auto r = saveLines(conn, key, QStringLiteral("faktura_s"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    expectTotals(key, 10000, 2500, 12500, "a new line adds its amounts");
    EXPECT_EQ(shownTotal(key, "uk_iznfak"), 12500) << "the header alias shows the stored total";

    // Nothing is pending now. Totals that were raised by the line's amounts at each save would
    // reach 20000 net here.
    r = saveLines(conn, key, QStringLiteral("faktura_s"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    expectTotals(key, 10000, 2500, 12500, "saving an unchanged line");

    engine::Cursor &l = lines();
    // All three amounts are typed so that the line stays consistent: 25 % of 120 is 30, and 120 +
    // 30 = 150.
    ASSERT_TRUE(l.replace(QStringLiteral("iznbp"), num(120)));
    ASSERT_TRUE(l.replace(QStringLiteral("iznpor"), num(30)));
    ASSERT_TRUE(l.replace(QStringLiteral("iznos"), num(150)));
    r = saveLines(conn, key, QStringLiteral("faktura_s"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    expectTotals(key, 12000, 3000, 15000, "100 -> 120 at 25 % adds 20 / 5 / 25");

    // The three lines are pending together and go through one save. In cents they add 3 × 3333 =
    // 9999 to net and total and nothing to tax, giving 21999, 3000 and 24999.
    for (int i = 0; i < 3; ++i) appendLine(33.33, 0, 33.33, "CARINJENJE");
    r = saveLines(conn, key, QStringLiteral("faktura_s"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    expectTotals(key, 12000 + 9999, 3000, 15000 + 9999, "three lines of 33,33 add 99,99");

    // deleteLine gets no line key and works on the alias's current record, so the alias must first
    // stand on the line of 150,00.
    ASSERT_TRUE(l.goTop());
    r = deleteLine(conn, key, QStringLiteral("faktura_s"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    expectTotals(key, 9999, 0, 9999, "deleting the line of 150,00");
    EXPECT_EQ(storedLineCount(key), 3);
}

TEST_P(TotalsTest, AFailureAtAnyStepLeavesTheStoredTotalsAndTheTyping)
{
    const QString key = savedHeader();
    appendLine(100, 25, 125);
    ASSERT_TRUE(saveLines(conn, key, QStringLiteral("faktura_s")).ok);

    // Each case refuses a different statement of the same save, told apart by how its SQL begins.
    struct Case {
        const char *what;
        const char *refused; ///< the beginning of the statement the database refuses
    };
    const Case cases[] = {
        {"the line's own write", "INSERT INTO faktura_s"},
        {"the header's lock", "UPDATE faktura_z SET uk_iznupl"},
        {"the totals' write", "UPDATE faktura_z SET uk_iznbp"},
    };
    for (const Case &k : cases) {
        appendLine(40, 10, 50);
        const QString refused = QString::fromLatin1(k.refused);
        // A hook that returns false makes the statement fail. The lambda holds a reference to
        // refused, which lives only for this pass of the loop.
        conn.setStatementHook([&](const QString &sql, const std::vector<engine::Value> &) { return !sql.startsWith(refused); });
        const auto r = saveLines(conn, key, QStringLiteral("faktura_s"));
        // The hook is removed before the checks, so they query the database unhindered and no
        // reference to refused outlives the pass.
        conn.setStatementHook({});
        EXPECT_FALSE(r.ok) << k.what;
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("Stavka nije spremljena"))) << r.message.toStdString();
        // Only the first line counts. Had the line of 40 / 10 / 50 reached the totals, they would
        // read 14000 / 3500 / 17500.
        expectTotals(key, 10000, 2500, 12500, k.what);
        EXPECT_EQ(storedLineCount(key), 1) << k.what;
        EXPECT_EQ(lines().pendingCount(), 1) << k.what << ": the typed line is still there to save again";
        // Without the revert the next case would start with this line still pending and find two
        // instead of one.
        ASSERT_EQ(tableRevertLines(), 1);
    }

    // A delete that fails brings the line back.
    ASSERT_TRUE(lines().goTop());
    conn.setStatementHook([](const QString &sql, const std::vector<engine::Value> &) { return !sql.startsWith(QStringLiteral("UPDATE faktura_z SET uk_iznbp")); });
    const auto r = deleteLine(conn, key, QStringLiteral("faktura_s"));
    conn.setStatementHook({});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(storedLineCount(key), 1);
    // Unlike a failed save, which keeps the typed line pending, a failed delete leaves neither a
    // deletion mark nor a pending change in the alias.
    EXPECT_FALSE(lines().isDeleted(lines().recno()));
    EXPECT_FALSE(lines().hasPendingChanges());
    expectTotals(key, 10000, 2500, 12500, "a failed delete");
}

TEST_P(TotalsTest, ALineOfAHeaderNeverStoredIsRefused)
{
    // The header is appended to the alias but not saved, so the key belongs to no stored row.
    const QString key = appendHeader({{"ozn_dok", txt("2-2024")}});
    appendLine(100, 25, 125);
    const auto r = saveLines(conn, key, QStringLiteral("faktura_s"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(storedLineCount(key), 0);
    EXPECT_EQ(lines().pendingCount(), 1);
}

} // namespace

namespace {

TEST_P(TotalsTest, TotalsTooWideForTheHeaderFailTheSaveWithAMessage)
{
    const QString key = savedHeader();
    appendLine(9999999999.99, 0, 9999999999.99);
    ASSERT_TRUE(saveLines(conn, key, QStringLiteral("faktura_s")).ok);
    // The first line fits the header's total; one more unit makes 10000000000,99, which needs an
    // eleventh digit before the decimals.
    appendLine(1, 0, 1);
    const auto r = saveLines(conn, key, QStringLiteral("faktura_s"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("ne stane"))) << r.message.toStdString();
    EXPECT_EQ(storedLineCount(key), 1);
    EXPECT_EQ(lines().pendingCount(), 1);
    const auto sums = storedSums(key);
    EXPECT_EQ(storedTotalsCents(key)[2], sums[2]);
}

} // namespace

namespace {

TEST_P(TotalsTest, AHeaderSaveThatFailsAtItsTotalsStoresNothing)
{
    const QString key = savedHeader();
    appendLine(100, 25, 125);
    ASSERT_TRUE(saveLines(conn, key, QStringLiteral("faktura_s")).ok);

    // A change of the saved header and a new header, saved together; the totals' write fails.
    ASSERT_TRUE(headers().goTop());
    // The paid amount goes from 10,00 to 25,00 in the alias only. If the failed save stored it,
    // the amount to pay would be 10000 instead of 11500.
    ASSERT_TRUE(headers().replace(QStringLiteral("uk_iznupl"), num(25)));
    const QString added = appendHeader({{"ozn_dok", txt("3-2024")}});
    conn.setStatementHook([](const QString &sql, const std::vector<engine::Value> &) {
        return !sql.startsWith(QStringLiteral("UPDATE faktura_z SET uk_iznbp"));
    });
    const auto r = saveHeaders(conn, QStringLiteral("faktura_z"));
    conn.setStatementHook({});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Zaglavlje nije spremljeno."))) << r.message.toStdString();
    expectTotals(key, 10000, 2500, 12500, "the paid amount is not stored, nor the amount to pay");
    const auto stored = conn.query(QStringLiteral("SELECT uq_id FROM faktura_z WHERE uq_id = ?"), {engine::Value::text(added)});
    // The query itself must succeed first; only then does an empty result prove that the new
    // header was not stored.
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->rows.empty());
    EXPECT_EQ(headers().pendingCount(), 2) << "both headers keep what was typed";

    // Saved again, the amount to pay follows the new paid amount.
    const auto again = saveHeaders(conn, QStringLiteral("faktura_z"));
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    const auto t = storedTotalsCents(key);
    // expectTotals does not fit here, since it assumes 10,00 paid and this header now has 25,00.
    EXPECT_EQ(t[3], 12500 - 2500);
    EXPECT_EQ(shownTotal(key, "uk_iznpla"), 12500 - 2500);
    EXPECT_EQ(storedTotalsCents(added)[2], 0);
}

} // namespace

namespace {

TEST_P(TotalsTest, AStoredLineIsNeverMovedToAnotherHeader)
{
    const QString a = savedHeader();
    appendLine(100, 25, 125);
    ASSERT_TRUE(saveLines(conn, a, QStringLiteral("faktura_s")).ok);
    const QString b = appendHeader({{"ozn_dok", txt("B-2024")}});
    ASSERT_TRUE(saveHeaders(conn, QStringLiteral("faktura_z")).ok);

    ASSERT_TRUE(lines().goTop());
    // The edit makes the stored line pending, so the save under the other header's key has
    // something to write.
    ASSERT_TRUE(lines().replace(QStringLiteral("iznbp"), num(200)));
    const auto r = saveLines(conn, b, QStringLiteral("faktura_s"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(storedLineCount(a), 1);
    EXPECT_EQ(storedLineCount(b), 0);
    // The net stays 10000 under the first header: the typed 200 is neither moved nor stored in
    // place.
    EXPECT_EQ(storedTotalsCents(a)[0], 10000);
    EXPECT_EQ(storedTotalsCents(b)[0], 0);
    EXPECT_EQ(lines().pendingCount(), 1);
}

} // namespace

namespace {

TEST_P(TotalsTest, ADeletedHeaderTakesItsLinesWithIt)
{
    const QString key = savedHeader();
    appendLine(100, 25, 125);
    appendLine(10, 2.5, 12.5);
    ASSERT_TRUE(saveLines(conn, key, QStringLiteral("faktura_s")).ok);
    const QString other = appendHeader({{"ozn_dok", txt("O-2024")}});
    ASSERT_TRUE(saveHeaders(conn, QStringLiteral("faktura_z")).ok);
    appendLine(5, 0, 5);
    ASSERT_TRUE(saveLines(conn, other, QStringLiteral("faktura_s")).ok);

    ASSERT_TRUE(headers().goTop());
    ASSERT_TRUE(headers().deleteRow());
    // Refusing the header's own DELETE shows that its lines are removed only together with it.
    conn.setStatementHook([](const QString &sql, const std::vector<engine::Value> &) { return !sql.startsWith(QStringLiteral("DELETE FROM faktura_z")); });
    EXPECT_FALSE(saveHeaders(conn, QStringLiteral("faktura_z")).ok);
    conn.setStatementHook({});
    EXPECT_EQ(storedLineCount(key), 2) << "a failed delete keeps the lines";

    // The deletion is still pending after the failure, so saving again is enough to carry it out.
    const auto r = saveHeaders(conn, QStringLiteral("faktura_z"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(storedLineCount(key), 0);
    // The other header's line shows that the removal is limited to the deleted header's lines.
    EXPECT_EQ(storedLineCount(other), 1);
}

} // namespace
