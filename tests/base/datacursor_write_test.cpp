/*
 * Checks how edits made in an adapter's cursor reach the database and what is left in the buffer
 * when they don't. Changes are held pending in the cursor, commit writes them through the
 * adapter's connection, and stored() and keyOf() then read the table directly, so cursor and table
 * are compared independently. A second connection with its own session plays another workstation,
 * which gives stale rows, interleaved keys and deleted rows. The remaining tests cover the steps
 * around a save: re-reading a row, default values, the import key and the archive of changed rows.
 */
#include "querytestsupport.h"

#include "base/datacursor.h"
#include "base/querycursor.h"

#include "engine/guid.h"
#include "engine/schema.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using base::datacursor;
using engine::rtrim;
using engine::Value;

namespace {

// Failure messages are streamed as std::string, since QString has no standard stream output.
std::string str(const QString &s) { return s.toStdString(); }

// Takes five of the nine columns of valuta, so a test can tell lists built from the table from
// lists built from the select.
const QString kValutaSelect = QStringLiteral("select uq_id, sifra, naziv, tecaj, vrijeme from valuta order by uq_id");

/// Two workstations on one database: the fixture's connection and session, and a second
/// connection with a data session of its own.
class DataCursorWriteTest : public QueryTest {
protected:
    void SetUp() override
    {
        QueryTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(db_->open(conn2)) << str(db_->error());
    }
    // A fatal end in any of these tests counts as a failure. The second session's cursors are
    // closed before their connection, and the base fixture is taken down last.
    void TearDown() override
    {
        EXPECT_EQ(fatalEnds, 0);
        session2.closeAll();
        conn2.close();
        QueryTest::TearDown();
    }

    /// An updatable adapter of valuta set up as crecursorRW sets it up, on any connection.
    static std::unique_ptr<datacursor> openValuta(engine::Connection &c, engine::DataSession &s,
                                                  const QString &sql = kValutaSelect)
    {
        auto d = std::make_unique<datacursor>(&c, s);
        d->setCupdatetable(QStringLiteral("valuta"));
        d->setCkeyfield(QStringLiteral("uq_id"));
        d->setCsqlparserstring(sql);
        // Both workstations use the same alias; that works because each has a session of its own.
        d->setAlias(QStringLiteral("val"));
        // EXPECT is used because ASSERT needs a function returning void. The adapter is returned
        // even after a failure, so callers would go on with a cursor that may be null.
        EXPECT_TRUE(d->initca());
        EXPECT_NE(d->cursor(), nullptr);
        return d;
    }

    /// One column of the stored row of valuta with the key.
    Value stored(qint64 key, const QString &column)
    {
        // A column name cannot be bound as a parameter, so it is put into the text, while the key
        // is bound. A missing row gives null without a failure of its own.
        const auto rs = conn.query(QStringLiteral("SELECT %1 FROM valuta WHERE uq_id = ?").arg(column), {Value::integer(key)});
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError());
        if (!rs || rs->rows.empty()) return Value::null();
        return rs->rows.front().front();
    }
    /// The key of the stored row with the code; 0 when none.
    qint64 keyOf(const QString &sifra)
    {
        const auto rs = conn.query(QStringLiteral("SELECT uq_id FROM valuta WHERE sifra = ?"), {Value::text(sifra)});
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError());
        // Two rows with the same code give 0 as well, so a matching key also shows that the code
        // was stored only once.
        return rs && rs->rows.size() == 1 ? rs->rows.front().front().toInteger() : 0;
    }
    // Moves the cursor's own pointer, and later calls such as replace and refreshfildlist act on
    // that row. The code is placed between apostrophes and must not contain one.
    static bool moveTo(engine::Cursor &c, const QString &sifra)
    {
        return c.locate(QStringLiteral("sifra = '%1'").arg(sifra));
    }

    engine::Connection conn2;
    engine::DataSession session2;
};

