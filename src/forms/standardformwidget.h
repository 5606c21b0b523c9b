#pragma once

#include "formview.h"
#include "standardform.h"

#include <QWidget>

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

    void showCaption(const QString &caption) override;
    void showWindow(bool visible) override;
    void enableWindow(bool enabled) override;
    void refreshWindow() override;
    void resetControls() override;
    void releaseControlLinks() override;
    void closeWindow() override;
    QObject *activeControl() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    /// Runs the form's meaning of a key; true when the key is the form's.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    QWidget *frame();

    StandardForm *logic_;
    bool closing_ = false;
};

} // namespace forms
