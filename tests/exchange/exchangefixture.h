#pragma once

// The database fixture of the exchange wizards: a fresh database per engine at the application's
// schema plus two invoice tables of the real invoices' shape (branch keys, lines by id_parent),
// and a period's worth of shipments and invoices whose values hold everything a packet must carry
// back unchanged.

#include "../engine/dbtestsupport.h"

#include "engine/cursorxml.h"
#include "engine/schema.h"
#include "exchange/exchangekinds.h"

#include <QStringList>

#include <map>
#include <utility>
#include <vector>

/// Readable failure output of texts and lists of texts.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

inline constexpr const char *kTestInvoiceTables = R"(
TABLE tfakt_z
uq_id K(10) NOT NULL
item_id C(10)
ozn_dok C(20)
datum_dok D
datum_val D
id_kupca C(40)
uk_iznfak N(13,2)
tecaj N(16,8)
storno L
napomena M
KEY uq_id
TABLE tfakt_s
uq_id K(10) NOT NULL
id_parent C(10)
sifra C(40)
iznbp N(13,2)
por_stopa N(5,2)
opis M
KEY uq_id
)";

/// The tables the tests point the wizards at.
inline exchange::ExchangeTables testTables()
{
    exchange::ExchangeTables t;
    t.invoiceHeaders = QStringLiteral("tfakt_z");
    t.invoiceItems = QStringLiteral("tfakt_s");
    return t;
}

/// Values a packet must bring back exactly.
inline QString trickyMemo()
{
    return QString::fromUtf8("Č Ć Đ Š Ž č ć đ š ž ∑\r\nredak < > & &lt &gt ]]>\rkraj  ");
}
inline QString trickyText() { return QString::fromUtf8("Ž<&>&lt ∑  "); }

/// Brings a connection to the application's schema and the test's invoice tables.
inline bool prepareExchangeSchema(engine::Connection &conn, QString *error)
{
    engine::Schema schema;
    if (!schema.loadFolder(QStringLiteral(NCTS_SOURCE_DIR "/data/schema"), error)) return false;
    if (!schema.addChangeText(schema.latestVersion() + 1, QString::fromUtf8(kTestInvoiceTables), error)) return false;
    return schema.migrate(conn, error);
}

