/*
 * Implements the built-in functions of the expression language and the table that describes them.
 * Each row of kFunctions binds a name to its argument rules, its result kind and one entry point:
 * an eager function receives an array of computed values, while IIF receives the call node and
 * evaluates its own arguments. The eager functions index their arguments without checking the
 * count, so the row's rules must have been applied before the call. findFunction, argKindAt,
 * argKindFits and sameKindFits give a caller what it needs for that. Run-time errors leave through
 * fail and failMismatch.
 */
#include "expr_functions.h"

#include "expr_eval.h"
#include "expr_operators.h"
#include "amountwords.h"
#include "nadtext.h"
#include "textwidth.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace engine::expr_detail {

namespace {

/// The longest text a function builds (the legacy engine's string limit).
constexpr qint64 kMaxText = 16777184;

// Cuts a numeric argument to a whole count or position, towards zero: 2.9 gives 2 and -2.9 gives
// -2. NaN and infinity give 0. The clamp must come before the cast, because converting a double
// outside the range of qint64 is undefined.
qint64 whole(const Value &v)
{
    const double d = v.toNumber();
    if (!std::isfinite(d)) return 0;
    return qint64(std::trunc(std::clamp(d, -1e15, 1e15)));
}

// A length of exactly kMaxText passes. SPACE and the pad functions call this before they allocate,
// STRTRAN after each match, because its result grows piece by piece.
void checkLength(qint64 n, const char *fn)
{
    if (n > kMaxText) fail(QStringLiteral("%1(): the result would be too long").arg(QLatin1String(fn)));
}

// Lets PADL, PADR and TRANSFORM accept an argument of whatever kind: text passes unchanged, other
// values are formatted by valueText.
QString textOf(const Value &v) { return v.isText() ? v.toText() : valueText(v); }

// Characters of code page 1250, the legacy code page of CHR() and ASC().
const std::array<char16_t, 256> &codePage()
{
    // The table is built on first use and then only read; the language makes the initialisation of
    // a local static thread-safe.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        QStringDecoder dec("windows-1250");
        for (int i = 0; i < 256; ++i) {
            // Each entry starts as its own index, so the ASCII half, and a byte the decoder cannot
            // turn into exactly one character, keep that value. The table therefore has no gaps,
            // even when the decoder is not available.
            t[std::size_t(i)] = char16_t(i);
            if (i < 128 || !dec.isValid()) continue;
            const char byte = char(i);
            const QString s = dec.decode(QByteArrayView(&byte, 1));
            if (s.size() == 1 && s.at(0) != QChar::ReplacementCharacter) t[std::size_t(i)] = s.at(0).unicode();
        }
        return t;
    }();
    return table;
}

// Keeps the decimals within 0 to 18, so callers such as VAL can pass the count they found without
// checking it.
Value number(double v, int decimals) { return Value::number(v, std::clamp(decimals, 0, 18)); }

Value fnEmpty(Value *a, int, const EvalContext &) { return Value::logical(a[0].isEmpty()); }
Value fnIsNull(Value *a, int, const EvalContext &) { return Value::logical(a[0].isNull()); }
// Only null is replaced; an empty text or a zero comes back as it is. The table row must stay
// null-aware, or a null first argument would give null instead of a[1].
Value fnNvl(Value *a, int, const EvalContext &) { return a[0].isNull() ? a[1] : a[0]; }

// Evaluates the condition and then just the branch it selects, so a run-time error in the other
// branch never surfaces. That is why IIF has a lazy entry instead of an eager one.
Value fnIif(const Node &call, const EvalContext &ctx)
{
    const Value c = evaluateNode(*call.args[0], ctx);
    // argKindFits lets a condition of unknown kind through, so the actual value has to be tested
    // here.
    if (!c.isNull() && !c.isLogical()) failMismatch();
    return evaluateNode(*call.args[c.toBool() ? 1 : 2], ctx); // a null condition takes the else branch
}

