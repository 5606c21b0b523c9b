#include "trazi.h"

#include "cursormodel.h"
#include "datacursor.h"
#include "ubxgrid.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace base {

afind::afind(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Traži"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(this);
    auto *line = new QHBoxLayout;
    findfildname = new QLineEdit(this);
    findfildname->setObjectName(QStringLiteral("findfildname"));
    findfildname->setEnabled(false);
    findvalue = new QLineEdit(this);
    findvalue->setObjectName(QStringLiteral("findvalue"));
    line->addWidget(new QLabel(QStringLiteral("Traži po polju"), this));
    line->addWidget(findfildname);
    line->addWidget(new QLabel(QStringLiteral("="), this));
    line->addWidget(findvalue, 1);
    layout->addLayout(line);
    auto *options = new QGroupBox(this);
    options->setObjectName(QStringLiteral("opcije"));
    auto *optionsLayout = new QHBoxLayout(options);
    opcije = new QButtonGroup(this);
    odpocetka = new QRadioButton(QStringLiteral("Od početka"), options);
    ododabranog = new QRadioButton(QStringLiteral("Od odabranog zapisa "), options);
    opcije->addButton(odpocetka, 1);
    opcije->addButton(ododabranog, 2);
    ododabranog->setChecked(true);
    optionsLayout->addWidget(odpocetka);
    optionsLayout->addWidget(ododabranog);
    layout->addWidget(options);
    auto *buttons = new QHBoxLayout;
    auto *find = new QPushButton(QStringLiteral("Traži"), this);
    find->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Odustajem"), this);
    buttons->addWidget(find);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(find, &QPushButton::clicked, this, [this] {
        if (!trazi() || !focusobj) return;
        // The grid takes the focus so that it shows the row found, then the value box gets it back.
        QWidget *grid = focusobj;
        while (grid && !qobject_cast<ubxgrid *>(grid)) grid = grid->parentWidget();
        if (auto *g = qobject_cast<ubxgrid *>(grid)) {
            engine::Cursor *c = engine::DataSession::current().selected();
            const int recno = c && !c->eof() ? c->recno() : -1;
            const int column = qMax(0, g->currentIndex().column());
            g->setFocus();
            g->rebind();
            // Binding again resets the grid's rows: the row found is made its current row, or the
            // grid would fall back to its first row and take the record pointer there.
            if (const int row = recno >= 0 && g->cursorModel() ? g->cursorModel()->rowOfRecno(recno) : -1; row >= 0)
                g->setCurrentIndex(g->model()->index(row, qMin(column, g->model()->columnCount() - 1)));
        }
        findvalue->setFocus();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool afind::trazi()
{
    engine::Cursor *c = engine::DataSession::current().selected();
    if (!c) return false;
    QString name = findfildname->text();
    if (const int dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0) name = name.mid(dot + 1);
    const int field = c->fieldIndex(name);
    if (field < 0) return false;
    engine::Cursor::FindFrom from = engine::Cursor::FindFrom::AfterCurrent;
    if (odpocetka->isChecked() || c->eof()) {
        ododabranog->setChecked(true);
        from = engine::Cursor::FindFrom::Top;
    }
    const QString sought = findvalue->text().trimmed();
    // A column that is not text is compared by the text it shows.
    const auto matches = [field, sought](const engine::Cursor &l, int recno) {
        const engine::Value &v = l.valueAt(recno, field);
        return (v.isText() ? v.toText() : engine::valueText(v)).trimmed().startsWith(sought);
    };
    const auto table = c->prefixCondition(field, {sought, engine::TextPrefix::Trim::WhiteSpace, false});
    if (c->findNarrowed(matches, table, from)) return true;
    // Nothing more: the pointer goes past the last row.
    if (c->goBottom()) c->skip(1);
    return false;
}

namespace {

/// Shows the sort direction on the column's header picture and clears the other columns'.
void showPicture(ubxgrid *grid, int column, bool up)
{
    for (ubxgridcolumn &c : grid->columns) c.picture.clear();
    grid->columns[column].picture = up ? QStringLiteral("up.bmp") : QStringLiteral("down.bmp");
}

} // namespace

bool poredak::nextUp(ubxgrid *grid, int column) const
{
    // Each column keeps its own last direction, also while other columns were sorted.
    for (const Direction &d : directions_)
        if (d.grid == grid && d.column == column) return !d.up;
    return true;
}

void poredak::remember(ubxgrid *grid, int column, bool up)
{
    for (Direction &d : directions_)
        if (d.grid == grid && d.column == column) {
            d.up = up;
            return;
        }
    directions_.push_back({grid, column, up});
}

namespace {

/// The tag name of a sort: "TMPIDX_", the names on the path from the form down to the grid run
/// together, and a unique ten-character suffix.
QString temporaryTag(const ubxgrid *grid)
{
    QStringList names;
    for (const QObject *o = grid; o; o = o->parent()) {
        names.prepend(o->objectName());
        if (o->isWidgetType() && static_cast<const QWidget *>(o)->isWindow()) break;
    }
    return QStringLiteral("TMPIDX_") + names.join(QString()) + QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper();
}

} // namespace

poredak::poredak(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("poredak")); }

poredak::~poredak()
{
    if (isdelidx) delidx();
}

QString poredak::tagOf(const engine::Cursor *cursor) const
{
    for (const Made &m : made_)
        if (m.cursor.is(cursor)) return m.tag;
    return {};
}

void poredak::delidx()
{
    for (const Made &m : made_) {
        engine::Cursor *c = m.cursor.get();
        if (!c) continue;
        if (c->order().compare(m.tag, Qt::CaseInsensitive) == 0) c->setOrder(QString());
        c->removeTag(m.tag);
    }
    made_.clear();
}

bool poredak::poredakidx(ubxgrid *grid, int column)
{
    if (!grid || column < 0 || column >= grid->columns.size()) return false;
    engine::Cursor *c = engine::DataSession::current().cursor(grid->recordSource());
    if (!c) return false;
    const bool up = nextUp(grid, column);
    const QString tag = temporaryTag(grid);
    if (!c->addTag(tag, grid->columns[column].controlsource, !up)) return false;
    // The new tag replaces this work area's earlier one, so only the latest is in use.
    auto it = std::find_if(made_.begin(), made_.end(), [c](const Made &m) { return m.cursor.is(c); });
    if (it != made_.end()) {
        c->removeTag(it->tag);
        it->tag = tag;
    } else {
        made_.push_back({c, tag});
    }
    remember(grid, column, up);
    showPicture(grid, column, up);
    c->goTop();
    grid->rebind();
    return true;
}

void poredak::poredaksql(ubxgrid *grid, int column)
{
    if (!grid || column < 0 || column >= grid->columns.size()) return;
    engine::DataSession &session = engine::DataSession::current();
    const QString alias = grid->recordSource();
    datacursor *adapter = datacursor::owning(session, alias);
    if (!adapter) return;
    QString field = grid->columns[column].controlsource;
    if (const int dot = field.lastIndexOf(QLatin1Char('.')); dot >= 0) field = field.mid(dot + 1);
    // The same alternation as the pictures: ascending first and after a descending sort.
    const bool up = nextUp(grid, column);
    adapter->setCorderby(up ? field : field + QStringLiteral(" DESC"));
    grid->save_grid_status();
    adapter->requeryca();
    grid->restore_grid_status();
    remember(grid, column, up);
    showPicture(grid, column, up);
    if (engine::Cursor *c = session.cursor(alias)) c->goTop();
    grid->rebind();
}

} // namespace base
