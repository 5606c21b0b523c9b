#include "desktopicon.h"

#include <QStandardPaths>

namespace auxui {

QIcon desktopIcon(const QString &name)
{
    // The colour pictures where the theme still has them, else its one-colour (symbolic) ones.
    const QString patterns[] = {QStringLiteral("icons/Adwaita/%1/legacy/%2.png%3"),
                                QStringLiteral("icons/Adwaita/%1/%3/%2-symbolic.symbolic.png")};
    for (const QString &pattern : patterns) {
        QIcon icon;
        for (const char *size : {"16x16", "22x22", "24x24", "32x32", "48x48"})
            for (const char *folder : {"actions", "categories", "mimetypes"}) {
                const bool legacy = pattern.contains(QLatin1String("legacy"));
                const QString file = QStandardPaths::locate(
                    QStandardPaths::GenericDataLocation,
                    QString(pattern).arg(QLatin1String(size), name, legacy ? QString() : QString::fromLatin1(folder)));
                if (!file.isEmpty()) {
                    icon.addFile(file);
                    break;
                }
            }
        if (!icon.isNull()) return icon;
    }
    return QIcon::fromTheme(name);
}

} // namespace auxui
