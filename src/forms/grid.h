#pragma once

#include "engine/lifetime.h"

#include "formproperties.h"
#include "parseparam.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTableView>

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace base {
class CursorModel;
}
namespace engine {
class Cursor;
class DataSession;
} // namespace engine

namespace forms {

class FormsetLink;
class GridCellDelegate;
class StandardForm;
class xclmnstd;
class xgrdstd;

/// Makes the editor of a cell of `column`; the editor hands its text through its user property
/// (a QLineEdit's text), which the grid reads and stores by the field's type.
using CellEditorFactory = std::function<QWidget *(QWidget *parent, xclmnstd &column)>;

/// The header of a grid column (`xhdrstd`): its caption, and sorting by a click.
class xhdrstd : public QObject {
    Q_OBJECT
public:
    explicit xhdrstd(xclmnstd *column);
    xclmnstd *column() const;

    QString caption() const { return caption_; }
    void setCaption(const QString &caption);

    /// The click on the header: runs settag; true.
    bool Click();
    /// Orders the column's alias by the first index tag (in tag order) whose key expression is
    /// the column's field, or by record order when no tag is; refreshes the grid. Returns the
    /// 1-based number of the tag set, 0 for none.
    int settag();

private:
    QString caption_;
};

/// A grid column (`xclmnstd`): name, bound field, width, its header and its cell control.
class xclmnstd : public QObject, public PropertyOwner {
    Q_OBJECT
public:
    xclmnstd(xgrdstd *grid, const QString &name);
    Properties &properties() override { return props_; }
    xgrdstd *grid() const;
    xhdrstd *header() const { return header_; }

    /// The bound field as "alias.field".
    QString controlsource() const { return controlsource_; }
    void setControlsource(const QString &source);
    int width() const;
    void setWidth(int width);
    bool readonly() const { return readonly_; }
    void setReadonly(bool readonly) { readonly_ = readonly; }
    /// Display position counted from 1 (the user may move columns).
    int columnOrder() const;
    /// Position in the grid's collection, from 0 (its column in the model).
    int index() const;

    /// The cell control: made by `factory` when a cell of the column is edited, with the
    /// settings text the window gave it (an INI string). Without one the grid's default editor.
    void setCurrentControl(CellEditorFactory factory, const QString &settings = QString());
    const CellEditorFactory &cellEditorFactory() const { return factory_; }
    QString cellSettings() const { return cellSettings_; }
    /// The column's data-entry cell control, kept from one edit to the next so that its lookup
    /// window stays with it; null until a cell is first edited.
    QWidget *keptEditor() const { return keptEditor_.data(); }
    void setKeptEditor(QWidget *editor) { keptEditor_ = editor; }

    /// Shows in bold the rows for which `condition` holds (an expression over the row); an
    /// empty condition shows none.
    bool setDynamicFontBold(const QString &condition, QString *error = nullptr);

    /// Creation: asks the user settings store for the column's saved settings (the store is
    /// switched off, so the built width and order stay).
    void Init();
    /// Applies a name/value array ("TEMPLATE" rows expanded); "Width" and "ColumnOrder" also
    /// move the column.
    void parseparam(const std::vector<ParamRow> &rows, const TemplateReader &templates = readLookTemplate);

private:
    Properties props_;
    xhdrstd *header_;
    QString controlsource_;
    int width_ = 0;
    bool readonly_ = true;
    CellEditorFactory factory_;
    QString cellSettings_;
    QPointer<QWidget> keptEditor_;
};

/// The standard read-only grid (`xgrdstd`) over a cursor: one column per field unless a window
/// builds its own, the current row always the cursor's record pointer, the row and column
/// change events, sorting by a header click and the cascade of the formset's M rules on a
/// change of row. Deleted and filtered rows are not shown.
class xgrdstd : public QTableView, public PropertyOwner {
    Q_OBJECT
    /// Whether a cell was left with a value its control refused; the form's reset clears it.
    Q_PROPERTY(bool lUpdated READ hasRefusedCells WRITE setRefusedCellsMark)
public:
    explicit xgrdstd(QWidget *parent = nullptr);
    ~xgrdstd() override;
    Properties &properties() override { return props_; }

