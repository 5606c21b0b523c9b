/*
 * Runs an adapter against live tables on SQLite and on PostgreSQL, from building its update lists
 * to writing a cursor's changes back. Each test starts from the two groups and three people stored
 * by SetUp. Edits made in the cursor stay pending there until tableupdate sends them, and the
 * tests then read the table with plain SQL to see what was really stored. A rival writer is played
 * by a direct UPDATE between the edit and the save. Messages the adapter shows are collected in
 * notices.log, so a test can also prove that none appeared.
 */
#include "componenttestsupport.h"

#include "engine/cursor.h"
#include "engine/guid.h"

#include <QFile>

#include <gtest/gtest.h>

using component::Condition;
using engine::Value;

namespace {

class AdapterDbTest : public comptest::ComponentDbTest {
protected:
    void SetUp() override
    {
        ComponentDbTest::SetUp();
        // A fatal assertion inside the base SetUp only leaves that function, so without this check
        // the inserts would run on a fixture that was not set up.
        if (HasFatalFailure()) return;
        run(QStringLiteral("INSERT INTO grupe (uq_id, cguid, naziv) VALUES (1, 'G1', 'Prva'), (2, 'G2', 'Druga')"));
        // The people are stored in key order, two in group 1 and one in group 2. Later tests rely
        // on goTop landing on key 11 and on these names and counts.
        addPerson(11, QStringLiteral("Horvat"), 1);
        addPerson(12, QStringLiteral("O'Hara"), 1);
        addPerson(13, QStringLiteral("Kovač"), 2);
        // The rows above were given their keys by hand; the sequences hand out keys above them.
        if (!isSqlite()) rows(QStringLiteral("SELECT setval('sq_grupe_uq_id', 500), setval('sq_osobe_uq_id', 500)"));
    }

    // The other columns are derived from the key: key 11 gives cguid P11, iznos 16.5, aktivan true
    // and promjena 2024-05-11 13:45:10. The key is also the day in May, so it must lie between 1
    // and 31.
    void addPerson(int key, const QString &name, int group)
    {
        run(QStringLiteral("INSERT INTO osobe (uq_id, cguid, puq_id, prezime, iznos, aktivan, promjena) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {Value::integer(key), Value::text(QStringLiteral("P%1").arg(key)), Value::integer(group), Value::text(name),
             Value::number(key * 1.5, 2), Value::logical(key % 2 == 1),
             Value::dateTime(engine::makeDateTime(QDate(2024, 5, key), QTime(13, 45, 10)))});
    }

    /// The surnames of the cursor's visible rows, in order.
    static QStringList names(engine::Cursor &c)
    {
        QStringList out;
        const int f = c.fieldIndex(QStringLiteral("prezime"));
        // prezime is a C(40) column, so the trailing blanks are cut before names are compared.
        for (int r : c.visibleRows()) out << engine::rtrim(c.valueAt(r, f).toText());
        return out;
    }

    /// Appends a person through the cursor as the model does: the key comes from the key source.
    static int appendPerson(engine::Cursor &c, const QString &name, const QString &guid)
    {
        // The checks here are EXPECT and not ASSERT because a fatal assertion cannot be used in a
        // function that returns a value. uq_id is left alone, so that a test can see which key the
        // append itself gave the row.
        EXPECT_TRUE(c.append());
        EXPECT_TRUE(c.replace(QStringLiteral("cguid"), Value::text(guid)));
        EXPECT_TRUE(c.replace(QStringLiteral("prezime"), Value::text(name)));
        EXPECT_TRUE(c.replace(QStringLiteral("puq_id"), Value::integer(2)));
        // The record number lets the caller find the new row again after moving the cursor
        // elsewhere.
        return c.recno();
    }
};

COMPONENT_TEST_ON_BOTH_ENGINES(AdapterDbTest);

} // namespace

