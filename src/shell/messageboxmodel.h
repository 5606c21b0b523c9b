#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace shell {

/// Answers of the message box: the codes of the platform's standard message box.
enum MessageBoxCode {
    MbClosed = -1, ///< closed by its close box
    MbOk = 1,
    MbCancel = 2,
    MbAbort = 3,
    MbRetry = 4,
    MbIgnore = 5,
    MbYes = 6,
    MbNo = 7,
};

/// The icon a message box shows (type AND 112).
enum class MessageBoxIcon { None, Stop, Question, Exclamation, Information };

/// One button of the message box.
struct MessageBoxButton {
    int code = MbOk;
    QString caption;  ///< "U redu", "Odustani", ...
    QChar accessKey;  ///< the letter that presses it with Alt, or a null QChar
    /// The caption with the access key marked for a button ("&Da").
    QString buttonText() const;
};

/// What a message box of given type bits shows and answers.
struct MessageBoxPlan {
    QList<MessageBoxButton> buttons;   ///< left to right
    MessageBoxIcon icon = MessageBoxIcon::None;
    std::optional<int> defaultIndex;   ///< the button Enter presses, if any
    std::optional<int> escapeCode;     ///< what Esc answers; none: Esc does nothing
};

/// The buttons, icon, default button and Esc answer for the type bits of a message box:
/// type AND 7 the buttons, AND 112 the icon, AND 768 the default button.
MessageBoxPlan messageBoxPlan(int type);

} // namespace shell
