#pragma once

#include <QValidator>

class QLineEdit;

namespace base {

/// Lets a text box of a C(n) field take at most n characters, counted as the field counts them
/// (code points: an emoji is one character though it is two UTF-16 units).
class CharacterWidthValidator : public QValidator {
public:
    CharacterWidthValidator(int width, QObject *parent = nullptr) : QValidator(parent), width_(width) {}
    State validate(QString &input, int &pos) const override;
    int width() const { return width_; }

private:
    int width_;
};

/// Limits a line edit to `width` characters of a C(n) field: its length in UTF-16 units is set
/// to what n characters may take, and a validator counts the characters themselves.
void limitToCharacters(QLineEdit &edit, int width);

} // namespace base
