#include "widthvalidator.h"

#include "engine/textwidth.h"

#include <QLineEdit>

namespace base {

QValidator::State CharacterWidthValidator::validate(QString &input, int &) const
{
    return engine::textWidth(input) <= width_ ? Acceptable : Invalid;
}

void limitToCharacters(QLineEdit &edit, int width)
{
    // n characters take at most 2n units; QLineEdit counts units.
    edit.setMaxLength(std::min(2 * width, 32767));
    auto *existing = dynamic_cast<const CharacterWidthValidator *>(edit.validator());
    if (existing && existing->parent() == &edit && existing->width() == width) return;
    if (existing && existing->parent() == &edit) delete existing;
    edit.setValidator(new CharacterWidthValidator(width, &edit));
}

} // namespace base
