/*
 * Builds typed values and gives them their comparison, rounding, text forms and parsing. The
 * factories fill a fresh Value with its type, its null flag and the one payload that type uses.
 * roundHalfAway() is the base of the numeric side: currency(), toUnits() and numberText() call it,
 * and through numberText() so do valueText() and fitsNumeric(). Date-times are held as wall-clock
 * time labelled UTC, which makeDateTime() sets up, so they compare without time zones.
 * equalValues() and compareValues() answer nothing for nulls, while equalsApart() treats nulls as
 * comparable.
 */
#include "value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

// Relies on the numeric value of each Type being the code of its letter; typeFromLetter() is the
// way back and must know the same letters.
QChar typeLetter(Type t) { return QChar(static_cast<char>(t)); }

std::optional<Type> typeFromLetter(QChar c)
{
    // Lower-case letters are accepted. A character outside Latin-1 turns into 0 here and ends in
    // the default branch.
    switch (c.toUpper().toLatin1()) {
    case 'C': return Type::Character;
    case 'N': return Type::Numeric;
    case 'I': return Type::Integer;
    case 'Y': return Type::Currency;
    case 'D': return Type::Date;
    case 'T': return Type::DateTime;
    case 'L': return Type::Logical;
    case 'M': return Type::Memo;
    case 'X': return Type::Null;
    default: return std::nullopt;
    }
}

// A null keeps its type, which equalsApart() uses to tell two nulls apart.
Value Value::null(Type t)
{
    Value v;
    v.type_ = t;
    v.null_ = true;
    return v;
}

Value Value::text(const QString &s)
{
    Value v;
    v.type_ = Type::Character;
    v.null_ = false;
    v.text_ = s;
    return v;
}

Value Value::memo(const QString &s)
{
    Value v = text(s);
    v.type_ = Type::Memo;
    return v;
}

// Counts the decimals a number needs, from 0 to 18, from its shortest text. 1.25 gives 2; 1.5e-07
// has one mantissa decimal and exponent -7, so 1 + 7 = 8; 100000 is written 1e+05, and 0 - 5 is
// raised to 0.
static int decimalsOfShortest(double d)
{
    const QString s = shortestDecimal(d);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // Exponent form: mantissa decimals minus exponent.
        const QString mant = s.left(e);
        const int exp = s.mid(e + 1).toInt();
        const qsizetype dot = mant.indexOf(QLatin1Char('.'));
        const int md = dot < 0 ? 0 : int(mant.size() - dot - 1);
        return std::clamp(md - exp, 0, 18);
    }
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : std::min<int>(18, int(s.size() - dot - 1));
}

Value Value::number(double d, int decimals)
{
    Value v;
    v.type_ = Type::Numeric;
    v.null_ = false;
    v.num_ = d;
    // A negative count means the decimals are taken from the number itself, so 2.5 gets 1.
    v.decimals_ = decimals < 0 ? decimalsOfShortest(d) : decimals;
    return v;
}

Value Value::integer(std::int64_t i)
{
    Value v;
    v.type_ = Type::Integer;
    v.null_ = false;
    // Held as a double: integers beyond 2^53 in size may be rounded to the nearest one.
    v.num_ = double(i);
    v.decimals_ = 0;
    return v;
}

Value Value::currency(double d)
{
    Value v;
    v.type_ = Type::Currency;
    v.null_ = false;
    // Rounded on the way in, so 1.23456 is held as 1.2346 and later sums or comparisons use that
    // amount.
    v.num_ = roundHalfAway(d, 4);
    v.decimals_ = 4;
    return v;
}

Value Value::date(const QDate &d)
{
    Value v;
    v.type_ = Type::Date;
    v.null_ = false;
    v.days_ = d.toJulianDay();
    return v;
}

// A local date-time keeps its clock face: 14:30 local is stored as 14:30 UTC, not converted. An
// invalid one is stored as kNoDateTime, which is an empty value and not a null.
Value Value::dateTime(const QDateTime &dt)
{
    Value v;
    v.type_ = Type::DateTime;
    v.null_ = false;
    // A wall-clock date-time (as makeDateTime makes them) is taken as it is.
    if (!dt.isValid()) v.msecs_ = kNoDateTime;
    else if (dt.timeSpec() == Qt::UTC) v.msecs_ = dt.toMSecsSinceEpoch();
    else v.msecs_ = makeDateTime(dt.date(), dt.time()).toMSecsSinceEpoch();
    return v;
}

