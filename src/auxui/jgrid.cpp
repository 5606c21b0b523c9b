/*
 * Shows the rows of a cursor or a query in a read-only table, with a button bar above and a totals
 * row below. Rows enter through cursortorecordset or requery, which hand them to
 * JgridModel::reset. The model holds them all but exposes them to the view in chunks, so work on
 * the whole list reads the held rows and calls loadUpTo before it needs a view index. Column
 * settings live in the model: applyColumnsToView carries them to the view, and the header's
 * signals bring the user's widths back. savesetting stores the header's state, also on
 * destruction, and restoresetting reads it.
 */
#include "jgrid.h"

#include "desktopicon.h"
#include "jsvojstva.h"

#include "base/fileprocs.h"
#include "base/notices.h"
#include "engine/connection.h"
#include "base/appset.h"
#include "base/rbinputbox.h"
#include "engine/cursor.h"
#include "engine/cursorxmlio.h"
#include "engine/datasession.h"
#include "printing/currentprinter.h"
#include "shell/messagedialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace auxui {

// --- the model ------------------------------------------------------------------------------

int JgridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : std::min(shown_, int(rows_.size())); }

// The view asks this when it nears the end of the exposed rows, and then calls fetchMore; the rows
// are already in memory, so fetching only raises the count.
bool JgridModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && !fullyLoaded(); }

void JgridModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || fullyLoaded()) return;
    // loadUpTo takes the index of the last row, hence the - 1. With 250 rows, 200 of them shown
    // and a chunk of 100, min(250, 300) - 1 gives 249.
    loadUpTo(std::min(int(rows_.size()), shown_ + kChunk) - 1);
}

void JgridModel::loadUpTo(int row)
{
    // A negative row means all rows. In an empty model last becomes -1, and the next test ends the
    // call.
    const int last = row < 0 ? int(rows_.size()) - 1 : std::min(row, int(rows_.size()) - 1);
    if (last < shown_) return;
    // The count may change only between these two calls; otherwise the view would not learn of the
    // new rows.
    beginInsertRows({}, shown_, last);
    shown_ = last + 1;
    endInsertRows();
}

int JgridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

const engine::Value *JgridModel::cell(int row, int column) const
{
    // The row is checked against the held rows, not the shown ones, so printing, searching and
    // totals reach rows the view has not fetched yet. The pointer is into rows_ and holds only
    // until the next reset.
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= int(fieldOf_.size())) return nullptr;
    const int f = fieldOf_[std::size_t(column)];
    // A column made by addColumn has no field behind it (-1) and therefore no value.
    return f < 0 ? nullptr : &rows_[std::size_t(row)][std::size_t(f)];
}

QString JgridModel::cellText(int row, int column) const
{
    const engine::Value *v = cell(row, column);
    if (!v) return {};
    const int f = fieldOf_[std::size_t(column)];
    // Only numeric fields pass their number of decimals; -1 stands for none given.
    return formatCell(*v, columns_[column].format, fields_[std::size_t(f)].type == engine::Type::Numeric ? fields_[std::size_t(f)].decimals : -1);
}

QVariant JgridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        const engine::Value *v = cell(index.row(), index.column());
        // Numbers stand at the right, except those shown through the "Yes/No" format, which read
        // as words.
        if (v && v->isNumber() && columns_[index.column()].format.compare(QLatin1String("Yes/No"), Qt::CaseInsensitive) != 0)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant JgridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
        return columns_[section].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void JgridModel::reset(std::vector<engine::FieldDef> fields, std::vector<std::vector<engine::Value>> rows)
{
    beginResetModel();
    fields_ = std::move(fields);
    rows_ = std::move(rows);
    shown_ = std::min(int(rows_.size()), kChunk);
    // New rows bring new columns: captions, formats, totals and added columns of the earlier set
    // are dropped here, and column i starts out showing field i.
    columns_.clear();
    fieldOf_.clear();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        JgridColumn c;
        c.key = fields_[i].name;
        c.caption = fields_[i].name;
        const int chars = fields_[i].type == engine::Type::Memo ? 20 : std::max(fields_[i].width, int(c.caption.size()));
        // Eight pixels a character plus eight, for 4 to 40 characters: a field of width 2 named
        // "ID" gets 4 * 8 + 8 = 40 pixels, one of width 100 gets 328, and a memo 168.
        c.width = std::clamp(chars, 4, 40) * 8 + 8;
        columns_ << c;
        fieldOf_.push_back(int(i));
    }
    endResetModel();
}