Value fnSpace(Value *a, int, const EvalContext &)
{
    // A negative count is treated as 0 and gives an empty text.
    const qint64 n = std::max<qint64>(0, whole(a[0]));
    checkLength(n, "SPACE");
    return Value::text(QString(n, QLatin1Char(' ')));
}

Value fnAlltrim(Value *a, int, const EvalContext &) { return Value::text(alltrim(a[0].toText())); }
Value fnLtrim(Value *a, int, const EvalContext &) { return Value::text(ltrim(a[0].toText())); }
Value fnRtrim(Value *a, int, const EvalContext &) { return Value::text(rtrim(a[0].toText())); }
// The argument values belong to the call: taking the text and dropping the argument leaves the
// text unshared, so the case conversion can work in place.
QString takeText(Value &v)
{
    QString s = v.toText();
    // The slot holds null from here on, so a function that uses this must not read the same
    // argument again.
    v = Value();
    return s;
}

Value fnUpper(Value *a, int, const EvalContext &) { return Value::text(takeText(a[0]).toUpper()); }
Value fnLower(Value *a, int, const EvalContext &) { return Value::text(takeText(a[0]).toLower()); }

// The text functions count characters as the width of a C(n) field does (engine::textWidth):
// a character outside the basic plane is two UTF-16 units but one character, never cut in
// half. A text without such characters (nearly every one) is counted by its units.

/// The text from its character `from` (0-based) on.
QString fromChar(const QString &s, qint64 from) { return s.mid(leftChars(s, from).size()); }

Value fnLeft(Value *a, int, const EvalContext &)
{
    const qint64 n = whole(a[1]);
    return Value::text(n <= 0 ? QString() : leftChars(a[0].toText(), n));
}

Value fnRight(Value *a, int, const EvalContext &)
{
    const qint64 n = whole(a[1]);
    if (n <= 0) return Value::text(QString());
    const QString s = a[0].toText();
    const qsizetype width = textWidth(s);
    // Equal counts mean that no character takes two units, so the text can be cut by units.
    // Otherwise the cut is counted from the left: with 5 characters and n = 2, the first 3 are
    // skipped.
    if (width == s.size()) return Value::text(s.right(n));
    return Value::text(n >= width ? s : fromChar(s, width - n));
}

Value fnSubstr(Value *a, int n, const EvalContext &)
{
    const QString s = a[0].toText();
    const qint64 start = whole(a[1]);
    const qsizetype width = textWidth(s);
    // The start is 1-based, and a start before the first or after the last character gives an
    // empty text, not an error.
    if (start < 1 || start > width) return Value::text(QString());
    // Without a third argument the length is the full width, which may reach past the end; the cut
    // then stops at the end of the text.
    const qint64 len = n < 3 ? width : whole(a[2]);
    if (len <= 0) return Value::text(QString());
    // For "abcdef", start 3 and length 2 this is mid(2, 2), which gives "cd".
    if (width == s.size()) return Value::text(s.mid(start - 1, len));
    return Value::text(leftChars(fromChar(s, start - 1), len));
}

Value fnLen(Value *a, int, const EvalContext &) { return number(double(textWidth(a[0].textRef())), 0); }

// STR(n[, len[, dec]]): right-aligned in `len` (10); when the text is too wide the decimals
// give way first, and a whole part that still does not fit gives `len` asterisks.
Value fnStr(Value *a, int n, const EvalContext &)
{
    const double v = a[0].toNumber();
    const qint64 len = n > 1 ? whole(a[1]) : 10;
    const qint64 dec = n > 2 ? std::clamp<qint64>(whole(a[2]), 0, 18) : 0;
    // A bad length is an error, unlike the decimals, which are clamped. The check also keeps the
    // counts used to build the padding and the asterisks positive.
    if (len < 1 || len > 255) fail(QStringLiteral("STR(): invalid length"));
    // Each pass formats the number again with one decimal less. STR(123.456, 6, 3) needs seven
    // characters with three decimals, so the second pass, with two, is the one that fits.
    for (qint64 d = dec; d >= 0; --d) {
        const QString t = numberText(v, int(d), QLatin1Char(','));
        if (t.size() <= len) return Value::text(QString(len - t.size(), QLatin1Char(' ')) + t);
    }
    // Reached when the number is too wide even without decimals: STR(12345, 3) gives "***".
    return Value::text(QString(len, QLatin1Char('*')));
}

