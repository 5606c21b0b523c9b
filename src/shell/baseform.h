#pragma once

#include <QDialog>
#include <QFrame>
#include <QList>
#include <QPlainTextEdit>

class QPushButton;
class QVBoxLayout;

namespace shell {

/// The maker's base form: an empty caption, a small tool-window title bar without close,
/// minimise or maximise buttons. The user cannot close it (title bar, window manager, Esc);
/// it ends only when code calls `release()`.
class UbxForm : public QDialog {
    Q_OBJECT
public:
    explicit UbxForm(QWidget *parent = nullptr);

    /// Closes the form (ending its modal run, if any) and destroys it once control returns to
    /// the event loop.
    void release();

public slots:
    /// Esc and every close request (title bar, window manager, close()) leave the form open.
    void reject() override {}
};

/// The maker's base edit box: a multi-line text box. The style scheme it would take from the
/// host program is not defined in this system, so it keeps its own settings.
class UbxEditBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit UbxEditBox(QWidget *parent = nullptr);
};

/// The maker's base command group: buttons stacked one below the other, named and captioned
/// "Command1", "Command2", ...; `value()` is the number (from 1) of the last pressed button.
/// A new group holds two buttons and has value 1.
class UbxCommandGroup : public QFrame {
    Q_OBJECT
public:
    explicit UbxCommandGroup(QWidget *parent = nullptr);

    int buttonCount() const { return int(buttons_.size()); }
    /// Removes buttons from the end, or adds new ones with the default name and caption.
    void setButtonCount(int count);
    /// Button `number` (from 1), or nullptr.
    QPushButton *button(int number) const;

    int value() const { return value_; }
    void setValue(int value) { value_ = value; }

signals:
    /// A button was pressed; `number` is its number, already the group's value.
    void buttonClicked(int number);

private:
    QList<QPushButton *> buttons_;
    QVBoxLayout *layout_ = nullptr;
    int value_ = 1;
};

} // namespace shell
