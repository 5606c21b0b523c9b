// Every amount of the accounting file, read back from the written file, against the sums the
// test makes itself in whole cents: invoices in kuna and in foreign currencies at middle rates
// of six decimals per 1 or 100 units, lines of either sign in every book category and at VAT
// rates 0, 13 and 25, each line's kuna net and VAT rounded half away from zero before the sums.

#include "uniplusfixture.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace {

/// n / d rounded half away from zero, in integers (d > 0).
std::int64_t divided(std::int64_t n, std::int64_t d)
{
    const std::int64_t a = n < 0 ? -n : n;
    const std::int64_t q = a / d + (2 * (a % d) >= d ? 1 : 0);
    return n < 0 ? -q : q;
}

/// Cents as the file writes an amount: decimal comma, two decimals, a leading minus.
QString amountText(std::int64_t cents)
{
    const std::int64_t a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2,%3").arg(cents < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

class UniplusAmountsTest : public UniplusDbTest {};

} // namespace

TEST_P(UniplusAmountsTest, EveryAmountOfTheFileIsTheSumOfTheLinesRoundedEachToTheCent)
{
    struct Currency {
        const char *nid, *cid;
        std::int64_t stecaj; ///< millionths, 0 for the kuna
        int unit;
    };
    const Currency currencies[] = {
        {"191", "HRK", 0, 1},        {"978", "EUR", 7534567, 1}, {"840", "USD", 6123457, 1},
        {"348", "HUF", 2512345, 100}, {"826", "GBP", 8999999, 1}, {"392", "JPY", 5000001, 100},
    };
    // Exemption codes by book category (E0: an exemption of no category), and no exemption.
    const char *exemptions[] = {"", "E0", "E1", "E2", "E3", "E4", "E5"};
    const std::int64_t vatRates[] = {25, 13, 0};

    struct Line {
        std::int64_t net, vat; ///< cents in the invoice currency
        int category;          ///< 0: none
        std::int64_t rate;
    };
    struct Invoice {
        QString key, number;
        const Currency *currency;
        std::vector<Line> lines;
    };
    std::vector<Invoice> invoices;
    std::vector<exchange::UniplusDocument> docs;
    std::uint64_t seed = 88172645463325252ULL;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    int n = 0;
    for (const Currency &c : currencies) {
        const QDate date(2023, 2, 1 + int(&c - currencies));
        if (c.stecaj) {
            const engine::Value list = add("teclist", {{"id_banke", txt("HNB")}, {"brliste", txt(QString::number(date.day()))},
                                                       {"datum", engine::Value::date(date)}, {"cid_val", txt("HRK")},
                                                       {"nid_val", txt("191")}});
            add("tecaji", {{"id_liste", list}, {"nid_val", txt(QString::fromLatin1(c.nid))}, {"cid_val", txt(QString::fromLatin1(c.cid))},
                           {"stecaj", engine::Value::number(double(c.stecaj) / 1e6, 6)}, {"jedinica", num(c.unit)}});
        }
        for (int i = 0; i < 12; ++i) {
            Invoice inv;
            inv.number = QStringLiteral("G-%1").arg(++n);
            inv.currency = &c;
            inv.key = invoice("SDEVFAKT", inv.number, date, c.nid, c.cid, QStringLiteral("KUPAC"));
            const int count = 1 + int(next() % 9);
            for (int l = 0; l < count; ++l) {
                // Mostly small amounts, some up to a hundred thousand, a few negative; cents
                // near a half cent of the kuna product come up often enough over the grid.
                const std::uint64_t r = next();
                std::int64_t net = std::int64_t(r % (r % 3 == 0 ? 10000000 : 100000));
                if (r % 7 == 0) net = -net;
                const char *exemption = exemptions[(r >> 20) % 7];
                const std::int64_t rate = vatRates[(r >> 24) % 3];
                const std::int64_t vat = divided(net * rate, 100);
                const int category = exemption[0] == 'E' ? exemption[1] - '0' : 0;
                inv.lines.push_back({net, vat, category, rate});
                add("faktura_s", {{"id_parent", txt(inv.key)}, {"sifra", txt("USLUGA")}, {"sch_knj", txt("SK1")},
                                  {"id_porosl", txt(QString::fromLatin1(exemption))},
                                  {"por_stopa", engine::Value::number(double(rate), 2)},
                                  {"iznbp", engine::Value::number(double(net) / 100, 2)},
                                  {"iznpor", engine::Value::number(double(vat) / 100, 2)},
                                  {"iznos", engine::Value::number(double(net + vat) / 100, 2)}});
            }
            docs.push_back(doc("SDEVFAKT", inv.key));
            invoices.push_back(std::move(inv));
        }
    }

    exchange::UniplusFile file(conn);
    const QString path = dir.filePath(QStringLiteral("grid.txt"));
    const auto result = file.exportFile(path, QStringLiteral("UNIPLUS_1_0"), docs, today);
    ASSERT_TRUE(result.ok()) << result.faults.join(QLatin1Char('\n')).toStdString();
    const auto lines = fieldsOf(bytesOf(path));

    std::size_t at = 0;
    int wrong = 0;
    for (const Invoice &inv : invoices) {
        SCOPED_TRACE(inv.number.toStdString() + " " + inv.currency->cid);
        // The kuna of one amount: the exact product of the cents and the rate per unit.
        const auto kuna = [&](std::int64_t cents) {
            return inv.currency->stecaj ? divided(cents * inv.currency->stecaj, std::int64_t(inv.currency->unit) * 1000000) : cents;
        };
        std::int64_t total = 0, totalVal = 0, netKuna = 0, netVal = 0, vatKuna = 0, vatVal = 0;
        std::array<std::int64_t, 6> byCategory{};
        std::int64_t base = 0, zero = 0;
        for (const Line &l : inv.lines) {
            const std::int64_t nk = kuna(l.net), vk = kuna(l.vat);
            total += nk + vk;
            totalVal += l.net + l.vat;
            netKuna += nk;
            vatKuna += vk;
            netVal += l.net;
            vatVal += l.vat;
            if (l.category > 0) byCategory[std::size_t(l.category)] += nk;
            else if (l.rate != 0) base += nk;
            else zero += nk;
        }
        ASSERT_LT(at, lines.size());
        const QStringList &h = lines[at++];
        ASSERT_EQ(h.size(), 61);
        EXPECT_EQ(h[5], inv.number);
        const std::vector<std::pair<int, std::int64_t>> header{
            {15, total}, {16, totalVal}, {23, byCategory[1]}, {24, base}, {25, byCategory[2]},
            {26, byCategory[3]}, {27, zero}, {35, byCategory[4]}, {36, byCategory[5]}};
        for (const auto &[field, cents] : header) {
            EXPECT_EQ(h[field - 1], amountText(cents)) << "header field " << field;
            wrong += h[field - 1] != amountText(cents);
        }
        // SK1: net 7500, VAT 2400 with its base, total 1200; every line of the invoice posts.
        std::map<QString, QStringList> postings;
        while (at < lines.size() && lines[at].size() == 36) {
            postings[lines[at][1]] = lines[at];
            ++at;
        }
        ASSERT_EQ(postings.size(), 3u);
        const struct {
            const char *account;
            std::int64_t kuna, val;
        } groups[] = {{"P7500", netKuna, netVal}, {"PO-T2300", vatKuna, vatVal}, {"P1200", netKuna + vatKuna, netVal + vatVal}};
        for (const auto &g : groups) {
            const QStringList &p = postings[QString::fromLatin1(g.account)];
            ASSERT_EQ(p.size(), 36) << g.account;
            EXPECT_EQ(p[14], amountText(g.kuna)) << g.account;
            EXPECT_EQ(p[15], amountText(g.val)) << g.account;
            wrong += p[14] != amountText(g.kuna) || p[15] != amountText(g.val);
        }
        EXPECT_EQ(postings[QStringLiteral("PO-T2300")][23], amountText(netKuna)) << "the VAT line's base";
    }
    EXPECT_EQ(at, lines.size());
    EXPECT_EQ(wrong, 0);
}

DBTEST_ON_BOTH_ENGINES(UniplusAmountsTest);
