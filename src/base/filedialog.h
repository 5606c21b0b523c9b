#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QFileDialog;

namespace base {

/// The name filter text QFileDialog shows for a filter row: the description without a
/// pattern list of its own in brackets, then the pattern in brackets, its ";"-separated
/// patterns separated by blanks and "*.*" standing for every file ("All Files (*.*)" with
/// "*.*" gives "All Files (*)").
QString qtNameFilter(const QString &description, const QString &pattern);

/// The open and save file dialog with its filter list and, after the dialog, the chosen names.
class CommonGetFileDialog {
public:
    /// A filter row: what the list shows and the file patterns.
    struct Filter {
        QString description;
        QString pattern;
        bool operator==(const Filter &) const = default;
    };

    QList<Filter> afilterlist{{QStringLiteral("Sve datoteke (*.*)"), QStringLiteral("*.*")}};
    int nfilterindex = 0;           ///< selected filter row (1-based); after the dialog, the user's
    QStringList afilenames{QString()}; ///< the chosen full file names
    int nfilecount = 0;             ///< number of chosen files
    QString cfilename;              ///< initial name; after the dialog the name chosen (several: their folder)
    QString cfilepath;              ///< folder of the chosen files
    QString ccustomfilter;          ///< the user's own filter pattern (the dialog offers none)
    QString cinitialdirectory;      ///< start folder
    QString ctitlebartext;          ///< dialog title
    QString cdefaultextension;      ///< extension added to a name typed without one
    bool lallowmultiselect = false; ///< several files may be chosen (open dialog only)
    QString cfiletitle;             ///< after the dialog: the chosen file's name without folder

    /// Shows the open dialog; 1 when the user confirmed, 0 otherwise.
    int GetOpenFileName() { return Query(false); }
    /// Shows the save dialog; 1 when the user confirmed, 0 otherwise.
    int GetSaveFileName() { return Query(true); }
    /// Shows the dialog and takes the choice over; 1 when confirmed, 0 when cancelled (the
    /// properties then keep their values).
    int Query(bool save);

    /// Sets a dialog up from the properties: filters, selected filter, start folder, initial
    /// name, title, default extension, one or several files.
    void setupDialog(QFileDialog &dialog, bool save) const;
    /// Takes a confirmed choice over: the chosen full names and the chosen filter (1-based).
    void takeChoice(const QStringList &files, int filterIndex);

    /// Adds a filter row and selects it.
    void AddFilter(const QString &description, const QString &pattern);
    /// Empties the filter list; without `complete` it keeps the row "Sve datoteke (*.*)".
    void ClearFilters(bool complete);
};

} // namespace base
