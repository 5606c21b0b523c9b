#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace shell {

/// What a modal question of the shell asks: the window kind, its texts and its buttons.
struct DialogRequest {
    enum class Kind { Dialog, MessageBox };
    Kind kind = Kind::Dialog;
    QString title;
    QString message;
    QStringList captions;          ///< button captions, left to right or top to bottom
    QList<int> codes;              ///< the answer each button gives, in the order of `captions`
    std::optional<int> defaultIndex; ///< index of the default button, if any
};

/// Answers a question instead of a window (used by tests and by runs without a screen).
using DialogAnswerer = std::function<int(const DialogRequest &)>;

/// Installs the process-wide answerer (an empty function: show the windows); returns the
/// previous one.
DialogAnswerer setDialogAnswerer(DialogAnswerer answerer);
/// The answerer installed, or an empty function.
const DialogAnswerer &dialogAnswerer();

} // namespace shell
