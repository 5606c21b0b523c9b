#pragma once

#include "jgridcolumns.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QFont;
class QPrinter;
class QTableView;
class QToolButton;
class QStandardItemModel;

namespace auxui {

/// The rows a grid wrapper holds: a copy of a cursor's visible rows, one column per field keyed
/// by its name, plus columns added by the wrapper (no field behind them).
class JgridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    /// The rows the view has been given so far; the rest come in chunks as it scrolls.
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    void reset(std::vector<engine::FieldDef> fields, std::vector<std::vector<engine::Value>> rows);
    /// Every row the copy holds, given to the view or not.
    int heldRowCount() const { return int(rows_.size()); }
    /// Whether the view has been given every row.
    bool fullyLoaded() const { return shown_ >= int(rows_.size()); }
    /// Gives the view the rows up to `row` (every row when negative).
    void loadUpTo(int row = -1);
    /// Rows given to the view at a time.
    static constexpr int kChunk = 500;
    void setColumns(const QList<JgridColumn> &columns);
    const QList<JgridColumn> &columns() const { return columns_; }
    int addColumn(const JgridColumn &column);
    /// The width the user gave a column (kept for the column string).
    void setColumnWidth(int column, int width);
    /// The field behind a column; -1 for a column the wrapper added.
    int fieldOf(int column) const;
    const std::vector<engine::FieldDef> &fields() const { return fields_; }
    /// A cell as the grid shows it (its column's format).
    QString cellText(int row, int column) const;
    const engine::Value *cell(int row, int column) const;
    /// The total a column's aggregate gives over the rows, as shown after its prefix.
    QString totalText(int column) const;

private:
    std::vector<engine::FieldDef> fields_;
    std::vector<std::vector<engine::Value>> rows_;
    QList<JgridColumn> columns_;
    std::vector<int> fieldOf_;
    int shown_ = 0;
};

/// A read-only grid of a cursor's rows with a totals row, column layout kept per user, a
/// printed list with header and footer texts, find, select-all, copy and a column-properties
/// dialog. The column string (`jgridinitstring`) says which columns show and how.
class jgrid : public QWidget {
    Q_OBJECT
public:
    explicit jgrid(QWidget *parent = nullptr);
    ~jgrid() override;

    QString jgridinitstring;
    QString layoutfname;
    QString prlayoutfname;
    bool nosavesetting = false;
    bool laddblankcol = true;
    QString chederstringl, chederstringc, chederstringr;
    QString cfooterstringl = QStringLiteral("Datum <<DateTime()>>");
    QString cfooterstringc;
    /// The data source and record source of the grid's own binding (`requery`): the record
    /// source is an alias of the current data session or a SELECT text run on the run's one
    /// connection, whatever the data source names.
    QString dataprovider;
    QString csqlparserstring;

    /// Fills the layout paths when empty and applies the column string to the columns the last
    /// copy made (adding the sort-key column once); false when the string is empty.
    bool Init();
    /// Copies the visible rows of the cursor `alias` of the current data session into the grid;
    /// a copy that fails empties the grid, says why and gives false.
    bool cursortorecordset(const QString &alias);
    /// The column string of the grid as it now stands; with the developer switch on it is also
    /// written to "GSG.TXT" beside the layout file, and that file opened.
    QString genjgridcode();
    /// Writes the header's layout into the layout file (unless switched off); true when written.
    bool savesetting();
    /// Reads the layout file back when it exists; true when read.
    bool restoresetting();
    /// Offers to delete the layout file, then applies the column string again.
    void resetsetting();
    /// The reset button: resetsetting, then the window closes without writing the layout.
    void resetAndClose();
    /// The print preview of all rows or of the selected ones (modal, maximised).
    void print(bool selectedOnly = false);
    /// Paints the list onto a printer: the pages the preview shows. Returns the page count.
    int printTo(QPrinter &printer, bool selectedOnly) const;
    /// Rows (and the totals line) a printed page holds on that printer.
    static int linesPerPage(QPrinter &printer);
    static QFont printFont();
    /// Binds the grid again to its own record source: each value given replaces `dataprovider`
    /// or `csqlparserstring`, the rows are read anew and the column string applied again. A
    /// source that cannot be read empties the grid, says why and gives false.
    bool requery(const std::optional<QString> &database = std::nullopt, const std::optional<QString> &source = std::nullopt);
    /// The first, last, next and previous row become current (an end stays where it is).
    void prvi();
    void zadnji();
    void sljedeci();
    void predhodni();
    void copytoclip();
    /// Selects every row: the rows not yet given to the view are loaded first under the wait
    /// notice "Učitavam .... ", the marking runs under "Markiram podatke .... ", then the notice goes.
    void selectall();
    /// The values of a column in the selected rows: texts quoted, repeats of the row before left
    /// out, joined by the separator.
    QString selectedkey(const QString &key, const QString &separator = QStringLiteral(";")) const;
    /// The 1-based index of the first column with that key (any case); nullopt when none.
    std::optional<int> getkeyorindex(const QString &key) const;
    QString getkeyorindex(int index) const;
    /// Asks for a value and moves to the first row whose current-column cell begins with it.
    void trazi();
    /// The first row from the top whose cell in `column` begins with `text`, any letter case;
    /// the grid moves there. False when none does.
    bool findBeginning(int column, const QString &text);
    /// The right-click menu at a global position.
    void gridmenu(const QPoint &globalPos);
    /// The column-properties dialog "Svojstva", modal.
    void svojstva();
    /// Expands and collapses groups: the grid has none, so nothing changes.
    void expandAll() {}
    void collapseAll() {}

    QTableView *grid() const { return Gridex; }
    QTableView *totalsRow() const { return totals_; }
    JgridModel *model() const { return model_; }
    /// The text of the totals row under a column (empty without an aggregate).
    QString totalText(int column) const;
    /// "<<DateTime()>>" in a header or footer text replaced by the moment given.
    static QString expandPlaceholders(const QString &text, const QDateTime &now);
    /// Whether the developer switch names a file that exists.
    static bool developerSwitch();

private:
    void applyColumnsToView();
    void refreshTotals();
    QList<int> printedRows(bool selectedOnly) const;
    QString objectPath() const;
    void moveTo(int row);
    void bindRows(std::vector<engine::FieldDef> fields, std::vector<std::vector<engine::Value>> rows);

    QTableView *Gridex = nullptr;
    QTableView *totals_ = nullptr;
    QStandardItemModel *totalsModel_ = nullptr;
    JgridModel *model_ = nullptr;
    bool applying_ = false;
};

} // namespace auxui
