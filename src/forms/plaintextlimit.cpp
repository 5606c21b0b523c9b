#include "plaintextlimit.h"

#include "engine/textwidth.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace forms {

PlainTextWidthLimit::PlainTextWidthLimit(QPlainTextEdit &edit) : QObject(&edit), edit_(edit)
{
    // Where the last edit began: the caret goes back there when the edit is not taken.
    connect(edit.document(), &QTextDocument::contentsChange, this, [this](int position, int, int) { changeAt_ = position; });
    fitting_ = edit.toPlainText();
}

bool PlainTextWidthLimit::admit()
{
    if (restoring_) return false;
    const QString now = edit_.toPlainText();
    if (width_ <= 0 || engine::textWidth(now) <= width_) {
        fitting_ = now;
        return true;
    }
    QApplication::beep();
    const int at = std::clamp(changeAt_, 0, int(fitting_.size()));
    restoring_ = true;
    edit_.setPlainText(fitting_);
    QTextCursor caret = edit_.textCursor();
    caret.setPosition(at);
    edit_.setTextCursor(caret);
    restoring_ = false;
    return false;
}

void PlainTextWidthLimit::remember() { fitting_ = edit_.toPlainText(); }

} // namespace forms