// VAL(text): the number the text begins with; the decimal point may be "," or ".".
Value fnVal(Value *a, int, const EvalContext &)
{
    const QString s = a[0].toText();
    // This scan over blanks, sign and digits only finds out which character follows the whole
    // part. The conversion itself starts again from the beginning of the text.
    qsizetype i = 0;
    while (i < s.size() && (s.at(i) == QLatin1Char(' ') || s.at(i) == QLatin1Char('\t'))) ++i;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) ++i;
    while (i < s.size() && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9')) ++i;
    // "12,5" is read with a comma and "12.5" with a dot; a text with neither, such as "12", falls
    // back to the dot.
    const QChar point = i < s.size() && s.at(i) == QLatin1Char(',') ? QLatin1Char(',') : QLatin1Char('.');
    int decimals = 0;
    const double v = leadingNumber(s, point, &decimals);
    // The result carries at least two decimals, so VAL("7") has two, and more when the text has
    // more.
    return number(v, std::max(2, decimals));
}

Value fnDtos(Value *a, int, const EvalContext &)
{
    const QDate d = a[0].toDate();
    // With the year first, the texts sort in date order. An empty date gives eight blanks, which
    // keeps the width and sorts before the digits.
    return Value::text(d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(8, QLatin1Char(' ')));
}

Value fnDtoc(Value *a, int n, const EvalContext &ctx)
{
    // A second argument of 1 asks for the DTOS form; other values have no effect.
    if (n > 1 && whole(a[1]) == 1) return fnDtos(a, 1, ctx);
    return Value::text(dateText(a[0].toDate()));
}

Value fnCtod(Value *a, int, const EvalContext &) { return Value::date(parseDate(a[0].toText())); }

Value fnDate(Value *a, int n, const EvalContext &)
{
    if (n == 0) return Value::date(QDate::currentDate());
    // The counts mask in the table allows 0 or 3 arguments, so all three are present here.
    const QDate d(int(whole(a[0])), int(whole(a[1])), int(whole(a[2])));
    if (!d.isValid()) fail(QStringLiteral("DATE(): invalid date"));
    return Value::date(d);
}

Value fnDateTime(Value *a, int n, const EvalContext &)
{
    if (n == 0) return Value::dateTime(nowDateTime());
    const QDate d(int(whole(a[0])), int(whole(a[1])), int(whole(a[2])));
    // The table allows 3 to 6 arguments besides none, so the date part is complete and a missing
    // hour, minute or second is 0.
    const QTime t(n > 3 ? int(whole(a[3])) : 0, n > 4 ? int(whole(a[4])) : 0, n > 5 ? int(whole(a[5])) : 0);
    if (!d.isValid() || !t.isValid()) fail(QStringLiteral("DATETIME(): invalid date or time"));
    return Value::dateTime(makeDateTime(d, t));
}

Value fnYear(Value *a, int, const EvalContext &)
{
    const QDate d = a[0].toDate();
    // An empty date gives 0 instead of an error; MONTH and DAY do the same.
    return number(d.isValid() ? d.year() : 0, 0);
}

Value fnMonth(Value *a, int, const EvalContext &)
{
    const QDate d = a[0].toDate();
    return number(d.isValid() ? d.month() : 0, 0);
}

Value fnDay(Value *a, int, const EvalContext &)
{
    const QDate d = a[0].toDate();
    return number(d.isValid() ? d.day() : 0, 0);
}

