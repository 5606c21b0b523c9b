/*
 * Runs Qt's file dialog from plain fields and writes the user's choice back into those same
 * fields. Query creates the dialog, setupDialog copies the fields into it, and takeChoice stores
 * the result once the user confirms. Since input and result share fields, a second Query on the
 * same object starts from the name and filter row that the first one left.
 */
#include "filedialog.h"

#include "qttexts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace base {

QString qtNameFilter(const QString &description, const QString &pattern)
{
    // Only a bracket group at the very end is cut: "Text (*.txt)" becomes "Text", while brackets
    // in the middle stay.
    static const QRegularExpression ownPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    QString text = description;
    text.remove(ownPatterns);
    text = text.trimmed();
    QStringList patterns = pattern.split(separators, Qt::SkipEmptyParts);
    // Read as a wildcard, "*.*" asks for a dot in the name; "*" also admits names without an
    // extension.
    for (QString &p : patterns)
        if (p == QLatin1String("*.*"))
            p = QStringLiteral("*");
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    const QString list = patterns.join(QLatin1Char(' '));
    return text.isEmpty() ? list : text + QStringLiteral(" (") + list + QLatin1Char(')');
}

void CommonGetFileDialog::setupDialog(QFileDialog &dialog, bool save) const
{
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else
        dialog.setFileMode(lallowmultiselect ? QFileDialog::ExistingFiles
                                             : QFileDialog::ExistingFile);
    // The dialog asks nothing before a chosen file is overwritten; the caller decides.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);

    QStringList filters;
    for (const Filter &f : afilterlist)
        filters << qtNameFilter(f.description, f.pattern);
    dialog.setNameFilters(filters);
    // An index of 0 or one beyond the list selects nothing here, so Qt's own choice of filter
    // stands.
    if (nfilterindex >= 1 && nfilterindex <= filters.size())
        dialog.selectNameFilter(filters.at(nfilterindex - 1));

    // Without a folder of its own the dialog opens where the user last chose a file, else in
    // the user's documents.
    dialog.setDirectory(cinitialdirectory.isEmpty() ? fileDialogFolder() : cinitialdirectory);
    if (!cfilename.isEmpty())
        dialog.selectFile(cfilename);
    if (!ctitlebartext.isEmpty())
        dialog.setWindowTitle(ctitlebartext);
    QString suffix = cdefaultextension.trimmed();
    // Qt puts the dot in itself, so ".txt" is passed on as "txt".
    while (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
}

void CommonGetFileDialog::takeChoice(const QStringList &files, int filterIndex)
{
    // Leaving here keeps the earlier choice and guarantees that first() below has an element.
    if (files.isEmpty())
        return;
    afilenames.clear();
    for (const QString &f : files)
        afilenames << QFileInfo(f).absoluteFilePath();
    nfilecount = int(afilenames.size());
    cfilepath = QFileInfo(afilenames.first()).absolutePath();
    // With several files cfilename holds only their folder, so the names themselves must be read
    // from afilenames.
    if (nfilecount > 1) {
        cfilename = cfilepath;
        cfiletitle.clear();
    } else {
        cfilename = afilenames.first();
        cfiletitle = QFileInfo(cfilename).fileName();
    }
    ccustomfilter.clear();
    if (filterIndex > 0)
        nfilterindex = filterIndex;
}

int CommonGetFileDialog::Query(bool save)
{
    QFileDialog dialog(QApplication::activeWindow());
    setupDialog(dialog, save);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return 0;
    // indexOf counts from 0 and gives -1 for an unknown filter; adding 1 makes that 0, which
    // takeChoice ignores. Rows with the same filter text resolve to the first of them.
    takeChoice(files, int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1);
    // This must follow takeChoice, which sets cfilepath.
    rememberFileDialogFolder(cfilepath);
    return 1;
}

void CommonGetFileDialog::AddFilter(const QString &description, const QString &pattern)
{
    afilterlist.append({description, pattern});
    nfilterindex = int(afilterlist.size());
}

void CommonGetFileDialog::ClearFilters(bool complete)
{
    // nfilterindex is not changed here; setupDialog passes over an index that the shortened list
    // no longer reaches.
    afilterlist.clear();
    if (!complete)
        afilterlist.append({QStringLiteral("Sve datoteke (*.*)"), QStringLiteral("*.*")});
}

} // namespace base
