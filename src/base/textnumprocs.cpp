/*
 * Searches arrays and converts numbers, bytes, dates and text, each function working from its
 * arguments alone. The only state kept between calls is concp's table of upper-case bytes, built
 * once and then just read. concp combines the helpers before it: findPage picks the two pages,
 * upperByte fills the table and letterIndex carries a letter from one page to the other. Unusable
 * arguments are answered through the return value, such as logical false or the unchanged text.
 */
#include "textnumprocs.h"

#include "notices.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <cmath>

namespace base {

// Column numbers count from 1 and are shifted to the array's 0-based columns. Only the key is put
// in upper case; cells are compared as stored.
engine::Value MYASCAN2(const engine::Array &array, const QString &key, int searchColumn,
                       int valueColumn)
{
    engine::Value result = engine::Value::logical(false);
    const int search = searchColumn - 1;
    const int value = valueColumn - 1;
    if (search < 0 || search >= array.cols() || value < 0 || value >= array.cols())
        return result;
    const QString upperKey = key.toUpper();
    // The loop does not stop at a match, so the last matching row gives the result.
    for (int row = 0; row < array.rows(); ++row) {
        const engine::Value &cell = array.at(row, search);
        if (!cell.isNull() && cell.isText()
            && engine::textEquals(upperKey, cell.toText(), engine::Exactness::Off))
            result = array.at(row, value);
    }
    return result;
}

// At rate 20, an amount of 120 gives 20 in mode 0 and 100 in mode 1; an amount of 100 gives 20 in
// mode 2 and 120 in mode 3. A zero amount returns 0 before the mode is looked at.
engine::Value GETPOREZ(int mode, double amount, double rate)
{
    if (amount == 0) return engine::Value::number(0, 2);
    double result = 0;
    switch (mode) {
    case 0: result = amount * rate / (100 + rate); break;
    case 1: result = amount / (1 + rate / 100); break;
    case 2: result = amount * rate / 100; break;
    case 3: result = amount * (1 + rate / 100); break;
    default: return engine::Value::logical(false);
    }
    if (!std::isfinite(result)) return engine::Value::logical(false); // a rate of -100 %
    return engine::Value::number(engine::roundHalfAway(result, 2), 2);
}

void UOBRADI(double current, double total)
{
    auto whole = [](double n) { return QString::number(std::int64_t(engine::roundHalfAway(n, 0))); };
    showMessage(QStringLiteral("U obradi ") + whole(current) + QStringLiteral(" od ") + whole(total)
                + QStringLiteral(" ... "));
}

namespace {

/// Codes of Č, č, Ć, ć, Đ, đ, Š, š, Ž, ž in a code page.
using LetterTable = std::array<unsigned char, 10>;

// Capitals stand at even indexes of the letters, each followed by its small letter. The index
// identifies a letter across pages, so every table must keep the same order.
struct CodePage {
    const char *name;
    const char *codec; ///< decoder of the other bytes from 128 up, for their letter case
    LetterTable letters;
};

const CodePage kPages[] = {
    {"437", "IBM437", {94, 126, 93, 125, 92, 124, 91, 123, 64, 96}},
    {"852", "IBM852", {172, 159, 143, 134, 209, 208, 230, 231, 166, 167}},
    {"1250", "windows-1250", {200, 232, 198, 230, 208, 240, 138, 154, 142, 158}},
};

// The result points into kPages, since concp turns it into an index by subtraction. A blank name
// means 437.
const CodePage *findPage(const QString &name)
{
    const QString n = name.trimmed().isEmpty() ? QStringLiteral("437") : name.trimmed();
    for (const CodePage &p : kPages)
        if (n == QLatin1String(p.name))
            return &p;
    return nullptr;
}

int letterIndex(const LetterTable &t, unsigned char b)
{
    for (int i = 0; i < 10; ++i)
        if (t[std::size_t(i)] == b)
            return i;
    return -1;
}

/// The upper-case partner of a byte by the letter cases of the code page.
unsigned char upperByte(const CodePage &page, unsigned char b)
{
    // The letter table comes first because a page may place these letters below 128, where the
    // ASCII rule would miss them.
    const int i = letterIndex(page.letters, b);
    if (i >= 0)
        return page.letters[std::size_t(i & ~1)];
    if (b < 128)
        return (b >= 'a' && b <= 'z') ? (unsigned char)(b - 'a' + 'A') : b;
    QStringDecoder decode(page.codec);
    const QString ch = decode(QByteArray(1, char(b)));
    if (ch.size() != 1)
        return b;
    const QString up = ch.toUpper();
    // A byte stays as it is when its capital needs more than one character, as with ß.
    if (up.size() != 1 || up == ch)
        return b;
    QStringEncoder encode(page.codec);
    const QByteArray back = encode(up);
    return (back.size() == 1 && !encode.hasError()) ? (unsigned char)back.at(0) : b;
}

} // namespace

QByteArray concp(const QString &sourcePage, const QString &targetPage, const QByteArray &text)
{
    const CodePage *from = findPage(sourcePage);
    const CodePage *to = findPage(targetPage);
    if (!from || !to)
        return text;
    static const auto upper = [] {
        std::array<std::array<unsigned char, 256>, std::size(kPages)> tables{};
        for (std::size_t p = 0; p < std::size(kPages); ++p)
            for (int b = 0; b < 256; ++b)
                tables[p][std::size_t(b)] = upperByte(kPages[p], (unsigned char)b);
        return tables;
    }();
    const auto &fromUpper = upper[std::size_t(from - kPages)];
    std::array<unsigned char, 256> map;
    // From 852 to 1250, byte 159 becomes its capital 172, found at index 0, and index 0 of the
    // target is 200. The output is therefore upper case even between equal pages; other bytes keep
    // their source page's code.
    for (int b = 0; b < 256; ++b) {
        const unsigned char up = fromUpper[std::size_t(b)];
        const int i = letterIndex(from->letters, up);
        map[std::size_t(b)] = i >= 0 ? to->letters[std::size_t(i)] : up;
    }
    QByteArray out = text;
    for (char &c : out)
        c = char(map[(unsigned char)c]);
    return out;
}

// The lowest byte comes first: bytes 1 and 2 give 2 * 256 + 1 = 513. A negative or too large count
// takes all bytes.
double StringToInteger(const QByteArray &bytes, int count)
{
    const int n = (count < 0 || count > bytes.size()) ? int(bytes.size()) : count;
    double result = 0;
    for (int k = n - 1; k >= 0; --k)
        result = result * 256 + (unsigned char)bytes.at(k);
    return result;
}

QByteArray IntegerToString(std::int64_t number, int count)
{
    QByteArray out;
    for (int k = 0; k < count; ++k) {
        // Shifting a 64-bit number by 64 or more is undefined, so from the ninth byte on the sign
        // is filled in.
        const std::int64_t shifted = k < 8 ? number >> (8 * k) : (number < 0 ? -1 : 0);
        out += char(shifted & 255);
    }
    return out;
}

QString f_xmlsupst(const QString &text)
{
    QString s = text;
    // The ampersand must go first, or the ones added by the later replacements would be escaped
    // again.
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    s.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return s;
}

bool isaggregate(const QString &item)
{
    const QString s = engine::alltrim(item).toUpper();
    // Only the start of the item counts: "SUM(a)+1" passes, "1+SUM(a)" does not.
    for (const char *p : {"AVG(", "COUNT(", "CNT(", "MIN(", "MAX(", "SUM("})
        if (s.startsWith(QLatin1String(p)))
            return true;
    return false;
}

QString ValueTOstr(const QString &items, const QString &prefix, const QString &alias,
                   const QString &delimiter)
{
    // Items "a,b" with prefix "x", alias "t" and delimiter "," give "xt.a,xt.b"; empty items are
    // dropped.
    QStringList out;
    for (const QString &item : items.split(delimiter, Qt::SkipEmptyParts))
        out << prefix + alias + QLatin1Char('.') + item;
    return out.join(delimiter);
}

QString adtoc(const QDate &date, ConnectionKind kind)
{
    const bool odbc = kind == ConnectionKind::Odbc;
    // ODBC gets '1753-1-1' for an invalid date, the other kind {^0-0-0}. Months and days are not
    // zero-padded.
    const QDate d = (odbc && !date.isValid()) ? QDate(1753, 1, 1) : date;
    const QString ymd = d.isValid()
        ? QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day())
        : QStringLiteral("0-0-0");
    return odbc ? QLatin1Char('\'') + ymd + QLatin1Char('\'') : QStringLiteral("{^") + ymd + QLatin1Char('}');
}

} // namespace base
