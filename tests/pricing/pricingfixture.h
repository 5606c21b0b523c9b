#pragma once

// The database fixture of the pricing services: a fresh database per engine at the application's
// schema, the run's connection settings bound to it, run-time errors recorded, and a small set of
// rows: six tariff contracts with items, zone columns and matrix rows, two banks' rate lists,
// calculation schemes, code-list rows, and consignments with their transport headers.

#include "../engine/dbtestsupport.h"

#include "base/appset.h"
#include "engine/runtimeerror.h"
#include "engine/schema.h"

#include <QStringList>

#include <map>
#include <set>
#include <utility>
#include <vector>

/// One column and the value a fixture row gives it.
using Col = std::pair<const char *, engine::Value>;

inline engine::Value txt(const char *s) { return engine::Value::text(QString::fromUtf8(s)); }
inline engine::Value num(double v) { return engine::Value::number(v); }
inline engine::Value day(int y, int m, int d) { return engine::Value::date(QDate(y, m, d)); }

class PricingDbTest : public dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.loadFolder(QStringLiteral(NCTS_SOURCE_DIR "/data/schema"), &error)) << error.toStdString();
        const QString missing = missingCodeListTables(schema);
        if (!missing.isEmpty()) {
            ASSERT_TRUE(schema.addChangeText(schema.latestVersion() + 1, missing, &error)) << error.toStdString();
        }
        ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
        // As a database made before codes had to be unique may hold them (its index waits until
        // they are mended): the providers take the first of two services of one code.
        ASSERT_TRUE(conn.exec(QStringLiteral("DROP INDEX ux_usluge_sifra"))) << conn.lastError().toStdString();
        base::AppSettings &settings = base::appset();
        settings.nconectiontype = isSqlite() ? 1 : 2;
        settings.connection = &conn;
        previousHandler_ = engine::setRuntimeErrorHandler([this](const engine::RuntimeError &e) { errors << e.text(); });
    }

    void TearDown() override
    {
        engine::setRuntimeErrorHandler(previousHandler_);
        base::appset();
        EngineTest::TearDown();
    }

    /// Inserts a row with a key drawn from the table's key source and returns the key.
    engine::Value add(const char *table, std::vector<Col> cols)
    {
        const QString t = QString::fromUtf8(table);
        const auto drawn = conn.drawKey(t, QStringLiteral("uq_id")); // a number, or a branch key
        EXPECT_TRUE(drawn.has_value()) << conn.lastError().toStdString();
        const engine::Value key = drawn.value_or(engine::Value::integer(0));
        QStringList names{QStringLiteral("uq_id")};
        std::vector<engine::Value> values{key};
        for (auto &[name, value] : cols) {
            names << QString::fromUtf8(name);
            values.push_back(value);
        }
        const QStringList marks(names.size(), QStringLiteral("?"));
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(t, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        EXPECT_TRUE(conn.exec(sql, values)) << sql.toStdString() << ": " << conn.lastError().toStdString();
        return key;
    }

    /// Runs a statement that must succeed.
    void run(const QString &sql, const std::vector<engine::Value> &params = {})
    {
        ASSERT_TRUE(conn.exec(sql, params)) << sql.toStdString() << ": " << conn.lastError().toStdString();
    }

    /// A contract header.
    engine::Value contract(const char *number, const char *customer, const char *countries, const char *cid,
                           const char *nid, double lademkg = 0, double volkg = 0)
    {
        return add("ugo_zagl", {{"item_id", txt("SPEDUGOIZL")}, {"ozn_ugo", txt(number)}, {"id_kupca", txt(customer)},
                                {"cdrzlist", txt(countries)}, {"cid_val", txt(cid)}, {"nid_val", txt(nid)},
                                {"lademkg", num(lademkg)}, {"volkg", num(volkg)}, {"oper_sign", num(1)}});
    }
    engine::Value item(const engine::Value &contract, const char *text = "")
    {
        return add("ugo_sta", {{"id_parent", contract}, {"tekst", txt(text)}});
    }
    void column(const engine::Value &item, const char *index, const char *service, const char *rule)
    {
        add("ugo_col", {{"id_parent", item},
                        {"col_index", txt(index)},
                        {"col_name", txt((std::string("ZONA") + index).c_str())},
                        {"sifra", txt(service)},
                        {"sel_rules", engine::Value::memo(QString::fromUtf8(rule))}});
    }
    /// A matrix row with its cells ("01" first) and its rule row.
    void matrixRow(const engine::Value &item, const char *rule, const char *formula, std::vector<double> cells)
    {
        std::vector<Col> cols{{"id_parent", item}};
        static const char *names[] = {"iznos01", "iznos02", "iznos03", "iznos04", "iznos05",
                                      "iznos06", "iznos07", "iznos08", "iznos09", "iznos10"};
        for (std::size_t i = 0; i < cells.size() && i < 10; ++i) cols.push_back({names[i], num(cells[i])});
        const engine::Value row = add("ugo_val", std::move(cols));
        add("ugo_row", {{"id_parent", row},
                        {"sel_rules", engine::Value::memo(QString::fromUtf8(rule))},
                        {"calc_formula", engine::Value::memo(QString::fromUtf8(formula))}});
    }

    /// The tariff contracts of the suites (see pricing_contracts_test.cpp for what each shows).
    void addContracts()
    {
        // 1: the customer's own contract for DE and AT, in euro, with two items.
        const engine::Value c1 = contract("U-KUP-DE", "KUPAC", "DE,AT", "EUR", "978", 1750, 333);
        const engine::Value i1 = item(c1, "Prijevoz");
        column(i1, "01", "PRIJEVOZ", "#KGX# > 0"); // never: rejected by the replacement
        column(i1, "02", "PRIJEVOZ", "#DRZ# = 'D'");
        column(i1, "03", "PRIJEVOZ", "#KG# > 0");
        column(i1, "04", "PRIJEVOZ", "");          // never: blank
        matrixRow(i1, "#KG# <= 100", "#IZNOS#", {0, 50, 40, 99});
        matrixRow(i1, "#KG# <= 1000", "#IZNOS# * #KG# / 100", {0, 12.5, 10, 99});
        matrixRow(i1, "#KG# > 1000", "#IZNOS# * #KG# / 100", {0, -1, 8, 99});
        matrixRow(i1, "", "#IZNOS#", {0, 77, 77, 77});
        const engine::Value i2 = item(c1, "Carinjenje");
        column(i2, "01", "CARINJENJE", ".T.");
        matrixRow(i2, ".T.", "'tekst'", {15});
        matrixRow(i2, ".T.", "#IZNOS#", {16});

        // 2: a contract for any customer, for DE and AT; its only column has the index "11".
        const engine::Value c2 = contract("U-SVI-DE", "", "DE,AT", "EUR", "978");
        const engine::Value i3 = item(c2);
        column(i3, "11", "PRIJEVOZ", ".T.");
        matrixRow(i3, ".T.", "#IZNOS#", {5, 5, 5, 5, 5, 5, 5, 5, 5, 5});

        // 3: the customer's own contract without countries, in kuna; its only row rule is blank.
        const engine::Value c3 = contract("U-KUP", "KUPAC", "", "HRK", "191");
        const engine::Value i4 = item(c3);
        column(i4, "01", "PRIJEVOZ", ".T.");
        matrixRow(i4, "  ", "#IZNOS#", {30});

        // 4: a contract for any customer without countries; its rules read the last cell.
        const engine::Value c4 = contract("U-SVI", "", "", "HRK", "191");
        const engine::Value i5 = item(c4);
        column(i5, "10", "PRIJEVOZ", ".T.");
        column(i5, "01", "SKLADISTE", ".T.");
        matrixRow(i5, "#IZNOS# = 0", "#IZNOS#", {1, 0, 0, 0, 0, 0, 0, 0, 0, 5});
        matrixRow(i5, "#IZNOS# > 0", "#IZNOS# + 100", {2, 0, 0, 0, 0, 0, 0, 0, 0, 7});

        // 5: a contract without a number.
        const engine::Value c5 = contract("", "BEZBROJA", "", "USD", "840");
        column(item(c5), "01", "PRIJEVOZ", ".T.");

        // 6: a contract that expired long ago.
        const engine::Value c6 = add("ugo_zagl", {{"ozn_ugo", txt("U-STARI")}, {"id_kupca", txt("STARI")},
                                                  {"cid_val", txt("EUR")}, {"nid_val", txt("978")},
                                                  {"vrijedi_od", day(1999, 1, 1)}, {"vrijedi_do", day(2001, 12, 31)}});
        column(item(c6), "01", "PRIJEVOZ", ".T.");
    }

    /// Rate lists of the banks HNB and PBZ, base currency kuna.
    void addRateLists()
    {
        const auto list = [this](const char *bank, const char *number, std::optional<QDate> date) {
            return add("teclist", {{"id_banke", txt(bank)}, {"brliste", txt(number)},
                                   {"datum", date ? engine::Value::date(*date) : engine::Value::null(engine::Type::Date)},
                                   {"cid_val", txt("HRK")}, {"nid_val", txt("191")}});
        };
        const auto rate = [this](const engine::Value &list, const char *nid, const char *cid, double stecaj, double unit) {
            add("tecaji", {{"id_liste", list}, {"nid_val", txt(nid)}, {"cid_val", txt(cid)}, {"stecaj", num(stecaj)},
                           {"jedinica", num(unit)}, {"ktecaj", num(stecaj * 0.99)}, {"ptecaj", num(stecaj * 1.01)}});
        };
        const engine::Value h7 = list("HNB", "7", QDate(2024, 1, 10));
        rate(h7, "978", "EUR", 7.5, 1);
        rate(h7, "840", "USD", 5.8, 1);
        rate(h7, "348", "HUF", 2.5, 100);
        rate(h7, "826", "GBP", 0, 1);  // a rate of 0 cannot convert
        rate(h7, "756", "CHF", 6.9, 0); // nor a unit of 0
        rate(h7, "756", "CHF", 7.0, 1);
        const engine::Value h8 = list("HNB", "8", QDate(2024, 1, 12));
        rate(h8, "978", "EUR", 9.0, 1);
        const engine::Value h5a = list("HNB", "5A", QDate(2024, 1, 5));
        rate(h5a, "978", "EUR", 7.4, 1);
        const engine::Value h5b = list("HNB", "5B", QDate(2024, 1, 5));
        rate(h5b, "978", "EUR", 7.3, 1);
        const engine::Value p1 = list("PBZ", "P1", QDate(2024, 1, 11));
        rate(p1, "978", "EUR", 7.6, 1);
        const engine::Value old = list("PBZ", "P0", std::nullopt);
        rate(old, "978", "EUR", 7.0, 1);
    }

    /// Code-list rows the record providers hand out.
    void addCodeLists()
    {
        add("usluge", {{"sifra", txt("PRIJEVOZ")}, {"tekst", txt("Prijevoz robe  ")}, {"por_tar", txt("PDV25")},
                       {"id_porosl", txt("")}, {"sch_knj", txt("SK1")}, {"osn_izn", num(35)},
                       {"ino_txt", engine::Value::memo(QStringLiteral("EN        /Transport/\rDE        /Beförderung/\r"))}});
        add("usluge", {{"sifra", txt("PRIJEVOZ")}, {"tekst", txt("Drugi prijevoz")}});
        add("usluge", {{"sifra", txt("CARINJENJE")}, {"tekst", txt("Carinjenje")}, {"por_tar", txt("PDV0")}});
        add("por_tarifa", {{"sifra", txt("PDV25")}, {"sifra_por", txt("PDV")}, {"stopa", num(25)}});
        add("porezi", {{"sifra", txt("PDV")}, {"tekst", txt("Porez na dodanu vrijednost")}});
        add("osl_dav", {{"sifra", txt("IZVOZ")}, {"tekst", txt("Oslobođeno - izvoz")},
                        {"osl_dav", engine::Value::memo(QStringLiteral("PDV       /100,00/            0,00/\r"))}});
        add("sch_knj", {{"id_scheme", txt("SK1")}, {"sch_scope", txt("FAK")}});
        add("rivora", {{"skr_naziv", txt("KUPAC")}, {"naziv", txt("Kupac d.o.o.")}, {"osoba_1", txt("Ana Horvat")}});
        add("rivora", {{"skr_naziv", txt("KUPAC d.o.o.")}, {"naziv", txt("Drugi kupac")}, {"osoba_1", txt("Ivo Ivić")}});
    }

    /// Calculation schemes: "SH1" with three lines, "PRAZNA" without lines, two schemes "DVIJE".
    void addSchemes()
    {
        const engine::Value sh1 = add("schobr_z", {{"ozn_scheme", txt("SH1")}});
        add("schobr_s", {{"uq_idschobr", sh1}, {"ozn_stavke", txt("PRIJEVOZ")}, {"tip_stranke", txt("#UVOZNIK#")},
                         {"obr_type", num(2)}, {"osn_izn", num(0)}});
        add("schobr_s", {{"uq_idschobr", sh1}, {"ozn_stavke", txt("CARINJENJE")}, {"tip_stranke", txt("#PRIMATELJ#")},
                         {"obr_type", num(1)}, {"osn_izn", num(35)}, {"napomena", engine::Value::memo(QStringLiteral("dva\r\nretka"))}});
        add("schobr_s", {{"uq_idschobr", sh1}, {"ozn_stavke", txt("SKLADISTE")}, {"tip_stranke", txt("#OTPREMNIK#")},
                         {"obr_type", num(1)}, {"osn_izn", num(12.5)}});
        add("schobr_z", {{"ozn_scheme", txt("PRAZNA")}});
        const engine::Value first = add("schobr_z", {{"ozn_scheme", txt("DVIJE")}, {"napomena", engine::Value::memo(QStringLiteral("prva"))}});
        add("schobr_s", {{"uq_idschobr", first}, {"ozn_stavke", txt("PRVA")}});
        const engine::Value second = add("schobr_z", {{"ozn_scheme", txt("DVIJE")}});
        add("schobr_s", {{"uq_idschobr", second}, {"ozn_stavke", txt("DRUGA")}});
    }

    /// Transport headers and consignments: "2024-001" with both links, "2024-002" with only the
    /// outgoing one, "2024-003" with none, "2024-004" linked to a header that is gone.
    void addShipments()
    {
        incoming = add("zbpos_z", {{"item_id", txt("POJPOS")}, {"oper_id", txt("ULAZ")}, {"oper_sign", num(1)},
                                   {"pozicija", txt("OBB-2024-001")}, {"datum_izrade", day(2024, 1, 11)},
                                   {"inosped_pozicija", txt("HDR-IN")}, {"vozilo_regbr", txt("ZG-123-AB")},
                                   {"prev_tx", engine::Value::memo(QStringLiteral("SKR_NAZIV=PREVOZNIK\rNAZIV=Prijevoz d.o.o."))}});
        outgoing = add("zbpos_z", {{"item_id", txt("POJPOS")}, {"oper_id", txt("IZLAZ")}, {"oper_sign", num(-1)},
                                   {"pozicija", txt("OBB-2024-900")}, {"inosped_pozicija", txt("HDR-OUT")}});
        add("pojpos_z", {{"uq_iduzbpos", incoming}, {"uq_idizbpos", outgoing}, {"item_id", txt("POJPOS")},
                         {"oper_id", txt("ULAZ")}, {"oper_sign", num(1)}, {"id_pojpos", txt("2024-001")},
                         {"id_uvoz", txt("KUPAC")}, {"inosped_pozicija", txt("KUP-77")}, {"brutto", num(1250.5)},
                         {"adr", engine::Value::logical(true)}, {"ci_pr_datum", day(2024, 1, 12)},
                         {"opirobe", engine::Value::memo(QStringLiteral("prvi\r\ndrugi\rtreći\nčetvrti"))}});
        add("pojpos_z", {{"uq_idizbpos", outgoing}, {"item_id", txt("POJPOS")}, {"oper_id", txt("IZLAZ")},
                         {"oper_sign", num(-1)}, {"id_pojpos", txt("2024-002")}, {"inosped_pozicija", txt("KUP-78")}});
        add("pojpos_z", {{"id_pojpos", txt("2024-003")}});
        add("pojpos_z", {{"uq_iduzbpos", txt("0100999999")}, {"id_pojpos", txt("2024-004")}});
    }

    engine::Value incoming;
    engine::Value outgoing;
    QStringList errors; ///< run-time errors reported while the test ran

private:
    /// Definitions of the code-list tables the services read that the application's schema does
    /// not hold yet, with the fields the services and these tests use.
    static QString missingCodeListTables(const engine::Schema &schema)
    {
        std::set<QString> have;
        for (const auto &change : schema.changes())
            for (const auto &t : change.creates) have.insert(t.name);
        static const std::vector<std::pair<const char *, const char *>> tables{
            {"usluge", "sifra C(40)\ntekst C(100)\npor_tar C(10)\ncid_val C(3)\nsif_mje_t C(10)\nmin_iznos N(16,2)\n"
                       "obr_osn N(16,2)\nobr_izn N(16,2)\nobr_stopa N(6,2)\nmax_iznos N(16,2)\nosn_izn N(16,2)\n"
                       "id_porosl C(10)\nsch_knj C(10)\nino_txt M\n"},
            {"porezi", "sifra C(10)\ntekst C(60)\n"},
            {"por_tarifa", "sifra C(10)\nsifra_por C(10)\nstopa N(6,2)\niznos N(13,2)\nobr_osn N(16,2)\n"},
            {"osl_dav", "sifra C(10)\ntekst C(100)\ncar_sif C(10)\nnapomena M\nosl_dav M\nknjfaktpoz N(1)\n"},
            {"sch_knj", "id_scheme C(10)\nsch_scope C(6)\nizn_tip1 C(6)\nizn_dp1 C(1)\nizn_konto1 C(7)\n"},
            {"teclist", "id_banke C(10)\nbrliste C(10)\ndatum D\ncid_val C(3)\nnid_val C(3)\n"},
            {"tecaji", "id_liste I\nnid_val C(3)\ncid_val C(3)\njedinica N(3)\nktecaj N(16,8)\nstecaj N(16,8)\nptecaj N(16,8)\n"},
            {"rivora", "skr_naziv C(40)\nnaziv C(100)\nosoba_1 C(40)\nnapomena M\n"},
            {"schobr_z", "ozn_scheme C(20)\nnapomena M\n"},
        };
        QString text;
        for (const auto &[name, fields] : tables) {
            if (have.count(QString::fromUtf8(name))) continue;
            text += QStringLiteral("TABLE %1\nuq_id I NOT NULL\n%2KEY uq_id\n").arg(QString::fromUtf8(name), QString::fromUtf8(fields));
        }
        return text;
    }

    engine::RuntimeErrorHandler previousHandler_;
};