// The caller must pass milliseconds of a wall clock read as UTC, the form dateTime() stores, or
// kNoDateTime for an empty value.
Value Value::wallDateTime(std::int64_t msecs)
{
    Value v;
    v.type_ = Type::DateTime;
    v.null_ = false;
    v.msecs_ = msecs;
    return v;
}

QDateTime Value::heldDateTime() const
{
    return msecs_ == kNoDateTime ? QDateTime() : QDateTime::fromMSecsSinceEpoch(msecs_, Qt::UTC);
}

Value Value::logical(bool b)
{
    Value v;
    v.type_ = Type::Logical;
    v.null_ = false;
    v.bool_ = b;
    return v;
}

// A blank of a real type is not null, though isEmpty() holds for it. The width counts for
// Character alone and the decimals for Numeric alone.
Value Value::blank(Type t, int width, int decimals)
{
    switch (t) {
    case Type::Character: return text(QString(width, QLatin1Char(' ')));
    case Type::Memo: return memo(QString());
    case Type::Numeric: return number(0.0, decimals);
    case Type::Integer: return integer(0);
    case Type::Currency: return currency(0.0);
    case Type::Date: return date(QDate());
    case Type::DateTime: return dateTime(QDateTime());
    case Type::Logical: return logical(false);
    case Type::Null: return Value();
    }
    return Value();
}

QString Value::toText() const { return isText() && !null_ ? text_ : QString(); }
// Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3. A null or a
// value that is not a number gives 0.
std::int64_t Value::toInteger() const { return isNumber() && !null_ ? std::int64_t(std::llround(num_)) : 0; }
bool Value::toBool() const { return type_ == Type::Logical && !null_ && bool_; }
QDate Value::toDate() const
{
    if (null_) return QDate();
    if (type_ == Type::Date) return heldDate();
    if (type_ == Type::DateTime) return heldDateTime().date();
    return QDate();
}
QDateTime Value::toDateTime() const
{
    if (null_) return QDateTime();
    if (type_ == Type::DateTime) return heldDateTime();
    // A date reads as midnight of its day; an empty date stays an invalid date-time.
    if (type_ == Type::Date && heldDate().isValid()) return makeDateTime(heldDate(), QTime(0, 0));
    return QDateTime();
}

// Zero, false and an empty date count as empty, as a null does. In texts, tabs and line breaks
// count as blank here, though ltrim() removes spaces alone.
bool Value::isEmpty() const
{
    if (null_) return true;
    switch (type_) {
    case Type::Character:
    case Type::Memo:
        for (QChar c : text_)
            if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
                return false;
        return true;
    case Type::Numeric:
    case Type::Integer:
    case Type::Currency: return num_ == 0.0;
    case Type::Date: return !heldDate().isValid();
    case Type::DateTime: return msecs_ == kNoDateTime;
    case Type::Logical: return !bool_;
    case Type::Null: return true;
    }
    return true;
}

QString Value::debugString() const
{
    if (null_) return QStringLiteral(".NULL.(%1)").arg(typeLetter(type_));
    switch (type_) {
    case Type::Character:
    // The text is inserted last, so a "%1" inside it is not taken for a placeholder.
    case Type::Memo: return QStringLiteral("%1\"%2\"").arg(typeLetter(type_)).arg(text_);
    default: return QStringLiteral("%1:%2").arg(typeLetter(type_)).arg(valueText(*this));
    }
}

const QString Value::kNoText;

// Compares contents with a plain yes or no, where equalValues() may have no answer. Two nulls are
// equal when their types match. Numbers of different types compare by amount, so integer 2 equals
// numeric 2.00, and texts compare whole after their trailing blanks are cut, without the prefix
// rule.
bool Value::equalsApart(const Value &a, const Value &b)
{
    if (a.null_ != b.null_) return false;
    if (a.null_) return a.type_ == b.type_;
    if (a.isNumber() && b.isNumber()) return a.num_ == b.num_;
    if (a.isText() && b.isText()) return rtrim(a.text_) == rtrim(b.text_);
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
    case Type::Date: return a.heldDate() == b.heldDate();
    case Type::DateTime: return a.msecs_ == b.msecs_;
    case Type::Logical: return a.bool_ == b.bool_;
    default: return true;
    }
}

