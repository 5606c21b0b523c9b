#pragma once

#include "engine/value.h"

class QLineEdit;

namespace base {

/// The busy notice: on shows " Radim ... " in the message window without waiting, off removes it.
void Talk(bool on);

/// Sounds the system beep. The platform's beep has no pitch or length of its own, so the
/// frequency and duration (default 100 and 500 ms) are not heard.
void TON(int frequency = 100, int durationMs = 500);

/// Discards every keystroke that is waiting to be handled.
void ClearKeyboarBuffer();

/// The text box's text trimmed and padded on the left with "0" to the box's maximum length.
/// A maximum length of 0 shows "GREŠKA maxlength je jednaka 0!" and gives false; without a
/// text box the result is false.
engine::Value btoz(const QLineEdit *box = nullptr);

} // namespace base
