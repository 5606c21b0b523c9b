/*
 * Shows a message in a label and, when asked, holds the caller in a nested event loop. `loop_`
 * points to that loop on showText's stack and is set only while a wait runs; the timer, clearText
 * and the event filter all go by it. The filter stays on the host for its resizes and is put on
 * the whole application only for the length of a wait.
 */
#include "waitwindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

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
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    // A timeout during a wait leaves the message up; showText hides it when the wait ends.
    connect(timer_, &QTimer::timeout, this, [this] {
        if (!loop_) hide();
    });
    // The corner is the main window's: a maximised or resized main window keeps the message in it.
    if (host) host->installEventFilter(this);
    hide();
}

void WaitWindow::placeInCorner()
{
    // Sized first, because the position depends on the label's width: a host 800 wide and a label
    // 200 wide give x = 592. A host too narrow gives x = 0.
    adjustSize();
    if (QWidget *host = parentWidget())
        move(std::max(0, host->width() - width() - kMargin), kMargin);
    raise();
}

void WaitWindow::showText(const QString &text, bool wait, int milliseconds)
{
    setText(text);
    placeInCorner();
    show();
    // Stops the countdown of an earlier message, which would otherwise hide this one too soon.
    timer_->stop();
    if (!wait) {
        timer_->start(std::max(milliseconds, 0));
        return;
    }
    // A call made during a wait only replaces the text and returns at once; the first caller goes
    // on waiting.
    if (loop_)
        return;
    QEventLoop loop;
    loop_ = &loop;
    QCoreApplication::instance()->installEventFilter(this);
    loop.exec();
    // Cleared before the local loop goes out of scope, so no later event reaches a dead pointer.
    loop_ = nullptr;
    QCoreApplication::instance()->removeEventFilter(this);
    hide();
}

void WaitWindow::clearText()
{
    timer_->stop();
    hide();
    clear();
    if (loop_)
        loop_->quit();
}

bool WaitWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        if (isVisible()) placeInCorner();
        return false;
    }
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