TEST_P(AdapterDbTest, UpdateListsComeFromTheTablesStructure)
{
    auto c = makeAdapter(configFor(QStringLiteral("grupe"), QStringLiteral("C")));
    // Through ODBC each value in the insert is a parameter, as in ?ca__grupe.uq_id, while the
    // native text names the cursor field without the mark.
    const QString mark = isSqlite() ? QString() : QStringLiteral("?");
    EXPECT_EQ(c->engineName, isSqlite() ? QStringLiteral("NATIVE") : QStringLiteral("ODBC"));
    EXPECT_EQ(c->DataSourceType, c->engineName);
    EXPECT_EQ(c->DataSource == nullptr, isSqlite()) << "only an ODBC adapter holds the connection handle";
    EXPECT_EQ(c->UpdatableFieldList, QStringLiteral("uq_id,cguid,naziv"));
    EXPECT_EQ(c->UpdateNameList, QStringLiteral("uq_id grupe.uq_id,cguid grupe.cguid,naziv grupe.naziv"));
    EXPECT_EQ(c->InsertCmd, QStringLiteral("INSERT INTO grupe(uq_id,cguid,naziv) Values (%1ca__grupe.uq_id,%1ca__grupe.cguid,%1ca__grupe.naziv)").arg(mark));
    // In mode C the inserted row is found again by its CGUID and its UQ_ID is read back, so one
    // list names the search field and the other the field to fetch.
    EXPECT_EQ(c->InsertCmdRefreshKeyFieldList, QStringLiteral("CGUID"));
    EXPECT_EQ(c->InsertCmdRefreshFieldList, QStringLiteral("UQ_ID"));
    EXPECT_EQ(c->UpdateCmdRefreshFieldList, QString());
    EXPECT_EQ(c->CursorSchema, QStringLiteral("uq_id I(4,0),cguid C(32,0),naziv C(30,0)"));

    // Mode M uses the same insert but reads nothing back, so both refresh lists stay empty.
    auto m = makeAdapter(configFor(QStringLiteral("grupe"), QStringLiteral("M")));
    EXPECT_EQ(m->InsertCmd, c->InsertCmd);
    EXPECT_TRUE(m->InsertCmdRefreshKeyFieldList.isEmpty());
    EXPECT_TRUE(m->InsertCmdRefreshFieldList.isEmpty());

    // Fields filled by the server are added after UQ_ID for an insert, giving UQ_ID,A,B. For an
    // update they stand alone, since the key of an existing row is already known.
    auto serverSide = configFor(QStringLiteral("grupe"), QStringLiteral("C"));
    serverSide->set(QStringLiteral("ServerSideFieldList"), Value::text(QStringLiteral("A,B")));
    auto s = makeAdapter(serverSide);
    EXPECT_EQ(s->InsertCmdRefreshFieldList, QStringLiteral("UQ_ID,A,B"));
    EXPECT_EQ(s->UpdateCmdRefreshFieldList, QStringLiteral("A,B"));

    // Without a key field no row could be addressed, so the lists and the insert stay empty and
    // updateTarget gives a reason instead of a target. The cursor is still filled: such an adapter
    // can read but not write.
    auto readOnly = configFor(QStringLiteral("grupe"));
    readOnly->set(QStringLiteral("KeyFieldList"), Value::text(QString()));
    auto r = makeAdapter(readOnly);
    EXPECT_TRUE(r->UpdateNameList.isEmpty());
    EXPECT_TRUE(r->UpdatableFieldList.isEmpty());
    EXPECT_TRUE(r->InsertCmd.isEmpty());
    EXPECT_TRUE(r->InsertCmdRefreshKeyFieldList.isEmpty());
    ASSERT_NE(r->cursor(), nullptr);
    QString why;
    EXPECT_FALSE(r->updateTarget(&why).has_value());
    EXPECT_FALSE(why.isEmpty());
}

