#include "windowkeys.h"

#include "standardformwidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMetaMethod>

namespace forms {

namespace {

WindowKeys *rule = nullptr;

/// The form window `widget` sits in (itself included); null outside any.
StandardFormWidget *formWindowOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *form = qobject_cast<StandardFormWidget *>(w)) return form;
        if (w->isWindow()) break;
    }
    return nullptr;
}

/// The grid `widget` edits a cell of, when it is (or sits in) a cell editor below `form`.
QAbstractItemView *editedGrid(QWidget *widget, const QWidget *form)
{
    for (QWidget *w = widget; w && w != form; w = w->parentWidget()) {
        auto *view = qobject_cast<QAbstractItemView *>(w->parentWidget());
        if (view && view->viewport() == w && w != widget) return view;
    }
    return nullptr;
}

bool hasLookup(const QObject *object)
{
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i)
        if (meta->method(i).name().compare("CallLookUp", Qt::CaseInsensitive) == 0) return true;
    return false;
}

/// Whether a cell editor takes the key itself: Esc and Enter end its editing, F5 opens the
/// lookup of a cell that has one.
bool cellEditorTakes(QWidget *editor, const QKeyEvent &key)
{
    const Qt::KeyboardModifiers held = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (key.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: return held == Qt::NoModifier;
    case Qt::Key_F5:
        for (QWidget *w = editor; w; w = w->parentWidget()) {
            if (qobject_cast<QAbstractItemView *>(w)) break;
            if (hasLookup(w)) return held == Qt::NoModifier;
        }
        return false;
    default: return false;
    }
}

/// The frame a form window is tracked under: its MDI sub-window, else its own window.
QObject *frameOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow *>(w)) return w;
    return widget->window();
}

} // namespace

WindowKeys::WindowKeys() : QObject(qApp)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusChanged(now); });
}

void WindowKeys::install()
{
    if (rule || !qApp) return;
    rule = new WindowKeys;
    qApp->installEventFilter(rule);
    connect(rule, &QObject::destroyed, [] { rule = nullptr; });
}

StandardFormWidget *WindowKeys::taker(QWidget *target, const QKeyEvent &key) const
{
    // An open pop-up (a drop-down list, a menu, a completion list) has every key.
    if (QApplication::activePopupWidget()) return nullptr;
    StandardFormWidget *form = formWindowOf(target);
    if (!form || !form->isEnabled()) return nullptr;
    if (editedGrid(target, form) && cellEditorTakes(target, key)) return nullptr;
    return form->takesKey(key, target) ? form : nullptr;
}

bool WindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target) return false;
    // A key that a control lets go goes up to its parents; it counts as pressed in the focused
    // control all the way, so that what a cell editor or a pop-up left is not taken further up.
    if (QWidget *focus = QApplication::focusWidget(); focus && target->isAncestorOf(focus)) target = focus;
    auto *key = static_cast<QKeyEvent *>(event);
    StandardFormWidget *form = taker(target, *key);
    if (!form) {
        if (type != QEvent::KeyPress || !entersAsTab(target, *key)) return false;
        // The control sees a Tab, so that it takes and checks its value as when Tab leaves it.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &tab);
        return true;
    }
    if (type == QEvent::ShortcutOverride) {
        // No shortcut of the main window or of the sub-window takes the key from the form.
        event->accept();
        return true;
    }
    return form->runKey(*key, target);
}

bool WindowKeys::entersAsTab(QWidget *target, const QKeyEvent &key)
{
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (QApplication::activePopupWidget() || !qobject_cast<QLineEdit *>(target)) return false;
    // A box that says no keeps its Enter (a password box whose Enter presses its dialog's OK).
    if (const QVariant own = target->property(kEnterMovesOn); own.isValid() && !own.toBool()) return false;
    bool asked = false;
    for (QWidget *w = target; w; w = w->parentWidget()) {
        // A grid's cell ends its editing on Enter.
        if (qobject_cast<QAbstractItemView *>(w)) return false;
        if (qobject_cast<StandardFormWidget *>(w) || w->property(kEnterMovesOn).toBool()) asked = true;
        if (w->isWindow()) break;
    }
    return asked;
}

void WindowKeys::focusChanged(QWidget *now)
{
    StandardFormWidget *form = now ? formWindowOf(now) : nullptr;
    if (!form) return;
    QObject *frame = frameOf(form);
    if (!lastForm_.contains(frame))
        connect(frame, &QObject::destroyed, this, [this, frame] { lastForm_.remove(frame); });
    lastForm_[frame] = form;
}

StandardFormWidget *WindowKeys::formWindowIn(QWidget *frame)
{
    if (!frame) return nullptr;
    auto inside = [frame](StandardFormWidget *form) {
        return form && (form == frame || frame->isAncestorOf(form)) && form->isVisibleTo(frame) && !form->form().isReleased();
    };
    if (StandardFormWidget *focused = formWindowOf(QApplication::focusWidget()); inside(focused)) return focused;
    if (rule) {
        if (StandardFormWidget *last = rule->lastForm_.value(frame); inside(last)) return last;
    }
    if (auto *self = qobject_cast<StandardFormWidget *>(frame); inside(self)) return self;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame); sub && inside(qobject_cast<StandardFormWidget *>(sub->widget())))
        return static_cast<StandardFormWidget *>(sub->widget());
    for (StandardFormWidget *form : frame->findChildren<StandardFormWidget *>())
        if (inside(form) && form->isEnabled()) return form;
    return nullptr;
}

} // namespace forms
