/*
 * Shows a cursor, known by its alias, in a table view and offers copying, filtering, finding and
 * sorting from a shortcut menu. setRecordSource() keeps the alias and the session, and rebind()
 * turns the columns' control sources into the fields of the model. The menu actions look the
 * cursor up again by alias, and they do without it when it is gone. The filter and find dialogs
 * read the selected work area, so the grid selects its own source before opening them. Saving and
 * restoring the status form a pair around a re-query.
 */
#include "ubxgrid.h"

#include "cursormodel.h"
#include "appset.h"
#include "notices.h"
#include "querycursor.h"
#include "trazi.h"
#include "trazifilter.h"

#include "engine/cursor.h"
#include "engine/connection.h"
#include "engine/datasession.h"
#include "engine/propertybag.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QUuid>

namespace base {

ubxgrid::ubxgrid(QWidget *parent) : QTableView(parent), model_(new CursorModel(this))
{
    setModel(model_);
    model_->anchorView(this);
    setShowGrid(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The vertical header governs row heights even while hidden, so the fixed size is set here and
    // not on the view.
    verticalHeader()->setDefaultSectionSize(CursorModel::kRowHeight);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

void ubxgrid::setRecordSource(const QString &alias)
{
    recordSource_ = alias;
    // The session is kept with the alias: later lookups go to the session that was current at
    // binding, even if another one has become current since.
    session_ = &engine::DataSession::current();
    rebind();
}

void ubxgrid::rebind()
{
    QStringList fields;
    for (const ubxgridcolumn &c : columns) fields << c.controlsource;
    // Two cases unbind the grid: no record source, or columns whose control sources are all blank.
    // An empty column list is a third case and stays bound, because the model then receives no
    // field names and shows the cursor's own fields.
    if (recordSource_.isEmpty() || (!columns.isEmpty() && fields.join(QString()).isEmpty())) {
        model_->clear();
        return;
    }
    model_->setCursor(session_, recordSource_, fields);
    for (int i = 0; i < columns.size() && i < model_->columnCount(); ++i) {
        // A width of 0 means none was given, and the view's present width stays.
        if (columns[i].width > 0) setColumnWidth(i, columns[i].width);
    }
    if (columns.isEmpty())
        for (int i = 0; i < model_->columnCount(); ++i)
            setColumnWidth(i, model_->headerData(i, Qt::Horizontal, Qt::SizeHintRole).toSize().width());
}

QString ubxgrid::clipboardText() const
{
    engine::Cursor *c = session_ ? session_->cursor(recordSource_) : nullptr;
    if (!c) return {};
    QStringList lines;
    // Only the visible rows are taken, but with every field of the cursor, whether or not a column
    // shows it. Trailing blanks are cut, so a row with "Ana  " and "Zagreb" becomes "Ana", a tab,
    // "Zagreb" and a line feed.
    for (int recno : c->visibleRows()) {
        QStringList cells;
        for (int f = 0; f < c->fieldCount(); ++f) {
            const engine::Value &v = c->valueAt(recno, f);
            QString text = v.isText() ? v.toText() : engine::valueText(v);
            while (text.endsWith(QLatin1Char(' '))) text.chop(1);
            cells << text;
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void ubxgrid::copyToClipboard() { QGuiApplication::clipboard()->setText(clipboardText()); }

QMenu *ubxgrid::buildGridMenu(int column, QWidget *parent)
{
    // The menu belongs to `parent`, or to the grid when none is given. The callers here release it
    // after exec(), as it would otherwise stay until its owner is destroyed.
    auto *menu = new QMenu(parent ? parent : this);
    engine::Cursor *c = session_ ? session_->cursor(recordSource_) : nullptr;
    QAction *copy = menu->addAction(QStringLiteral("Kopiraj u Clipboard"), this, &ubxgrid::copyToClipboard);
    copy->setEnabled(lcopy && c && c->visibleCount() > 0);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Filter"), this, &ubxgrid::filter);
    menu->addAction(QStringLiteral("Traži"), this, [this, column] { find(column); });
    if (lsort) {
        const QString caption = model_->headerData(column, Qt::Horizontal).toString();
        // The column's own caption wins; a blank caption or a column number outside the list falls
        // back to the header text of the model.
        const QString header = column >= 0 && column < columns.size() && !columns[column].caption.isEmpty()
                                   ? columns[column].caption
                                   : caption;
        menu->addAction(QStringLiteral("Sortiraj po : ") + header, this, [this, column] { setorder(column); });
    }
    // The index is tested before it is used on fields(), and the entry appears only for a
    // character field, since getkorisnik() reads the code as text.
    if (c && c->fieldIndex(QStringLiteral("korisnik")) >= 0 &&
        c->fields()[std::size_t(c->fieldIndex(QStringLiteral("korisnik")))].type == engine::Type::Character)
        menu->addAction(QStringLiteral("Korisnik je ?"), this, &ubxgrid::getkorisnik);
    return menu;
}

void ubxgrid::gridmenu(int column)
{
    QMenu *menu = buildGridMenu(column);
    menu->exec(QCursor::pos());
    menu->deleteLater();
}

void ubxgrid::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos()); // viewport coordinates
    if (!index.isValid()) return;
    setCurrentIndex(index);
    // The record pointer follows the click before the menu opens, because getkorisnik() reads the
    // cursor's current row and not the view's selection.
    if (engine::Cursor *c = model_->cursor()) c->goTo(model_->recnoAt(index.row()));
    QMenu *menu = buildGridMenu(index.column());
    menu->exec(event->globalPos());
    menu->deleteLater();
}

QString ubxgrid::gengridcode(int ngentxt)
{
    if (ngentxt == 0) return {};
    QString text;
    // Columns come out in the order of the number in their name, not of their place in the list;
    // numbers without a column are skipped. For column1 (a, A, 50) and column2 (b, B, 60) the
    // result is "   a#A#50;    b#B#60".
    for (int n = 1; n <= 100; ++n) {
        for (const ubxgridcolumn &c : columns) {
            if (c.name.compare(QStringLiteral("column%1").arg(n), Qt::CaseInsensitive) != 0) continue;
            text += QStringLiteral("   ") + c.controlsource + QLatin1Char('#') + c.caption + QLatin1Char('#') +
                    QString::number(c.width) + QStringLiteral(";\r");
            break;
        }
    }
    // Each piece ends in ";" and a carriage return. The last pair is dropped, and the carriage
    // returns left between pieces then become blanks.
    text.chop(2);
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void ubxgrid::filter()
{
    // The dialogs work on the selected work area: the grid's record source.
    if (session_ && !recordSource_.isEmpty()) session_->select(recordSource_);
    // The qualified name is needed: inside the class, plain `filter` means this method and not the
    // dialog type.
    base::filter dialog(this);
    dialog.exec();
    // The binding is renewed whatever the dialog returned.
    rebind();
}

void ubxgrid::find(int column)
{
    if (session_ && !recordSource_.isEmpty()) session_->select(recordSource_);
    afind dialog(this);
    QString source = column >= 0 && column < columns.size() ? columns[column].controlsource : QString();
    // Without a control source, as in a grid with no column list, the field name comes from the
    // cursor through the model's column-to-field mapping.
    if (source.isEmpty() && model_->cursor() && model_->fieldAt(column) >= 0)
        source = model_->cursor()->fields()[std::size_t(model_->fieldAt(column))].name;
    dialog.findfildname->setText(source.toUpper());
    // The current cell's text is offered only if that cell lies in the searched column; otherwise
    // the search value starts empty.
    dialog.findvalue->setText(currentIndex().isValid() && currentIndex().column() == column
                                  ? model()->data(currentIndex()).toString()
                                  : QString());
    dialog.focusobj = viewport();
    dialog.exec();
}

void ubxgrid::setorder(int column)
{
    if (!lsort) return;
    QObject *form = window();
    // A sorter that is already a direct child of the window is reused; otherwise a new one is
    // created for that window. `lsqlsort` then chooses between its two ways of sorting.
    auto *member = form->findChild<poredak *>(QStringLiteral("poredak"), Qt::FindDirectChildrenOnly);
    if (!member) member = new poredak(form);
    if (lsqlsort) member->poredaksql(this, column);
    else member->poredakidx(this, column);
}

void ubxgrid::getkorisnik()
{
    engine::Cursor *c = session_ ? session_->cursor(recordSource_) : nullptr;
    if (!c || c->eof() || c->bof()) return;
    const auto code = c->value(QStringLiteral("korisnik"));
    if (!code) return;
    const QString stored = code->toText();
    const QString title = QStringLiteral("Poruka");
    // A code containing "#" marks a device and not a person, so the user table is not asked.
    if (stored.contains(QLatin1Char('#'))) {
        messageBox(QStringLiteral("Korisnik je uređaj ") + stored +
                       QStringLiteral(" kod unosa nije vodila evidencija korisnika !"),
                   0, title);
        return;
    }
    engine::DataSession &session = engine::DataSession::current();
    const QString selected = session.selectedAlias();
    QString found;
    engine::Connection *conn = oappset().connection;
    // The check can also end without an answer. No connection, no answer and no table all lead to
    // the message that the user is unknown.
    const auto exists = conn && conn->isOpen() ? conn->tableExists(QStringLiteral("q7kor")) : std::nullopt;
    if (exists && *exists) {
        engine::PropertyBag params;
        // The stored text is trimmed and turned into a number for the query, so " 17 " looks for
        // 17; text that is no number looks for 0.
        params.set(QStringLiteral("sifrak"), engine::Value::integer(stored.trimmed().toLongLong()));
        const QString alias = QStringLiteral("q7kor_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        if (crecursor(QStringLiteral("SELECT prezime, ime FROM q7kor WHERE sifrak = ?oreferenca.sifrak"), alias, &params) > 0) {
            engine::Cursor *r = session.cursor(alias);
            r->goTop();
            found = r->value(0).toText().trimmed() + QLatin1Char(' ') + r->value(1).toText().trimmed();
        }
        // The temporary cursor is closed and the earlier work area selected again before a message
        // appears, whether or not a row was found.
        session.close(alias);
        session.select(selected);
    }
    if (!found.isEmpty())
        messageBox(QStringLiteral("Korisnik je ") + found, 0, title);
    else
        messageBox(QStringLiteral("Korisnik je '") + stored +
                       QStringLiteral("' ili se kod unosa nije vodila evidencija korisnika !"),
                   0, title);
}

void ubxgrid::save_grid_status()
{
    // The alias and the control sources are set aside before the binding is dropped. Restore
    // before saving again: a second save in a row would keep the already emptied alias.
    cgRecordSource = recordSource_;
    for (ubxgridcolumn &c : columns) c.comment = c.controlsource;
    recordSource_.clear();
    model_->clear();
}

void ubxgrid::restore_grid_status()
{
    // The optional tells "never saved" from "saved while unbound": an empty saved alias is
    // restored without a message and leaves the grid unbound.
    if (cgRecordSource) recordSource_ = *cgRecordSource;
    else showMessage(QStringLiteral("this.cgRecordSource ... nije definiran !"), true);
    for (ubxgridcolumn &c : columns) c.controlsource = c.comment;
    rebind();
}

} // namespace base
