/*
 * Drives a folder tree widget with mouse clicks and typed answers, and compares the nodes it
 * shows, the cursor it works on and the rows stored in the table. The fixture stores five folders;
 * a test opens them as a write-back cursor and then builds the widget from the alias name, so the
 * cursor has to be open first. Adding and renaming stop at the cursor, while deleting goes through
 * to the table. A modal box blocks the click that opens it, so its answer is queued before the
 * click. Broken parent links, the picker dialog and the export to a file are covered as well.
 */
#include "../base/modalanswer.h"
#include "screenshot.h"
#include "userfixture.h"

#include "auxui/datafile.h"
#include "auxui/treecontainer.h"

#include "base/datacursor.h"
#include "base/querycursor.h"
#include "engine/cursor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

using engine::Value;

/// Types `text` into the modal input box that opens next and confirms it with Enter.
void answerInputBox(const QString &text, QString *shownDefault = nullptr)
{
    // The timer fires inside the event loop of the box, so this has to be called before the click
    // that opens it. The work is done after this function has returned: the text is copied, but
    // the string behind shownDefault must live until the box is closed.
    QTimer::singleShot(0, [text, shownDefault] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_TRUE(box);
        auto *edit = box->findChild<QLineEdit *>();
        ASSERT_TRUE(edit);
        if (shownDefault) *shownDefault = edit->text().trimmed();
        // The typed text takes the place of the selected default. An empty text types nothing, so
        // Enter then confirms what the box already showed.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

/// Every node of the tree as "path" lines, depth first, with " (b)" after a bold name.
QStringList nodes(const QTreeWidget &tree)
{
    QStringList out;
    // A lambda held in auto cannot call itself by name, hence the std::function captured by
    // reference. Each level passes its own path down, so A11 comes out as "Root\A\A1\A11".
    std::function<void(QTreeWidgetItem *, const QString &)> walk = [&](QTreeWidgetItem *item, const QString &above) {
        const QString path = above.isEmpty() ? item->text(0) : above + QLatin1Char('\\') + item->text(0);
        out << path + (item->font(0).bold() ? QStringLiteral(" (b)") : QString());
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), path);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i) walk(tree.topLevelItem(i), QString());
    return out;
}

