#include "uniplusfixture.h"

#include <QDir>
#include <QStringEncoder>

#include <map>

#include <gtest/gtest.h>

namespace {

QString golden(const QString &name) { return QStringLiteral(NCTS_SOURCE_DIR "/tests/exchange/fixtures/") + name; }

} // namespace

class UniplusFileTest : public UniplusDbTest {
protected:
    /// The one fixture of the golden files: a kuna invoice of every book category, a scheme with
    /// two rows of one kind, a line without a scheme and one naming no stored scheme; an EUR
    /// invoice with a list before it and a customer missing from the partners; a shipment and
    /// an ADEVFAKT that the file does not take.
    std::vector<exchange::UniplusDocument> goldenFixture()
    {
        const QString a = invoice("SPEDFAKT", QStringLiteral("123-09"), QDate(2010, 1, 15), "191", "HRK", QStringLiteral("KUPAC"));
        line(a, "PRIJEVOZ", "SK1", "", 25, 100, 25);      // VAT base, by the service SKS in 1.1
        line(a, "CARINA", "SK2", "E2", 0, 50, 0);         // export, two net rows of one kind
        line(a, "X1", "SK1", "E1", 0, 1, 0);
        line(a, "X3", "SK1", "E3", 0, 3, 0);
        line(a, "X4", "", "E4", 0, 4, 0);                 // no scheme: no posting line
        line(a, "X5", "NEMA", "E5", 0, 5, 0);             // a scheme not stored: no posting line
        line(a, "X0", "SK1", "E0", 0, 7, 0);              // category 0 and rate 0: base 0
        const QString b = invoice("SDEVFAKT", QStringLiteral("ZL-0005-09"), QDate(2010, 1, 3), "978", "EUR", QStringLiteral("NEPOZNAT"));
        line(b, "PRIJEVOZ", "SK1", "", 25, 10, 2.5);
        line(b, "PRIJEVOZ", "SK1", "", 25, 10, 2.5);
        return {doc("SPEDFAKT", a), doc("ZBPOS", QStringLiteral("0100000001")), doc("SDEVFAKT", b),
                doc("ADEVFAKT", QStringLiteral("0100000002"))};
    }
};