TEST_P(DataCursorWriteTest, TheUpdateListsComeFromTheTableColumnsAndNeedTheKeyField)
{
    auto a = openValuta(conn, session);
    EXPECT_EQ(a->tables(), QStringLiteral("valuta"));
    EXPECT_EQ(a->keyfieldlist(), QStringLiteral("uq_id"));
    // All nine table columns are listed although the select reads five, and the key is among them.
    EXPECT_EQ(a->updatablefieldlist(), QStringLiteral("uq_id,sifra,naziv,tecaj,iznos,datum,vrijeme,aktivan,napomena"));
    EXPECT_TRUE(a->csqlnamelist().startsWith(QStringLiteral("uq_id valuta.uq_id,sifra valuta.sifra,naziv valuta.naziv,")));
    EXPECT_EQ(a->updatenamelist(), a->csqlnamelist());
    EXPECT_TRUE(a->updateSchema().startsWith(QStringLiteral("uq_id I("))) << str(a->updateSchema());
    EXPECT_TRUE(a->updateSchema().contains(QStringLiteral(",vrijeme T("))) << str(a->updateSchema());

    // Without a key field nothing is written back, and the save says so.
    datacursor b(&conn, session2);
    b.setCupdatetable(QStringLiteral("valuta"));
    b.setCsqlparserstring(kValutaSelect);
    b.setAlias(QStringLiteral("ro"));
    ASSERT_TRUE(b.initca());
    // The name list is still built without a key field; just the two lists that permit updates
    // stay empty.
    EXPECT_FALSE(b.csqlnamelist().isEmpty());
    EXPECT_TRUE(b.updatablefieldlist().isEmpty());
    EXPECT_TRUE(b.updatenamelist().isEmpty());
    ASSERT_TRUE(b.cursor()->goTop());
    // Buffering is switched on by hand so that there is a pending change for commit to refuse.
    ASSERT_TRUE(b.cursor()->setBufferMode(engine::BufferMode::Table));
    ASSERT_TRUE(b.cursor()->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("X"))));
    EXPECT_FALSE(b.commit());
    EXPECT_FALSE(b.lastError().isEmpty());
    // Reading the table shows that the refused save changed nothing there.
    EXPECT_EQ(rtrim(stored(1, QStringLiteral("naziv")).toText()), QStringLiteral("Euro"));
}

// Keys are drawn when a row is appended, before any save, so two workstations could draw the same
// one if each counted from its own rows. Saves alternate between them, and each key is followed
// from the append through the commit to the table.
TEST_P(DataCursorWriteTest, KeysDrawnAtAppendAreStoredAndStayDistinctAcrossCursorsAndWorkstations)
{
    auto a = base::crecursorRW(kValutaSelect, QStringLiteral("uq_id"), QStringLiteral("valuta"), QStringLiteral("val"));
    ASSERT_NE(a, nullptr);
    engine::Cursor *ca = a->cursor();
    auto b = openValuta(conn2, session2);
    engine::Cursor *cb = b->cursor();

    std::vector<std::pair<QString, qint64>> appended;
    auto add = [&](datacursor &d, engine::Cursor &c, const QString &sifra) {
        ASSERT_TRUE(c.append());
        // The key is noted before the save, as the reference for both the cursor and the stored
        // row.
        const qint64 key = c.value(0).toInteger();
        ASSERT_TRUE(c.replace(QStringLiteral("sifra"), Value::text(sifra)));
        ASSERT_TRUE(d.commit()) << str(d.lastError());
        EXPECT_FALSE(c.hasPendingChanges());
        EXPECT_EQ(c.value(0).toInteger(), key) << "the key after the save is the key drawn at append";
        EXPECT_EQ(keyOf(sifra), key) << "the stored key is the cursor's key";
        appended.emplace_back(sifra, key);
    };
    // Alternating makes each side draw again after the other has stored a row.
    add(*a, *ca, QStringLiteral("GBP"));
    add(*b, *cb, QStringLiteral("JPY"));
    add(*a, *ca, QStringLiteral("AUD"));
    add(*b, *cb, QStringLiteral("NOK"));

    // The set starts with the keys of the three rows already in valuta, and insert reports false
    // for a key already seen. Three rows and four appended ones make the seven counted below.
    std::set<qint64> keys{1, 2, 3};
    for (const auto &[sifra, key] : appended) EXPECT_TRUE(keys.insert(key).second) << "key " << key << " of " << str(sifra);
    EXPECT_EQ(valutaRows(), 7);
}