TEST_P(AdapterDbTest, ConfiguringFillsTheCursorAndRequeryRefreshesOrRebuildsIt)
{
    auto a = makeAdapter(configFor(QStringLiteral("osobe")));
    engine::Cursor *c = a->cursor();
    ASSERT_NE(c, nullptr) << a->lastError().toStdString();
    EXPECT_EQ(session.cursor(QStringLiteral("CA__OSOBE")), c);
    EXPECT_EQ(c->bufferMode(), engine::BufferMode::Table);
    EXPECT_EQ(names(*c), (QStringList{QStringLiteral("Horvat"), QStringLiteral("O'Hara"), QStringLiteral("Kovač")}));
    EXPECT_TRUE(notices.log.isEmpty());

    // Without force the open cursor is refreshed in place and shows the table as it is now.
    addPerson(14, QStringLiteral("Babić"), 2);
    // The pointer compared below must stay the same, because code that holds the cursor goes on
    // using it after a plain requery.
    EXPECT_TRUE(a->requery());
    EXPECT_EQ(a->cursor(), c);
    EXPECT_EQ(c->visibleCount(), 4);

    // With Nodata the open cursor is built anew, with its columns and no rows.
    a->Nodata = true;
    EXPECT_TRUE(a->requery());
    // The cursor is asked for again after the rebuild, and the pointer taken earlier is not used
    // from here on, since the rebuild may have replaced the object.
    ASSERT_NE(a->cursor(), nullptr);
    EXPECT_EQ(a->cursor()->recordCount(), 0);
    EXPECT_EQ(a->cursor()->fieldCount(), 9);
    EXPECT_TRUE(a->CursorSchema.startsWith(QStringLiteral("uq_id I(4,0),cguid C(32,0),puq_id I(4,0),prezime C(40,0)")));

    // The first fill of an adapter configured with Nodata brings no rows either.
    auto nodata = configFor(QStringLiteral("grupe"));
    nodata->set(QStringLiteral("Nodata"), Value::logical(true));
    auto g = makeAdapter(nodata);
    ASSERT_NE(g->cursor(), nullptr);
    EXPECT_EQ(g->cursor()->recordCount(), 0);
    // Clearing Nodata alone changes nothing in the cursor; the forced requery then brings both
    // groups.
    g->Nodata = false;
    EXPECT_TRUE(g->requery(true));
    EXPECT_EQ(g->cursor()->recordCount(), 2);
}

TEST_P(AdapterDbTest, AFilterValueIsBoundNeverPasted)
{
    const QString log = dir_.filePath(QStringLiteral("SqlLog.txt"));
    // The log is switched on before the adapter is made, so that the statements of its fills are
    // written to it.
    base::setSqlLogPath(log);
    base::setNsqllog(1);
    auto a = makeAdapter(configFor(QStringLiteral("osobe")));
    a->setfilter(a->objtofilter(comptest::bag({{"prezime", Value::text(QStringLiteral("O'Hara"))}})));
    ASSERT_TRUE(a->requery(true)) << a->lastError().toStdString();
    EXPECT_EQ(names(*a->cursor()), QStringList{QStringLiteral("O'Hara")});

    // The new filter replaces the one on the name. Were the two combined, no row would match, as
    // key 13 belongs to Kovač and not to O'Hara.
    a->setfilter(a->idtofilter(comptest::bag({{"UQ_ID", Value::integer(13)}})));
    ASSERT_TRUE(a->requery(true)) << a->lastError().toStdString();
    EXPECT_EQ(names(*a->cursor()), QStringList{QStringLiteral("Kovač")});

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("prezime = ?"))) << logged.toStdString();
    // The search is for Hara without the quote, because a value pasted as a literal would appear
    // as O''Hara and a search for O'Hara would miss it.
    EXPECT_FALSE(logged.contains(QStringLiteral("Hara"))) << logged.toStdString();
}

