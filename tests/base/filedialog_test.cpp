/*
 * Checks a file dialog object whose public fields hold both its settings and its results.
 * setupDialog carries the settings over to a QFileDialog and takeChoice writes the chosen names
 * back, so both can be tested without showing a window. GetOpenFileName and GetSaveFileName are
 * run modally, with a handler set up beforehand that answers in the user's place; they return 1
 * for a choice and 0 for a cancel.
 */
#include "base/filedialog.h"
#include "base/qttexts.h"

#include "modalanswer.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace base;
using Filter = CommonGetFileDialog::Filter;

TEST(FileDialog, FilterRowsBecomeQtNameFilters)
{
    // A pattern that the description already contains is not repeated, semicolons become the
    // spaces Qt expects, and "*.*" becomes "*". Without a description the pattern stands alone;
    // without a pattern the row takes every file.
    const std::tuple<QString, QString, QString> cases[] = {
        {"All Files (*.*)", "*.*", "All Files (*)"},
        {"Tekst", "*.txt;*.csv", "Tekst (*.txt *.csv)"},
        {"XML datoteke (*.xml)", "*.xml", "XML datoteke (*.xml)"},
        {"", "*.txt", "*.txt"},
        {"Sve", "", "Sve (*)"},
    };
    for (const auto &[description, pattern, expected] : cases)
        EXPECT_EQ(qtNameFilter(description, pattern), expected) << description.toStdString();
}

TEST(FileDialog, FilterListKeepsItsStandingRowAndSelectsTheLastAdded)
{
    CommonGetFileDialog d;
    EXPECT_EQ(d.afilterlist, QList<Filter>({{"Sve datoteke (*.*)", "*.*"}}));
    EXPECT_EQ(d.nfilterindex, 0);
    // A new object holds one empty name, not an empty list, so the size of the list does not show
    // whether a file was chosen.
    EXPECT_EQ(d.afilenames, QStringList{QString()});
    d.AddFilter("Tekst", "*.txt");
    d.AddFilter("XML", "*.xml");
    // The index counts from 1 and includes the standing row, so two added rows make it 3; at(2)
    // reaches the same row counted from 0.
    EXPECT_EQ(d.nfilterindex, 3);
    EXPECT_EQ(d.afilterlist.at(2), (Filter{"XML", "*.xml"}));
    d.ClearFilters(false);
    EXPECT_EQ(d.afilterlist, QList<Filter>({{"Sve datoteke (*.*)", "*.*"}}));
    d.ClearFilters(true);
    EXPECT_TRUE(d.afilterlist.isEmpty());
}

TEST(FileDialog, DialogIsSetUpFromTheProperties)
{
    QTemporaryDir tmp;
    CommonGetFileDialog d;
    d.AddFilter("Tekst", "*.txt");
    d.AddFilter("XML", "*.xml");
    // This has to follow the AddFilter calls, since each of them moves the index to the row it
    // added. 2 stands for "Tekst", behind the standing row.
    d.nfilterindex = 2;
    d.cinitialdirectory = tmp.path();
    d.ctitlebartext = "Odaberite datoteku";
    d.cdefaultextension = ".txt";
    d.lallowmultiselect = true;

    QFileDialog open;
    d.setupDialog(open, false);
    EXPECT_EQ(open.nameFilters(), QStringList({"Sve datoteke (*)", "Tekst (*.txt)", "XML (*.xml)"}));
    EXPECT_EQ(open.selectedNameFilter(), "Tekst (*.txt)");
    EXPECT_EQ(open.fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(open.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open.windowTitle(), "Odaberite datoteku");
    EXPECT_EQ(open.defaultSuffix(), "txt");
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(open.directory()).canonicalPath(), QDir(tmp.path()).canonicalPath());

    QFileDialog save;
    d.setupDialog(save, true);
    EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(save.fileMode(), QFileDialog::AnyFile); // several files only when opening

    d.lallowmultiselect = false;
    QFileDialog single;
    d.setupDialog(single, false);
    EXPECT_EQ(single.fileMode(), QFileDialog::ExistingFile);
}

TEST(FileDialog, SeveralChosenFilesGiveFullNamesAndTheirFolder)
{
    CommonGetFileDialog d;
    d.takeChoice({"/data/ulaz/a.xml", "/data/ulaz/b.xml"}, 2);
    EXPECT_EQ(d.afilenames, QStringList({"/data/ulaz/a.xml", "/data/ulaz/b.xml"}));
    EXPECT_EQ(d.nfilecount, 2);
    // With several files cfilename holds their folder, the same as cfilepath, and not a file. Code
    // that reads it has to look at nfilecount first.
    EXPECT_EQ(d.cfilename, "/data/ulaz");
    EXPECT_EQ(d.cfilepath, "/data/ulaz");
    EXPECT_EQ(d.nfilterindex, 2);

    d.takeChoice({"/data/izlaz/c.txt"}, 1);
    EXPECT_EQ(d.afilenames, QStringList{"/data/izlaz/c.txt"});
    EXPECT_EQ(d.nfilecount, 1);
    EXPECT_EQ(d.cfilename, "/data/izlaz/c.txt");
    EXPECT_EQ(d.cfilepath, "/data/izlaz");
    EXPECT_EQ(d.cfiletitle, "c.txt");
    EXPECT_EQ(d.nfilterindex, 1);
}

