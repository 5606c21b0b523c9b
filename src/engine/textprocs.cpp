/*
 * Cuts texts into lines or pieces, fills arrays from them, swaps line breaks for markers and maps
 * letters between code pages. The array functions get their pieces from textPieces(), which hands
 * an empty marker on to textLines(); both end in dropFinalEmpty(). The functions share no changing
 * state and need no order of calls. f_cpconvert() takes byte texts, one character per byte, while
 * toWindows1250() and fromWindows1250() stand where Unicode text meets bytes.
 */
#include "textprocs.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>

namespace engine {

namespace {

const QChar kCR(u'\r');
const QChar kLF(u'\n');

// One empty piece goes at most: "a\n\n" gives "a" and "". A list of one stays, so an empty text
// still yields one piece.
QStringList dropFinalEmpty(QStringList pieces)
{
    if (pieces.size() > 1 && pieces.constLast().isEmpty()) pieces.removeLast();
    return pieces;
}

} // namespace

QStringList textLines(const QString &text, bool trimBlanks)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != kCR && c != kLF) continue;
        lines << text.mid(start, i - start);
        // Steps over the LF of a pair, so that "a\r\nb" gives two lines without an empty one
        // between them.
        if (c == kCR && i + 1 < text.size() && text.at(i + 1) == kLF) ++i;
        start = i + 1;
    }
    lines << text.mid(start);
    // Trimming comes before the final drop, so a last line made of blanks alone is dropped too.
    if (trimBlanks)
        for (QString &l : lines) l = alltrim(l);
    return dropFinalEmpty(std::move(lines));
}

QStringList textPieces(const QString &text, const QString &marker)
{
    if (marker.isEmpty()) return textLines(text);
    return dropFinalEmpty(text.split(marker));
}

QString encodeCRLF(const QString &tcdata)
{
    QString s = tcdata;
    s.replace(kCR, QLatin1String("&CR"));
    s.replace(kLF, QLatin1String("&LF"));
    return s;
}

QString decodeCRLF(const QString &tcdata)
{
    QString s = tcdata;
    s.replace(QLatin1String("&CR"), QString(kCR));
    s.replace(QLatin1String("&LF"), QString(kLF));
    return s;
}

QString removeCRLF(const QString &tcdata)
{
    QString s = tcdata;
    s.remove(kCR);
    s.remove(kLF);
    return s;
}

QString CRLFtoSpace(const QString &tcdata)
{
    QString s = tcdata;
    // Pairs go first; otherwise each CR LF would leave two blanks.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(kCR, QLatin1Char(' '));
    s.replace(kLF, QLatin1Char(' '));
    return s;
}

namespace {

void fillOneDim(const QStringList &pieces, Array &out)
{
    out.resizeOneDim(int(pieces.size()));
    for (int i = 0; i < int(pieces.size()); ++i) out.at(i) = Value::text(pieces.at(i));
}

} // namespace

bool stringtoarray(const QString &tcinpstr, Array *taretarray)
{
    if (!taretarray) return false;
    fillOneDim(textLines(tcinpstr), *taretarray);
    return true;
}

bool stringtoarray(const QString &tcinpstr, Array *taretarray, const QString &tcrowmark)
{
    if (!taretarray) return false;
    fillOneDim(textPieces(tcinpstr, tcrowmark), *taretarray);
    return true;
}