// Turns "not comparable" into a run-time error for BETWEEN, MAX and MIN. Such pairs can still turn
// up because sameKindFits accepts kinds that are not known in advance. failMismatch must not
// return, since the result is dereferenced right after it.
int compareOrFail(const Value &x, const Value &y)
{
    const auto c = compareValues(x, y);
    if (!c) failMismatch();
    return *c;
}

Value fnBetween(Value *a, int, const EvalContext &)
{
    // Both bounds are inclusive. When x lies below the lower bound, the upper one is not compared
    // at all, so a mismatch there goes unreported.
    return Value::logical(compareOrFail(a[0], a[1]) >= 0 && compareOrFail(a[0], a[2]) <= 0);
}

// INLIST(x, a, b, ...): whether x "=" one of the others.
Value fnInlist(Value *a, int n, const EvalContext &ctx)
{
    for (int i = 1; i < n; ++i) {
        // ctx.exact selects how texts are matched. The loop ends at the first match, so a value of
        // another kind after it raises no error.
        const auto eq = equalValues(a[0], a[i], ctx.exact);
        if (!eq) failMismatch();
        if (*eq) return Value::logical(true);
    }
    return Value::logical(false);
}

Value pad(Value *a, int n, bool left)
{
    const QString s = textOf(a[0]);
    const qint64 width = std::max<qint64>(0, whole(a[1]));
    checkLength(width, left ? "PADL" : "PADR");
    const qsizetype have = textWidth(s);
    // A text that is too wide loses its end on either side of padding: PADL("12345", 3) gives
    // "123", not "345".
    if (have >= width) return Value::text(leftChars(s, width));
    // Just the first character of the fill text counts, and an absent or empty one means blanks.
    // The fill stays a QString because that character may take two units, which a single QChar
    // could not hold.
    const QString with = n > 2 ? leftChars(a[2].toText(), 1) : QString();
    const QString fill = with.isEmpty() ? QString(width - have, QLatin1Char(' ')) : with.repeated(width - have);
    return Value::text(left ? fill + s : s + fill);
}

Value fnPadl(Value *a, int n, const EvalContext &) { return pad(a, n, true); }
Value fnPadr(Value *a, int n, const EvalContext &) { return pad(a, n, false); }

Value fnRound(Value *a, int, const EvalContext &)
{
    const double v = a[0].toNumber();
    const qint64 d = std::clamp<qint64>(whole(a[1]), -18, 18);
    if (d >= 0) return number(roundHalfAway(v, int(d)), int(d));
    // Negative digits round to the left of the decimal point: ROUND(1250, -2) divides by 100,
    // rounds 12.5 to 13 and multiplies back to 1300. Dividing by a whole power avoids a factor
    // such as 0.01, which has no exact binary form.
    const double f = std::pow(10.0, double(-d));
    return number(roundHalfAway(v / f, 0) * f, 0);
}

// Cuts towards zero, so INT(-2.5) is -2 and not -3.
Value fnInt(Value *a, int, const EvalContext &) { return number(std::trunc(a[0].toNumber()), 0); }

Value fnAbs(Value *a, int, const EvalContext &)
{
    const Value &v = a[0];
    // Currency and integer values keep their type; other numbers keep their count of decimals.
    if (v.type() == Type::Currency) return Value::currency(std::fabs(v.toNumber()));
    if (v.type() == Type::Integer) return Value::integer(std::abs(v.toInteger()));
    return number(std::fabs(v.toNumber()), v.decimals());
}

// Finds the largest value for sign 1 and the smallest for sign -1, since the factor reverses the
// comparison. The test is strict, so the first of several equal values is returned.
Value extreme(Value *a, int n, int sign)
{
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (compareOrFail(a[i], a[best]) * sign > 0) best = i;
    return a[best];
}

Value fnMax(Value *a, int n, const EvalContext &) { return extreme(a, n, 1); }
Value fnMin(Value *a, int n, const EvalContext &) { return extreme(a, n, -1); }

Value fnTransform(Value *a, int, const EvalContext &) { return Value::text(textOf(a[0])); }

