/*
 * Builds a table view over a database cursor from a configuration of columns, each with a cell
 * control and a header, and keeps the view's current row and the cursor's record pointer on the
 * same record. A configuration arrives as a parameter tree, becomes a typed structure and is
 * turned into columns through the class registry; the cursor is bound after that, because the
 * fields to show come from the columns. The position of a column in the grid's list is also its
 * logical section in the header, so display order is worked out separately. Moves of the active
 * cell pass a check, then shift the record pointer, then are reported to the parent. Change marks
 * travel up to the parent when set and down to the columns and their controls when cleared, while
 * column layout is read when a column is initialised and stored when it is destroyed.
 */
#include "xgrdstd2.h"

#include "fieldcontrols.h"
#include "plaincontrols.h"
#include "treeops.h"
#include "xgrdstd2_parts.h"

#include "base/cursormodel.h"
#include "engine/array.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/app.h"
#include "shell/classregistry.h"
#include "shell/context.h"

#include <QApplication>
#include <QHeaderView>
#include <QVBoxLayout>

#include <type_traits>

namespace component {

// Red sits in the lowest byte, green in the second and blue in the third, and bits above these are
// masked off. 16711680 is 255 * 65536, so it gives red 0, green 0, blue 255: the blue that marks
// pending changes in the grid and its columns.
QColor colorFromNumber(int number) { return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF); }

// The inverse of `colorFromNumber`; the alpha part is not kept. White gives 255 + 65280 + 16711680
// = 16777215.
int colorToNumber(const QColor &color) { return color.red() + color.green() * 256 + color.blue() * 65536; }

namespace {

// The modules in search order: when two of them register the same class name, the earlier one
// wins.
const QStringList &frameworkModules()
{
    static const QStringList modules{QStringLiteral("genclass"), QStringLiteral("genclass_nvis"),
                                     QStringLiteral("appclass"), QStringLiteral("appclass_nvis")};
    return modules;
}

// Registers the grid's own classes before the search, so a header class is found even on the first
// call. Null when none of the modules knows the name; `addHeader` turns that into a fault.
QObject *createFrameworkObject(const QString &className, QObject *parent)
{
    registerGridClasses();
    for (const QString &module : frameworkModules())
        if (shell::ClassRegistry::hasObject(module, className))
            return shell::ClassRegistry::createObject(module, className, parent);
    return nullptr;
}

/// The field part of a control source ("alias.field" or "field").
QString fieldOf(const QString &controlSource)
{
    // The last dot counts: "orders.total" gives "total", and a source without a dot is returned
    // whole.
    const int dot = controlSource.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? controlSource.mid(dot + 1) : controlSource;
}

} // namespace

// ------------------------------------------------------------------------------ configuration

namespace {

// Writes a member only when the optional holds a value. A setting left open in the configuration
// therefore stays absent from the parameter object, and `readOpt` leaves it open again, which is
// different from a setting of false or 0.
template <class T> void setIf(ParamObject &p, const char *name, const std::optional<T> &v)
{
    if (!v) return;
    if constexpr (std::is_same_v<T, bool>) p.set(QString::fromLatin1(name), engine::Value::logical(*v));
    else if constexpr (std::is_same_v<T, int>) p.set(QString::fromLatin1(name), engine::Value::integer(*v));
    else p.set(QString::fromLatin1(name), engine::Value::text(*v));
}

// An absent member leaves `into` as it was, so the caller's default survives.
void readText(const ParamObject &p, const char *name, QString &into)
{
    if (auto v = p.get(QString::fromLatin1(name))) into = v->toText().trimmed();
}

// The counterpart of `setIf`: an absent member keeps the optional as it is, and a present one is
// converted by the type of the target, not by the type the value was stored with.
template <class T> void readOpt(const ParamObject &p, const char *name, std::optional<T> &into)
{
    auto v = p.get(QString::fromLatin1(name));
    if (!v) return;
    if constexpr (std::is_same_v<T, bool>) into = v->toBool();
    else if constexpr (std::is_same_v<T, int>) into = int(v->toNumber());
    else into = v->toText().trimmed();
}

} // namespace

