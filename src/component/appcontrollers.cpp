#include "appcontrollers.h"

#include "appcmdbars.h"
#include "appviews.h"
#include "model.h"
#include "xgrdstd2.h"

#include "base/notices.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/expression.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

namespace component {

namespace {

constexpr int kEdge = 2;          ///< the window is this much wider and taller than what it holds
constexpr int kSearchWidth = 180; ///< the search box in the top band


bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

void applystandardsessionsettings(engine::DataSession &session)
{
    engine::SessionSettings &s = session.settings();
    s.decimalPoint = QLatin1Char(',');
    s.thousandsSeparator = QLatin1Char('.');
    s.dateFormat = QStringLiteral("dd.MM.yyyy");
    s.exclusiveUse = false;
    s.deletedHidden = true;
}

QString expressiontextliteral(const QString &text)
{
    // The language has no escapes inside a quoted text: a text holding both kinds of quote is
    // joined from pieces, each quoted with a delimiter it does not contain.
    if (!text.contains(QLatin1Char('"'))) return QLatin1Char('"') + text + QLatin1Char('"');
    if (!text.contains(QLatin1Char('\''))) return QLatin1Char('\'') + text + QLatin1Char('\'');
    if (!text.contains(QLatin1Char(']'))) return QLatin1Char('[') + text + QLatin1Char(']');
    QStringList parts;
    const QStringList pieces = text.split(QLatin1Char('"'));
    for (const QString &piece : pieces) parts << QLatin1Char('\'') + QString(piece).replace(QLatin1Char('\''), QStringLiteral("'+\"'\"+'")) + QLatin1Char('\'');
    return QLatin1Char('(') + parts.join(QStringLiteral("+'\"'+")) + QLatin1Char(')');
}

// --- search box ----------------------------------------------------------------------------------

ctlviewsearch::ctlviewsearch(QWidget *parent) : xtxtstd2(parent)
{
    // The text box family marks its window changed on every keystroke; this box does not: its
    // own InteractiveChange replaces that of the text box.
    setFocusPolicy(Qt::ClickFocus);
}

void ctlviewsearch::focusInEvent(QFocusEvent *event)
{
    xtxtstd2::focusInEvent(event);
    // Select on entry, after the click that brought the focus has placed the cursor.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) selectAll();
    });
}

/// The member `Ctlviewsearch1` of the browse window: its change handler is the search filter.
class browsersearchbox : public ctlviewsearch {
public:
    explicit browsersearchbox(browsercontroler *window) : ctlviewsearch(window), window_(window) {}
    void InteractiveChange() override
    {
        if (window_) window_->searchchanged();
    }

private:
    QPointer<browsercontroler> window_;
};

// --- shared window -------------------------------------------------------------------------------

appcontrollerwindow::appcontrollerwindow(QWidget *parent) : xfrmstd2(parent) {}

appcontrollerwindow::~appcontrollerwindow()
{
    Destroy();
    // Whatever was let go but not yet deleted goes now, while the data session still exists.
    delete heldView_.data();
    delete heldModel_.data();
}

void appcontrollerwindow::Load() { applystandardsessionsettings(datasession()); }

void appcontrollerwindow::setbindcontrols(bool on)
{
    bindcontrols_ = on;
    if (on) refreshform();
}

void appcontrollerwindow::setviewanchoring(bool on)
{
    anchoring_ = on;
    if (on) {
        QResizeEvent e(size(), size());
        resizeEvent(&e);
    }
}

void appcontrollerwindow::resizeEvent(QResizeEvent *event)
{
    xfrmstd2::resizeEvent(event);
    if (!anchoring_) return;
    layouttop();
    if (auto *v = qobject_cast<QWidget *>(view()))
        v->setGeometry(v->x(), v->y(), qMax(0, width() - kEdge - v->x()), qMax(0, height() - kEdge - v->y()));
}

void appcontrollerwindow::layouttop()
{
    if (QWidget *bar = commandbar()) bar->move(0, 0);
}