QString rtrim(const QString &s)
{
    const qsizetype n = rtrimmedLength(s);
    return n == s.size() ? s : s.left(n);
}

QString ltrim(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' ')) ++i;
    return i == 0 ? s : s.mid(i);
}

QString alltrim(const QString &s) { return ltrim(rtrim(s)); }

bool textEquals(const QString &left, const QString &right, Exactness exact)
{
    // Works on views: filters compare padded C(n) fields row after row.
    const QStringView l = QStringView(left).left(rtrimmedLength(left));
    // With Exactness::Off the order of the arguments matters: "abc" against "ab" is true, "ab"
    // against "abc" is false, and an empty right side matches every text.
    const QStringView r = QStringView(right).left(rtrimmedLength(right));
    if (exact == Exactness::On) return l == r;
    return l.startsWith(r);
}

int textCompare(const QString &left, const QString &right)
{
    // The shorter text is read as if padded with blanks, so "ab" equals "ab  ", while "ab\t" sorts
    // before "ab" because a tab's code is below a blank's. The order is that of UTF-16 codes, not
    // of a language.
    const qsizetype n = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = i < left.size() ? left.at(i).unicode() : u' ';
        const char16_t b = i < right.size() ? right.at(i).unicode() : u' ';
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

namespace {
// Types of one kind can be compared with each other: a memo with a character text, a date with a
// date-time.
enum class Kind { Text, Number, Date, Logical, Other };
Kind kindOf(const Value &v)
{
    if (v.isText()) return Kind::Text;
    if (v.isNumber()) return Kind::Number;
    if (v.isDate() || v.isDateTime()) return Kind::Date;
    if (v.isLogical()) return Kind::Logical;
    return Kind::Other;
}
template <class T> int cmp3(const T &a, const T &b) { return a < b ? -1 : (b < a ? 1 : 0); }
} // namespace

// Gives -1, 0 or 1, and nothing when either side is null or the kinds differ. Callers must tell
// "no answer" from "equal".
std::optional<int> compareValues(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull()) return std::nullopt;
    const Kind ka = kindOf(a), kb = kindOf(b);
    if (ka != kb || ka == Kind::Other) return std::nullopt;
    switch (ka) {
    case Kind::Text: return textCompare(a.toText(), b.toText());
    case Kind::Number: return cmp3(a.toNumber(), b.toNumber());
    case Kind::Date: {
        // An empty date sorts before every date.
        if (a.isDate() && b.isDate()) {
            const QDate da = a.toDate(), db = b.toDate();
            // With an empty side the validity flags are compared instead: false sorts before true,
            // and two empty dates are equal.
            if (!da.isValid() || !db.isValid()) return cmp3(da.isValid(), db.isValid());
            return cmp3(da, db);
        }
        // With a date-time on either side, a date is lifted to midnight: it equals 00:00:00 of its
        // day and precedes 00:00:01.
        const QDateTime ta = a.toDateTime(), tb = b.toDateTime();
        if (!ta.isValid() || !tb.isValid()) return cmp3(ta.isValid(), tb.isValid());
        return cmp3(ta, tb);
    }
    case Kind::Logical: return cmp3(a.toBool(), b.toBool());
    case Kind::Other: break;
    }
    return std::nullopt;
}

std::optional<bool> equalValues(const Value &a, const Value &b, Exactness exact)
{
    if (a.isNull() || b.isNull()) return std::nullopt;
    // Texts take this path because their equality may be a prefix test. With Exactness::Off "abc"
    // equals "ab" here, though compareValues() puts "abc" after it; the two functions must not be
    // swapped for one another.
    if (a.isText() && b.isText()) return textEquals(a.toText(), b.toText(), exact);
    const auto c = compareValues(a, b);
    if (!c) return std::nullopt;
    return *c == 0;
}

