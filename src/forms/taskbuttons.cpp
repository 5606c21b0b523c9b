/*
 * Turns clicks into tasks for the form the button stands on. A task button's click passes through
 * DisablingButton::runClick, which disables the button around the base call, and then reaches
 * onclick, which hands the task to exectask. The exit button skips the disabling step.
 */
#include "taskbuttons.h"

#include "standardform.h"
#include "standardformwidget.h"

#include <QPointer>

namespace forms {

using engine::Value;

DisablingButton::DisablingButton(QWidget *parent) : StdCommandButton(parent) {}

void DisablingButton::runClick()
{
    // The guarded pointer turns null if the button is deleted during the click, so the line after
    // the call does not touch a dead object.
    QPointer<DisablingButton> self(this);
    setEnabled(false);
    StdCommandButton::runClick();
    if (self) setEnabled(true); // the click may have closed the window

}

TaskButton::TaskButton(const QString &task, QWidget *parent) : DisablingButton(parent), task_(task)
{
    // A task not named here keeps the caption set by the base class.
    if (task == QLatin1String("NEW")) {
        setText(QStringLiteral("Novi"));
    } else if (task == QLatin1String("REVERT")) {
        setText(QStringLiteral("&Vrati"));
    } else if (task == QLatin1String("RETRESULT")) {
        setText(QStringLiteral("Vrati rezultat"));
    } else if (task == QLatin1String("EDIT")) {
        setText(QStringLiteral("Izmjena"));
    } else if (task == QLatin1String("SAVE")) {
        setText(QStringLiteral("&Spremi"));
        properties().setValue(QStringLiteral("resizemode"), Value::text(QString()));
        properties().setValue(QStringLiteral("resizefixedpoints"), Value::text(QString()));
    }
}

bool TaskButton::onclick()
{
    StandardForm *target = form();
    if (!target) return true;
    if (task_ != QLatin1String("EDIT")) return target->exectask(task_);
    // The form's parent is its window, since StandardFormWidget makes itself the parent of its
    // logic.
    auto *window = qobject_cast<StandardFormWidget *>(target->parent());
    // A disabled window ends the click here with true, without running EDIT.
    if (!window || !window->isEnabled()) return true;
    window->enableWindow(false);
    const bool ok = target->exectask(task_);
    window->enableWindow(true);
    return ok;
}

ExitButton::ExitButton(QWidget *parent) : StdCommandButton(parent)
{
    setText(QStringLiteral("Izlaz"));
    setToolTip(QStringLiteral("Zatvori aktivnu Formu"));
}

bool ExitButton::onclick()
{
    StandardForm *target = form();
    return target ? target->exectask(QStringLiteral("EXIT")) : true;
}

} // namespace forms
