/*
 * Loads the shell's user, branch, firm, lookup and tariff data from a small test schema and checks
 * what the objects hold afterwards. A test first writes rows over conn, then calls Init or
 * loadData on the object, and last reads members by field name. Text members come back at the full
 * column width, so a test either pads the expected value or trims the one it read. A missing row
 * is no error: Init succeeds with blank members, while broken XML or a missing table makes it
 * fail. The plain TESTs, on the prefix parser and the settings store, use no database.
 */
#include "schematestsupport.h"

#include "../base/noticerecorder.h"

#include "engine/array.h"
#include "shell/context.h"
#include "shell/lrn.h"
#include "shell/tarifflocal.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using engine::Value;

// The helpers write through the same conn that the tests hand to Init, so their rows are visible
// there without any further step. Keys are given by the caller and must differ within a table,
// since the tests also use them to tell rows apart.
class ContextTest : public AppSchemaTest {
protected:
    // operId is bound twice, to oper_id and to loginname, so both columns hold the same text in
    // these tests. The texts go through fromUtf8 because names such as "Babić" are not ASCII.
    void addUser(qint64 key, const char *operId, const char *ime, const char *prezime, const char *posl)
    {
        run(QStringLiteral("INSERT INTO operateri (uq_id, oper_id, loginname, ime, prezime, posl_id) VALUES (?, ?, ?, ?, ?, ?)"),
            {Value::integer(key), Value::text(QString::fromUtf8(operId)), Value::text(QString::fromUtf8(operId)),
             Value::text(QString::fromUtf8(ime)), Value::text(QString::fromUtf8(prezime)), Value::text(QString::fromUtf8(posl))});
    }
    // naziv is the same for each branch, so mjesto is the column that shows which row was read.
    void addBranch(qint64 key, const char *posl, const char *mjesto)
    {
        run(QStringLiteral("INSERT INTO poslovnice (uq_id, posl_id, naziv, mjesto) VALUES (?, ?, 'Poslovnica', ?)"),
            {Value::integer(key), Value::text(QString::fromUtf8(posl)), Value::text(QString::fromUtf8(mjesto))});
    }
    // nctsdata is bound as a memo, not as plain text; it holds the XML from which the LRN prefix
    // is taken. A null QString stands for a firm without such settings.
    void addFirm(qint64 key, const char *oib, const QString &nctsdata)
    {
        run(QStringLiteral("INSERT INTO company (uq_id, naziv, oib, sjedadr, sjedmje, guatype, nctsdata) "
                           "VALUES (?, 'Špedicija d.o.o.', ?, 'Ulica 1', 'Zagreb', '1', ?)"),
            {Value::integer(key), Value::text(QString::fromUtf8(oib)), Value::memo(nctsdata)});
    }
    // Gives the text as a fixed-width field returns it. The width counts characters after
    // decoding, not bytes: "Ivić" is five bytes but four characters, so a width of 30 adds 26
    // blanks. A text longer than the width is not cut.
    static QString padded(const char *text, int width) { return QString::fromUtf8(text).leftJustified(width, QLatin1Char(' ')); }
};

