/*
 * Puts the rows an accounting import file is built from into a test database and takes the
 * finished file apart again. SetUp publishes the connection through the global application
 * settings, hooks the runtime error handler and then inserts the code lists, so a test starts with
 * schemes, partners and rates in place. A test calls invoice() for a header and passes the
 * returned key to line() for its rows; doc() wraps the same key in a UniplusDocument. Rows are
 * inserted through add(), and the written file is read back with bytesOf() and fieldsOf().
 */
#pragma once

// The database fixture of the accounting import file: a fresh database per engine at the
// application's schema with posting schemes, exemptions of every book category, a service whose
// scheme differs from its lines', partners, an "HNB" rate list and a few invoices.

#include "../shell/schematestsupport.h"

#include "base/appset.h"
#include "engine/runtimeerror.h"
#include "exchange/uniplusfile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>
#include <vector>

// The global settings point at this object's connection and the error handler captures the object
// itself, so a derived class that overrides SetUp or TearDown has to call these versions too, as
// WizardAccountingFile does.
class UniplusDbTest : public AppSchemaTest {
protected:
    using Col = std::pair<const char *, engine::Value>;
    static engine::Value txt(const QString &s) { return engine::Value::text(s); }
    static engine::Value num(double v) { return engine::Value::number(v); }
    static engine::Value day(int y, int m, int d) { return engine::Value::date(QDate(y, m, d)); }

    const QDate today{2026, 12, 29};

    void SetUp() override
    {
        AppSchemaTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failure in the base SetUp
        // has to be checked here before the connection is used.
        if (HasFatalFailure()) return;
        base::appset().nconectiontype = isSqlite() ? 1 : 2;
        // Windows opened by name take no connection argument, so the connection is handed over
        // through the global settings.
        base::appset().connection = &conn;
        previous_ = engine::setRuntimeErrorHandler([this](const engine::RuntimeError &e) { errors << e.text(); });
        ASSERT_TRUE(dir.isValid());
        addCodeLists();
    }

    void TearDown() override
    {
        // The installed handler writes into this fixture's errors list, so the former one must be
        // back before the fixture is destroyed.
        engine::setRuntimeErrorHandler(previous_);
        base::appset().connection = nullptr;
        AppSchemaTest::TearDown();
    }

    // Draws a key for the table, puts it first as uq_id and binds the values by position. Two
    // columns sifra and sch_knj for usluge give "INSERT INTO usluge (uq_id, sifra, sch_knj) VALUES
    // (?, ?, ?)". Callers leave uq_id out of cols. Table and column names go into the SQL text as
    // they are. A failed draw or insert is reported but does not stop the test.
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

    static QString keyOf(const engine::Value &v) { return engine::rtrim(v.toText()); }

    /// Schemes: SK1 total 1200 D / net 7500 P / VAT 2400 P; SK2 two net rows 7510 and 7520;
    /// SKS the service's net 7600 P. Exemptions E1..E5 of book categories 1..5 and E0 of none.
    /// Service PRIJEVOZ names SKS. Partners KUPAC (domestic, 13-character por_br) and INO
    /// (foreign). An HNB list of 31.12.2009 with EUR at 7,3333.
    void addCodeLists()
    {
        // One scheme is one row of sch_knj: its postings lie side by side in numbered columns, a
        // kind, an account and a side for each.
        const auto scheme = [this](const char *id, std::vector<Col> rows) {
            rows.insert(rows.begin(), Col{"id_scheme", txt(QString::fromUtf8(id))});
            add("sch_knj", rows);
        };
        scheme("SK1", {{"izn_tip1", txt("IZNUK")}, {"izn_konto1", txt("1200")}, {"izn_dp1", txt("D")},
                       {"izn_tip2", txt("IZNBP")}, {"izn_konto2", txt("7500")}, {"izn_dp2", txt("P")},
                       {"izn_tip3", txt("IZNPOR")}, {"izn_konto3", txt("2400")}, {"izn_dp3", txt("P")}});
        // Both postings take the net amount, so one line yields two records: the wizard test's net
        // of 50 appears as 50,00 on 7510 and again on 7520.
        scheme("SK2", {{"izn_tip1", txt("IZNBP")}, {"izn_konto1", txt("7510")}, {"izn_dp1", txt("P")},
                       {"izn_tip2", txt("IZNBP")}, {"izn_konto2", txt("7520")}, {"izn_dp2", txt("P")}});
        // The blank inside the account is deliberate test data: the wizard test expects 7600 in
        // the file.
        scheme("SKS", {{"izn_tip1", txt("IZNBP")}, {"izn_konto1", txt("76 00")}, {"izn_dp1", txt("P")}});
        for (int c = 0; c <= 5; ++c)
            add("osl_dav", {{"sifra", txt(QStringLiteral("E%1").arg(c))}, {"knjfaktpoz", num(c)}});
        // Lets a test tell the two sources of a scheme apart: a PRIJEVOZ line that itself names
        // SK1 is expected on 7600 when the format takes schemes from the code list.
        add("usluge", {{"sifra", txt("PRIJEVOZ")}, {"sch_knj", txt("SKS")}});
        // The address holds a CR LF, which is also what ends a record of the file, and several
        // values hold letters outside ASCII.
        add("rivora", {{"skr_naziv", txt("KUPAC")}, {"naziv", txt(QStringLiteral("Špedicija Čakovec d.o.o."))},
                       {"por_br", txt("1234567890123")}, {"oib", txt("12345678901")}, {"sif_drzave", txt("191")},
                       {"sjedpb", txt("40000")}, {"sjedadr", txt(QStringLiteral("Ulica žrtava 1\r\nDvorište"))},
                       {"sjedmje", txt(QStringLiteral("Čakovec"))}, {"tel_1", txt("040 111")}, {"tel_2", txt("040 222")},
                       {"fax_1", txt("040 333")}, {"dostadr", txt(QStringLiteral("Đurđevačka 2"))},
                       {"zirorn", txt("2340009-1100000000")}});
        add("rivora", {{"skr_naziv", txt("INO")}, {"naziv", txt("Spedition GmbH")}, {"por_br", txt("ATU123")},
                       {"sif_drzave", txt("040")}, {"sjedmje", txt("Wien")}});
        // The list header goes in first because the rate row below refers to it by key.
        const engine::Value list = add("teclist", {{"id_banke", txt("HNB")}, {"brliste", txt("250")},
                                                   {"datum", day(2009, 12, 31)}, {"cid_val", txt("HRK")}, {"nid_val", txt("191")}});
        // Four decimals make the place of rounding visible: 10 EUR is 73,33, so two such lines
        // give 146,66, while 20 EUR converted at once would give 146,67.
        add("tecaji", {{"id_liste", list}, {"nid_val", txt("978")}, {"cid_val", txt("EUR")}, {"stecaj", num(7.3333)},
                       {"jedinica", num(1)}});
    }

