#include "appset.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace base {

namespace {
/// The one settings object; appset() resets it in place, so references to it stay valid.
AppSettings *&instance()
{
    static AppSettings *settings = nullptr;
    return settings;
}
} // namespace

QString defaultUserTempDir()
{
    const QString fallback = QDir::home().filePath(QStringLiteral("Zunt_tmp"));
    if (QCoreApplication::organizationName().isEmpty()) return fallback;
    return QSettings().value(QStringLiteral("Paths/userTempDir"), fallback).toString();
}

AppSettings &oappset()
{
    if (!instance()) return appset();
    return *instance();
}

AppSettings &appset()
{
    static AppSettings settings;
    settings = AppSettings();
    settings.cuser_temp_dir = defaultUserTempDir();
    instance() = &settings;
    return settings;
}

} // namespace base