// Gives the fewest digits that read back as the same double, in fixed or exponent form, whichever
// is shorter. Readers of the result must expect both, as decimalsOfShortest() does.
QString shortestDecimal(double v)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, res.ptr - buf);
}

namespace {

/// Rounds the unsigned decimal digits `ip`.`fp` half away from zero at `decimals` decimals and
/// reads the result back as a double.
double roundDigits(const std::string &ip, const std::string &fp, int decimals, bool neg)
{
    // Integer digits and kept decimals form one string, so that a carry can run across the point.
    // For "9" and "996" at 2 decimals this is "999"; the dropped 6 rounds it up to "000", a "1"
    // goes in front, and "1000" is split into "10.00".
    std::string digits = ip + fp.substr(0, std::min(fp.size(), std::size_t(decimals)));
    // Missing decimals are filled with zeros, since the split below counts them from the end: "1"
    // and "5" at 3 decimals become "1500", read as "1.500".
    digits.append(std::size_t(decimals) - std::min(fp.size(), std::size_t(decimals)), '0');
    if (int(fp.size()) > decimals && fp[std::size_t(decimals)] >= '5') {
        int i = int(digits.size()) - 1;
        while (i >= 0) {
            if (digits[std::size_t(i)] == '9') {
                digits[std::size_t(i)] = '0';
                --i;
            } else {
                ++digits[std::size_t(i)];
                break;
            }
        }
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    std::string out = digits.substr(0, digits.size() - std::size_t(decimals));
    if (out.empty()) out = "0";
    if (decimals > 0) out += "." + digits.substr(digits.size() - std::size_t(decimals));
    double r = 0.0;
    std::from_chars(out.data(), out.data() + out.size(), r);
    return neg ? -r : r;
}

/// The rounding of roundHalfAway through the texts of the 15-digit form, for decimals beyond
/// the powers of ten a double holds exactly.
double roundThroughText(double v, int decimals)
{
    char buf[64];
    // One digit, the point and 14 more digits: 15 significant digits, as in roundHalfAway().
    const int n = std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    if (n <= 0 || n >= int(sizeof buf)) return v;
    const std::string s(buf, std::size_t(n));
    const auto e = s.find('e');
    if (e == std::string::npos) return v;
    const std::string mantissa = s.substr(0, 1) + s.substr(2, e - 2); // 15 digits
    const int exponent = std::stoi(s.substr(e + 1));
    std::string ip, fp;
    if (exponent >= 15) {
        ip = mantissa + std::string(std::size_t(exponent) - 14, '0');
    } else if (exponent >= 0) {
        ip = mantissa.substr(0, std::size_t(exponent) + 1);
        fp = mantissa.substr(std::size_t(exponent) + 1);
    } else {
        ip = "0";
        // Exponent -20 puts 19 zeros between the point and the first digit of the mantissa.
        fp = std::string(std::size_t(-exponent - 1), '0') + mantissa;
    }
    return roundDigits(ip, fp, decimals, v < 0);
}

/// Exact powers of ten.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

} // namespace

// Rounds in stages: values already at their decimals return early, huge ones go through their
// shortest text, and the rest through their 15 significant digits as a whole number. Infinities
// and NaN come back unchanged.
double roundHalfAway(double v, int decimals)
{
    if (!std::isfinite(v)) return v;
    if (decimals < 0) decimals = 0;
    if (decimals <= 15) {
        // Most values are already at their decimals (read from a column of them, typed, or
        // rounded before): the double nearest to k / 10^decimals with k of at most 15 digits
        // reads back as those digits at 15 significant digits, so the rounding below would give
        // it back unchanged. Found without writing the number out.
        const double p = kPow10[decimals];
        const double k = std::round(v * p);
        // 1.13 at 2 decimals gives k = 113, and 113 / 100 is the same double, so it returns. 1.005
        // gives k = 100, which is not the same value, and goes on to become 1.01.
        if (std::fabs(k) < 1e15 && k / p == v) return v;
    }
    const double a = std::fabs(v);
    if (a >= 1e17) return v; // no decimals left to round at this magnitude
    if (a >= 1e15) {
        // Fifteen significant digits would change the integer part here: round from the
        // shortest decimal form instead, which holds every integer digit.
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed);
        if (res.ec != std::errc()) return v;
        const std::string s(buf, res.ptr);
        const auto dot = s.find('.');
        if (dot == std::string::npos) return v;
        return roundDigits(s.substr(0, dot), s.substr(dot + 1), decimals, v < 0);
    }
    if (a == 0.0) return v;
    // The value's decimal form at 15 significant digits, the precision a double holds for any
    // decimal input: 1.13 * 1.5 (1.6949999999999998) reads as 1.69500000000000 and rounds to
    // 1.70, 2.675 (2.67499999...) as 2.675 -> 2.68, 3300.0000000000005 as 3300. A result whose
    // exact value has more than 15 significant digits gets the rounding of its 15-digit form
    // (209165.1449999996 -> 209165.145 -> 209165.15), and an exact tie at the 16th digit goes to
    // the even 15th digit (1000000000000.125 -> 1000000000000.12).
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14); // as printf's %.14e
    if (res.ec != std::errc()) return v;
    const std::string_view s(buf, std::size_t(res.ptr - buf));
    const auto e = s.find('e');
    // The point must stand at index 1 and the "e" at 16: one digit, the point and 14 digits.
    if (e != 2 + 14 || s[1] != '.') return v;
    int exponent = 0;
    // std::from_chars takes no leading "+", so it is stepped over; a "-" is read as part of the
    // exponent.
    if (std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exponent).ec != std::errc()) return v;
    // The 15 digits as a whole number m: the value reads as m / 10^(14 - exponent).
    std::int64_t m = s[0] - '0';
    for (std::size_t i = 2; i < e; ++i) m = m * 10 + (s[i] - '0');
    static constexpr std::int64_t kUnits[] = {1,          10,          100,          1000,          10000,
                                              100000,     1000000,     10000000,     100000000,     1000000000,
                                              10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000};
    double r = 0.0;
    // Since a is below 1e15, this happens only when writing 15 digits rounded it up to 1e15.
    if (exponent > 14) {
        r = double(m) * kPow10[exponent - 14]; // 999999999999999.95 -> 1e15
    } else {
        const int scale = 14 - exponent;     // decimals of the 15-digit form
        const int drop = scale - decimals;   // of its digits, those beyond the decimals kept
        if (drop <= 0) {
            // kPow10 ends at 1e22, the last power of ten a double holds exactly, so smaller values
            // take the text route.
            if (scale > 22) return roundThroughText(v, decimals);
            r = double(m) / kPow10[scale]; // nothing to drop: the nearest double to the form
        } else {
            if (decimals > 22) return roundThroughText(v, decimals);
            // Half away from zero: up when the first digit dropped is 5 or more.
            std::int64_t kept = 0;
            if (drop < 15) {
                // 2.675 at 2 decimals has m = 267500000000000 and drop = 12. The division keeps
                // 267, the rest is 500000000000, exactly half, so kept becomes 268 and the result
                // 2.68.
                kept = m / kUnits[drop];
                if (m % kUnits[drop] >= 5 * kUnits[drop - 1]) ++kept;
            } else if (drop == 15) {
                // All 15 digits are dropped, so the first one decides: 0.006 at 2 decimals gives
                // 1, hence 0.01. With more than 15 dropped, the first dropped digit is a zero and
                // kept stays 0, as for 0.0009.
                kept = m >= 500000000000000 ? 1 : 0;
            }
            r = double(kept) / kPow10[decimals];
        }
    }
    // The work was done on the absolute value, so -2.675 gives -2.68. A small negative can become
    // -0.0, whose sign numberText() removes.
    return v < 0 ? -r : r;
}

