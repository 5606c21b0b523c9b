#pragma once

#include "stdcontrols.h"

#include <QString>

namespace forms {

/// The quick-fill combo box (`xcboqfill`): as the user types, the text is completed from the
/// first list item that begins with it (letter case ignored) and the completed rest is
/// selected, so that the next key replaces it. Cursor keys, Enter, Tab and function keys never
/// complete, nor does a change that leaves the caret before the first character.
class QuickFillComboBox : public StdComboBox {
    Q_OBJECT
public:
    explicit QuickFillComboBox(QWidget *parent = nullptr);

    /// The exact-comparison setting ("ON" or "OFF") found when the box received the focus.
    QString coldexact() const { return oldExact_; }
    /// How many completions ran (each run of handlekey).
    int completions() const { return completions_; }

    /// Completes the text before the caret from the list, by prefix with exact comparison off.
    void handlekey();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void interactiveChange();

    QString oldExact_;
    int lastKey_ = 0;
    bool hadSelection_ = false;
    int completions_ = 0;
};

} // namespace forms
