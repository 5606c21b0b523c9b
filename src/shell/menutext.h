#pragma once

#include <QKeySequence>
#include <QString>

namespace shell {

/// A menu prompt as an action shows it: "\<" marks the access key that follows, "&" is a
/// literal ampersand.
QString menuCaption(const QString &prompt);
/// Whether a prompt stands for a separator line ("\-").
bool isSeparatorPrompt(const QString &prompt);

/// The shortcut of a key name such as "CTRL+N", "ALT+F4", "SHIFT+F2", "CTRL+PGDN" or "F5"
/// (any letter case); an empty sequence for a name it does not know.
QKeySequence shortcutFromKeyName(const QString &keyName);

} // namespace shell
