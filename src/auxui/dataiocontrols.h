#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace auxui {

/// The export button "Izvoz u >>": asks for a file and writes the rows of the cursor
/// `sourcefile` there in the type its extension names (DBF, DBASE_DBF, XML, XLS, TXT).
class _outputcomand : public QPushButton {
    Q_OBJECT
public:
    explicit _outputcomand(QWidget *parent = nullptr);

    QString sourcefile;
    QString outputdir;
    QString outputfile = QStringLiteral("export_podataka");
    QString outputype = QStringLiteral("DBF");

    /// Asks for the file in a save dialog (which asks before it replaces one) and exports; a
    /// cancelled dialog changes nothing.
    void choose();
    /// Exports with the current settings; false (and said) for a type that is none or a file that
    /// could not be written.
    bool output();

    /// The save dialog: the default path and the type list in, the chosen path out (empty when
    /// cancelled). Tests put their own in.
    static std::function<QString(QWidget *, const QString &, const QString &)> &saveDialog();
};

/// The import file field: a read-only path and a "..." button that picks a DBF or XML file and
/// opens it as the import cursor INPUTDATA.
class _getinputfile : public QWidget {
    Q_OBJECT
public:
    explicit _getinputfile(QWidget *parent = nullptr);

    QString inputfile;
    QString inputtype;

    /// The "..." button: picks the file (starting in the import folder; the current folder stays)
    /// and opens it; true when INPUTDATA is open.
    bool choose();
    /// Opens `inputfile` by `inputtype` as INPUTDATA; false (and said) when it cannot.
    bool opendata();
    QLineEdit *textbox1 = nullptr;

    /// The open dialog: the start folder in, the chosen path out (empty when cancelled).
    static std::function<QString(QWidget *, const QString &)> &openDialog();
};

/// The import button "Uvoz >": merges INPUTDATA into a target table (see importRows).
class _inputcommand : public QPushButton {
    Q_OBJECT
public:
    explicit _inputcommand(QWidget *parent = nullptr);

    bool replacetype = false;

    /// Imports into the table opened under `target`; on success says so and closes the window
    /// that holds the button. False (and said) when the import was refused or rolled back.
    bool uvoz(const QString &target);
};

/// The work folders below the user's work folder, made when missing.
QString exportFolder();
QString importFolder();

} // namespace auxui
