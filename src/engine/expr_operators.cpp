/*
 * Decides which operand kinds each operator accepts and computes the result of one operator on
 * finished values. unaryResultKind and binaryResultKind look at kinds alone; applyUnary and
 * applyBinary call them first with the kinds of the actual values, so the arithmetic after that
 * check relies on a pair that fits. The parser asks the same two functions with static kinds,
 * where Any stands for a kind still open and is let through. A misfit leaves as an ExprError
 * thrown by fail, while a null operand of a fitting kind gives a null result.
 */
#include "expr_operators.h"

#include <algorithm>
#include <cmath>

namespace engine::expr_detail {

VKind kindOf(Type t)
{
    switch (t) {
    case Type::Null: return VKind::Null;
    case Type::Character:
    case Type::Memo: return VKind::Text;
    case Type::Numeric:
    case Type::Integer:
    case Type::Currency: return VKind::Number;
    case Type::Date: return VKind::Date;
    case Type::DateTime: return VKind::DateTime;
    case Type::Logical: return VKind::Logical;
    }
    return VKind::Null;
}

// Not the inverse of kindOf: Memo maps to Text and comes back as Character, Integer and Currency
// come back as Numeric.
Type typeOfKind(VKind k)
{
    switch (k) {
    case VKind::Text: return Type::Character;
    case VKind::Number: return Type::Numeric;
    case VKind::Date: return Type::Date;
    case VKind::DateTime: return Type::DateTime;
    case VKind::Logical: return Type::Logical;
    case VKind::Any:
    case VKind::Null: break;
    }
    return Type::Null;
}

const char *kindName(VKind k)
{
    switch (k) {
    case VKind::Any: return "any";
    case VKind::Null: return "null";
    case VKind::Text: return "text";
    case VKind::Number: return "number";
    case VKind::Date: return "date";
    case VKind::DateTime: return "date-time";
    case VKind::Logical: return "logical";
    }
    return "?";
}

void fail(const QString &message) { throw ExprError{message}; }
void failMismatch() { fail(QStringLiteral("operator/operand type mismatch")); }

namespace {

// Kinds that a check on kinds alone cannot refuse: Any is judged again with the real value, Null
// leads to a null result.
bool unknown(VKind k) { return k == VKind::Any || k == VKind::Null; }
bool dateLike(VKind k) { return k == VKind::Date || k == VKind::DateTime; }

bool comparable(VKind a, VKind b)
{
    if (unknown(a) || unknown(b)) return true;
    if (dateLike(a) && dateLike(b)) return true;
    return a == b;
}

// Judges one operand by itself. Text + Number passes here on both sides and is refused only by the
// pair rules in arithmeticResultKind.
bool suitsArithmetic(Op op, VKind k)
{
    if (unknown(k)) return true;
    if (op == Op::Add || op == Op::Sub)
        return k == VKind::Text || k == VKind::Number || dateLike(k);
    return k == VKind::Number;
}

std::optional<VKind> arithmeticResultKind(Op op, VKind a, VKind b)
{
    if (!suitsArithmetic(op, a) || !suitsArithmetic(op, b)) return std::nullopt;
    // Any is tested before Null, so Any + Null stays open. Pairs with an unknown side return
    // before the pair rules: Text + Any is accepted here and checked again on the values.
    if (a == VKind::Any || b == VKind::Any) return VKind::Any;
    if (a == VKind::Null || b == VKind::Null) return VKind::Null;
    using K = VKind;
    if (op == Op::Add) {
        if (a == K::Text && b == K::Text) return K::Text;
        if (a == K::Number && b == K::Number) return K::Number;
        if (dateLike(a) && b == K::Number) return a;
        if (a == K::Number && dateLike(b)) return b;
        return std::nullopt;
    }
    // Unlike "+", the order matters: a date minus a number is a date, but a number minus a date
    // has no meaning.
    if (op == Op::Sub) {
        if (a == K::Text && b == K::Text) return K::Text;
        if (a == K::Number && b == K::Number) return K::Number;
        // Both sides must be the same date kind, because dates differ in days and date-times in
        // seconds.
        if (dateLike(a) && a == b) return K::Number;
        if (dateLike(a) && b == K::Number) return a;
        return std::nullopt;
    }
    // Both are numbers here: suitsArithmetic admits no other known kind for the remaining
    // operators.
    return K::Number;
}

// Day and second counts for date arithmetic; the empty date counts as day 0, as in the
// legacy engine.
qint64 dayNumber(const Value &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toJulianDay() : 0;
}

qint64 secondNumber(const Value &v)
{
    const QDateTime t = v.toDateTime();
    if (!t.isValid()) return 0;
    // Counts every day as 86400 seconds from the calendar day and the clock time; milliseconds are
    // dropped.
    return t.date().toJulianDay() * 86400 + t.time().msecsSinceStartOfDay() / 1000;
}

Value numberResult(double r, int decimals, const Value &a, const Value &b)
{
    if (!std::isfinite(r)) fail(QStringLiteral("numeric overflow"));
    // Currency on either side makes the result currency, and `decimals` is then not used.
    if (a.type() == Type::Currency || b.type() == Type::Currency) return Value::currency(r);
    return Value::number(r, std::clamp(decimals, 0, 18));
}

// Moves a date by days or a date-time by seconds. The fraction is cut toward zero, so 1.9 moves a
// date one day on and -1.9 one day back. An empty date comes back unchanged, whatever `n` is.
Value shiftDate(const Value &d, double n)
{
    if (d.isDate()) {
        const QDate date = d.toDate();
        if (!date.isValid()) return d;
        // The bound must come before the cast: converting a double that does not fit qint64 is
        // undefined in C++.
        if (std::fabs(n) > 1e8) fail(QStringLiteral("date out of range"));
        const QDate r = date.addDays(qint64(std::trunc(n)));
        if (!r.isValid()) fail(QStringLiteral("date out of range"));
        return Value::date(r);
    }
    const QDateTime t = d.toDateTime();
    if (!t.isValid()) return d;
    if (std::fabs(n) > 1e13) fail(QStringLiteral("date out of range"));
    const QDateTime r = t.addSecs(qint64(std::trunc(n)));
    if (!r.isValid()) fail(QStringLiteral("date out of range"));
    return Value::dateTime(r);
}

// "-" on texts: the trailing blanks of the left side move to the end of the result.
Value joinMovingBlanks(const QString &l, const QString &r)
{
    // "ab  " - "cd" gives "abcd  ": n is 2, and the two blanks cut from the left are added at the
    // end, so the length stays the sum of both.
    const qsizetype n = rtrimmedLength(l);
    QString out;
    out.reserve(l.size() + r.size());
    out.append(QStringView(l).left(n)).append(r).append(QString(l.size() - n, QLatin1Char(' ')));
    return Value::text(out);
}

int powerDecimals(const Value &a, const Value &b)
{
    const double y = b.toNumber();
    // A whole exponent multiplies the decimals of the base: 1.5**2 asks for 1 * 2 = 2 and shows
    // 2.25. The range test also keeps the cast to int defined. The caller clamps the product,
    // which can reach more than 18.
    if (y >= 0 && y <= 18 && y == std::trunc(y)) return a.decimals() * int(y);
    return std::max({2, a.decimals(), b.decimals()});
}

Value compare(Op op, const Value &a, const Value &b, Exactness exact)
{
    // A comparison with null is a logical null, neither true nor false.
    if (a.isNull() || b.isNull()) return Value::null(Type::Logical);
    if (op == Op::Contains) {
        const QString needle = a.toText();
        // The left text is searched for in the right one. An empty needle is never contained,
        // although QString::contains would say it is.
        return Value::logical(!needle.isEmpty() && b.toText().contains(needle));
    }
    if (op == Op::Eq || op == Op::ExactEq || op == Op::Ne) {
        bool eq = false;
        if (a.isText() && b.isText()) {
            // "==" compares exactly whatever the setting; "=" and "!=" both follow `exact`, so one
            // stays the negation of the other.
            eq = textEquals(a.toText(), b.toText(), op == Op::ExactEq ? Exactness::On : exact);
        } else {
            const auto c = compareValues(a, b);
            if (!c) failMismatch();
            eq = *c == 0;
        }
        return Value::logical(op == Op::Ne ? !eq : eq);
    }
    const auto c = compareValues(a, b);
    if (!c) failMismatch();
    switch (op) {
    case Op::Lt: return Value::logical(*c < 0);
    case Op::Le: return Value::logical(*c <= 0);
    case Op::Gt: return Value::logical(*c > 0);
    case Op::Ge: return Value::logical(*c >= 0);
    default: break;
    }
    failMismatch();
}

} // namespace

bool isComparison(Op op)
{
    switch (op) {
    case Op::Eq:
    case Op::ExactEq:
    case Op::Ne:
    case Op::Lt:
    case Op::Le:
    case Op::Gt:
    case Op::Ge:
    case Op::Contains: return true;
    default: return false;
    }
}

std::optional<VKind> unaryResultKind(Op op, VKind a)
{
    if (op == Op::Not) {
        if (unknown(a) || a == VKind::Logical) return VKind::Logical;
        return std::nullopt;
    }
    // Signs keep the operand's kind, so an untyped null stays untyped, whereas NOT above gives
    // Logical for it.
    if (unknown(a) || a == VKind::Number) return a;
    return std::nullopt;
}

std::optional<VKind> binaryResultKind(Op op, VKind a, VKind b)
{
    if (op == Op::And || op == Op::Or) {
        if ((unknown(a) || a == VKind::Logical) && (unknown(b) || b == VKind::Logical)) return VKind::Logical;
        return std::nullopt;
    }
    // Must come before the general comparison test, since isComparison also holds for Contains and
    // comparable would let two numbers through.
    if (op == Op::Contains) {
        if ((unknown(a) || a == VKind::Text) && (unknown(b) || b == VKind::Text)) return VKind::Logical;
        return std::nullopt;
    }
    if (isComparison(op)) {
        if (comparable(a, b)) return VKind::Logical;
        return std::nullopt;
    }
    return arithmeticResultKind(op, a, b);
}

Value applyUnary(Op op, const Value &a)
{
    const auto k = unaryResultKind(op, kindOf(a));
    if (!k) failMismatch();
    if (a.isNull()) return Value::null(typeOfKind(*k));
    if (op == Op::Not) return Value::logical(!a.toBool());
    if (op == Op::Plus) return a;
    if (a.type() == Type::Currency) return Value::currency(-a.toNumber());
    if (a.type() == Type::Integer) return Value::integer(-a.toInteger());
    return Value::number(-a.toNumber(), a.decimals());
}

Value applyBinary(Op op, const Value &a, const Value &b, Exactness exact)
{
    const VKind ka = kindOf(a), kb = kindOf(b);
    const auto rk = binaryResultKind(op, ka, kb);
    if (!rk) failMismatch();
    // Comparisons leave before the null test below, as compare makes its own logical null.
    if (isComparison(op)) return compare(op, a, b, exact);
    if (a.isNull() || b.isNull()) return Value::null(typeOfKind(*rk));

    const double x = a.toNumber(), y = b.toNumber();
    const int da = a.decimals(), db = b.decimals();
    switch (op) {
    case Op::Add:
        if (ka == VKind::Text) return Value::text(a.toText() + b.toText());
        if (ka == VKind::Number && kb == VKind::Number) return numberResult(x + y, std::max(da, db), a, b);
        // One side is a number and the other a date here, in either order; the number is the
        // distance.
        return ka == VKind::Number ? shiftDate(b, x) : shiftDate(a, y);
    case Op::Sub:
        if (ka == VKind::Text) return joinMovingBlanks(a.toText(), b.toText());
        if (ka == VKind::Number) return numberResult(x - y, std::max(da, db), a, b);
        if (kb == VKind::Number) return shiftDate(a, -y);
        if (ka == VKind::Date) return Value::number(double(dayNumber(a) - dayNumber(b)), 0);
        return Value::number(double(secondNumber(a) - secondNumber(b)), 0);
    // The decimals add up: 1.5 * 0.25 has 1 + 2 = 3 and gives 0.375.
    case Op::Mul: return numberResult(x * y, da + db, a, b);
    case Op::Div:
        if (y == 0.0) fail(QStringLiteral("division by zero"));
        return numberResult(x / y, std::max({2, da, db}), a, b);
    case Op::Mod: {
        if (y == 0.0) fail(QStringLiteral("division by zero"));
        double r = std::fmod(x, y);
        // -7 % 3: fmod gives -1, adding 3 gives 2. 7 % -3: fmod gives 1, adding -3 gives -2.
        // Without the test for zero, 6 % -3 would become -3.
        if (r != 0.0 && ((r < 0) != (y < 0))) r += y; // the result takes the divisor's sign
        return numberResult(r, std::max(da, db), a, b);
    }
    case Op::Pow: {
        const double r = std::pow(x, y);
        // Catches NaN too, which std::pow gives for a negative base with a fractional exponent.
        // The result is a plain number even for a currency base.
        if (!std::isfinite(r)) fail(QStringLiteral("numeric overflow"));
        return Value::number(r, std::clamp(powerDecimals(a, b), 0, 18));
    }
    default: break;
    }
    failMismatch();
}

} // namespace engine::expr_detail