void JgridModel::setColumns(const QList<JgridColumn> &columns)
{
    // Only the descriptions are replaced; fieldOf_ stays. The list must therefore keep the model's
    // number and order of columns, or a caption would stand over another field's values.
    columns_ = columns;
    emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int JgridModel::addColumn(const JgridColumn &column)
{
    const int at = int(columns_.size());
    beginInsertColumns({}, at, at);
    columns_ << column;
    // Kept in step with columns_: both lists are indexed by the same column number.
    fieldOf_.push_back(-1);
    endInsertColumns();
    return at;
}

void JgridModel::setColumnWidth(int column, int width)
{
    if (column >= 0 && column < columns_.size()) columns_[column].width = width;
}

int JgridModel::fieldOf(int column) const
{
    return column >= 0 && column < int(fieldOf_.size()) ? fieldOf_[std::size_t(column)] : -1;
}

QString JgridModel::totalText(int column) const
{
    if (column < 0 || column >= columns_.size()) return {};
    const JgridColumn &c = columns_[column];
    const int f = fieldOf(column);
    if (c.aggregate == 0 || f < 0) return {};
    std::vector<const engine::Value *> values;
    values.reserve(rows_.size());
    // Totals run over all held rows, so they do not change as the user scrolls and more rows are
    // shown.
    for (const auto &row : rows_) values.push_back(&row[std::size_t(f)]);
    const auto total = aggregateValues(c.aggregate, fields_[std::size_t(f)], values);
    if (!total) return c.prefix;
    const int d = fields_[std::size_t(f)].type == engine::Type::Numeric ? fields_[std::size_t(f)].decimals : -1;
    // A count is a plain whole number whatever the column holds, so the column's format and
    // decimals are not applied to it.
    const bool counted = c.aggregate == int(JgridAggregate::Count) || c.aggregate == int(JgridAggregate::VCount);
    const QString text = formatCell(*total, counted ? QString() : c.format, counted ? 0 : d);
    return c.prefix.isEmpty() ? text : c.prefix + QLatin1Char(' ') + text;
}

// --- the wrapper ----------------------------------------------------------------------------

namespace {

// The grid's right mouse button, released: the wrapper's menu.
class RightClickFilter : public QObject {
public:
    // The owner is also the parent, so the filter is deleted together with the grid widget.
    explicit RightClickFilter(jgrid *owner) : QObject(owner), owner_(owner) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::RightButton) {
                owner_->gridmenu(me->globalPosition().toPoint());
                // Taken here, the release goes no further to the table.
                return true;
            }
        }
        return false;
    }

private:
    jgrid *owner_;
};

// A button whose right click has its own action.
class TwoClickButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    std::function<void()> onRightClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::RightButton && onRightClick) {
            onRightClick();
            return;
        }
        // Other buttons, and a right click without an action of its own, keep the ordinary button
        // behaviour; clicked() is emitted for the left button only.
        QToolButton::mouseReleaseEvent(event);
    }
};

QToolButton *toolButton(QWidget *parent, const QString &name, const QString &text, const QString &icon,
                        const QString &tip)
{
    auto *b = new TwoClickButton(parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    const QIcon picture = icon.isEmpty() ? QIcon() : desktopIcon(icon);
    // The text stands in where no icon was named or none was found, so the button is never blank.
    if (!picture.isNull()) b->setIcon(picture);
    else b->setText(text);
    return b;
}

} // namespace

