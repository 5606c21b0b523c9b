#pragma once

#include "stdcommandbutton.h"

namespace forms {

/// A command button that stays disabled while its click runs (`xcmdstddisable`), so a second
/// click cannot start the action again before the first one ends.
class DisablingButton : public StdCommandButton {
    Q_OBJECT
public:
    explicit DisablingButton(QWidget *parent = nullptr);

protected:
    void runClick() override;
};

/// A task button: its click hands a task to the `exectask` of the form it stands on. The
/// task names its kind: "NEW" "Novi", "REVERT" "Vrati", "RETRESULT" "Vrati rezultat", "EDIT"
/// "Izmjena" (run with the form disabled, and only on an enabled form), "SAVE" "Spremi".
class TaskButton : public DisablingButton {
    Q_OBJECT
public:
    TaskButton(const QString &task, QWidget *parent = nullptr);
    QString task() const { return task_; }
    bool onclick() override;

private:
    QString task_;
};

/// The exit button "Izlaz" (`xcmdstdexit`): runs the form's task "EXIT"; it does not disable
/// itself.
class ExitButton : public StdCommandButton {
    Q_OBJECT
public:
    explicit ExitButton(QWidget *parent = nullptr);
    bool onclick() override;
};

} // namespace forms
