#pragma once

// The database fixture of the invoicing core: a fresh database per engine at the application's
// schema, the run's connection bound to it, and a small set of code lists (three services with
// their tariffs and exemptions), two banks' rate lists, two tariff contracts and a consignment.
// The invoice tables are opened as the invoice windows open them: through DBOpenAlias in a data
// session of the test.

#include "../shell/schematestsupport.h"

#include "base/appset.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/runtimeerror.h"
#include "shell/tableaccess.h"

#include <QStringList>

#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

/// One column and the value a fixture row gives it.
using Col = std::pair<const char *, engine::Value>;

inline engine::Value txt(const char *s) { return engine::Value::text(QString::fromUtf8(s)); }
inline engine::Value num(double v) { return engine::Value::number(v); }
inline engine::Value day(int y, int m, int d) { return engine::Value::date(QDate(y, m, d)); }
inline engine::Value memo(const char *s) { return engine::Value::memo(QString::fromUtf8(s)); }

class InvoiceDbTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        if (HasFatalFailure()) return;
        base::AppSettings &settings = base::appset();
        settings.nconectiontype = isSqlite() ? 1 : 2;
        settings.connection = &conn;
        previousHandler_ = engine::setRuntimeErrorHandler([this](const engine::RuntimeError &e) { errors << e.text(); });
        addCodeLists();
        addRateLists();
        addContracts();
        guard_ = std::make_unique<engine::SessionGuard>(session);
        ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!faktura_z"), QStringLiteral("faktura_z")));
        ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!faktura_s"), QStringLiteral("faktura_s")));
    }

    void TearDown() override
    {
        guard_.reset();
        session.closeAll();
        engine::setRuntimeErrorHandler(previousHandler_);
        base::appset().connection = nullptr;
        AppSchemaTest::TearDown();
    }

    /// Inserts a row with a key drawn from the table's key source and returns the key.
    engine::Value add(const char *table, std::vector<Col> cols)
    {
        const QString t = QString::fromUtf8(table);
        const auto key = conn.drawKey(t, QStringLiteral("uq_id"));
        EXPECT_TRUE(key.has_value()) << conn.lastError().toStdString();
        QStringList names{QStringLiteral("uq_id")};
        std::vector<engine::Value> values{key.value_or(engine::Value())};
        for (auto &[name, value] : cols) {
            names << QString::fromUtf8(name);
            values.push_back(value);
        }
        const QStringList marks(names.size(), QStringLiteral("?"));
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(t, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        EXPECT_TRUE(conn.exec(sql, values)) << sql.toStdString() << ": " << conn.lastError().toStdString();
        return key.value_or(engine::Value());
    }

    /// Services, tariffs and exemptions: PRIJEVOZ at 25 % without exemption, CARINJENJE at 25 %
    /// with a 50 % exemption for the tax kind "pdv" written in small letters, SKLADISTE at 25 %
    /// with a full exemption, OSNOVNA with an amount of its own in euro for parties without a
    /// contract.
    void addCodeLists()
    {
        add("usluge", {{"sifra", txt("PRIJEVOZ")}, {"tekst", txt("Prijevoz robe")}, {"por_tar", txt("PDV25")},
                       {"sch_knj", txt("SK1")}, {"osn_izn", num(35)}});
        add("usluge", {{"sifra", txt("CARINJENJE")}, {"tekst", txt("Carinjenje")}, {"por_tar", txt("PDV25")},
                       {"id_porosl", txt("POLA")}, {"sch_knj", txt("SK2")}});
        add("usluge", {{"sifra", txt("SKLADISTE")}, {"tekst", txt("Skladištenje")}, {"por_tar", txt("PDV25")},
                       {"id_porosl", txt("IZVOZ")}});
        add("usluge", {{"sifra", txt("OSNOVNA")}, {"tekst", txt("Osnovna usluga")}, {"cid_val", txt("EUR")},
                       {"osn_izn", num(20)}, {"por_tar", txt("PDV25")}});
        add("por_tarifa", {{"sifra", txt("PDV25")}, {"sifra_por", txt("PDV")}, {"stopa", num(25)}});
        add("osl_dav", {{"sifra", txt("POLA")}, {"tekst", txt("Pola poreza")},
                        {"osl_dav", memo("pdv       / 50,00/            0,00/\r")}});
        add("osl_dav", {{"sifra", txt("IZVOZ")}, {"tekst", txt("Oslobođeno - izvoz")},
                        {"osl_dav", memo("PP        / 10,00/            0,00/\rPDV       /100,00/            0,00/\r")}});
    }

    /// HNB lists of 10.01.2024 (EUR 7,50; HUF 6,20 per 100) and 20.01.2024 (EUR 7,60), a PBZ list
    /// of 15.01.2024 (EUR 9,00); base currency kuna.
    void addRateLists()
    {
        const auto list = [this](const char *bank, const char *number, QDate date) {
            return add("teclist", {{"id_banke", txt(bank)}, {"brliste", txt(number)}, {"datum", engine::Value::date(date)},
                                   {"cid_val", txt("HRK")}, {"nid_val", txt("191")}});
        };
        const auto rate = [this](const engine::Value &list, const char *nid, const char *cid, double stecaj, double unit) {
            add("tecaji", {{"id_liste", list}, {"nid_val", txt(nid)}, {"cid_val", txt(cid)}, {"stecaj", num(stecaj)},
                           {"jedinica", num(unit)}});
        };
        const engine::Value h1 = list("HNB", "1", QDate(2024, 1, 10));
        rate(h1, "978", "EUR", 7.5, 1);
        rate(h1, "348", "HUF", 6.2, 100);
        const engine::Value h2 = list("HNB", "2", QDate(2024, 1, 20));
        rate(h2, "978", "EUR", 7.6, 1);
        const engine::Value p1 = list("PBZ", "P1", QDate(2024, 1, 15));
        rate(p1, "978", "EUR", 9.0, 1);
    }

    /// A contract in euro pricing PRIJEVOZ at 50,00 and one in forint pricing it at 1000,00.
    void addContracts()
    {
        const auto contract = [this](const char *number, const char *cid, const char *nid, double price) {
            const engine::Value c = add("ugo_zagl", {{"ozn_ugo", txt(number)}, {"cid_val", txt(cid)}, {"nid_val", txt(nid)}});
            const engine::Value item = add("ugo_sta", {{"id_parent", c}});
            add("ugo_col", {{"id_parent", item}, {"col_index", txt("01")}, {"sifra", txt("PRIJEVOZ")}, {"sel_rules", memo(".T.")}});
            const engine::Value row = add("ugo_val", {{"id_parent", item}, {"iznos01", num(price)}});
            add("ugo_row", {{"id_parent", row}, {"sel_rules", memo(".T.")}, {"calc_formula", memo("#IZNOS#")}});
        };
        contract("U-EUR", "EUR", "978", 50);
        contract("U-HUF", "HUF", "348", 1000);
    }

    engine::Cursor &headers() { return *session.cursor(QStringLiteral("faktura_z")); }
    engine::Cursor &lines() { return *session.cursor(QStringLiteral("faktura_s")); }

    /// Appends a header to the header alias with the given fields (not saved) and returns its key.
    QString appendHeader(std::vector<Col> cols, const char *itemId = "SPEDFAKT")
    {
        engine::Cursor &h = headers();
        QString error;
        EXPECT_TRUE(h.append(&error)) << error.toStdString();
        EXPECT_TRUE(h.replace(QStringLiteral("item_id"), txt(itemId)));
        for (auto &[name, value] : cols) EXPECT_TRUE(h.replace(QString::fromUtf8(name), value, &error)) << name << error.toStdString();
        return engine::rtrim(h.value(QStringLiteral("uq_id"))->toText());
    }

    /// Appends a line to the line alias with the given net, tax and total (not saved).
    void appendLine(double net, double tax, double total, const char *sifra = "PRIJEVOZ")
    {
        engine::Cursor &l = lines();
        QString error;
        ASSERT_TRUE(l.append(&error)) << error.toStdString();
        ASSERT_TRUE(l.replace(QStringLiteral("sifra"), txt(sifra)));
        ASSERT_TRUE(l.replace(QStringLiteral("iznbp"), num(net)));
        ASSERT_TRUE(l.replace(QStringLiteral("iznpor"), num(tax)));
        ASSERT_TRUE(l.replace(QStringLiteral("iznos"), num(total)));
    }

    /// The sums of the stored lines of a header, in cents: net, tax, total.
    std::array<qint64, 3> storedSums(const QString &key)
    {
        std::array<qint64, 3> sums{0, 0, 0};
        const auto rows = conn.query(QStringLiteral("SELECT iznbp, iznpor, iznos FROM faktura_s WHERE id_parent = ?"),
                                     {engine::Value::text(key)});
        EXPECT_TRUE(rows.has_value()) << conn.lastError().toStdString();
        if (!rows) return sums;
        for (const auto &r : rows->rows)
            for (std::size_t i = 0; i < 3; ++i) sums[i] += qint64(std::llround(r[i].toNumber() * 100));
        return sums;
    }

    /// A header's stored totals in cents: net, tax, total, to pay.
    std::array<qint64, 4> storedTotalsCents(const QString &key)
    {
        std::array<qint64, 4> t{-1, -1, -1, -1};
        const auto rows = conn.query(QStringLiteral("SELECT uk_iznbp, uk_iznpor, uk_iznfak, uk_iznpla FROM faktura_z WHERE uq_id = ?"),
                                     {engine::Value::text(key)});
        EXPECT_TRUE(rows && !rows->rows.empty()) << conn.lastError().toStdString();
        if (!rows || rows->rows.empty()) return t;
        for (std::size_t i = 0; i < 4; ++i) t[i] = qint64(std::llround(rows->rows.front()[i].toNumber() * 100));
        return t;
    }

    /// Number of stored lines of a header.
    int storedLineCount(const QString &key)
    {
        const auto rows = conn.query(QStringLiteral("SELECT uq_id FROM faktura_s WHERE id_parent = ?"), {engine::Value::text(key)});
        return rows ? int(rows->rows.size()) : -1;
    }

    engine::DataSession session;
    QStringList errors; ///< run-time errors reported while the test ran

private:
    std::unique_ptr<engine::SessionGuard> guard_;
    engine::RuntimeErrorHandler previousHandler_;
};