// Turns the typed configuration into the parameter tree that `gridconfigfromparam` reads. Member
// names must agree between the two functions, or a setting is dropped on the way.
ParamRef gridconfigparam(const gridconfigdata &config)
{
    ParamRef p = ParamObject::create();
    p->set(QStringLiteral("RecordSource"), engine::Value::text(config.RecordSource));
    setIf(*p, "llocalnavigation", config.llocalnavigation);
    p->set(QStringLiteral("Themes"), engine::Value::logical(config.Themes));
    ParamRef columns = ParamObject::create();
    for (int i = 0; i < config.Columns.size(); ++i) {
        const columnconfig &cc = config.Columns.at(i);
        ParamRef c = ParamObject::create();
        c->set(QStringLiteral("name"), engine::Value::text(cc.name));
        c->set(QStringLiteral("class"), engine::Value::text(cc.cls));
        c->set(QStringLiteral("module"), engine::Value::text(cc.module));
        setIf(*c, "ControlSource", cc.ControlSource);
        setIf(*c, "Bound", cc.Bound);
        setIf(*c, "Sparse", cc.Sparse);
        setIf(*c, "Visible", cc.Visible);
        setIf(*c, "Width", cc.Width);
        setIf(*c, "ReadOnly", cc.ReadOnly);
        c->set(QStringLiteral("Currentcontrol"), engine::Value::text(cc.Currentcontrol));
        ParamRef ctrl = ParamObject::create();
        ctrl->set(QStringLiteral("name"), engine::Value::text(cc.ctrl.name));
        ctrl->set(QStringLiteral("class"), engine::Value::text(cc.ctrl.cls));
        ctrl->set(QStringLiteral("module"), engine::Value::text(cc.ctrl.module));
        ctrl->set(QStringLiteral("Caption"), engine::Value::text(cc.ctrl.Caption));
        // Left out when there are none, because absence has a meaning: `configure` clears the text
        // of a check box whose control came without parameters.
        if (cc.ctrl.parameters) ctrl->setObject(QStringLiteral("parameters"), cc.ctrl.parameters);
        c->setObject(QStringLiteral("ctrl"), ctrl);
        ParamRef hdr = ParamObject::create();
        hdr->set(QStringLiteral("name"), engine::Value::text(cc.hdr.name));
        hdr->set(QStringLiteral("class"), engine::Value::text(cc.hdr.cls));
        hdr->set(QStringLiteral("module"), engine::Value::text(cc.hdr.module));
        setIf(*hdr, "Caption", cc.hdr.Caption);
        setIf(*hdr, "BackColor", cc.hdr.BackColor);
        c->setObject(QStringLiteral("hdr"), hdr);
        // The key is the column's place, padded to four digits: the first column is "c0001", the
        // twelfth "c0012". The real name travels inside as "name" and takes the place of the key
        // when the tree is read.
        columns->setObject(QStringLiteral("c%1").arg(i + 1, 4, 10, QLatin1Char('0')), c);
    }
    p->setObject(QStringLiteral("Columns"), columns);
    return p;
}

// Reads the tree leniently: missing members keep the defaults of the structure, and a tree without
// "Columns" gives a configuration with no columns, not a null one. Texts are trimmed, apart from
// the captions of control and header, which keep their blanks.
GridConfigRef gridconfigfromparam(const ParamObject &configdata)
{
    auto config = std::make_shared<gridconfigdata>();
    readText(configdata, "RecordSource", config->RecordSource);
    readOpt(configdata, "llocalnavigation", config->llocalnavigation);
    if (auto v = configdata.get(QStringLiteral("Themes"))) config->Themes = v->toBool();
    const ParamRef columns = configdata.object(QStringLiteral("Columns"));
    if (!columns) return config;
    for (const ParamObject::Member &m : columns->members()) {
        // A plain value among the columns describes no column and is passed over.
        if (!m.object) continue;
        const ParamObject &c = *m.object;
        columnconfig cc;
        // The member's own name is the fallback; a "name" inside the column replaces it on the
        // next line.
        cc.name = m.name;
        readText(c, "name", cc.name);
        readText(c, "class", cc.cls);
        readText(c, "module", cc.module);
        readOpt(c, "ControlSource", cc.ControlSource);
        readOpt(c, "Bound", cc.Bound);
        readOpt(c, "Sparse", cc.Sparse);
        readOpt(c, "Visible", cc.Visible);
        readOpt(c, "Width", cc.Width);
        readOpt(c, "ReadOnly", cc.ReadOnly);
        readText(c, "Currentcontrol", cc.Currentcontrol);
        if (const ParamRef ctrl = c.object(QStringLiteral("ctrl"))) {
            readText(*ctrl, "name", cc.ctrl.name);
            readText(*ctrl, "class", cc.ctrl.cls);
            readText(*ctrl, "module", cc.ctrl.module);
            if (auto v = ctrl->get(QStringLiteral("Caption"))) cc.ctrl.Caption = v->toText();
            cc.ctrl.parameters = ctrl->object(QStringLiteral("parameters"));
        }
        if (const ParamRef hdr = c.object(QStringLiteral("hdr"))) {
            readText(*hdr, "name", cc.hdr.name);
            readText(*hdr, "class", cc.hdr.cls);
            readText(*hdr, "module", cc.hdr.module);
            if (auto v = hdr->get(QStringLiteral("Caption"))) cc.hdr.Caption = v->toText();
            readOpt(*hdr, "BackColor", cc.hdr.BackColor);
        }
        const QString key = cc.name; // the item is moved before the key is read
        config->Columns.set(key, std::move(cc));
    }
    return config;
}

