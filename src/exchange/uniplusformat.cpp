#include "uniplusformat.h"
#include "engine/value.h"

#include <QStringList>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace exchange {

bool uniplusAmountInto(std::int64_t cents, UniplusShortText &out)
{
    // Written from the right: two decimals, the comma, the whole units, the sign. The file is
    // tens of thousands of amounts, so no formatting through QString::arg.
    const bool negative = cents < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    char16_t text[32];
    int at = 32;
    text[--at] = char16_t(u'0' + magnitude % 10);
    magnitude /= 10;
    text[--at] = char16_t(u'0' + magnitude % 10);
    magnitude /= 10;
    text[--at] = u',';
    do {
        text[--at] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (negative) text[--at] = u'-';
    out.size = 0;
    if (32 - at > 12) return false;
    out.size = 32 - at;
    std::copy(text + at, text + 32, out.text);
    return true;
}

std::optional<QString> uniplusAmount(std::int64_t cents)
{
    UniplusShortText text;
    if (!uniplusAmountInto(cents, text)) return std::nullopt;
    return text.view().toString();
}

UniplusShortText uniplusDateText(const QDate &date)
{
    UniplusShortText out;
    int y = 0, m = 0, d = 0;
    if (date.isValid()) date.getDate(&y, &m, &d);
    if (!date.isValid()) {
        std::fill_n(out.text, 8, u' ');
        out.size = 8;
    } else if (y < 1000 || y > 9999) {
        const QString text = date.toString(QStringLiteral("yyyyMMdd"));
        out.size = std::min<qsizetype>(text.size(), qsizetype(std::size(out.text)));
        std::copy_n(reinterpret_cast<const char16_t *>(text.utf16()), out.size, out.text);
    } else {
        const char16_t text[8] = {char16_t(u'0' + y / 1000),     char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                                  char16_t(u'0' + y % 10),       char16_t(u'0' + m / 10),       char16_t(u'0' + m % 10),
                                  char16_t(u'0' + d / 10),       char16_t(u'0' + d % 10)};
        std::copy_n(text, 8, out.text);
        out.size = 8;
    }
    return out;
}

QString uniplusDate(const QDate &date) { return uniplusDateText(date).view().toString(); }

QString uniplusField(const QString &value)
{
    QString s = value;
    s.replace(QChar(kUniplusDelimiter), QLatin1Char(' '));
    return s;
}

namespace {

/// Writes a value and its terminator from `out` on: "#", CR and LF each a blank, CR LF one
/// blank. Answers the place after the terminator; at most the value's length and one more.
char16_t *writeField(char16_t *out, QStringView value)
{
    const char16_t *p = value.utf16();
    const char16_t *const end = p + value.size();
    while (p < end) {
#if defined(__SSE2__)
        // Eight characters at a time while none of them is to change.
        if (end - p >= 8) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(w, _mm_set1_epi16(short(kUniplusDelimiter))),
                                                           _mm_cmpeq_epi16(w, _mm_set1_epi16(short(u'\r')))),
                                              _mm_cmpeq_epi16(w, _mm_set1_epi16(short(u'\n'))));
            if (_mm_movemask_epi8(hits) == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out), w);
                out += 8;
                p += 8;
                continue;
            }
        }
#endif
        // Four characters at a time while none of them is to change.
        if constexpr (std::endian::native == std::endian::little) {
            if (end - p >= 4) {
                std::uint64_t w;
                std::memcpy(&w, p, sizeof w);
                if (!engine::holdsUnit(w, kUniplusDelimiter) && !engine::holdsUnit(w, u'\r') && !engine::holdsUnit(w, u'\n')) {
                    std::memcpy(out, p, sizeof w);
                    out += 4;
                    p += 4;
                    continue;
                }
            }
        }
        char16_t c = *p++;
        if (c == kUniplusDelimiter || c == u'\n') {
            c = u' ';
        } else if (c == u'\r') {
            c = u' ';
            if (p < end && *p == u'\n') ++p; // CR LF: one blank
        }
        *out++ = c;
    }
    *out++ = kUniplusDelimiter;
    return out;
}

} // namespace

void appendUniplusField(QString &line, QStringView value)
{
    const qsizetype start = line.size();
    line.resize(start + value.size() + 1);
    char16_t *const begin = reinterpret_cast<char16_t *>(line.data());
    line.truncate(writeField(begin + start, value) - begin);
}

namespace {

/// Whether `n` characters from `p` hold exactly `terminators` "#" and no CR or LF.
bool onlyTerminators(const char16_t *p, qsizetype n, qsizetype terminators)
{
    qsizetype hashes = 0;
    bool breaks = false;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i hash = _mm_set1_epi16(short(kUniplusDelimiter)), cr = _mm_set1_epi16(short(u'\r')),
                  lf = _mm_set1_epi16(short(u'\n'));
    __m128i seen = _mm_setzero_si128();
    while (i + 8 <= n) {
        // "#" counted per lane (a match is -1), added up at least every 32768 characters so
        // that no lane overflows.
        __m128i lanes = _mm_setzero_si128();
        for (int k = 0; k < 4096 && i + 8 <= n; ++k, i += 8) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(w, hash));
            seen = _mm_or_si128(seen, _mm_or_si128(_mm_cmpeq_epi16(w, cr), _mm_cmpeq_epi16(w, lf)));
        }
        alignas(16) std::uint16_t counts[8];
        _mm_store_si128(reinterpret_cast<__m128i *>(counts), lanes);
        for (const std::uint16_t c : counts) hashes += c;
    }
    breaks = _mm_movemask_epi8(seen) != 0;
#endif
    for (; i < n; ++i) {
        hashes += p[i] == kUniplusDelimiter;
        breaks = breaks || p[i] == u'\r' || p[i] == u'\n';
    }
    return hashes == terminators && !breaks;
}

} // namespace