TEST(FileDialog, ConfirmedDialogReturnsOneAndCancelKeepsTheProperties)
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath("racun.txt");
    QFile f(file);
    // The file must exist on disk, since a dialog for opening existing files does not accept a
    // missing name.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    CommonGetFileDialog d;
    d.AddFilter("Tekst", "*.txt");
    d.cinitialdirectory = tmp.path();
    whenModalShown([file](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(dialog, nullptr);
        chooseInFileDialog(dialog, file);
    });
    EXPECT_EQ(d.GetOpenFileName(), 1);
    EXPECT_EQ(QFileInfo(d.cfilename).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    EXPECT_EQ(d.nfilecount, 1);
    EXPECT_EQ(d.cfiletitle, "racun.txt");
    EXPECT_EQ(d.nfilterindex, 2);

    whenModalShown([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    const QString before = d.cfilename;
    // A cancel leaves the results of the earlier choice in place, so a caller must go by the
    // return value and not by the fields.
    EXPECT_EQ(d.GetSaveFileName(), 0);
    EXPECT_EQ(d.cfilename, before);
    EXPECT_EQ(d.nfilecount, 1);
}

namespace {

/// Every text a file dialog shows the user: labels, buttons, tool-button tips, the list's
/// headings.
QStringList shownTexts(QWidget *dialog)
{
    QStringList texts;
    for (QLabel *l : dialog->findChildren<QLabel *>())
        if (l->isVisible() && !l->text().isEmpty()) texts << l->text();
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
        if (!b->isVisible()) continue;
        if (!b->text().isEmpty()) texts << b->text();
        if (!b->toolTip().isEmpty()) texts << b->toolTip();
    }
    for (QHeaderView *h : dialog->findChildren<QHeaderView *>())
        for (int c = 0; c < h->count(); ++c) texts << h->model()->headerData(c, h->orientation()).toString();
    // With the marks left in, "Fi&le name" would slip past the search for "File name", and
    // "&Odustani" would not equal "Odustani".
    for (QString &t : texts) t.remove(QLatin1Char('&'));
    return texts;
}

} // namespace

// Qt's own file dialog speaks Croatian once the program's texts are installed, opens in the
// user's documents and, after a choice, where the user chose.
TEST(FileDialog, SpeaksCroatianAndOpensInTheDocumentsThenWhereTheUserLastChose)
{
    installCroatianQtTexts();
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // HOME points to a temporary folder so that the documents folder is known beforehand and the
    // user's own plays no part. It is put back at the end because the environment belongs to the
    // whole process.
    qputenv("HOME", home.path().toLocal8Bit());
    // QStandardPaths names the documents folder but does not create it, so it is made here.
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    QStringList texts;
    QString folder;
    whenModalShown([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(dialog, nullptr);
        QApplication::processEvents();
        texts = shownTexts(dialog);
        folder = dialog->directory().absolutePath();
        dialog->grab().save(QDir::temp().filePath(QStringLiteral("filedialog-hr.png")));
        dialog->reject();
    });
    CommonGetFileDialog d;
    d.ctitlebartext = QStringLiteral("Snimi datoteku s podacima");
    EXPECT_EQ(d.GetSaveFileName(), 0);
    EXPECT_EQ(QDir(folder).canonicalPath(), QDir(documents).canonicalPath());
    // Without any texts the loop below would have nothing to compare and would pass.
    ASSERT_FALSE(texts.isEmpty());
    for (const char *english : {"Look in", "File name", "Files of type", "Cancel", "Save", "Back", "Forward",
                                "Parent Directory", "Create New Folder", "List View", "Detail View", "Size", "Date Modified"})
        for (const QString &t : texts) EXPECT_FALSE(t.contains(QString::fromLatin1(english))) << t.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Odustani"))) << texts.join(QLatin1Char('|')).toStdString();

    // A file chosen in another folder: the next dialog opens there.
    QTemporaryDir other;
    whenModalShown([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(dialog, nullptr);
        chooseInFileDialog(dialog, other.filePath(QStringLiteral("paket.xml")));
    });
    EXPECT_EQ(d.GetSaveFileName(), 1);
    whenModalShown([&](QWidget *w) {
        folder = qobject_cast<QFileDialog *>(w)->directory().absolutePath();
        qobject_cast<QDialog *>(w)->reject();
    });
    // A new object with no folder of its own opens where the other one saved, so the last folder
    // is not tied to one object, and an open dialog follows a save dialog.
    CommonGetFileDialog next;
    EXPECT_EQ(next.GetOpenFileName(), 0);
    EXPECT_EQ(QDir(folder).canonicalPath(), QDir(other.path()).canonicalPath());
    qputenv("HOME", oldHome);
}