// Both factory functions call this before they search, so the flag lets the registration run once
// per process. Headers are plain objects and the rest are widgets, which is why there are two
// registries to fill and two functions to create from.
void registerGridClasses()
{
    static bool done = false;
    if (done) return;
    done = true;
    const QString nvis = QStringLiteral("genclass_nvis");
    const QString gen = QStringLiteral("genclass");
    shell::ClassRegistry::addWidget(nvis, QStringLiteral("xclmnstd2"), [](QWidget *p) { return new xclmnstd2(p); });
    shell::ClassRegistry::addObject(nvis, QStringLiteral("xhdrstd2"), [](QObject *p) { return new xhdrstd2(p); });
    shell::ClassRegistry::addWidget(gen, QStringLiteral("xtxtgridview2"), [](QWidget *p) { return new xtxtgridview2(p); });
    shell::ClassRegistry::addWidget(gen, QStringLiteral("xchkgridview2"), [](QWidget *p) { return new xchkgridview2(p); });
    shell::ClassRegistry::addWidget(gen, QStringLiteral("xedtgridview2"), [](QWidget *p) { return new xedtgridview2(p); });
}

// The widget twin of `createFrameworkObject`, with the same module order. The result is null for
// an unknown class, and callers have to test for it.
QWidget *createFrameworkWidget(const QString &className, QWidget *parent)
{
    // Configurations also name the data-bound field controls as cell controls.
    registerGridClasses();
    registerFieldControlClasses();
    for (const QString &module : frameworkModules())
        if (shell::ClassRegistry::hasWidget(module, className))
            return shell::ClassRegistry::createWidget(module, className, parent);
    return nullptr;
}

// ------------------------------------------------------------------------------ grid

xgrdstd2::xgrdstd2(QWidget *parent) : QTableView(parent)
{
    // Data passes from the cursor model through the grid model to the view. Row numbers from the
    // view are used directly on the cursor model elsewhere in this class (`recnoAt`), so the two
    // models must keep the same row order.
    cursorModel_ = new base::CursorModel(this);
    model_ = new GridModel(this);
    model_->setSourceModel(cursorModel_);
    setModel(model_);
    cursorModel_->anchorView(this);
    // Has to follow `setModel`, which installs a selection model of its own and would replace this
    // one. `followRecordPointer` and `moveActiveCell` cast the selection model to this class
    // without a check.
    setSelectionModel(new GridSelectionModel(this, model_));
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Lines between the columns only: the delegate draws them.
    setShowGrid(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(base::CursorModel::kRowHeight);
    verticalHeader()->hide();
    // Once the user drags a header, display order and logical order differ. `columns_` keeps the
    // logical order; `columnOrder` and `getcolumnindex` translate between the two.
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    // The current row keeps its highlight when the grid loses the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    // Header sections count from 0 and `column` from 1, hence the added 1 here and in the next
    // connection.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        if (xclmnstd2 *c = column(logical + 1); c && c->header()) c->header()->Click();
    });
    // A width the user drags is the column's width (a hidden column keeps its own).
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Hiding a section reports size 0, which must not overwrite the width the column will need
        // when it is shown again.
        if (xclmnstd2 *c = column(logical + 1); c && size > 0) c->setWidth(size);
    });
    // A reset leaves the view without a current cell, so the row of the record pointer is looked
    // up again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { followRecordPointer(); });
}

// Runs while the header and the columns still exist, since the columns ask for their display
// position when they store their layout. If `Destroy` was called earlier, its flag makes this call
// do nothing.
xgrdstd2::~xgrdstd2()
{
    Destroy();
    unbindCursor();
}

// Parameters are read before `configure`, which takes its columns from the `configdata_` they may
// carry. With `autoconfig` off, the grid stays empty until somebody calls `configure`.
void xgrdstd2::Init(const ParamObject *params)
{
    initsect1();
    if (params) parseparam(*params);
    if (autoconfig) treeops::guarded(*this, [this] { configure(); });
    initsect2();
}

void xgrdstd2::parseparam(const ParamObject &params)
{
    readSetExisting(params);
    if (const ParamRef config = params.object(QStringLiteral("configdata")))
        configdata_ = gridconfigfromparam(*config);
}

// Counts from 1. An index outside the list gives null, and so does an entry whose column has
// already been deleted.
xclmnstd2 *xgrdstd2::column(int index) const
{
    return index >= 1 && index <= columns_.size() ? columns_[index - 1].data() : nullptr;
}

// The display position counted from 1, or 0 for a column that is not in the list. While the model
// has no section for the column yet, as during `configure` before the cursor is bound, its place
// in the list serves instead.
int xgrdstd2::columnOrder(const xclmnstd2 *c) const
{
    const int logical = columns_.indexOf(const_cast<xclmnstd2 *>(c));
    if (logical < 0 || logical >= model_->columnCount()) return logical < 0 ? 0 : logical + 1;
    return horizontalHeader()->visualIndex(logical) + 1;
}

// Answers which column of the list stands at a display position, both counted from 1; 0 when the
// position is out of range. With columns 1, 2, 3 shown in the order 3, 1, 2 the pairs are (2,1),
// (3,2), (1,3); sorted they begin with (1,3), so position 1 gives 3.
int xgrdstd2::getcolumnindex(int order) const
{
    if (order <= 0 || columns_.isEmpty() || order > columns_.size()) return 0;
    std::vector<std::pair<int, int>> pairs; // display position, 1-based list index
    for (int i = 0; i < columns_.size(); ++i) pairs.emplace_back(columnOrder(columns_[i]), i + 1);
    std::stable_sort(pairs.begin(), pairs.end());
    return pairs[std::size_t(order - 1)].second;
}