Value fnChr(Value *a, int, const EvalContext &)
{
    const qint64 c = whole(a[0]);
    // This range check also guards the index into the 256 entries of the table.
    if (c < 0 || c > 255) fail(QStringLiteral("CHR(): code out of range"));
    return Value::text(QString(QChar(codePage()[std::size_t(c)])));
}

Value fnAsc(Value *a, int, const EvalContext &)
{
    const QString s = a[0].toText();
    if (s.isEmpty()) return number(0, 0);
    const char16_t c = s.at(0).unicode();
    const auto &cp = codePage();
    // Searches the CHR table in reverse and returns the index of the first hit. Just the first
    // UTF-16 unit of the text is looked at.
    const auto it = std::find(cp.begin(), cp.end(), c);
    return number(it == cp.end() ? 63 : double(it - cp.begin()), 0); // "?" outside the code page
}

// AT(needle, text[, occurrence]): 1-based position of the occurrence, 0 when there is none.
Value fnAt(Value *a, int n, const EvalContext &)
{
    const QString needle = a[0].toText(), hay = a[1].toText();
    const qint64 occurrence = n > 2 ? whole(a[2]) : 1;
    if (needle.isEmpty() || occurrence < 1) return number(0, 0);
    qsizetype from = 0;
    for (qint64 k = 1;; ++k) {
        const qsizetype p = hay.indexOf(needle, from);
        if (p < 0) return number(0, 0);
        // p counts UTF-16 units, so the part before the match is measured in characters, and 1 is
        // added for the 1-based position.
        if (k == occurrence) return number(double(textWidth(QStringView(hay).left(p)) + 1), 0); // in characters
        // Going on one unit after the start of the match lets occurrences overlap: AT("aa", "aaa",
        // 2) gives 2.
        from = p + 1;
    }
}

// STRTRAN(text, find[, replacement[, first occurrence[, count]]]).
Value fnStrtran(Value *a, int n, const EvalContext &)
{
    const QString s = a[0].toText(), find = a[1].toText();
    const QString repl = n > 2 ? a[2].toText() : QString();
    const qint64 first = n > 3 ? whole(a[3]) : 1;
    // A negative count, like an absent one, means no limit; 0 returns the text unchanged.
    const qint64 count = n > 4 ? whole(a[4]) : -1;
    // An empty search text must be caught here: it would match without moving `from` forward, and
    // the loop would not end.
    if (find.isEmpty() || count == 0) return a[0];
    QString out;
    qsizetype from = 0;
    qint64 seen = 0, done = 0;
    while (true) {
        const qsizetype p = s.indexOf(find, from);
        if (p < 0 || (count > 0 && done >= count)) break;
        ++seen;
        out.append(QStringView(s).mid(from, p - from));
        // Occurrences before `first` are counted but copied as they are. STRTRAN("a-a-a", "a",
        // "b", 2, 1) keeps the first "a", replaces the second, then stops and appends "-a", giving
        // "a-b-a".
        if (seen >= first) {
            out.append(repl);
            ++done;
        } else {
            out.append(find);
        }
        // The search goes on behind the match in the source text, so inserted text is not searched
        // again and replacing "a" with "aa" ends.
        from = p + find.size();
        checkLength(out.size(), "STRTRAN");
    }
    out.append(QStringView(s).mid(from));
    return Value::text(out);
}

Value fnReplicate(Value *a, int, const EvalContext &)
{
    const QString s = a[0].toText();
    const qint64 times = std::max<qint64>(0, whole(a[1]));
    // Compared by division: times * size of a long text and a large count would overflow.
    if (!s.isEmpty() && times > kMaxText / s.size()) checkLength(kMaxText + 1, "REPLICATE");
    // An empty text skips the check, which would divide by zero; repeating it gives an empty text
    // for whatever count.
    return Value::text(s.repeated(times));
}

