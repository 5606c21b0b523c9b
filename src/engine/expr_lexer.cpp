/*
 * Turns the text of an expression into a list of tokens in one pass from left to right. Lexer::run
 * skips blanks and calls next, which picks a reader by the first character; the reader fills the
 * token and moves i_ past what it used, or fails with a position. Literals, including dates and
 * logical values, become Values at this stage. When values are bound, each "?" takes the next one
 * in order, and their number must match exactly. The list ends with a token that carries just its
 * position and marks the end of the text.
 */
#include "expr_lexer.h"

#include <QStringList>

#include <charconv>
#include <optional>
#include <string>

namespace engine::expr_detail {

namespace {

// isLetter covers all of Unicode's letters, so a name may contain "č" or "ž" as well as ASCII
// letters.
bool isNameStart(QChar c) { return c == QLatin1Char('_') || c.isLetter(); }
bool isNameChar(QChar c) { return c == QLatin1Char('_') || c.isLetterOrNumber(); }
// QChar::isDigit would also accept digits of other scripts, which the conversion to char in
// number() could not represent.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Positions are 0-based in the tokens and 1-based in the messages.
QString at1(qsizetype pos) { return QString::number(pos + 1); }

class Lexer {
public:
    // Keeps a reference to the text and a pointer to the values, so both must outlive the lexer. A
    // null `bound` makes "?" an unexpected character, while an empty list makes it a placeholder
    // without a value.
    explicit Lexer(const QString &text, const std::vector<Value> *bound = nullptr) : s_(text), bound_(bound) {}

    std::vector<Token> run()
    {
        std::vector<Token> out;
        while (true) {
            skipBlanks();
            Token t;
            t.pos = int(i_);
            if (i_ >= s_.size()) {
                // Left-over values can be detected only at the end: three values for two "?" fail
                // here, while too few fail at the "?" itself.
                if (bound_ && next_ != bound_->size())
                    fail(QStringLiteral("%1 values bound, %2 used").arg(bound_->size()).arg(next_));
                out.push_back(std::move(t));
                return out;
            }
            next(t);
            out.push_back(std::move(t));
        }
    }

private:
    // Returns a null character past the end, so the readers can look one or two characters ahead
    // without a bounds check.
    QChar at(qsizetype k) const { return k < s_.size() ? s_.at(k) : QChar(); }

    void skipBlanks()
    {
        while (i_ < s_.size()) {
            const QChar c = s_.at(i_);
            if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
                break;
            ++i_;
        }
    }

    static void setOp(Token &t, Op op)
    {
        t.kind = TokenKind::Operator;
        t.op = op;
    }

    // A keyword between dots at `p` (".T.", ".NULL.", ".AND." ...): its length, 0 when none.
    qsizetype dotKeyword(qsizetype p, Token *t) const
    {
        qsizetype e = p + 1;
        while (e < s_.size() && s_.at(e).isLetter() && s_.at(e).unicode() < 128) ++e;
        // Both dots are required and the word between them must not be empty; otherwise the dot
        // opens no keyword.
        if (e == p + 1 || at(e) != QLatin1Char('.')) return 0;
        const QString word = s_.mid(p + 1, e - p - 1).toUpper();
        Token k;
        if (word == QLatin1String("T")) {
            k.kind = TokenKind::Literal;
            k.value = Value::logical(true);
        } else if (word == QLatin1String("F")) {
            k.kind = TokenKind::Literal;
            k.value = Value::logical(false);
        } else if (word == QLatin1String("NULL")) {
            k.kind = TokenKind::Literal;
            k.value = Value();
        } else if (word == QLatin1String("AND")) {
            setOp(k, Op::And);
        } else if (word == QLatin1String("OR")) {
            setOp(k, Op::Or);
        } else if (word == QLatin1String("NOT")) {
            setOp(k, Op::Not);
        } else {
            return 0;
        }
        // With a null `t` this is a pure test, as name() uses it. Otherwise the whole token is
        // replaced, so its position has to be carried over first.
        if (t) {
            k.pos = t->pos;
            *t = std::move(k);
        }
        // The length includes both dots: ".AND." at position 0 has its closing dot at 4 and gives
        // 5.
        return e - p + 1;
    }

    QString readName()
    {
        const qsizetype b = i_;
        while (i_ < s_.size() && isNameChar(s_.at(i_))) ++i_;
        return s_.mid(b, i_ - b);
    }

