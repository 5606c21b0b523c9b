#include "gridfooter.h"

#include "base/ubxgrid.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/expression.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>

namespace auxui {

namespace {

constexpr int kGridLineWidth = 1;

/// The data source of a source grid's column: its control source on the base grid, else none.
QString columnSource(const QTableView *grid, int column)
{
    if (const auto *g = qobject_cast<const base::ubxgrid *>(grid); g && column < g->columns.size())
        return g->columns[column].controlsource;
    return {};
}

QStringList columnNamesOf(const QTableView *grid)
{
    QStringList names;
    const int n = grid->model() ? grid->model()->columnCount() : 0;
    const auto *g = qobject_cast<const base::ubxgrid *>(grid);
    for (int i = 0; i < n; ++i)
        names << (g && i < g->columns.size() && !g->columns[i].name.isEmpty() ? g->columns[i].name
                                                                              : QStringLiteral("column%1").arg(i + 1));
    return names;
}

int indexOfName(const QStringList &names, const QString &name)
{
    for (int i = 0; i < int(names.size()); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

/// The sum of a source over the visible rows of a cursor, added in whole units of the last
/// decimal; nullopt when no row gave a number.
std::optional<QString> sumText(engine::Cursor &c, const QString &source)
{
    QString text = source.trimmed();
    const QString prefix = c.alias() + QLatin1Char('.');
    if (text.startsWith(prefix, Qt::CaseInsensitive)) text = text.mid(prefix.size());
    const int field = c.fieldIndex(text);
    std::optional<engine::Expression> expression;
    if (field < 0) {
        expression = engine::Expression::parse(text);
        if (!expression) return std::nullopt;
    }
    int decimals = field >= 0 ? c.fields()[std::size_t(field)].decimals : 0;
    std::vector<engine::Value> values;
    for (int recno : c.visibleRows()) {
        if (c.isDeleted(recno)) continue;
        engine::Value v = field >= 0 ? c.valueAt(recno, field) : c.evaluate(*expression, recno);
        if (v.isNull() || !v.isNumber()) continue;
        if (field < 0) decimals = qMax(decimals, v.decimals());
        values.push_back(std::move(v));
    }
    if (values.empty()) return std::nullopt;
    std::int64_t units = 0;
    for (const engine::Value &v : values) units += engine::toUnits(v.toNumber(), decimals);
    return engine::numberText(engine::fromUnits(units, decimals), decimals);
}

} // namespace

gridfooter::gridfooter(QWidget *parent) : QTableView(parent), model_(new QStandardItemModel(1, 0, this))
{
    setModel(model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Tab and clicks never bring the keyboard here; the scroll bar still works with the mouse.
    setFocusPolicy(Qt::NoFocus);
    hide();
}

gridfooter::~gridfooter()
{
    for (const auto &l : links_) disconnect(l);
    if (source_) source_->removeEventFilter(this);
}

void gridfooter::start()
{
    QWidget *owner = parentWidget();
    auto *grid = owner && !csourcegrid.isEmpty()
                     ? owner->findChild<QTableView *>(csourcegrid, Qt::FindDirectChildrenOnly)
                     : nullptr;
    if (!grid || !grid->model() || grid->model()->columnCount() == 0) {
        hide();
        return;
    }
    attachtogrid(grid);
    calctotal();
}

void gridfooter::attachtogrid(QTableView *source)
{
    if (!source) return;
    for (const auto &l : links_) disconnect(l);
    links_.clear();
    if (source_) source_->removeEventFilter(this);
    source_ = source;
    watched_ = source;
    setFont(source->font());
    setPalette(source->palette());
    QPalette p = palette();
    p.setColor(QPalette::Highlight, p.color(QPalette::Base));
    p.setColor(QPalette::HighlightedText, p.color(QPalette::Text));
    setPalette(p);
    setShowGrid(source->showGrid());
    setGridStyle(source->gridStyle());
    const int rowHeight = source->verticalHeader()->defaultSectionSize();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    if (!lisattached) {
        const int given = rowHeight + 2 * kGridLineWidth;
        const bool sideways = source->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        const int bar = sideways ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
        setFixedHeight(given + bar);
        setHorizontalScrollBarPolicy(sideways ? source->horizontalScrollBarPolicy() : Qt::ScrollBarAlwaysOff);
        source->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        source->resize(source->width(), source->height() - given);
    }
    names_ = columnNamesOf(source);
    model_->setColumnCount(int(names_.size()));
    for (int i = 0; i < int(names_.size()); ++i) {
        auto *item = new QStandardItem;
        item->setFlags(Qt::NoItemFlags | Qt::ItemIsEnabled);
        QFont bold = font();
        bold.setBold(true);
        item->setFont(bold);
        model_->setItem(0, i, item);
    }
    if (csourcegrdalias.isEmpty())
        if (const auto *g = qobject_cast<const base::ubxgrid *>(source)) csourcegrdalias = g->recordSource();
    QHeaderView *theirs = source->horizontalHeader();
    links_ << connect(theirs, &QHeaderView::sectionResized, this, [this] { follow(); });
    links_ << connect(theirs, &QHeaderView::sectionMoved, this, [this] { follow(); });
    links_ << connect(source->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (horizontalScrollBar()->value() != v) horizontalScrollBar()->setValue(v);
    });
    links_ << connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (source_ && source_->horizontalScrollBar()->value() != v) source_->horizontalScrollBar()->setValue(v);
    });
    source->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    source->installEventFilter(this);
    lisattached = true;
    follow();
    place();
    show();
}

void gridfooter::follow()
{
    if (!source_) return;
    QHeaderView *theirs = source_->horizontalHeader();
    QHeaderView *ours = horizontalHeader();
    const int n = qMin(theirs->count(), ours->count());
    for (int logical = 0; logical < n; ++logical) {
        if (ours->sectionSize(logical) != theirs->sectionSize(logical)) ours->resizeSection(logical, theirs->sectionSize(logical));
        const int want = theirs->visualIndex(logical);
        if (ours->visualIndex(logical) != want) ours->moveSection(ours->visualIndex(logical), want);
    }
    horizontalScrollBar()->setRange(source_->horizontalScrollBar()->minimum(), source_->horizontalScrollBar()->maximum());
    horizontalScrollBar()->setValue(source_->horizontalScrollBar()->value());
}

void gridfooter::place()
{
    if (!source_) return;
    setGeometry(source_->x(), source_->y() + source_->height(), source_->width(), height());
}

bool gridfooter::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && watched == watched_.data()) {
        place();
        follow();
    }
    return QTableView::eventFilter(watched, event);
}

