#include "gridmemo.h"

#include "formsetlink.h"
#include "griddelegate.h"
#include "standardform.h"

#include "base/cursormodel.h"
#include "engine/cursor.h"
#include "engine/cursorprocs.h"
#include "engine/datasession.h"
#include "engine/memorows.h"

#include <QApplication>
#include <QKeyEvent>

namespace forms {

using engine::Value;

namespace {

/// The memo grid list of a form, kept as a child of the form.
class MemoGridList : public QObject {
public:
    explicit MemoGridList(QObject *form) : QObject(form) { setObjectName(QStringLiteral("aMemoGrids")); }
    QList<QPointer<xgrdstdmemo>> grids;
};

MemoGridList *listOf(const QObject *form, bool create)
{
    if (!form) return nullptr;
    for (QObject *child : form->children())
        if (auto *list = dynamic_cast<MemoGridList *>(child)) return list;
    return create ? new MemoGridList(const_cast<QObject *>(form)) : nullptr;
}

QChar delimiterOf(const QString &text)
{
    const QString d = engine::alltrim(text);
    return d.isEmpty() ? QLatin1Char('/') : d.front();
}

} // namespace

QList<xgrdstdmemo *> memoGrids(const QObject *form)
{
    QList<xgrdstdmemo *> out;
    if (MemoGridList *list = listOf(form, false))
        for (const QPointer<xgrdstdmemo> &g : list->grids)
            if (g) out << g.data();
    return out;
}

void readMemoGrids(const QObject *form)
{
    for (xgrdstdmemo *grid : memoGrids(form)) {
        grid->readmemodata();
        grid->refresh();
    }
}

bool writeMemoGrids(const QObject *form)
{
    bool ok = true;
    for (xgrdstdmemo *grid : memoGrids(form)) {
        // A grid without rows loses nothing when it has no memo to write into.
        engine::Cursor *c = grid->cursor();
        const bool empty = !c || c->visibleRows().empty();
        ok = (grid->writememodata() || empty) && ok;
    }
    return ok;
}

xgrdstdmemo::xgrdstdmemo(QWidget *parent) : xgrdstd(parent)
{
    llocalnavigation = true;
    cursorModel()->setEditable(true);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Leaving the grid for another control of its window (not for another window, such as the
    // lookup list a cell opens) ends its editing mode.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const auto inside = [this](QWidget *w) { return w && (w == this || isAncestorOf(w)); };
        if (inside(old) && !inside(now) && now && now->window() == window()) Valid();
    });
    // The rows live only in the work cursor until the form saves them into the memo: a change
    // the form does not know of would be dropped without a question when the window closes.
    // A cell changed through the grid itself (a tick, a plain cell typed) marks its form as a
    // data-entry box does.
    connect(cursorModel(), &base::CursorModel::userEdited, this, [this] {
        if (StandardForm *f = form()) f->markUserChange(engine::alltrim(recordSource()));
    });
}

engine::Cursor *xgrdstdmemo::memoField(const QString &source, int *field) const
{
    engine::DataSession *s = session();
    if (!s) return nullptr;
    const QString text = engine::alltrim(source);
    const int dot = text.indexOf(QLatin1Char('.'));
    QString alias = dot >= 0 ? text.left(dot) : QString();
    const QString name = dot >= 0 ? text.mid(dot + 1) : text;
    if (alias.isEmpty()) {
        // A bare field name belongs to the memo field's table (else the selected one).
        const int memoDot = cdatasource.indexOf(QLatin1Char('.'));
        alias = memoDot >= 0 ? engine::alltrim(cdatasource.left(memoDot)) : s->selectedAlias();
    }
    engine::Cursor *c = s->cursor(alias);
    if (!c) return nullptr;
    *field = c->fieldIndex(name);
    return *field >= 0 ? c : nullptr;
}

