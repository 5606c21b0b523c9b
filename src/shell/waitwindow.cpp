#include "waitwindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

#include <algorithm>

namespace shell {

namespace {
const int kMargin = 8;
}

WaitWindow::WaitWindow(QWidget *host)
    : QLabel(host)
{
    setObjectName(QStringLiteral("waitWindow"));
    setTextFormat(Qt::PlainText);
    setMargin(6);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("background: #ffffe1; color: black; border: 1px solid #808080;"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void WaitWindow::placeInCorner()
{
    adjustSize();
    if (QWidget *host = parentWidget())
        move(std::max(0, host->width() - width() - kMargin), kMargin);
    raise();
}

void WaitWindow::showText(const QString &text, bool wait)
{
    setText(text);
    placeInCorner();
    show();
    if (!wait || loop_)
        return;
    QEventLoop loop;
    loop_ = &loop;
    QCoreApplication::instance()->installEventFilter(this);
    loop.exec();
    loop_ = nullptr;
    QCoreApplication::instance()->removeEventFilter(this);
    hide();
}

void WaitWindow::clearText()
{
    hide();
    clear();
    if (loop_)
        loop_->quit();
}

bool WaitWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
        if (loop_)
            loop_->quit();
        return true;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ShortcutOverride:
        return true;
    default:
        return QLabel::eventFilter(watched, event);
    }
}

} // namespace shell