// Knows one status name, compared without regard to case; any other name gets an empty value.
engine::Value xgrdstd2::getstatus(const QString &name) const
{
    if (name.compare(QStringLiteral("localnavigation"), Qt::CaseInsensitive) == 0)
        return engine::Value::logical(llocalnavigation);
    return engine::Value();
}

engine::Cursor *xgrdstd2::cursor() const { return columns_.isEmpty() ? nullptr : cursorModel_->cursor(); }

// Destroying a column stores its width and display position, and the position is found through
// `columns_`. The list is therefore emptied only after the loop: deleted columns leave null
// entries behind, so the later ones keep their index.
void xgrdstd2::removeColumns()
{
    for (const QPointer<xclmnstd2> &c : std::as_const(columns_)) {
        if (!c) continue;
        // A column standing in a cell as its editor goes back first.
        if (c->parentWidget() != this) closeEditor(c, QAbstractItemDelegate::NoHint);
        treeops::guarded(*this, [&] { c->Destroy(); });
        delete c.data();
    }
    columns_.clear();
}

void xgrdstd2::unbindCursor()
{
    // The listener goes only while its cursor is still the one open under the alias.
    if (boundCursor_ && listener_ >= 0 && session_ && session_->cursor(recordSource_) == boundCursor_)
        boundCursor_->removeListener(listener_);
    // Forgotten whether or not the listener could be removed, so a second call does nothing; -1
    // stands for no listener.
    boundCursor_ = nullptr;
    listener_ = -1;
}

// Connects the grid to the cursor open under `recordSource_` in the current data session. Without
// columns the model is cleared and nothing is bound; without an open cursor it stops before a
// listener is added.
void xgrdstd2::bindCursor()
{
    unbindCursor();
    session_ = &engine::DataSession::current();
    if (columns_.isEmpty()) {
        cursorModel_->clear();
        return;
    }
    QStringList fields;
    // A vanished column still contributes an empty entry, so field i keeps belonging to column i.
    for (const QPointer<xclmnstd2> &c : std::as_const(columns_)) fields << (c ? c->controlSource() : QString());
    cursorModel_->setCursor(session_, recordSource_, fields);
    engine::Cursor *c = cursorModel_->cursor();
    if (!c) return;
    // Compares the field the model really shows with the one the control source names, and reports
    // a difference instead of letting the column show something else unnoticed. The alias is
    // stripped first: "orders.total" is looked up as "total".
    for (int i = 0; i < columns_.size(); ++i)
        if (cursorModel_->fieldAt(i) != c->fieldIndex(fieldOf(fields[i])))
            fault(QStringLiteral("configure: column %1 shows no field of %2").arg(i + 1).arg(recordSource_));
    boundCursor_ = c;
    // The grid hears of moves made elsewhere through this listener. A `RowChanged` event is passed
    // over, as it gives no cause to search for the row again.
    listener_ = c->addListener([this](engine::CursorEvent e, int) {
        if (e != engine::CursorEvent::RowChanged) followRecordPointer();
    });
    followRecordPointer();
}

// Hands the stored width and visibility of a column to the header; `index` counts from 0. It is
// needed after binding because `setWidth` and `setColumnVisible` merely remember their value while
// the model has no section for the column.
void xgrdstd2::applyColumn(int index)
{
    xclmnstd2 *c = column(index + 1);
    if (!c || index >= model_->columnCount()) return;
    setColumnWidth(index, c->Width());
    setColumnHidden(index, !c->isColumnVisible());
}