jgrid::jgrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("jgrid"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto *bar = new QHBoxLayout;
    auto *save = toolButton(this, QStringLiteral("UbxComSaveGrid"), QStringLiteral("S ..."), {}, QStringLiteral("Spremi podatke o tabeli"));
    auto *reset = toolButton(this, QStringLiteral("UbxComResetGrid"), QStringLiteral("R ..."), {}, QStringLiteral("Resetiraj podatke o tabeli"));
    auto *printButton = toolButton(this, QStringLiteral("ComPrintGrid"), QStringLiteral("Ispis"), QStringLiteral("document-print"),
                                   QStringLiteral("Ispis / Desna tipka miša za ispis odabranih zapisa"));
    auto *props = toolButton(this, QStringLiteral("UbxcomSvojstva"), QStringLiteral("Svojstva"), QStringLiteral("document-properties"),
                             QStringLiteral("Svojstva tabele"));
    auto *expand = toolButton(this, QStringLiteral("UbxcomExpand"), QStringLiteral("+ /..."), {}, QStringLiteral("Raširi sve grupe"));
    auto *collapse = toolButton(this, QStringLiteral("UbxcomNoexpand"), QStringLiteral("- /..."), {}, QStringLiteral("Skupi sve grupe"));
    auto *find = toolButton(this, QStringLiteral("Ubxcommandbutton1"), QStringLiteral("Traži"), QStringLiteral("edit-find"), QStringLiteral("Traži"));
    for (QToolButton *b : {save, reset, printButton, props, expand, collapse, find}) bar->addWidget(b);
    bar->addStretch();
    layout->addLayout(bar);
    connect(save, &QToolButton::clicked, this, [this] { savesetting(); });
    connect(reset, &QToolButton::clicked, this, [this] { resetAndClose(); });
    connect(printButton, &QToolButton::clicked, this, [this] { print(false); });
    // The cast holds because toolButton creates each button as a TwoClickButton.
    static_cast<TwoClickButton *>(printButton)->onRightClick = [this] { print(true); };
    connect(props, &QToolButton::clicked, this, [this] { svojstva(); });
    connect(expand, &QToolButton::clicked, this, [this] { expandAll(); });
    connect(collapse, &QToolButton::clicked, this, [this] { collapseAll(); });
    connect(find, &QToolButton::clicked, this, [this] { trazi(); });

    model_ = new JgridModel(this);
    Gridex = new QTableView(this);
    Gridex->setObjectName(QStringLiteral("Gridex"));
    Gridex->setModel(model_);
    Gridex->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Gridex->setSelectionBehavior(QAbstractItemView::SelectRows);
    Gridex->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Gridex->verticalHeader()->setDefaultSectionSize(20);
    Gridex->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // No row numbers: the totals row below keeps the grid's columns.
    Gridex->verticalHeader()->hide();
    Gridex->horizontalHeader()->setSectionsMovable(true);
    // Mouse events of an item view arrive at its viewport, so a filter on the table itself would
    // not see them.
    Gridex->viewport()->installEventFilter(new RightClickFilter(this));
    layout->addWidget(Gridex, 1);

    totalsModel_ = new QStandardItemModel(this);
    totals_ = new QTableView(this);
    totals_->setObjectName(QStringLiteral("totals"));
    totals_->setModel(totalsModel_);
    totals_->horizontalHeader()->hide();
    totals_->verticalHeader()->hide();
    totals_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    totals_->setFocusPolicy(Qt::NoFocus);
    totals_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    totals_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    totals_->setFixedHeight(24);
    totals_->hide();
    layout->addWidget(totals_);
    connect(Gridex->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                // The totals row follows each width change, but the model takes it only when it
                // comes from outside applyColumnsToView (see applying_ there).
                totals_->setColumnWidth(section, size);
                if (!applying_ && section < model_->columnCount()) model_->setColumnWidth(section, size);
            });
    connect(Gridex->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int from, int to) { totals_->horizontalHeader()->moveSection(from, to); });
    // The totals table hides its own scroll bar, yet the bar still holds the offset, so setting
    // its value moves the row along with the grid.
    connect(Gridex->horizontalScrollBar(), &QScrollBar::valueChanged, totals_->horizontalScrollBar(), &QScrollBar::setValue);
}

// Here the table still exists: child widgets are deleted later, in the base class destructor.
jgrid::~jgrid() { savesetting(); }

