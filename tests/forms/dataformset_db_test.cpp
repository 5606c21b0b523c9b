// The fixture document in its windows (offscreen) over real tables, once per engine: browse,
// add, edit, the save of a header with its lines in one transaction, revert, delete with its
// question and cascades, and what a failed write leaves behind.

#include "docdbtestsupport.h"

namespace {

using dfs::DocFormset;
using dfs::str;
using engine::Value;

// Compares two views of the same document: cur() gives the window's cursors with their unsaved
// changes, while stored() asks the database. A test puts its rows in first, then calls open(),
// works through form tasks and checks both sides.
class DataFormsetDbTest : public DocDbTest {
protected:
    /// Opens the document window: the tables as its load opens them, the line forms beside the
    /// header forms, the windows, then the start.
    void open()
    {
        makeDocument();
        // A fatal assertion inside makeDocument ends that function alone; without this check the
        // lines below would work on a half-made document.
        if (HasFatalFailure()) return;
        doc->addMemberForm(QStringLiteral("frmBrowse1"), forms::DataFormsetForm::Role::Other)->setCdatasource(QStringLiteral("dfs_line"));
        doc->addMemberForm(QStringLiteral("frmdata1"), forms::DataFormsetForm::Role::Other)->setCdatasource(QStringLiteral("dfs_line"));
        // Comes after the member forms have been added, because each of them is to get a window,
        // and before Init, which starts the document.
        windows = new forms::DataFormsetWindows(*doc);
        doc->Init();
    }

    // The key of the row the cursor stands on, so the answer changes as the document moves.
    qint64 key(const char *alias) { return cur(alias).value(QStringLiteral("uq_id"))->toInteger(); }

    /// The stored rows of a table as "opis@parent", in stored order.
    std::string stored(const char *table)
    {
        // The header table has no parent, so its own key takes the place behind the @ sign.
        const bool head = QString::fromLatin1(table) == QLatin1String("dfs_head");
        const auto rs = conn.query(QStringLiteral("SELECT opis, %1 FROM %2 ORDER BY uq_id")
                                       .arg(head ? QStringLiteral("uq_id") : QStringLiteral("id_parent"), QString::fromLatin1(table)));
        // A non-fatal check, since gtest's fatal assertions cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError());
        QStringList out;
        if (rs)
            for (const auto &row : rs->rows) out << engine::rtrim(row[0].toText()) + QLatin1Char('@') + engine::valueText(row[1]);
        return str(out.join(QLatin1Char(' ')));
    }