TEST_P(AdapterDbTest, AJoinedReadKeepsTheAdaptersOwnColumns)
{
    auto a = makeAdapter(configFor(QStringLiteral("osobe")));
    auto joins = std::make_shared<std::vector<component::JoinItem>>();
    // Both tables have columns named uq_id and cguid, so the join condition and the filter name
    // the table each one belongs to.
    joins->push_back({QStringLiteral("GRUPE"), QStringLiteral("osobe.puq_id = grupe.uq_id")});
    a->setjoin(joins);
    a->setfilter({QStringLiteral("grupe.cguid = ? AND grupe.uq_id = ?"), {Value::text(QStringLiteral("G1")), Value::integer(1)}});
    ASSERT_TRUE(a->requery(true)) << a->lastError().toStdString();
    EXPECT_EQ(names(*a->cursor()), (QStringList{QStringLiteral("Horvat"), QStringLiteral("O'Hara")}));
    // Nine is the column count of osobe alone. A plain * over the join would have added the
    // columns of grupe.
    EXPECT_EQ(a->cursor()->fieldCount(), 9);
}

TEST_P(AdapterDbTest, DateTimeColumnsKeepTheirTimeOfDay)
{
    auto a = makeAdapter(configFor(QStringLiteral("osobe")));
    engine::Cursor *c = a->cursor();
    ASSERT_NE(c, nullptr);
    const int f = c->fieldIndex(QStringLiteral("promjena"));
    ASSERT_GE(f, 0);
    // The type is checked apart from the value, because a column read as a plain date would lose
    // 13:45:10.
    EXPECT_EQ(c->fields()[std::size_t(f)].type, engine::Type::DateTime);
    c->goTop();
    EXPECT_EQ(c->value(f).toDateTime(), engine::makeDateTime(QDate(2024, 5, 11), QTime(13, 45, 10)));
    EXPECT_TRUE(a->CursorSchema.contains(QStringLiteral("promjena T(")));
}

TEST_P(AdapterDbTest, AFailedFillShowsItsMessageAndKeepsThePreviousCursor)
{
    auto a = makeAdapter(configFor(QStringLiteral("osobe")));
    engine::Cursor *before = a->cursor();
    ASSERT_NE(before, nullptr);
    // No column has this name, so the statement itself fails, which is different from a filter
    // that matches no row.
    a->setfilter({QStringLiteral("nepostojece = ?"), {Value::integer(1)}});
    // Both ways of reading are tried: true fills the cursor again, false refreshes the open one.
    // The log is emptied in each round so that the single message counted belongs to that round.
    for (bool force : {true, false}) {
        notices.log.clear();
        EXPECT_FALSE(a->requery(force));
        ASSERT_EQ(notices.log.size(), 1);
        EXPECT_EQ(notices.log[0], QStringLiteral("box:Greška u CA [CA__OSOBE] [") + a->SelectCmd.trimmed() + QLatin1Char(']'));
        EXPECT_EQ(a->cursor(), before);
        EXPECT_EQ(before->visibleCount(), 3) << (force ? "fill" : "refresh");
    }
    // The filter is still set, so even a read for the columns alone fails. The old cursor must
    // survive this too, with its three rows, although Nodata asks for an empty one.
    a->Nodata = true;
    EXPECT_FALSE(a->requery()) << "the structure fill fails as well";
    EXPECT_EQ(a->cursor(), before);
    EXPECT_EQ(before->visibleCount(), 3);
}

TEST_P(AdapterDbTest, RequeryRefusesToDropUnsavedChanges)
{
    auto a = makeAdapter(configFor(QStringLiteral("osobe")));
    engine::Cursor *c = a->cursor();
    c->goTop();
    // Rows are buffered, so this edit exists only in the cursor. A refresh would overwrite it,
    // which is why requery must return false, show one message and leave the new name in place.
    ASSERT_TRUE(c->replace(QStringLiteral("prezime"), Value::text(QStringLiteral("Promijenjen"))));
    EXPECT_FALSE(a->requery());
    EXPECT_EQ(notices.log.size(), 1);
    EXPECT_TRUE(c->hasPendingChanges());
    EXPECT_EQ(names(*c).value(0), QStringLiteral("Promijenjen"));
}