QString jgrid::objectPath() const
{
    QStringList parts;
    // A window called "main" gives "main.jgrid.Gridex" under the default names; without a named
    // window the first part is left out. Init uses this path in the file name of the layout.
    if (window() && window() != this && !window()->objectName().isEmpty()) parts << window()->objectName();
    parts << objectName() << Gridex->objectName();
    return parts.join(QLatin1Char('.'));
}

bool jgrid::Init()
{
    // Filled in only while empty, so the first Init fixes the name. The grid should be in its
    // window by then, as the window's name is part of it.
    if (layoutfname.isEmpty())
        layoutfname = base::GetUserAAplicationPath() + base::oappset().cprogramname + QLatin1Char('_') + objectPath();
    if (prlayoutfname.isEmpty()) prlayoutfname = layoutfname + QStringLiteral("_PR");
    if (jgridinitstring.isEmpty()) return false;
    // A copy of the model's columns is changed by the init string and given back, which keeps
    // their order as setColumns requires.
    QList<JgridColumn> columns = model_->columns();
    applyColumnString(columns, jgridinitstring);
    model_->setColumns(columns);
    // Init may run again over the same columns; the lookup keeps a second sort column from being
    // added.
    if (laddblankcol && !getkeyorindex(QString::fromLatin1(kSortKeyColumn))) {
        JgridColumn sortKey;
        sortKey.key = QString::fromLatin1(kSortKeyColumn);
        sortKey.caption = QStringLiteral("¤");
        sortKey.width = 16;
        model_->addColumn(sortKey);
    }
    applyColumnsToView();
    return true;
}

void jgrid::applyColumnsToView()
{
    const auto &columns = model_->columns();
    // Hiding a column makes the header report a resize to 0. Without this flag the handler would
    // store that 0 in the model, and the column's width would be lost.
    applying_ = true;
    for (int i = 0; i < columns.size(); ++i) {
        Gridex->setColumnHidden(i, !columns[i].visible);
        Gridex->setColumnWidth(i, columns[i].width);
    }
    applying_ = false;
    refreshTotals();
}

void jgrid::refreshTotals()
{
    const auto &columns = model_->columns();
    totalsModel_->clear();
    totalsModel_->setColumnCount(int(columns.size()));
    totalsModel_->setRowCount(1);
    bool any = false;
    for (int i = 0; i < columns.size(); ++i) {
        auto *item = new QStandardItem(model_->totalText(i));
        // The row appears as soon as one column with a field asks for a total, even if the total's
        // text is empty.
        if (columns[i].aggregate != 0 && model_->fieldOf(i) >= 0) any = true;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totalsModel_->setItem(0, i, item);
        totals_->setColumnHidden(i, Gridex->isColumnHidden(i));
        totals_->setColumnWidth(i, Gridex->columnWidth(i));
    }
    totals_->setVisible(any);
}

QString jgrid::totalText(int column) const { return totalsModel_->item(0, column) ? totalsModel_->item(0, column)->text() : QString(); }

bool jgrid::cursortorecordset(const QString &alias)
{
    engine::Cursor *cursor = engine::DataSession::current().cursor(alias);
    QString why;
    if (!cursor) why = QStringLiteral("Tabela \"%1\" nije otvorena.").arg(alias);
    else if (!cursor->readAll()) why = QStringLiteral("Redovi tabele \"%1\" nisu pročitani.").arg(alias);
    if (!why.isEmpty()) {
        // Emptied before the message appears, so rows of an earlier source do not stay on view as
        // if they belonged to this one.
        model_->reset({}, {});
        refreshTotals();
        shell::dialog(QStringLiteral("Podaci se ne mogu prikazati: ") + why, QStringLiteral("Pazite"));
        return false;
    }
    // The reset returns captions and widths to those derived from the fields. Unlike requery, this
    // path does not apply the init string again; that takes a call of Init.
    model_->reset(cursor->fields(), engine::visibleRowValues(*cursor));
    applyColumnsToView();
    Gridex->setFocus();
    return true;
}

