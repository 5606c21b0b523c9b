#pragma once

#include "engine/lifetime.h"

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QButtonGroup;
class QLineEdit;
class QRadioButton;

namespace engine {
class Cursor;
}

namespace base {

class ubxgrid;

/// The column search of the base grid ("Traži"): looks, in the selected work area's current
/// order and under its filter, for the next row whose trimmed field begins with the trimmed
/// value sought (upper and lower case differ). The dialog stays open between searches.
class afind : public QDialog {
    Q_OBJECT
public:
    explicit afind(QWidget *parent = nullptr);

    QLineEdit *findfildname = nullptr; ///< the field searched, as "ALIAS.FIELD" or "FIELD"; disabled
    QLineEdit *findvalue = nullptr;    ///< the value sought
    QButtonGroup *opcije = nullptr;    ///< where a search starts: the two options below
    QRadioButton *odpocetka = nullptr;       ///< "Od početka"
    QRadioButton *ododabranog = nullptr;     ///< "Od odabranog zapisa ", chosen when the dialog opens
    QWidget *focusobj = nullptr;       ///< the column control; its grid shows the row found

    /// One search ("Traži"): from the first row (examined too) when "Od početka" is chosen or
    /// the work area stands past its end, which then chooses "Od odabranog zapisa "; otherwise
    /// from the row after the current one. The pointer stays on the first match; without one it
    /// ends past the last row, so that the next search starts at the top. False when nothing matched.
    bool trazi();
};

/// The sort helper a grid's form keeps as its member "poredak".
///
/// An index sort orders the work area through one temporary index tag per work area, named
/// "TMPIDX_", the path of the grid in its form and a unique suffix; each sort replaces that
/// work area's earlier tag, and delidx drops the tags this object made (nothing is written to
/// the working folder, so no other program's files are touched).
class poredak : public QObject {
    Q_OBJECT
public:
    explicit poredak(QObject *parent = nullptr);
    ~poredak() override;

    /// Drop the temporary tags when the object is destroyed.
    bool isdelidx = true;

    /// The index sort (named apart from the class): orders the grid's cursor by the column's
    /// control source through the temporary index tag, ascending on the first call for the
    /// column and after a descending one (header picture "up.bmp"), descending otherwise
    /// ("down.bmp"; the other columns' pictures are cleared, their directions kept); then goes to the first row and
    /// refreshes the grid. False, with nothing changed, when there is no such column or cursor
    /// or the control source is no key of the cursor.
    bool poredakidx(ubxgrid *grid, int column);

    /// For a grid over a cursor adapter: orders the adapter's query by the column's field and
    /// runs it again between the grid's save_grid_status and restore_grid_status; the column's
    /// header picture alternates between "up.bmp" and "down.bmp" (the others are cleared).
    void poredaksql(ubxgrid *grid, int column);

    /// Drops the temporary tags this object made on cursors still open; a cursor whose order is
    /// the tag goes back to its natural order.
    void delidx();

    /// The temporary tag this object made on a cursor; empty when none.
    QString tagOf(const engine::Cursor *cursor) const;

private:
    /// Whether the next sort of a grid's column goes up: the first one does, then they alternate.
    bool nextUp(ubxgrid *grid, int column) const;
    void remember(ubxgrid *grid, int column, bool up);

    struct Direction {
        QPointer<ubxgrid> grid;
        int column;
        bool up;
    };
    QList<Direction> directions_;
    struct Made {
        engine::Watch<engine::Cursor> cursor;
        QString tag;
    };
    QList<Made> made_;
};

} // namespace base