TEST_P(ContextTest, UserRecordIsTheRowOfTheUserId)
{
    // "AB" goes in first and with the lower key, so a lookup that compared only the leading
    // characters would return Ana for the id "A".
    addUser(1, "AB", "Ana", "Babić", "P1");
    addUser(2, "A", "Ivo", "Ivić", "P2");

    const struct {
        const char *id;
        const char *ime;
    } cases[] = {
        {"A", "Ivo"},          // not the earlier row whose id only begins with it
        {"A         ", "Ivo"}, // the id as the login copies it, padded to the field
        {"AB", "Ana"},
        {"ZZ", ""},            // no such user: blank members
        {"", ""},              // a blank id matches no user
    };
    // A new object for each id keeps the members of one case from showing up in the next, which
    // matters for the two ids that find nothing.
    for (const auto &c : cases) {
        shell::UserAttr user;
        // Init must return true for unknown and blank ids too; the tests tell these by the blank
        // members, not by the result.
        ASSERT_TRUE(user.Init(conn, QString::fromUtf8(c.id))) << user.lastError().toStdString();
        // For "ZZ" the expected value is 30 blanks, not an empty string: the members take the
        // column's width even when no row was found.
        EXPECT_EQ(user.text(QStringLiteral("ime")), padded(c.ime, 30)) << "id \"" << c.id << "\"";
        EXPECT_TRUE(user.members().has(QStringLiteral("prezime")));
        EXPECT_TRUE(user.members().has(QStringLiteral("sifra")));
        // userid keeps the argument as it was passed. The padded "A" finds Ivo's row, yet userid
        // still has its trailing blanks, and "ZZ" stays there although no user has it.
        EXPECT_EQ(user.text(QStringLiteral("userid")), QString::fromUtf8(c.id));
    }
    shell::UserAttr ivo;
    ASSERT_TRUE(ivo.Init(conn, QStringLiteral("A")));
    EXPECT_EQ(ivo.value(QStringLiteral("uq_id")), Value::integer(2)) << "the row's key takes the own member's place";
    EXPECT_EQ(ivo.text(QStringLiteral("posl_id")), padded("P2", 10));
    EXPECT_EQ(ivo.text(QStringLiteral("prezime")), padded("Ivić", 30));
    shell::UserAttr nobody;
    ASSERT_TRUE(nobody.Init(conn, QStringLiteral("ZZ")));
    // With no row to replace it, uq_id reads as the integer 0, neither blank nor null.
    EXPECT_EQ(nobody.value(QStringLiteral("uq_id")), Value::integer(0));
}

TEST_P(ContextTest, BranchRecordOfTheUsersBranch)
{
    // "P10" comes first and begins with "P1", the same trap as with the users: a match on the
    // leading part would give Split instead of Rijeka.
    addBranch(1, "P10", "Split");
    addBranch(2, "P1", "Rijeka");
    shell::Poslovnice ou;
    // The id has eight trailing blanks, the ten-character form in which the user record returns
    // posl_id, so that value can be passed on untrimmed.
    ASSERT_TRUE(ou.Init(conn, QStringLiteral("P1        ")));
    EXPECT_EQ(engine::rtrim(ou.text(QStringLiteral("mjesto"))), QStringLiteral("Rijeka"));
    EXPECT_EQ(ou.text(QStringLiteral("naziv")), padded("Poslovnica", 40));

    // A blank and an unknown branch id behave alike: Init succeeds and the members are blanks of
    // the column's width.
    for (const char *id : {"", "P9"}) {
        shell::Poslovnice none;
        ASSERT_TRUE(none.Init(conn, QString::fromUtf8(id)));
        EXPECT_EQ(none.text(QStringLiteral("mjesto")), padded("", 30)) << id;
        // addBranch does not fill postbr and no row was found here, so the member list must come
        // from the table's columns and not from data.
        EXPECT_TRUE(none.members().has(QStringLiteral("postbr")));
    }
}

