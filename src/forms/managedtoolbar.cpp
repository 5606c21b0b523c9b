#include "managedtoolbar.h"

#include "standardformwidget.h"
#include "windowkeys.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace forms {

ManagedToolbar::ManagedToolbar(QWidget *parent) : StdToolbar(parent)
{
    setWindowTitle(QString());
    // Toolbars here cannot be closed by the user.
    toggleViewAction()->setEnabled(false);
}

void ManagedToolbar::setdatasession()
{
    if (StandardForm *form = activeForm())
        synchwithform(*form);
    else
        setdisabled();
}

void ManagedToolbar::synchwithform(StandardForm &) {}

void ManagedToolbar::setdisabled()
{
    for (QAction *action : actions())
        action->setEnabled(false);
}

StandardForm *ManagedToolbar::activeForm() const
{
    QWidget *main = window();
    auto *area = main ? main->findChild<QMdiArea *>() : nullptr;
    if (!area) return nullptr;
    // The focus somewhere else in the main window (the side navigator) makes that the active part.
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus->window() == main && !area->isAncestorOf(focus) && !isAncestorOf(focus))
        return nullptr;
    // The window's form that holds the focus, or held it last: a standard form, a member of a
    // data formset, or one of the forms a window holds side by side.
    QMdiSubWindow *sub = area->activeSubWindow() ? area->activeSubWindow() : area->currentSubWindow();
    StandardFormWidget *formWidget = sub ? WindowKeys::formWindowIn(sub) : nullptr;
    return formWidget ? &formWidget->form() : nullptr;
}

} // namespace forms