/// NADTOTEXT(snapshot, layout): a party's snapshot as the address lines of a layout, for the
/// print forms that show the parties of a document.
Value fnNadToText(Value *a, int, const EvalContext &) { return Value::text(NadToText(a[0].toText(), a[1].toText())); }

/// BTOS(amount): the amount in Croatian words, as an invoice states its total.
Value fnBtoS(Value *a, int, const EvalContext &) { return Value::text(BtoS(a[0].toNumber())); }

using A = ArgKind;
using K = VKind;

// name, min, max, counts, argument kinds, result, result argument, null-aware, same kind, eager, lazy
const FunctionDef kFunctions[] = {
    {"EMPTY", 1, 1, 0, {A::Any}, K::Logical, -1, true, false, fnEmpty, nullptr},
    {"ISNULL", 1, 1, 0, {A::Any}, K::Logical, -1, true, false, fnIsNull, nullptr},
    {"NVL", 2, 2, 0, {A::Any, A::Any}, K::Any, 0, true, false, fnNvl, nullptr},
    {"IIF", 3, 3, 0, {A::Logical, A::Any, A::Any}, K::Any, 1, true, false, nullptr, fnIif},
    {"SPACE", 1, 1, 0, {A::Number}, K::Text, -1, false, false, fnSpace, nullptr},
    {"ALLTRIM", 1, 1, 0, {A::Text}, K::Text, -1, false, false, fnAlltrim, nullptr},
    {"LTRIM", 1, 1, 0, {A::Text}, K::Text, -1, false, false, fnLtrim, nullptr},
    {"RTRIM", 1, 1, 0, {A::Text}, K::Text, -1, false, false, fnRtrim, nullptr},
    {"TRIM", 1, 1, 0, {A::Text}, K::Text, -1, false, false, fnRtrim, nullptr},
    {"UPPER", 1, 1, 0, {A::Text}, K::Text, -1, false, false, fnUpper, nullptr},
    {"LOWER", 1, 1, 0, {A::Text}, K::Text, -1, false, false, fnLower, nullptr},
    {"LEFT", 2, 2, 0, {A::Text, A::Number}, K::Text, -1, false, false, fnLeft, nullptr},
    {"RIGHT", 2, 2, 0, {A::Text, A::Number}, K::Text, -1, false, false, fnRight, nullptr},
    {"SUBSTR", 2, 3, 0, {A::Text, A::Number, A::Number}, K::Text, -1, false, false, fnSubstr, nullptr},
    {"LEN", 1, 1, 0, {A::Text}, K::Number, -1, false, false, fnLen, nullptr},
    {"STR", 1, 3, 0, {A::Number, A::Number, A::Number}, K::Text, -1, false, false, fnStr, nullptr},
    {"VAL", 1, 1, 0, {A::Text}, K::Number, -1, false, false, fnVal, nullptr},
    {"DTOS", 1, 1, 0, {A::DateLike}, K::Text, -1, false, false, fnDtos, nullptr},
    {"DTOC", 1, 2, 0, {A::DateLike, A::Number}, K::Text, -1, false, false, fnDtoc, nullptr},
    {"CTOD", 1, 1, 0, {A::Text}, K::Date, -1, false, false, fnCtod, nullptr},
    {"DATE", 0, 3, (1u << 0) | (1u << 3), {A::Number, A::Number, A::Number}, K::Date, -1, false, false, fnDate, nullptr},
    {"DATETIME", 0, 6, (1u << 0) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
     {A::Number, A::Number, A::Number, A::Number, A::Number, A::Number}, K::DateTime, -1, false, false, fnDateTime, nullptr},
    {"YEAR", 1, 1, 0, {A::DateLike}, K::Number, -1, false, false, fnYear, nullptr},
    {"MONTH", 1, 1, 0, {A::DateLike}, K::Number, -1, false, false, fnMonth, nullptr},
    {"DAY", 1, 1, 0, {A::DateLike}, K::Number, -1, false, false, fnDay, nullptr},
    {"BETWEEN", 3, 3, 0, {A::Any, A::Any, A::Any}, K::Logical, -1, false, true, fnBetween, nullptr},
    {"INLIST", 2, -1, 0, {A::Any}, K::Logical, -1, false, true, fnInlist, nullptr},
    {"PADL", 2, 3, 0, {A::Any, A::Number, A::Text}, K::Text, -1, false, false, fnPadl, nullptr},
    {"PADR", 2, 3, 0, {A::Any, A::Number, A::Text}, K::Text, -1, false, false, fnPadr, nullptr},
    {"ROUND", 2, 2, 0, {A::Number, A::Number}, K::Number, -1, false, false, fnRound, nullptr},
    {"INT", 1, 1, 0, {A::Number}, K::Number, -1, false, false, fnInt, nullptr},
    {"ABS", 1, 1, 0, {A::Number}, K::Number, -1, false, false, fnAbs, nullptr},
    {"MAX", 2, -1, 0, {A::Any}, K::Any, 0, false, true, fnMax, nullptr},
    {"MIN", 2, -1, 0, {A::Any}, K::Any, 0, false, true, fnMin, nullptr},
    {"TRANSFORM", 1, 1, 0, {A::Any}, K::Text, -1, false, false, fnTransform, nullptr},
    {"CHR", 1, 1, 0, {A::Number}, K::Text, -1, false, false, fnChr, nullptr},
    {"ASC", 1, 1, 0, {A::Text}, K::Number, -1, false, false, fnAsc, nullptr},
    {"AT", 2, 3, 0, {A::Text, A::Text, A::Number}, K::Number, -1, false, false, fnAt, nullptr},
    {"STRTRAN", 2, 5, 0, {A::Text, A::Text, A::Text, A::Number, A::Number}, K::Text, -1, false, false, fnStrtran, nullptr},
    {"NADTOTEXT", 2, 2, 0, {A::Text, A::Text}, K::Text, -1, false, false, fnNadToText, nullptr},
    {"BTOS", 1, 1, 0, {A::Number}, K::Text, -1, false, false, fnBtoS, nullptr},
    {"REPLICATE", 2, 2, 0, {A::Text, A::Number}, K::Text, -1, false, false, fnReplicate, nullptr},
};

} // namespace