// Returns the first exact match at any depth, or null if there is none. Folder names therefore
// have to be unique in a test that uses this.
QTreeWidgetItem *itemNamed(const QTreeWidget &tree, const QString &name)
{
    const auto found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Clicks on the item's place in the viewport, so the widget reacts as it would to a user.
// Scrolling comes first because an item out of view has no usable rectangle. If the name is
// missing, only this helper returns and the calling test goes on.
void clickFolder(QTreeWidget &tree, const QString &name)
{
    QTreeWidgetItem *item = itemNamed(tree, name);
    ASSERT_TRUE(item) << name.toStdString();
    tree.scrollToItem(item);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
}

/// The folder table of the fixture: Root with A (holding A1, which holds A11) and B.
class TreeTest : public UserTablesTest {
protected:
    // Each parent is inserted before its children. The cursor is read in uq_id order, and the tree
    // reports a child that comes ahead of its parent as an error.
    void SetUp() override
    {
        UserTablesTest::SetUp();
        if (HasFatalFailure()) return;
        addFolder("K0", "", "Root", 0);
        addFolder("KA", "K0", "A", 1);
        addFolder("KA1", "KA", "A1", 1);
        addFolder("KA11", "KA1", "A11", 1);
        addFolder("KB", "K0", "B", 2);
    }
    // An empty parent key makes a root. The columns korisnik, tip_upd and datum_upd are left
    // unset, so whatever stored() shows in them was put there by the test or by the widget.
    void addFolder(const char *key, const char *parent, const char *name, int nbar)
    {
        insert(QStringLiteral("wxtfolder"), QStringLiteral("uq_id"),
               {"treekey", "treeparent", "treetext", "nbar", "rstatus"},
               {Value::text(QString::fromUtf8(key)), Value::text(QString::fromUtf8(parent)),
                Value::text(QString::fromUtf8(name)), Value::integer(nbar), Value::integer(0)});
    }
    void openFolders(const QString &alias = QStringLiteral("cfolder"))
    {
        // Reads through the query and writes back to wxtfolder by uq_id. The widget is given the
        // alias only and finds the cursor by it.
        adapter = base::crecursorRW(QStringLiteral("SELECT * FROM wxtfolder ORDER BY uq_id"), QStringLiteral("uq_id"),
                                    QStringLiteral("wxtfolder"), alias);
        ASSERT_NE(adapter, nullptr);
    }
    /// "name|rstatus|korisnik|tip_upd|stamped" of every stored folder in key order.
    QStringList stored()
    {
        QStringList out;
        for (const QString &row : rows(QStringLiteral(
                 "SELECT treetext, rstatus, korisnik, tip_upd, datum_upd FROM wxtfolder ORDER BY uq_id"))) {
            QStringList cells = row.split(QLatin1Char('|'));
            // The moment of a stamp differs from run to run, so it is reduced to "t" for set and
            // "-" for empty. An untouched folder reads "B|0|||-".
            cells.last() = cells.last().isEmpty() ? QStringLiteral("-") : QStringLiteral("t");
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Null until openFolders has run. The test with the broken links works on a plain session
    // cursor and leaves it null.
    std::unique_ptr<base::datacursor> adapter;
};

TEST_P(TreeTest, FoldersAreShownAddedAndRenamedThroughTheButtons)
{
    openFolders();
    auxui::treecontainer tree(QStringLiteral("cfolder"));
    tree.resize(360, 300);
    tree.show();
    // The tree is built from rows here, and then a folder without a parent is shown in bold.
    EXPECT_EQ(nodes(*tree.oleTree), (QStringList{"Root (b)", "Root\\A", "Root\\A\\A1", "Root\\A\\A1\\A11", "Root\\B"}));
    EXPECT_TRUE(tree.exportButton->isHidden());
    EXPECT_TRUE(tree.refreshButton->isHidden());
    EXPECT_EQ(tree.addf->toolTip(), QStringLiteral("Novi folder"));

    clickFolder(*tree.oleTree, QStringLiteral("A1"));
    // Both keys hold the clicked folder: it is the selected one and also the parent for the next
    // folder added.
    EXPECT_EQ(tree.nodekey, QStringLiteral("KA1"));
    EXPECT_EQ(tree.parentnodekey, QStringLiteral("KA1"));
    EXPECT_EQ(tree.cfullpath, QStringLiteral("Root\\A\\A1"));
    // The click moves the cursor as well, so the record and the selected node stay on the same
    // folder.
    EXPECT_EQ(adapter->cursor()->value(QStringLiteral("treetext"))->toText().trimmed(), QStringLiteral("A1"));
    // Property names are matched without regard to case. An unknown name returns false and puts
    // one notice in the log, which the next lines check.
    EXPECT_EQ(tree.returnprop(QStringLiteral("tEXT")).toString(), QStringLiteral("A1"));
    EXPECT_EQ(tree.returnprop(QStringLiteral("key")).toString(), QStringLiteral("KA1"));
    EXPECT_EQ(tree.returnprop(QStringLiteral("Naziv")), QVariant(false));
    EXPECT_EQ(notices.log, QStringList{"show: POGREŠAN PARAMETAR "});

    // Under Root the order number is one more than the largest of its children (B has 2), a
    // flagged child counting too; the first folder under A11 gets 1.
    adapter->cursor()->goTo(2);
    // Row 2 is A. With its nbar raised to 5 the children of Root have 5 and 2, so the next number
    // is 6. If flagged rows were skipped, the largest would be B's 2 and the result 3.
    adapter->cursor()->replace(QStringLiteral("nbar"), Value::integer(5));
    adapter->cursor()->replace(QStringLiteral("rstatus"), Value::integer(1));
    struct Case { const char *under; const char *name; int nbar; } const cases[] = {{"Root", "C", 6}, {"A11", "D", 1}};
    for (const Case &k : cases) {
        clickFolder(*tree.oleTree, QString::fromUtf8(k.under));
        // Queued first, because the click below does not return until the input box has been
        // closed.
        answerInputBox(QString::fromUtf8(k.name));
        QTest::mouseClick(tree.addf, Qt::LeftButton);
        engine::Cursor *c = adapter->cursor();
        EXPECT_EQ(c->value(QStringLiteral("treetext"))->toText().trimmed(), QString::fromUtf8(k.name));
        EXPECT_EQ(c->value(QStringLiteral("nbar"))->toInteger(), k.nbar) << k.name;
        const QString key = c->value(QStringLiteral("treekey"))->toText().trimmed();
        // The widget makes the key itself: 32 uppercase hexadecimal digits, without dashes or
        // braces.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(key).hasMatch()) << key.toStdString();
        // The clicked folder is still the selected one after the add, so its key can be compared
        // with the new row's parent.
        EXPECT_EQ(c->value(QStringLiteral("treeparent"))->toText().trimmed(), tree.nodekey);
    }
    EXPECT_TRUE(itemNamed(*tree.oleTree, QStringLiteral("C")));
    EXPECT_EQ(itemNamed(*tree.oleTree, QStringLiteral("D"))->parent()->text(0), QStringLiteral("A11"));

    // An empty name adds nothing; renaming shows the old name and rebuilds the tree.
    const int held = adapter->cursor()->heldCount();
    answerInputBox(QString());
    QTest::mouseClick(tree.addf, Qt::LeftButton);
    EXPECT_EQ(adapter->cursor()->heldCount(), held);
    clickFolder(*tree.oleTree, QStringLiteral("B"));
    QString shownDefault;
    // The string is filled while the click on the edit button is running, and is read only after
    // that click has returned.
    answerInputBox(QStringLiteral("Arhiva"), &shownDefault);
    QTest::mouseClick(tree.editf, Qt::LeftButton);
    EXPECT_EQ(shownDefault, QStringLiteral("B"));
    // Rebuilt from the cursor in its order: the flagged A still there (the cursor holds it), the
    // root in bold.
    EXPECT_EQ(nodes(*tree.oleTree), (QStringList{"Root (b)", "Root\\A", "Root\\A\\A1", "Root\\A\\A1\\A11",
                                                 "Root\\A\\A1\\A11\\D", "Root\\Arhiva", "Root\\C"}));
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('\n')).toStdString();
    saveScreenshot(tree, QStringLiteral("treecontainer"));
    // The cursor now holds seven folders, while the table still has the five of the fixture: C, D
    // and the new name Arhiva have not been written.
    EXPECT_EQ(stored().size(), 5) << "adding and renaming leave the table to the hooks";
}

TEST_P(TreeTest, AnEmptyTreeGetsTheRootWithoutAName)
{
    // The rows have to go before the cursor is opened, since it reads them at that point.
    ASSERT_TRUE(conn.exec(QStringLiteral("DELETE FROM wxtfolder")));
    openFolders();
    auxui::treecontainer tree(QStringLiteral("cfolder"));
    EXPECT_EQ(tree.oleTree->topLevelItemCount(), 0);
    // No answer is queued, since with an empty tree the button asks for no name. An input box here
    // would leave the click waiting.
    QTest::mouseClick(tree.addf, Qt::LeftButton);
    engine::Cursor *c = adapter->cursor();
    ASSERT_EQ(c->recordCount(), 1);
    EXPECT_EQ(c->value(QStringLiteral("treetext"))->toText().trimmed(), QStringLiteral("Root"));
    EXPECT_EQ(c->value(QStringLiteral("nbar"))->toInteger(), 0);
    EXPECT_EQ(c->value(QStringLiteral("treeparent"))->toText().trimmed(), QString());
    // This root was added by the button and not built from rows, and it is expected without the
    // bold mark that a built one has.
    EXPECT_EQ(nodes(*tree.oleTree), QStringList{"Root"});
}

TEST_P(TreeTest, DeletingAFolderFlagsAndStampsAllOfItInOneWrite)
{
    openFolders();
    auxui::treecontainer tree(QStringLiteral("cfolder"));
    tree.show();
    // " Ne " keeps everything.
    clickFolder(*tree.oleTree, QStringLiteral("A"));
    // The answer is the number of the button in the list that ends the recorded question: 1 is "
    // Ne ", 2 is " Da ".
    answer = 1;
    QTest::mouseClick(tree.deletefButton, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), QStringLiteral("Brisanjem označene mape brišete i sve podatke u\ntoj mapi .Isto tako biti će "
                                            "obrisane i mape sa\npodacima koje se nalaze unutar obrisane mape .\n"
                                            "Sigurni ste da želite obrisati označenu mapu ?|Pazite| Ne , Da "));
    EXPECT_TRUE(itemNamed(*tree.oleTree, QStringLiteral("A")));

    answer = 2;
    QTest::mouseClick(tree.deletefButton, Qt::LeftButton);
    // The whole branch A, A1, A11 leaves the tree, although only A was clicked.
    EXPECT_EQ(nodes(*tree.oleTree), (QStringList{"Root (b)", "Root\\B"}));
    EXPECT_FALSE(adapter->cursor()->hasPendingChanges());
    // Deleting does not remove rows. All five are still stored; the three of the branch have
    // rstatus 1, the user ANA, the type B and a time, while Root and B are untouched.
    EXPECT_EQ(stored(), (QStringList{"Root|0|||-", "A|1|ANA|B|t", "A1|1|ANA|B|t", "A11|1|ANA|B|t", "B|0|||-"}));
    // Just the two questions: a write that succeeds shows no box of its own.
    EXPECT_EQ(asked.size(), 2);
}

TEST_P(TreeTest, AConflictingChangeRefusesTheWholeDelete)
{
    openFolders();
    auxui::treecontainer tree(QStringLiteral("cfolder"));
    tree.show();
    // Another workstation stamps A11 after the tree was read.
    engine::Connection other;
    // The widget has been built by now, so the cursor holds A11 as it was before the change below.
    // A11 is the deepest folder of the branch, so its two parents would be left flagged if the
    // write were not all or nothing.
    ASSERT_TRUE(db_->open(other)) << db_->error().toStdString();
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE wxtfolder SET tip_upd = 'I' WHERE treekey = 'KA11'")));
    other.close();

    clickFolder(*tree.oleTree, QStringLiteral("A"));
    answer = 2;
    QTest::mouseClick(tree.deletefButton, Qt::LeftButton);
    // The first entry is the question, the second the refusal.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked.last().startsWith(QStringLiteral(" Podatak postoji promjena nije snimljena ! \n")));
    // The flags are missing from A and A1 too, and A11 keeps the "I" of the other workstation.
    EXPECT_EQ(stored(), (QStringList{"Root|0|||-", "A|0|||-", "A1|0|||-", "A11|0||I|-", "B|0|||-"}));
    // The refused flags must not stay in the cursor, where a later save would try them again.
    EXPECT_FALSE(adapter->cursor()->hasPendingChanges());
    EXPECT_TRUE(itemNamed(*tree.oleTree, QStringLiteral("A11"))) << "the tree shows the rows as they are";
}

// A cursor whose rows do not form a forest: a child before its parent and a key taken twice that
// closes a loop. Both are reported while the tree is built; deleting visits each folder once.
TEST_P(TreeTest, BadParentLinksAreReportedAndTheDeleteEnds)
{
    QString error;
    // A cursor made in the session has no table behind it, so rows can be put in an order and with
    // duplicates that the fixture's table does not have.
    engine::Cursor *c = session.create(QStringLiteral("ctree"),
                                       QStringLiteral("treekey C(32), treeparent C(32), treetext C(40), nbar I, "
                                                      "rstatus I, korisnik C(8), tip_upd C(1), datum_upd T"),
                                       &error);
    ASSERT_TRUE(c) << error.toStdString();
    // Z0 names Y0, which comes only in the last row. X, Y and Z form a proper chain. The second Y
    // has Z as its parent, so following keys goes from Y to Z and back to Y without end.
    const char *const rowsOf[][3] = {{"Z0", "Y0", "early"}, {"X", "", "X"}, {"Y", "X", "Y"}, {"Z", "Y", "Z"},
                                     {"Y", "Z", "loop"}, {"Y0", "", "late"}};
    for (const auto &row : rowsOf) {
        ASSERT_TRUE(c->append());
        c->replace(QStringLiteral("treekey"), Value::text(QString::fromUtf8(row[0])));
        c->replace(QStringLiteral("treeparent"), Value::text(QString::fromUtf8(row[1])));
        c->replace(QStringLiteral("treetext"), Value::text(QString::fromUtf8(row[2])));
    }
    auxui::treecontainer tree(QStringLiteral("ctree"));
    tree.show();
    // Reported in row order. Both bad rows are left out of the tree, while Y0 itself has no parent
    // and becomes a second root named "late".
    EXPECT_EQ(asked, (QStringList{"Greška u čvoru Z0\n Parent Y0|Poruka|U redu", "Greška u čvoru Y\n Parent Z|Poruka|U redu"}));
    EXPECT_EQ(nodes(*tree.oleTree), (QStringList{"X (b)", "X\\Y", "X\\Y\\Z", "late (b)"}));

    asked.clear();
    clickFolder(*tree.oleTree, QStringLiteral("X"));
    answer = 2;
    QTest::mouseClick(tree.deletefButton, Qt::LeftButton);
    // The delete asks its question, goes down from X to Y to Z, and there meets the second Y. That
    // key has been visited already, so it is reported instead of followed.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.last(), QStringLiteral("Greška u čvoru Y\n Parent Z|Poruka|U redu"));
    QStringList flagged;
    // Rows are read by number, from 1 to the count held, without moving the cursor.
    for (int r = 1; r <= c->heldCount(); ++r)
        if (c->valueAt(r, c->fieldIndex(QStringLiteral("rstatus"))).toInteger() == 1)
            flagged << c->valueAt(r, c->fieldIndex(QStringLiteral("treetext"))).toText().trimmed();
    // The flag is set for each row and not for each key: the row "loop" shares the key Y with a
    // flagged one and still stays out.
    EXPECT_EQ(flagged, (QStringList{"X", "Y", "Z"}));
}

TEST_P(TreeTest, ThePickerHandsBackTheChosenKeyOrLeavesIt)
{
    openFolders();
    // Both cases start from the same old value and click the same folder, so the closing button
    // alone decides whether the key KA1 replaces it.
    struct Case { const char *button; QString start; QString expected; } const cases[] = {
        {"Odabir", QStringLiteral("staro"), QStringLiteral("KA1")},
        {"Odustajem", QStringLiteral("staro"), QStringLiteral("staro")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.button);
        QString cwxtdir = k.start;
        // The picker gets a pointer to the caller's string and writes the result there, so the
        // string has to outlive the dialog.
        auxui::getwxtfolderf picker(&cwxtdir);
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Odaberite putanju"));
        EXPECT_TRUE(picker.Getwxtfolderc1->Treecontainer1->command->isHidden());
        QString path;
        // exec() blocks, so the clicks are queued before it and run in the dialog's own loop. The
        // path is copied out there, while the dialog is still open, and compared afterwards.
        QTimer::singleShot(0, [&] {
            clickFolder(*picker.Getwxtfolderc1->Treecontainer1->oleTree, QStringLiteral("A1"));
            path = picker.Getwxtfolderc1->putanja->text();
            saveScreenshot(picker, QStringLiteral("folder-picker"));
            QPushButton *button = QString::fromUtf8(k.button) == QStringLiteral("Odabir") ? picker.Getwxtfolderc1->odabir
                                                                                           : picker.Getwxtfolderc1->odustajem;
            QTest::mouseClick(button, Qt::LeftButton);
        });
        picker.exec();
        // The path field follows the click in both cases, even when the dialog is then cancelled.
        EXPECT_EQ(path, QStringLiteral("Root\\A\\A1"));
        EXPECT_TRUE(picker.Getwxtfolderc1->putanja->isReadOnly());
        EXPECT_EQ(cwxtdir, k.expected);
    }
}

// The hidden "Export" button, once an opener shows it, writes the selected cursor's rows through
// the file writer in the type the extension names; the files read back. A name of another type
// is said and writes nothing, a cancelled dialog writes nothing.
TEST_P(TreeTest, TheExportButtonWritesTheSelectedRowsToAFileThatReadsBack)
{
    openFolders();
    // The export takes the cursor selected in the session and not the alias given to the tree, so
    // the right one has to be selected before each click.
    session.select(QStringLiteral("cfolder"));
    auxui::treecontainer tree(QStringLiteral("cfolder"));
    tree.exportButton->show();
    tree.show();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList names = rows(QStringLiteral("SELECT treetext FROM wxtfolder ORDER BY uq_id"));
    ASSERT_EQ(names.size(), 5);
    // Clicks the export button and answers the save dialog with a name inside the temporary
    // folder; an empty name cancels the dialog. The handler is set before the click, which returns
    // only when the dialog is gone, so the locals captured by reference are still alive when it
    // runs.
    const auto exportAs = [&](const QString &name) {
        bool answered = false;
        whenModalShown([&](QWidget *modal) {
            auto *d = qobject_cast<QFileDialog *>(modal);
            if (!d) {
                ADD_FAILURE() << "not the save dialog: " << modal->windowTitle().toStdString();
                // An unexpected dialog is closed after the failure is noted; left open, it would
                // keep the click from returning.
                if (auto *other = qobject_cast<QDialog *>(modal)) other->done(QDialog::Rejected);
                return;
            }
            answered = true;
            if (name.isEmpty()) {
                d->reject();
                return;
            }
            chooseInFileDialog(d, dir.filePath(name));
        });
        QTest::mouseClick(tree.exportButton, Qt::LeftButton);
        EXPECT_TRUE(answered) << name.toStdString();
    };
    struct Case {
        const char *chosen;
        bool readsBack; // through the import reader; otherwise its lines are counted
    };
    // The first name has its extension in capitals, so the type has to be found without regard to
    // case.
    for (const Case &k : {Case{"mape.XML", true}, Case{"mape.dbf", true}, Case{"mape.txt", false}}) {
        SCOPED_TRACE(k.chosen);
        notices.log.clear();
        exportAs(QString::fromLatin1(k.chosen));
        EXPECT_TRUE(notices.log.isEmpty()) << notices.log.join(',').toStdString();
        const QString path = dir.filePath(QString::fromLatin1(k.chosen));
        ASSERT_TRUE(QFile::exists(path));
        if (k.readsBack) {
            QString why;
            engine::Cursor *c = auxui::openDataFile(session, path, QStringLiteral("PROCITANO"), &why);
            ASSERT_NE(c, nullptr) << why.toStdString();
            QStringList read;
            for (c->goTop(); !c->eof(); c->skip(1)) read << c->value(QStringLiteral("treetext"))->toText().trimmed();
            EXPECT_EQ(read, names);
            // The next pass exports the selected cursor again, so the reader's cursor is closed
            // and cfolder is selected once more.
            session.close(QStringLiteral("PROCITANO"));
            session.select(QStringLiteral("cfolder"));
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // Carriage returns and blank lines are dropped, so the number of lines is the number
            // of rows whichever line ending was written. The folder names are plain ASCII, which
            // Latin-1 reads unchanged.
            const QStringList lines = QString::fromLatin1(f.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            ASSERT_EQ(lines.size(), names.size());
            for (int i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i].contains(names[i])) << lines[i].toStdString();
        }
    }
    // Taken after the three good exports, so the refused and the cancelled one are both measured
    // against the same list.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    notices.log.clear();
    // The save dialog itself accepts this name; the refusal comes afterwards, as exactly one
    // notice.
    exportAs(QStringLiteral("mape.doc"));
    EXPECT_EQ(notices.log.size(), 1);
    EXPECT_TRUE(notices.log.join(',').contains(QStringLiteral("Pogrešan tip datoteke !"))) << notices.log.join(',').toStdString();
    exportAs(QString());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before) << "nothing more is written";
}

DBTEST_ON_BOTH_ENGINES(TreeTest);

} // namespace