TEST_P(UniplusFileTest, BothFormatsMatchTheirGoldenFilesByteForByte)
{
    const auto docs = goldenFixture();
    exchange::UniplusFile file(conn);
    for (const char *format : {"UNIPLUS_1_0", "UNIPLUS_1_1"}) {
        const QString path = dir.filePath(QString::fromLatin1(format) + QStringLiteral(".txt"));
        const auto result = file.exportFile(path, QString::fromLatin1(format), docs, today);
        ASSERT_TRUE(result.ok()) << result.faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(result.invoices, 2);
        EXPECT_EQ(result.otherKinds, 2);
        const QByteArray bytes = bytesOf(path);
        const QString goldenPath = golden(QString::fromLatin1(format).toLower() + QStringLiteral(".txt"));
        if (qEnvironmentVariableIsSet("UNIPLUS_WRITE_GOLDEN")) {
            QFile out(goldenPath);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        EXPECT_EQ(bytes, bytesOf(goldenPath)) << format;
        for (const QStringList &fields : fieldsOf(bytes))
            EXPECT_EQ(fields.size(), fields[2] == QLatin1String("1") ? 61 : 36) << fields.join(QLatin1Char('#')).toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_P(UniplusFileTest, HeaderAndPostingFieldsOfTheGoldenFixture)
{
    const auto docs = goldenFixture();
    exchange::UniplusFile file(conn);
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    const auto result = file.exportFile(path, QStringLiteral("UNIPLUS_1_0"), docs, today);
    ASSERT_TRUE(result.ok()) << result.faults.join(QLatin1Char('\n')).toStdString();
    const auto lines = fieldsOf(bytesOf(path));
    // Invoice a: header, IZNBP 7500 / 7510 / 7520, IZNPOR 2400, IZNUK 1200; invoice b: header,
    // 7500, 2400, 1200.
    ASSERT_EQ(lines.size(), 10u);
    const QStringList &ha = lines[0];
    ASSERT_EQ(ha.size(), 61);
    EXPECT_EQ(ha[7], QStringLiteral("S9-123"));
    EXPECT_EQ(ha[14], QStringLiteral("195,00")); // 170 net + 25 VAT
    EXPECT_EQ(ha[16], QStringLiteral("000"));
    // Book categories: 23 category 1, 24 VAT base, 25 export, 26 other, 27 rate 0, 35 domestic, 36 not VAT.
    const std::vector<std::pair<int, QString>> categories{{23, "1,00"}, {24, "100,00"}, {25, "50,00"}, {26, "3,00"},
                                                          {27, "7,00"}, {35, "4,00"}, {36, "5,00"}};
    for (const auto &[field, value] : categories) EXPECT_EQ(ha[field - 1], value) << field;
    EXPECT_EQ(ha[36], QStringLiteral("Špedicija Čakovec d.o.o."));
    EXPECT_EQ(ha[38], QStringLiteral("12345678901"));
    EXPECT_EQ(ha[39], QStringLiteral("R2"));
    EXPECT_EQ(ha[42], QStringLiteral("Ulica žrtava 1 Dvorište")); // CR LF as one blank
    EXPECT_EQ(ha[59], QStringLiteral("KUPAC"));
    EXPECT_EQ(ha[60], QStringLiteral("SCRIPT"));

    QStringList postings;
    for (std::size_t i = 1; i < 6; ++i) {
        ASSERT_EQ(lines[i].size(), 36) << i;
        EXPECT_EQ(lines[i][2], QString::number(i + 1));
        postings << lines[i][1] + QLatin1Char('=') + lines[i][14];
    }
    // 7500: the SK1 lines' net (100 + 1 + 3 + 7); 2400 their VAT; 1200 their total.
    EXPECT_EQ(postings, QStringList({"P7500=111,00", "P7510=50,00", "P7520=50,00", "PO-T2300=25,00", "P1200=136,00"}));
    const QStringList &vat = lines[4];
    EXPECT_EQ(vat[6], QStringLiteral("t2300"));
    EXPECT_EQ(vat[23], QStringLiteral("111,00"));
    EXPECT_EQ(vat[21], QString());
    EXPECT_EQ(lines[1][21], QStringLiteral("OBB1090123"));

    // The EUR invoice at 7,3333: two lines of 10,00 make 146,66, not 146,67.
    const QStringList &hb = lines[6];
    EXPECT_EQ(hb[0], QStringLiteral("TRA_RACINO"));
    EXPECT_EQ(hb[7], QStringLiteral("S9-ZL-   5"));
    EXPECT_EQ(hb[15], QStringLiteral("25,00"));
    EXPECT_EQ(hb[16], QStringLiteral("978"));
    EXPECT_EQ(lines[7][1], QStringLiteral("P7500"));
    EXPECT_EQ(lines[7][14], QStringLiteral("146,66"));
    EXPECT_EQ(lines[7][15], QStringLiteral("20,00"));
    // The missing customer: empty partner fields, "S", empty 39, "NE".
    EXPECT_EQ(hb[36], QString());
    EXPECT_EQ(hb[37], QStringLiteral("S"));
    EXPECT_EQ(hb[38], QString());
    EXPECT_EQ(hb[39], QStringLiteral("NE"));
    EXPECT_EQ(hb[59], QString());
}

TEST_P(UniplusFileTest, TheServicesSchemeOnlyInTheSecondFormat)
{
    const QString a = invoice("AWBFAKT", QStringLiteral("12345"), QDate(2010, 1, 15), "191", "HRK", QStringLiteral("KUPAC"));
    line(a, "PRIJEVOZ", "SK2", "", 25, 100, 25);
    line(a, "NEPOZNATA", "SK2", "", 25, 10, 2.5); // no such service: keeps its own scheme
    exchange::UniplusFile file(conn);
    const auto accounts = [&](const char *format) {
        const auto result = file.build(QString::fromLatin1(format), {doc("AWBFAKT", a)}, today);
        EXPECT_TRUE(result.ok());
        QStringList out;
        for (std::size_t i = 1; i < result.rows.size(); ++i) {
            const QStringList f = result.rows[i].docdata.split(QLatin1Char('#'));
            out << f[1] + QLatin1Char('=') + f[14];
        }
        if (!result.rows.empty()) {
            const QStringList h = result.rows[0].docdata.split(QLatin1Char('#'));
            EXPECT_EQ(h[7], QStringLiteral("12345").leftJustified(20)) << "a plain number keeps its field's blanks";
            EXPECT_EQ(h[5], QStringLiteral("12345"));
            EXPECT_EQ(h[0], QStringLiteral("TRA_RACSPE"));
        }
        return out;
    };
    EXPECT_EQ(accounts("UNIPLUS_1_0"), QStringList({"P7510=110,00", "P7520=110,00"}));
    EXPECT_EQ(accounts("UNIPLUS_1_1"), QStringList({"P7510=10,00", "P7520=10,00", "P7600=100,00"}));
}

TEST_P(UniplusFileTest, CodesWithCroatianLettersFindTheirSchemesServicesAndCategories)
{
    // A scheme, an exemption and a service whose codes hold letters outside ASCII, their lines
    // between lines of plain codes, so that no lookup is answered by the line before.
    add("sch_knj", {{"id_scheme", txt(QStringLiteral("ŠK"))}, {"izn_tip1", txt("IZNBP")}, {"izn_konto1", txt("7530")},
                    {"izn_dp1", txt("P")}});
    add("osl_dav", {{"sifra", txt(QStringLiteral("EČ"))}, {"knjfaktpoz", num(3)}});
    add("usluge", {{"sifra", txt(QStringLiteral("PRIJEVOŽ"))}, {"sch_knj", txt("SK2")}});
    const QString a = invoice("SPEDFAKT", QStringLiteral("77-09"), QDate(2010, 1, 15), "191", "HRK", QStringLiteral("KUPAC"));
    line(a, "PRIJEVOŽ", "ŠK", "EČ", 0, 40, 0);
    line(a, "X", "SK2", "E1", 0, 1, 0);
    line(a, "PRIJEVOŽ", "ŠK", "EČ", 0, 2, 0);
    exchange::UniplusFile file(conn);
    const auto build = [&](const char *format, QStringList *header) {
        const auto result = file.build(QString::fromLatin1(format), {doc("SPEDFAKT", a)}, today);
        EXPECT_TRUE(result.ok()) << result.faults.join(QLatin1Char('\n')).toStdString();
        QStringList out;
        for (std::size_t i = 0; i < result.rows.size(); ++i) {
            const QStringList f = result.rows[i].docdata.split(QLatin1Char('#'));
            if (i == 0) *header = f;
            else out << f[1] + QLatin1Char('=') + f[14];
        }
        return out;
    };
    QStringList header;
    // The lines of ŠK post to its own account; in the second format PRIJEVOŽ's scheme SK2 holds.
    EXPECT_EQ(build("UNIPLUS_1_0", &header), QStringList({"P7510=1,00", "P7520=1,00", "P7530=42,00"}));
    ASSERT_GE(header.size(), 26);
    EXPECT_EQ(header[25], QStringLiteral("42,00")) << "EČ is of book category 3 (field 26)";
    EXPECT_EQ(header[22], QStringLiteral("1,00")) << "E1 is of book category 1 (field 23)";
    EXPECT_EQ(build("UNIPLUS_1_1", &header), QStringList({"P7510=43,00", "P7520=43,00"}));

    // Keys that hold such letters: an invoice without lines keyed as many UTF-16 units as the
    // next one's key has bytes lends its place to none of that one's lines.
    const auto addHeader = [&](const QString &key, const QString &number) {
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO faktura_z (uq_id, item_id, ozn_dok, datum_dok, datum_val, nid_val, cid_val, "
                                             "id_kupca) VALUES (?, 'SPEDFAKT', ?, ?, ?, '191', 'HRK', 'KUPAC')"),
                              {txt(key), txt(number), engine::Value::date(QDate(2010, 1, 15)), engine::Value::date(QDate(2010, 1, 30))}))
            << conn.lastError().toStdString();
    };
    addHeader(QStringLiteral("AB1"), QStringLiteral("79-09"));
    addHeader(QStringLiteral("Č1"), QStringLiteral("80-09"));
    line(QStringLiteral("Č1"), "X", "SK2", "", 0, 5, 0);
    line(QStringLiteral("Č1"), "X", "SK2", "", 0, 6, 0);
    const auto both = file.build(QStringLiteral("UNIPLUS_1_0"), {doc("SPEDFAKT", QStringLiteral("AB1")), doc("SPEDFAKT", QStringLiteral("Č1"))},
                                 today);
    ASSERT_TRUE(both.ok()) << both.faults.join(QLatin1Char('\n')).toStdString();
    QStringList rows;
    for (const exchange::UniplusRow &row : both.rows) {
        const QStringList f = row.docdata.split(QLatin1Char('#'));
        rows << (row.lvId == QLatin1String("Z") ? f[5] : f[1]) + QLatin1Char('=') + f[14];
    }
    EXPECT_EQ(rows, QStringList({"79-09=0,00", "80-09=11,00", "P7510=11,00", "P7520=11,00"}));

    // A fault names the line by its service as stored.
    const QString b = invoice("SPEDFAKT", QStringLiteral("78-09"), QDate(2010, 1, 15), "191", "HRK", QStringLiteral("KUPAC"));
    add("faktura_s", {{"id_parent", txt(b)}, {"sifra", txt(QStringLiteral("ŽIČARA"))}, {"sch_knj", txt("SK2")},
                      {"id_porosl", txt("")}, {"por_stopa", num(25)}, {"iznbp", num(100)}, {"iznpor", num(25)}, {"iznos", num(130)}});
    const auto result = file.build(QStringLiteral("UNIPLUS_1_0"), {doc("SPEDFAKT", b)}, today);
    EXPECT_EQ(result.faults.join(QLatin1Char('\n')),
              QStringLiteral("Ukupno stavke nije osnovica + PDV: faktura 78-09, stavka 1 (ŽIČARA): 100,00 + 25,00, a ukupno 130,00."));
}

TEST_P(UniplusFileTest, TaxNumberRulesAndTheVatAccountSwitch)
{
    struct Case {
        const char *porBr;
        const char *oib;
        const char *country;
        const char *maticni;
        const char *tip;
    };
    const Case cases[] = {
        {"", "12345678901", "191", "", "NE"},
        {"ATU12345", "", "040", "ATU12345", "NE"},
        {"1234567890123", "98765432109", "191", "98765432109", "R2"},
        {"1234567", "1234567", "191", "00001234567", "R1"},
        {"1234567890", "11111111111", "191", "00000000", "  "},
    };
    exchange::UniplusFile file(conn);
    int n = 0;
    for (const Case &c : cases) {
        const QString code = QStringLiteral("P%1").arg(++n);
        add("rivora", {{"skr_naziv", txt(code)}, {"por_br", txt(QString::fromUtf8(c.porBr))},
                       {"oib", txt(QString::fromUtf8(c.oib))}, {"sif_drzave", txt(QString::fromUtf8(c.country))}});
        const QString key = invoice("SPEDFAKT", QStringLiteral("R-%1").arg(n), QDate(2009, 7, 31), "191", "HRK", code);
        const auto result = file.build(QStringLiteral("UNIPLUS_1_0"), {doc("SPEDFAKT", key)}, today);
        ASSERT_EQ(result.rows.size(), 1u);
        const QStringList f = result.rows[0].docdata.split(QLatin1Char('#'));
        EXPECT_EQ(f[38], QString::fromUtf8(c.maticni)) << c.porBr;
        EXPECT_EQ(f[39], QString::fromUtf8(c.tip)) << c.porBr;
    }

    for (const auto &[date, account, partner] : {std::tuple{QDate(2009, 7, 31), "PO-T2200", "t2200"},
                                                 std::tuple{QDate(2009, 8, 1), "PO-T2300", "t2300"}}) {
        const QString key = invoice("SPEDFAKT", QStringLiteral("V-1"), date, "191", "HRK", QStringLiteral("KUPAC"));
        line(key, "X", "SK1", "", 25, 100, 25);
        const auto result = file.build(QStringLiteral("UNIPLUS_1_0"), {doc("SPEDFAKT", key)}, today);
        ASSERT_EQ(result.rows.size(), 4u);
        const QStringList f = result.rows[2].docdata.split(QLatin1Char('#'));
        EXPECT_EQ(f[1], QString::fromLatin1(account));
        EXPECT_EQ(f[6], QString::fromLatin1(partner));
        EXPECT_EQ(f[9], date.toString(QStringLiteral("yyyyMMdd")));
        EXPECT_EQ(f[23], QStringLiteral("100,00"));
    }
}

TEST_P(UniplusFileTest, FaultsLeaveNoNewFileAndAnOlderOneUnchanged)
{
    const QString path = dir.filePath(QStringLiteral("RYIF2600001.txt"));
    {
        QFile older(path);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("stara datoteka\r\n");
    }
    const QString good = invoice("SPEDFAKT", QStringLiteral("OK-1"), QDate(2010, 1, 15), "191", "HRK", QStringLiteral("KUPAC"));
    line(good, "X", "SK1", "", 25, 100, 25);
    const QString noList = invoice("SDEVFAKT", QStringLiteral("EU-1"), QDate(2009, 6, 1), "978", "EUR", QStringLiteral("INO"));
    line(noList, "X", "SK1", "", 0, 10, 0);
    // The list of 31.12.2009 holds no rate of the dollar: 10,00 USD are not 10,00 kn.
    const QString noRate = invoice("SDEVFAKT", QStringLiteral("US-1"), QDate(2010, 1, 15), "840", "USD", QStringLiteral("INO"));
    line(noRate, "X", "SK1", "", 0, 10, 0);
    const QString wide = invoice("SPEDFAKT", QStringLiteral("W-1"), QDate(2010, 1, 15), "191", "HRK", QStringLiteral("KUPAC"));
    line(wide, "X", "", "", 0, 9999999999.99, 0); // 13 characters
    // A second line whose total was typed apart from its net and VAT: 100,00 + 25,00 stored as 130,00.
    const QString apart = invoice("SPEDFAKT", QStringLiteral("T-1"), QDate(2010, 1, 15), "191", "HRK", QStringLiteral("KUPAC"));
    line(apart, "X", "SK1", "", 25, 10, 2.5);
    add("faktura_s", {{"id_parent", txt(apart)}, {"sifra", txt("PRIJEVOZ")}, {"sch_knj", txt("SK1")}, {"por_stopa", num(25)},
                      {"iznbp", num(100)}, {"iznpor", num(25)}, {"iznos", num(130)}});

    exchange::UniplusFile file(conn);
    struct Case {
        std::vector<exchange::UniplusDocument> docs;
        exchange::UniplusProgress progress;
        const char *shown;
    };
    const std::vector<Case> cases{
        {{doc("SPEDFAKT", good), doc("SDEVFAKT", noList)}, {}, "faktura EU-1 od 01.06.2009, valuta EUR"},
        {{doc("SPEDFAKT", good), doc("SDEVFAKT", noRate)}, {}, "nema tečaja valute USD: faktura US-1 od 15.01.2010"},
        {{doc("SPEDFAKT", wide)}, {}, "faktura W-1, polje x_iznos"},
        {{doc("SPEDFAKT", good), doc("SPEDFAKT", apart)}, {}, "Ukupno stavke nije osnovica + PDV: faktura T-1, stavka 2 (PRIJEVOZ): 100,00 + 25,00, a ukupno 130,00."},
        {{doc("SPEDFAKT", good)}, [](int, int) { return false; }, "prekinuto"},
    };
    for (const Case &c : cases) {
        const auto result = file.exportFile(path, QStringLiteral("UNIPLUS_1_0"), c.docs, today, c.progress);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(exchange::UniplusFile::message(path, result).contains(QString::fromUtf8(c.shown)))
            << exchange::UniplusFile::message(path, result).toStdString();
        EXPECT_EQ(bytesOf(path), QByteArray("stara datoteka\r\n")) << c.shown;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("RYIF2600001.txt")});

    // A file that cannot be created: the reason, and nothing written.
    const QString blocked = dir.filePath(QStringLiteral("nema/RYIF2600001.txt"));
    const auto failed = file.exportFile(blocked, QStringLiteral("UNIPLUS_1_0"), {doc("SPEDFAKT", good)}, today);
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(exchange::UniplusFile::message(blocked, failed).startsWith(QStringLiteral("Datoteka nije snimljena")));
    EXPECT_FALSE(QFile::exists(blocked));

    // Success replaces the older file and says so.
    const auto written = file.exportFile(path, QStringLiteral("UNIPLUS_1_0"), {doc("SPEDFAKT", good), doc("POJPOS", good, QStringLiteral("OK-1"))}, today);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(fieldsOf(bytesOf(path)).size(), 4u);
    const QString message = exchange::UniplusFile::message(path, written);
    EXPECT_TRUE(message.contains(QStringLiteral("faktura 1, redaka 4"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("ne prima: 1 (POJPOS OK-1)."))) << message.toStdString();
}

TEST_P(UniplusFileTest, AHashOrALetterWithoutACodePageByteNeverShiftsAField)
{
    add("rivora", {{"skr_naziv", txt("HASH")}, {"naziv", txt(QStringLiteral("A#B\rC\nD 中"))}, {"sjedmje", txt("Split")}});
    const QString key = invoice("SPEDFAKT", QStringLiteral("H#1"), QDate(2010, 1, 15), "191", "HRK", QStringLiteral("HASH"));
    exchange::UniplusFile file(conn);
    const QString path = dir.filePath(QStringLiteral("h.txt"));
    const auto result = file.exportFile(path, QStringLiteral("UNIPLUS_1_1"), {doc("SPEDFAKT", key)}, today);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.unmappable, 1);
    const auto lines = fieldsOf(bytesOf(path));
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 61);
    EXPECT_EQ(lines[0][5], QStringLiteral("H 1"));
    EXPECT_EQ(lines[0][36], QStringLiteral("A B C D ?"));
    EXPECT_EQ(lines[0][55], QStringLiteral("Split"));
    EXPECT_TRUE(exchange::UniplusFile::message(path, result).contains(QStringLiteral("\"?\": 1")));
    EXPECT_EQ(file.proposedName(QDate(2026, 3, 1)), QStringLiteral("RYIF2600001"));
}