/// Inserts a row with a key drawn from the table's key source; returns the key.
inline engine::Value addRow(engine::Connection &conn, const QString &table, std::vector<std::pair<const char *, engine::Value>> cols)
{
    const auto key = conn.drawKey(table, QStringLiteral("uq_id"));
    EXPECT_TRUE(key.has_value()) << conn.lastError().toStdString();
    if (!key) return {};
    QStringList names{QStringLiteral("uq_id")}, marks{QStringLiteral("?")};
    std::vector<engine::Value> values{*key};
    for (auto &[n, v] : cols) {
        names << QString::fromLatin1(n);
        marks << QStringLiteral("?");
        values.push_back(v);
    }
    EXPECT_TRUE(conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')), values))
        << conn.lastError().toStdString();
    return *key;
}

inline engine::Value t(const char *s) { return engine::Value::text(QString::fromUtf8(s)); }
inline engine::Value d(int y, int m, int dd) { return engine::Value::date(QDate(y, m, dd)); }
inline engine::Value n(double v) { return engine::Value::number(v); }

/// The keys of the seeded documents by their numbers.
struct Seeded {
    std::map<QString, engine::Value> key;
};

/// A period (March 2026) of every kind, with documents on both edges and just outside.
inline Seeded seedDocuments(engine::Connection &conn)
{
    Seeded s;
    const auto header = [&](const char *kind, const char *number, engine::Value date) {
        const engine::Value k = addRow(conn, QStringLiteral("zbpos_z"),
                                       {{"item_id", t(kind)}, {"zbirpos_id", t(number)}, {"datum_izrade", date},
                                        {"oper_id", t("ULAZ")}, {"prev_tx", engine::Value::memo(trickyMemo())},
                                        {"prev_id", engine::Value::text(trickyText())}, {"pristiglo_brutto", n(1234.56)}});
        s.key[QString::fromUtf8(number)] = k;
        return k;
    };
    const auto consignment = [&](const char *number, const char *link, engine::Value headerKey, bool adr) {
        s.key[QString::fromUtf8(number)] =
            addRow(conn, QStringLiteral("pojpos_z"),
                   {{link, headerKey}, {"id_pojpos", t(number)}, {"opirobe", engine::Value::memo(trickyMemo())},
                    {"id_uvoz", engine::Value::text(trickyText())}, {"brutto", n(0.5)}, {"adr", engine::Value::logical(adr)},
                    {"napomena", engine::Value::memo(QString())}});
    };
    const engine::Value zb1 = header("ZBPOS", "ZB-1", d(2026, 3, 1));
    consignment("P-1", "uq_iduzbpos", zb1, true);
    consignment("P-2", "uq_iduzbpos", zb1, false);
    consignment("P-3", "uq_idizbpos", zb1, false);
    header("ZBPOS", "ZB-2", d(2026, 3, 31)); // without consignments, on the end day
    consignment("P-4", "uq_iduzbpos", header("POJPOS", "PP-1", d(2026, 3, 15)), false);
    consignment("P-5", "uq_iduzbpos", header("AWBPOS", "AW-1", d(2026, 3, 15)), true);
    header("ZBPOS", "ZB-0", d(2026, 2, 28)); // the day before the period
    header("ZBPOS", "ZB-3", d(2026, 4, 1));  // the day after

    const auto invoice = [&](const char *kind, const char *number, engine::Value date, int lines) {
        const engine::Value k = addRow(conn, QStringLiteral("tfakt_z"),
                                       {{"item_id", t(kind)}, {"ozn_dok", t(number)}, {"datum_dok", date},
                                        {"id_kupca", engine::Value::text(trickyText())}, {"uk_iznfak", n(99.99)},
                                        {"tecaj", n(7.5345)}, {"storno", engine::Value::logical(false)},
                                        {"napomena", engine::Value::memo(trickyMemo())}});
        s.key[QString::fromUtf8(number)] = k;
        for (int i = 1; i <= lines; ++i)
            s.key[QStringLiteral("%1/%2").arg(QString::fromUtf8(number)).arg(i)] =
                addRow(conn, QStringLiteral("tfakt_s"),
                       {{"id_parent", k}, {"sifra", engine::Value::text(QStringLiteral("USL%1").arg(i))},
                        {"iznbp", n(10.25 * i)}, {"por_stopa", n(25)}, {"opis", engine::Value::memo(trickyMemo())}});
    };
    invoice("SPEDFAKT", "F-1", d(2026, 3, 1), 2);
    invoice("SDEVFAKT", "F-2", d(2026, 3, 31), 1);
    invoice("AWBDEVFAKT", "F-3", d(2026, 3, 10), 0); // without lines
    invoice("AWBFAKT", "F-4", d(2026, 4, 1), 1);
    return s;
}

/// Every row of a table in key order, each as the packet's value texts joined by "|".
inline QStringList tableText(engine::Connection &conn, const QString &table)
{
    const auto columns = conn.tableColumns(table);
    EXPECT_TRUE(columns.has_value());
    if (!columns) return {};
    QStringList names;
    for (const auto &f : *columns) names << f.name;
    const auto rs = conn.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY uq_id").arg(names.join(u','), table));
    EXPECT_TRUE(rs.has_value()) << conn.lastError().toStdString();
    QStringList out;
    if (!rs) return out;
    for (const auto &row : rs->rows) {
        QStringList cells;
        for (std::size_t i = 0; i < row.size(); ++i) cells << engine::elementValueText((*columns)[i], row[i]);
        out << cells.join(u'|');
    }
    return out;
}

/// The fixture of the tests that run once per engine.
class ExchangeDbTest : public dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        QString error;
        ASSERT_TRUE(prepareExchangeSchema(conn, &error)) << error.toStdString();
    }
};