bool stringtoarray(const QString &tcinpstr, Array *taretarray, const QString &tcrowmark,
                   const QString &tccolmark, std::optional<int> tncolnum)
{
    if (!taretarray) return false;
    const QStringList rows = textPieces(tcinpstr, tcrowmark);
    if (rows.isEmpty()) return true;
    Array &out = *taretarray;
    const int rowCount = int(rows.size());

    if (!tccolmark.isEmpty()) {
        int cols = 0;
        if (tncolnum) {
            cols = *tncolnum;
        } else {
            // Counts markers, not pieces: with ";" the row "a;b;c;" gives 3 columns, while "a;b;c"
            // gives 2 and its "c" is dropped.
            for (const QString &r : rows) cols = std::max(cols, int(r.count(tccolmark)));
        }
        // A count of zero or less, given or found, becomes one column.
        cols = std::max(1, cols);
        out = Array::twoDim(rowCount, cols);
        for (int r = 0; r < rowCount; ++r) {
            const QStringList pieces = textPieces(rows.at(r), tccolmark);
            for (int c = 0; c < cols && c < int(pieces.size()); ++c) out.at(r, c) = Value::text(pieces.at(c));
        }
        return true;
    }

    // The array starts at the given width, or one column, and grows as wider rows come. With the
    // row marker "#", "a\nb#c" has the rows "a\nb" and "c", so the first row widens it to 2
    // columns.
    out = Array::twoDim(rowCount, std::max(1, tncolnum.value_or(1)));
    for (int r = 0; r < rowCount; ++r) {
        const QStringList pieces = textLines(rows.at(r));
        if (int(pieces.size()) > out.cols()) out.resize(rowCount, int(pieces.size()));
        for (int c = 0; c < int(pieces.size()); ++c) out.at(r, c) = Value::text(pieces.at(c));
    }
    return true;
}

bool RotateArray(const Array &tasource, Array &tadest)
{
    // A one-dimensional array of n elements is a column of n rows here.
    Array dest = Array::twoDim(tasource.cols(), tasource.rows());
    for (int r = 0; r < tasource.rows(); ++r)
        for (int c = 0; c < tasource.cols(); ++c) dest.at(c, r) = tasource.at(r, c);
    tadest = std::move(dest); // built apart, so the destination may be the source itself
    return true;
}

QString ConvToChar(const Value &tedata) { return valueText(tedata); }

QString long2char(std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    QString s;
    // 0x01020304 gives the codes 4, 3, 2, 1. A zero byte becomes a character of code 0, so the
    // text has four characters for every value.
    for (int i = 0; i < 4; ++i) s += QChar(char16_t((u >> (8 * i)) & 0xFFu));
    return s;
}

namespace {

// Byte codes of Č č Ć ć Đ đ Š š Ž ž in each supported code page.
using LetterRow = std::array<char16_t, 10>;
// The place in the row links the three tables: 94 here stands for the same letter as 172 and 200
// in the rows below. A change of order must be made in all three.
constexpr LetterRow kRow437{94, 126, 93, 125, 92, 124, 91, 123, 64, 96};
constexpr LetterRow kRow852{172, 159, 143, 134, 209, 208, 230, 231, 166, 167};
constexpr LetterRow kRow1250{200, 232, 198, 230, 208, 240, 138, 154, 142, 158};

const LetterRow *letterRow(const QString &name)
{
    const QString n = name.trimmed();
    if (n == QLatin1String("437")) return &kRow437;
    if (n == QLatin1String("852")) return &kRow852;
    if (n == QLatin1String("1250")) return &kRow1250;
    return nullptr;
}

QString codePageName(const Value &v) { return v.isText() && !v.isNull() ? v.toText() : QStringLiteral("437"); }

} // namespace

QString f_cpconvert(const QString &text, const QString &fromCodePage, const QString &toCodePage)
{
    const LetterRow *from = letterRow(fromCodePage);
    const LetterRow *to = letterRow(toCodePage);
    if (!from || !to || from == to) return text;
    QString out = text;
    // Each character is looked up once in the source row, so a converted one is not converted
    // again. From "437" the code 91, also the ASCII "[", becomes 230 in "852".
    for (QChar &c : out) {
        const auto it = std::find(from->begin(), from->end(), c.unicode());
        if (it != from->end()) c = QChar((*to)[std::size_t(it - from->begin())]);
    }
    return out;
}

QString f_cpconvert(const Value &v_par1, const Value &v_par2, const Value &v_par3)
{
    if (!v_par1.isText() || v_par1.isNull()) return QString();
    return f_cpconvert(v_par1.toText(), codePageName(v_par2), codePageName(v_par3));
}

QByteArray toWindows1250(const QString &text)
{
    QStringEncoder encoder("windows-1250");
    return encoder.encode(text);
}

QString fromWindows1250(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1250");
    return decoder.decode(bytes);
}

} // namespace engine