void appcontrollerwindow::Destroy()
{
    if (released_) return;
    released_ = true;
    xfrmstd2::Destroy();
    QObject *v = view();
    xdestd2 *m = model();
    if (auto *links = treeAs<TreeLinks>(v)) guard([&] { links->releaselinkedobject(); });
    if (auto *links = treeAs<TreeLinks>(m)) guard([&] { links->releaselinkedobject(); });
    // View and model leave the window now and are deleted once the event under way has
    // finished (a key in the grid can close the window); the view goes before the model whose
    // cursors it shows.
    setview(nullptr);
    setmodel(nullptr);
    heldView_ = v;
    heldModel_ = m;
    if (auto *w = qobject_cast<QWidget *>(v)) {
        w->hide();
        w->setParent(nullptr);
    } else if (v) {
        v->setParent(nullptr);
    }
    if (m) m->setParent(nullptr);
    if (v) v->deleteLater();
    if (m) m->deleteLater();
}

// --- browse window -------------------------------------------------------------------------------

browsercontroler::browsercontroler(QWidget *parent) : appcontrollerwindow(parent)
{
    setPrivateDataSession();
    Load();
    setObjectName(QStringLiteral("browsercontroler"));
    cmdbar = new browsercmdbar(this);
    cmdbar->setObjectName(QStringLiteral("cmdbar"));
    Ctlviewsearch1 = new browsersearchbox(this);
    Ctlviewsearch1->setObjectName(QStringLiteral("Ctlviewsearch1"));
    Ctlviewsearch1->Init();
    layouttop();
}

QWidget *browsercontroler::commandbar() const { return cmdbar; }

void browsercontroler::layouttop()
{
    appcontrollerwindow::layouttop();
    if (!Ctlviewsearch1) return;
    const int barHeight = cmdbar ? cmdbar->height() : Ctlviewsearch1->sizeHint().height();
    const int h = Ctlviewsearch1->sizeHint().height();
    const int left = qMax(cmdbar ? cmdbar->x() + cmdbar->width() + 6 : 0, width() - kEdge - kSearchWidth);
    Ctlviewsearch1->setGeometry(left, qMax(0, (barHeight - h) / 2), kSearchWidth, h);
}

xgrdstd2 *browsercontroler::grid1() const
{
    auto *v = qobject_cast<browserview *>(view());
    if (v) return v->grid1;
    return view() ? view()->findChild<xgrdstd2 *>(QStringLiteral("grid1")) : nullptr;
}

engine::Cursor *browsercontroler::searchcursor() const
{
    QString alias = Ctlviewsearch1 ? Ctlviewsearch1->fldalias.trimmed() : QString();
    if (alias.isEmpty())
        if (xgrdstd2 *g = grid1()) alias = g->recordSource();
    if (alias.isEmpty()) return nullptr;
    return const_cast<browsercontroler *>(this)->datasession().cursor(alias);
}

void browsercontroler::notifyparent(QObject *sender, const QString &note, ParamRef para)
{
    if (note.trimmed().toUpper() == notename::COLCHANGE && para) {
        guard([&] {
            if (para->value(QStringLiteral("activecolumn")).toNumber() <= 0) return;
            const QString source = para->value(QStringLiteral("controlsource")).toText().trimmed();
            const int dot = source.indexOf(QLatin1Char('.'));
            Ctlviewsearch1->fldname = dot < 0 ? source : source.mid(dot + 1);
            Ctlviewsearch1->fldalias = dot < 0 ? QString() : source.left(dot);
            Ctlviewsearch1->setText(para->value(QStringLiteral("Caption")).toText());
            Ctlviewsearch1->update();
            engine::Cursor *c = searchcursor();
            if (!c) return;
            const int row = c->eof() ? 0 : c->recno();
            c->setFilter(std::nullopt);
            if (xgrdstd2 *g = grid1()) {
                g->viewport()->update();
                if (row >= 1 && row <= c->heldCount()) c->goTo(row);
            }
        });
    }
    appcontrollerwindow::notifyparent(sender, note, std::move(para));
}

void browsercontroler::searchchanged()
{
    // Faults of the search are the search box's, and it takes them silently.
    try {
        const QString field = Ctlviewsearch1->fldname.trimmed();
        if (field.isEmpty()) return;
        engine::Cursor *c = searchcursor();
        if (!c) return;
        const int index = c->fieldIndex(field);
        if (index < 0) return;
        const engine::Type type = c->fields()[std::size_t(index)].type;
        if (type != engine::Type::Character && type != engine::Type::Memo) return;
        QString typed = Ctlviewsearch1->text();
        while (!typed.isEmpty() && typed.back() == QLatin1Char(' ')) typed.chop(1);
        if (typed.isEmpty()) {
            c->setFilter(std::nullopt);
        } else {
            // The typed text is a literal, never part of the condition's syntax.
            const QString condition = QStringLiteral("UPPER(%1) $ UPPER(%2)")
                                          .arg(expressiontextliteral(typed), c->fields()[std::size_t(index)].name);
            if (!c->setFilter(condition)) return;
        }
        // The first row that passes becomes current; SEARCHNEXT goes on from there.
        c->locate(QStringLiteral(".T."));
        if (xgrdstd2 *g = grid1()) g->viewport()->update();
    } catch (...) {
    }
}

