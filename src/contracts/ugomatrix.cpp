/*
 * Shows one matrix as two grids side by side over the same cursor, row names on the left and ten
 * editable cells on the right, with their vertical scroll bars tied together. A row change in
 * either grid runs followRow(), which looks for the rule row whose id_parent matches the uq_id of
 * the current value row. Entering a cell also runs selectZone(), which moves the zone cursor and
 * yields the caption for that cell's header. Both paths end in currentChanged(), so listeners read
 * the shared session cursors after the move. Nothing here follows the item cursor by itself:
 * rebuild() does that when called.
 */
#include "ugomatrix.h"

#include "base/cursormodel.h"
#include "engine/cursor.h"
#include "forms/dataformset.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>

namespace contracts {

using engine::Value;

namespace {

const QString kValues = QStringLiteral("ugo_val");
const QString kCols = QStringLiteral("ugo_col");
const QString kRules = QStringLiteral("ugo_row");
const QString kItems = QStringLiteral("ugo_sta");

// Pads to two digits, so 1 gives "01" and 10 gives "10". The same form ends the cell field names
// and is compared with col_index, so the two must stay alike.
QString index2(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

/// A grid over `ugo_val` showing only the given fields, editable or not.
class MatrixGrid : public forms::xgrdstd {
public:
    MatrixGrid(QStringList fields, bool editable, QWidget *parent) : xgrdstd(parent), fields_(std::move(fields)), editable_(editable) {}
    void setgrid() override
    {
        // Old columns go first, so a repeated call does not add the fields twice.
        removeColumns();
        for (const QString &field : fields_) {
            forms::xclmnstd *column = addColumn(field);
            // cellEntered() reads the last two characters of this source back as the zone index,
            // so the field name has to stay at its end.
            column->setControlsource(kValues + QLatin1Char('.') + field);
            column->setWidth(editable_ ? 90 : 160);
            column->header()->setCaption(editable_ ? QString() : QStringLiteral(" ")); // the names stand under no heading
            column->setReadonly(!editable_);
        }
    }

private:
    QStringList fields_;
    bool editable_;
};

Value keyOf(const engine::Cursor *c)
{
    return c && !c->eof() ? *c->value(QStringLiteral("uq_id")) : Value::null();
}

/// Keys and codes compared by their text form, trailing blanks ignored.
bool same(const Value &a, const Value &b) { return engine::valueText(a).trimmed() == engine::valueText(b).trimmed(); }

} // namespace

bool goToRowWhere(engine::Cursor &cursor, const QString &field, const Value &value, const QString &field2, const Value &value2)
{
    const int f = cursor.fieldIndex(field);
    const int f2 = field2.isEmpty() ? -1 : cursor.fieldIndex(field2);
    // An empty value finds nothing, so a missing key cannot land on a row whose own field is
    // blank.
    if (f < 0 || value.isEmpty()) return false;
    // Record numbers start at 1. The scan reads by record number, so the cursor moves only once a
    // match is found.
    for (int r = 1, rows = cursor.recordCount(); r <= rows; ++r) {
        if (cursor.isDeleted(r) || !same(cursor.valueAt(r, f), value)) continue;
        if (f2 >= 0 && !same(cursor.valueAt(r, f2), value2)) continue;
        return cursor.goTo(r);
    }
    return false;
}

UgoMatrix::UgoMatrix(forms::xfrmsetdatastd &formset, QWidget *parent) : QWidget(parent), formset_(&formset)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QStringList cellFields;
    for (int i = 1; i <= 10; ++i) cellFields << QStringLiteral("iznos") + index2(i);
    names_ = new MatrixGrid({QStringLiteral("row_name")}, false, this);
    names_->setObjectName(QStringLiteral("matrixnames"));
    cells_ = new MatrixGrid(cellFields, true, this);
    cells_->setObjectName(QStringLiteral("matrix"));
    for (forms::xgrdstd *grid : {names_, cells_}) {
        grid->setRecordSource(kValues, &formset.session());
        grid->init();
        // The rows move while the matrix rows are being edited.
        grid->llocalnavigation = true;
        grid->verticalHeader()->setDefaultSectionSize(22);
        grid->verticalHeader()->hide();
        layout->addWidget(grid);
    }
    names_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A cell takes typing at once; the current cell, not the row, is marked.
    cells_->cursorModel()->setEditable(true);
    cells_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    cells_->setSelectionBehavior(QAbstractItemView::SelectItems);
    names_->setFocusPolicy(Qt::NoFocus);
    names_->setFixedWidth(180);
    names_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Bars that come and go would resize the grids in turn without end: both always stand, so
    // the names keep level with the cells.
    names_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cells_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cells_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The names scroll with the cells.
    connect(cells_->verticalScrollBar(), &QScrollBar::valueChanged, names_->verticalScrollBar(), &QScrollBar::setValue);
    // Tying the bars in both directions does not loop, because QScrollBar emits valueChanged only
    // when its value differs from the one before.
    connect(names_->verticalScrollBar(), &QScrollBar::valueChanged, cells_->verticalScrollBar(), &QScrollBar::setValue);
    connect(cells_, &forms::xgrdstd::rowColChanged, this, &UgoMatrix::cellEntered);
    connect(names_, &forms::xgrdstd::rowColChanged, this, [this](int, bool rowMoved) {
        if (rowMoved) followRow();
    });
}

QString UgoMatrix::selectZone(const QString &index)
{
    // formset_ is a QPointer and turns null when the form set is destroyed, so it is tested at
    // each use.
    engine::Cursor *cols = formset_ ? formset_->session().cursor(kCols) : nullptr;
    const engine::Cursor *items = formset_ ? formset_->session().cursor(kItems) : nullptr;
    // Both the item key and the index have to match. For index "03" without such a row the caption
    // is "03" and the zone cursor stays where it was.
    if (!cols || !goToRowWhere(*cols, QStringLiteral("id_parent"), keyOf(items), QStringLiteral("col_index"), Value::text(index)))
        return index;
    const QString name = cols->value(QStringLiteral("col_name"))->toText().trimmed();
    return name;
}

void UgoMatrix::followRow()
{
    engine::Cursor *values = formset_ ? formset_->session().cursor(kValues) : nullptr;
    engine::Cursor *rules = formset_ ? formset_->session().cursor(kRules) : nullptr;
    if (values && rules) goToRowWhere(*rules, QStringLiteral("id_parent"), keyOf(values));
    names_->viewport()->update();
    emit currentChanged();
}

void UgoMatrix::cellEntered(int column, bool rowMoved)
{
    // On a row change followRow() already emits currentChanged() while the former zone is still
    // current; the emit at the end follows once the zone of the entered cell is selected.
    if (rowMoved) followRow();
    forms::xclmnstd *entered = column >= 0 ? cells_->columnOf(column) : nullptr;
    if (!entered) return;
    // "ugo_val.iznos03" gives "03".
    const QString index = entered->controlsource().right(2);
    entered->header()->setCaption(selectZone(index));
    emit currentChanged();
}

void UgoMatrix::rebuild()
{
    if (!formset_) return;
    for (forms::xgrdstd *grid : {names_, cells_}) grid->refresh();
    engine::Cursor *values = formset_->session().cursor(kValues);
    if (values) values->goTop();
    for (int i = 1; i <= 10; ++i)
        if (forms::xclmnstd *column = cells_->columnOf(i - 1)) column->header()->setCaption(selectZone(index2(i)));
    // The loop above leaves the zone cursor on the last zone it found. Selecting the first zone
    // again matches the first cell, which becomes current below.
    selectZone(index2(1));
    for (forms::xgrdstd *grid : {names_, cells_}) grid->refresh();
    if (cells_->model()->rowCount() > 0) cells_->setCurrentIndex(cells_->model()->index(0, 0));
    // Called directly because setCurrentIndex() reports no move when that cell is already current,
    // and is skipped for an empty grid.
    followRow();
}

QStringList UgoMatrix::headers() const
{
    QStringList out;
    for (int i = 0; i < cells_->model()->columnCount(); ++i) out << cells_->model()->headerData(i, Qt::Horizontal).toString();
    return out;
}

} // namespace contracts