    void name(Token &t)
    {
        QString first = readName();
        // alias.field (unless the dot opens a keyword, as in "a.AND.b") and alias->field
        if (at(i_) == QLatin1Char('.') && isNameStart(at(i_ + 1)) && dotKeyword(i_, nullptr) == 0) {
            ++i_;
            t.kind = TokenKind::Name;
            t.qualifier = std::move(first);
            t.name = readName();
            return;
        }
        // "a->b" yields the same token as "a.b". The arrow needs the start of a name behind it; in
        // "a->5" the two signs are read as separate operators.
        if (at(i_) == QLatin1Char('-') && at(i_ + 1) == QLatin1Char('>') && isNameStart(at(i_ + 2))) {
            i_ += 2;
            t.kind = TokenKind::Name;
            t.qualifier = std::move(first);
            t.name = readName();
            return;
        }
        // Tested after the qualified forms, so a field written as "t.not" stays a name, while a
        // bare "not" in whatever case is the operator.
        const QString upper = first.toUpper();
        if (upper == QLatin1String("AND")) return setOp(t, Op::And);
        if (upper == QLatin1String("OR")) return setOp(t, Op::Or);
        if (upper == QLatin1String("NOT")) return setOp(t, Op::Not);
        t.kind = TokenKind::Name;
        t.name = std::move(first);
    }

    void number(Token &t)
    {
        std::string digits;
        while (isAsciiDigit(at(i_))) digits += char(s_.at(i_++).unicode());
        int decimals = 0;
        // A dot belongs to the number only when a digit follows. In "1.AND.2" it is left for the
        // keyword, and the 1 stands alone.
        if (at(i_) == QLatin1Char('.') && isAsciiDigit(at(i_ + 1))) {
            digits += '.';
            ++i_;
            while (isAsciiDigit(at(i_))) {
                digits += char(s_.at(i_++).unicode());
                ++decimals;
            }
        }
        // ".5" has no whole part and becomes "0.5". front() is valid because next() calls this
        // only at a digit or at a dot followed by one.
        if (digits.front() == '.') digits.insert(digits.begin(), '0');
        double v = 0.0;
        // from_chars ignores the locale, so the dot is the decimal point on every system.
        std::from_chars(digits.data(), digits.data() + digits.size(), v);
        t.kind = TokenKind::Literal;
        // The decimals are counted as written: "2.50" is 2.5 with two decimals.
        t.value = Value::number(v, std::min(decimals, 18));
    }

    void text(Token &t, QChar close)
    {
        // There is no escape sign: a literal ends at the first closing character, so a text with
        // an apostrophe needs double quotes or brackets around it.
        const qsizetype end = s_.indexOf(close, i_ + 1);
        if (end < 0) fail(QStringLiteral("unterminated text literal at position %1").arg(at1(i_)));
        t.kind = TokenKind::Literal;
        t.value = Value::text(s_.mid(i_ + 1, end - i_ - 1));
        i_ = end + 1;
    }

    void date(Token &t)
    {
        const qsizetype end = s_.indexOf(QLatin1Char('}'), i_ + 1);
        if (end < 0) fail(QStringLiteral("unterminated date literal at position %1").arg(at1(i_)));
        const QString body = s_.mid(i_ + 1, end - i_ - 1).trimmed();
        // The start is kept because i_ moves on before the body is checked, and the error has to
        // name the opening brace.
        const int pos = int(i_);
        i_ = end + 1;
        t.kind = TokenKind::Literal;
        // "{}" and "{ }" stand for the empty date.
        if (body.isEmpty()) {
            t.value = Value::date(QDate());
            return;
        }
        const auto v = strictDate(body);
        if (!v) fail(QStringLiteral("invalid date literal at position %1").arg(at1(pos)));
        t.value = *v;
    }

    // A whole number written with `minLen` to `maxLen` ASCII digits.
    static bool digits(QStringView s, int minLen, int maxLen, int &out)
    {
        if (s.size() < minLen || s.size() > maxLen) return false;
        for (QChar c : s)
            if (!isAsciiDigit(c)) return false;
        // The callers allow four digits at most, so the conversion cannot overflow.
        out = s.toInt();
        return true;
    }

    // The strict form "^yyyy-mm-dd" (also with "/" or "."), optionally followed by "hh:mm[:ss]".
    static std::optional<Value> strictDate(const QString &body)
    {
        if (!body.startsWith(QLatin1Char('^'))) return std::nullopt;
        const QString rest = body.mid(1).trimmed();
        const qsizetype sp = rest.indexOf(QLatin1Char(' '));
        QString datePart = sp < 0 ? rest : rest.left(sp);
        const QString timePart = sp < 0 ? QString() : rest.mid(sp + 1).trimmed();
        // The three separators are folded into one, so they may even be mixed: "^2024/3.5" is
        // accepted.
        datePart.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('.'), QLatin1Char('-'));
        const QStringList d = datePart.split(QLatin1Char('-'));
        int y = 0, m = 0, day = 0;
        // The count is tested first because the other tests index into the list. The year needs
        // four digits; month and day may have one.
        if (d.size() != 3 || !digits(d[0], 4, 4, y) || !digits(d[1], 1, 2, m) || !digits(d[2], 1, 2, day))
            return std::nullopt;
        const QDate date(y, m, day);
        // Digits alone do not make a date: "^2023-02-30" gets this far and is rejected.
        if (!date.isValid()) return std::nullopt;
        if (timePart.isEmpty()) return Value::date(date);
        const QStringList t = timePart.split(QLatin1Char(':'));
        int h = 0, mi = 0, sec = 0;
        // Seconds are optional and stay 0: "14:30" is read as 14:30:00. The short-circuit keeps
        // t[2] from being read when there are two parts.
        if (t.size() < 2 || t.size() > 3 || !digits(t[0], 1, 2, h) || !digits(t[1], 1, 2, mi)
            || (t.size() == 3 && !digits(t[2], 1, 2, sec)))
            return std::nullopt;
        const QTime time(h, mi, sec);
        if (!time.isValid()) return std::nullopt;
        return Value::dateTime(makeDateTime(date, time));
    }

