#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace shell {

/// The run-time error report window "Greška u radu programa": a read-only text box with the
/// report, which follows the window's size, and the buttons "Kopiraj" (the whole report to the
/// clipboard) and "Zatvori".
class ErrorReportWindow : public QDialog {
    Q_OBJECT
public:
    /// Carriage returns of the report text start new lines.
    explicit ErrorReportWindow(const QString &text, QWidget *parent = nullptr);

    QPlainTextEdit *textBox() const { return box_; }
    QPushButton *copyButton() const { return copy_; }
    QPushButton *closeButton() const { return close_; }

    /// Shows the report modally and returns when the user closed it.
    static void showReport(const QString &text, QWidget *parent = nullptr);

private:
    QPlainTextEdit *box_ = nullptr;
    QPushButton *copy_ = nullptr;
    QPushButton *close_ = nullptr;
};

} // namespace shell