TEST_P(AdapterDbTest, ChkifexistAsksTheTableNotTheCursor)
{
    auto a = makeAdapter(configFor(QStringLiteral("osobe")));
    // The filter allows only key 11, yet Kovač with key 13 is found below, which shows that the
    // question goes to the table without it.
    a->setfilter({QStringLiteral("uq_id = ?"), {Value::integer(11)}}); // neither filter nor joins take part
    bool ran = false;
    EXPECT_TRUE(a->chkifexist(a->objtofilter(comptest::bag({{"prezime", Value::text(QStringLiteral("Kovač"))}})), &ran));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(a->chkifexist(a->objtofilter(comptest::bag({{"prezime", Value::text(QStringLiteral("Kova"))}}))))
        << "the value is compared whole";
    EXPECT_FALSE(a->chkifexist(a->objtofilter(comptest::bag({{"prezime", Value::text(QStringLiteral("kovač"))}}))))
        << "letter case counts";
    EXPECT_TRUE(a->chkifexist(a->objtofilter(comptest::bag({{"prezime", Value::text(QStringLiteral("Kovač   "))}}))))
        << "trailing blanks do not count";

    // The uniqueness test of the current row leaves the row itself out.
    const Condition self = a->objtofilter(comptest::bag({{"prezime", Value::text(QStringLiteral("Kovač"))}}))
                               .joined(QStringLiteral(" AND NOT "), a->idtofilter(comptest::bag({{"UQ_ID", Value::integer(13)}})));
    EXPECT_FALSE(a->chkifexist(self));

    EXPECT_TRUE(a->chkifexist(Condition{})) << "an empty condition asks for any row";
    run(QStringLiteral("DELETE FROM osobe"));
    // With the table empty the answer is false but ran is true. The next call also returns false,
    // and only ran, now false, shows that its query failed.
    EXPECT_FALSE(a->chkifexist(Condition{}, &ran));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(a->chkifexist({QStringLiteral("nepostojece = 1"), {}}, &ran));
    EXPECT_FALSE(ran) << "a query that cannot run is told apart from no row";
    EXPECT_TRUE(notices.log.isEmpty()) << "chkifexist shows no message";
}

TEST_P(AdapterDbTest, WritesBackInsertsUpdatesAndDeletesWithTheKeyDrawnAtAppend)
{
    for (const QString &mode : {QStringLiteral("C"), QStringLiteral("M")}) {
        SCOPED_TRACE(mode.toStdString());
        // The first round leaves changed rows behind, so the table is emptied and refilled for
        // each mode. Only keys 11 and 12 are put back.
        run(QStringLiteral("DELETE FROM osobe"));
        addPerson(11, QStringLiteral("Horvat"), 1);
        addPerson(12, QStringLiteral("O'Hara"), 1);
        auto a = makeAdapter(configFor(QStringLiteral("osobe"), mode));
        engine::Cursor *c = a->cursor();
        ASSERT_NE(c, nullptr);

        const QString guid = engine::getGUID();
        const int added = appendPerson(*c, QStringLiteral("Novak"), guid);
        const qint64 key = c->valueAt(added, c->fieldIndex(QStringLiteral("uq_id"))).toInteger();
        EXPECT_GT(key, 0) << "the key is drawn when the row is appended";
        // One save has to carry all three kinds of change: the new Novak row, a new amount for key
        // 11 and the deletion of key 12.
        c->goTop();
        ASSERT_TRUE(c->replace(QStringLiteral("iznos"), Value::number(99.5)));
        ASSERT_TRUE(c->skip());
        ASSERT_TRUE(c->deleteRow());

        QString error;
        ASSERT_TRUE(a->tableupdate(&error)) << error.toStdString();
        EXPECT_FALSE(c->hasPendingChanges());
        // The key drawn at append must survive the save, because other rows may already refer to
        // it.
        EXPECT_EQ(c->valueAt(added, c->fieldIndex(QStringLiteral("uq_id"))).toInteger(), key);
        const auto stored = rows(QStringLiteral("SELECT uq_id, cguid, prezime, iznos FROM osobe ORDER BY uq_id"));
        // Three rows less the deleted one leave two: key 11, with iznos changed from 16.5 to 99.5,
        // and the new person.
        ASSERT_EQ(stored.size(), 2u);
        EXPECT_EQ(stored[0][0].toInteger(), 11);
        EXPECT_DOUBLE_EQ(stored[0][3].toNumber(), 99.5);
        EXPECT_EQ(stored[1][0].toInteger(), key);
        EXPECT_EQ(engine::rtrim(stored[1][1].toText()), guid);
        EXPECT_EQ(engine::rtrim(stored[1][2].toText()), QStringLiteral("Novak"));
    }
}

