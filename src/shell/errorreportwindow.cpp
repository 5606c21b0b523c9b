#include "errorreportwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 320;
constexpr int kMargin = 5;
} // namespace

ErrorReportWindow::ErrorReportWindow(const QString &text, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("errorreport"));
    setWindowTitle(QStringLiteral("Greška u radu programa"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    box_ = new QPlainTextEdit(this);
    box_->setReadOnly(true);
    box_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The captions stand in one column, so the values line up.
    box_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box_->setPlainText(shown);
    layout->addWidget(box_, 1);

    copy_ = new QPushButton(QStringLiteral("&Kopiraj"), this);
    copy_->setObjectName(QStringLiteral("cmdCopy"));
    copy_->setToolTip(QStringLiteral("Kopira cijeli izvještaj o grešci, da ga možete poslati podršci"));
    copy_->setAutoDefault(false);
    close_ = new QPushButton(QStringLiteral("&Zatvori"), this);
    close_->setObjectName(QStringLiteral("cmdClose"));
    close_->setDefault(true);
    connect(copy_, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(box_->toPlainText()); });
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    resize(kWidth, kHeight);
    close_->setFocus();
}

void ErrorReportWindow::showReport(const QString &text, QWidget *parent)
{
    ErrorReportWindow window(text, parent ? parent : QApplication::activeWindow());
    window.exec();
}

} // namespace shell
