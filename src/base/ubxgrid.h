#pragma once

#include "engine/lifetime.h"

#include <QList>
#include <QString>
#include <QTableView>

#include <optional>

class QMenu;

namespace engine {
class DataSession;
}

namespace base {

class CursorModel;

/// A column of the base grid: member name ("column1" …), the field it shows, header caption,
/// width in pixels and the comment in which the grid parks the field while it is unbound.
struct ubxgridcolumn {
    QString name;
    QString controlsource;
    QString caption;
    int width = 0;
    QString comment;
    QString picture; ///< header picture of the sort ("up.bmp", "down.bmp" or empty)
};

/// The base grid of the auxiliary libraries: a cursor shown with a fixed row height, a
/// shortcut menu for its cells, and the saving and restoring of its binding around a re-query.
class ubxgrid : public QTableView {
    Q_OBJECT
public:
    explicit ubxgrid(QWidget *parent = nullptr);

    bool lsort = false;
    bool lsqlsort = false;
    bool lcopy = true;
    bool lsqlfiltermode = false;
    /// The record source kept by save_grid_status; unset until the first save.
    std::optional<QString> cgRecordSource;
    /// The grid's columns; none means one column per field of the record source.
    QList<ubxgridcolumn> columns;

    QString recordSource() const { return recordSource_; }
    /// Binds the grid to the cursor of `alias` in the current data session (empty: unbound).
    void setRecordSource(const QString &alias);
    /// Binds the columns again from their control sources (after the columns changed).
    void rebind();
    CursorModel *cursorModel() const { return model_; }

    /// The visible rows of the record source, every field, fields separated by tabs, one line per row.
    QString clipboardText() const;
    /// Puts clipboardText() on the clipboard.
    void copyToClipboard();
    /// The shortcut menu for the cell control of `column` (0-based), built but not shown.
    QMenu *buildGridMenu(int column, QWidget *parent = nullptr);
    /// Shows the shortcut menu for `column` at the mouse position.
    void gridmenu(int column);
    /// Any `ngentxt` but 0: the column string "   source#caption#width" of column1…column100,
    /// joined by ";" and a blank; 0 (the developer's file mode) does nothing here.
    QString gengridcode(int ngentxt);
    /// Opens the filter dialog over the selected work area.
    void filter();
    /// Opens the find dialog for the column's field and the value of its current cell.
    void find(int column);
    /// With `lsort`: sorts by the column through the form's member "poredak" (by re-querying its
    /// cursor adapter with `lsqlsort`, else through a temporary index).
    void setorder(int column);
    /// Tells who entered the current row of the record source, by its user code `korisnik`
    /// and the suite's user table q7kor (a missing table counts as no user found).
    void getkorisnik();
    /// Parks each column's control source in its comment and unbinds the grid.
    void save_grid_status();
    /// Binds the grid again to the record source saved and each column to its comment.
    void restore_grid_status();

protected:
    /// A right-click on a cell shows the shortcut menu for its column; elsewhere nothing.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    CursorModel *model_ = nullptr;
    engine::Watch<engine::DataSession> session_;
    QString recordSource_;
};

} // namespace base