void browsercontroler::searchnext()
{
    try {
        engine::Cursor *c = searchcursor();
        if (!c) return;
        // Without an earlier search there is nothing to continue, and nothing moves.
        c->continueLocate();
        if (xgrdstd2 *g = grid1()) g->viewport()->update();
    } catch (...) {
    }
}

void browsercontroler::taskdispatch(const QString &taskname, ParamRef &taskparams)
{
    if (!taskparams) taskparams = ParamObject::create();
    if (taskname == QLatin1String("SEARCH")) {
        Ctlviewsearch1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (taskname == QLatin1String("SEARCHNEXT")) {
        searchnext();
        return;
    }
    appcontrollerwindow::taskdispatch(taskname, taskparams);
}

bool browsercontroler::KeyPress(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((mods == Qt::NoModifier && key == Qt::Key_F7) || (mods == Qt::ControlModifier && key == Qt::Key_F)) {
        exectask(QStringLiteral("SEARCH"));
        return true;
    }
    if ((mods == Qt::NoModifier && key == Qt::Key_F2) || (mods == Qt::ControlModifier && key == Qt::Key_P)) {
        exectask(QStringLiteral("PRINT"));
        return true;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_F8) {
        exectask(QStringLiteral("SEARCHNEXT"));
        return true;
    }
    if (mods == Qt::NoModifier && isEnter(key)) {
        // The key goes on to the control either way.
        if (focusWidget() == Ctlviewsearch1) return false;
        if (collabmode.trimmed().toUpper() == QLatin1String("L")) exectask(QStringLiteral("SELECTIONDONE"));
        return false;
    }
    return appcontrollerwindow::KeyPress(event);
}

// --- edit window ---------------------------------------------------------------------------------

editorcontroler::editorcontroler(QWidget *parent) : appcontrollerwindow(parent)
{
    setPrivateDataSession();
    Load();
    setObjectName(QStringLiteral("editorcontroler"));
    cmdbar = new editorcmdbar(this);
    cmdbar->setObjectName(QStringLiteral("cmdbar"));
    layouttop();
}

QWidget *editorcontroler::commandbar() const { return cmdbar; }

bool editorcontroler::KeyPress(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // An editor neither deletes nor opens another row.
    if (mods == Qt::ControlModifier && (key == Qt::Key_B || key == Qt::Key_I)) return true;
    if ((mods == Qt::NoModifier && key == Qt::Key_F2) || (mods == Qt::ControlModifier && key == Qt::Key_P)) {
        base::showForASecond(QStringLiteral("Ispis nije implementiran"));
        return true;
    }
    return appcontrollerwindow::KeyPress(event);
}

namespace {

/// The values of a cursor row, to tell whether anything was typed into it since.
std::vector<engine::Value> rowvalues(const engine::Cursor &c, int recno)
{
    std::vector<engine::Value> values;
    for (int i = 0; i < c.fieldCount(); ++i) values.push_back(c.valueAt(recno, i));
    return values;
}

} // namespace

void editorcontroler::taskdispatch(const QString &taskname, ParamRef &taskparams)
{
    const engine::Cursor *c = model() ? model()->cursorOf(model()->getdefaultalias()) : nullptr;
    auto newrow = [c] { return c && !c->eof() && !c->bof() && c->rowState(c->recno()) == engine::RowState::Appended; };
    if (taskname == QLatin1String("NEW") && newrow() && c->recno() == blankrow_ && rowvalues(*c, blankrow_) == blankvalues_) {
        refreshform();
        return;
    }
    appcontrollerwindow::taskdispatch(taskname, taskparams);
    if (taskname == QLatin1String("NEW") && newrow()) {
        blankrow_ = c->recno();
        blankvalues_ = rowvalues(*c, blankrow_);
    }
}

// --- plain window --------------------------------------------------------------------------------

defaultcontroler::defaultcontroler(QWidget *parent) : appcontrollerwindow(parent)
{
    Load();
    setObjectName(QStringLiteral("defaultcontroler"));
}

} // namespace component
