#pragma once

#include <QObject>
#include <QString>

class QPlainTextEdit;

namespace forms {

/// Holds a multi-line box bound to a C(n) field to n characters, counted as the field counts
/// them, as a line box of such a field is held. The field would cut a longer text to n when it
/// is written, unseen by the user, so an edit that makes the text longer (typed, pasted or
/// dropped) is not taken: the box beeps and shows the text from before the edit again, the
/// caret where the edit began.
class PlainTextWidthLimit : public QObject {
public:
    explicit PlainTextWidthLimit(QPlainTextEdit &edit);

    /// The field's width in characters; 0 for no limit (a memo, an unbound box).
    void setWidth(int width) { width_ = width; }
    int width() const { return width_; }

    /// The box's handler of each text change asks this first. True: the text fits and is the one
    /// to go back to. False: it did not fit and the text from before is shown again (the change
    /// that puts it back is answered false too); the handler then takes no change.
    bool admit();
    /// The text the box shows by code is the one to go back to.
    void remember();

private:
    QPlainTextEdit &edit_;
    int width_ = 0;
    QString fitting_;
    int changeAt_ = 0;
    bool restoring_ = false;
};

} // namespace forms
