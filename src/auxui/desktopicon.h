#pragma once

#include <QIcon>
#include <QString>

namespace auxui {

/// A picture of the desktop theme by its name ("document-new"): the colour pictures of the
/// Adwaita theme (package adwaita-icon-theme), else the theme Qt is given; null when neither has it.
QIcon desktopIcon(const QString &name);

} // namespace auxui
