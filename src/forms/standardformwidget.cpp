#include "standardformwidget.h"

#include "dataformset.h"
#include "formkeys.h"
#include "grid.h"
#include "griddelegate.h"
#include "memberops.h"
#include "stdcontrols.h"
#include "windowkeys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaMethod>

namespace forms {

namespace {
bool hasMethod(const QObject *object, const char *name)
{
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i)
        if (meta->method(i).name().compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}
} // namespace

StandardFormWidget::StandardFormWidget(StandardForm *logic, QWidget *parent)
    : QWidget(parent), logic_(logic ? logic : new StandardForm)
{
    logic_->setParent(this);
    logic_->setView(this);
    if (parentWidget()) parentWidget()->installEventFilter(this);
    WindowKeys::install();
}

StandardFormWidget::~StandardFormWidget()
{
    logic_->destroy();
    logic_->setView(nullptr);
}

QWidget *StandardFormWidget::frame()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    return sub ? static_cast<QWidget *>(sub) : this;
}

void StandardFormWidget::showCaption(const QString &caption) { setWindowTitle(caption); }

void StandardFormWidget::setClosable(bool closable)
{
    closable_ = closable;
    applyClosable();
}

void StandardFormWidget::applyClosable()
{
    QWidget *f = frame();
    auto *sub = qobject_cast<QMdiSubWindow *>(f);
    // A sub-window draws the buttons its flags name only when they are customised; it draws
    // the close button with its system menu, whose entries the title bar's menu button offers.
    Qt::WindowFlags flags = f->windowFlags();
    if (sub) flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint;
    flags.setFlag(Qt::WindowCloseButtonHint, closable_);
    if (sub) flags.setFlag(Qt::WindowSystemMenuHint, closable_);
    if (flags != f->windowFlags()) {
        const bool shown = f->isVisible();
        f->setWindowFlags(flags);
        if (shown) f->show();
    }
    if (sub && sub->systemMenu())
        for (QAction *action : sub->systemMenu()->actions())
            if (action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4)) ||
                QString(action->text()).remove(QLatin1Char('&')) == QLatin1String("Close"))
                action->setVisible(closable_);
}

void StandardFormWidget::showWindow(bool visible)
{
    if (frame() != this) setVisible(visible);
    frame()->setVisible(visible);
    // A form shown in a sub-window of the work area becomes the active document window.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame()); visible && sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    // Showing a form makes it the active one. A form placed beside others inside one window (a
    // code list's list and entry form) has no window of its own to activate, so it takes the
    // focus itself: Ctrl+N or Ctrl+I on the list lets the user type into the entry form at once.
    if (visible && frame() == this && !isWindow() && isVisible() && !isAncestorOf(QApplication::focusWidget())) {
        for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
}

void StandardFormWidget::enableWindow(bool enabled) { setEnabled(enabled); }

void StandardFormWidget::refreshWindow()
{
    // The page frames placed directly on the form refresh their pages first.
    for (QObject *child : children())
        if (qobject_cast<StdPageFrame *>(child)) QMetaObject::invokeMethod(child, "refreshme");
    // Every bound control shows its field's value of the current row again.
    for (QWidget *control : findChildren<QWidget *>())
        callOperation(control, "refresh");
    update();
}

void StandardFormWidget::resetControls()
{
    for (QWidget *child : findChildren<QWidget *>()) {
        if (!child->property("lUpdated").isValid()) continue;
        child->setProperty("lUpdated", false);
        QPalette palette = child->palette();
        palette.setColor(QPalette::Text, Qt::black);
        child->setPalette(palette);
    }
}

void StandardFormWidget::releaseControlLinks()
{
    for (QObject *child : children())
        if (child != logic_ && hasMethod(child, "releaselinkedobject"))
            QMetaObject::invokeMethod(child, "releaselinkedobject");
}

void StandardFormWidget::closeWindow()
{
    if (closing_) return;
    closing_ = true;
    frame()->close();
    if (frame() == this) deleteLater();
}

QObject *StandardFormWidget::activeControl() const
{
    QWidget *focus = QApplication::focusWidget();
    return focus && isAncestorOf(focus) ? focus : nullptr;
}

bool StandardFormWidget::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    QObject *active = activeControl();
    switch (formKeyAction(key, modifiers)) {
    case FormKey::Inherited: return false;
    case FormKey::Nothing: return true;
    case FormKey::Print: logic_->printform(logic_->cobrasci()); return true;
    case FormKey::Template: logic_->readTemplate(); return true;
    case FormKey::Lookup:
        if (active && hasMethod(active, "CallLookUp")) QMetaObject::invokeMethod(active, "CallLookUp");
        return true;
    case FormKey::Search:
        if (qobject_cast<QAbstractItemView *>(active)) logic_->exectask(QStringLiteral("SEARCH"));
        return true;
    case FormKey::FindNext: logic_->exectask(QStringLiteral("FINDNEXT")); return true;
    case FormKey::Escape:
        if (auto *box = qobject_cast<QWidget *>(active); box && box->objectName().toUpper() == QLatin1String("SEARCHBOX")) {
            box->hide();
            return true;
        }
        // A form of its own (a register, a wizard page) closes on Esc as its close box closes
        // it, asking first when it holds changes. A formset's member forms take Esc as their
        // formset's key map says.
        if (!qobject_cast<const DataFormsetForm *>(logic_)) {
            logic_->exectask(QStringLiteral("EXIT"));
            return true;
        }
        return false;
    }
    return false;
}