QString uniplusLine(std::initializer_list<QStringView> fields)
{
    qsizetype size = qsizetype(fields.size());
    for (QStringView f : fields) size += f.size();
    QString line(size, Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(line.data());
    // In almost every line no value holds a "#", a CR or an LF: the values are copied as they
    // are, each with its terminator, and one look over the whole line finds as many "#" as
    // there are fields and no line break. Else the line is written again value by value.
    char16_t *out = begin;
    for (QStringView f : fields) {
        // Most values are a few characters or none: copied here rather than by a call.
        const char16_t *from = f.utf16();
        qsizetype left = f.size();
#if defined(__SSE2__)
        for (; left >= 8; left -= 8, from += 8, out += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_loadu_si128(reinterpret_cast<const __m128i *>(from)));
#endif
        // The rest, fewer than eight: four, two and one at a time.
        if (left >= 4) {
            std::memcpy(out, from, 4 * sizeof(char16_t));
            out += 4;
            from += 4;
            left -= 4;
        }
        if (left >= 2) {
            std::memcpy(out, from, 2 * sizeof(char16_t));
            out += 2;
            from += 2;
            left -= 2;
        }
        if (left > 0) *out++ = *from;
        *out++ = kUniplusDelimiter;
    }
    if (onlyTerminators(begin, size, qsizetype(fields.size()))) return line;
    out = begin;
    for (QStringView f : fields) out = writeField(out, f);
    line.truncate(out - begin);
    return line;
}

std::int64_t uniplusCents(double amount, double rate)
{
    // The same double product and the same rounding as ROUND(amount * rate, 2) of the prints, so
    // that file and print state one kuna figure per line.
    const double v = amount * rate;
    // That rounding rounds the product's 15-digit decimal form. Below a million that form lies
    // within 5e-8 cent of the product, and the product times 100 within 1.2e-8 cent of its
    // double: a product whose cents are more than 1e-6 away from a half cent rounds as its
    // double times 100 does, without writing the number out. Nearer a half (where the
    // 15-digit form decides) and beyond a million the rounding itself answers.
    const double a = std::fabs(v);
    if (a < 1e6) {
        const double x = a * 100;
        const double whole = std::floor(x);
        const double fraction = x - whole;
        if (std::fabs(fraction - 0.5) > 1e-6) {
            const std::int64_t cents = std::int64_t(whole) + (fraction > 0.5 ? 1 : 0);
            return v < 0 ? -cents : cents;
        }
    }
    return engine::toUnits(v, 2);
}

namespace {

/// The number value of a text as the legacy VAL reads it: an optional sign and the digits that
/// lead the text after blanks; 0 when there are none.
std::int64_t leadingNumber(const QString &text)
{
    const QString s = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) negative = s[i++] == QLatin1Char('-');
    std::int64_t value = 0;
    for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128 && value < 100000000000000LL; ++i)
        value = value * 10 + (s[i].unicode() - '0');
    return negative ? -value : value;
}

/// The digit a character stands for; '0' for anything else.
QChar digitAt(const QString &text, qsizetype index)
{
    if (index < 0 || index >= text.size()) return QLatin1Char('0');
    const QChar c = text[index];
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c : QLatin1Char('0');
}

QString documentNumber(const QString &number)
{
    if (number.contains(QLatin1String("ZL"))) {
        QStringList parts = number.split(QLatin1Char('-'));
        for (QString &part : parts) part = part.trimmed();
        const QString part1 = parts.value(0);
        const QString part2 = parts.value(1);
        const QString part3 = parts.value(2);
        // A part 2 of five or more digits is written whole, never cut.
        return QStringLiteral("S") + digitAt(part3, part3.size() - 1) + QLatin1Char('-') + part1 + QLatin1Char('-') +
               QStringLiteral("%1").arg(leadingNumber(part2), 4, 10, QLatin1Char(' '));
    }
    const qsizetype dash = number.indexOf(QLatin1Char('-'));
    if (dash < 1) return number;
    const QStringView head = QStringView(number).left(dash).trimmed();
    QString out;
    out.reserve(3 + head.size());
    out.append(QLatin1Char('S')).append(digitAt(number, dash + 2)).append(QLatin1Char('-')).append(head);
    return out;
}

QString position(const QString &value)
{
    if (QStringView(value).trimmed().isEmpty()) return value;
    // The parts between "-" and "/", each trimmed; only the first three count.
    QStringView parts[3];
    qsizetype count = 0, from = 0;
    for (qsizetype i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] != QLatin1Char('-') && value[i] != QLatin1Char('/')) continue;
        if (count < 3) parts[count] = QStringView(value).mid(from, i - from).trimmed();
        ++count;
        from = i + 1;
    }
    // A part 3 longer than four characters is written whole, never cut.
    const QStringView part3 = parts[2];
    QString out;
    out.reserve(parts[0].size() + parts[1].size() + std::max<qsizetype>(4, part3.size()));
    out.append(parts[0]).append(parts[1]);
    for (qsizetype i = part3.size(); i < 4; ++i) out.append(QLatin1Char('0'));
    out.append(part3);
    return std::move(out).trimmed();
}

} // namespace

QString transformtocustomformat(const QString &tcFormatId, const QString &tcDataID, const QString &teData)
{
    Q_UNUSED(tcFormatId)
    const QString field = tcDataID.trimmed().toLower();
    if (field == QLatin1String("x_broj_dokumenta")) return documentNumber(teData);
    if (field == QLatin1String("x_projekt")) return position(teData);
    return teData;
}

QString uniplusDocumentNumber(const QString &number) { return documentNumber(number); }

QString uniplusPosition(const QString &value) { return position(value); }

} // namespace exchange