QString jgrid::genjgridcode()
{
    QList<JgridColumn> columns = model_->columns();
    // The grid's own order and widths, as the user left them.
    QList<JgridColumn> ordered;
    QHeaderView *h = Gridex->horizontalHeader();
    for (int visual = 0; visual < columns.size(); ++visual) {
        // The loop goes by position on screen: if the user dragged column 2 to the front,
        // logicalIndex(0) is 2 and that column is written first.
        JgridColumn c = columns[h->logicalIndex(visual)];
        c.visible = !Gridex->isColumnHidden(h->logicalIndex(visual));
        ordered << c;
    }
    const QString code = columnString(ordered);
    if (developerSwitch()) {
        const QString folder = layoutfname.isEmpty() ? base::GetUserAAplicationPath() : QFileInfo(layoutfname).absolutePath();
        const QString path = QDir(folder).filePath(QStringLiteral("GSG.TXT"));
        QFile file(path);
        // Opened only when every byte was written and flushed; a short write is reported like a
        // failed open.
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(code.toUtf8()) == code.toUtf8().size() && file.flush()) {
            file.close();
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        } else {
            shell::dialog(QStringLiteral("Datoteka \"%1\" se ne može zapisati: %2").arg(path, file.errorString()), QStringLiteral("Pazite"));
        }
    }
    return code;
}

bool jgrid::developerSwitch()
{
    const QString file = QSettings().value(QStringLiteral("Developer/gridCodeSwitch")).toString().trimmed();
    // Two conditions: the setting names a file, and that file exists. genjgridcode and the menu
    // both ask anew each time, so no restart is needed.
    return !file.isEmpty() && QFile::exists(file);
}

bool jgrid::savesetting()
{
    // nosavesetting is set by resetAndClose, which must not have its deleted layout written back
    // by the destructor.
    if (nosavesetting || layoutfname.isEmpty()) return false;
    QFile file(layoutfname);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(Gridex->horizontalHeader()->saveState()) > 0;
}

