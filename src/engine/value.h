#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <cstring>
#include <optional>

namespace engine {

/// Field and value types of the legacy engine, by their type letter.
enum class Type : char {
    Null = 'X',      ///< a null whose type is not known (.NULL. literal)
    Character = 'C', ///< fixed-width text C(n)
    Numeric = 'N',   ///< number N(w,d)
    Integer = 'I',
    Currency = 'Y',
    Date = 'D',
    DateTime = 'T',
    Logical = 'L',
    Memo = 'M',
};

/// The type letter of a type ('C', 'N', ...).
QChar typeLetter(Type t);
/// The type of a letter in any case; nullopt for an unknown letter.
std::optional<Type> typeFromLetter(QChar c);
// Inline: every value's isText() and isNumber() asks them, on every road that reads or writes.
inline bool isNumericType(Type t) { return t == Type::Numeric || t == Type::Integer || t == Type::Currency; }
inline bool isTextType(Type t) { return t == Type::Character || t == Type::Memo; }

/// Compare mode of the "=" operator on texts: prefix test unless exact comparison is on.
enum class Exactness { Off, On };

/// One value of the legacy engine: a type, a payload and (for numbers) the decimals it carries.
/// A null value keeps its type; Type::Null is the untyped null.
class Value {
public:
    Value() = default; ///< the untyped null

    static Value null(Type t = Type::Null);
    static Value text(const QString &s);
    static Value memo(const QString &s);
    /// A number; decimals < 0 means "as many as its shortest decimal form needs" (at most 18).
    static Value number(double v, int decimals = -1);
    static Value integer(std::int64_t v);
    static Value currency(double v);
    static Value date(const QDate &d);
    static Value dateTime(const QDateTime &dt);
    /// A date-time from the milliseconds since 1970-01-01 00:00 of its wall-clock reading, as
    /// the value holds it (what `dateTime` makes of a date and time taken as they are).
    static Value wallDateTime(std::int64_t msecs);
    static Value logical(bool b);
    /// The blank value of a type: blank text, 0, empty date, false.
    static Value blank(Type t, int width = 0, int decimals = 0);

    Type type() const { return type_; }
    bool isNull() const { return null_; }
    bool isText() const { return isTextType(type_); }
    bool isNumber() const { return isNumericType(type_); }
    bool isDate() const { return type_ == Type::Date; }
    bool isDateTime() const { return type_ == Type::DateTime; }
    bool isLogical() const { return type_ == Type::Logical; }

    /// Decimals a number carries (for the value text form).
    int decimals() const { return decimals_; }

    /// Payload accessors; a value of another type gives the blank of the asked kind.
    QString toText() const;
    /// The text of a text value without a copy; an empty text for a null or another type.
    const QString &textRef() const { return isText() && !null_ ? text_ : kNoText; }
    double toNumber() const { return isNumber() && !null_ ? num_ : 0.0; }
    std::int64_t toInteger() const;
    bool toBool() const;
    QDate toDate() const;
    QDateTime toDateTime() const;

    /// The legacy EMPTY(): blank text (only blanks), 0, empty date, false, null.
    bool isEmpty() const;

    /// Debug form, for test failure output.
    QString debugString() const;

    /// Exact equality of type and payload (used by tests and change detection):
    /// texts compare with trailing blanks ignored, numbers by value. Inline for the usual cases
    /// (a save compares every written column of every changed row); texts, and dates whose days
    /// differ, go to `equalsApart`.
    friend bool operator==(const Value &a, const Value &b)
    {
        if (a.null_ != b.null_) return false;
        if (a.null_) return a.type_ == b.type_;
        const bool numbers = a.isNumber();
        if (numbers && b.isNumber()) return a.num_ == b.num_;
        if (a.type_ == b.type_) {
            if (a.type_ == Type::DateTime) return a.msecs_ == b.msecs_;
            if (a.type_ == Type::Logical) return a.bool_ == b.bool_;
            if (a.type_ == Type::Date && a.days_ == b.days_) return true;
        }
        return Value::equalsApart(a, b);
    }

private:
    static bool equalsApart(const Value &a, const Value &b);
    /// The text `textRef` gives of a value that is no text (a member, not a local static: it
    /// is asked for on every bound and compared text, and a local static is checked each time).
    static const QString kNoText;
    /// The milliseconds of an empty date-time.
    static constexpr std::int64_t kNoDateTime = INT64_MIN;
    QDate heldDate() const { return QDate::fromJulianDay(days_); }
    QDateTime heldDateTime() const;

