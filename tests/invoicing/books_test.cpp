// The two books of the invoicing registers over stored rows, on both engines: the book of
// issued invoices (amount columns, kinds, branch, order, period) and the arrival book (counts
// by term and forwarder, text rules, kinds, period).

#include "invoicefixture.h"

#include "invoicing/arrivalbook.h"
#include "invoicing/issuedinvoicebook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>

namespace {

using invoicing::ArrivalBookGroups;
using invoicing::BookPeriod;
using invoicing::IssuedInvoiceBookRequest;

// positionNumberPart gives what follows the second hyphen, further hyphens included: "A-B-C-D"
// gives "C-D" and "--" gives an empty text. With fewer than two hyphens the text comes back whole,
// as "POZ-7" does.
TEST(BookTextTest, PositionNumberPartAndRegistration)
{
    const std::vector<std::pair<const char *, const char *>> positions{
        {"A-2010-123", "123"}, {"A-B-C-D", "C-D"}, {"POZ-7", "POZ-7"}, {"123", "123"}, {"", ""}, {"--", ""}};
    for (const auto &[in, out] : positions)
        EXPECT_EQ(invoicing::positionNumberPart(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // Blanks around both registrations go before the slash is put between them.
    EXPECT_EQ(invoicing::joinedRegistration(QStringLiteral(" ZG123AB "), QStringLiteral(" ZG99 ")),
              QStringLiteral("ZG123AB/ZG99"));
    // fitted both cuts and pads, so its result has exactly the asked width: twelve letters lose
    // two at width 10, and "7" gains two blanks at width 3.
    EXPECT_EQ(invoicing::fitted(QStringLiteral("ABCDEFGHIJKL"), 10), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(invoicing::fitted(QStringLiteral("7"), 3), QStringLiteral("7  "));
}

/// One line of an invoice: net, tax, total, rate and exemption code.
struct Line {
    // The total is stored as given, not worked out from net and tax, so a case has to keep the
    // three consistent itself. Amounts stay positive on a credit note too; the sign sits in the
    // header's oper_sign.
    double net, tax, total, rate;
    // K1 to K5 match the osl_dav rows stored in SetUp; another code, such as "NEMA", finds no row
    // there.
    const char *porosl;
};

// Stores exemption codes, invoices and lines straight into the tables, without the program's own
// saving, so a test decides every amount, date and key prefix. ArrivalBookTest builds on it and so
// starts with the same exemption codes.
class BooksTest : public InvoiceDbTest {
protected:
    void SetUp() override
    {
        InvoiceDbTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function. Without this check the
        // inserts below would run on a fixture that is not set up.
        if (HasFatalFailure()) return;
        // The digit in the code equals its knjfaktpoz, K1 to column 1 up to K5 to column 5, so an
        // expected column can be read off the code.
        for (int column = 1; column <= 5; ++column)
            add("osl_dav", {{"sifra", txt(QStringLiteral("K%1").arg(column).toUtf8().constData())},
                            {"tekst", txt("Stupac")}, {"knjfaktpoz", num(column)}});
    }

    /// A stored invoice header with its lines; returns its key.
    engine::Value invoice(const char *number, const char *kind, QDate date, std::vector<Line> lineRows = {},
                          const char *nid = "978", const char *key = nullptr)
    {
        // SPEDODO alone gets oper_sign -1. The lines stored below keep their positive amounts, and
        // the book has to apply the sign.
        std::vector<Col> cols{{"item_id", txt(kind)}, {"ozn_dok", txt(number)},
                              {"oper_sign", num(QString::fromUtf8(kind) == QStringLiteral("SPEDODO") ? -1 : 1)},
                              {"datum_dok", engine::Value::date(date)}, {"nid_val", txt(nid)}, {"kid_val", txt("K-")},
                              {"id_kupca", txt("KUPAC1")}, {"tx_kupca", memo("NAZIV=Kupac d.o.o.")}, {"pozicija", txt("P-1")}};
        engine::Value header;
        // add chooses the row's key itself. A test that needs a certain key, as for an invoice of
        // another branch, passes it and gets a plain INSERT instead.
        if (key) {
            header = txt(key);
            // names and values have to grow in step, because the placeholders are filled by
            // position: uq_id first, then the nine columns, ten in all.
            QStringList names{QStringLiteral("uq_id")};
            std::vector<engine::Value> values{header};
            for (auto &[n, v] : cols) {
                names << QString::fromUtf8(n);
                values.push_back(v);
            }
            run(QStringLiteral("INSERT INTO faktura_z (%1) VALUES (%2)")
                    .arg(names.join(QStringLiteral(", ")), invoicing::placeholders(int(names.size()))),
                values);
        } else {
            header = add("faktura_z", cols);
        }
        for (const Line &l : lineRows)
            add("faktura_s", {{"id_parent", header}, {"iznbp", num(l.net)}, {"iznpor", num(l.tax)}, {"iznos", num(l.total)},
                              {"por_stopa", num(l.rate)}, {"id_porosl", txt(l.porosl)}});
        return header;
    }

    /// The book's rows keyed by invoice number, and the numbers in the book's order.
    std::vector<std::vector<engine::Value>> book(const IssuedInvoiceBookRequest &request)
    {
        QString error;
        const auto rows = invoicing::issuedInvoiceBookRows(conn, request, &error);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one. After a failure the caller gets an empty list and goes on to
        // its own checks.
        EXPECT_TRUE(rows.has_value()) << error.toStdString();
        return rows.value_or(std::vector<std::vector<engine::Value>>{});
    }

    // Column 2 holds the invoice number; trailing blanks are dropped so that it compares with the
    // plain number. The order is the book's own, so a test that cares just about which invoices
    // are listed sorts the result first.
    QStringList numbers(const IssuedInvoiceBookRequest &request)
    {
        QStringList out;
        for (const auto &r : book(request)) out << engine::rtrim(r[2].toText());
        return out;
    }

    // Both days belong to the period: an invoice of 31 January is listed, one of 1 February is
    // not.
    static BookPeriod january() { return {QDate(2024, 1, 1), QDate(2024, 1, 31)}; }
};

/// Cents of a book value; -1 for a null.
qint64 centsOf(const engine::Value &v) { return v.isNull() ? -1 : qint64(std::llround(v.toNumber() * 100)); }

// Stores one invoice per case, reads them all with a single book query, then looks each one up by
// number. The amounts are compared in whole cents, so binary fractions such as 0.1 + 0.2 cannot
// disturb the result.
TEST_P(BooksTest, IssuedInvoiceAmountsByColumn)
{
    struct Case {
        const char *number;
        const char *kind;
        std::vector<Line> lines;
        // iznos, nepodpdv, oslpdvizv, oslpdvost, stopanula, osnovica, iznpor in cents; -1 empty
        std::array<qint64, 7> cents;
        // A rate of 25 is written 2500. It keeps its positive sign on a credit note, unlike the
        // amounts.
        qint64 rate;        // por_stopa of the first line in cents, -1 empty
        // A null pointer expects a null cell, which is the invoice without lines. An empty text
        // expects a cell that is blank after trimming.
        const char *porosl; // id_porosl of the first line
        int bookColumn;     // knjfaktpoz of the first line, -1 empty
    };
    // In EXAMPLE the total is 125 + 40 = 165, so 16500; the K2 line goes to oslpdvizv and the
    // uncoded taxed line gives base 10000 and tax 2500. An uncoded line at rate 0 goes to
    // stopanula. K1 fills nepodpdv and K3 oslpdvost. K4, K5 and an unknown code count in total and
    // tax but in none of the split columns: 12.5 + 20 + 7 gives 3950 with zeros between. CREDIT is
    // EXAMPLE negated.
    const std::vector<Case> cases{
        {"EXAMPLE", "SPEDFAKT", {{100, 25, 125, 25, ""}, {40, 0, 40, 0, "K2"}}, {16500, 0, 4000, 0, 0, 10000, 2500}, 2500, "", -1},
        {"ZERO", "SPEDFAKT", {{50, 0, 50, 0, ""}}, {5000, 0, 0, 0, 5000, 0, 0}, 0, "", -1},
        {"NOTAX", "SPEDFAKT", {{30, 0, 30, 0, "K1"}, {20, 0, 20, 0, "K3"}}, {5000, 3000, 0, 2000, 0, 0, 0}, 0, "K1", 1},
        {"ELSEWHERE", "SPEDFAKT", {{10, 2.5, 12.5, 25, "K4"}, {20, 0, 20, 0, "K5"}, {7, 0, 7, 0, "NEMA"}},
         {3950, 0, 0, 0, 0, 0, 250}, 2500, "K4", 4},
        {"CREDIT", "SPEDODO", {{100, 25, 125, 25, ""}, {40, 0, 40, 0, "K2"}}, {-16500, 0, -4000, 0, 0, -10000, -2500}, 2500, "", -1},
        {"EMPTY", "SPEDFAKT", {}, {-1, 0, 0, 0, 0, 0, -1}, -1, nullptr, -1},
        {"CENTS", "SDEVFAKT", {{0.1, 0.03, 0.13, 25, ""}, {0.2, 0.05, 0.25, 25, ""}, {0.01, 0, 0.01, 0, ""}},
         {39, 0, 0, 0, 1, 30, 8}, 2500, "", -1},
    };
    int dayOfMonth = 1;
    // Each case gets a January day of its own, from the 1st to the 7th.
    for (const Case &c : cases) invoice(c.number, c.kind, QDate(2024, 1, dayOfMonth++), c.lines);

    std::map<QString, std::vector<engine::Value>> byNumber;
    // The request names just the period, so no kind box is set and the invoices are those of the
    // own branch, in all kinds.
    for (auto &r : book({january()})) byNumber[engine::rtrim(r[2].toText())] = r;
    // A missing or doubled number makes the map smaller. The test has to stop then, because the
    // lookup below would create an empty row for a missing number and the column reads would run
    // past its end.
    ASSERT_EQ(byNumber.size(), cases.size());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        const auto &r = byNumber[QString::fromUtf8(c.number)];
        // Columns 5 to 11 in the order of Case::cents: the total is in 5, the base in 10 and the
        // tax in 11.
        for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(centsOf(r[5 + i]), c.cents[i]) << "amount column " << i;
        EXPECT_EQ(centsOf(r[12]), c.rate);
        if (c.porosl) EXPECT_EQ(engine::rtrim(r[13].toText()), QString::fromUtf8(c.porosl));
        else EXPECT_TRUE(r[13].isNull());
        // A null means that the first line's code names no osl_dav row or that there is no line.
        // NOTAX has K1 and K3 and shows 1, from its first line.
        EXPECT_EQ(r[14].isNull() ? -1 : int(r[14].toNumber()), c.bookColumn);
        EXPECT_EQ(engine::rtrim(r[15].toText()), QStringLiteral("NAZIV=Kupac d.o.o."));
        // The customer text fills its column's full 240 characters with blanks, hence the trimmed
        // comparison above.
        EXPECT_EQ(r[15].toText().size(), 240);
        // Columns 18 and 19 repeat the period asked for on each row; they are not the invoice's
        // own date.
        EXPECT_EQ(r[18].toDate(), QDate(2024, 1, 1));
        EXPECT_EQ(r[19].toDate(), QDate(2024, 1, 31));
    }
}

// One invoice of each kind in the own branch and one with a key of branch 02, all of the same day
// and currency, so just the kind boxes and the branch decide what is listed.
TEST_P(BooksTest, IssuedInvoiceKindsAndBranch)
{
    const std::vector<std::pair<const char *, const char *>> kinds{
        {"S1", "SPEDFAKT"}, {"S2", "SDEVFAKT"}, {"A1", "AWBFAKT"}, {"A2", "AWBDEVFAKT"},
        {"W1", "WWBFAKT"},  {"W2", "WWBDEVFAKT"}, {"O1", "SPEDODO"}};
    for (const auto &[number, kind] : kinds) invoice(number, kind, QDate(2024, 1, 10));
    // The first two characters of the key tell the branch. "02" differs from the "01" of the keys
    // that add gives out.
    invoice("B1", "SPEDFAKT", QDate(2024, 1, 10), {}, "978", "0200000001");

    struct Case {
        const char *name;
        IssuedInvoiceBookRequest request;
        QStringList expected;
    };
    // The values are taken by position, so they have to stay in the field order of the request:
    // period, all branches, avio, sped, brod.
    const auto req = [](bool all, bool avio, bool sped, bool brod) {
        return IssuedInvoiceBookRequest{january(), all, avio, sped, brod};
    };
    // No box and every box are different requests. Without a box the kind is not filtered and the
    // credit note O1 appears; with all three boxes the list is the union of their kinds, and
    // SPEDODO belongs to none of them.
    const std::vector<Case> cases{
        {"no box: every kind of the own branch", req(false, false, false, false), {"A1", "A2", "O1", "S1", "S2", "W1", "W2"}},
        {"all branches", req(true, false, false, false), {"A1", "A2", "B1", "O1", "S1", "S2", "W1", "W2"}},
        {"avio", req(false, true, false, false), {"A1", "A2"}},
        {"sped, all branches", req(true, false, true, false), {"B1", "S1", "S2"}},
        {"brod", req(false, false, false, true), {"W1", "W2"}},
        {"every box: never the credit note", req(true, true, true, true), {"A1", "A2", "B1", "S1", "S2", "W1", "W2"}},
    };
    for (const Case &c : cases) {
        QStringList got = numbers(c.request);
        // This test is about membership, not order, so the numbers are sorted to match the
        // alphabetical lists above.
        got.sort();
        EXPECT_EQ(got, c.expected) << c.name;
    }

    // A prefix padded with blanks is trimmed; an empty one excludes no invoice.
    run(QStringLiteral("UPDATE sys_branch SET dbc_id = ?"), {txt(" 02 ")});
    // The own branch is now 02, so S1 and S2, with keys of branch 01, drop out although their kind
    // fits.
    EXPECT_EQ(numbers(req(false, false, true, false)), QStringList{"B1"});
    run(QStringLiteral("UPDATE sys_branch SET dbc_id = ?"), {txt("  ")});
    QStringList got = numbers(req(false, false, true, false));
    got.sort();
    // The inner parentheses keep the commas of the list from being read as separate macro
    // arguments.
    EXPECT_EQ(got, (QStringList{"B1", "S1", "S2"}));
}

TEST_P(BooksTest, IssuedInvoiceOrderAndPeriod)
{
    // Stored out of order on purpose: a book that returned the rows as they were entered would
    // fail. HRK-05 and HRK-05B share currency and date, so the key alone puts them in order.
    invoice("EUR-20", "SPEDFAKT", QDate(2024, 1, 20), {}, "978");
    invoice("HRK-31", "SPEDFAKT", QDate(2024, 1, 31), {}, "191");
    invoice("EUR-05", "SPEDFAKT", QDate(2024, 1, 5), {}, "978");
    invoice("HRK-05", "SPEDFAKT", QDate(2024, 1, 5), {}, "191");
    invoice("HRK-05B", "SPEDFAKT", QDate(2024, 1, 5), {}, "191");
    invoice("FEB-01", "SPEDFAKT", QDate(2024, 2, 1), {}, "191");
    invoice("DEC-31", "SPEDFAKT", QDate(2023, 12, 31), {}, "978");
    invoice("UNDATED", "SPEDFAKT", QDate(), {}, "978");

    struct Case {
        const char *name;
        BookPeriod period;
        QStringList expected;
    };
    // Currency "191" sorts before "978". Within a currency the undated come first, so with an
    // empty first day UNDATED stands before DEC-31 but after both HRK invoices. An empty last day
    // after a given first day matches nothing, and with both days empty just the undated are left.
    const std::vector<Case> cases{
        {"January by currency, then date, then key", january(), {"HRK-05", "HRK-05B", "HRK-31", "EUR-05", "EUR-20"}},
        {"one day", {QDate(2024, 1, 5), QDate(2024, 1, 5)}, {"HRK-05", "HRK-05B", "EUR-05"}},
        {"last day before the first", {QDate(2024, 1, 31), QDate(2024, 1, 1)}, {}},
        {"empty first day: open to the past", {QDate(), QDate(2024, 1, 5)}, {"HRK-05", "HRK-05B", "UNDATED", "DEC-31", "EUR-05"}},
        {"both empty: the undated", {QDate(), QDate()}, {"UNDATED"}},
        {"empty last day", {QDate(2024, 1, 1), QDate()}, {}},
    };
    for (const Case &c : cases) EXPECT_EQ(numbers({c.period, true}), c.expected) << c.name;
}

TEST_P(BooksTest, IssuedInvoiceLinesSummedAcrossChunksOfHeaders)
{
    // More headers than one chunk of line sums holds: each invoice keeps its own lines' sums,
    // those without lines included, and the first rows alone are the book's first rows.
    constexpr int kInvoices = 1100;
    // All inserts share one transaction, which spares a commit for each of the thousands of rows.
    ASSERT_TRUE(conn.begin());
    for (int i = 1; i <= kInvoices; ++i) {
        // Padding to four digits gives "N0012" for 12; the check below turns the text back into
        // the number.
        const QString number = QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0'));
        std::vector<Line> lines;
        // Invoices 7, 14, 21 and so on stay without lines. The others have a taxed line whose net
        // is the invoice's own number, so sums that land on the wrong invoice show up at once, and
        // a zero-rate line of 1.
        if (i % 7 != 0) lines = {{double(i), 0.25, i + 0.25, 25, ""}, {1, 0, 1, 0, ""}};
        // Days 1 to 28 and two currencies in turn make the book's order differ from the order of
        // the keys, so neighbouring rows belong to headers stored far apart.
        invoice(number.toUtf8().constData(), "SPEDFAKT", QDate(2024, 1, 1 + i % 28), lines, i % 2 ? "191" : "978");
    }
    ASSERT_TRUE(conn.commit());
    const auto rows = book({january(), true});
    ASSERT_EQ(int(rows.size()), kInvoices);
    int wrong = 0;
    for (const auto &r : rows) {
        const int i = engine::rtrim(r[2].toText()).mid(1).toInt();
        const bool lines = i % 7 != 0;
        // Invoice 12 expects 1200 + 25 + 100 = 1325 in total and 1200 as base. Invoice 14 has no
        // lines: its total is null, shown as -1, and its base and zero-rate amounts are 0.
        const qint64 expectedTotal = lines ? qint64(i) * 100 + 25 + 100 : -1;
        const qint64 expectedBase = lines ? qint64(i) * 100 : 0;
        if (centsOf(r[5]) != expectedTotal || centsOf(r[10]) != expectedBase || centsOf(r[9]) != (lines ? 100 : 0)) {
            // Just the first three mismatches are reported, so that one fault does not print a
            // thousand messages; the count is checked after the loop.
            if (++wrong <= 3) ADD_FAILURE() << "invoice " << i << ": " << centsOf(r[5]) << "/" << centsOf(r[10]);
        }
    }
    EXPECT_EQ(wrong, 0);
    QString error;
    // The limit of 50 has to cut the ordered book, not choose any 50 rows, so the keys are
    // compared place by place with the whole book.
    const auto firstRows = invoicing::issuedInvoiceBookRows(conn, {january(), true}, &error, 50);
    ASSERT_TRUE(firstRows) << error.toStdString();
    ASSERT_EQ(firstRows->size(), 50u);
    for (std::size_t i = 0; i < 50; ++i) EXPECT_EQ((*firstRows)[i][0].toText(), rows[i][0].toText()) << i;
}

TEST_P(BooksTest, IssuedInvoiceBookReadInChunksGivesTheWholeBooksRowsInItsOrder)
{
    // More invoices than the window's first read, over three currencies, none blank and none
    // NULL, undated ones, many of the same day, credit notes, another branch's keys, invoices
    // without lines.
    struct Stored {
        QString key, currency, kind;
        QDate date;
    };
    std::vector<Stored> stored;
    // i % 5 picks the currency: 2 gives a NULL and 4 a blank one. The book has to treat these two
    // as one group, placed before the three real codes.
    const std::vector<const char *> currencies{"978", "191", nullptr, "840", ""};
    ASSERT_TRUE(conn.begin());
    for (int i = 1; i <= 260; ++i) {
        const char *currency = currencies[std::size_t(i % 5)];
        // The first match wins: 12 is a credit note, 9 is AWBFAKT since 9 % 4 is 1, and 8 is
        // SPEDFAKT.
        const char *kind = i % 6 == 0 ? "SPEDODO" : i % 4 == 1 ? "AWBFAKT" : "SPEDFAKT";
        // i % 3 * 7 is worked out from the left, so the January days are 1, 8 and 15 and many
        // invoices share a day. Where two rules meet the first wins: 117 divides by 9 and 13 and
        // is undated.
        const QDate date = i % 9 == 0 ? QDate() : i % 13 == 0 ? QDate(2024, 2, 1) : QDate(2024, 1, 1 + i % 3 * 7);
        // Every tenth invoice, starting with 3, belongs to branch 02: number 13 gets the key
        // "0200000013".
        const QString other = i % 10 == 3 ? QStringLiteral("02%1").arg(i, 8, 10, QLatin1Char('0')) : QString();
        // The INSERT below takes these columns by index, so their order has to match its column
        // list.
        std::vector<Col> cols{{"item_id", txt(kind)}, {"ozn_dok", txt(QStringLiteral("N%1").arg(i).toUtf8().constData())},
                              {"oper_sign", num(i % 6 == 0 ? -1 : 1)}, {"datum_dok", engine::Value::date(date)},
                              {"nid_val", currency ? txt(currency) : engine::Value::null(engine::Type::Character)},
                              {"tx_kupca", memo("NAZIV=Kupac")}};
        engine::Value key;
        if (other.isEmpty()) {
            key = add("faktura_z", cols);
        } else {
            key = engine::Value::text(other);
            run(QStringLiteral("INSERT INTO faktura_z (uq_id, item_id, ozn_dok, oper_sign, datum_dok, nid_val, tx_kupca) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {key, cols[0].second, cols[1].second, cols[2].second, cols[3].second, cols[4].second, cols[5].second});
        }
        // Invoices have none to three lines. Number 7 has three: net 7 with tax 1.75 and total
        // 8.75, then 8 at rate 0, then 9 with code K2.
        for (int l = 0; l < i % 4; ++l)
            add("faktura_s", {{"id_parent", key}, {"iznbp", num(i + l)}, {"iznpor", num(l == 0 ? 0.25 * i : 0)},
                              {"iznos", num(l == 0 ? 1.25 * i : i + l)}, {"por_stopa", num(l == 0 ? 25 : 0)},
                              {"id_porosl", txt(l == 2 ? "K2" : "")}});
        // A NULL currency is kept as a null QString. It compares equal to the empty one, so the
        // sort below puts both into one group, as the book does.
        stored.push_back({engine::valueText(key), currency ? QString::fromUtf8(currency) : QString(), QString::fromUtf8(kind), date});
    }
    ASSERT_TRUE(conn.commit());

    // The book's order over the stored invoices: currency (none first), the undated before the
    // dated, date, key.
    const auto expectedKeys = [&](const BookPeriod &p, bool ownBranch, bool sped) {
        std::vector<Stored> in;
        for (const Stored &s : stored) {
            const bool dated = s.date.isValid();
            // With a first day just dated invoices inside the period count, and an invalid last
            // day lets none through. Without a first day the undated count, and with them the
            // dated ones up to the last day, if there is one.
            const bool inPeriod = p.first.isValid() ? dated && s.date >= p.first && s.date <= p.last
                                                    : !dated || (p.last.isValid() && s.date <= p.last);
            // Keys given out by add start with "01". Of the kinds stored in this test SPEDFAKT is
            // the one that the sped box lists.
            if (inPeriod && (!ownBranch || s.key.startsWith(QStringLiteral("01")))
                && (!sped || s.kind == QStringLiteral("SPEDFAKT")))
                in.push_back(s);
        }
        // The key is unique, so no two invoices tie and the expected order is the only one
        // possible.
        std::sort(in.begin(), in.end(), [](const Stored &a, const Stored &b) {
            if (a.currency != b.currency) return a.currency < b.currency;
            if (a.date.isValid() != b.date.isValid()) return !a.date.isValid();
            if (a.date != b.date) return a.date < b.date;
            return a.key < b.key;
        });
        QStringList keys;
        for (const Stored &s : in) keys << s.key;
        return keys;
    };
    const auto rowTexts = [](const std::vector<std::vector<engine::Value>> &rows) {
        QStringList out;
        for (const auto &r : rows) {
            QStringList cells;
            // A null is written out as a word of its own, otherwise a null and a blank cell would
            // look the same and a difference between them would pass.
            for (const engine::Value &v : r) cells << (v.isNull() ? QStringLiteral("<null>") : engine::valueText(v));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };

    struct Case {
        const char *name;
        IssuedInvoiceBookRequest request;
    };
    const std::vector<Case> cases{
        {"January, all branches", {january(), true}},
        {"empty first day: the undated too", {{QDate(), QDate(2024, 1, 31)}, true}},
        {"both days empty: only the undated", {{QDate(), QDate()}, true}},
        {"own branch, sped", {{QDate(), QDate(2024, 2, 1)}, false, false, true}},
    };
    for (const Case &c : cases) {
        // The whole book is first checked against the expected keys and then serves as the measure
        // for the reads in parts.
        const auto whole = book(c.request);
        QStringList keys;
        for (const auto &r : whole) keys << engine::rtrim(r[0].toText());
        EXPECT_EQ(keys, expectedKeys(c.request.period, !c.request.allBranches, c.request.sped)) << c.name;
        // More than seven rows, so that reading seven at a time takes at least two parts.
        ASSERT_GT(keys.size(), 7) << c.name;
        // One row at a time puts a part's end after every row, also between invoices that share
        // currency and date, where just the key tells where to go on.
        for (int chunk : {1, 7, invoicing::kIssuedInvoiceBookFirstRows}) {
            std::vector<std::vector<engine::Value>> read;
            std::optional<invoicing::IssuedInvoiceBookPosition> after;
            // One row at a time needs at most 261 reads, the last one empty. The bound ends the
            // loop if the position does not move forward, and the comparison below then fails.
            for (int reads = 0; reads <= 300; ++reads) {
                QString error;
                auto part = invoicing::issuedInvoiceBookRows(conn, c.request, &error, chunk, after);
                ASSERT_TRUE(part) << error.toStdString();
                ASSERT_LE(int(part->size()), chunk);
                if (part->empty()) break;
                // The position has to be taken before the next line, which moves the rows out and
                // leaves the last one without usable content.
                after = invoicing::issuedInvoiceBookPosition(part->back());
                std::move(part->begin(), part->end(), std::back_inserter(read));
            }
            EXPECT_EQ(rowTexts(read), rowTexts(whole)) << c.name << ", " << chunk << " rows at a time";
        }
    }
}

/// Arrival book fixture: shipment headers and consignments stored directly.
class ArrivalBookTest : public BooksTest {
protected:
    // Stores a shipment header under a key of the own branch and returns that key for consignment.
    // Further columns are appended to the three fixed ones.
    engine::Value header(const char *kind, QDate date, const char *position, std::vector<Col> more = {})
    {
        std::vector<Col> cols{{"item_id", txt(kind)}, {"datum_izrade", engine::Value::date(date)}, {"pozicija", txt(position)}};
        for (auto &c : more) cols.push_back(c);
        return add("zbpos_z", cols);
    }

    // The last argument names the column that receives the header's key. Under the default
    // uq_iduzbpos the arrival book counts the consignment; under uq_idizbpos the same header shows
    // zero counts and no remark.
    void consignment(const engine::Value &inbound, const char *term, const char *forwarder, const char *remark = "",
                     const char *outboundLink = "uq_iduzbpos")
    {
        add("pojpos_z", {{outboundLink, inbound}, {"id_parit", txt(term)}, {"id_inootpr", txt(forwarder)}, {"napomena", memo(remark)}});
    }

    std::vector<std::vector<engine::Value>> arrivals(const BookPeriod &period)
    {
        QString error;
        const auto rows = invoicing::arrivalBookRows(conn, period, ArrivalBookGroups::installed(), &error);
        EXPECT_TRUE(rows.has_value()) << error.toStdString();
        return rows.value_or(std::vector<std::vector<engine::Value>>{});
    }
};

TEST_P(ArrivalBookTest, CountsTextsAndKinds)
{
    const engine::Value five = header("ZBPOS", QDate(2024, 1, 10), "A-2010-123",
                                      {{"inosped_id", txt("INO1")}, {"inosped_tx", memo("NAZIV=Ino d.o.o.")},
                                       {"vozilo_regbr", txt(" ZG1234AB")}, {"vozilo_regbr_prik", txt("ZG999 ")},
                                       {"ci_pr_kontbr", txt("HR-KONT-1")}, {"pristiglo_brutto", num(1234.5)},
                                       {"sklbrutto", num(1000.25)}, {"pristiglo_koleta", num(12)}, {"pristiglo_posiljki", num(5)}});
    // Term and forwarder are counted apart, so this consignment adds one to ddu for FCA and one to
    // avio for A301X. The forwarder is matched by its beginning, which is why A301X and OBB1
    // count. The five consignments give seven counts together.
    consignment(five, "FCA", "A301X", "prva napomena");
    consignment(five, "EXW", "OBB1", "druga");
    consignment(five, "FOB", "X");
    consignment(five, "DAF", "A300");
    consignment(five, "DDU", "");
    // Two registrations of ten characters and the slash make 21, the longest joined text checked.
    // CIP counts in the ddu column.
    const engine::Value single = header("POJPOS", QDate(2024, 1, 31), "POZ-7",
                                        {{"vozilo_regbr", txt("1234567890")}, {"vozilo_regbr_prik", txt("ABCDEFGHIJ")}});
    consignment(single, "CIP", "OBB", "");
    // The part after the second hyphen has 14 letters and is cut to the first ten.
    const engine::Value outgoing = header("ZBPOS", QDate(2024, 1, 10), "X-1-ABCDEFGHIJKLMN");
    consignment(outgoing, "FCA", "OBB", "izlaz", "uq_idizbpos");
    header("ZBPOS", QDate(2024, 1, 10), "X-1-7");
    // A kind that the book leaves out, though its date is inside the period. The next two have a
    // listed kind but lie one day outside it.
    header("AWBPOS", QDate(2024, 1, 12), "AWB-1-1");
    header("ZBPOS", QDate(2024, 2, 1), "NEXT-1-1");
    header("ZBPOS", QDate(2023, 12, 31), "PREV-1-1");

    const auto rows = arrivals({QDate(2024, 1, 1), QDate(2024, 1, 31)});
    ASSERT_EQ(rows.size(), 4u);
    const auto text = [](const engine::Value &v) { return v.toText(); };
    // Same date: by the shortened position ("123" < "7" < "ABCDEFGHIJ"), then the next date.
    EXPECT_EQ(text(rows[0][2]), QStringLiteral("123       "));
    EXPECT_EQ(text(rows[1][2]), QStringLiteral("7         "));
    EXPECT_EQ(text(rows[2][2]), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(text(rows[3][2]), QStringLiteral("POZ-7     "));

    const auto &r = rows[0];
    EXPECT_EQ(r[0].toText(), five.toText()); // the transport row's branch key, whole
    EXPECT_TRUE(five.toText().startsWith(QStringLiteral("01"))) << five.toText().toStdString();
    EXPECT_EQ(r[1].toDate(), QDate(2024, 1, 10));
    EXPECT_EQ(engine::rtrim(r[3].toText()), QStringLiteral("INO1"));
    EXPECT_EQ(engine::rtrim(r[4].toText()), QStringLiteral("NAZIV=Ino d.o.o."));
    EXPECT_EQ(r[4].toText().size(), 240);
    EXPECT_EQ(engine::rtrim(r[5].toText()), QStringLiteral("prva napomena")); // the first consignment by key
    EXPECT_EQ(r[5].toText().size(), 240);
    EXPECT_EQ(engine::rtrim(r[6].toText()), QStringLiteral("ZG1234AB/ZG999"));
    EXPECT_EQ(engine::rtrim(r[7].toText()), QStringLiteral("HR-KONT-1"));
    EXPECT_EQ(qint64(std::llround(r[8].toNumber() * 100)), 123450);
    EXPECT_EQ(qint64(std::llround(r[9].toNumber() * 100)), 100025);
    EXPECT_EQ(r[10].toNumber(), 12);
    EXPECT_EQ(r[11].toNumber(), 5);
    const auto counts = [](const std::vector<engine::Value> &row) {
        std::vector<int> c;
        // Columns 12 to 16 hold the five counts.
        for (std::size_t i = 12; i <= 16; ++i) c.push_back(int(row[i].toNumber()));
        return c;
    };
    // OBB, exw, daf, ddu, avio: FCA and DDU in ddu, A300 and A301 in avio, FOB nowhere.
    EXPECT_EQ(counts(r), (std::vector<int>{1, 1, 1, 2, 2}));
    // A header without consignments and an outgoing header: zero counts and a null remark.
    EXPECT_EQ(counts(rows[1]), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(rows[1][5].isNull());
    EXPECT_EQ(counts(rows[2]), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(rows[2][5].isNull());
    // One consignment in a term and a forwarder column; an empty remark is blank, not null;
    // the registration joined at its full 21 characters.
    EXPECT_EQ(counts(rows[3]), (std::vector<int>{1, 0, 0, 1, 0}));
    EXPECT_FALSE(rows[3][5].isNull());
    // Compared untrimmed, so a column narrower than 21 characters would be noticed.
    EXPECT_EQ(rows[3][6].toText(), QStringLiteral("1234567890/ABCDEFGHIJ"));

    // The cursor the window shows: the same columns empty before the first query and after it.
    engine::Cursor *empty = invoicing::createEmptyArrivalBook(session, QStringLiteral("empty_book"));
    ASSERT_NE(empty, nullptr);
    QString error;
    engine::Cursor *full = invoicing::createArrivalBook(session, conn, {QDate(2024, 1, 1), QDate(2024, 1, 31)},
                                                        ArrivalBookGroups::installed(), &error);
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(full->recordCount(), 4);
    // The loop indexes both field lists with the same number, so unequal counts have to stop the
    // test first.
    ASSERT_EQ(empty->fieldCount(), full->fieldCount());
    for (int i = 0; i < full->fieldCount(); ++i) EXPECT_EQ(empty->fields()[std::size_t(i)].declaration(), full->fields()[std::size_t(i)].declaration());
    EXPECT_EQ(empty->recordCount(), 0);
}

TEST_P(ArrivalBookTest, ConsignmentsCountedAcrossChunksOfHeaders)
{
    // More headers than one chunk of counts holds: each header counts only its own consignments.
    constexpr int kHeaders = 1100;
    ASSERT_TRUE(conn.begin());
    for (int i = 1; i <= kHeaders; ++i) {
        // The part of the position after the second hyphen is i itself, which lets the check below
        // work out what each row should hold.
        const engine::Value h = header("ZBPOS", QDate(2024, 1, 1 + i % 28), QStringLiteral("X-1-%1").arg(i).toUtf8().constData());
        for (int k = 0; k < i % 3; ++k) consignment(h, "EXW", "OBB1", "r");
    }
    ASSERT_TRUE(conn.commit());
    const auto rows = arrivals({QDate(2024, 1, 1), QDate(2024, 1, 31)});
    ASSERT_EQ(int(rows.size()), kHeaders);
    int wrong = 0;
    for (const auto &r : rows) {
        const int i = engine::rtrim(r[2].toText()).toInt();
        const int n = i % 3;
        // Each consignment is both EXW and OBB1, so both counts equal n. Header 5 expects 2 and 2
        // with a remark; header 6 expects zeros and a null remark.
        if (int(r[12].toNumber()) != n || int(r[13].toNumber()) != n || r[5].isNull() != (n == 0))
            if (++wrong <= 3) ADD_FAILURE() << "header " << i << ": " << r[12].toNumber() << "/" << r[13].toNumber();
    }
    EXPECT_EQ(wrong, 0);
}

TEST_P(ArrivalBookTest, Period)
{
    header("ZBPOS", QDate(2024, 1, 31), "X-1-LAST");
    header("POJPOS", QDate(2024, 2, 1), "X-1-NEXT");
    header("ZBPOS", QDate(), "X-1-NONE");
    struct Case {
        const char *name;
        BookPeriod period;
        QStringList expected;
    };
    // The period follows the same rules as in the invoice book: an empty first day takes in the
    // undated, while an empty last day after a given first day finds nothing.
    const std::vector<Case> cases{
        {"last day in, next day out", {QDate(2024, 1, 1), QDate(2024, 1, 31)}, {"LAST"}},
        {"last day before the first", {QDate(2024, 2, 1), QDate(2024, 1, 1)}, {}},
        {"both empty: the undated", {QDate(), QDate()}, {"NONE"}},
        {"empty first day", {QDate(), QDate(2024, 2, 1)}, {"NONE", "LAST", "NEXT"}},
        {"empty last day", {QDate(2024, 1, 1), QDate()}, {}},
    };
    for (const Case &c : cases) {
        QStringList got;
        for (const auto &r : arrivals(c.period)) got << engine::rtrim(r[2].toText());
        EXPECT_EQ(got, c.expected) << c.name;
    }
    // The undated header comes first.
    const auto open = arrivals({QDate(), QDate(2024, 2, 1)});
    ASSERT_EQ(open.size(), 3u);
    EXPECT_FALSE(open[0][1].toDate().isValid());
}

TEST_P(ArrivalBookTest, ReadInChunksOfWholeDaysGivesTheWholeBooksRowsInItsOrder)
{
    // More headers than the window's first read, many on the same day with positions whose
    // shortened parts order otherwise than their keys, undated ones, kinds left out, consignments.
    struct Stored {
        QString key;
        QDate date;
        bool listed;
    };
    std::vector<Stored> stored;
    ASSERT_TRUE(conn.begin());
    for (int i = 1; i <= 230; ++i) {
        const char *kind = i % 7 == 0 ? "AWBPOS" : i % 2 ? "ZBPOS" : "POJPOS";
        // The January days are 1, 6, 11 and 16, so each holds dozens of headers and a small part
        // would have to end inside a day if days could be split.
        const QDate date = i % 11 == 0 ? QDate() : i % 13 == 0 ? QDate(2024, 2, 1) : QDate(2024, 1, 1 + i % 4 * 5);
        // The shortened part is i * 37 % 101: headers 1, 2 and 3 get "37", "74" and "10", so
        // sorting by it as text mixes up the order of the keys.
        const engine::Value h = header(kind, date, QStringLiteral("X-%1-%2").arg(i).arg(i * 37 % 101).toUtf8().constData());
        for (int k = 0; k < i % 3; ++k) consignment(h, k ? "EXW" : "FCA", "OBB1", k ? "r" : "prva");
        stored.push_back({engine::valueText(h), date, i % 7 != 0});
    }
    ASSERT_TRUE(conn.commit());

    const auto rowTexts = [](const std::vector<std::vector<engine::Value>> &rows) {
        QStringList out;
        for (const auto &r : rows) {
            QStringList cells;
            for (const engine::Value &v : r) cells << (v.isNull() ? QStringLiteral("<null>") : engine::valueText(v));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    const std::vector<std::pair<const char *, BookPeriod>> cases{
        {"January", {QDate(2024, 1, 1), QDate(2024, 1, 31)}},
        {"empty first day: the undated too", {QDate(), QDate(2024, 2, 1)}},
        {"both days empty: only the undated", {QDate(), QDate()}},
    };
    for (const auto &[name, period] : cases) {
        const auto whole = arrivals(period);
        QStringList keys, expected;
        for (const auto &r : whole) keys << engine::rtrim(r[0].toText());
        for (const Stored &s : stored) {
            const bool in = period.first.isValid() ? s.date.isValid() && s.date >= period.first && s.date <= period.last
                                                   : !s.date.isValid() || (period.last.isValid() && s.date <= period.last);
            if (in && s.listed) expected << s.key;
        }
        // Both lists are sorted because this step checks just which headers are listed; their
        // order is checked pair by pair below.
        keys.sort();
        expected.sort();
        EXPECT_EQ(keys, expected) << name;
        ASSERT_GT(whole.size(), 7u) << name;
        // Date (undated first), then the shortened position, then the key.
        for (std::size_t i = 1; i < whole.size(); ++i) {
            const auto &a = whole[i - 1], &b = whole[i];
            const QDate da = a[1].toDate(), db = b[1].toDate();
            // Each step decides only when the one before it ties: a missing date against a given
            // one, then the dates, then the shortened position as text, then the key.
            const bool ordered = da.isValid() != db.isValid() ? !da.isValid()
                                 : da != db                   ? da < db
                                 : a[2].toText() != b[2].toText() ? a[2].toText() < b[2].toText()
                                                                   : a[0].toText() < b[0].toText();
            EXPECT_TRUE(ordered) << name << ", row " << i;
        }
        for (int chunk : {1, 7, invoicing::kBookFirstRows}) {
            std::vector<std::vector<engine::Value>> read;
            std::optional<invoicing::ArrivalBookPosition> after;
            for (int reads = 0; reads <= 300; ++reads) {
                QString error;
                // The chunk is no upper limit in this book. A part is filled up to the end of its
                // last day, so even a chunk of 1 brings a full day, and no size check follows as
                // in the invoice book's test.
                auto part = invoicing::arrivalBookRows(conn, period, ArrivalBookGroups::installed(), &error, chunk, after);
                ASSERT_TRUE(part) << error.toStdString();
                if (part->empty()) break;
                // Whole days: a part never ends inside a day the next part goes on with.
                if (!read.empty()) {
                    EXPECT_NE(read.back()[1].toDate(), part->front()[1].toDate()) << name << ", " << chunk;
                }
                // Taken before the rows are moved out, since the position is read from the last
                // one.
                after = invoicing::arrivalBookPosition(part->back());
                std::move(part->begin(), part->end(), std::back_inserter(read));
            }
            EXPECT_EQ(rowTexts(read), rowTexts(whole)) << name << ", " << chunk << " rows at a time";
        }
    }
}

DBTEST_ON_BOTH_ENGINES(BooksTest);
// A derived fixture does not take over the tests of its base, so this suite is registered for the
// engines separately.
DBTEST_ON_BOTH_ENGINES(ArrivalBookTest);

} // namespace
