#pragma once

#include "formview.h"
#include "standardform.h"

#include <QWidget>

class QKeyEvent;

namespace forms {

/// The window of a standard form: a plain widget, meant to be put in an MDI sub-window, that
/// shows the form's caption and state, sees every key before its controls and refuses the
/// close box while the form holds unsaved changes.
class StandardFormWidget : public QWidget, public FormView {
    Q_OBJECT
public:
    /// Takes ownership of `logic` (a default StandardForm when null).
    explicit StandardFormWidget(StandardForm *logic = nullptr, QWidget *parent = nullptr);
    ~StandardFormWidget() override;

    StandardForm &form() { return *logic_; }

    /// A form that is not closable shows no close button on its frame and refuses a close from
    /// there (the frame's menu, Ctrl+F4); it still closes when its formset lets it go.
    void setClosable(bool closable);
    bool closable() const { return closable_; }

    void showCaption(const QString &caption) override;
    void showWindow(bool visible) override;
    void enableWindow(bool enabled) override;
    void refreshWindow() override;
    void resetControls() override;
    void releaseControlLinks() override;
    void closeWindow() override;
    QObject *activeControl() const override;

    /// Whether a key pressed in `target` (the window or one of its controls) is the form's: a key
    /// of its formset's list or entry form, or one of the standard form's.
    bool takesKey(const QKeyEvent &key, QWidget *target) const;
    /// Runs the form's meaning of such a key (WindowKeys brings it); false when it is none.
    bool runKey(const QKeyEvent &key, QWidget *target);

    /// Stores the typing of the grid cells still being edited into their rows, as leaving the
    /// cells does, so that the form sees it as a change before a close or a toolbar's task;
    /// true when a cell keeps typing that cannot be written (open, red).
    bool storeCellTyping();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    /// The task the formset gives the key on this member form; empty when none.
    QString formsetTask(const QKeyEvent &key, QWidget *target) const;
    /// Runs the standard form's meaning of a key; true when the key is the form's.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    QWidget *frame();

    /// Takes the close button and the close entry off the frame of a form that is not closable.
    void applyClosable();

    StandardForm *logic_;
    bool closing_ = false;
    bool closable_ = true;
};

} // namespace forms
