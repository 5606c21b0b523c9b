#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringEncoder>

namespace exchange {

/// Encodes text in Windows-1250 through QStringEncoder: a character the code page lacks becomes
/// one "?" and is counted.
class Windows1250Text {
public:
    Windows1250Text();
    QByteArray encode(const QString &text);
    /// Appends the text's bytes to `out`.
    void encodeInto(QByteArray &out, QStringView text);
    /// Characters written as "?" so far.
    int unmappable() const { return unmappable_; }

private:
    /// The byte of one character outside ASCII; '\0' when the code page lacks it.
    char byteOf(char16_t c);

    QHash<char16_t, char> cache_;
    int unmappable_ = 0;
};

} // namespace exchange
