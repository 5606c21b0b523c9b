/*
 * Converts between texts and typed values, puts numbers and dates into English words, splits and
 * formats time spans, works out ages and weekdays, and scrambles keywords. The routines are
 * independent of one another except within a few families: the two literal converters mirror each
 * other, the number words are built up from tables for small numbers, the elapsed-time forms share
 * one split into parts, and the two scrambler routines must agree on one shift formula. Bad input
 * gives an empty text, a null, an invalid date or logical false; only the type argument and the
 * scrambler's keywords also report a run-time error. No state is kept between calls.
 */
#include "generalprocs.h"

#include "runtimeerror.h"

#include <QRandomGenerator>

#include <cmath>
#include <cstdint>

namespace engine {

namespace {

const QChar kDecimalPoint = QLatin1Char(',');
/// Largest magnitude up to which every whole double is exact (2^53).
constexpr double kMaxExactWhole = 9007199254740992.0;
/// Fixed part of the character shift of the keyword scrambler.
constexpr int kScrambleAddend = 17;

// The finite test is needed because trunc() of an infinity equals the infinity, which would
// otherwise pass as whole.
bool isWhole(double v) { return std::isfinite(v) && std::trunc(v) == v; }

Value quoted(const QString &s) { return Value::text(QLatin1Char('"') + s + QLatin1Char('"')); }

/// The type letter a value has of itself: integers count as "N", memos as "C", a null as "X".
QString ownTypeLetter(const Value &v)
{
    // Tested before the type because a null can carry a type, as those from fitToField do, and
    // must still give "X".
    if (v.isNull()) return QStringLiteral("X");
    switch (v.type()) {
    case Type::Character:
    case Type::Memo: return QStringLiteral("C");
    case Type::Numeric:
    case Type::Integer: return QStringLiteral("N");
    case Type::Currency: return QStringLiteral("Y");
    case Type::Date: return QStringLiteral("D");
    case Type::DateTime: return QStringLiteral("T");
    case Type::Logical: return QStringLiteral("L");
    case Type::Null: break;
    }
    return QStringLiteral("X");
}

/// Words of 0 to 99 without the trailing blank of the words below 20.
QString groupWords(std::int64_t n) { return rtrim(Con_Tens(int(n))); }

/// Appends " and ", with one blank only when the text already ends in a blank.
void appendAnd(QString &s)
{
    s += s.endsWith(QLatin1Char(' ')) ? QStringLiteral("and ") : QStringLiteral(" and ");
}

/// English words of a whole number below 100 000 000, from the largest group down.
QString wholeWords(std::int64_t n)
{
    QString s;
    while (n > 0) {
        if (n < 100) {
            // A hundreds group has already written its " and "; after thousands or millions it is
            // still to be added. So 105 gives "One Hundred and Five" and 1005 gives "One Thousand
            // and Five", with one "and" in both.
            if (!s.isEmpty() && !s.endsWith(QLatin1String(" and "))) appendAnd(s);
            s += groupWords(n);
            n = 0;
        } else if (n < 1000) {
            s += groupWords(n / 100) + QStringLiteral(" Hundred");
            n %= 100;
            if (n > 0) s += QStringLiteral(" and ");
        } else if (n < 100000) {
            s += groupWords(n / 1000) + QStringLiteral(" Thousand");
            n %= 1000;
            if (n > 0) s += QLatin1Char(' ');
        } else if (n < 1000000) {
            // Hundreds of thousands are a group of their own because groupWords stops at 99.
            // 250000 gives "Two Hundred and " here and "Fifty Thousand" on the next pass.
            s += groupWords(n / 100000) + QStringLiteral(" Hundred");
            n %= 100000;
            // Thousands still to come say "Thousand" themselves; a smaller remainder must not
            // lose it ("Two Hundred Thousand and Five", not "Two Hundred and Five").
            if (n >= 1000) {
                s += QStringLiteral(" and ");
            } else {
                s += QStringLiteral(" Thousand");
                if (n > 0) s += QLatin1Char(' ');
            }
        } else {
            s += groupWords(n / 1000000) + QStringLiteral(" Million");
            n %= 1000000;
            if (n > 0) s += QStringLiteral(", ");
        }
    }
    return s;
}

struct ElapsedParts {
    std::int64_t days = 0, hours = 0, mins = 0, secs = 0;
};

/// Modulo whose result takes the divisor's sign, as the legacy MOD() does.
double floorMod(double a, double b)
{
    double r = std::fmod(a, b);
    // fmod() takes the sign of the dividend, so the divisor is added when the signs differ: -1
    // modulo 60 goes from -1 to 59. A zero remainder is left alone.
    if (r != 0.0 && (r < 0.0) != (b < 0.0)) r += b;
    return r;
}

// Each part is taken from the full number of seconds, not from the remainder of the part before.
// 93784 gives 1 day, 7384 / 3600 = 2 hours, 184 / 60 = 3 minutes and 4 seconds; a fraction of a
// second is dropped.
ElapsedParts elapsedParts(double seconds)
{
    // A NaN or an infinity has no integer form to cast to, so all four parts stay 0.
    if (!std::isfinite(seconds)) return {};
    ElapsedParts p;
    p.days = std::int64_t(std::trunc(seconds / 86400.0));
    p.hours = std::int64_t(std::trunc(floorMod(seconds, 86400.0) / 3600.0));
    p.mins = std::int64_t(std::trunc(floorMod(seconds, 3600.0) / 60.0));
    p.secs = std::int64_t(std::trunc(floorMod(seconds, 60.0)));
    return p;
}

QString ordinalSuffix(int day)
{
    // 11, 12 and 13 must be caught before the last digit is looked at, or they would get "st",
    // "nd" and "rd"; 21, 22 and 23 do take those.
    if (day % 100 >= 11 && day % 100 <= 13) return QStringLiteral("th");
    switch (day % 10) {
    case 1: return QStringLiteral("st");
    case 2: return QStringLiteral("nd");
    case 3: return QStringLiteral("rd");
    default: return QStringLiteral("th");
    }
}

} // namespace

Value Str2Exp(const QString &tcexp, const Value &tctype)
{
    // Trimming comes before the quotes are removed, so blanks inside the quotes survive: a quoted
    // " abc " keeps both of its blanks.
    QString text = alltrim(tcexp);
    text.remove(QLatin1Char('"'));
    if (!tctype.isText() || tctype.isNull()) {
        reportRuntimeError(QStringLiteral("Missing Parameter: Expression type is a required parameter to Str2Exp"));
        return Value::logical(false);
    }
    const QString letter = alltrim(tctype.toText()).toUpper();
    int decimals = 0;
    const double number = leadingNumber(text, kDecimalPoint, &decimals);

    // Beyond 2^53 a double no longer holds every whole number, so such a value stays a floating
    // number with no decimals instead of becoming an integer.
    if ((letter == QLatin1String("I") || letter == QLatin1String("N")) && isWhole(number))
        return std::fabs(number) <= kMaxExactWhole ? Value::integer(std::int64_t(number)) : Value::number(number, 0);
    if (letter == QLatin1String("N") || letter == QLatin1String("Y")) return Value::number(number, decimals);
    if (letter == QLatin1String("C") || letter == QLatin1String("M")) return Value::text(text);
    if (letter == QLatin1String("L")) {
        const QString upper = text.toUpper();
        return Value::logical(upper.startsWith(QLatin1String(".T.")) || upper.startsWith(QLatin1String("TRUE"))
                              || upper.startsWith(QLatin1Char('1')));
    }
    if (letter == QLatin1String("D")) return Value::date(parseDate(text));
    if (letter == QLatin1String("T")) return Value::dateTime(parseDateTime(text));
    return Value::logical(false);
}

Value Str2Exp(const QString &tcexp, const QString &tctype) { return Str2Exp(tcexp, Value::text(tctype)); }

Value Exp2Str(const Value &tuexp, const QString &tctype)
{
    QString letter = alltrim(tctype).toUpper();
    if (letter.isEmpty()) letter = ownTypeLetter(tuexp);

    // "L" is settled before the null test, so with that letter a null also gives a text and not
    // logical false.
    if (letter == QLatin1String("L")) return Value::text(tuexp.isEmpty() ? QStringLiteral(".F.") : QStringLiteral(".T."));
    if (tuexp.isNull()) return Value::logical(false);

    if ((letter == QLatin1String("I") || letter == QLatin1String("N")) && tuexp.isNumber()) {
        const double n = tuexp.toNumber();
        // At most 16 positions as digits; wider whole numbers take the value text form below.
        if (isWhole(n) && std::fabs(n) < 1e16) {
            const QString digits = QString::number(std::int64_t(n));
            if (digits.size() <= 16) return Value::text(digits);
        }
    }
    if ((letter == QLatin1String("N") || letter == QLatin1String("Y")) && tuexp.isNumber())
        return Value::text(alltrim(valueText(tuexp)));
    if (letter == QLatin1String("C") && tuexp.isText()) return quoted(alltrim(tuexp.toText()));
    const bool dated = tuexp.isDate() || tuexp.isDateTime();
    if (letter == QLatin1String("D") && dated) return quoted(dateText(tuexp.toDate()));
    if (letter == QLatin1String("T") && dated) return quoted(dateTimeText(tuexp.toDateTime()));
    return Value::logical(false);
}

Value GetItem(const QString &tclist, int tnitem, const QString &tcsepby)
{
    const QString sep = tcsepby.isEmpty() ? QStringLiteral(",") : tcsepby;
    const QStringList items = tclist.split(sep);
    // Splitting an empty list still yields one empty item, which the test below turns into null,
    // just like item 2 of "a,,c".
    if (tnitem < 1 || tnitem > items.size()) return Value::null();
    const QString item = alltrim(items.at(tnitem - 1));
    return item.isEmpty() ? Value::null() : Value::text(item);
}

bool ContainsAlpha(const QString &tcstring)
{
    for (QChar c : tcstring) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) return true;
    }
    return false;
}

