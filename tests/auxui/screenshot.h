#pragma once

#include <QDir>
#include <QWidget>

/// Saves a picture of a window into the folder NCTS_SCREENSHOTS names, for looking at the test
/// windows (under Xvfb or offscreen); nothing without that variable.
inline void saveScreenshot(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("NCTS_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
