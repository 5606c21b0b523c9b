/*
 * Checks how a memory formset saves, reverts and hands back lookup results, against real tables on
 * each database engine and against cursors with no table behind them. The fixture opens two table
 * cursors in the default session, then makes a formset that records its hook calls. Each database
 * test edits the cursors, calls saveform or revertform, and compares the hook log, the stored
 * rows, the pending flags and the notices. The plain tests at the end build their own sessions and
 * follow a record from a cursor through the formset to its caller. Which session a formset works
 * on is settled when it is constructed, so the session guard has to be in place before that.
 */
#include "forms/memoryformset.h"
#include "forms/stddataform.h"

#include "../base/noticerecorder.h"
#include "../engine/dbtestsupport.h"

#include "base/appset.h"
#include "engine/saveunit.h"
#include "forms/dataentrylookup.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/schema.h"
#include "shell/tableaccess.h"

#include <QWidget>

#include <gtest/gtest.h>

using engine::Value;

namespace {

/// A memory formset that records its hooks.
class RecordingMemoryFormSet : public forms::MemoryFormSet {
public:
    // The comma operator records the call first and then yields allowSave, so a refused save still
    // leaves its beforesave entry in the log. The other hooks answer true in every case.
    bool beforesave(const QString &list) override { return log("beforesave", list), allowSave; }
    bool aftersave(const QString &list) override { return log("aftersave", list), true; }
    bool aftersavefail(const QString &list) override { return log("aftersavefail", list), true; }
    bool beforerevert(const QString &list) override { return log("beforerevert", list), true; }
    bool afterrevert(const QString &list) override { return log("afterrevert", list), true; }

