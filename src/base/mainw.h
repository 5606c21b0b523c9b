#pragma once

#include "engine/propertybag.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QMainWindow;

namespace base {

/// A colour number of the legacy runtime (red + 256 × green + 65536 × blue) as a colour;
/// "12632256" is light grey.
QColor colorFromNumber(const QString &number);

/// The main window's icon when none is given: the program file's name with the extension
/// ".png" in the folder, else in its sub-folder "Graphic"; empty when neither exists.
QString mainWindowIconFile(const QString &programFile, const QString &folder);

/// Where the status line stands on a main window of the given size: left 2, 30 pixels above
/// the bottom, the window's width less 2.
QRect statusLineGeometry(const QSize &window, int height);

/// The caption `main_w1` gives: the caption, ten blanks, "Vudirezez: ", the trimmed firm
/// name, "( ", the business year and ")".
QString mainW1Caption(const QString &caption, const QString &firmName, const QString &businessYear);

/// Sets the main window up (caption, icon, colour and picture from the public variables
/// `bojapozx` and `slikapozx`, no close button, maximised) and gives it one `statusbox`.
void main_w(QMainWindow *window, const std::optional<QString> &caption = std::nullopt,
            const std::optional<QString> &icon = std::nullopt,
            engine::PropertyBag *publicVariables = nullptr);

/// Puts the firm and business year into the main window's caption (mainW1Caption); the
/// caption is the caller's, else empty.
void main_w1(QMainWindow *window, const std::optional<QString> &caption, const QString &firmName,
             const QString &businessYear);

} // namespace base
