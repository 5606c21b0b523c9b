#include "errorreportwindow.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace shell {

namespace {
constexpr int kWidth = 120;
constexpr int kHeight = 320;
constexpr int kMargin = 5; ///< the box is 10 smaller than the window in both directions
} // namespace

ErrorReportWindow::ErrorReportWindow(const QString &text, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Greška"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    box_ = new QPlainTextEdit(this);
    box_->setReadOnly(true);
    box_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box_->setPlainText(shown);
    layout->addWidget(box_);
    resize(kWidth, kHeight);
}

void ErrorReportWindow::showReport(const QString &text, QWidget *parent)
{
    ErrorReportWindow window(text, parent ? parent : QApplication::activeWindow());
    window.exec();
}

} // namespace shell