    /// Makes the second insert into the lines fail.
    void failSecondLineInsert()
    {
        // A hook that returns false makes the statement fail. The counter lives inside the lambda
        // and, because of the short-circuit, grows for line inserts alone: the first passes, the
        // second fails, and statements on other tables go through.
        conn.setStatementHook([n = 0](const QString &sql, const std::vector<Value> &) mutable {
            return !(sql.startsWith(QLatin1String("INSERT INTO dfs_line"), Qt::CaseInsensitive) && ++n == 2);
        });
    }
};

TEST_P(DataFormsetDbTest, BrowseAddEditSaveRevertAndDeleteTheDocument)
{
    // One complete document is stored beforehand, so every later step can also show that its rows
    // stay untouched.
    const qint64 h1 = put("dfs_head", 0, "prvi");
    put("dfs_line", h1, "L1");
    put("dfs_trans", h1, "T1");
    open();

    // Browse: the list shows, the entry form waits hidden, the lines follow the header.
    EXPECT_TRUE(window("frmBrowse").isVisible());
    EXPECT_FALSE(window("frmData").isVisible());
    EXPECT_EQ(str(window("frmBrowse").windowTitle()), "Dokument - pregled");
    EXPECT_EQ(str(engine::rtrim(cur("dfs_line").value(QStringLiteral("opis"))->toText())), "L1");

    // Add: a blank header, its transport row by the A rule, no line; the entry form edits it
    // and every other member form is disabled.
    doc->frmBrowse()->exectask(QStringLiteral("NEW"));
    // The new header already has its key before anything is written; the transport row and the
    // lines refer to it.
    const qint64 h2 = key("dfs_head");
    EXPECT_GT(h2, h1);
    EXPECT_EQ(cur("dfs_head").rowState(cur("dfs_head").recno()), engine::RowState::Appended);
    EXPECT_EQ(cur("dfs_trans").value(QStringLiteral("id_parent"))->toInteger(), h2);
    EXPECT_TRUE(cur("dfs_line").eof());
    // The mode is 2 while the new document is being entered and returns to 0 after a successful
    // save.
    EXPECT_EQ(prop("NDATAMANMODE").toInteger(), 2);
    EXPECT_FALSE(prop("LCANNAVIGATE").toBool());
    EXPECT_TRUE(window("frmData").isVisible());
    // The leading asterisk marks unsaved work and disappears after a save or a revert.
    EXPECT_EQ(str(window("frmData").windowTitle()), "* Dokument - unos/izmjena");
    EXPECT_TRUE(window("frmData").isEnabled());
    for (const char *other : {"frmBrowse", "frmBrowse1", "frmdata1"}) EXPECT_FALSE(window(other).isEnabled()) << other;

    // Edit the header and give it two lines; nothing is written yet.
    ASSERT_TRUE(cur("dfs_head").replace(QStringLiteral("opis"), Value::text(QStringLiteral("drugi"))));
    for (const char *line : {"L2", "L3"}) {
        ASSERT_TRUE(doc->add(QStringLiteral("DFS_LINE")));
        ASSERT_TRUE(cur("dfs_line").replace(QStringLiteral("opis"), Value::text(QString::fromLatin1(line))));
    }
    // The database still holds just the old header: all edits so far sit in the cursors.
    EXPECT_EQ(stored("dfs_head"), "prvi@" + std::to_string(h1));

    // Save: header, lines and transport row in one go; back to browsing.
    doc->log.clear();
    doc->frmData()->exectask(QStringLiteral("SAVE"));
    // One pair of entries for the whole document: the save hooks ran for the header and not once
    // per table.
    EXPECT_EQ(str(doc->log), "beforesave:dfs_head | aftersave:dfs_head");
    const std::string p1 = std::to_string(h1), p2 = std::to_string(h2);
    EXPECT_EQ(stored("dfs_head"), "prvi@" + p1 + " drugi@" + p2);
    EXPECT_EQ(stored("dfs_line"), "L1@" + p1 + " L2@" + p2 + " L3@" + p2);
    // The transport row was added by a rule and never filled in, so it is stored with an empty
    // text under the new header.
    EXPECT_EQ(stored("dfs_trans"), "T1@" + p1 + " @" + p2);
    // Once the save has succeeded, no cursor may keep changes that a later save would write again.
    for (const char *alias : {"dfs_head", "dfs_line", "dfs_trans"}) EXPECT_FALSE(cur(alias).hasPendingChanges()) << alias;
    EXPECT_EQ(prop("NDATAMANMODE").toInteger(), 0);
    EXPECT_TRUE(prop("LCANNAVIGATE").toBool());
    EXPECT_EQ(str(window("frmData").windowTitle()), "Dokument - unos/izmjena");
    for (const char *name : {"frmBrowse", "frmData", "frmBrowse1", "frmdata1"}) EXPECT_TRUE(window(name).isEnabled()) << name;

    // Revert: the header's change goes, and by the R rules those of its line and transport row.
    ASSERT_TRUE(cur("dfs_head").replace(QStringLiteral("opis"), Value::text(QStringLiteral("kriva"))));
    ASSERT_TRUE(cur("dfs_line").replace(QStringLiteral("kol"), Value::number(99)));
    ASSERT_TRUE(cur("dfs_trans").replace(QStringLiteral("opis"), Value::text(QStringLiteral("kriva"))));
    // The rows were changed directly through the cursors, so the form is told by hand that there
    // is something to revert.
    doc->frmData()->setLupdated(true);
    doc->frmData()->exectask(QStringLiteral("REVERT"));
    for (const char *alias : {"dfs_head", "dfs_line", "dfs_trans"}) EXPECT_FALSE(cur(alias).hasPendingChanges()) << alias;
    EXPECT_EQ(str(engine::rtrim(cur("dfs_head").value(QStringLiteral("opis"))->toText())), "drugi");
    // The quantity goes back to 0, the value it had when the line was saved.
    EXPECT_EQ(cur("dfs_line").value(QStringLiteral("kol"))->toNumber(), 0);
    EXPECT_EQ(str(window("frmData").windowTitle()), "Dokument - unos/izmjena");

    // Delete: "No" keeps everything; "Yes" takes the header with its lines and transport row,
    // and the pointer goes to the new last header.
    answer = 7;
    doc->frmBrowse()->exectask(QStringLiteral("DELETE"));
    // The first answer was no, so both headers must still be stored.
    EXPECT_EQ(stored("dfs_head"), "prvi@" + p1 + " drugi@" + p2);
    answer = 6;
    doc->frmBrowse()->exectask(QStringLiteral("DELETE"));
    EXPECT_EQ(str(questions), "Želite obrisati podatak ? | Želite obrisati podatak ?");
    // Both times the preselected button is "Ne", so a careless Enter deletes nothing.
    EXPECT_EQ(str(defaults), "Ne | Ne");
    EXPECT_EQ(stored("dfs_head"), "prvi@" + p1);
    EXPECT_EQ(stored("dfs_line"), "L1@" + p1);
    EXPECT_EQ(stored("dfs_trans"), "T1@" + p1);
    // The deleted header was the last one, so the pointer has to settle on the row that remains.
    EXPECT_EQ(key("dfs_head"), h1);
    EXPECT_TRUE(doc->messages.isEmpty()) << str(doc->messages);
}

TEST_P(DataFormsetDbTest, AFailedLineInsertUndoesTheWholeSaveAndTheRetryWritesIt)
{
    open();
    doc->frmBrowse()->exectask(QStringLiteral("NEW"));
    ASSERT_TRUE(cur("dfs_head").replace(QStringLiteral("opis"), Value::text(QStringLiteral("zaglavlje"))));
    for (const char *line : {"L1", "L2"}) {
        ASSERT_TRUE(doc->add(QStringLiteral("DFS_LINE")));
        ASSERT_TRUE(cur("dfs_line").replace(QStringLiteral("opis"), Value::text(QString::fromLatin1(line))));
    }
    // Set after all the editing, so that the failure falls into the save itself.
    failSecondLineInsert();
    doc->log.clear();
    doc->frmData()->exectask(QStringLiteral("SAVE"));

    // The first line insert was let through before the second failed, so an empty table proves a
    // rollback and not merely a save that stopped early.
    EXPECT_EQ(stored("dfs_head"), "");
    EXPECT_EQ(stored("dfs_line"), "");
    EXPECT_EQ(stored("dfs_trans"), "");
    EXPECT_EQ(str(doc->log), "beforesave:dfs_head | aftersavefail:dfs_head");
    EXPECT_EQ(str(window("frmData").windowTitle()), "* Dokument - unos/izmjena");
    // The pending counts match what was entered: one header, two lines and the transport row added
    // by the rule. A cursor that had dropped its changes too early would leave the retry
    // incomplete.
    EXPECT_EQ(cur("dfs_head").pendingCount(), 1);
    EXPECT_EQ(cur("dfs_line").pendingCount(), 2);
    EXPECT_EQ(cur("dfs_trans").pendingCount(), 1);
    // The document is still being added, so the user can go on from where the save failed.
    EXPECT_EQ(prop("NDATAMANMODE").toInteger(), 2);
    // Fatal, because front() on an empty list would be invalid.
    ASSERT_EQ(doc->messages.size(), 1);
    EXPECT_TRUE(doc->messages.front().startsWith(QStringLiteral("Podaci nisu spremljeni: "))) << str(doc->messages);

    // The same save again, without the fault.
    conn.setStatementHook({});
    doc->frmData()->exectask(QStringLiteral("SAVE"));
    // The key is read from the cursor: lines and transport row must be stored under the key the
    // header kept through the failed attempt.
    const std::string header = std::to_string(key("dfs_head"));
    EXPECT_EQ(stored("dfs_head"), "zaglavlje@" + header);
    EXPECT_EQ(stored("dfs_line"), "L1@" + header + " L2@" + header);
    EXPECT_EQ(stored("dfs_trans"), "@" + header);
    for (const char *alias : {"dfs_head", "dfs_line", "dfs_trans"}) EXPECT_FALSE(cur(alias).hasPendingChanges()) << alias;
    EXPECT_EQ(str(window("frmData").windowTitle()), "Dokument - unos/izmjena");
    EXPECT_EQ(prop("NDATAMANMODE").toInteger(), 0);
}

// A cascade two levels deep. The first header has two lines with two sub-rows each, so removing
// the sub-rows of the current line alone would leave some behind.
TEST_P(DataFormsetDbTest, DeletingAHeaderDeletesTheSubRowsOfEveryLine)
{
    const qint64 h1 = put("dfs_head", 0, "H1");
    const qint64 l1 = put("dfs_line", h1, "L1");
    const qint64 l2 = put("dfs_line", h1, "L2");
    put("dfs_sub", l1, "S1");
    put("dfs_sub", l1, "S2");
    put("dfs_sub", l2, "S3");
    put("dfs_sub", l2, "S4");
    // A second document with its own line and sub-row shows that the cascade stays within the
    // deleted header.
    const qint64 h2 = put("dfs_head", 0, "H2");
    const qint64 l3 = put("dfs_line", h2, "L3");
    put("dfs_sub", l3, "S5");
    open();
    // The delete acts on the current row, so the test first makes sure that the window stands on
    // the first header.
    ASSERT_EQ(key("dfs_head"), h1);
    doc->frmBrowse()->exectask(QStringLiteral("DELETE"));
    EXPECT_EQ(stored("dfs_head"), "H2@" + std::to_string(h2));
    EXPECT_EQ(stored("dfs_line"), "L3@" + std::to_string(h2));
    EXPECT_EQ(stored("dfs_sub"), "S5@" + std::to_string(l3));
    EXPECT_EQ(key("dfs_head"), h2);
}

// Hooks run in the middle of a save and may ask for another one. Each such request must be refused
// without starting a second round, and the outer save must still finish normally.
TEST_P(DataFormsetDbTest, ASaveAskedForFromInsideTheSaveIsRefused)
{
    put("dfs_head", 0, "prvi");
    open();
    ASSERT_TRUE(cur("dfs_head").replace(QStringLiteral("opis"), Value::text(QStringLiteral("izmjena"))));
    doc->frmData()->setLupdated(true);
    QStringList inner;
    // The callback gets each log entry as it happens and captures local variables by reference, so
    // it must not be called after this test's scope ends.
    doc->during = [&](const QString &entry) {
        // Just the two save hooks trigger the inner requests; other log entries pass by.
        if (!entry.startsWith(QLatin1String("beforesave")) && !entry.startsWith(QLatin1String("aftersave"))) return;
        inner << entry + QStringLiteral(" form=") + (doc->frmData()->saveform() ? "T" : "F")
                     + QStringLiteral(" formset=") + (doc->saveform() ? "T" : "F");
        // The task is tried as well as the direct calls. It gives no result here, so its refusal
        // is seen in the outer log, which would otherwise hold more than one pair.
        doc->frmData()->exectask(QStringLiteral("SAVE"));
    };
    doc->frmData()->exectask(QStringLiteral("SAVE"));
    EXPECT_EQ(str(doc->log), "beforesave:dfs_head | aftersave:dfs_head");
    EXPECT_EQ(str(inner), "beforesave:dfs_head form=F formset=F | aftersave:dfs_head form=F formset=F");
    // The first eight characters are "izmjena@"; the key behind them is left out because this test
    // does not keep it.
    EXPECT_EQ(stored("dfs_head").substr(0, 8), "izmjena@");
    EXPECT_FALSE(doc->frmData()->lupdated());
    // The guard must be released at the end, or the next real task would be refused too.
    EXPECT_FALSE(doc->lintask());
}

TEST_P(DataFormsetDbTest, AFailedDeleteKeepsEveryRowAndWritesNothingLater)
{
    const qint64 h1 = put("dfs_head", 0, "H1");
    put("dfs_line", h1, "L1");
    open();
    // Refuses the header's delete alone, so deletes already carried out for its lines have to be
    // undone along with it.
    conn.setStatementHook([](const QString &sql, const std::vector<Value> &) {
        return !sql.startsWith(QLatin1String("DELETE FROM dfs_head"), Qt::CaseInsensitive);
    });
    doc->frmBrowse()->exectask(QStringLiteral("DELETE"));
    const std::string p1 = std::to_string(h1);
    EXPECT_EQ(stored("dfs_head"), "H1@" + p1);
    EXPECT_EQ(stored("dfs_line"), "L1@" + p1);
    // The window shows the rows again, with nothing pending.
    EXPECT_FALSE(cur("dfs_head").isDeleted(1));
    // The line is checked as well as the header: a cascade that marked it deleted must also be
    // taken back in the cursor.
    EXPECT_FALSE(cur("dfs_line").isDeleted(1));
    EXPECT_EQ(cur("dfs_line").visibleCount(), 1);
    EXPECT_FALSE(cur("dfs_head").hasPendingChanges());
    EXPECT_FALSE(cur("dfs_line").hasPendingChanges());
    // The failure hook is the last entry, so no success hook ran after it.
    EXPECT_EQ(str(doc->log.back()), "afterfaildelete:dfs_head");
    ASSERT_EQ(doc->messages.size(), 1);
    EXPECT_TRUE(doc->messages.front().startsWith(QStringLiteral("Brisanje nije izvedeno: "))) << str(doc->messages);

    // A later save writes no delete that was never confirmed.
    conn.setStatementHook({});
    // Succeeds with nothing to write. Had a delete mark survived in a cursor, this save would
    // carry it out now that the hook is gone.
    EXPECT_TRUE(doc->saveform());
    EXPECT_EQ(stored("dfs_head"), "H1@" + p1);
    EXPECT_EQ(stored("dfs_line"), "L1@" + p1);
}

TEST_P(DataFormsetDbTest, ARowAnotherWorkstationChangedIsToldInCroatianAndNothingIsOverwritten)
{
    // Another workstation changes the header after this window read it: the save and the delete
    // of this window are refused with a sentence the user understands; the detail stays.
    const qint64 h1 = put("dfs_head", 0, "prvi");
    open();
    // Written straight through SQL, past the window's cursor, which still holds the text it read
    // when it opened.
    run(QStringLiteral("UPDATE dfs_head SET opis = ? WHERE uq_id = ?"), {Value::text(QStringLiteral("tuđi")), Value::integer(h1)});
    ASSERT_TRUE(cur("dfs_head").replace(QStringLiteral("opis"), Value::text(QStringLiteral("moj"))));
    doc->frmData()->setLupdated(true);
    doc->frmData()->exectask(QStringLiteral("SAVE"));
    // Exact equality shows that the user sees this sentence and no technical text; the detail is
    // looked for in lastError instead.
    EXPECT_EQ(str(doc->messages),
              "Podaci nisu spremljeni: drugi korisnik je u međuvremenu promijenio ili obrisao isti zapis.");
    EXPECT_TRUE(doc->lastError().contains(QLatin1String("changed or deleted by another user"))) << str(doc->lastError());
    EXPECT_EQ(stored("dfs_head"), "tuđi@" + std::to_string(h1));
    // The refused typing is kept, so the user can still see it and decide to revert.
    EXPECT_TRUE(cur("dfs_head").hasPendingChanges());

    doc->frmData()->exectask(QStringLiteral("REVERT"));
    // Cleared so that the next comparison covers the message of the delete alone.
    doc->messages.clear();
    // The row is changed once more, so the window's copy is out of date whether or not the revert
    // read it again.
    run(QStringLiteral("UPDATE dfs_head SET opis = ? WHERE uq_id = ?"), {Value::text(QStringLiteral("opet")), Value::integer(h1)});
    doc->frmBrowse()->exectask(QStringLiteral("DELETE"));
    EXPECT_EQ(str(doc->messages),
              "Brisanje nije izvedeno: drugi korisnik je u međuvremenu promijenio ili obrisao isti zapis.");
    EXPECT_EQ(stored("dfs_head"), "opet@" + std::to_string(h1));
}

TEST_P(DataFormsetDbTest, ASaveTheDatabaseRefusesIsToldInCroatianWithTheDatabasesOwnTextBelow)
{
    const qint64 h1 = put("dfs_head", 0, "prvi");
    // Makes the text of a header unique, so a second header called "prvi" is refused by the
    // database itself and not by a check in the window.
    run(QStringLiteral("CREATE UNIQUE INDEX dfs_head_opis ON dfs_head (opis)"));
    open();
    doc->frmBrowse()->exectask(QStringLiteral("NEW"));
    ASSERT_TRUE(cur("dfs_head").replace(QStringLiteral("opis"), Value::text(QStringLiteral("prvi"))));
    doc->frmData()->exectask(QStringLiteral("SAVE"));

    ASSERT_EQ(doc->messages.size(), 1);
    const QString shown = doc->messages.front();
    const QString sentence = QStringLiteral("Podaci nisu spremljeni: zapis s istim ključem već postoji.\n\nDetalj: ");
    EXPECT_TRUE(shown.startsWith(sentence)) << str(shown);
    // Each engine words a duplicate key in its own way, so the expected fragment depends on the
    // engine under test.
    const QString databaseText = isSqlite() ? QStringLiteral("UNIQUE constraint failed: dfs_head.opis")
                                            : QStringLiteral("duplicate key value violates unique constraint");
    // Searching behind the sentence proves that the database's text stands after the Croatian
    // explanation and its "Detalj: " label.
    EXPECT_TRUE(shown.mid(sentence.size()).contains(databaseText)) << str(shown);
    EXPECT_EQ(stored("dfs_head"), "prvi@" + std::to_string(h1)) << "nothing was written";
    EXPECT_TRUE(cur("dfs_head").hasPendingChanges()) << "the typing stays for a retry";
}

// Runs every test of this fixture once per database engine, which is why the expectations avoid
// engine-specific behaviour or branch on isSqlite().
DBTEST_ON_BOTH_ENGINES(DataFormsetDbTest);

} // namespace