    /// Marks a grid whose rows may change while its alias is locked for navigation.
    bool llocalnavigation = false;

    /// Binds the grid to the cursor of `alias` in `session` (null: the form's data session when
    /// the grid is on a standard form, else the current one). Columns are built by init().
    void setRecordSource(const QString &alias, engine::DataSession *session = nullptr);
    QString recordSource() const { return recordSource_; }
    engine::DataSession *session() const { return session_; }
    /// The record source's cursor; null when it is not open.
    engine::Cursor *cursor() const;
    base::CursorModel *cursorModel() const { return model_; }

    /// The form the grid belongs to: the one given, else the standard form of the window it
    /// sits in (null when none).
    void setForm(StandardForm *form);
    StandardForm *form() const;
    /// The formset of the grid's form; null outside a formset.
    FormsetLink *formset() const;
    /// The object whose memo grid list the grid's form keeps: the form, else the window.
    QObject *formObject() const;

    // --- columns --------------------------------------------------------------------------
    QList<xclmnstd *> columns() const;
    int columnCountOf() const { return int(columns_.size()); }
    /// Adds a column named `name` at the end of the collection; bind it with setControlsource.
    xclmnstd *addColumn(const QString &name);
    void removeColumns();
    /// The column shown at display position `position` (from 1); null when none.
    xclmnstd *columnAtPosition(int position) const;
    /// The display position (from 1) of the current column; the first when none is current.
    int activeColumn() const;
    /// The column of a model column.
    xclmnstd *columnOf(int modelColumn) const;
    /// Binds the model to the columns' fields and applies captions and widths.
    void rebind();

    /// The editor cells get when their column has no cell control of its own.
    void setDefaultEditorFactory(CellEditorFactory factory);
    GridCellDelegate *cellDelegate() const { return delegate_; }
    /// Stores what the open cell editors hold into their rows and closes them, as leaving the
    /// cells does; a cell whose typing cannot be written stays open with it, red.
    void storeOpenEdits();

    // --- creation and hooks ---------------------------------------------------------------
    /// Creation: setgrid, rebind, setlayout and fillwithdata; true when it succeeded.
    virtual bool init();
    /// Builds the columns from the record source: "column1" … with header "hdr", bound to
    /// alias.field, read-only, width from the field (× 7 + 10), caption from the dictionary.
    virtual void setgrid();
    virtual void setlayout() {}
    virtual bool fillwithdata() { return true; }
    /// Applies a name/value array as the grid's properties ("TEMPLATE" rows expanded).
    void parseparam(const std::vector<ParamRow> &rows, const TemplateReader &templates = readLookTemplate);
    /// Ends the windows hanging on the cell controls of the columns, then the grid's own.
    Q_INVOKABLE void releaselinkedobject();
    /// Whether the condition the columns show in bold (the formset's `ShowCriteria` in its
    /// highlighting mode) holds for the current row.
    bool dynfontbold() const;
    /// Every column shows in bold the rows for which `condition` holds (an empty condition:
    /// none); false when the condition cannot be read, and then no row is bold.
    bool setBoldRows(const QString &condition);

    // --- cells left refused ---------------------------------------------------------------
    /// A cell edit ended: `refused` when the cell's control still holds its value as changed
    /// (refused, or not yet checked), so that the form's check before a save sees it.
    void noteCellEdit(int recno, int modelColumn, bool refused);
    bool isRefusedCell(int recno, int modelColumn) const;
    /// Whether a cell was left refused, or an open cell holds typing that cannot be written.
    bool hasRefusedCells() const;
    /// Clears the cells left refused (with false: the form's reset after a save or revert).
    void setRefusedCellsMark(bool refused);
    /// The check before a save: each cell left refused is checked again by its column's cell
    /// control on its own row; false at the first that is still refused. True when none is.
    Q_INVOKABLE bool procdataentry();
    void resizeme(double, double) {}

