/*
 * Stores a complete set of customs documents in the database, reads them back into cursors and
 * hands tests the environment and parameters a message writer needs. SetUp runs in a fixed order:
 * the key folder, the sealed access code, the table rows, then the cursors, each step using the
 * one before. A test then changes a cursor or its copy of the environment, runs the writer, and
 * checks the text or the draw counter. Two free helpers serve the checks on the output: one loads
 * an expected file, the other lists the XML errors libxml2 reports.
 */
#pragma once

// Fixture of the message writer's tests: the application's schema on each engine, one rich
// declaration with two goods items, an arrival and unloading remarks stored in their real
// tables and read into the cursors the data components use, a fixed clock and counter, and
// the installation key of sealed secrets in the test's own folder.

#include "../component/componenttestsupport.h"

#include "customs/msgwriter.h"

#include "base/secrets.h"
#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QFile>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace customstest {

// Eleven digits, as the writer demands. The constants are inline so that several test sources can
// include this header and still share one definition.
inline const QString kOib = QStringLiteral("69583062411");
// Starts with the eleven digits of kOib, so the two should be changed together.
inline const QString kLrn = QStringLiteral("6958306241126DS0000001");
// Stored in the declaration, the arrival and the unloading remarks alike, which makes the three
// documents speak of one movement.
inline const QString kMrn = QStringLiteral("26HR010007000001A4");
// Fixed, so that a message containing it comes out the same on every run.
inline const QString kMsgId = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");

