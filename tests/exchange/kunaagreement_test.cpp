// One kuna figure per line: the foreign-currency invoice's print converts each line with the
// layout's ROUND(iznbp * zaglavlje.kn_tecaj, 2), the accounting file with its own conversion.
// Over every amount of a grid, and through the stored invoice on both engines, the two give
// the same cent, and that cent is the exact product rounded half away from zero.

#include "uniplusfixture.h"

#include "engine/datasession.h"
#include "engine/expression.h"
#include "exchange/uniplusformat.h"
#include "invoicing/printdata.h"

#include <QFile>

#include <gtest/gtest.h>

#include <iomanip>

namespace {

const QString kLineKuna = QStringLiteral("ROUND(iznbp * zaglavlje.kn_tecaj, 2)");

/// n / d rounded half away from zero, in integers.
std::int64_t divided(std::int64_t n, std::int64_t d)
{
    const std::int64_t a = n < 0 ? -n : n;
    const std::int64_t q = a / d + (2 * (a % d) >= d ? 1 : 0);
    return n < 0 ? -q : q;
}

/// The layout's line expression over one amount and one rate.
class OneLine : public engine::FieldResolver {
public:
    double amount = 0, rate = 0;
    std::optional<engine::Value> field(const QString &alias, const QString &name) const override
    {
        if (alias.isEmpty() && name.compare(QStringLiteral("iznbp"), Qt::CaseInsensitive) == 0)
            return engine::Value::number(amount, 2);
        if (alias.compare(QStringLiteral("zaglavlje"), Qt::CaseInsensitive) == 0
            && name.compare(QStringLiteral("kn_tecaj"), Qt::CaseInsensitive) == 0)
            return engine::Value::number(rate, 12);
        return std::nullopt;
    }
};

/// The layout's expression parsed, after checking that the foreign invoice's layout uses it.
engine::Expression lineKuna()
{
    QFile layout(QStringLiteral(NCTS_SOURCE_DIR "/reports/sdevfakt.rpt"));
    EXPECT_TRUE(layout.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(layout.readAll()).contains(kLineKuna)) << "the layout converts its lines so";
    QString error;
    auto parsed = engine::Expression::parse(kLineKuna, &error);
    EXPECT_TRUE(parsed.has_value()) << error.toStdString();
    return parsed ? *parsed : engine::Expression();
}

/// The print's cent of one line.
std::int64_t printed(const engine::Expression &e, OneLine &line, double amount, double rate)
{
    line.amount = amount;
    line.rate = rate;
    engine::EvalContext context;
    context.resolver = &line;
    QString error;
    const engine::Value v = e.evaluate(context, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return engine::toUnits(v.toNumber(), 2);
}

} // namespace

TEST(KunaOfALine, PrintAndFileGiveTheExactCentForEveryAmountAt74623)
{
    const engine::Expression e = lineKuna();
    OneLine line;
    int printWrong = 0, fileWrong = 0;
    std::int64_t firstPrint = 0, firstFile = 0;
    for (std::int64_t cents = 1; cents <= 2200000; ++cents) {
        const double amount = double(cents) / 100;
        const std::int64_t exact = divided(cents * 74623, 10000);
        if (printed(e, line, amount, 7.4623) != exact && !printWrong++) firstPrint = cents;
        if (exchange::uniplusCents(amount, 7.4623) != exact && !fileWrong++) firstFile = cents;
    }
    EXPECT_EQ(printWrong, 0) << "first at " << firstPrint << " cents";
    EXPECT_EQ(fileWrong, 0) << "first at " << firstFile << " cents";
}

TEST(KunaOfALine, TheFileGivesTheExactCentOverAGridOfAmountsAndRates)
{
    // Rates of four decimals as the rate lists hold them, amounts of either sign up to two
    // million (kuna products beyond a million too), each product's exact cent from integers.
    const std::int64_t rates[] = {75345, 74623, 1325, 53345, 1, 9999, 1000000, 123457, 5000, 2500};
    int wrong = 0;
    std::string first;
    for (const std::int64_t rate : rates) {
        for (std::int64_t cents = -200000000; cents <= 200000000; cents += cents > -300000 && cents < 300000 ? 1 : 99991) {
            const std::int64_t exact = divided(cents * rate, 10000);
            const std::int64_t got = exchange::uniplusCents(double(cents) / 100, double(rate) / 10000);
            if (got != exact && !wrong++)
                first = std::to_string(cents) + " cents at " + std::to_string(rate) + ": " + std::to_string(got) + " for " +
                        std::to_string(exact);
        }
    }
    EXPECT_EQ(wrong, 0) << "first " << first;
}

TEST(KunaOfALine, PrintAndFileAgreeAtOtherRates)
{
    const engine::Expression e = lineKuna();
    OneLine line;
    struct Case {
        double amount, rate;
        std::int64_t kuna; ///< cents
    };
    const Case cases[] = {
        {950.00, 7.4623, 708919},      {3350.00, 7.4623, 2499871},   {5450.00, 7.4623, 4066954},
        {0.01, 7.5345, 8},             {373.36, 7.5345, 281308},     {21999.99, 7.5345, 16575892},
        {1.00, 0.1325, 13},            {10.00, 0.1325, 133},         {7654.30, 0.1325, 101419},
        {100.00, 7.53451234, 75345},   {1.99, 7.53451234, 1499},
        // beyond 15 significant digits both take the rounding's own result (exact: ,14)
        {27760.94, 7.53451234, 20916515},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(printed(e, line, c.amount, c.rate), c.kuna) << std::setprecision(12) << c.amount << " × " << c.rate;
        EXPECT_EQ(exchange::uniplusCents(c.amount, c.rate), c.kuna) << std::setprecision(12) << c.amount << " × " << c.rate;
    }
}

/// Through the stored invoices: the print data's rate and lines, and the accounting file's
/// header total, of one invoice per amount.
class KunaAgreementTest : public UniplusDbTest {};

TEST_P(KunaAgreementTest, TheStoredInvoicesPrintTheKunaTheFileWrites)
{
    struct Case {
        int day;
        const char *nid, *cid;
        double stecaj, unit;
        double amount;
    };
    const Case cases[] = {
        {2, "978", "EUR", 7.4623, 1, 950.00},   {2, "978", "EUR", 7.4623, 1, 3350.00}, {2, "978", "EUR", 7.4623, 1, 5450.00},
        {3, "840", "USD", 753.451234, 100, 100.00}, {4, "348", "HUF", 13.25, 100, 7654.30},
    };
    QSet<int> listed;
    std::vector<exchange::UniplusDocument> docs;
    std::vector<std::pair<QString, const Case *>> invoices;
    int n = 0;
    for (const Case &c : cases) {
        const QDate date(2023, 1, c.day);
        if (!listed.contains(c.day)) {
            listed.insert(c.day);
            const engine::Value list = add("teclist", {{"id_banke", txt("HNB")}, {"brliste", txt(QString::number(c.day))},
                                                       {"datum", engine::Value::date(date)}, {"cid_val", txt("HRK")},
                                                       {"nid_val", txt("191")}});
            add("tecaji", {{"id_liste", list}, {"nid_val", txt(QString::fromLatin1(c.nid))}, {"cid_val", txt(QString::fromLatin1(c.cid))},
                           {"stecaj", num(c.stecaj)}, {"jedinica", num(c.unit)}});
        }
        const QString key = invoice("SDEVFAKT", QStringLiteral("K-%1").arg(++n), date, c.nid, c.cid, QStringLiteral("INO"));
        line(key, "PRIJEVOZ", "SK1", "", 0, c.amount, 0);
        docs.push_back(doc("SDEVFAKT", key));
        invoices.emplace_back(key, &c);
    }

    exchange::UniplusFile file(conn);
    const QString path = dir.filePath(QStringLiteral("k.txt"));
    const auto result = file.exportFile(path, QStringLiteral("UNIPLUS_1_0"), docs, today);
    ASSERT_TRUE(result.ok()) << result.faults.join(QLatin1Char('\n')).toStdString();
    QStringList fileTotals;
    for (const QStringList &l : fieldsOf(bytesOf(path)))
        if (l.size() == 61) fileTotals << l.value(14); // a header line: 61 fields, the kuna total 15th
    ASSERT_EQ(fileTotals.size(), qsizetype(invoices.size()));

    const engine::Expression e = lineKuna();
    for (std::size_t i = 0; i < invoices.size(); ++i) {
        const auto &[key, c] = invoices[i];
        engine::DataSession session;
        ASSERT_TRUE(invoicing::InvoicePrintData::openprintdata(conn, session, QStringLiteral("SDEVFAKT"), key, QStringLiteral("SDEVFAKT")));
        engine::Cursor *header = session.cursor(QStringLiteral("zaglavlje"));
        engine::Cursor *lines = session.cursor(QStringLiteral("stavke"));
        ASSERT_TRUE(header && lines && !header->eof() && !lines->eof());
        OneLine one;
        const std::int64_t kuna =
            printed(e, one, lines->value(QStringLiteral("iznbp"))->toNumber(), header->value(QStringLiteral("kn_tecaj"))->toNumber());
        // The exact product of the amount and the list's rate per unit, in whole cents.
        const std::int64_t exact = divided(engine::toUnits(c->amount, 2) * engine::toUnits(c->stecaj, 6),
                                           engine::toUnits(c->unit, 0) * 1000000);
        EXPECT_EQ(kuna, exact) << c->amount << " " << c->cid;
        EXPECT_EQ(fileTotals[qsizetype(i)], engine::numberText(double(kuna) / 100, 2)) << c->amount << " " << c->cid;
        invoicing::InvoicePrintData::closeprintdata(session, QStringLiteral("SDEVFAKT"), QStringLiteral("SDEVFAKT"));
    }
}

DBTEST_ON_BOTH_ENGINES(KunaAgreementTest);