void gridfooter::calctotal()
{
    if (csumcolumns.trimmed().isEmpty() || !source_) return;
    engine::DataSession &session = engine::DataSession::current();
    engine::Cursor *c = session.cursor(csourcegrdalias);
    for (int i = 0; i < int(names_.size()); ++i) model_->item(0, i)->setText(QString());
    for (QString name : csumcolumns.split(QLatin1Char(','))) {
        name = name.trimmed();
        const int column = indexOfName(names_, name);
        if (column < 0) continue;
        const std::optional<QString> sum = c ? sumText(*c, columnSource(source_, column)) : std::nullopt;
        QStandardItem *item = model_->item(0, column);
        item->setText(sum.value_or(QStringLiteral("0")));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    QString label = QStringLiteral("TOTAL");
    if (!ctotallabelexpression.isEmpty()) {
        label = ctotallabelexpression;
        if (const auto e = engine::Expression::parse(ctotallabelexpression); e && c) {
            const engine::Value v = c->evaluate(*e, c->eof() ? 0 : c->recno());
            if (!v.isNull()) label = v.isText() ? engine::rtrim(v.toText()) : engine::valueText(v);
        }
    }
    const int labelColumn = indexOfName(names_, ccolwithlabel.trimmed());
    if (labelColumn >= 0) model_->item(0, labelColumn)->setText(label);
}

QString gridfooter::cellText(int column) const
{
    const QStandardItem *item = column >= 0 && column < model_->columnCount() ? model_->item(0, column) : nullptr;
    return item ? item->text() : QString();
}

} // namespace auxui
