#pragma once
// The benchmarks that build windows run them on Qt's offscreen platform. That platform cannot
// hand a window's size limits on to a window system and prints a line saying so for every
// window given a fixed or minimum size; that one line is dropped here, every other message
// goes out as before.


#include "base/runtimefolder.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace benchsupport {

inline QtMessageHandler &earlierHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

/// Chooses the offscreen platform unless QT_QPA_PLATFORM names one, and drops its size-hint note;
/// gives the run a private runtime folder where the desktop provides none.
inline void useOffscreenPlatform()
{
    static const auto runtimeFolder = base::providePrivateRuntimeFolder();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    earlierHandler() = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (text.startsWith(QLatin1String("This plugin does not support propagateSizeHints()"))) return;
        if (QtMessageHandler earlier = earlierHandler())
            earlier(type, context, text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    });
}

} // namespace benchsupport