    void next(Token &t)
    {
        const QChar c = s_.at(i_);
        if (isNameStart(c)) return name(t);
        // A dot followed by a digit is taken as a number here, so the dot case below has keywords
        // alone to deal with.
        if (isAsciiDigit(c) || (c == QLatin1Char('.') && isAsciiDigit(at(i_ + 1)))) return number(t);
        switch (c.unicode()) {
        case '"': return text(t, QLatin1Char('"'));
        case '\'': return text(t, QLatin1Char('\''));
        case '[': return text(t, QLatin1Char(']'));
        case '{': return date(t);
        case '.': {
            const qsizetype n = dotKeyword(i_, &t);
            // Leaving the switch leads to the error at the end, as for every other character that
            // starts no token.
            if (n == 0) break;
            i_ += n;
            return;
        }
        case '(': t.kind = TokenKind::LParen; ++i_; return;
        case ')': t.kind = TokenKind::RParen; ++i_; return;
        case ',': t.kind = TokenKind::Comma; ++i_; return;
        case '+': setOp(t, Op::Add); ++i_; return;
        case '-': setOp(t, Op::Sub); ++i_; return;
        case '/': setOp(t, Op::Div); ++i_; return;
        case '%': setOp(t, Op::Mod); ++i_; return;
        case '^': setOp(t, Op::Pow); ++i_; return;
        case '$': setOp(t, Op::Contains); ++i_; return;
        case '#': setOp(t, Op::Ne); ++i_; return;
        case '?':
            if (!bound_) break;
            if (next_ >= bound_->size()) fail(QStringLiteral("no value bound to the \"?\" at position %1").arg(at1(i_)));
            t.kind = TokenKind::Literal;
            // The value goes straight into a literal token and is never read as expression text. A
            // "?" inside quotes does not get here, because text() has already consumed it.
            t.value = (*bound_)[next_++];
            ++i_;
            return;
        case '*':
            // The longer operator has to be tried first, here and in the cases below; otherwise
            // "**" would be read as two multiplications. It means the same as "^".
            if (at(i_ + 1) == QLatin1Char('*')) {
                setOp(t, Op::Pow);
                i_ += 2;
            } else {
                setOp(t, Op::Mul);
                ++i_;
            }
            return;
        case '=':
            if (at(i_ + 1) == QLatin1Char('=')) {
                setOp(t, Op::ExactEq);
                i_ += 2;
            } else {
                setOp(t, Op::Eq);
                ++i_;
            }
            return;
        case '!':
            if (at(i_ + 1) == QLatin1Char('=')) {
                setOp(t, Op::Ne);
                i_ += 2;
            } else {
                setOp(t, Op::Not);
                ++i_;
            }
            return;
        case '<':
            if (at(i_ + 1) == QLatin1Char('>')) {
                setOp(t, Op::Ne);
                i_ += 2;
            } else if (at(i_ + 1) == QLatin1Char('=')) {
                setOp(t, Op::Le);
                i_ += 2;
            } else {
                setOp(t, Op::Lt);
                ++i_;
            }
            return;
        case '>':
            if (at(i_ + 1) == QLatin1Char('=')) {
                setOp(t, Op::Ge);
                i_ += 2;
            } else {
                setOp(t, Op::Gt);
                ++i_;
            }
            return;
        default: break;
        }
        fail(QStringLiteral("unexpected character '%1' at position %2").arg(c).arg(at1(i_)));
    }

    const QString &s_;
    const std::vector<Value> *bound_;
    std::size_t next_ = 0;
    qsizetype i_ = 0;
};

} // namespace

std::vector<Token> tokenize(const QString &text) { return Lexer(text).run(); }

std::vector<Token> tokenize(const QString &text, const std::vector<Value> &bound) { return Lexer(text, &bound).run(); }

} // namespace engine::expr_detail