TEST_P(ContextTest, FirmRecordAndItsLrnPrefix)
{
    // This runs before addFirm, while the table has no row: Init succeeds, oib is eleven blanks
    // and the prefix falls back to "00".
    shell::Company empty;
    ASSERT_TRUE(empty.Init(conn));
    EXPECT_EQ(empty.text(QStringLiteral("oib")), padded("", 11));
    EXPECT_EQ(empty.ncts.LRNPref, QStringLiteral("00"));
    EXPECT_EQ(empty.ncts.G2BICRpref, QString());

    addFirm(5, "12345678901",
            QStringLiteral("<VFPData><nctsdata><lrnpref>07</lrnpref><other>x</other></nctsdata></VFPData>"));
    addFirm(9, "99999999999", QString()); // a second row is never read
    shell::Company firm;
    ASSERT_TRUE(firm.Init(conn)) << firm.lastError().toStdString();
    // Eleven digits fill the column exactly, so this comparison needs neither padding nor rtrim,
    // unlike sjedmje in the next line.
    EXPECT_EQ(firm.text(QStringLiteral("oib")), QStringLiteral("12345678901"));
    EXPECT_EQ(engine::rtrim(firm.text(QStringLiteral("sjedmje"))), QStringLiteral("Zagreb"));
    EXPECT_EQ(firm.text(QStringLiteral("guatype")), QStringLiteral("1"));
    EXPECT_FALSE(firm.members().has(QStringLiteral("nctsdata"))) << "memo fields are not copied";
    // The memo is left out of the members but is still read: its lrnpref element ends up here.
    EXPECT_EQ(firm.ncts.LRNPref, QStringLiteral("07"));

    // The LRN of the firm object carries the firm's tax number and prefix.
    const auto lrn = shell::dbLRNGetNextValue(conn, firm);
    ASSERT_TRUE(lrn);
    // Tax number, two-digit year, prefix and a seven-digit counter, joined without separators. In
    // 2025 this is 12345678901, 25, 07 and 0000001; the padding keeps a year such as 2009 at "09".
    // The counter part is 1 because nothing was drawn before in this schema.
    EXPECT_EQ(*lrn, QStringLiteral("12345678901") + QString::number(QDate::currentDate().year() % 100).rightJustified(2, QLatin1Char('0'))
                        + QStringLiteral("07") + QStringLiteral("0000001"));

    // The XML breaks off after two opening tags. Init then fails and names the field, but the
    // firm's row has already been copied: oib is filled while the prefix keeps its default.
    run(QStringLiteral("UPDATE company SET nctsdata = ? WHERE uq_id = 5"), {Value::memo(QStringLiteral("<VFPData><nctsdata>"))});
    shell::Company broken;
    EXPECT_FALSE(broken.Init(conn));
    EXPECT_TRUE(broken.lastError().contains(QStringLiteral("nctsdata")));
    EXPECT_EQ(broken.ncts.LRNPref, QStringLiteral("00"));
    EXPECT_EQ(broken.text(QStringLiteral("oib")), QStringLiteral("12345678901"));
}

TEST(NctsData, LrnPrefixFromTheFirstRow)
{
    // Two kinds of missing prefix differ here. Without any nctsdata row the default "00" applies;
    // with a row that lacks lrnpref the result is two blanks, as for an empty field.
    // dbLRNGetNextValue refuses a blank prefix, so the difference reaches the user.
    const struct {
        const char *xml;
        const char *prefix;
    } cases[] = {
        {"", "00"},
        {"   ", "00"},
        {"<VFPData></VFPData>", "00"}, // no row
        {"<VFPData><nctsdata><lrnpref>07</lrnpref></nctsdata><nctsdata><lrnpref>08</lrnpref></nctsdata></VFPData>", "07"},
        {"<VFPData><nctsdata><lrnpref>7</lrnpref></nctsdata></VFPData>", "7 "},    // padded to two
        {"<VFPData><nctsdata><lrnpref>ABC</lrnpref></nctsdata></VFPData>", "AB"},  // taken as two
        {"<VFPData><nctsdata><other>1</other></nctsdata></VFPData>", "  "},        // a row without the element
    };
    for (const auto &c : cases) {
        QString error;
        const auto prefix = shell::lrnPrefixFromNctsData(QString::fromUtf8(c.xml), &error);
        ASSERT_TRUE(prefix) << c.xml << ": " << error.toStdString();
        EXPECT_EQ(*prefix, QString::fromUtf8(c.prefix)) << c.xml;
    }
    // Broken XML gives no value at all, not the default "00", so a caller can tell damaged
    // settings from absent ones. The error argument may be left out.
    EXPECT_FALSE(shell::lrnPrefixFromNctsData(QStringLiteral("<VFPData><nctsdata>")));
}