std::int64_t toUnits(double v, int decimals)
{
    if (!std::isfinite(v)) return 0;
    if (decimals < 0) decimals = 0;
    // Rounding comes before scaling: 1.005 at 2 decimals becomes 1.01 and then 101, while 1.005 *
    // 100 falls just below 100.5 and would give 100. The scaled number must fit 64 bits.
    const double r = roundHalfAway(v, decimals);
    // r is the double nearest a number of `decimals` decimals, so the product lies within an ulp
    // of that integer.
    return std::int64_t(std::llround(r * (decimals <= 22 ? kPow10[decimals] : std::pow(10.0, decimals))));
}

double fromUnits(std::int64_t units, int decimals)
{
    // Division is correctly rounded and the powers of ten are exact: the nearest double.
    return decimals <= 0 ? double(units) : double(units) / std::pow(10.0, decimals);
}

bool fitsNumeric(double v, int width, int decimals)
{
    if (!std::isfinite(v)) return false;
    const QString t = numberText(v, decimals, QLatin1Char('.'));
    // The sign and the point take up width too. Rounding can add a digit: 999.995 at 2 decimals is
    // "1000.00", 7 characters, and does not fit a width of 6.
    return t.size() <= width;
}

QString numberText(double v, int decimals, QChar point)
{
    if (decimals < 0) decimals = 0;
    const double r = roundHalfAway(v, decimals);
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, decimals);
    // The test for more than 22 decimals must stay before the kPow10 lookup, which it keeps inside
    // the table. A failed first print also comes here.
    if (res.ec != std::errc() || decimals > 22 || !(std::fabs(r) * kPow10[decimals] < 1e15)) {
        // More than 15 digits asked for: r is the double nearest the rounded 15-digit form, and
        // its binary expansion at these decimals would show its neighbour (1.15 at 16 decimals
        // as 1.1499999999999999). The shortest text of r is that form; zeros pad it out.
        const auto shortest = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed);
        if (shortest.ec == std::errc()) {
            const std::string_view t(buf, std::size_t(shortest.ptr - buf));
            const auto dot = t.find('.');
            const int have = dot == std::string_view::npos ? 0 : int(t.size() - dot - 1);
            // Counts the characters to add: 1.15 at 16 decimals needs 14 zeros, while 5 needs 16
            // zeros and the point, so 17.
            const qsizetype pad = decimals - have + (dot == std::string_view::npos && decimals > 0 ? 1 : 0);
            if (have <= decimals && t.size() + std::size_t(pad) <= sizeof buf) {
                char *end = shortest.ptr;
                if (dot == std::string_view::npos && decimals > 0) *end++ = '.';
                end = std::fill_n(end, decimals - have, '0');
                res.ptr = end;
                res.ec = std::errc();
            } else {
                // The shortest form has overwritten the buffer, so the plain form is printed again
                // when that one has too many decimals or the padding finds no room.
                res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, decimals);
            }
        }
    }
    QString s = QString::fromLatin1(buf, res.ptr - buf);
    if (s.startsWith(QLatin1Char('-'))) {
        // "-0.00" is printed as "0.00".
        bool allZero = true;
        for (QChar c : s)
            if (c.isDigit() && c != QLatin1Char('0')) allZero = false;
        if (allZero) s.remove(0, 1);
    }
    if (point != QLatin1Char('.')) s.replace(QLatin1Char('.'), point);
    return s;
}