// Rebuilds the grid from the given configuration, or from `configdata_` when none is given; with
// neither, the present columns stay. The order matters: old columns go, new ones are created and
// set up, the cursor is bound to their fields, and only then can widths and visibility reach the
// header.
void xgrdstd2::configure(GridConfigRef config)
{
    if (!config) config = configdata_;
    if (!config) return;
    treeops::guarded(*this, [this] { removeColumns(); });
    recordSource_ = config->RecordSource;
    if (config->llocalnavigation) llocalnavigation = *config->llocalnavigation;
    // Themed drawing is never used: nothing to switch.
    for (int i = 0; i < config->Columns.size(); ++i) {
        const columnconfig &cc = config->Columns.at(i);
        treeops::guarded(*this, [&] {
            auto *c = qobject_cast<xclmnstd2 *>(createFrameworkWidget(cc.cls, this));
            if (!c) {
                fault(QStringLiteral("configure: no column class %1").arg(cc.cls));
                return;
            }
            // The name comes before `Init`, because `getsettings` looks up the stored layout under
            // a path that includes it.
            c->setObjectName(cc.name);
            // A column must be in the list before it is set up: its setters find their section
            // through `columns_`. A column whose class was not found never gets here, so the list
            // has no gap for it.
            columns_ << c;
            // The column asks for its stored layout now, before the configured settings.
            c->Init();
            // Configured values overwrite the stored layout, and open ones leave it alone: with a
            // stored width of 120, a configured 80 gives 80, and no configured width leaves 120.
            if (cc.ControlSource) c->setControlSource(*cc.ControlSource);
            if (cc.Width) c->setWidth(*cc.Width);
            QWidget *ctrl = c->addControl(cc.ctrl.cls, cc.ctrl.parameters.get());
            if (!cc.ctrl.parameters)
                if (auto *check = qobject_cast<QCheckBox *>(ctrl)) check->setText(QString());
            // `addHeader` initialises the header with a white background, so the configured colour
            // has to be set after it.
            if (xhdrstd2 *h = c->addHeader(cc.hdr.cls)) {
                if (cc.hdr.Caption) h->setCaption(*cc.hdr.Caption);
                if (cc.hdr.BackColor) h->setBackColor(*cc.hdr.BackColor);
            }
            // Set before the test at the end of this block, which depends on it. There the control
            // receives the column's source only if its own is still empty, so a source given
            // through the control's parameters is kept.
            if (cc.Bound) c->Bound = *cc.Bound;
            if (cc.Sparse) c->setSparse(*cc.Sparse);
            if (cc.Visible) c->setColumnVisible(*cc.Visible);
            if (cc.ReadOnly) c->ReadOnly = *cc.ReadOnly;
            // A bound data control in the column writes the column's field.
            if (FrameworkObject *fo = ctrl ? frameworkObject(ctrl) : nullptr;
                fo && c->Bound && fo->hasNamedProperty(QStringLiteral("ControlSource")) &&
                fo->propertyValue(QStringLiteral("ControlSource")).value_or(engine::Value()).toText().isEmpty())
                fo->setPropertyValue(QStringLiteral("ControlSource"), engine::Value::text(c->controlSource()));
        });
    }
    // No cell is activated: the record pointer's row is current in the first column of the
    // list (before any is hidden), so the user's first move onto a shown column reports it.
    treeops::guarded(*this, [this] { bindCursor(); });
    for (int i = 0; i < columns_.size(); ++i) applyColumn(i);
}

// Puts the current cell on the row whose record number equals the cursor's. With no cursor, at end
// of file, or when no row has that number, the grid has no current cell. It sends no ROWCHANGE or
// COLCHANGE itself, since the record has already moved.
void xgrdstd2::followRecordPointer()
{
    if (following_) return;
    engine::Cursor *c = cursor();
    auto *sel = static_cast<GridSelectionModel *>(selectionModel());
    // Keeps cursor events and model resets that occur meanwhile from starting the search anew.
    following_ = true;
    int row = -1;
    if (c && !c->eof())
        for (int r = 0; r < cursorModel_->rowCount(); ++r)
            if (cursorModel_->recnoAt(r) == c->recno()) {
                row = r;
                break;
            }
    if (row < 0) {
        sel->placeCurrent(QModelIndex());
    } else {
        // The active column is kept if there is one. Otherwise the leftmost shown column is taken,
        // in display order, and column 0 when all are hidden.
        int col = currentIndex().isValid() ? currentIndex().column() : -1;
        if (col < 0)
            for (int v = 0; v < model_->columnCount() && col < 0; ++v)
                if (!isColumnHidden(horizontalHeader()->logicalIndex(v))) col = horizontalHeader()->logicalIndex(v);
        if (col < 0) col = 0;
        sel->placeCurrent(model_->index(row, col));
    }
    following_ = false;
}

// Handles keyboard moves that start in a hidden column, which can happen because the current cell
// is placed before columns are hidden. Such a move lands in the leftmost shown column; other moves
// are left to the table view.
QModelIndex xgrdstd2::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !isColumnHidden(current.column())) return QTableView::moveCursor(action, modifiers);
    int column = -1;
    for (int v = 0; v < model_->columnCount() && column < 0; ++v)
        if (!isColumnHidden(horizontalHeader()->logicalIndex(v))) column = horizontalHeader()->logicalIndex(v);
    if (column < 0) return current;
    const int last = model_->rowCount() - 1;
    // Whole rows that fit the viewport, and at least 1: 200 pixels at 20 per row make a page of
    // 10. The inner `qMax` avoids a division by zero.
    const int page = qMax(1, viewport()->height() / qMax(1, rowHeight(current.row())));
    int row = current.row();
    // Rows are held between the first and the last: from row 7 of 10, a page of 5 stops at 9, not
    // 12. Home and End change the row only with Ctrl, and actions not listed keep the row and
    // change just the column.
    switch (action) {
    case MoveDown: row = qMin(row + 1, last); break;
    case MoveUp: row = qMax(row - 1, 0); break;
    case MovePageDown: row = qMin(row + page, last); break;
    case MovePageUp: row = qMax(row - page, 0); break;
    case MoveHome: row = modifiers & Qt::ControlModifier ? 0 : row; break;
    case MoveEnd: row = modifiers & Qt::ControlModifier ? last : row; break;
    default: break;
    }
    return model_->index(row, column);
}