TEST(SettingsStore, IsSwitchedOff)
{
    shell::USERPROFILE store;
    EXPECT_TRUE(store.nosettings);
    // The id is ten blanks, not an empty string, so comparing it with an empty one would fail.
    EXPECT_EQ(store.profile_id, QString(10, QLatin1Char(' ')));
    // One row of two columns, filled with known values so that the checks below can show that
    // getsettings, which gets a pointer to the array, left it as it was.
    engine::Array layout = engine::Array::twoDim(1, 2);
    layout.at(0, 0) = Value::text(QString());
    layout.at(0, 1) = Value::integer(7);
    const Value got = store.getsettings(QStringLiteral("frm.grid1"), &layout);
    // The type counts as well as the value: the answer has to be a logical, whereas getsettingColl
    // below answers with the number 0.
    EXPECT_EQ(got, Value::logical(false)) << "false, not 0";
    EXPECT_EQ(layout.rows(), 1);
    EXPECT_EQ(layout.at(0, 1), Value::integer(7));
    EXPECT_EQ(store.putsettings(QStringLiteral("frm.grid1"), &layout), Value::logical(false));
    engine::PropertyBag coll;
    EXPECT_EQ(store.getsettingColl(QStringLiteral("frm.grid1"), coll), 0);
    EXPECT_TRUE(coll.isEmpty());
}

TEST_P(ContextTest, LookupCacheMatchesIdsAndTemplateNames)
{
    // Two rows share the id CUSTTARIFF and only the one with key 1 has a component and a module,
    // so reading "viewer" later proves which of them was used.
    run(QStringLiteral("INSERT INTO lookup (uq_id, lookup_id, formsetname, component, factoryclass, module) VALUES "
                       "(1, 'CUSTTARIFF', '', 'viewer', 'factory', 'custtariff'), (2, 'CUSTTARIFF', 'second', '', '', ''), "
                       "(3, 'VALUTA', 'valute', '', '', '')"));
    // The first template has different texts in lookup_id and templatename, which shows that
    // templates are found by their name. The second name is stored with two leading blanks.
    run(QStringLiteral("INSERT INTO looktmpl (uq_id, lookup_id, templatename, templatedata) VALUES (?, ?, ?, ?), (?, ?, ?, ?)"),
        {Value::integer(1), Value::text(QStringLiteral("DRZAVE_ID")), Value::text(QStringLiteral("DRZAVE")),
         Value::memo(QStringLiteral("cCaption=\"Države\"\r\nnWidth=300\r\n; comment\r\nlSort=.T.")),
         Value::integer(2), Value::text(QStringLiteral("VALUTA")), Value::text(QStringLiteral("  CVALUTA")),
         Value::memo(QStringLiteral("cRetFld=\"tekst\""))});
    shell::dbLookup cache;
    ASSERT_TRUE(cache.loadData(conn)) << cache.lastError().toStdString();

    // Ids are compared whole and with letter case, after blanks on either side are dropped: "
    // VALUTA" is found, "custtariff" and "CUST" are not. A miss gives an empty bag.
    const struct {
        const char *id;
        bool found;
    } ids[] = {{"CUSTTARIFF", true}, {"CUSTTARIFF   ", true}, {"  VALUTA", true}, {"custtariff", false}, {"CUST", false}, {"", false}};
    for (const auto &c : ids) {
        const engine::PropertyBag config = cache.dbGetLookupConfig(QString::fromUtf8(c.id));
        EXPECT_EQ(config.has(QStringLiteral("lookup_id")), c.found) << c.id;
        EXPECT_EQ(config.isEmpty(), !c.found) << c.id;
    }
    const engine::PropertyBag tariff = cache.dbGetLookupConfig(QStringLiteral("CUSTTARIFF"));
    EXPECT_EQ(engine::rtrim(tariff.value(QStringLiteral("component")).toText()), QStringLiteral("viewer")) << "the first row";
    EXPECT_EQ(engine::rtrim(tariff.value(QStringLiteral("module")).toText()), QStringLiteral("custtariff"));
    EXPECT_TRUE(tariff.has(QStringLiteral("factoryclass")));
    EXPECT_TRUE(tariff.has(QStringLiteral("uq_id")));

    const engine::PropertyBag drzave = cache.dbGetLookupTemplate(QStringLiteral("DRZAVE"));
    // Four lines of template text give three entries, because the line that starts with a
    // semicolon is skipped. The values are typed: the quotes are gone from the caption, 300 reads
    // as a number and .T. as a logical.
    EXPECT_EQ(drzave.size(), 3);
    EXPECT_EQ(drzave.value(QStringLiteral("ccaption")), Value::text(QStringLiteral("Države")));
    EXPECT_EQ(drzave.value(QStringLiteral("nwidth")).toNumber(), 300);
    EXPECT_EQ(drzave.value(QStringLiteral("lsort")), Value::logical(true));
    // Unlike ids, the template name asked for is not trimmed: "DRZAVE " finds nothing, and neither
    // does "  CVALUTA", although it is stored in just that form.
    for (const char *name : {"DRZAVE ", "drzave", "DRZ", "  CVALUTA"})
        EXPECT_TRUE(cache.dbGetLookupTemplate(QString::fromUtf8(name)).isEmpty()) << name;
    EXPECT_EQ(cache.dbGetLookupTemplate(QStringLiteral("CVALUTA")).size(), 1) << "the stored name's blanks do not count";

    // Loaded once: later rows are seen only after the next start.
    run(QStringLiteral("INSERT INTO lookup (uq_id, lookup_id, formsetname) VALUES (4, 'NOVI', 'novi')"));
    EXPECT_TRUE(cache.dbGetLookupConfig(QStringLiteral("NOVI")).isEmpty());

    // The global procedures read the run's cache.
    EXPECT_TRUE(shell::dbGetLookupConfig(QStringLiteral("VALUTA")).isEmpty()) << "no cache installed";
    // The global functions work on the cache behind this pointer, and the call returns the one
    // that was set before.
    const shell::dbLookup *previous = shell::setLookupCache(&cache);
    EXPECT_TRUE(shell::dbGetLookupConfig(QStringLiteral("VALUTA")).has(QStringLiteral("lookup_id")));
    EXPECT_EQ(shell::dbGetLookupTemplate(QStringLiteral("DRZAVE")).size(), 3);
    // The old pointer has to be put back before cache goes out of scope, or the global functions
    // would be left with a dangling one. The checks since the switch are EXPECTs, which do not
    // leave the test early, so this line is reached.
    shell::setLookupCache(previous);
}