/// The text of an expected file of tests/customs/golden.
inline QByteArray golden(const QString &name)
{
    // The source folder is a string literal macro, joined to the path at compile time. An empty
    // result can also mean that the file did not open.
    QFile f(QStringLiteral(NCTS_SOURCE_DIR "/tests/customs/golden/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The errors libxml2 finds reading a document, namespace errors included; empty when it is
/// namespace-well-formed. Warnings do not count: the envelope's fixed declaration
/// xmlns:ns3="b2g" is a relative namespace name, which the Namespaces recommendation allows.
inline QStringList xmlProblems(const QByteArray &bytes)
{
    QStringList problems;
    // The handler is a plain C function pointer, so the lambda cannot capture and gets the list
    // through the context argument.
    xmlSetStructuredErrorFunc(&problems, [](void *ctx, xmlError *e) {
        if (e->level >= XML_ERR_ERROR) static_cast<QStringList *>(ctx)->append(QString::fromUtf8(e->message).trimmed());
    });
    // XML_PARSE_NONET keeps the parser off the network. The file name is only a label for error
    // messages; nothing is opened under it.
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "message.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_PEDANTIC);
    // Guarantees at least one entry when there is no document. The reverse does not hold: a
    // namespace error is reported while a document is still returned, so the list decides and not
    // the pointer.
    if (!doc) problems << QStringLiteral("not parsed");
    else xmlFreeDoc(doc);
    // The registered context points to the local list, so the handler must be removed before the
    // function returns.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    return problems;
}

// Tests reach the cursors, the clock and the counter directly as protected members. The cursor
// pointers come from the session and are not freed here.
class CustomsTest : public comptest::ComponentDbTest {
protected:
    void SetUp() override
    {
        ComponentDbTest::SetUp();
        // A failed ASSERT in the base only returns from the base method, so without this check the
        // setup would go on without a usable database.
        if (HasFatalFailure()) return;
        // Comes before sealing, so that the code is sealed and later opened with a key in this
        // test's folder.
        base::setSecretKeyPath(keyDir_.filePath(QStringLiteral("secret.key")));
        const auto sealed = base::sealSecret(QStringLiteral("A1B2"));
        ASSERT_TRUE(sealed.has_value());
        // Must be set before storeFixture, which binds it into guaacccode.
        sealedCode = *sealed;
        storeFixture();
        ASSERT_NO_FATAL_FAILURE(readDeclaration());
        ASSERT_NO_FATAL_FAILURE(readArrival());
        ASSERT_NO_FATAL_FAILURE(readUnloading());
    }
    void TearDown() override
    {
        // The key path is set outside this object and would otherwise still point into a folder
        // that is deleted together with the fixture.
        base::setSecretKeyPath(QString());
        ComponentDbTest::TearDown();
    }

    /// The fixed environment: the firm, the settings, 5 March 2026 14:07:09, and the counter
    /// answering 41 (counting the draws).
    customs::WriterEnvironment env()
    {
        // Returned by value, so a test may clear or spoil a setting without affecting the next
        // call.
        customs::WriterEnvironment e;
        e.oib = kOib;
        e.traderAppId = QStringLiteral("G2B klijent,v 0.0.23,APIS IT d.o.o.");
        e.namespaceBase = QStringLiteral("http://www.apis-it.hr");
        e.b2gNamespaceBase = QStringLiteral("http://www.carina.hr");
        // Reads now when the clock is asked, not when the environment is made. Both lambdas hold
        // the fixture's pointer, so the environment must not outlive the test.
        e.clock = [this] { return now; };
        // Answers 41 every time, so three messages all carry the same number and only draws tells
        // how often it was asked for.
        e.nextInterchange = [this](QString *) -> std::optional<qint64> {
            ++draws;
            return 41;
        };
        return e;
    }
    // The reason is left null unless given; only tests that cancel a declaration need one.
    customs::MessageParams g2bParams(const QString &stem, const QString &reason = QString())
    {
        customs::MessageParams p;
        p.TraderMsgId = kMsgId;
        p.Content_Description = stem;
        p.cancellreason = reason;
        return p;
    }

    /// The rows of a table read into a cursor of the session under `alias`, as a data
    /// component reads them.
    engine::Cursor *readInto(const QString &alias, const QString &table, const QString &where = QString())
    {
        // The function returns a pointer, so it cannot use ASSERT, which needs a void function. It
        // records failures with EXPECT and the callers assert the pointer.
        const auto fields = conn().tableColumns(table);
        EXPECT_TRUE(fields.has_value()) << table.toStdString();
        if (!fields) return nullptr;
        QStringList names;
        for (const auto &f : *fields) names << f.name;
        // Selecting the columns by name in the order of fields keeps each value lined up with the
        // cursor's column. Sorting by uq_id fixes the row numbers that tests rely on. The
        // condition is inserted as it stands, so it must bring its own WHERE.
        const auto rs = conn().query(QStringLiteral("SELECT %1 FROM %2 %3 ORDER BY uq_id").arg(names.join(QLatin1Char(',')), table, where));
        EXPECT_TRUE(rs.has_value()) << conn().lastError().toStdString();
        engine::Cursor *c = session.create(alias, *fields);
        QString why;
        EXPECT_TRUE(c && rs && c->loadRows(rs->rows, &why)) << why.toStdString();
        // Puts the cursor on its first row, so that a test can call replace at once.
        if (c) c->goTop();
        return c;
    }
    // Also called by tests between cases, to get the header and items back as stored. Pointers
    // kept from before the call should not be used after it.
    void readDeclaration()
    {
        head = readInto(QStringLiteral("ca__gdhead"), QStringLiteral("gdhead"));
        items = readInto(QStringLiteral("ca__gditem"), QStringLiteral("gditem"));
        ASSERT_TRUE(head && items);
        ASSERT_EQ(items->visibleCount(), 2);
    }
    // The single equals sign is intended: it stores the cursor and tests it for null in one step.
    void readArrival() { ASSERT_TRUE(arrival = readInto(QStringLiteral("ca__gdarr"), QStringLiteral("gdarr"))); }
    // Row numbers count from one in uq_id order, so row 3 is the one ending in 43. A new item with
    // a lower id would shift it and the wrong row would be deleted.
    void readUnloading()
    {
        unlhead = readInto(QStringLiteral("ca__gdunlhead"), QStringLiteral("gdunlhead"));
        unlitems = readInto(QStringLiteral("ca__gdunlitem"), QStringLiteral("gdunlitem"));
        ASSERT_TRUE(unlhead && unlitems);
        // The third item is deleted in the cursor: it is no longer part of the document.
        ASSERT_TRUE(unlitems->deleteAt(3));
    }

    // Dates, XML memos and texts with awkward characters are bound as parameters, in the order of
    // the question marks; plain values stand in the SQL.
    void storeFixture()
    {
        using engine::Value;
        // The totals agree with the two items below: 10 + 2 = 12 packages and 800.25 + 450.25 =
        // 1250.5 gross mass. The consignor's name mixes Croatian letters with the characters XML
        // must escape, and the second transit office has no arrival time.
        run(QStringLiteral(
                "INSERT INTO gdhead (uq_id, cguid, locrefnum, movrefnum, typeofdecl, decldate, declplace, nctsaccdoclngcode, "
                "ctydispexpcode, ctydestcode, placeloadcode, depcustoffrefnum, destcustoffrefnum, transitcustoff, itinerary, "
                "inltransmode, brdtransmode, idtrmdep, nattrmdep, containerisedind, commrefnum, security, sealsnum, sealsid, "
                "ctrlrescode, ctrlresdatelimit, guatype, guarefnum, guaacccode, guaamtconc, guacurr, totalnumitems, "
                "totalnumpackages, totalgrossmass, principalname, principalstrandnum, principalpostcode, principalcity, "
                "principalctycode, principaltin, consignorname, consignorstrandnum, consignorcity, consignorctycode, "
                "consigneename, consigneestrandnum, consigneepostcode, consigneecity, consigneectycode, consigneetin, "
                "carriername, carrierctycode, consigneesectin) VALUES ('0700000001', 'H1', ?, ?, 'T1', ?, 'Zagreb', '', "
                "'HR', 'AT', 'HRZAG', 'HR010007', 'AT100000', ?, ?, '3', '3', 'ZG1234AB', 'HR', 1, ?, 0, 2, 'PL-001;PL-002', "
                "'A3', ?, '1', '09HR00000000000A1', ?, 30.50, 'EUR', 2, 12, 1250.5, 'Demo Špedicija d.o.o.', "
                "'Ulica grada Vukovara 1', '10000', 'Zagreb', 'HR', 'HR69583062411', ?, 'Ilica 5', 'Zagreb', 'HR', "
                "'Robert Bosch GmbH', 'Robert-Bosch-Platz 1', '70839', 'Gerlingen', 'DE', 'DE811128135', 'Prijevoz Horvat', "
                "'HR', 'HR12345678901')"),
            {Value::text(kLrn), Value::text(kMrn), Value::date(QDate(2026, 3, 2)),
             Value::memo(QStringLiteral("<VFPData><row custoffrefnum=\"SI001000\" arrtime=\"2026-03-03T10:30:00\"/>"
                                        "<row custoffrefnum=\"HU002000\"/></VFPData>")),
             Value::memo(QStringLiteral("<VFPData><row ctycode=\"SI\"/><row ctycode=\"AT\"/></VFPData>")),
             Value::text(QStringLiteral("Ugovor 7/2026 & \"A\"")), Value::date(QDate(2026, 3, 9)), Value::text(sealedCode),
             Value::text(QStringLiteral("Čćđšž & <K> \"T\" 'O' d.o.o."))});
        // The container list has an empty entry and stray blanks around C, and the second document
        // reference holds an ampersand already escaped inside the memo.
        run(QStringLiteral("INSERT INTO gditem (uq_id, cguid, puq_id, pcguid, itemnum, goodsdesc, grossmass, nettomass, prevadmref, "
                           "proddoccert, consigneename, containers, packageskind, packagesmarandnum, packagesnum) VALUES "
                           "('0700000011', 'I1', '0700000001', 'H1', '1', 'Vino u bocama', 800.25, 750, ?, ?, 'Željko Šarić', "
                           "'A;B;;  C ', 'CT', 'Oznake 1-10', 10)"),
            {Value::memo(QStringLiteral("<VFPData><row doctype=\"T2\" docref=\"HR-2026-1\" complinf=\"x\"/>"
                                        "<row doctype=\"IM\" docref=\"A&amp;B\"/></VFPData>")),
             Value::memo(QStringLiteral("<VFPData><row doctype=\"N380\" docref=\"R-17\"/></VFPData>"))});
        // Differs from the first item on purpose of coverage: net mass zero, no containers or
        // documents, and its own consignor and security consignor instead of a consignee.
        run(QStringLiteral("INSERT INTO gditem (uq_id, cguid, puq_id, pcguid, itemnum, goodsdesc, grossmass, nettomass, consignorname, "
                           "consignortin, packageskind, packagesnum, consignorsecname, consignorsecctycode) VALUES "
                           "('0700000012', 'I2', '0700000001', 'H1', '2', 'Pjenušac', 450.25, 0, 'Vinarija Đakovo', "
                           "'HR11111111111', 'BX', 2, 'Sigurnost d.o.o.', 'HR')"));
        // The second itinerary row gives a country without a place, and the trader's name contains
        // an ampersand.
        run(QStringLiteral("INSERT INTO gdarr (uq_id, cguid, movrefnum, custsubplace, arrnotplace, arrnotdate, arrauthlocgoodscode, "
                           "simprocflg, prescustoffrefnum, alreadyinncts, are, incflg, sealsnum, sealsid, trshidtrmnew, "
                           "desttradername, desttraderctycode, containers) VALUES ('0700000021', 'A1', ?, 'Skladište 3', 'Zagreb', ?, "
                           "'HRZAG001', 0, 'HR010007', 1, ?, 0, 1, 'PL-001', 'ZG9999XY', 'Primatelj & Sin', 'HR', 'X;Y')"),
            {Value::text(kMrn), Value::date(QDate(2026, 3, 4)),
             Value::memo(QStringLiteral("<VFPData><row arectycode=\"SI\" areplace=\"Ljubljana\"/><row arectycode=\"AT\"/></VFPData>"))});
        // States three items, as many as are stored below, although one is blank and another is
        // deleted after reading.
        run(QStringLiteral("INSERT INTO gdunlhead (uq_id, cguid, movrefnum, prescustoffrefnum, idtrmdep, nattrmdep, totalnumitems, "
                           "totalgrossmass, totalnumpackages, sealsok, unlrem, conform, unlcpl, unldate, sealsnum, sealsid, resofctl, "
                           "desttradertin) VALUES ('0700000031', 'U1', ?, 'HR010007', 'ZG1234AB', 'HR', 3, 1250.5, 0, 1, "
                           "'Sve u redu', 0, 1, ?, 2, 'PL-001;PL-002', ?, 'HR69583062411')"),
            {Value::text(kMrn), Value::date(QDate(2026, 3, 5)),
             Value::memo(QStringLiteral("<VFPData><row desc=\"Oštećena ambalaža\" ctlind=\"DI\" ptrtoattr=\"18#1\" corrval=\"9\"/></VFPData>"))});
        // Holds a document memo without any rows, which differs from a null one, and a container
        // list whose second and last entries are blank.
        run(QStringLiteral("INSERT INTO gdunlitem (uq_id, cguid, puq_id, pcguid, itemnum, goodsdesc, grossmass, nettomass, containers, "
                           "packageskind, packagesnum, proddoccert) VALUES ('0700000041', 'V1', '0700000031', 'U1', '1', 'Vino', "
                           "800.25, 750, 'A;;B; ', 'CT', 10, '<VFPData></VFPData>')"));
        // A goods item left blank and one deleted in the cursor: neither reaches the customs.
        run(QStringLiteral("INSERT INTO gdunlitem (uq_id, cguid, puq_id, pcguid) VALUES ('0700000042', 'V2', '0700000031', 'U1')"));
        run(QStringLiteral("INSERT INTO gdunlitem (uq_id, cguid, puq_id, pcguid, itemnum, goodsdesc) VALUES "
                           "('0700000043', 'V3', '0700000031', 'U1', '3', 'Obrisana stavka')"));
    }

    // A test may move this value to change the date and time the writer sees.
    QDateTime now{QDate(2026, 3, 5), QTime(14, 7, 9)};
    int draws = 0;
    QString sealedCode;
    // Null until SetUp has read the tables; readDeclaration sets this one and items again each
    // time it runs.
    engine::Cursor *head = nullptr;
    engine::Cursor *items = nullptr;
    engine::Cursor *arrival = nullptr;
    engine::Cursor *unlhead = nullptr;
    engine::Cursor *unlitems = nullptr;
    // Removes its folder when the fixture is destroyed, which happens after TearDown.
    QTemporaryDir keyDir_;
};

} // namespace customstest