// Compares the names exactly, so the caller has to convert to upper case first: "trim" finds
// nothing. The pointer refers to the static table and stays valid while the program runs.
const FunctionDef *findFunction(QStringView upperName)
{
    for (const FunctionDef &f : kFunctions)
        if (upperName == QLatin1String(f.name)) return &f;
    return nullptr;
}

bool argKindFits(ArgKind want, VKind have)
{
    // An unknown kind or null cannot be judged before evaluation, so it passes here and is left to
    // the run-time checks.
    if (have == VKind::Any || have == VKind::Null) return true;
    switch (want) {
    case ArgKind::Any: return true;
    case ArgKind::Text: return have == VKind::Text;
    case ArgKind::Number: return have == VKind::Number;
    case ArgKind::DateLike: return have == VKind::Date || have == VKind::DateTime;
    case ArgKind::Logical: return have == VKind::Logical;
    }
    return false;
}

// Positions past the sixth share the last rule. Rows such as INLIST name one kind only, and the
// remaining entries become zero, which is ArgKind::Any; Any must therefore stay the first
// enumerator. The index must not be negative.
ArgKind argKindAt(const FunctionDef &f, int index) { return f.argKinds[std::size_t(std::min(index, 5))]; }

// The relation is symmetric but does not carry over: Text fits Any and Any fits Number, yet Text
// does not fit Number.
bool sameKindFits(VKind a, VKind b)
{
    if (a == VKind::Any || a == VKind::Null || b == VKind::Any || b == VKind::Null) return true;
    const auto dateLike = [](VKind k) { return k == VKind::Date || k == VKind::DateTime; };
    return a == b || (dateLike(a) && dateLike(b));
}

} // namespace engine::expr_detail