TEST_P(DataCursorWriteTest, ABranchKeyedTableGetsItsKeysWithThePrefixAtAppend)
{
    engine::Schema schema;
    QString error;
    ASSERT_TRUE(schema.addChangeText(2, QStringLiteral("TABLE faktura_z\nuq_id K(10)\nozn_dok C(20)\nKEY uq_id\n"), &error));
    ASSERT_TRUE(schema.migrate(conn, &error)) << str(error);
    const QString select = QStringLiteral("select uq_id, ozn_dok from faktura_z order by uq_id");
    auto a = base::crecursorRW(select, QStringLiteral("uq_id"), QStringLiteral("faktura_z"), QStringLiteral("fak"));
    ASSERT_NE(a, nullptr);
    auto b = std::make_unique<datacursor>(&conn2, session2);
    b->setCupdatetable(QStringLiteral("faktura_z"));
    b->setCkeyfield(QStringLiteral("uq_id"));
    b->setCsqlparserstring(select);
    b->setAlias(QStringLiteral("fak"));
    ASSERT_TRUE(b->initca());

    std::vector<QString> keys;
    // The first adapter comes round again after the second, so its next key is drawn with a
    // foreign row already stored.
    for (datacursor *d : {a.get(), b.get(), a.get()}) {
        engine::Cursor *c = d->cursor();
        ASSERT_TRUE(c->append(&error)) << str(error);
        keys.push_back(c->value(0).toText());
        // The size is taken after the push, so the rows become R-1, R-2 and R-3, and sorting by
        // ozn_dok gives back the order of drawing.
        ASSERT_TRUE(c->replace(QStringLiteral("ozn_dok"), Value::text(QStringLiteral("R-%1").arg(keys.size()))));
        ASSERT_TRUE(d->commit()) << str(d->lastError());
    }
    // Only the first key is fixed in full, at the ten characters of K(10). The later ones need
    // only be distinct, whatever numbers the second workstation draws.
    EXPECT_EQ(keys[0], QStringLiteral("0100000001"));
    EXPECT_EQ(std::set<QString>(keys.begin(), keys.end()).size(), 3u) << "every workstation draws keys of its own";
    const auto rs = conn.query(QStringLiteral("SELECT uq_id, ozn_dok FROM faktura_z ORDER BY ozn_dok"));
    ASSERT_TRUE(rs && rs->rows.size() == 3) << str(conn.lastError());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(rs->rows[i][0].toText(), keys[i]);
}

