#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace shell {

/// The run-time error report window: 120 by 320 with one read-only text box that follows the
/// window's size on all four sides and holds the report and the call stack.
class ErrorReportWindow : public QDialog {
    Q_OBJECT
public:
    /// Carriage returns of the report text start new lines.
    explicit ErrorReportWindow(const QString &text, QWidget *parent = nullptr);

    QPlainTextEdit *textBox() const { return box_; }

    /// Shows the report modally and returns when the user closed it.
    static void showReport(const QString &text, QWidget *parent = nullptr);

private:
    QPlainTextEdit *box_ = nullptr;
};

} // namespace shell