TEST_P(UniplusFileTest, AFileOfManyChunksHoldsEveryLineAndALateFaultOrCancelLeavesNoNewFile)
{
    // 1,100 invoices (three chunks of reading) of one line each: a header and three posting
    // lines apiece, written a few hundred at a time as they are made. The one before last is
    // given a too-wide amount in the fault's case.
    constexpr int kInvoices = 1100, kLate = kInvoices - 1;
    std::vector<exchange::UniplusDocument> docs;
    QString wideKey;
    for (int i = 1; i <= kInvoices; ++i) {
        const QString key = invoice("SPEDFAKT", QStringLiteral("M-%1").arg(i), QDate(2010, 1, 15), "191", "HRK", QStringLiteral("KUPAC"));
        line(key, "X", "SK1", "", 25, 100 + i % 7, (100 + i % 7) / 4.0);
        docs.push_back(doc("SPEDFAKT", key));
        if (i == kLate) wideKey = key;
    }
    exchange::UniplusFile file(conn);
    const QString path = dir.filePath(QStringLiteral("RYIF2600001.txt"));

    // The whole file: every line the build makes, in order, each in Windows-1250 with CR LF.
    const auto built = file.build(QStringLiteral("UNIPLUS_1_0"), docs, today);
    ASSERT_TRUE(built.ok()) << built.faults.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(built.rows.size(), std::size_t(4 * kInvoices));
    QByteArray expected;
    QStringEncoder encode("windows-1250");
    for (const exchange::UniplusRow &row : built.rows) expected += encode(row.docdata) + QByteArray("\r\n");
    const auto written = file.exportFile(path, QStringLiteral("UNIPLUS_1_0"), docs, today);
    ASSERT_TRUE(written.ok()) << written.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(written.invoices, kInvoices);
    EXPECT_EQ(written.lines, 4 * kInvoices);
    EXPECT_EQ(bytesOf(path), expected);
    const QString message = exchange::UniplusFile::message(path, written);
    EXPECT_TRUE(message.contains(QStringLiteral("faktura 1100, redaka 4400 (od toga knjiženja 3300)"))) << message.toStdString();

    // A late fault or cancel: the file written just before stays as it was, and no side file is left.
    line(wideKey, "X", "", "", 0, 9999999999.99, 0);
    const std::vector<std::pair<exchange::UniplusProgress, const char *>> cases{
        {{}, "faktura M-1099, polje x_iznos"},
        {[](int done, int) { return done < kLate; }, "prekinuto"},
    };
    for (const auto &[progress, shown] : cases) {
        const auto result = file.exportFile(path, QStringLiteral("UNIPLUS_1_0"), docs, today, progress);
        EXPECT_FALSE(result.ok()) << shown;
        EXPECT_TRUE(exchange::UniplusFile::message(path, result).contains(QString::fromUtf8(shown)))
            << exchange::UniplusFile::message(path, result).toStdString();
        EXPECT_EQ(bytesOf(path), expected) << shown;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("RYIF2600001.txt")}) << shown;
    }
}