    // Stores "hook:list" with the list exactly as the formset passed it, for example
    // "beforesave:glava;stavka". Tests compare whole entries, so this format is part of what they
    // expect.
    bool log(const char *hook, const QString &list)
    {
        hooks << QString::fromLatin1(hook) + QLatin1Char(':') + list;
        return true;
    }
    QStringList hooks;
    bool allowSave = true;
};

/// Two tables opened with DBOpenAlias in the default data session (the one the memory formset
/// shares with its opener), on a fresh database of each engine.
class MemoryFormSetTest : public dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal assertion ends only the function it stands in, so a failure in the base SetUp
        // would otherwise let this one go on without a usable connection.
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.addChangeText(1,
                                         QStringLiteral("TABLE mfs_glava\nuq_id I NOT NULL\nnaziv C(20)\nKEY uq_id\n"
                                                        "TABLE mfs_stavka\nuq_id I NOT NULL\nopis C(20)\nKEY uq_id\n"),
                                         &error))
            << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
        insert(QStringLiteral("mfs_glava"), QStringLiteral("naziv"), QStringLiteral("Prva"));
        // The order of these two inserts matters: tests reach "Dva" with goTo(2) and take the row
        // with the smallest uq_id to be "Jedan".
        insert(QStringLiteral("mfs_stavka"), QStringLiteral("opis"), QStringLiteral("Jedan"));
        insert(QStringLiteral("mfs_stavka"), QStringLiteral("opis"), QStringLiteral("Dva"));

        base::AppSettings &settings = base::appset();
        settings.nconectiontype = isSqlite() ? 1 : 2;
        settings.connection = &conn;
        // Kept in a member because the default session has to stay current beyond SetUp, for the
        // whole test body. It is set before the aliases are opened and before the formset is made,
        // since the formset adopts the session current at that moment.
        guard_ = std::make_unique<engine::SessionGuard>(engine::DataSession::defaultSession());
        ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!mfs_glava"), QStringLiteral("glava")));
        ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!mfs_stavka"), QStringLiteral("stavka")));
        glava = session().cursor(QStringLiteral("glava"));
        stavka = session().cursor(QStringLiteral("stavka"));
        ASSERT_NE(glava, nullptr);
        ASSERT_NE(stavka, nullptr);

        fs = new RecordingMemoryFormSet;
        entry = new QWidget(fs->Form1());
        // Stands for an entry box the user has changed. A successful save or revert is expected to
        // set the flag back to false on the form's widgets, and a failed save to leave it true.
        entry->setProperty("lUpdated", true);
    }

    void TearDown() override
    {
        // If SetUp stopped early, fs and guard_ are still null, and both delete and reset accept
        // that. The cursors are closed before the base class takes down the database they were
        // opened on.
        delete fs;
        session().closeAll();
        guard_.reset();
        base::appset();
        EngineTest::TearDown();
    }

    static engine::DataSession &session() { return engine::DataSession::defaultSession(); }

    /// Inserts a row keyed from the table's key source, as the application's rows are.
    void insert(const QString &table, const QString &field, const QString &text)
    {
        const auto key = conn.nextKey(table, QStringLiteral("uq_id"));
        ASSERT_TRUE(key.has_value()) << conn.lastError().toStdString();
        // Only the key and the text can be bound as parameters; table and column names cannot, so
        // they are put into the statement text with arg.
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO %1 (uq_id, %2) VALUES (?, ?)").arg(table, field),
                              {Value::integer(*key), Value::text(text)}))
            << conn.lastError().toStdString();
    }
    // Writes straight through the connection, past the cursors. They keep the values they read
    // earlier, which is how a test plays the part of another user.
    void run(const QString &sql) { ASSERT_TRUE(conn.exec(sql)) << conn.lastError().toStdString(); }
    // Expects exactly one row and returns its first column without trailing blanks, as C(20)
    // fields may come back padded. Any other row count fails the test without stopping it and
    // gives an empty string.
    QString stored(const QString &sql)
    {
        const auto rs = conn.query(sql);
        EXPECT_TRUE(rs && rs->rows.size() == 1) << sql.toStdString();
        return rs && rs->rows.size() == 1 ? engine::rtrim(engine::valueText(rs->rows[0][0])) : QString();
    }
    static QString field(engine::Cursor *c, const char *name)
    {
        return engine::rtrim(c->value(QString::fromLatin1(name))->toText());
    }

    NoticeRecorder notices;
    engine::Cursor *glava = nullptr;
    engine::Cursor *stavka = nullptr;
    RecordingMemoryFormSet *fs = nullptr;
    QWidget *entry = nullptr;

private:
    std::unique_ptr<engine::SessionGuard> guard_;
};