QString StandardFormWidget::formsetTask(const QKeyEvent &key, QWidget *target) const
{
    const auto *member = qobject_cast<const DataFormsetForm *>(logic_);
    if (!member) return QString();
    bool gridFocused = false;
    for (QWidget *part = target; part && part != this; part = part->parentWidget())
        if (part->objectName().compare(QLatin1String("browsegrid"), Qt::CaseInsensitive) == 0) gridFocused = true;
    return member->owner().keytask(*logic_, key.key(), key.modifiers(), gridFocused);
}

bool StandardFormWidget::takesKey(const QKeyEvent &key, QWidget *target) const
{
    if (!formsetTask(key, target).isEmpty()) return true;
    switch (formKeyAction(key.key(), key.modifiers())) {
    case FormKey::Inherited: return false;
    case FormKey::Escape:
        return !qobject_cast<const DataFormsetForm *>(logic_) || (target && target->objectName().toUpper() == QLatin1String("SEARCHBOX"));
    default: return true;
    }
}

bool StandardFormWidget::runKey(const QKeyEvent &key, QWidget *target)
{
    const QString task = formsetTask(key, target);
    if (!task.isEmpty()) {
        // As the toolbar's save does: what is typed in the control that has the focus is taken
        // (written and checked) before the save, so that the save's hooks see it.
        if (task == QLatin1String("SAVE"))
            if (QObject *control = activeControl()) callOperation(control, "Valid");
        // Esc in an entry form with typing (a new entry too) asks as closing the window does:
        // save, discard or stay. Without typing it drops the entry at once.
        if (task == QLatin1String("REVERT") && key.key() == Qt::Key_Escape && logic_->holdsTyping()) {
            const int answer = StandardForm::askToSaveChanges(logic_->caption());
            if (answer == 1) {
                if (QObject *control = activeControl()) callOperation(control, "Valid");
                logic_->exectask(QStringLiteral("SAVE"));
            } else if (answer == 2) {
                logic_->exectask(task);
            }
            return true;
        }
        logic_->exectask(task);
        return true;
    }
    return handleKey(key.key(), key.modifiers());
}

bool StandardFormWidget::event(QEvent *event)
{
    // The window follows the moves of the sub-window it sits in.
    if (event->type() == QEvent::ParentAboutToChange && parentWidget()) parentWidget()->removeEventFilter(this);
    if (event->type() == QEvent::ParentChange && parentWidget()) {
        parentWidget()->installEventFilter(this);
        if (!closable_) applyClosable();
    }
    return QWidget::event(event);
}

bool StandardFormWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move && watched == parentWidget() && frame() != this) {
        const QPoint kept = StandardForm::keepInsideUsableArea(frame()->pos());
        if (kept != frame()->pos()) frame()->move(kept);
    }
    return QWidget::eventFilter(watched, event);
}

bool StandardFormWidget::storeCellTyping()
{
    bool refused = false;
    for (xgrdstd *grid : findChildren<xgrdstd *>()) {
        grid->storeOpenEdits();
        refused = grid->cellDelegate()->holdsRefusedEdit() || refused;
    }
    return refused;
}

void StandardFormWidget::closeEvent(QCloseEvent *event)
{
    if (closing_ || logic_->isReleased()) {
        event->accept();
        return;
    }
    if (!closable_) {
        event->ignore();
        return;
    }
    // A cell whose typing cannot be written keeps the window open with it, as a change does.
    if (storeCellTyping()) {
        logic_->tellChangesKeepItOpen();
        event->ignore();
        return;
    }
    if (!logic_->queryUnload()) {
        // Refused for changes: the user learns why and how to go on.
        if (logic_->lupdated()) logic_->tellChangesKeepItOpen();
        event->ignore();
        return;
    }
    event->accept();
    logic_->destroy();
}

void StandardFormWidget::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (isWindow()) {
        const QPoint kept = StandardForm::keepInsideUsableArea(pos());
        if (kept != pos()) move(kept);
    }
}

} // namespace forms