TEST_P(AdapterDbTest, AConflictFailsTheWriteAndKeepsEveryChangePending)
{
    auto a = makeAdapter(configFor(QStringLiteral("osobe")));
    engine::Cursor *c = a->cursor();
    const int added = appendPerson(*c, QStringLiteral("Novak"), engine::getGUID());
    c->goTop();
    ASSERT_TRUE(c->replace(QStringLiteral("prezime"), Value::text(QStringLiteral("Horvatić"))));
    // The cursor still holds Horvat as the old name of row 11, while the table now has another
    // one, so the adapter's update must not go through.
    run(QStringLiteral("UPDATE osobe SET prezime = 'Netko drugi' WHERE uq_id = 11"));

    QString error;
    EXPECT_FALSE(a->tableupdate(&error));
    EXPECT_FALSE(error.isEmpty());
    // The insert had no conflict of its own, yet it stays pending with the update. If it were
    // marked as saved after the rollback, the new row would be lost.
    EXPECT_EQ(c->pendingCount(), 2);
    EXPECT_EQ(c->rowState(added), engine::RowState::Appended);
    EXPECT_EQ(rows(QStringLiteral("SELECT uq_id FROM osobe")).size(), 3u) << "the insert was rolled back with the update";
    // A depth of zero shows that the failed write closed the transaction it had opened.
    EXPECT_EQ(conn().transactionDepth(), 0);
}

TEST_P(AdapterDbTest, ClientKeyModeRefusesANewRowItCannotFindAgain)
{
    auto a = makeAdapter(configFor(QStringLiteral("osobe"), QStringLiteral("C")));
    engine::Cursor *c = a->cursor();
    // The empty GUID is the point of the test: mode C looks the new row up by its CGUID after the
    // insert, and a blank one identifies nothing. The save is refused and the table keeps its
    // three rows.
    appendPerson(*c, QStringLiteral("Bez ključa"), QString());
    QString error;
    EXPECT_FALSE(a->tableupdate(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("CGUID"))) << error.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT uq_id FROM osobe")).size(), 3u);
    EXPECT_TRUE(c->hasPendingChanges());

    // In mode M the same row is simply stored under the key it was given.
    a->keyfieldvalueretreivemode = QStringLiteral("M");
    // The refresh lists depend on the mode, so they have to be built again after it changes. The
    // refused row is still pending and is what the next save writes.
    a->buildautoupdate();
    EXPECT_TRUE(a->tableupdate(&error)) << error.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT uq_id FROM osobe")).size(), 4u);
}