bool xgrdstdmemo::readmemodata(const Value &text)
{
    engine::Cursor *c = cursor();
    if (!c) return false;
    engine::SessionGuard guard(*session()); // the selection comes back at the end
    QString memo;
    if (text.isText()) {
        memo = text.toText();
    } else {
        int field = -1;
        if (engine::Cursor *m = memoField(cdatasource, &field)) memo = m->value(field).toText();
    }
    session()->select(engine::alltrim(recordSource()));
    c->zap();
    setRefusedCellsMark(false); // the rows left refused are gone with the rows
    const bool ok = engine::memoRowFormat(cdataformat) == engine::MemoRowFormat::Unknown ||
                    engine::memotocursor(memo, cdataformat, QString(delimiterOf(cflddelimiter)));
    c->goTop();
    return ok;
}

bool xgrdstdmemo::memodatarule() { return rowRule ? rowRule() : true; }

bool xgrdstdmemo::writememodata(const Value &field)
{
    engine::Cursor *c = cursor();
    if (!c) return false;
    // A save pressed while a cell is still being typed in takes that cell's text too.
    storeOpenEdits();
    engine::SessionGuard guard(*session(), engine::alltrim(recordSource()));
    const int remembered = c->eof() ? 0 : c->recno();
    QString text;
    switch (engine::memoRowFormat(cdataformat)) {
    case engine::MemoRowFormat::Delimited: {
        std::vector<std::vector<Value>> rows;
        for (int recno : c->visibleRows()) {
            c->goTo(recno);
            if (!memodatarule()) continue;
            std::vector<Value> row;
            row.reserve(std::size_t(c->fieldCount()));
            for (int f = 0; f < c->fieldCount(); ++f) row.push_back(c->valueAt(recno, f));
            rows.push_back(std::move(row));
        }
        text = engine::memoRowsWriteDel(c->fields(), rows, delimiterOf(cflddelimiter));
        break;
    }
    case engine::MemoRowFormat::Xml: text = engine::CursorToMemo(engine::alltrim(recordSource()), cdataformat); break;
    case engine::MemoRowFormat::Unknown: break;
    }
    if (remembered > 0) {
        c->goTo(remembered);
    } else if (c->goBottom()) {
        c->skip(1);
    }
    int target = -1;
    engine::Cursor *m = memoField(field.isText() && !engine::alltrim(field.toText()).isEmpty() ? field.toText() : cdatasource,
                                  &target);
    if (!m) return false;
    const bool memoType = m->fields()[std::size_t(target)].type == engine::Type::Memo;
    return m->replace(target, memoType ? Value::memo(text) : Value::text(text));
}

void xgrdstdmemo::setgrid()
{
    xgrdstd::setgrid();
    for (xclmnstd *c : columns()) c->setReadonly(false);
}

bool xgrdstdmemo::init()
{
    if (!xgrdstd::init()) return false;
    listOf(formObject(), true)->grids << this;
    return true;
}

void xgrdstdmemo::Valid()
{
    StandardForm *f = form();
    if (!f || !f->formset()) return;
    const QString alias = engine::alltrim(recordSource());
    f->formset()->setdatasourceprop(alias, QStringLiteral("ndatamanmode"), Value::integer(0));
    f->formset()->setdatasourceprop(alias, QStringLiteral("lcannavigate"), Value::logical(true));
}

void xgrdstdmemo::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    engine::Cursor *c = cursor();
    if (allowAddNew && c && event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier &&
        (!current.isValid() || current.row() == cursorModel()->rowCount() - 1)) {
        // The cell being edited is stored first, as a move to another row stores it. A cell
        // whose typing cannot be written stays open on its row, with no row added below it.
        storeOpenEdits();
        if (cellDelegate()->holdsRefusedEdit()) {
            QApplication::beep();
            event->accept();
            return;
        }
        if (c->append()) takeCursorRow();
        event->accept();
        return;
    }
    xgrdstd::keyPressEvent(event);
}

} // namespace forms