QString dateText(const QDate &d)
{
    // As wide as a filled date, 10 characters; parseDate() reads it back as an invalid date.
    if (!d.isValid()) return QStringLiteral("  .  .    ");
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString dateTimeText(const QDateTime &dt)
{
    if (!dt.isValid()) return QStringLiteral("  .  .       :  :  ");
    return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString valueText(const Value &v)
{
    if (v.isNull()) return QStringLiteral(".NULL.");
    switch (v.type()) {
    case Type::Character:
    case Type::Memo: return v.toText();
    case Type::Numeric:
    case Type::Integer:
    // Uses the decimals the value carries, so 1.5 held with 2 decimals reads "1,50".
    case Type::Currency: return numberText(v.toNumber(), v.decimals(), QLatin1Char(','));
    case Type::Date: return dateText(v.toDate());
    case Type::DateTime: return dateTimeText(v.toDateTime());
    case Type::Logical: return v.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case Type::Null: break;
    }
    return QStringLiteral(".NULL.");
}

// Reads a number at the start of a text and ignores what follows: with "," as point, "  -12,5kg"
// gives -12.5 and 1 decimal. A text without digits gives 0.
double leadingNumber(const QString &s, QChar point, int *decimalsOut)
{
    qsizetype i = 0;
    while (i < s.size() && (s.at(i) == QLatin1Char(' ') || s.at(i) == QLatin1Char('\t'))) ++i;
    std::string num;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
        // Only a minus is kept, because std::from_chars does not accept a plus.
        if (s.at(i) == QLatin1Char('-')) num += '-';
        ++i;
    }
    bool anyDigit = false;
    // isDigit() also accepts digits of other scripts; the limit of 128 keeps to ASCII, which the
    // cast to char needs.
    while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) {
        num += char(s.at(i).unicode());
        anyDigit = true;
        ++i;
    }
    int decimals = 0;
    if (i < s.size() && s.at(i) == point) {
        ++i;
        std::string frac;
        while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) {
            frac += char(s.at(i).unicode());
            ++i;
        }
        // A point without digits after it is left out: "12," reads as 12 with 0 decimals.
        if (!frac.empty()) {
            anyDigit = true;
            num += '.';
            num += frac;
            decimals = int(frac.size());
        }
    }
    // Written before the early return, so the caller's variable is set even when no number is
    // found.
    if (decimalsOut) *decimalsOut = decimals;
    if (!anyDigit) return 0.0;
    double r = 0.0;
    const char *b = num.data();
    if (*b == '-' && num.size() > 1 && num[1] == '.') {
        num.insert(1, "0");
        // The insertion may move the characters, so the pointer has to be fetched again.
        b = num.data();
    } else if (*b == '.') {
        num.insert(0, "0");
        b = num.data();
    }
    std::from_chars(b, num.data() + num.size(), r);
    return r;
}

