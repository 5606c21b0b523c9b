#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace shell {

/// A button caption handed to `dialog`; std::nullopt stands for a value that is not text.
using DialogCaption = std::optional<QString>;

/// The window title of `dialog`: "Poruka" when none is passed; an empty text stays empty.
QString dialogTitle(const std::optional<QString> &title);

/// The buttons of `dialog`, in order: each caption that is a non-empty text, unchanged (blanks
/// included, commas included). A first caption that is not text becomes "U redu"; when no
/// button remains at all, one "U redu" button is shown so that the dialog can be answered.
QStringList dialogCaptions(const DialogCaption &c1, const DialogCaption &c2 = std::nullopt,
                           const DialogCaption &c3 = std::nullopt,
                           const DialogCaption &c4 = std::nullopt);

/// Number of lines a message takes when wrapped at `width` characters (words move to the next
/// line whole; a word longer than a line is broken). Line breaks (CR, LF, CR LF) start lines.
int wrappedLineCount(const QString &message, int width = 50);

/// Sizes of the message dialog, in pixels.
struct DialogGeometry {
    int buttonWidth = 0;
    int buttonHeight = 24;
    int groupWidth = 0;
    int groupHeight = 0;
    int editHeight = 0;
    int formWidth = 0;
    int formHeight = 0;
};

/// Lays out the dialog: one button per caption stacked in a group with room for one more, every
/// button as wide as the widest caption plus 10 (at least 84), the message box grown to
/// (lines + 2) x 14 pixels when it is lower (never shrunk), the form as high as the higher of
/// the group and the message box. `textWidth` measures a caption in the button font.
DialogGeometry dialogGeometry(const QStringList &captions, const QString &message,
                              int editDesignHeight,
                              const std::function<int(const QString &)> &textWidth);

} // namespace shell