    // A value holds one payload at a time, so the number, the date (as its Julian day, that of
    // QDate's empty date when empty) and the date-time (as milliseconds since 1970 of the
    // wall-clock time, kNoDateTime when empty) share their place: the rows of a large read hold
    // many values, and a value this small costs less to make, copy and free.
    Type type_ = Type::Null;
    bool null_ = true;
    bool bool_ = false;
    int decimals_ = 0;
    union {
        double num_ = 0.0;
        std::int64_t days_;
        std::int64_t msecs_;
    };
    QString text_;
};

/// The length of a text without its trailing blanks. Inline and four UTF-16 units at a time:
/// the texts of C(n) fields come padded to their width, and every one bound or compared is cut.
inline qsizetype rtrimmedLength(QStringView s)
{
    const char16_t *p = s.utf16();
    qsizetype n = s.size();
    constexpr std::uint64_t kFourBlanks = 0x0020002000200020ULL;
    while (n >= 4) {
        std::uint64_t w;
        std::memcpy(&w, p + n - 4, sizeof w);
        if (w != kFourBlanks) break;
        n -= 4;
    }
    while (n > 0 && p[n - 1] == u' ') --n;
    return n;
}
/// Whether one of the four UTF-16 units packed in `w` is `unit` (the classic test for a zero
/// lane, on w with `unit` taken out of every lane): texts searched four units at a time.
constexpr bool holdsUnit(std::uint64_t w, char16_t unit)
{
    constexpr std::uint64_t ones = 0x0001000100010001ULL, highs = 0x8000800080008000ULL;
    const std::uint64_t x = w ^ (ones * unit);
    return ((x - ones) & ~x & highs) != 0;
}
/// A database cell's UTF-8 text without the blanks a fixed-width column pads it with.
inline QByteArrayView rtrimmedBytes(QByteArrayView bytes)
{
    qsizetype n = bytes.size();
    while (n > 0 && bytes[n - 1] == ' ') --n;
    return bytes.first(n);
}
/// Removes trailing blanks.
QString rtrim(const QString &s);
/// Removes leading blanks.
QString ltrim(const QString &s);
/// Removes leading and trailing blanks (blanks only, not other white space).
QString alltrim(const QString &s);

/// Legacy text equality: trailing blanks of both sides ignored; with exact comparison off,
/// true when the left side begins with the right side ("ABC"="AB", "AB"="").
bool textEquals(const QString &left, const QString &right, Exactness exact);
/// Ordering of texts as the legacy engine compares them: both padded with blanks to one length.
int textCompare(const QString &left, const QString &right);

/// Legacy comparison of two values. Returns nullopt when the values cannot be compared
/// (different kinds, or a null on either side). Texts compare by textCompare.
std::optional<int> compareValues(const Value &a, const Value &b);
/// Legacy "=" of two values; nullopt when not comparable (null or different kinds).
std::optional<bool> equalValues(const Value &a, const Value &b, Exactness exact);

/// Shortest decimal text of a double that reads back as the same double ("2.675", "0.1").
QString shortestDecimal(double v);
/// The one rounding of amounts, rates, weights and stores: half away from zero at the given
/// decimals, from the value's decimal form at 15 significant digits (1.13 * 1.5 -> 1.70,
/// 2.675 -> 2.68, 1.005 -> 1.01, 3300.0000000000005 -> 3300). Exact whenever the exact result
/// has at most 15 significant digits; beyond that it rounds the 15-digit form.
double roundHalfAway(double v, int decimals);
/// n / d rounded half away from zero, in whole numbers (d > 0): the last step of an amount
/// worked out exactly from the decimals it is made of, where a double keeps about 15 digits.
inline __int128 quotientHalfAway(__int128 n, __int128 d)
{
    const __int128 m = n < 0 ? -n : n;
    const __int128 away = m / d + (2 * (m % d) >= d ? 1 : 0);
    return n < 0 ? -away : away;
}
/// An amount as whole units of its last decimal (cents at 2), rounded by roundHalfAway; sums of
/// stored amounts add these.
std::int64_t toUnits(double v, int decimals);
/// The amount of `units` whole units of the `decimals`-th decimal, as the nearest double.
double fromUnits(std::int64_t units, int decimals);
/// Whether a number already rounded to d decimals fits a field N(w,d) of the legacy engine:
/// its text with d decimals, sign and decimal point is at most w characters.
bool fitsNumeric(double v, int width, int decimals);

/// Value text form: text unchanged; numbers with the decimals they carry, decimal point ","
/// and no thousands separators; dates dd.mm.yyyy ("  .  .    " when empty); date-times
/// "dd.mm.yyyy hh:mm:ss"; logicals ".T." / ".F."; null ".NULL.".
QString valueText(const Value &v);
/// A number in plain decimal form with a fixed count of decimals and the given decimal point.
QString numberText(double v, int decimals, QChar point = QLatin1Char(','));
/// dd.mm.yyyy, or "  .  .    " for an empty date.
QString dateText(const QDate &d);
/// dd.mm.yyyy hh:mm:ss, or the empty form "  .  .       :  :  ".
QString dateTimeText(const QDateTime &dt);

/// The number a text begins with (optional blanks, sign, digits, the given decimal point);
/// 0 when it begins with none. `decimalsOut`, when given, receives the decimals read.
double leadingNumber(const QString &s, QChar point, int *decimalsOut = nullptr);
/// A date read from dd.mm.yyyy (also d.m.yyyy and a two-digit year); an invalid QDate otherwise.
QDate parseDate(const QString &s);
/// A date-time read from "dd.mm.yyyy hh:mm[:ss]" or an ISO text; invalid otherwise.
QDateTime parseDateTime(const QString &s);

/// Makes a date-time without time-zone meaning (the engine keeps wall-clock times).
QDateTime makeDateTime(const QDate &d, const QTime &t);
/// Now, as a wall-clock date-time.
QDateTime nowDateTime();

} // namespace engine