TEST_P(AdapterDbTest, AutoNumberModeReadsTheKeyBackFromItsInsert)
{
    auto a = makeAdapter(configFor(QStringLiteral("grupe"), QStringLiteral("A")));
    engine::Cursor *c = a->cursor();
    ASSERT_TRUE(c->append());
    ASSERT_TRUE(c->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Treća"))));
    // The key is noted before the save, so that the stored row can be compared with it afterwards.
    const qint64 key = c->value(c->fieldIndex(QStringLiteral("uq_id"))).toInteger();
    ASSERT_TRUE(c->goTop());
    ASSERT_TRUE(c->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Prva i jedina"))));
    QString error;
    ASSERT_TRUE(a->tableupdate(&error)) << error.toStdString();
    EXPECT_FALSE(c->hasPendingChanges());
    EXPECT_EQ(a->SesGuid.isEmpty(), !isSqlite()) << "through ODBC the insert's GUID is cleared once its key is read";
    const auto stored = rows(QStringLiteral("SELECT uq_id, naziv FROM grupe ORDER BY uq_id"));
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(engine::rtrim(stored[0][1].toText()), QStringLiteral("Prva i jedina"));
    EXPECT_EQ(stored[2][0].toInteger(), key);

    // A failure after the insert rolls it back and leaves the row appended.
    ASSERT_TRUE(c->append());
    ASSERT_TRUE(c->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Četvrta"))));
    c->goTop();
    ASSERT_TRUE(c->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Opet"))));
    // Row 1 is changed behind the cursor's back, so saving Opet fails after the insert of Četvrta
    // has gone through. Both changes stay pending and the table is back at three groups.
    run(QStringLiteral("UPDATE grupe SET naziv = 'Tuđa' WHERE uq_id = 1"));
    EXPECT_FALSE(a->tableupdate(&error));
    EXPECT_EQ(c->pendingCount(), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT uq_id FROM grupe")).size(), 3u);
}

TEST_P(AdapterDbTest, FieldsTheDatabaseFillsAreReadBackAfterTheCommit)
{
    if (isSqlite()) {
        // An SQLite trigger cannot assign to NEW, so it updates the row after the insert, while
        // the PostgreSQL one sets the field beforehand. Both build the text from the key, so one
        // expected value serves both engines.
        run(QStringLiteral("CREATE TRIGGER osobe_napomena AFTER INSERT ON osobe BEGIN "
                           "UPDATE osobe SET napomena = 'iz baze ' || NEW.uq_id WHERE uq_id = NEW.uq_id; END"));
    } else {
        run(QStringLiteral("CREATE FUNCTION osobe_napomena() RETURNS trigger AS $$ BEGIN "
                           "NEW.napomena := 'iz baze ' || NEW.uq_id; RETURN NEW; END $$ LANGUAGE plpgsql"));
        run(QStringLiteral("CREATE TRIGGER osobe_napomena BEFORE INSERT OR UPDATE ON osobe FOR EACH ROW EXECUTE FUNCTION osobe_napomena()"));
    }
    auto config = configFor(QStringLiteral("osobe"), QStringLiteral("C"));
    // Naming the field here tells the adapter to fetch it after a write; the cursor has no other
    // way to learn what the trigger stored.
    config->set(QStringLiteral("ServerSideFieldList"), Value::text(QStringLiteral("napomena")));
    auto a = makeAdapter(config);
    engine::Cursor *c = a->cursor();
    const int added = appendPerson(*c, QStringLiteral("Novak"), engine::getGUID());
    const qint64 key = c->valueAt(added, c->fieldIndex(QStringLiteral("uq_id"))).toInteger();

    // This outer transaction keeps the adapter's write from being final. The value is fetched only
    // when the outer commit succeeds, so the cursor does not show data that a rollback could still
    // take away.
    ASSERT_TRUE(conn().begin());
    QString error;
    ASSERT_TRUE(a->tableupdate(&error)) << error.toStdString();
    EXPECT_TRUE(c->valueAt(added, c->fieldIndex(QStringLiteral("napomena"))).toText().isEmpty()) << "not before the commit";
    ASSERT_TRUE(conn().commit());
    EXPECT_EQ(c->valueAt(added, c->fieldIndex(QStringLiteral("napomena"))).toText(), QStringLiteral("iz baze %1").arg(key));
    // The value read back comes from the table and must not count as an edit, or the next save
    // would write it again.
    EXPECT_FALSE(c->hasPendingChanges());
}