QString Con_Teens(int tnvalue)
{
    static const char *const words[] = {
        "",         "One ",     "Two ",       "Three ",    "Four ",     "Five ",    "Six ",
        "Seven ",   "Eight ",   "Nine ",      "Ten ",      "Eleven ",   "Twelve ",  "Thirteen ",
        "Fourteen ", "Fifteen ", "Sixteen ",  "Seventeen ", "Eighteen ", "Nineteen ",
    };
    if (tnvalue < 0 || tnvalue > 19) return QString();
    return QString::fromLatin1(words[tnvalue]);
}

QString Con_Tens(int tnvalue)
{
    static const char *const tens[] = {"Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
    // The range test guards the table: from 20 up, the tens digit less 2 is the index, so 47 takes
    // entry 2, "Forty", and adds "-Seven". The unit's word loses its trailing blank here.
    if (tnvalue < 0 || tnvalue > 99) return QString();
    if (tnvalue < 20) return Con_Teens(tnvalue);
    QString s = QString::fromLatin1(tens[tnvalue / 10 - 2]);
    if (tnvalue % 10 != 0) s += QLatin1Char('-') + rtrim(Con_Teens(tnvalue % 10));
    return s;
}

QString NumToStr(const Value &tnvalue)
{
    if (!tnvalue.isNumber() || tnvalue.isNull()) return QString();
    double v = tnvalue.toNumber();
    if (!std::isfinite(v)) return QString();
    const bool negative = v < 0.0;
    v = std::fabs(v);
    // Round the whole value, so that a fraction rounding up to 1 carries into the whole part.
    if (v < 1e15) v = roundHalfAway(v, 2);
    if (v == 0.0) return QStringLiteral("Zero");

    const double whole = std::floor(v);
    // 12.5 gives 12 and 50, which read "Twelve and Fifty Hundredths". From 1e15 up the value was
    // not rounded above, and its fraction is ignored.
    const int hundredths = v < 1e15 ? int(toUnits(v, 2) % 100) : 0;
    QString words;
    if (whole < 100000000.0) words = wholeWords(std::int64_t(whole));
    if (whole == 0.0) words = QStringLiteral("Zero");
    if (hundredths > 0) words += QStringLiteral(" and ") + groupWords(hundredths) + QStringLiteral(" Hundredths");
    words = alltrim(words);
    return negative ? QStringLiteral("[MINUS ") + words + QLatin1Char(']') : words;
}

Array GetElapsedTime1(double tnelapsedseconds)
{
    const ElapsedParts p = elapsedParts(tnelapsedseconds);
    Array a = Array::oneDim(4);
    a.at(0) = Value::integer(p.days);
    a.at(1) = Value::integer(p.hours);
    a.at(2) = Value::integer(p.mins);
    a.at(3) = Value::integer(p.secs);
    return a;
}

PropertyBag GetElapsedTime2(double tnelapsedseconds)
{
    const ElapsedParts p = elapsedParts(tnelapsedseconds);
    PropertyBag bag;
    bag.set(QStringLiteral("nDays"), Value::integer(p.days));
    bag.set(QStringLiteral("nHours"), Value::integer(p.hours));
    bag.set(QStringLiteral("nMins"), Value::integer(p.mins));
    bag.set(QStringLiteral("nSecs"), Value::integer(p.secs));
    return bag;
}

QString GetElapsedTime3(double tnelapsedseconds)
{
    const ElapsedParts p = elapsedParts(tnelapsedseconds);
    // Days are padded with blanks to three positions, the other parts with zeros to two.
    const QChar zero = QLatin1Char('0');
    // Days wider than three positions are shown in full rather than as "***".
    return QStringLiteral("%1 Days %2 Hrs %3 Min %4 Sec ")
        .arg(p.days, 3)
        .arg(p.hours, 2, 10, zero)
        .arg(p.mins, 2, 10, zero)
        .arg(p.secs, 2, 10, zero);
}

QString DateInWords(const QDate &tddate)
{
    static const char *const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    static const char *const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    if (!tddate.isValid()) return QString();
    // QDate counts weekdays from 1 for Monday and months from 1 for January, hence the order of
    // the tables and the "- 1". The validity test above keeps both indexes in range.
    return QString::fromLatin1(days[tddate.dayOfWeek() - 1]) + QStringLiteral(", ")
        + QString::fromLatin1(months[tddate.month() - 1]) + QLatin1Char(' ') + QString::number(tddate.day())
        + ordinalSuffix(tddate.day()) + QStringLiteral(", ") + QString::number(tddate.year());
}

QString CalcAge(const QDate &tddob, const Value &tdbasedate)
{
    if (!tddob.isValid()) return QString();
    const QDate base = tdbasedate.isDate() && tdbasedate.toDate().isValid() ? tdbasedate.toDate() : QDate::currentDate();

    // Born 15 August 1990, on 10 March 2025: August is still ahead, so 35 years become 34. The
    // months are (3 - 8 + 12) % 12 = 7, less one because day 10 comes before day 15: "34 Years, 06
    // Months".
    const bool birthdayAhead = tddob.month() > base.month()
        || (tddob.month() == base.month() && tddob.day() > base.day());
    const int years = base.year() - tddob.year() - (birthdayAhead ? 1 : 0);
    // Completed months since the last birthday: a month whose day of birth has not yet come
    // does not count.
    int months = (base.month() - tddob.month() + 12) % 12;
    // Adding 11 modulo 12 steps back one month without going negative: 0 becomes 11, which matches
    // the year already taken off when the birthday falls later in the same month.
    if (base.day() < tddob.day()) months = (months + 11) % 12;

    return QStringLiteral("%1 Years, %2 Month%3")
        .arg(years)
        .arg(months, 2, 10, QLatin1Char('0'))
        .arg(months == 1 ? QString() : QStringLiteral("s"));
}

QDate nthSomedayOfMonth(int tndaynum, int tnwhich, int tnmonth, int tnyear)
{
    if (tndaynum < 1 || tndaynum > 7) return QDate();
    const QDate first(tnyear, tnmonth, 1);
    if (!first.isValid()) return QDate();
    // QDate counts Monday as 1 and Sunday as 7, so the remainder by 7 plus 1 turns Sunday into 1
    // and Monday into 2.
    const int firstDay = first.dayOfWeek() % 7 + 1; // 1 Sunday .. 7 Saturday
    // The added 7 keeps the distance from going negative. March 2025 starts on a Saturday (7), so
    // its first Monday (2) lies (2 - 7 + 7) % 7 = 2 days on, on the 3rd.
    QDate d = first.addDays((tndaynum - firstDay + 7) % 7);
    // Whole weeks are added while the date stays in the month. A sixth Monday of March 2025 stops
    // at the 31st, as the next would be 7 April; a tnwhich of 1 or less gives the first one.
    for (int i = 1; i < tnwhich; ++i) {
        const QDate next = d.addDays(7);
        if (next.month() != tnmonth) break;
        d = next;
    }
    return d;
}

QString AEnCode(const Value &tckeyword)
{
    if (!tckeyword.isText() || tckeyword.isEmpty()) {
        reportRuntimeError(QStringLiteral("9000: A Character string is the required parameter for AEnCode"));
        return QString();
    }
    const QString plain = alltrim(tckeyword.toText()).toUpper();
    // The digit is 0 to 9, so it takes exactly one character at the front, where ADeCode looks for
    // it. One keyword can therefore give ten different texts.
    const int digit = int(QRandomGenerator::global()->bounded(10));
    QString out = QString::number(digit);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const int position = int(i) + 1;
        // The shift grows with the position. With digit 3, a leading "A" (65) moves by 17 + 3 + 1
        // + 1 = 22 to "W" (87). Any change here needs the same change in ADeCode.
        out += QChar(char16_t(plain.at(i).unicode() + kScrambleAddend + digit + position + 1));
    }
    return out;
}

QString ADeCode(const Value &tckeyword)
{
    if (!tckeyword.isText() || tckeyword.isEmpty()) {
        reportRuntimeError(QStringLiteral("9000: An Encrypted string is the required parameter for ADeCode"));
        return QString();
    }
    // The text is taken as it stands, without trimming: each character after the first is decoded,
    // blanks included, so it must be passed just as AEnCode returned it.
    const QString scrambled = tckeyword.toText();
    const char16_t first = scrambled.at(0).unicode();
    // A first character that is not a digit counts as 0, and it is left out of the result either
    // way.
    const int digit = first >= u'0' && first <= u'9' ? int(first - u'0') : 0;
    QString out;
    for (qsizetype i = 1; i < scrambled.size(); ++i) {
        // Here i already counts the leading digit, so position is one higher than in AEnCode and
        // stands in for the extra 1 added there. "W" at index 1 with digit 3 loses 17 + 3 + 2 = 22
        // and is "A" again.
        const int position = int(i) + 1;
        out += QChar(char16_t(scrambled.at(i).unicode() - (kScrambleAddend + digit + position)));
    }
    return out;
}

} // namespace engine