bool jgrid::restoresetting()
{
    QFile file(layoutfname);
    if (layoutfname.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
    const bool ok = Gridex->horizontalHeader()->restoreState(file.readAll());
    for (int i = 0; ok && i < model_->columnCount(); ++i)
        if (!Gridex->isColumnHidden(i)) model_->setColumnWidth(i, Gridex->columnWidth(i));
    if (ok)
        for (int i = 0; i < model_->columnCount(); ++i) {
            totals_->setColumnHidden(i, Gridex->isColumnHidden(i));
            totals_->setColumnWidth(i, Gridex->columnWidth(i));
        }
    return ok;
}

void jgrid::resetsetting()
{
    if (!layoutfname.isEmpty() && QFile::exists(layoutfname)) {
        const int answer = shell::dialog(QStringLiteral("Obrisati datoteku ") + layoutfname, QStringLiteral("Poruka"),
                                         QStringLiteral("Da"), QStringLiteral("Ne"));
        // 1 is the first button, "Da". With any other answer the file stays, and Init still
        // applies the init string again.
        if (answer == 1) QFile::remove(layoutfname);
    }
    Init();
}

void jgrid::resetAndClose()
{
    resetsetting();
    jgridinitstring.clear();
    // Must be set before the window closes, because the destructor calls savesetting.
    nosavesetting = true;
    // A grid that is a window of its own is left open.
    if (window() != this) window()->close();
}

QString jgrid::expandPlaceholders(const QString &text, const QDateTime &now)
{
    QString out = text;
    return out.replace(QStringLiteral("<<DateTime()>>"), now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")), Qt::CaseInsensitive);
}

QList<int> jgrid::printedRows(bool selectedOnly) const
{
    QList<int> rows;
    if (selectedOnly) {
        for (const QModelIndex &i : Gridex->selectionModel()->selectedRows()) rows << i.row();
        // The selection lists rows in the order they were selected; sorting gives grid order,
        // which the printout, the clipboard and the comparison of neighbours in selectedkey rely
        // on.
        std::sort(rows.begin(), rows.end());
    } else {
        // All held rows are listed, including those the view has not fetched.
        for (int r = 0; r < model_->heldRowCount(); ++r) rows << r;
    }
    return rows;
}

int jgrid::printTo(QPrinter &printer, bool selectedOnly) const
{
    const QList<int> rows = printedRows(selectedOnly);
    QList<int> columns; // visible columns in the grid's order
    QHeaderView *h = Gridex->horizontalHeader();
    for (int visual = 0; visual < model_->columnCount(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (!Gridex->isColumnHidden(logical)) columns << logical;
    }
    bool hasTotals = false;
    // One column with a totals text is enough to add a totals line to the end of the list.
    for (int c : columns) hasTotals = hasTotals || !model_->totalText(c).isEmpty();

    QPainter painter(&printer);
    const QFont font = printFont();
    painter.setFont(font);
    const QRect page = painter.viewport();
    // Font height plus three tenths for spacing. linesPerPage computes the same height from the
    // same font; if the two differed, the body could run into the footer.
    const int line = QFontMetrics(font, &printer).height() * 13 / 10;
    const int bodyLines = linesPerPage(printer);
    const int printedLines = int(rows.size()) + (hasTotals ? 1 : 0);
    // Division rounded up: 45 rows and a totals line are 46, and at 40 lines a page (46 + 39) / 40
    // gives 2. An empty list still prints one page with its headings.
    const int pages = std::max(1, (printedLines + bodyLines - 1) / bodyLines);
    int totalWidth = 0;
    for (int c : columns) totalWidth += std::max(1, Gridex->columnWidth(c));
    // Screen pixels become printer pixels at the screen's size on paper; a list wider than the
    // page is narrowed to fit it.
    const double natural = double(printer.resolution()) / std::max(1, Gridex->logicalDpiX());
    // On a 1200 dpi printer and a 96 dpi screen the natural scale is 12.5. Columns of 1000 pixels
    // would need 12500; if the page has 9000, the scale becomes 9. A narrow list is not widened.
    const double scale = totalWidth > 0 ? std::min(natural, double(page.width()) / totalWidth) : natural;
    // Read once, so all pages of a printout carry the same time.
    const QDateTime now = QDateTime::currentDateTime();
    const auto band = [&](int y, const QString &left, const QString &centre, const QString &right) {
        const QRect r(page.left(), y, page.width(), line);
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, expandPlaceholders(left, now));
        painter.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter, expandPlaceholders(centre, now));
        // The right text is drawn as given, since the footer passes the page number there; the
        // header's right text is expanded by the caller.
        painter.drawText(r, Qt::AlignRight | Qt::AlignVCenter, right);
    };
    const auto cells = [&](int y, const std::function<QString(int)> &text, bool rightNumbers, int row) {
        int x = page.left();
        for (int c : columns) {
            const int w = int(Gridex->columnWidth(c) * scale);
            const engine::Value *v = row >= 0 ? model_->cell(row, c) : nullptr;
            // Negative rows are not data: -2 is the captions, which go left because rightNumbers
            // is false, and -1 the totals, which always go right.
            const bool right = rightNumbers && (row < 0 || (v && v->isNumber()));
            painter.drawText(QRect(x + 2, y, w - 4, line), (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text(c));
            x += w;
        }
    };
    int next = 0;
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) printer.newPage();
        int y = page.top();
        band(y, chederstringl, chederstringc, expandPlaceholders(chederstringr, now));
        y += line * 3 / 2;
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        cells(y, [&](int c) { return model_->columns()[c].caption; }, false, -2);
        painter.setFont(font);
        y += line;
        painter.drawLine(page.left(), y, page.right(), y);
        // next runs on across pages. Once it passes the last row, the one remaining line is the
        // totals line, so that line can also open a new page.
        for (int n = 0; n < bodyLines && next < printedLines; ++n, ++next) {
            if (next < rows.size()) cells(y, [&](int c) { return model_->cellText(rows[next], c); }, true, rows[next]);
            else cells(y, [&](int c) { return model_->totalText(c); }, true, -1);
            y += line;
        }
        band(page.bottom() - line, cfooterstringl, cfooterstringc,
             QStringLiteral("Str. %1 od %2").arg(p).arg(pages));
    }
    return pages;
}

QFont jgrid::printFont() { return QFont(QStringLiteral("DejaVu Sans"), 8); }

int jgrid::linesPerPage(QPrinter &printer)
{
    const int line = QFontMetrics(printFont(), &printer).height() * 13 / 10;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The five lines held back leave room for the header (one and a half lines), the captions
    // (one) and the footer (one), with some space to spare. At least one line is kept, so the page
    // count never divides by zero.
    return std::max(1, page.height() / line - 5);
}

