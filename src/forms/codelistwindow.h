#pragma once

#include "lookupformset.h"
#include "lookupformsetwindow.h"
#include "parseparam.h"

#include "engine/cursor.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace forms {

/// A first-generation code list of one table: the window's name (as menus and `lookup` rows
/// name it), its table, its caption and the fields of its entry form; how the window buffers
/// its table, what it sets in the table's pending rows before a save writes them, and how it
/// shows its forms.
struct CodeListDefinition {
    QString name;
    QString table;
    QString caption;
    std::vector<EntryField> fields;
    engine::BufferMode buffering = engine::BufferMode::Table;
    /// Sets fields that follow others in each row about to be written; false stops the save.
    std::function<bool(engine::Cursor &)> beforeSave = {};
    /// Fields the list leaves out (a password's hash).
    QStringList hiddenColumns = {};
    /// How the window shows its forms (top-level windows, maximised).
    WindowStyle style = {};
    /// How the delete question names a row of the list, as the object of its sentence
    /// ("Valutu"); empty: "Šifru".
    QString rowNoun = {};
};

/// The rows of other tables that name one row of a code list: the code they name it by, and
/// each table with how many of its rows name it, the most first.
struct CodeUses {
    QString code;
    std::vector<std::pair<QString, int>> tables;
};

/// Which rows name the current row of `table`, the table of the code list `listName`: every
/// field the dictionary looks up in that list (its `lookup_id` served by the list's window),
/// compared with the value of the list's field it takes over (`lookup_retfld`); a row that
/// names it by two fields counts once. The code shown is the value of the list's field that
/// most tables name it by. Tables in which no row names it are left out.
CodeUses codeUses(engine::Connection &conn, const QString &listName, const engine::Cursor &table);

/// The delete question of a code-list row: "Želite obrisati podatak ?", led by how many rows of
/// which documents name its code where any do ("Valutu EUR koriste računi (6) i usluge (1).").
QString codeListDeleteQuestion(const QString &rowNoun, const CodeUses &uses);

/// The formset of a code list of one table: its load opens the table through DBOpenAlias
/// under the table's name, without reading its rows, and selects it; the rows are read when
/// the window is shown (a hidden window that serves a box's checks reads only the rows that
/// answer them); its unload releases the table.
class CodeListFormset : public xfrmsetdatalookup {
    Q_OBJECT
public:
    explicit CodeListFormset(CodeListDefinition definition, QObject *parent = nullptr);
    const CodeListDefinition &definition() const { return definition_; }
    bool load() override;
    void unload() override;
    bool beforesave(const QString &alias) override;
    QString deletequestion(const QString &alias) override;

private:
    /// Refuses, saying why, a save that would leave a code the dictionary calls required
    /// (`lcanbeempty` false) blank, or give a code it calls unique (`mustbeunique`) to a second
    /// row, among the stored rows or the rows of the save.
    bool requiredAndUnique(engine::Cursor &table);
    /// Whether the entry form edits the field in a data-entry box, which refuses a blank value
    /// the dictionary calls required itself.
    bool boxRefusesBlank(const QString &field) const;
    /// How the window names a field: its entry-form caption, else the dictionary's.
    QString fieldCaption(const QString &field) const;

    CodeListDefinition definition_;
};

/// Opens the window of a code list, started with `ctrlArray` (empty: a maintenance window; a
/// caller's control array: its lookup, registered with the caller before this returns). The
/// window is not shown: a maintenance window is shown by whoever opened it, a lookup when its
/// caller asks. Null when the table cannot be opened.
LookupFormsetWindow *openCodeList(const CodeListDefinition &definition, const std::vector<ParamRow> &ctrlArray = {});

/// Registers a code list as a window that `doForm` opens by its name and as the lookup window
/// that `lookup` rows name by it.
void registerCodeList(const CodeListDefinition &definition);

} // namespace forms