DBTEST_ON_BOTH_ENGINES(UniplusFileTest);

TEST_P(UniplusFileTest, AnInvoiceWithoutACurrencyIsInTheHomeCurrency)
{
    // The domestic windows save no currency; such an invoice is the kuna's, at rate 1 and code
    // "000", beside one that names the kuna and one in euro.
    const QString none = invoice("SPEDFAKT", QStringLiteral("BEZ-1"), QDate(2010, 1, 15), "", "", QStringLiteral("KUPAC"));
    line(none, "X", "SK1", "", 25, 100.01, 25);
    const QString kuna = invoice("SPEDFAKT", QStringLiteral("KN-1"), QDate(2010, 1, 15), "191", "HRK", QStringLiteral("KUPAC"));
    line(kuna, "X", "SK1", "", 25, 100.01, 25);
    const QString euro = invoice("SDEVFAKT", QStringLiteral("EU-2"), QDate(2010, 1, 15), "978", "EUR", QStringLiteral("KUPAC"));
    line(euro, "X", "SK1", "", 25, 100.01, 25);
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    exchange::UniplusFile file(conn);
    const auto result = file.exportFile(path, QStringLiteral("UNIPLUS_1_0"),
                                        {doc("SPEDFAKT", none), doc("SPEDFAKT", kuna), doc("SDEVFAKT", euro)}, today);
    ASSERT_TRUE(result.ok()) << result.faults.join(QLatin1Char('\n')).toStdString();
    std::vector<QStringList> heads;
    for (const QStringList &l : fieldsOf(bytesOf(path)))
        if (l.size() == 61) heads.push_back(l);
    ASSERT_EQ(heads.size(), 3u);
    // 100,01 at 7,3333 is 733,40 and 25,00 is 183,33: 916,73 kn.
    const struct {
        const char *number, *total, *currency;
    } expected[] = {{"BEZ-1", "125,01", "000"}, {"KN-1", "125,01", "000"}, {"EU-2", "916,73", "978"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(heads[i][5], QString::fromLatin1(expected[i].number));
        EXPECT_EQ(heads[i][14], QString::fromLatin1(expected[i].total)) << expected[i].number;
        EXPECT_EQ(heads[i][16], QString::fromLatin1(expected[i].currency)) << expected[i].number;
    }
}

TEST_P(UniplusFileTest, EachListedInvoiceTakesItsOwnLinesWhereverTheirKeysLie)
{
    // Lines stored one invoice after another and between each other's: A, B and C take turns,
    // D has none, E's eighty lines come before a line added to A much later; the header of O,
    // stored between B and C, is gone while its lines stay; F comes after seventy invoices
    // without lines. Each case lists some of them; an invoice left off the list lends none of
    // its lines to those on it.
    const QDate day(2010, 1, 15);
    std::map<QString, QString> keys;
    std::map<QString, std::int64_t> netCents;
    const auto addInvoice = [&](const QString &name) {
        keys[name] = invoice("SPEDFAKT", name + QStringLiteral("-1"), day, "191", "HRK", QStringLiteral("KUPAC"));
    };
    for (const char *name : {"A", "B", "O", "C", "D", "E"}) addInvoice(QString::fromLatin1(name));
    for (int i = 0; i < 70; ++i) addInvoice(QStringLiteral("N%1").arg(i));
    addInvoice(QStringLiteral("F"));
    const auto addLine = [&](const char *name, std::int64_t cents) {
        line(keys[QString::fromLatin1(name)], "X", "SK1", "", 25, double(cents) / 100, double(cents) / 400);
        netCents[QString::fromLatin1(name)] += cents;
    };
    for (int turn = 1; turn <= 2; ++turn)
        for (const char *name : {"A", "B", "O", "C", "F"}) addLine(name, 400 * turn + (name[0] - 'A') * 4000);
    for (int i = 0; i < 80; ++i) addLine("E", 4);
    addLine("A", 40000);
    ASSERT_TRUE(conn.exec(QStringLiteral("DELETE FROM faktura_z WHERE uq_id = ?"), {txt(keys[QStringLiteral("O")])}))
        << conn.lastError().toStdString();

    const auto amount = [](std::int64_t cents) {
        return QStringLiteral("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    };
    const std::vector<std::vector<const char *>> cases{
        {"A"}, {"A", "C"}, {"C", "A"}, {"B", "C"}, {"B"}, {"D"}, {"D", "B"}, {"A", "B", "C", "D", "E"}, {"E", "A"},
        {"A", "F"}, {"F"}, {"C", "D", "E", "F"},
    };
    exchange::UniplusFile file(conn);
    for (const auto &listed : cases) {
        std::vector<exchange::UniplusDocument> docs;
        QString shown;
        for (const char *name : listed) {
            docs.push_back(doc("SPEDFAKT", keys[QString::fromLatin1(name)]));
            shown += QString::fromLatin1(name);
        }
        const auto result = file.build(QStringLiteral("UNIPLUS_1_0"), docs, today);
        ASSERT_TRUE(result.ok()) << result.faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(result.invoices, int(listed.size())) << shown.toStdString();
        // Per invoice in list order: its header with net + VAT, then its three posting lines
        // (net 7500, VAT 2400, total 1200), or none without lines.
        QStringList got, expected;
        for (const exchange::UniplusRow &row : result.rows) {
            const QStringList f = row.docdata.split(QLatin1Char('#'));
            got << (row.lvId == QLatin1String("Z") ? f[5] : f[1]) + QLatin1Char('=') + f[14];
        }
        for (const char *name : listed) {
            const std::int64_t net = netCents[QString::fromLatin1(name)], vat = net / 4;
            expected << QString::fromLatin1(name) + QStringLiteral("-1=") + amount(net + vat);
            if (net == 0) continue;
            expected << QStringLiteral("P7500=") + amount(net) << QStringLiteral("PO-T2300=") + amount(vat)
                     << QStringLiteral("P1200=") + amount(net + vat);
        }
        EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString()) << shown.toStdString();
    }
}