void jgrid::print(bool selectedOnly)
{
    QPrinter printer(QPrinter::HighResolution);
    // The printer the user chose for the program's output, else the workstation's default.
    if (const QString chosen = printing::currentPrinter(); !chosen.isEmpty()) printer.setPrinterName(chosen);
    printer.setDocName(chederstringc.trimmed().isEmpty() ? QStringLiteral("Ispis tabele") : chederstringc.trimmed());
    QPrintPreviewDialog preview(&printer, window());
    preview.setObjectName(QStringLiteral("jpreviewform"));
    preview.setWindowTitle(QStringLiteral("Pregled ispisa"));
    // The preview asks for painting whenever it needs the pages, so printTo may run several times;
    // it works on the printer handed over each time.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, selectedOnly](QPrinter *p) { printTo(*p, selectedOnly); });
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}

void jgrid::copytoclip()
{
    QStringList lines;
    const auto &columns = model_->columns();
    for (int row : printedRows(true)) {
        QStringList cells;
        // Columns without a field, such as the sort column, and hidden ones are left out. The
        // cells go in the model's column order and carry the displayed text, without captions.
        for (int c = 0; c < columns.size(); ++c)
            if (!Gridex->isColumnHidden(c) && model_->fieldOf(c) >= 0) cells << model_->cellText(row, c);
        lines << cells.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void jgrid::selectall()
{
    // selectAll reaches only rows the model has exposed, so the remaining ones are loaded first;
    // otherwise the selection would end at the last fetched chunk.
    if (!model_->fullyLoaded()) {
        base::showMessage(QStringLiteral("Učitavam .... "));
        model_->loadUpTo();
    }
    base::showMessage(QStringLiteral("Markiram podatke .... "));
    Gridex->selectAll();
    base::clearMessage();
}

void jgrid::moveTo(int row)
{
    if (model_->heldRowCount() == 0) return;
    // Clamping lets the callers pass row + 1 or row - 1 unchecked: from the first row, predhodni
    // asks for -1 and stays on 0.
    row = std::clamp(row, 0, model_->heldRowCount() - 1);
    // Must come before index(), which returns an invalid index for a row not yet exposed. Going to
    // the last row therefore loads the whole list.
    model_->loadUpTo(row);
    const int column = std::max(0, Gridex->currentIndex().column());
    Gridex->setCurrentIndex(model_->index(row, column));
    Gridex->scrollTo(model_->index(row, column));
}

void jgrid::prvi() { moveTo(0); }

void jgrid::zadnji() { moveTo(model_->heldRowCount() - 1); }

void jgrid::sljedeci() { moveTo(Gridex->currentIndex().isValid() ? Gridex->currentIndex().row() + 1 : 0); }

void jgrid::predhodni() { moveTo(Gridex->currentIndex().isValid() ? Gridex->currentIndex().row() - 1 : 0); }

bool jgrid::requery(const std::optional<QString> &database, const std::optional<QString> &source)
{
    // An argument left out keeps the value of the previous call, so a plain requery repeats the
    // last source.
    if (database) dataprovider = *database;
    if (source) csqlparserstring = *source;
    const QString text = csqlparserstring.trimmed();
    QString why;
    if (text.isEmpty()) {
        why = QStringLiteral("izvor podataka nije zadan.");
    } else if (engine::Cursor *cursor = engine::DataSession::current().cursor(text)) {
        if (cursor->readAll()) {
            bindRows(cursor->fields(), engine::visibleRowValues(*cursor));
            return true;
        }
        why = QStringLiteral("redovi tabele \"%1\" nisu pročitani.").arg(text);
    } else if (engine::Connection *conn = base::oappset().connection.get()) {
        if (auto result = conn->query(text)) {
            bindRows(std::move(result->fields), std::move(result->rows));
            return true;
        }
        why = conn->lastError();
    } else {
        why = QStringLiteral("baza podataka nije spojena.");
    }
    model_->reset({}, {});
    refreshTotals();
    shell::dialog(QStringLiteral("Podaci se ne mogu prikazati: ") + why, QStringLiteral("Pazite"));
    return false;
}

void jgrid::bindRows(std::vector<engine::FieldDef> fields, std::vector<std::vector<engine::Value>> rows)
{
    model_->reset(std::move(fields), std::move(rows));
    // Done before Init because Init returns early without an init string; the view then still has
    // the new columns' widths and totals.
    applyColumnsToView();
    Init();
    Gridex->setFocus();
}

QString jgrid::selectedkey(const QString &key, const QString &separator) const
{
    const auto column = getkeyorindex(key);
    if (!column) return {};
    QString out;
    QString previous;
    bool first = true;
    for (int row : printedRows(true)) {
        // getkeyorindex counts columns from 1, the model from 0.
        const engine::Value *v = model_->cell(row, *column - 1);
        // Nulls are passed over and do not count as the previous key.
        if (!v || v->isNull()) continue;
        const QString plain = v->isText() ? engine::alltrim(v->toText()) : model_->cellText(row, *column - 1);
        if (!first && previous.startsWith(plain)) continue;
        out += (v->isText() ? QLatin1Char('"') + plain + QLatin1Char('"') : plain) + separator;
        previous = plain;
        first = false;
    }
    // Each key was written with a separator after it, so the last separator is cut off. With keys
    // 5 and 7 and the separator ",", "5,7," becomes "5,7".
    out.chop(out.isEmpty() ? 0 : separator.size());
    return out;
}

std::optional<int> jgrid::getkeyorindex(const QString &key) const
{
    const auto &columns = model_->columns();
    // Keys are compared without regard to case, and the first match wins. The result starts at 1;
    // no match gives an empty optional.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].key.compare(key, Qt::CaseInsensitive) == 0) return i + 1;
    return std::nullopt;
}

QString jgrid::getkeyorindex(int index) const
{
    const auto &columns = model_->columns();
    return index >= 1 && index <= columns.size() ? columns[index - 1].key : QString();
}

bool jgrid::findBeginning(int column, const QString &text)
{
    for (int r = 0; r < model_->heldRowCount(); ++r)
        if (model_->cellText(r, column).startsWith(text, Qt::CaseInsensitive)) {
            // The row found may lie beyond the exposed ones, and without this it would have no
            // valid index.
            model_->loadUpTo(r);
            Gridex->setCurrentIndex(model_->index(r, column));
            return true;
        }
    return false;
}

void jgrid::trazi()
{
    const int column = std::max(0, Gridex->currentIndex().column());
    // -1 without a current cell; the box then opens empty instead of offering that cell's text.
    const int row = Gridex->currentIndex().row();
    const engine::Value answer = base::rbInputBox(QStringLiteral("Traženi podatak"), QStringLiteral("Upitnik"),
                                                  engine::Value::text(row >= 0 ? model_->cellText(row, column) : QString()));
    // Blanks at the end are dropped, those at the start count. An empty answer searches nothing
    // and brings no message.
    const QString text = engine::rtrim(answer.toText());
    if (!text.isEmpty() && !findBeginning(column, text))
        shell::dialog(QStringLiteral(" Traženi podatak ne postoji ! "), QStringLiteral("Poruka"));
    Gridex->setFocus();
}

void jgrid::gridmenu(const QPoint &globalPos)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("gridmenu"));
    menu.addAction(QStringLiteral("Označi sve"), this, [this] { selectall(); });
    menu.addAction(QStringLiteral("Kopiraj u Clipboard"), this, [this] { copytoclip(); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Traži"), this, [this] { trazi(); });
    menu.addAction(QStringLiteral("Ispis"), this, [this] { print(false); });
    menu.addAction(QStringLiteral("Ispis samo označeno ..."), this, [this] { print(true); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Svojstva"), this, [this] { svojstva(); });
    if (developerSwitch()) menu.addAction(QStringLiteral("Genereira kod za grid"), this, [this] { genjgridcode(); });
    // exec returns only when the menu has closed, so the menu can live on the stack.
    menu.exec(globalPos);
}

void jgrid::svojstva()
{
    jsvojstva dialog(this);
    dialog.exec();
}

} // namespace auxui
