#include "notices.h"

#include <QtGlobal>

namespace base {

namespace {
NoticeSink *g_sink = nullptr;
}

NoticeSink *setNoticeSink(NoticeSink *sink)
{
    NoticeSink *previous = g_sink;
    g_sink = sink;
    return previous;
}

void showMessage(const QString &text, bool wait)
{
    if (g_sink)
        g_sink->showMessage(text, wait);
}

void showMessageFor(const QString &text, int milliseconds)
{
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