// The first save changes another field, so the time must come through untouched down to its
// seconds; the second writes the time itself.
TEST_P(DataCursorWriteTest, DateTimesStayDateTimesThroughUpdates)
{
    auto a = openValuta(conn, session);
    engine::Cursor *c = a->cursor();
    EXPECT_EQ(c->fields()[std::size_t(c->fieldIndex(QStringLiteral("vrijeme")))].type, engine::Type::DateTime);
    ASSERT_TRUE(moveTo(*c, QStringLiteral("EUR")));
    ASSERT_TRUE(c->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Euro novi"))));
    ASSERT_TRUE(a->commit()) << str(a->lastError());
    EXPECT_EQ(stored(1, QStringLiteral("vrijeme")).toDateTime(), wallClock(2024, 3, 1, 13, 45, 59));
    EXPECT_EQ(rtrim(stored(1, QStringLiteral("naziv")).toText()), QStringLiteral("Euro novi"));

    ASSERT_TRUE(c->replace(QStringLiteral("vrijeme"), Value::dateTime(wallClock(2024, 5, 6, 7, 8, 9))));
    ASSERT_TRUE(a->commit()) << str(a->lastError());
    EXPECT_EQ(stored(1, QStringLiteral("vrijeme")).toDateTime(), wallClock(2024, 5, 6, 7, 8, 9));
}

// The second workstation's save carries three changes, of which only the EUR update conflicts. The
// USD update and the new NOK row would succeed alone, so finding neither in the table shows that
// the save is all or nothing.
TEST_P(DataCursorWriteTest, AConflictFailsTheSaveOverwritesNothingAndKeepsTheBufferForARetry)
{
    auto a = openValuta(conn, session);
    auto b = openValuta(conn2, session2);
    engine::Cursor *ca = a->cursor();
    engine::Cursor *cb = b->cursor();

    ASSERT_TRUE(moveTo(*ca, QStringLiteral("EUR")));
    ASSERT_TRUE(ca->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Euro A"))));
    ASSERT_TRUE(moveTo(*cb, QStringLiteral("EUR")));
    ASSERT_TRUE(cb->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Euro B"))));
    ASSERT_TRUE(moveTo(*cb, QStringLiteral("USD")));
    ASSERT_TRUE(cb->replace(QStringLiteral("tecaj"), Value::number(7.25, 6)));
    ASSERT_TRUE(cb->append());
    const qint64 newKey = cb->value(0).toInteger();
    ASSERT_TRUE(cb->replace(QStringLiteral("sifra"), Value::text(QStringLiteral("NOK"))));

    // This save makes the old value that the second buffer holds for EUR out of date, which is
    // what its commit must notice.
    ASSERT_TRUE(a->commit()) << str(a->lastError());
    EXPECT_FALSE(b->commit());
    EXPECT_FALSE(b->lastError().isEmpty());

    // Nothing of the second save reached the table.
    EXPECT_EQ(rtrim(stored(1, QStringLiteral("naziv")).toText()), QStringLiteral("Euro A"));
    // The rate from before the save: the update to 7.25 did not stay although nobody else had
    // touched that row.
    EXPECT_DOUBLE_EQ(stored(2, QStringLiteral("tecaj")).toNumber(), 6.9);
    EXPECT_EQ(keyOf(QStringLiteral("NOK")), 0);
    // Its buffer is as it was: every change pending, the appended row with its key.
    EXPECT_EQ(cb->pendingCount(), 3);
    ASSERT_TRUE(moveTo(*cb, QStringLiteral("EUR")));
    EXPECT_EQ(rtrim(cb->value(QStringLiteral("naziv"))->toText()), QStringLiteral("Euro B"));
    ASSERT_TRUE(moveTo(*cb, QStringLiteral("NOK")));
    // The appended row keeps the key it drew, so the retry stores it under the same number.
    EXPECT_EQ(cb->value(0).toInteger(), newKey);

    // Re-reading the refused row keeps the user's change and takes what is stored as its old
    // state: the retry goes through.
    ASSERT_TRUE(moveTo(*cb, QStringLiteral("EUR")));
    ASSERT_TRUE(b->refreshfildlist()) << str(b->lastError());
    EXPECT_EQ(rtrim(cb->value(QStringLiteral("naziv"))->toText()), QStringLiteral("Euro B"));
    // The retry writes all three changes, the two that were held back without being at fault
    // included.
    ASSERT_TRUE(b->commit()) << str(b->lastError());
    EXPECT_EQ(rtrim(stored(1, QStringLiteral("naziv")).toText()), QStringLiteral("Euro B"));
    EXPECT_DOUBLE_EQ(stored(2, QStringLiteral("tecaj")).toNumber(), 7.25);
    EXPECT_EQ(keyOf(QStringLiteral("NOK")), newKey);
}

// Three changes are pending, one update and two inserts, and they are first refused halfway, then
// written inside a transaction that is rolled back, and finally saved. The buffer must hold all
// three until the last step.
TEST_P(DataCursorWriteTest, AFailedInsertFailsOnlyThatSaveAndAnOuterRollbackLeavesTheRowsPending)
{
    auto a = openValuta(conn, session);
    engine::Cursor *c = a->cursor();
    ASSERT_TRUE(moveTo(*c, QStringLiteral("USD")));
    ASSERT_TRUE(c->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Dolar US"))));
    std::vector<qint64> keys;
    for (const QString &sifra : {QStringLiteral("GBP"), QStringLiteral("JPY")}) {
        ASSERT_TRUE(c->append());
        keys.push_back(c->value(0).toInteger());
        ASSERT_TRUE(c->replace(QStringLiteral("sifra"), Value::text(sifra)));
    }

    int inserts = 0;
    // The hook refuses a statement by returning false. The counter rises only for inserts, because
    // && skips it for other statements: the first insert makes it 1 and passes, the second makes
    // it 2 and is refused.
    conn.setStatementHook([&](const QString &sql, const std::vector<Value> &) {
        return !(sql.startsWith(QStringLiteral("INSERT")) && ++inserts == 2);
    });
    EXPECT_FALSE(a->commit());
    // The hook refers to a local counter, so it is taken off as soon as the refused save is over.
    conn.setStatementHook({});
    // The GBP insert had passed the hook, yet the table is back at three rows and the old name.
    EXPECT_EQ(valutaRows(), 3);
    EXPECT_EQ(rtrim(stored(2, QStringLiteral("naziv")).toText()), QStringLiteral("Dolar"));
    EXPECT_EQ(c->pendingCount(), 3);

    // Inside a transaction that rolls back, the written rows become pending again.
    ASSERT_TRUE(conn.begin());
    // commit reports success here, since its statements went through; whether they last is up to
    // the outer transaction.
    ASSERT_TRUE(a->commit()) << str(a->lastError());
    EXPECT_EQ(c->pendingCount(), 3) << "committed in the cursor only with the outermost commit";
    ASSERT_TRUE(conn.rollback());
    EXPECT_EQ(valutaRows(), 3);
    EXPECT_EQ(c->pendingCount(), 3);

    ASSERT_TRUE(a->commit()) << str(a->lastError());
    EXPECT_FALSE(c->hasPendingChanges());
    // The keys drawn at the append survive both the refused save and the rollback.
    EXPECT_EQ(keyOf(QStringLiteral("GBP")), keys[0]);
    EXPECT_EQ(keyOf(QStringLiteral("JPY")), keys[1]);
    EXPECT_EQ(rtrim(stored(2, QStringLiteral("naziv")).toText()), QStringLiteral("Dolar US"));
}

TEST_P(DataCursorWriteTest, RowsAreReReadAfterAnotherWorkstationsChangeAndAfterSavesWithAutoRefresh)
{
    auto a = openValuta(conn, session);
    engine::Cursor *c = a->cursor();
    // Written past the first adapter, whose cursor goes on showing the old values until it
    // re-reads the row.
    ASSERT_TRUE(conn2.exec(QStringLiteral("UPDATE valuta SET tecaj = 8.125, naziv = 'Euro 2' WHERE uq_id = 1")));

    ASSERT_TRUE(moveTo(*c, QStringLiteral("EUR")));
    ASSERT_TRUE(a->refreshfildlist()) << str(a->lastError());
    EXPECT_DOUBLE_EQ(c->value(QStringLiteral("tecaj"))->toNumber(), 8.125);
    EXPECT_EQ(rtrim(c->value(QStringLiteral("naziv"))->toText()), QStringLiteral("Euro 2"));
    EXPECT_FALSE(c->hasPendingChanges()) << "the values read are the stored ones";
    ASSERT_TRUE(c->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Euro 3"))));
    ASSERT_TRUE(a->commit()) << str(a->lastError()) << ": the re-read values are the row's old values";

    // With lautorefresh a save re-reads its rows: another workstation's change of a field the
    // save did not touch shows at once.
    a->setLautorefresh(true);
    // The other workstation changes naziv while this one changes tecaj. The save must not take
    // that for a conflict, so fields it did not touch have no say in the check.
    ASSERT_TRUE(conn2.exec(QStringLiteral("UPDATE valuta SET naziv = 'Dolar X' WHERE uq_id = 2")));
    ASSERT_TRUE(moveTo(*c, QStringLiteral("USD")));
    ASSERT_TRUE(c->replace(QStringLiteral("tecaj"), Value::number(7.5, 6)));
    ASSERT_TRUE(c->append());
    // The save has to re-read USD as well as the new row, so a pointer left on USD would show
    // against this number.
    const int appended = c->recno();
    ASSERT_TRUE(c->replace(QStringLiteral("sifra"), Value::text(QStringLiteral("GBP"))));
    ASSERT_TRUE(a->commit()) << str(a->lastError());
    EXPECT_EQ(c->recno(), appended) << "the pointer stays where it was";
    ASSERT_TRUE(moveTo(*c, QStringLiteral("USD")));
    EXPECT_EQ(rtrim(c->value(QStringLiteral("naziv"))->toText()), QStringLiteral("Dolar X"));
    EXPECT_FALSE(c->hasPendingChanges());
    // Neither the saves nor the re-reads may have put up a message.
    EXPECT_TRUE(notices.log.isEmpty()) << str(notices.log.join(QLatin1Char('\n')));

    // A row not stored yet, or gone from the table, cannot be re-read.
    ASSERT_TRUE(c->append());
    EXPECT_FALSE(a->refreshfildlist());
    // Drops the appended row, which was never stored, before the next case.
    c->revertAll();
    ASSERT_TRUE(conn2.exec(QStringLiteral("DELETE FROM valuta WHERE uq_id = 3")));
    // The cursor still lists CHF after the other workstation deleted it, so it can be found here
    // and fails only on the re-read.
    ASSERT_TRUE(moveTo(*c, QStringLiteral("CHF")));
    EXPECT_FALSE(a->refreshfildlist());
    EXPECT_FALSE(a->lastError().isEmpty());
}

TEST_P(DataCursorWriteTest, TheKeyReadBackAndTheInsertBatch)
{
    auto a = openValuta(conn, session);
    // Puts the key field on the list of fields to be read back after an insert.
    a->genautoincfildlist();
    EXPECT_EQ(a->cretrivefildlist(), QStringLiteral("uq_id"));

    // No key came back from an insert: the message names the alias, and the key stays.
    ASSERT_TRUE(a->cursor()->goTop());
    // With false there is nothing to report; with true the missing key is announced in one box.
    a->AfterInsert(false);
    EXPECT_TRUE(notices.log.isEmpty());
    a->AfterInsert(true);
    ASSERT_EQ(notices.log.size(), 1);
    EXPECT_TRUE(notices.log.front().startsWith(QStringLiteral("box[Error|16]: Error nije vračena ID vrijednost za tablicu [VAL]")))
        << str(notices.log.front());
    EXPECT_EQ(a->cursor()->value(0).toInteger(), 1);

    // The identity batch is appended on SQL Server only.
    QString cmd = QStringLiteral("INSERT INTO valuta (uq_id) VALUES (?)");
    // The command is passed in a variable that the call may extend. On these two engines it stays
    // as it was, yet a new GUID is still drawn.
    a->BeforeInsert(cmd);
    EXPECT_EQ(cmd, QStringLiteral("INSERT INTO valuta (uq_id) VALUES (?)"));
    const QString guid = a->sesGuid();
    // Thirty-two hexadecimal digits without dashes fill the char(32) column of the batch below
    // exactly.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(guid).hasMatch()) << str(guid);
    a->BeforeInsert(cmd);
    EXPECT_NE(a->sesGuid(), guid) << "each insert has a GUID of its own";
    // The batch is compared as text only and is not run here. It keeps the new identity value in a
    // temporary table under the GUID.
    EXPECT_EQ(base::sqlServerIdentityBatch(QStringLiteral("0123456789ABCDEF0123456789ABCDEF")),
              QStringLiteral("\r\nDECLARE @NewIDValue int"
                             "\r\nSET @NewIDValue = SCOPE_IDENTITY()"
                             "\r\nIF object_id('tempdb..##tmprecordid') IS NULL CREATE TABLE ##tmprecordid "
                             "(SESGUID char(32), NewIDValue int)"
                             "\r\nINSERT INTO ##tmprecordid (SESGUID, NewIDValue) VALUES "
                             "('0123456789ABCDEF0123456789ABCDEF', @NewIDValue)"));
}

TEST_P(DataCursorWriteTest, DefaultValuesAreEvaluatedIntoTheCurrentRow)
{
    auto a = openValuta(conn, session);
    engine::Cursor *c = a->cursor();
    // The values go into the current row, so a new row has to exist first.
    ASSERT_TRUE(c->append());
    // The comma inside the quotes must not end the first assignment, and 1+2 is evaluated, so
    // tecaj becomes 3.
    a->setCdefaultvalue(QStringLiteral("naziv='Novi, x', tecaj=1+2"));
    ASSERT_TRUE(a->replacedefaultvalue()) << str(a->lastError());
    EXPECT_EQ(rtrim(c->value(QStringLiteral("naziv"))->toText()), QStringLiteral("Novi, x"));
    EXPECT_DOUBLE_EQ(c->value(QStringLiteral("tecaj"))->toNumber(), 3);
    // A field that the cursor does not have makes the call fail.
    a->setCdefaultvalue(QStringLiteral("nema=1"));
    EXPECT_FALSE(a->replacedefaultvalue());
}

// The import key is the first unique key the table was given, a constraint or one of the unique
// indexes the schema makes, on either engine; the table's own key and its "<table>ID" are none.
TEST_P(DataCursorWriteTest, TheBusinessKeyIsTheFirstUniqueKeyOfTheUpdateTable)
{
    // This table is made by plain SQL with a named constraint, unlike the ones below, whose unique
    // indexes come from the schema.
    ASSERT_TRUE(conn.exec(QStringLiteral("CREATE TABLE imp (uq_id INTEGER NOT NULL PRIMARY KEY, sifra VARCHAR(3), "
                                         "god INTEGER, naziv VARCHAR(20), CONSTRAINT uq_imp_b UNIQUE (sifra, god))")))
        << str(conn.lastError());
    engine::Schema schema;
    QString error;
    ASSERT_TRUE(schema.addChangeText(1, QStringLiteral("TABLE valuta\nuq_id I NOT NULL\nsifra C(3)\nnaziv C(40)\n"
                                                       "tecaj N(12,6)\niznos Y\ndatum D\nvrijeme T\naktivan L\n"
                                                       "napomena M\nKEY uq_id\n"), &error));
    // In imp_par the plain index on naziv is passed over and sifra, god comes before the unique
    // one on naziv. In imp_sif the indexes on uq_id and imp_sifid do not count, so the conditional
    // one on sifra is first. In imp_bez only the key is unique, which leaves nothing.
    ASSERT_TRUE(schema.addChangeText(2, QStringLiteral("TABLE imp_par\nuq_id I NOT NULL\nsifra C(3)\ngod I\nnaziv C(20)\n"
                                                       "KEY uq_id\nINDEX naziv\nUNIQUE INDEX sifra, god\nUNIQUE INDEX naziv\n"
                                                       "TABLE imp_sif\nuq_id I NOT NULL\nimp_sifid I\nsifra C(6)\nnaziv C(20)\n"
                                                       "KEY uq_id\nUNIQUE INDEX uq_id\nUNIQUE INDEX imp_sifid\n"
                                                       "UNIQUE INDEX sifra WHERE NOT BLANK\nUNIQUE INDEX naziv\n"
                                                       "TABLE imp_bez\nuq_id I NOT NULL\nnaziv C(20)\nKEY uq_id\n"
                                                       "UNIQUE INDEX uq_id\nINDEX naziv\n"),
                                     &error))
        << str(error);
    ASSERT_TRUE(schema.migrate(conn, &error)) << str(error);
    struct Case {
        QString table;
        QString expected;
    };
    // Without a table the answer is the text <NULL>, but a table with no usable key gives an empty
    // string. The name in capitals must find the same table.
    for (const Case &k : {Case{QString(), QStringLiteral("<NULL>")},
                          Case{QStringLiteral("imp"), QStringLiteral("TRANSFORM(sifra)+TRANSFORM(god)")},
                          Case{QStringLiteral("IMP_PAR"), QStringLiteral("TRANSFORM(sifra)+TRANSFORM(god)")},
                          Case{QStringLiteral("imp_sif"), QStringLiteral("TRANSFORM(sifra)")},
                          Case{QStringLiteral("imp_bez"), QString()},
                          Case{QStringLiteral("valuta"), QString()}}) {
        datacursor d(&conn, session);
        d.setCupdatetable(k.table);
        // Table and key field are enough for the question; no select is parsed and no cursor is
        // opened.
        d.setCkeyfield(QStringLiteral("uq_id"));
        EXPECT_EQ(d.getimpkey(), k.expected) << str(k.table);
    }
}

// Rows are archived while their changes are still pending, without a commit, so the changed fields
// are read from the buffer. An unchanged row, an edit, a deletion and an appended row are sent in
// turn, and the archive must end up with three rows.
TEST_P(DataCursorWriteTest, ChangedRowsAreArchivedWithTheirChangedFields)
{
    engine::Schema schema;
    QString error;
    ASSERT_TRUE(schema.addChangeText(1, QStringLiteral("TABLE valuta\nuq_id I NOT NULL\nsifra C(3)\nnaziv C(40)\n"
                                                       "tecaj N(12,6)\niznos Y\ndatum D\nvrijeme T\naktivan L\n"
                                                       "napomena M\nKEY uq_id\n"), &error));
    // The archive repeats the columns of valuta and adds four: the kind of change, its time, the
    // user and the list of changed fields.
    ASSERT_TRUE(schema.addChangeText(2, QStringLiteral("TABLE _valuta\nuq_id I\nsifra C(3)\nnaziv C(40)\ntecaj N(12,6)\n"
                                                       "iznos Y\ndatum D\nvrijeme T\naktivan L\nnapomena M\n"
                                                       "tip_upd C(1)\ndatum_upd T\nkorisnik C(40)\nfildchange M\n"),
                                     &error))
        << str(error);
    ASSERT_TRUE(schema.migrate(conn, &error)) << str(error);
    base::oappset().ckorisnik = QStringLiteral("ivan");

    // All columns are selected so that the archive row can be filled completely and the list of an
    // appended row names all nine.
    auto a = openValuta(conn, session, QStringLiteral("select * from valuta order by uq_id"));
    engine::Cursor *c = a->cursor();
    ASSERT_TRUE(moveTo(*c, QStringLiteral("USD")));
    ASSERT_TRUE(a->send_to_arh()) << str(a->lastError()); // no change: no archive row
    ASSERT_TRUE(moveTo(*c, QStringLiteral("EUR")));
    ASSERT_TRUE(c->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Euro 2"))));
    // No archive name is given, and the adapter's alias is val, so _valuta cannot have come from
    // the alias.
    ASSERT_TRUE(a->send_to_arh()) << str(a->lastError());
    ASSERT_TRUE(moveTo(*c, QStringLiteral("CHF")));
    ASSERT_TRUE(c->deleteRow());
    // Here the same table is named outright, and the row sent is marked deleted.
    ASSERT_TRUE(a->send_to_arh(QStringLiteral("_valuta"))) << str(a->lastError());

    // The procedure archives the current row of the current alias under "_" + alias, every
    // field of an appended row counting as changed.
    engine::Cursor *own = session.create(QStringLiteral("valuta"), std::vector<engine::FieldDef>(c->fields()));
    ASSERT_NE(own, nullptr);
    // This cursor belongs to no adapter, so its buffering has to be set here.
    ASSERT_TRUE(own->setBufferMode(engine::BufferMode::Table));
    ASSERT_TRUE(own->append());
    ASSERT_TRUE(own->replace(QStringLiteral("uq_id"), Value::integer(99)));
    ASSERT_TRUE(own->replace(QStringLiteral("sifra"), Value::text(QStringLiteral("NOK"))));
    session.select(QStringLiteral("valuta"));
    ASSERT_TRUE(base::send_to_arh());

    // Ordering by key puts EUR (1) first, then CHF (3) and NOK (99), which are rows 0, 1 and 2
    // below. Nulls are read as nulls, so a time that was never set can be told from a stored one.
    const auto rs = conn.query(QStringLiteral("SELECT sifra, naziv, tip_upd, korisnik, fildchange, datum_upd FROM _valuta "
                                              "ORDER BY uq_id"),
                               {}, engine::NullReading::AsNull);
    ASSERT_TRUE(rs.has_value()) << str(conn.lastError());
    ASSERT_EQ(rs->rows.size(), 3u);
    auto text = [&](int r, int col) { return rtrim(rs->rows[std::size_t(r)][std::size_t(col)].toText()); };
    EXPECT_EQ(text(0, 0), QStringLiteral("EUR"));
    // The archived row carries the new name, not the one it replaced.
    EXPECT_EQ(text(0, 1), QStringLiteral("Euro 2"));
    // An edit leaves the kind and the time of the change empty, whereas the deletion below has B,
    // a time and the user.
    EXPECT_EQ(text(0, 2), QString());
    EXPECT_EQ(text(0, 4), QStringLiteral("naziv;"));
    EXPECT_TRUE(rs->rows[0][5].isNull());
    EXPECT_EQ(text(1, 0), QStringLiteral("CHF"));
    EXPECT_EQ(text(1, 2), QStringLiteral("B"));
    EXPECT_EQ(text(1, 3), QStringLiteral("ivan"));
    // A deletion lists no changed fields, as none was edited.
    EXPECT_EQ(text(1, 4), QString());
    EXPECT_FALSE(rs->rows[1][5].isNull());
    EXPECT_EQ(text(2, 0), QStringLiteral("NOK"));
    // Only uq_id and sifra were filled in, yet an appended row names all of its fields, each
    // followed by a semicolon.
    EXPECT_EQ(text(2, 4), QStringLiteral("uq_id;sifra;naziv;tecaj;iznos;datum;vrijeme;aktivan;napomena;"));
}

// Supplies the parameter for the tests above, so each of them has to hold on either engine.
DBTEST_ON_BOTH_ENGINES(DataCursorWriteTest);

} // namespace
