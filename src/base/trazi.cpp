#include "trazi.h"

#include "datacursor.h"
#include "ubxgrid.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace base {

afind::afind(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Traži"));
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    findfildname = new QLineEdit(this);
    findfildname->setReadOnly(true);
    findvalue = new QLineEdit(this);
    form->addRow(QStringLiteral("Polje"), findfildname);
    form->addRow(QStringLiteral("Vrijednost"), findvalue);
    layout->addLayout(form);
    odpocetka = new QCheckBox(QStringLiteral("Od početka"), this);
    layout->addWidget(odpocetka);
    auto *buttons = new QHBoxLayout;
    auto *find = new QPushButton(QStringLiteral("Traži"), this);
    find->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Odustajem"), this);
    buttons->addWidget(find);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(find, &QPushButton::clicked, this, [this] {
        search();
        if (focusobj) {
            QWidget *grid = focusobj->parentWidget() ? focusobj->parentWidget() : focusobj;
            if (auto *g = qobject_cast<ubxgrid *>(grid)) g->rebind();
            grid->setFocus();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool afind::search()
{
    engine::Cursor *c = engine::DataSession::current().selected();
    if (!c) return false;
    QString name = findfildname->text();
    if (const int dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0) name = name.mid(dot + 1);
    const int field = c->fieldIndex(name);
    if (field < 0) return false;
    if (odpocetka->isChecked() || c->eof()) {
        c->goTop();
        odpocetka->setChecked(false);
    }
    const int start = c->recno();
    const QString sought = findvalue->text().trimmed();
    const auto matches = [field, sought](const engine::Cursor &l, int recno) {
        const engine::Value &v = l.valueAt(recno, field);
        return (v.isText() ? v.toText() : engine::valueText(v)).trimmed().startsWith(sought);
    };
    const auto table = c->prefixCondition(field, {sought, engine::TextPrefix::Trim::WhiteSpace, false});
    // In record order the rows after the current one by number are the rows after it, which a
    // table read in chunks is asked for.
    if (c->order().isEmpty()) return c->findNarrowed(matches, table, engine::Cursor::FindFrom::AfterCurrent);
    // In an index order: the first row in that order that stands after the starting row in
    // record order; the table is asked for the rows that begin with the text and stand there.
    const engine::Cursor::Search after = c->recordsAfter(start);
    const auto row = [matches, after](const engine::Cursor &l, int recno) { return after.row(l, recno) && matches(l, recno); };
    std::optional<engine::FeedFilter> narrowed;
    if (table && !after.table.isEmpty()) narrowed = engine::FeedFilter{engine::bothConditions(table->where, after.table), table->exact};
    return c->findNarrowed(row, narrowed, engine::Cursor::FindFrom::Top);
}

namespace {

/// Shows the sort direction on the column's header picture ("up.bmp" unless it showed that
/// already, then "down.bmp") and clears the other columns' pictures.
void alternatePicture(ubxgrid *grid, int column)
{
    const bool up = grid->columns[column].picture != QLatin1String("up.bmp");
    for (ubxgridcolumn &c : grid->columns) c.picture.clear();
    grid->columns[column].picture = up ? QStringLiteral("up.bmp") : QStringLiteral("down.bmp");
}

} // namespace

const QString poredak::tagName = QStringLiteral("TMPIDX_SORT");

poredak::poredak(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("poredak")); }

bool poredak::poredakidx(ubxgrid *grid, int column)
{
    if (!grid || column < 0 || column >= grid->columns.size()) return false;
    engine::Cursor *c = engine::DataSession::current().cursor(grid->recordSource());
    if (!c) return false;
    // One temporary tag per cursor, replaced by every sort, so no index piles up and none
    // outlives its cursor.
    const bool up = grid->columns[column].picture != QLatin1String("up.bmp");
    if (!c->addTag(tagName, grid->columns[column].controlsource, !up)) return false;
    alternatePicture(grid, column);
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
    adapter->setCorderby(field);
    grid->save_grid_status();
    adapter->requeryca();
    grid->restore_grid_status();
    alternatePicture(grid, column);
    if (engine::Cursor *c = session.cursor(alias)) c->goTop();
    grid->rebind();
}

} // namespace base