// Moves the active cell if the open editor and `BeforeRowColChange` agree; false leaves everything
// where it was. A move to the cell that is already active succeeds without asking or reporting.
bool xgrdstd2::moveActiveCell(const QModelIndex &to)
{
    const QModelIndex from = currentIndex();
    const bool rowChanged = from.row() != to.row();
    const bool columnChanged = from.column() != to.column();
    if (!rowChanged && !columnChanged) return true;
    if (keepRefusedCell()) return false;
    // Stays false unless the check delivers an answer, so a check that does not finish refuses the
    // move.
    bool allowed = false;
    treeops::guarded(*this, [&] { allowed = BeforeRowColChange(to.row(), to.column()); });
    if (!allowed) return false;
    // `goTo` can wake the cursor listener, which would search for the row while it is still being
    // changed. The flag holds it off until cell and record agree, and is lowered before
    // `AfterRowColChange`, whose receivers may move the cursor again.
    following_ = true;
    static_cast<GridSelectionModel *>(selectionModel())->placeCurrent(to);
    // The record pointer follows the active row before anybody hears of the move.
    if (rowChanged)
        if (engine::Cursor *c = cursor(); c && to.isValid()) c->goTo(cursorModel_->recnoAt(to.row()));
    following_ = false;
    treeops::guarded(*this, [&] { AfterRowColChange(rowChanged, columnChanged); });
    return true;
}