    /// An invoice header; returns its key.
    QString invoice(const char *kind, const QString &number, QDate date, const char *nid, const char *cid,
                    const QString &customer, const char *pozicija = "OBB1-09-123")
    {
        // The value date follows 15 days after the document date, so 15 January gives 30 January.
        // The header carries no amounts; they come from the lines.
        return keyOf(add("faktura_z", {{"item_id", txt(QString::fromUtf8(kind))}, {"ozn_dok", txt(number)},
                                       {"datum_dok", engine::Value::date(date)}, {"datum_val", engine::Value::date(date.addDays(15))},
                                       {"nid_val", txt(QString::fromUtf8(nid))}, {"cid_val", txt(QString::fromUtf8(cid))},
                                       {"id_kupca", txt(customer)}, {"pozicija", txt(QString::fromUtf8(pozicija))}}));
    }

    // Here parent is the key text returned by invoice(). The VAT is stored as given, not worked
    // out from stopa, and iznos is the sum: 100 and 25 give 125. An empty exemption means the line
    // has none.
    void line(const QString &parent, const char *sifra, const char *scheme, const char *exemption, double stopa, double net,
              double vat)
    {
        add("faktura_s", {{"id_parent", txt(parent)}, {"sifra", txt(QString::fromUtf8(sifra))},
                          {"sch_knj", txt(QString::fromUtf8(scheme))}, {"id_porosl", txt(QString::fromUtf8(exemption))},
                          {"por_stopa", num(stopa)}, {"iznbp", num(net)}, {"iznpor", num(vat)}, {"iznos", num(net + vat)}});
    }

    exchange::UniplusDocument doc(const char *kind, const QString &key, const QString &number = QString())
    {
        return {QString::fromUtf8(kind), key, number, QDate()};
    }

    /// The file's bytes.
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, and fieldsOf() turns that into no records
        // without a failure, so a test should also check what records it got.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    /// The file's lines (CR LF taken off), each split into its fields; the part after the last
    /// "#" must be empty.
    static std::vector<QStringList> fieldsOf(const QByteArray &bytes)
    {
        std::vector<QStringList> out;
        QStringDecoder decode("windows-1250");
        const QString text = decode(bytes);
        QStringList lines = text.split(QStringLiteral("\r\n"));
        // Text that ends with CR LF splits into one empty part more than it has records; that part
        // is checked and dropped.
        EXPECT_TRUE(lines.last().isEmpty()) << "the last line ends with CR LF";
        lines.removeLast();
        for (const QString &l : lines) {
            // Empty fields are kept, so positions hold: "a##b#" gives "a", "" and "b". Tests rely
            // on this when they pick a field by index or count 61 or 36 of them.
            QStringList f = l.split(QLatin1Char('#'));
            EXPECT_TRUE(f.last().isEmpty()) << l.toStdString();
            f.removeLast();
            out.push_back(f);
        }
        return out;
    }

    QTemporaryDir dir;
    QStringList errors;
    engine::RuntimeErrorHandler previous_;
};