// Expects day, month and year separated by points, and ignores anything after a fourth point or
// after a blank behind the year. Parts that are not numbers, or a day the month lacks, give an
// invalid date.
QDate parseDate(const QString &s)
{
    const QString t = alltrim(s);
    const QStringList parts = t.split(QLatin1Char('.'));
    if (parts.size() < 3) return QDate();
    bool okd = false, okm = false, oky = false;
    const int d = parts[0].trimmed().toInt(&okd);
    const int m = parts[1].trimmed().toInt(&okm);
    const QString ys = parts[2].trimmed().section(QLatin1Char(' '), 0, 0);
    int y = ys.toInt(&oky);
    if (!okd || !okm || !oky) return QDate();
    // The length of the text decides, not its value: "49" becomes 2049 and "50" becomes 1950,
    // while a year of three or more digits stays as written.
    if (ys.size() <= 2) y += y < 50 ? 2000 : 1900;
    return QDate(y, m, d);
}

QDateTime parseDateTime(const QString &s)
{
    const QString t = alltrim(s);
    if (t.isEmpty()) return QDateTime();
    const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
    // The date and time are taken as written; an offset in the ISO text does not shift them.
    if (iso.isValid()) return makeDateTime(iso.date(), iso.time());
    const qsizetype sp = t.indexOf(QLatin1Char(' '));
    const QDate d = parseDate(sp < 0 ? t : t.left(sp));
    if (!d.isValid()) return QDateTime();
    // A date without a time means midnight.
    QTime tm(0, 0);
    if (sp >= 0) {
        const QString ts = t.mid(sp + 1).trimmed();
        tm = QTime::fromString(ts, QStringLiteral("HH:mm:ss"));
        if (!tm.isValid()) tm = QTime::fromString(ts, QStringLiteral("H:mm:ss"));
        if (!tm.isValid()) tm = QTime::fromString(ts, QStringLiteral("HH:mm"));
        if (!tm.isValid()) tm = QTime::fromString(ts, QStringLiteral("H:mm"));
        // A time that fits none of the four patterns voids the whole value instead of falling back
        // to midnight.
        if (!tm.isValid()) return QDateTime();
    }
    return makeDateTime(d, tm);
}

QDateTime makeDateTime(const QDate &d, const QTime &t)
{
    // Labelled UTC so that each clock time exists once; in local time, daylight saving would skip
    // or repeat some.
    return QDateTime(d, t, Qt::UTC);
}

QDateTime nowDateTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Date and time come from the one reading of the clock above, so they cannot straddle
    // midnight. Milliseconds are dropped, so the value matches its text in dateTimeText().
    const QTime t = now.time();
    return makeDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

} // namespace engine
