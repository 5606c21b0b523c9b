/*
 * Passes short notices to the one installed sink, which is held by plain pointer and not owned.
 * Without a sink, message texts are dropped and boxes become log warnings.
 */
#include "notices.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtGlobal>

namespace base {

namespace {
NoticeSink *g_sink = nullptr;
/// Counts the messages shown, so that a brief notice's timer clears only its own message.
int g_shown = 0;
}

NoticeSink *setNoticeSink(NoticeSink *sink)
{
    NoticeSink *previous = g_sink;
    g_sink = sink;
    return previous;
}

void showMessage(const QString &text, bool wait)
{
    ++g_shown;
    if (g_sink)
        g_sink->showMessage(text, wait);
}

void showForASecond(const QString &text)
{
    showMessage(text);
    // Read after showMessage has raised the counter, so it is this message's own number. If it is
    // 5 and another message makes the counter 6, the timer finds them unequal and leaves the newer
    // text alone.
    const int mine = g_shown;
    QTimer::singleShot(1000, QCoreApplication::instance(), [mine] {
        if (mine == g_shown) clearMessage();
    });
}

void showMessageFor(const QString &text, int milliseconds)
{
    ++g_shown;
    if (g_sink)
        g_sink->showTimedMessage(text, milliseconds);
}

void clearMessage()
{
    if (g_sink)
        g_sink->clearMessage();
}

void messageBox(const QString &text)
{
    if (g_sink)
        g_sink->messageBox(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

void messageBox(const QString &text, int type, const QString &title)
{
    if (g_sink)
        g_sink->titledMessageBox(text, type, title);
    else
        qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
}

} // namespace base