// Covers an edit in one table and both an edit and an append in the other, so updates and inserts
// go through the same save. The list mixes a semicolon and a line break as separators, and the
// hooks must still receive it unsplit, with the unknown alias in it.
TEST_P(MemoryFormSetTest, SaveWritesEveryListedAliasInOneTransaction)
{
    glava->goTop();
    ASSERT_TRUE(glava->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Nova glava"))));
    stavka->goTo(2);
    ASSERT_TRUE(stavka->replace(QStringLiteral("opis"), Value::text(QStringLiteral("Dva novo"))));
    ASSERT_TRUE(stavka->append());
    ASSERT_TRUE(stavka->replace(QStringLiteral("opis"), Value::text(QStringLiteral("Tri"))));

    const QString list = QStringLiteral("glava; nema_je\nstavka");
    EXPECT_TRUE(fs->saveform(list)); // an item that is not open is passed over
    EXPECT_EQ(fs->hooks, (QStringList{QStringLiteral("beforesave:") + list, QStringLiteral("aftersave:") + list}));
    EXPECT_EQ(stored(QStringLiteral("SELECT naziv FROM mfs_glava")), QStringLiteral("Nova glava"));
    EXPECT_EQ(stored(QStringLiteral("SELECT opis FROM mfs_stavka WHERE opis LIKE 'Dva%'")), QStringLiteral("Dva novo"));
    // Two rows from SetUp plus the appended "Tri" make three.
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM mfs_stavka")), QStringLiteral("3"));
    EXPECT_FALSE(glava->hasPendingChanges());
    EXPECT_FALSE(stavka->hasPendingChanges());
    EXPECT_FALSE(entry->property("lUpdated").toBool());
    EXPECT_TRUE(notices.log.isEmpty());
}

TEST_P(MemoryFormSetTest, AFailedWriteRollsBackTheWholeListAndKeepsTheChanges)
{
    glava->goTop();
    ASSERT_TRUE(glava->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Nova glava"))));
    stavka->goTop();
    ASSERT_TRUE(stavka->replace(QStringLiteral("opis"), Value::text(QStringLiteral("Moje"))));
    // Someone else changes the same row after it was read: the second alias cannot be written.
    run(QStringLiteral("UPDATE mfs_stavka SET opis = 'Tudje' WHERE uq_id = (SELECT MIN(uq_id) FROM mfs_stavka)"));

    const QString list = QStringLiteral("glava;stavka");
    // The list order gives this its meaning: glava comes first and has nothing wrong with it, so
    // finding "Prva" in the table afterwards shows that its write was undone when stavka failed.
    EXPECT_FALSE(fs->saveform(list));
    EXPECT_EQ(fs->hooks, (QStringList{QStringLiteral("beforesave:") + list, QStringLiteral("aftersavefail:") + list}));
    EXPECT_EQ(stored(QStringLiteral("SELECT naziv FROM mfs_glava")), QStringLiteral("Prva"));
    EXPECT_EQ(stored(QStringLiteral("SELECT opis FROM mfs_stavka WHERE uq_id = (SELECT MIN(uq_id) FROM mfs_stavka)")), QStringLiteral("Tudje"));
    // The rollback concerns the database alone. The cursor keeps "Nova glava" as a pending change,
    // so the user's input is not lost and can be saved again or reverted.
    EXPECT_TRUE(glava->hasPendingChanges());
    EXPECT_EQ(field(glava, "naziv"), QStringLiteral("Nova glava"));
    EXPECT_TRUE(entry->property("lUpdated").toBool());
    ASSERT_EQ(notices.log.size(), 1);
    EXPECT_EQ(notices.log[0], QStringLiteral("show:") + forms::memoryFormsetErrorText(1585, QStringLiteral("datasave"), 2));
    EXPECT_FALSE(fs->lastError().isEmpty());

    // Reverting the list brings both aliases back to what the database gave them.
    fs->hooks.clear();
    EXPECT_TRUE(fs->revertform(list));
    EXPECT_EQ(fs->hooks, (QStringList{QStringLiteral("beforerevert:") + list, QStringLiteral("afterrevert:") + list}));
    EXPECT_FALSE(glava->hasPendingChanges());
    EXPECT_FALSE(stavka->hasPendingChanges());
    EXPECT_EQ(field(glava, "naziv"), QStringLiteral("Prva"));
    // The revert goes back to the value read when the table was opened, "Jedan", and not to the
    // "Tudje" that is in the table by now. It does not read the row again.
    EXPECT_EQ(field(stavka, "opis"), QStringLiteral("Jedan"));
    EXPECT_FALSE(entry->property("lUpdated").toBool());
}

// With no list given, the formset takes the aliases in use in its session. The revert therefore
// has to undo two different things, an edited field in glava and an appended row in stavka.
TEST_P(MemoryFormSetTest, WithoutAListEveryAliasInUseIsSavedOrReverted)
{
    glava->goTop();
    ASSERT_TRUE(glava->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Vraceno"))));
    ASSERT_TRUE(stavka->append());
    EXPECT_TRUE(fs->revertform());
    EXPECT_EQ(field(glava, "naziv"), QStringLiteral("Prva"));
    EXPECT_EQ(stavka->visibleCount(), 2); // the appended row is gone

    ASSERT_TRUE(glava->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Spremljeno"))));
    EXPECT_TRUE(fs->saveform());
    EXPECT_EQ(stored(QStringLiteral("SELECT naziv FROM mfs_glava")), QStringLiteral("Spremljeno"));

    // A false before-hook stops the save before anything is written.
    ASSERT_TRUE(glava->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Odbijeno"))));
    fs->allowSave = false;
    fs->hooks.clear();
    EXPECT_FALSE(fs->saveform());
    // The single entry is beforesave. A save that its hook refuses runs neither aftersave nor
    // aftersavefail.
    EXPECT_EQ(fs->hooks.size(), 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT naziv FROM mfs_glava")), QStringLiteral("Spremljeno"));
}

/// Inside a save that is still open, the cursors with no table behind them keep their changes
/// until that outer save commits; an outer save that rolls back leaves them pending.
TEST_P(MemoryFormSetTest, InsideAnOuterSaveWorkCursorsCommitWithIt)
{
    engine::Cursor *rad = session().create(QStringLiteral("rad"), QStringLiteral("opis C(10)"));
    ASSERT_NE(rad, nullptr);
    // Table buffering makes the work cursor hold its changes as pending; the test follows that
    // pending state through the outer save.
    ASSERT_TRUE(rad->setBufferMode(engine::BufferMode::Table));
    // Changes both cursors whatever the list is. When the list names only rad, the glava edit
    // stays pending and has to be reverted separately.
    const auto change = [&](const char *text) {
        ASSERT_TRUE(rad->append());
        ASSERT_TRUE(rad->replace(QStringLiteral("opis"), Value::text(QString::fromLatin1(text))));
        glava->goTop();
        ASSERT_TRUE(glava->replace(QStringLiteral("naziv"), Value::text(QString::fromLatin1(text))));
    };

    // With a table in the list (the formset opens its own level) and without one.
    for (const QString &list : {QStringLiteral("glava;rad"), QStringLiteral("rad")}) {
        SCOPED_TRACE(list.toStdString());
        // Read anew in each pass, because the first pass commits "Spremljeno" to the table and the
        // second one starts from that value.
        const QString before = stored(QStringLiteral("SELECT naziv FROM mfs_glava"));
        change("Odbaceno");
        {
            engine::SaveScope outer(conn);
            ASSERT_TRUE(outer.isOpen()) << outer.error().toStdString();
            // The save reports success although rad is still pending on the next line: its changes
            // may be settled only once the outer scope has committed, as that scope can still roll
            // back.
            EXPECT_TRUE(fs->saveform(list));
            EXPECT_TRUE(rad->hasPendingChanges());
            outer.rollback();
        }
        EXPECT_TRUE(rad->hasPendingChanges());
        EXPECT_EQ(stored(QStringLiteral("SELECT naziv FROM mfs_glava")), before);
        // Clears what the rolled back save left pending in both cursors, so that the committing
        // half begins with its own changes only.
        ASSERT_TRUE(fs->revertform(QStringLiteral("glava;rad")));
        EXPECT_FALSE(rad->hasPendingChanges());

        change("Spremljeno");
        {
            engine::SaveScope outer(conn);
            ASSERT_TRUE(outer.isOpen()) << outer.error().toStdString();
            EXPECT_TRUE(fs->saveform(list));
            EXPECT_TRUE(outer.commit());
        }
        EXPECT_FALSE(rad->hasPendingChanges());
        EXPECT_EQ(field(rad, "opis"), QStringLiteral("Spremljeno"));
        // With "rad" alone as the list, glava was never saved, so its edit is dropped here to keep
        // the cursor clean.
        if (list.contains(QLatin1String("glava")))
            EXPECT_EQ(stored(QStringLiteral("SELECT naziv FROM mfs_glava")), QStringLiteral("Spremljeno"));
        else
            ASSERT_TRUE(fs->revertform(QStringLiteral("glava")));
    }
    EXPECT_TRUE(notices.log.isEmpty()) << notices.log.join(QLatin1Char('|')).toStdString();
}

DBTEST_ON_BOTH_ENGINES(MemoryFormSetTest);

TEST(MemoryFormSet, NothingOpenMeansNothingToSave)
{
    engine::SessionGuard guard(engine::DataSession::defaultSession());
    // The default session is shared by the whole process. An alias left open by an earlier test
    // would give the formset something to save, and the hooks would run.
    ASSERT_TRUE(engine::DataSession::defaultSession().aliases().isEmpty());
    RecordingMemoryFormSet fs;
    EXPECT_TRUE(fs.saveform());
    EXPECT_TRUE(fs.revertform());
    // With an empty list of aliases both calls succeed without running even the before-hooks.
    EXPECT_TRUE(fs.hooks.isEmpty());
}

TEST(MemoryFormSet, TheErrorNoticeAlignsNumberAndLine)
{
    // Both numbers are right-aligned in six places: 12 gets four blanks in front of it, and 3 gets
    // five after the blank that separates it from the word.
    EXPECT_EQ(forms::memoryFormsetErrorText(12, QStringLiteral("getdata"), 3),
              QStringLiteral("IMAMO ERROR kod=    12\nu metodi getdata u liniji      3"));
}

/// The formset works in the data session current when it was made: a window with a session of
/// its own opens it on its own work areas.
TEST(MemoryFormSet, WorksOnTheDataSessionOfItsOpener)
{
    engine::DataSession opener;
    // Set to a format other than the one expected below, so that the formset's change to the
    // opener's settings can be seen.
    opener.settings().dateFormat = QStringLiteral("yyyy-MM-dd");
    engine::Cursor *c = opener.create(QStringLiteral("posiljka"), QStringLiteral("broj C(5), opis C(10)"));
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->append());
    ASSERT_TRUE(c->replace(QStringLiteral("broj"), Value::text(QStringLiteral("P-1"))));
    ASSERT_TRUE(c->setBufferMode(engine::BufferMode::Table));
    ASSERT_TRUE(c->replace(QStringLiteral("opis"), Value::text(QStringLiteral("Promjena"))));

    std::unique_ptr<RecordingMemoryFormSet> fs;
    {
        // The guard ends with this block, so the opener is no longer the current session when the
        // formset is used. The calls below work only if the formset has kept its own reference to
        // it.
        engine::SessionGuard guard(opener);
        fs = std::make_unique<RecordingMemoryFormSet>();
    }
    EXPECT_EQ(&fs->session(), &opener);
    EXPECT_EQ(opener.settings().dateFormat, QStringLiteral("dd.MM.yyyy")); // its settings went there
    EXPECT_EQ(fs->getallused(), QStringLiteral("posiljka"));

    fs->properties().setValue(QStringLiteral("retmode"), Value::text(QStringLiteral("FLD:broj")));
    fs->properties().setValue(QStringLiteral("datasource"), Value::text(QStringLiteral("posiljka")));
    engine::Array result;
    EXPECT_EQ(fs->getdata(Value::text(QString()), result), 0);
    // Row 0 holds the field names and row 1 the values, so one record gives two rows.
    ASSERT_EQ(result.rows(), 2);
    EXPECT_EQ(engine::rtrim(result.at(1, 0).toText()), QStringLiteral("P-1"));

    EXPECT_TRUE(fs->revertform()); // every alias in use: the opener's
    // Called without a list, the formset passes its hooks the aliases it found, not an empty text.
    EXPECT_EQ(fs->hooks, QStringList{QStringLiteral("beforerevert:posiljka")} + QStringList{QStringLiteral("afterrevert:posiljka")});
    EXPECT_FALSE(c->hasPendingChanges());
    // The formset refers to the opener's session, so it must be gone before that local object is
    // destroyed.
    fs.reset();
}

/// A caller that takes lookup results through the interface alone (no named members).
class InterfaceCaller : public QObject, public forms::LookupCaller {
public:
    bool lcanproclookup() const override { return accepts; }
    void setNlookupretcnt(int count) override { this->count = count; }
    bool proclookup(engine::Array &result) override
    {
        received = result;
        ++calls;
        return true;
    }
    bool accepts = true;
    // Starts at -1 so that a count of 0 handed over by the formset can be told from no call at
    // all.
    int count = -1;
    int calls = 0;
    engine::Array received;
};

// RC returns the whole record: two columns for sifra and naziv, names in upper case, and a count
// of 1. FLD:naziv returns one column under the name as written in the mode, with a count of 0. An
// unknown mode is treated like an empty one and still reaches the caller.
TEST(MemoryFormSet, HandsTheRecordToACallerThroughItsLookupInterface)
{
    NoticeRecorder notices;
    engine::DataSession session;
    engine::SessionGuard guard(session);
    engine::Cursor *c = session.create(QStringLiteral("partner"), QStringLiteral("sifra C(3), naziv C(10)"));
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->append());
    ASSERT_TRUE(c->replace(QStringLiteral("sifra"), Value::text(QStringLiteral("001"))));
    ASSERT_TRUE(c->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Prvi"))));

    struct Case {
        const char *retmode;
        int count;
        int cols;
        const char *firstName;
        const char *firstValue;
    };
    // A mode that fills nothing hands over one column of two empty texts.
    const Case cases[] = {
        {"RC", 1, 2, "SIFRA", "001"},
        {"FLD:naziv", 0, 1, "naziv", "Prvi"},
        {"", 0, 1, "", ""},
        {"NEPOZNATO", 0, 1, "", ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.retmode);
        // Declared before the formset, which is given its address, so the caller outlives it in
        // each pass.
        InterfaceCaller caller;
        forms::MemoryFormSet fs;
        fs.properties().setValue(QStringLiteral("retmode"), Value::text(QString::fromLatin1(k.retmode)));
        fs.properties().setValue(QStringLiteral("datasource"), Value::text(QStringLiteral("partner")));
        // STAY keeps the formset open after the result is handed over, which the isReleased check
        // below relies on.
        fs.properties().setValue(QStringLiteral("afterretresmode"), Value::text(QStringLiteral("STAY")));
        fs.properties().setObject(QStringLiteral("caller_id"), &caller);
        fs.returnresult();
        EXPECT_EQ(caller.calls, 1);
        EXPECT_EQ(caller.count, k.count);
        ASSERT_EQ(caller.received.rows(), 2);
        ASSERT_EQ(caller.received.cols(), k.cols);
        EXPECT_EQ(engine::rtrim(caller.received.at(0, 0).toText()), QString::fromLatin1(k.firstName));
        EXPECT_EQ(engine::rtrim(caller.received.at(1, 0).toText()), QString::fromLatin1(k.firstValue));
        EXPECT_FALSE(fs.isReleased());
    }
    // Checked before the refusing caller is tried, because that one does add a notice to the same
    // log.
    EXPECT_TRUE(notices.log.isEmpty()) << notices.log.join(QLatin1Char('|')).toStdString();

    // A caller that takes nothing now is told so and gets nothing.
    InterfaceCaller refusing;
    refusing.accepts = false;
    forms::MemoryFormSet fs;
    fs.properties().setValue(QStringLiteral("retmode"), Value::text(QStringLiteral("RC")));
    fs.properties().setValue(QStringLiteral("datasource"), Value::text(QStringLiteral("partner")));
    fs.properties().setObject(QStringLiteral("caller_id"), &refusing);
    fs.returnresult();
    EXPECT_EQ(refusing.calls, 0);
    EXPECT_EQ(notices.log, QStringList{QStringLiteral("wait:Nema vraćanja rezultata")});
    // No afterretresmode is set here, yet the formset stays open: a result that was not taken does
    // not close it.
    EXPECT_FALSE(fs.isReleased());
}

} // namespace
