#include "base/filedialog.h"

#include "modalanswer.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace base;
using Filter = CommonGetFileDialog::Filter;

TEST(FileDialog, FilterRowsBecomeQtNameFilters)
{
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
    EXPECT_EQ(d.afilterlist, QList<Filter>({{"All Files (*.*)", "*.*"}}));
    EXPECT_EQ(d.nfilterindex, 0);
    EXPECT_EQ(d.afilenames, QStringList{QString()});
    d.AddFilter("Tekst", "*.txt");
    d.AddFilter("XML", "*.xml");
    EXPECT_EQ(d.nfilterindex, 3);
    EXPECT_EQ(d.afilterlist.at(2), (Filter{"XML", "*.xml"}));
    d.ClearFilters(false);
    EXPECT_EQ(d.afilterlist, QList<Filter>({{"All files (*.*)", "*.*"}}));
    d.ClearFilters(true);
    EXPECT_TRUE(d.afilterlist.isEmpty());
}

TEST(FileDialog, DialogIsSetUpFromTheProperties)
{
    QTemporaryDir tmp;
    CommonGetFileDialog d;
    d.AddFilter("Tekst", "*.txt");
    d.AddFilter("XML", "*.xml");
    d.nfilterindex = 2;
    d.cinitialdirectory = tmp.path();
    d.ctitlebartext = "Odaberite datoteku";
    d.cdefaultextension = ".txt";
    d.lallowmultiselect = true;

    QFileDialog open;
    d.setupDialog(open, false);
    EXPECT_EQ(open.nameFilters(), QStringList({"All Files (*)", "Tekst (*.txt)", "XML (*.xml)"}));
    EXPECT_EQ(open.selectedNameFilter(), "Tekst (*.txt)");
    EXPECT_EQ(open.fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(open.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open.windowTitle(), "Odaberite datoteku");
    EXPECT_EQ(open.defaultSuffix(), "txt");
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
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    CommonGetFileDialog d;
    d.AddFilter("Tekst", "*.txt");
    d.cinitialdirectory = tmp.path();
    whenModalShown([file](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(file);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(d.GetOpenFileName(), 1);
    EXPECT_EQ(QFileInfo(d.cfilename).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    EXPECT_EQ(d.nfilecount, 1);
    EXPECT_EQ(d.cfiletitle, "racun.txt");
    EXPECT_EQ(d.nfilterindex, 2);

    whenModalShown([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    const QString before = d.cfilename;
    EXPECT_EQ(d.GetSaveFileName(), 0);
    EXPECT_EQ(d.cfilename, before);
    EXPECT_EQ(d.nfilecount, 1);
}