TEST_P(ContextTest, LocalTariffCopyIsWrittenOnce)
{
    // jedmje and pdv_stope are fixed; the eight placeholders take the rest in column order, with
    // numidx last.
    const QString insert = QStringLiteral(
        "INSERT INTO custtariff (uq_id, tarbr, tartxt, jedmje, wto_stopa, tros, tros_iznos, nak_ceste, pdv_stope, numidx) "
        "VALUES (?, ?, ?, 'kg', ?, ?, ?, ?, '23', ?)");
    // The row with key 1 gets numidx 20 and the next one 10, so the order by numidx is the reverse
    // of the order by key or by tarbr. 0.125 and 310.5 are exact in binary, so any difference
    // after copying is a real change.
    run(insert, {Value::integer(1), Value::text(QStringLiteral("0201100000")), Value::text(QStringLiteral("Goveđe meso")),
                 Value::text(QStringLiteral("12,8 + 176,8 €/100 kg")), Value::logical(false), Value::number(0), Value::number(0.125),
                 Value::integer(20)});
    run(insert, {Value::integer(2), Value::text(QStringLiteral("2402201000")), Value::text(QStringLiteral("Cigarete")),
                 Value::text(QStringLiteral("57,6")), Value::logical(true), Value::number(310.5), Value::number(0), Value::integer(10)});
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());

    // The recorder has to exist before Init runs, since the notice is shown and cleared within
    // that call.
    NoticeRecorder notices;
    shell::dbLocTables first(work.path());
    ASSERT_TRUE(first.Init(conn)) << first.lastError().toStdString();
    EXPECT_TRUE(first.copied());
    EXPECT_EQ(first.tariffPath(), work.filePath(QStringLiteral("locdata/custtariff.db")));
    EXPECT_EQ(notices.log, QStringList({QStringLiteral("show:Učitavam podatke. "), QStringLiteral("clear")}));

    QString error;
    auto copy = first.readTariff(&error);
    ASSERT_TRUE(copy) << error.toStdString();
    // An ASSERT, because the lines below index both rows.
    ASSERT_EQ(copy->rows.size(), 2u);
    // copy is captured by reference, so after it is assigned anew further down, the column is
    // looked up in the field list of the new copy.
    const auto column = [&](const char *name) { return std::size_t(engine::fieldIndex(copy->fields, QString::fromUtf8(name))); };
    // The insert names ten columns, yet the file must carry all 17 of the table, including those
    // left unset.
    EXPECT_EQ(copy->fields.size(), 17u) << "every column";
    EXPECT_EQ(copy->rows[0][column("tarbr")].toText(), QStringLiteral("2402201000")) << "in the order of numidx";
    EXPECT_EQ(copy->rows[0][column("tros")], Value::logical(true));
    EXPECT_DOUBLE_EQ(copy->rows[0][column("tros_iznos")].toNumber(), 310.5);
    EXPECT_EQ(engine::rtrim(copy->rows[1][column("wto_stopa")].toText()), QStringLiteral("12,8 + 176,8 €/100 kg"));
    EXPECT_DOUBLE_EQ(copy->rows[1][column("nak_ceste")].toNumber(), 0.125);
    EXPECT_EQ(copy->fields[column("tartxt")].width, 254);

    // A later start neither shows the notice nor copies again, so a changed tariff is not seen.
    run(QStringLiteral("UPDATE custtariff SET tartxt = 'promijenjeno'"));
    notices.log.clear();
    // A new object on the same folder plays the next start: what it knows about the copy can only
    // come from the file there.
    shell::dbLocTables second(work.path());
    ASSERT_TRUE(second.Init(conn));
    EXPECT_FALSE(second.copied());
    EXPECT_TRUE(notices.log.isEmpty());
    copy = second.readTariff();
    ASSERT_TRUE(copy);
    EXPECT_EQ(engine::rtrim(copy->rows[0][column("tartxt")].toText()), QStringLiteral("Cigarete"));

    // Deleting the copy makes the next start copy the tariff again.
    ASSERT_TRUE(QFile::remove(second.tariffPath()));
    // Init is called again on the same object. copied() turns from false to true, so it tells
    // about the latest call, and the changed text now arrives because the table is read again.
    ASSERT_TRUE(second.Init(conn));
    EXPECT_TRUE(second.copied());
    copy = second.readTariff();
    ASSERT_TRUE(copy);
    EXPECT_EQ(engine::rtrim(copy->rows[0][column("tartxt")].toText()), QStringLiteral("promijenjeno"));
}

TEST_P(ContextTest, FailedTariffCopyLeavesNoFile)
{
    // Without the table there is nothing to read, so Init fails after the notice has been shown.
    run(QStringLiteral("DROP TABLE custtariff"));
    QTemporaryDir work;
    NoticeRecorder notices;
    shell::dbLocTables tables(work.path());
    EXPECT_FALSE(tables.Init(conn));
    EXPECT_FALSE(tables.lastError().isEmpty());
    EXPECT_FALSE(QFile::exists(tables.tariffPath()));
    // The whole folder is listed, not just the final name, so a partly written file under another
    // name would be noticed too. The list is also empty when the folder was not created.
    EXPECT_EQ(QDir(work.filePath(QStringLiteral("locdata"))).entryList(QDir::Files), QStringList());
    EXPECT_EQ(notices.log.last(), QStringLiteral("clear")) << "the notice goes also when the copy fails";
}

// TEST_P bodies run only through such an instantiation; the plain TESTs above run once, whatever
// the engine.
DBTEST_ON_BOTH_ENGINES(ContextTest);

} // namespace
