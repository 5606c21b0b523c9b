#include "uniplustext.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace exchange {

Windows1250Text::Windows1250Text() = default;

char Windows1250Text::byteOf(char16_t c)
{
    const auto found = cache_.constFind(c);
    if (found != cache_.constEnd()) return *found;
    QStringEncoder encoder("windows-1250");
    const QByteArray bytes = encoder.encode(QString(QChar(c)));
    // A lacking character comes back as an error, a substitute or a "?" of the encoder's own.
    char byte = '\0';
    if (encoder.isValid() && !encoder.hasError() && bytes.size() == 1 && bytes[0] != '?' && bytes[0] != '\x1a')
        byte = bytes[0];
    cache_.insert(c, byte);
    return byte;
}

QByteArray Windows1250Text::encode(const QString &text)
{
    QByteArray out;
    encodeInto(out, text);
    return out;
}

void Windows1250Text::encodeInto(QByteArray &out, QStringView text)
{
    // One byte a character at most: written through a pointer into room made once.
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *to = out.data() + start;
    const char16_t *from = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
#if defined(__SSE2__)
        // Sixteen characters at a time while they are ASCII, one byte each.
        if (text.size() - i >= 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i + 8));
            const __m128i high = _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(short(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(to), _mm_packus_epi16(a, b));
                to += 16;
                i += 15;
                continue;
            }
        }
#endif
        // Four characters at a time while they are ASCII, one byte each.
        if constexpr (std::endian::native == std::endian::little) {
            if (text.size() - i >= 4) {
                std::uint64_t w;
                std::memcpy(&w, from + i, sizeof w);
                if ((w & 0xFF80FF80FF80FF80ULL) == 0) {
                    to[0] = char(w);
                    to[1] = char(w >> 16);
                    to[2] = char(w >> 32);
                    to[3] = char(w >> 48);
                    to += 4;
                    i += 3;
                    continue;
                }
            }
        }
        const char16_t c = from[i];
        if (c < 0x80) {
            *to++ = char(c);
            continue;
        }
        const char byte = QChar::isSurrogate(c) ? '\0' : byteOf(c);
        if (byte != '\0') {
            *to++ = byte;
            continue;
        }
        // A character beyond the basic plane is two code units and one "?".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        *to++ = '?';
        ++unmappable_;
    }
    out.truncate(to - out.constData());
}

} // namespace exchange