bool xgrdstd2::keepRefusedCell()
{
    // The refusals are kept by the grid's own delegate; under a different one there is nothing to
    // ask and the move is not held back.
    auto *delegate = qobject_cast<GridDelegate *>(itemDelegate());
    if (!delegate) return false;
    for (const QPointer<xclmnstd2> &c : std::as_const(columns_)) {
        // The column standing in the active cell as its editor, with a plain control.
        if (!c || c->parentWidget() == this || !c->isVisible() || !c->control()) continue;
        if (delegate->refusalOf(c->control()).isEmpty()) continue;
        // The view would store the cell and close it on the move: the typing it cannot write
        // would be gone unseen. It stays open and active, red, to be mended or given up (Esc).
        QApplication::beep();
        c->control()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

// Takes the row and the logical column counted from 0, unlike `column`, and is subject to the same
// checks as `moveActiveCell`.
bool xgrdstd2::activateCell(int row, int column) { return moveActiveCell(model_->index(row, column)); }

// `lcanreconstruct` switched off blocks every move, even within a row. Otherwise a move along the
// row is free, and a change of row needs either local navigation or a data source that answers
// "cannavigate" with a logical true; an empty or non-logical answer refuses.
bool xgrdstd2::BeforeRowColChange(int newRow, int)
{
    if (!lcanreconstruct) return false;
    if (newRow == currentIndex().row()) return true;
    if (getstatus(QStringLiteral("localnavigation")).toBool()) return true;
    const engine::Value can = getdatasourceprop(recordSource_, QStringLiteral("cannavigate"));
    return can.isLogical() && can.toBool();
}

// Reports the row first and then has the children move to their first record for this source, so a
// receiver of COLCHANGE finds them already moved. When both row and column changed, the two notes
// share one parameter object.
void xgrdstd2::AfterRowColChange(bool rowChanged, bool columnChanged)
{
    ParamRef para = ParamObject::create();
    if (rowChanged) {
        para->set(QStringLiteral("alias"), engine::Value::text(recordSource_));
        notifyparent(this, notename::ROWCHANGE, para);
        movefirst(recordSource_, true);
    }
    if (columnChanged) {
        // The display position, from 1, or 0 without a current cell. If the third column was
        // dragged to the front, its visual index 0 gives 1, and `getcolumnindex(1)` leads back to
        // list entry 3. Position 0 finds no column, so source and caption go out empty.
        const int active = currentIndex().isValid() ? horizontalHeader()->visualIndex(currentIndex().column()) + 1 : 0;
        xclmnstd2 *c = column(getcolumnindex(active));
        para->set(QStringLiteral("alias"), engine::Value::text(recordSource_));
        para->set(QStringLiteral("activecolumn"), engine::Value::integer(active));
        para->set(QStringLiteral("controlsource"), engine::Value::text(c ? c->controlSource() : QString()));
        para->set(QStringLiteral("Caption"), engine::Value::text(c && c->header() ? c->header()->caption() : QString()));
        notifyparent(this, notename::COLCHANGE, para);
    }
}

// Links are released first, because that step also visits the columns, which `removeColumns` then
// deletes.
void xgrdstd2::Destroy()
{
    if (destroyed_) return;
    destroyed_ = true;
    releaselinkedobject();
    removeColumns();
}

void xgrdstd2::notifyparent(QObject *sender, const QString &note, ParamRef para)
{
    treeops::notifyparent(*this, this, sender, note, std::move(para));
}

void xgrdstd2::notifychildren(QObject *sender, const QString &note, ParamRef para)
{
    treeops::notifychildren(*this, this, sender, note, std::move(para));
}

// A change is told upwards and colours the grid's text blue; other columns are not touched. The
// end of the changes is told downwards, turning the text black in the grid and in each column.
void xgrdstd2::setupdatedstatus(bool value, QObject *sender)
{
    if (value) {
        if (auto *parent = treeAs<TreeStatus>(treeParent(this)))
            treeops::guarded(*this, [&] { parent->setupdatedstatus(true, sender); });
        setTextColor(colorFromNumber(16711680));
    } else {
        setTextColor(colorFromNumber(0));
        for (const QPointer<xclmnstd2> &c : std::as_const(columns_))
            if (c) treeops::guarded(*this, [&] { c->setupdatedstatus(false, sender); });
    }
    lupdated_ = value;
}

// Clears the matching entries but leaves them in the list. Without an object all entries are
// cleared and the columns release theirs too; with one, the columns are not visited.
bool xgrdstd2::releaselinkedobject(QObject *object)
{
    for (int i = 0; i < linkedobjects_.size(); ++i)
        if (!object || linkedobjects_.at(i).object == object) linkedobjects_.at(i).object = nullptr;
    if (!object)
        for (const QPointer<xclmnstd2> &c : std::as_const(columns_))
            if (c) treeops::guarded(*this, [&] { c->releaselinkedobject(); });
    return true;
}

// Each use defines one move method, passing both its name as text and its member pointer, so that
// `treeops::move` can carry the same move on to other objects of the tree.
#define FORWARD_MOVE(op)                                                                               \
    bool xgrdstd2::op(const QString &alias, bool onlyChildren)                                         \
    {                                                                                                  \
        return treeops::move(*this, this, #op, &TreeData::op, alias, onlyChildren);                    \
    }
FORWARD_MOVE(movefirst)
FORWARD_MOVE(movelast)
FORWARD_MOVE(movenext)
FORWARD_MOVE(moveprev)
#undef FORWARD_MOVE

bool xgrdstd2::moveinchildren(const QString &alias, const QString &direction)
{
    return treeops::moveinchildren(*this, this, alias, direction);
}

DataSourceProp xgrdstd2::getdatasourceprop(const QString &alias, const QString &property)
{
    return treeops::getdatasourceprop(*this, this, alias, property);
}

bool xgrdstd2::chkisunique(const ParamObject &searchparams) { return treeops::chkisunique(*this, this, searchparams); }

QColor xgrdstd2::textColor() const { return palette().color(QPalette::Text); }

bool xgrdstd2::setTextColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
    return true;
}

// ------------------------------------------------------------------------------ column

xclmnstd2::xclmnstd2(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A holder: it shows only in a cell being edited.
    hide();
}

// Stored layout comes first and parameters second, so a value given by the caller wins over one
// the user left behind.
void xclmnstd2::Init(const ParamObject *params)
{
    initsect1();
    getsettings();
    if (params) parseparam(*params);
    initsect2();
}

// Climbs the whole parent chain instead of asking the direct parent, since a column in use as a
// cell editor is not a direct child of the grid.
xgrdstd2 *xclmnstd2::grid() const
{
    for (QObject *p = parent(); p; p = p->parent())
        if (auto *g = qobject_cast<xgrdstd2 *>(p)) return g;
    return nullptr;
}

int xclmnstd2::Width() const { return columnWidth_; }

// The width is remembered in every case and passed on only if the header has a section for the
// column; `applyColumn` catches up later.
void xclmnstd2::setWidth(int width)
{
    columnWidth_ = width;
    xgrdstd2 *g = grid();
    const int logical = g ? g->columns_.indexOf(this) : -1;
    if (logical >= 0 && logical < g->model()->columnCount()) g->setColumnWidth(logical, width);
}

void xclmnstd2::setSparse(bool sparse)
{
    sparse_ = sparse;
    if (xgrdstd2 *g = grid()) g->viewport()->update();
}

void xclmnstd2::setColumnVisible(bool visible)
{
    columnVisible_ = visible;
    xgrdstd2 *g = grid();
    const int logical = g ? g->columns_.indexOf(this) : -1;
    if (logical >= 0 && logical < g->model()->columnCount()) g->setColumnHidden(logical, !visible);
}

int xclmnstd2::columnOrder() const
{
    xgrdstd2 *g = grid();
    return g ? g->columnOrder(this) : 0;
}

// `order` counts from 1 and visual indexes from 0, so order 1 moves the section to the front and
// shifts those in between. Outside the range, or before the model has its sections, nothing
// happens.
void xclmnstd2::setColumnOrder(int order)
{
    xgrdstd2 *g = grid();
    const int logical = g ? g->columns_.indexOf(this) : -1;
    if (logical < 0 || logical >= g->model()->columnCount() || order < 1 || order > g->model()->columnCount()) return;
    QHeaderView *h = g->horizontalHeader();
    h->moveSection(h->visualIndex(logical), order - 1);
}

// The new control is created before the old one is deleted, so an unknown class leaves the column
// with the control it had. The focus proxy passes focus given to the column on to the control.
QWidget *xclmnstd2::addControl(const QString &className, const ParamObject *params)
{
    QWidget *ctrl = createFrameworkWidget(className, this);
    if (!ctrl) {
        fault(QStringLiteral("configure: no cell control class %1").arg(className));
        return nullptr;
    }
    delete control_;
    ctrl->setObjectName(QStringLiteral("ctrl"));
    control_ = ctrl;
    layout()->addWidget(ctrl);
    setFocusProxy(ctrl);
    if (FrameworkObject *fo = frameworkObject(ctrl)) fo->Init(params);
    return ctrl;
}

// Replaces the header the way `addControl` replaces the control: on an unknown class the old one
// stays. `header_` is set before `Init`, which already announces changed header data.
xhdrstd2 *xclmnstd2::addHeader(const QString &className)
{
    auto *h = qobject_cast<xhdrstd2 *>(createFrameworkObject(className, this));
    if (!h) {
        fault(QStringLiteral("configure: no header class %1").arg(className));
        return nullptr;
    }
    delete header_;
    h->setObjectName(QStringLiteral("hdr"));
    header_ = h;
    h->Init();
    return h;
}

// The names of the column and its ancestors from the outermost inwards, joined by dots, with
// unnamed objects left out. It is the key of the stored layout, so renaming any of these objects
// loses the connection to what was stored.
QString xclmnstd2::objectPath() const
{
    QStringList names;
    for (const QObject *o = this; o; o = o->parent())
        if (!o->objectName().isEmpty()) names.prepend(o->objectName());
    return names.join(QLatin1Char('.'));
}

// Turns the stored rows of name and value into a parameter object and applies it like parameters
// of the caller. Without a store, or with fewer than two columns in the result, the column keeps
// its defaults.
void xclmnstd2::getsettings()
{
    const auto store = shell::oapp().ousrsettings;
    if (!store) return;
    engine::Array pairs;
    store->getsettings(objectPath(), &pairs);
    if (pairs.cols() < 2) return;
    ParamRef settings = ParamObject::create();
    for (int r = 0; r < pairs.rows(); ++r) {
        const QString name = pairs.at(r, 0).toText().trimmed();
        if (!name.isEmpty()) settings->set(name, pairs.at(r, 1));
    }
    parseparam(*settings);
}

// Stores width and display position, not visibility, in the rows of name and value that
// `getsettings` reads back. The column must still be in the grid's list, or its position would be
// stored as 0.
void xclmnstd2::putsettings()
{
    const auto store = shell::oapp().ousrsettings;
    if (!store) return;
    engine::Array pairs = engine::Array::twoDim(2, 2);
    pairs.at(0, 0) = engine::Value::text(QStringLiteral("Width"));
    pairs.at(0, 1) = engine::Value::integer(Width());
    pairs.at(1, 0) = engine::Value::text(QStringLiteral("ColumnOrder"));
    pairs.at(1, 1) = engine::Value::integer(columnOrder());
    store->putsettings(objectPath(), &pairs);
}

void xclmnstd2::Destroy()
{
    if (destroyed_) return;
    destroyed_ = true;
    putsettings();
}

// The link between control and grid: true is passed up to the parent, false down to the cell
// control. The column's colour follows in both cases.
void xclmnstd2::setupdatedstatus(bool value, QObject *sender)
{
    if (value) {
        if (auto *parent = treeAs<TreeStatus>(treeParent(this))) parent->setupdatedstatus(true, sender);
        setTextColor(colorFromNumber(16711680));
    } else {
        setTextColor(colorFromNumber(0));
        if (auto *c = treeAs<TreeStatus>(control_)) c->setupdatedstatus(false, sender);
    }
    lupdated_ = value;
}

bool xclmnstd2::releaselinkedobject(QObject *object)
{
    return treeops::releaselinkedobject(*this, this, linkedobjects_, object);
}

// The column itself is normally hidden, so it is the grid's viewport that has to be repainted to
// show the new colour.
bool xclmnstd2::setTextColor(const QColor &color)
{
    textColor_ = color;
    if (xgrdstd2 *g = grid()) g->viewport()->update();
    return true;
}

// ------------------------------------------------------------------------------ header

xhdrstd2::xhdrstd2(QObject *parent) : QObject(parent) {}

// White until a configuration says otherwise.
void xhdrstd2::Init(const ParamObject *params)
{
    FrameworkObject::Init(params);
    setBackColor(colorToNumber(QColor(255, 255, 255)));
}

// Has the view redraw this header's section by sending the model's signal for it. Before the
// column has a section there is nothing to announce, and the values are just kept.
void xhdrstd2::changed()
{
    auto *c = qobject_cast<xclmnstd2 *>(parent());
    xgrdstd2 *g = c ? c->grid() : nullptr;
    const int logical = g ? g->columns().indexOf(c) : -1;
    if (logical >= 0 && logical < g->model()->columnCount()) emit g->model()->headerDataChanged(Qt::Horizontal, logical, logical);
}

void xhdrstd2::setCaption(const QString &caption)
{
    caption_ = caption;
    changed();
}

void xhdrstd2::setBackColor(int color)
{
    backColor_ = color;
    changed();
}

void xhdrstd2::Click() { setorder(); }

// Reached by a click on the header through `Click`. The rows keep their order: the grid is
// repainted and the answer is 0.
int xhdrstd2::setorder()
{
    auto *c = qobject_cast<xclmnstd2 *>(parent());
    if (xgrdstd2 *g = c ? c->grid() : nullptr) g->viewport()->update();
    return 0;
}

// Without scroll bars the text has the whole cell to itself; longer text still scrolls with the
// text cursor.
xedtgridview2::xedtgridview2(QWidget *parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace component
