#pragma once

#include "initstring.h"

#include "base/ubxgrid.h"

#include "engine/expression.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace engine {
class Cursor;
}

namespace auxui {

class ingrid;
class SgridModel;

/// The control a column of an init-string grid gets, by the type of its source.
enum class ColumnControl {
    Ingrid,   ///< a character field of the record source: type-ahead search in the current cell
    TextBox,  ///< other characters, dates and numbers: plain text in the current cell
    CheckBox, ///< logicals, and dates and numbers asked for as "CHECKBOX": drawn in every row
    Memo,     ///< memos: the text drawn in every row
    Default,  ///< date-times, currency and others: the grid's plain cell
};

/// One built column of an init-string grid.
struct SgridColumn {
    InitPiece piece;
    QString alias;            ///< alias part of the source
    QString field;            ///< field part of the source
    ColumnControl control = ColumnControl::Default;
    engine::Type type = engine::Type::Character;
    bool rightAligned = false;
    int fieldIndex = -1;      ///< the field of the record source the source names; -1 otherwise
    std::optional<engine::Expression> expression; ///< other sources, evaluated per row
    std::shared_ptr<ingrid> search;               ///< the search box of an Ingrid column
};

/// A read-only grid whose columns come from a record source and an init string (one
/// "source#caption#width#control" piece per column, see parseInitString). Each column shows its
/// source in the control its type asks for; widths are pixels, the field's size × 7 where the
/// piece gives none. In a form opened as a lookup (property LOOKUPOBJ) Enter chooses the row.
class sgrid : public base::ubxgrid {
    Q_OBJECT
public:
    explicit sgrid(QWidget *parent = nullptr);
    ~sgrid() override;

    QString cRecordSource;
    QString cInitGridString;

    /// Builds the grid from the record source and the init string (each replaced when given)
    /// and shows it; without an init string the columns are fitted to their content.
    void gridini(const std::optional<QString> &recordsource = std::nullopt,
                 const std::optional<QString> &initstring = std::nullopt);

    const QList<SgridColumn> &builtColumns() const { return built_; }
    /// Lets the user edit a column that shows a field of the record source (a check box is
    /// ticked, other cells typed into); each edit writes the field of its row. Its type-ahead
    /// search stands aside. The next gridini makes every column read-only again.
    void setColumnEditable(int column, bool editable = true);
    bool isColumnEditable(int column) const;
    /// The search box of a column; null for a column without one.
    ingrid *searchBox(int column) const;
    /// The header text shown for a column (the caption, or the text being searched).
    QString headerText(int column) const;
    /// The value a column's source gives for a record of the record source.
    engine::Value columnValue(int column, int recno) const;
    /// The engine's cursor of the record source; null when it is not open.
    engine::Cursor *recordCursor() const;

    /// The width rules of a piece: the width part as a number, else the field's size × 7 (70
    /// for a source naming no field), and without a width part at least the caption × 7.
    static int pieceWidth(const InitPiece &piece, const QString &caption, int fieldSize);

    /// Before the grid moves to another cell: Enter as the form's last key in a lookup form
    /// (property LOOKUPOBJ) closes the form with the current row.
    void beforeRowColChange();

    /// The form's last key as the grid and its search boxes record it (property "lastkey").
    static int lastKey(const QWidget *form);
    static void setLastKey(QWidget *form, int key);
    static constexpr int kEnter = 13;
    /// The neutral key left by discarding pending keystrokes.
    static constexpr int kNeutralKey = 7;

signals:
    /// The grid was built (again) by gridini.
    void built();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    /// Typing never jumps to a row by the view's own search: only the search boxes search.
    void keyboardSearch(const QString &) override {}
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    friend class SgridModel;
    friend class ingrid;
    void refreshHeader(int column);

    QList<SgridColumn> built_;
    QList<int> editable_;
    SgridModel *view_ = nullptr;
};

} // namespace auxui