    /// Before a change of row or column (logical column from 0): true lets it happen. A change
    /// of row is refused while the alias may not navigate, unless the grid navigates locally.
    virtual bool BeforeRowColChange(int column);
    /// After a change of row or column: when the row changed and the form belongs to a
    /// formset, the formset moves the tables its M rules tie to the record source.
    virtual void AfterRowColChange(int column);
    /// Whether the change being handled moves the row (not only the column).
    bool changeMovesRow() const { return rowMoved_; }

    /// Reads the rows again and shows the cursor's current row.
    void refresh();
    /// Makes the cursor's current row the grid's; when it differs from the grid's last row,
    /// runs the change-of-row handling (a search moved the cursor, the grid takes it up).
    void takeCursorRow();
    /// The same for a search typed into the open cell editor `cellEditor`: when the row
    /// changes, the editor closes without writing into its row (its keys searched, they did
    /// not edit), and a cell editor of the same column opens on the new row with the focus.
    void takeCursorRow(QWidget *cellEditor);
    /// While held, the grid stays on its row when the cursor's pointer moves (a search typed
    /// into a cell editor moves it; the grid then takes the row up with takeCursorRow).
    void setHoldRow(bool hold) { holdRow_ = hold; }

signals:
    /// A change of row or column has happened (`rowMoved` false for a change of column alone).
    void rowColChanged(int column, bool rowMoved);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    /// The arrow keys and a click on another cell do not leave an open cell whose typing
    /// cannot be written (`holdRefusedCell`).
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    /// Moves the view to the cursor's row without running the change events.
    void syncToCursor();
    /// The caption a field's column gets: its dictionary caption, else its name.
    virtual QString fieldCaption(const QString &controlsource, const QString &fieldName) const;

    bool syncing_ = false;
    bool holdRow_ = false;
    int lastRecno_ = 0;
    bool rowMoved_ = false;

private:
    /// An open cell whose typing cannot be written keeps the current cell at `cell`; true then.
    bool keepRefusedCell(const QModelIndex &cell);
    /// The open cell editor whose typing cannot be written, given the focus back with a beep;
    /// null when there is none.
    QWidget *holdRefusedCell();
    void onPointerMoved(int row);
    /// After a move of the cursor by code (a search, a toolbar move, F8): raises the change of
    /// row once the pointer settled on a row other than the grid's last.
    void announceMovedRow();

    Properties props_;
    bool announcePending_ = false;
    std::set<std::pair<int, int>> refusedCells_; ///< (recno, model column)
    base::CursorModel *model_;
    GridCellDelegate *delegate_;
    engine::Watch<engine::DataSession> session_;
    QString recordSource_;
    QPointer<StandardForm> form_;
    QString boldCriteria_;
    friend class xclmnstd;
    std::vector<xclmnstd *> columns_;
};

/// The highlighting show mode of a formset: every column of the list grid `browsegrid` of
/// `listForm` shows in bold the rows for which `condition` holds. False when the form has no
/// such grid or the condition cannot be read (then no row is bold).
bool showBoldRows(StandardForm *listForm, const QString &condition);

/// Widens the columns of a list grid that would cut their header or their values (the widths
/// counted from the field widths are those of a narrower font); a last column that stretches
/// keeps the width the others leave.
void fitColumnsToContents(xgrdstd &grid);

/// The one-column list grid (`xgrdlist`): no header, no grid lines, rows and column fixed,
/// `nrows` rows high.
class xgrdlist : public QTableView {
    Q_OBJECT
public:
    explicit xgrdlist(QWidget *parent = nullptr);
    int nrows = 10;
    /// Shows `field` of the cursor of `alias` in `session` (null: the current one).
    void setRecordSource(const QString &alias, const QString &field, engine::DataSession *session = nullptr);
    base::CursorModel *cursorModel() const { return model_; }
    /// Creation: the column as wide as the grid less its scroll bar, the grid `nrows` rows high.
    void init();

private:
    base::CursorModel *model_;
};

} // namespace forms
