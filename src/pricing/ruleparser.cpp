/*
 * Turns a replaced text into a tree by recursive descent with one token of look-ahead. The Lexer
 * hands out tokens on demand, and the Parser has one method per precedence level, from OR as the
 * loosest down to a literal, name or parenthesis. The first failure is kept and stays: the methods
 * then return without building further, and what they return is dropped at the top. Depth is
 * limited twice, by counting recursion while parsing and by the height of the finished nodes.
 */
#include "ruleast.h"

#include <algorithm>
#include <utility>

namespace pricing::rule_detail {

// Gives one spelling per operator, which need not be the one written: != is told as <>, and ! as
// NOT. Signs share their text with subtraction and addition.
QString opText(Op op)
{
    switch (op) {
    case Op::Neg: return QStringLiteral("-");
    case Op::Pos: return QStringLiteral("+");
    case Op::Pow: return QStringLiteral("^");
    case Op::Mul: return QStringLiteral("*");
    case Op::Div: return QStringLiteral("/");
    case Op::Add: return QStringLiteral("+");
    case Op::Sub: return QStringLiteral("-");
    case Op::Eq: return QStringLiteral("=");
    case Op::ExactEq: return QStringLiteral("==");
    case Op::Ne: return QStringLiteral("<>");
    case Op::Lt: return QStringLiteral("<");
    case Op::Le: return QStringLiteral("<=");
    case Op::Gt: return QStringLiteral(">");
    case Op::Ge: return QStringLiteral(">=");
    case Op::Not: return QStringLiteral("NOT");
    case Op::And: return QStringLiteral("AND");
    case Op::Or: return QStringLiteral("OR");
    }
    return QString();
}

namespace {

// Plus and Minus do not say whether they are signs or binary operators; the parser decides that by
// where they stand.
enum class Tk { End, Number, Text, Logical, Name, LParen, RParen, Plus, Minus, Star, Slash, Caret,
                Eq, ExactEq, Ne, Lt, Le, Gt, Ge, Not, And, Or, Bad };

struct Token {
    Tk kind = Tk::End;
    int pos = 0;
    RuleValue value; ///< Number, Text, Logical
    QString text;    ///< Name: the name; Bad: the reason
};

// ASCII digits only, unlike QChar::isDigit, which also accepts the digits of other scripts.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
// ASCII letters and the underscore only: a letter such as "č" outside a quoted text starts no name
// and is reported as a foreign character.
bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           c == QLatin1Char('_');
}
bool isNameChar(QChar c) { return isNameStart(c) || isDigit(c); }

// Cuts the text into tokens. i_ is the first character not yet read, and each reader leaves it
// behind its token, so repeated calls move forward until the end, after which every call gives
// End.
class Lexer {
public:
    explicit Lexer(const QString &s) : s_(s) {}

    Token next()
    {
        while (i_ < s_.size() && s_.at(i_).isSpace()) ++i_;
        Token t;
        t.pos = int(i_);
        // The End token stands one past the last character, which gives "expression ends too
        // early" failures their place.
        if (i_ >= s_.size()) return t;
        const QChar c = s_.at(i_);
        // These readers start with i_ still on the first character; the single-character operators
        // below are reached after i_ has stepped over it, so that follows() looks at the second
        // one.
        if (isDigit(c)) return number(t);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('[')) return literal(t);
        if (isNameStart(c)) return word(t);
        if (c == QLatin1Char('.')) return dotted(t);
        ++i_;
        switch (c.unicode()) {
        case u'(': t.kind = Tk::LParen; return t;
        case u')': t.kind = Tk::RParen; return t;
        case u'+': t.kind = Tk::Plus; return t;
        case u'-': t.kind = Tk::Minus; return t;
        case u'*': t.kind = Tk::Star; return t;
        case u'/': t.kind = Tk::Slash; return t;
        case u'^': t.kind = Tk::Caret; return t;
        case u'=':
            t.kind = follows(u'=') ? Tk::ExactEq : Tk::Eq;
            return t;
        case u'!':
            // The longer spelling wins: "!=" is one operator, while "!" followed by anything else,
            // a blank included, is NOT.
            t.kind = follows(u'=') ? Tk::Ne : Tk::Not;
            return t;
        case u'<':
            if (follows(u'>')) t.kind = Tk::Ne;
            else t.kind = follows(u'=') ? Tk::Le : Tk::Lt;
            return t;
        case u'>':
            t.kind = follows(u'=') ? Tk::Ge : Tk::Gt;
            return t;
        default: break;
        }
        return bad(t, QStringLiteral("Znak \"%1\" ne pripada jeziku pravila").arg(c));
    }

private:
    // Steps over the next character only when it is the wanted one, so a failed test leaves it for
    // the next token.
    bool follows(char16_t c)
    {
        if (i_ < s_.size() && s_.at(i_) == QChar(c)) {
            ++i_;
            return true;
        }
        return false;
    }

    static Token bad(Token t, const QString &reason)
    {
        t.kind = Tk::Bad;
        t.text = reason;
        return t;
    }

    // Reads digits with an optional fraction. A sign is left to the parser, and there is no
    // exponent form: "1e5" is the number 1 followed by the name e5, which the parser refuses as
    // leftover text.
    Token number(Token t)
    {
        const qsizetype start = i_;
        while (i_ < s_.size() && isDigit(s_.at(i_))) ++i_;
        if (i_ < s_.size() && s_.at(i_) == QLatin1Char('.')) {
            // A point belongs to the number only when digits follow it ("12.5"); "12." is no number.
            // A point that opens a dotted keyword ends the number ("3300.AND." is 3300 .AND.).
            if (i_ + 1 < s_.size() && isDigit(s_.at(i_ + 1))) {
                ++i_;
                while (i_ < s_.size() && isDigit(s_.at(i_))) ++i_;
            } else if (!dottedKeywordAt(i_)) {
                return bad(t, QStringLiteral("Iza decimalne točke broja moraju slijediti znamenke"));
            }
        }
        bool ok = false;
        const double v = s_.mid(start, i_ - start).toDouble(&ok);
        if (!ok) return bad(t, QStringLiteral("Broj nije ispravno napisan"));
        t.kind = Tk::Number;
        t.value = RuleValue::ofNumber(v);
        return t;
    }

    // Reads a text up to the first closing mark. There is no escape, so a text cannot hold its own
    // closing mark; a writer picks another delimiter instead, as in 'a"b'. Brackets do not nest:
    // [a[b] is the text a[b.
    Token literal(Token t)
    {
        const QChar open = s_.at(i_);
        const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
        const qsizetype end = s_.indexOf(close, i_ + 1);
        if (end < 0) {
            // Without a closing mark the rest of the text belongs to the broken literal, so
            // nothing is left to read.
            i_ = s_.size();
            return bad(t, QStringLiteral("Tekst započet znakom %1 nije zatvoren").arg(open));
        }
        t.kind = Tk::Text;
        t.value = RuleValue::ofText(s_.mid(i_ + 1, end - i_ - 1));
        i_ = end + 1;
        return t;
    }

    // The whole word is read before it is compared, so ANDY is a name and not AND followed by Y.
    // Keywords ignore letter case, while a name keeps the case it was written in. T and F without
    // points are ordinary names.
    Token word(Token t)
    {
        const qsizetype start = i_;
        while (i_ < s_.size() && isNameChar(s_.at(i_))) ++i_;
        const QString w = s_.mid(start, i_ - start);
        const QString upper = w.toUpper();
        if (upper == u"AND") t.kind = Tk::And;
        else if (upper == u"OR") t.kind = Tk::Or;
        else if (upper == u"NOT") t.kind = Tk::Not;
        else {
            t.kind = Tk::Name;
            t.text = w;
        }
        return t;
    }

    /// The dotted word starting at `at` (its point), upper case, when it is closed by a point;
    /// empty otherwise.
    QString dottedWordAt(qsizetype at) const
    {
        qsizetype j = at + 1;
        while (j < s_.size() && isNameChar(s_.at(j))) ++j;
        // At least one character must stand between the points, so ".." gives no word.
        if (j < s_.size() && s_.at(j) == QLatin1Char('.') && j > at + 1) return s_.mid(at + 1, j - at - 1).toUpper();
        return QString();
    }

    // Has to accept the same words as dotted(): a keyword known there but not here would make a
    // number written directly before it, as in 5.OR., fail as a broken decimal.
    bool dottedKeywordAt(qsizetype at) const
    {
        const QString w = dottedWordAt(at);
        return w == u"T" || w == u"F" || w == u"AND" || w == u"OR";
    }

    // ".T.", ".F.", ".AND.", ".OR." in any letter case.
    Token dotted(Token t)
    {
        qsizetype j = i_ + 1;
        while (j < s_.size() && isNameChar(s_.at(j))) ++j;
        if (j < s_.size() && s_.at(j) == QLatin1Char('.') && j > i_ + 1) {
            const QString w = s_.mid(i_ + 1, j - i_ - 1).toUpper();
            Tk kind = Tk::Bad;
            if (w == u"T" || w == u"F") {
                kind = Tk::Logical;
                t.value = RuleValue::ofLogical(w == u"T");
            } else if (w == u"AND") {
                kind = Tk::And;
            } else if (w == u"OR") {
                kind = Tk::Or;
            }
            if (kind != Tk::Bad) {
                t.kind = kind;
                // Continues behind the closing point, which belongs to the keyword; left in place,
                // it would be read as a stray point.
                i_ = j + 1;
                return t;
            }
            // A closed dotted word outside the list, .NOT. included, is refused as a whole and
            // quoted with both its points.
            i_ = j + 1;
            return bad(t, QStringLiteral("\"%1\" nije riječ jezika pravila").arg(s_.mid(t.pos, j - t.pos + 1)));
        }
        ++i_;
        return bad(t, QStringLiteral("Točka ovdje nema značenja"));
    }

    // A reference to the caller's text, which must outlive the lexer; parseRule keeps both within
    // one call.
    const QString &s_;
    qsizetype i_ = 0;
};

// Builds the tree from the lexer's tokens. cur_ is the first token not yet used, and a method that
// succeeds leaves it on the token after its own part. Whoever calls a level must test failed()
// before using the node, which may be null after a failure.
class Parser {
public:
    // Reading the first token can already fail the parse, so it happens in the body, when the
    // fault members have their initial values.
    explicit Parser(const QString &text) : lexer_(text) { advance(); }

    Parsed run()
    {
        Parsed p;
        if (cur_.kind == Tk::End) {
            p.fault = RuleFault::Empty;
            p.reason = QStringLiteral("Izraz je prazan");
            return p;
        }
        auto root = orExpr();
        // A complete expression must use up the text: "1 2" fails at the 2, and "1)" is told as a
        // parenthesis that was never opened.
        if (!failed() && cur_.kind != Tk::End) {
            if (cur_.kind == Tk::RParen)
                fail(RuleFault::Parenthesis, cur_.pos, QStringLiteral("Zatvorena zagrada nema svoju otvorenu"));
            else
                fail(RuleFault::Syntax, cur_.pos, QStringLiteral("Ovdje izraz već završava, a slijedi još teksta"));
        }
        // On failure the root stays null, even if part of a tree was built.
        if (failed()) {
            p.fault = fault_;
            p.pos = pos_;
            p.reason = reason_;
            return p;
        }
        p.root = std::move(root);
        return p;
    }

private:
    using NodeP = std::unique_ptr<Node>;

    bool failed() const { return fault_ != RuleFault::None; }

    /// Counts one level of recursion (a parenthesis, a sign, a NOT) for as long as it lives;
    /// too many fail the parse before the stack is at risk.
    class Nesting {
    public:
        Nesting(Parser &p, int pos) : p_(p)
        {
            // 500 levels pass and the 501st fails. The constructor can only record the failure, so
            // code that creates a Nesting must test failed() before going deeper.
            if (++p_.nesting_ > kMaxRuleNesting)
                p_.fail(RuleFault::Syntax, pos, QStringLiteral("Izraz je preduboko složen"));
        }
        ~Nesting() { --p_.nesting_; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Parser &p_;
    };
    void fail(RuleFault f, int pos, const QString &reason)
    {
        // Keeps the earliest failure; anything noted while the methods unwind would merely follow
        // from it.
        if (failed()) return;
        fault_ = f;
        pos_ = pos;
        reason_ = reason;
    }

    void advance()
    {
        cur_ = lexer_.next();
        // A bad token fails the parse as soon as it becomes the look-ahead, which is why callers
        // test failed() after advancing.
        if (cur_.kind == Tk::Bad) fail(RuleFault::Syntax, cur_.pos, cur_.text);
    }

    /// Fails the parse when a node would stand deeper than the language allows.
    void checkHeight(const Node &n)
    {
        // The recursion count alone would not bound the tree, since one parenthesis can hold
        // several precedence levels. Wrapping a number 250 times as (... * 2 + 1) uses 250
        // nestings but gives a height of 1 + 2 * 250 = 501, which fails here.
        if (n.height > kMaxRuleNesting)
            fail(RuleFault::Syntax, n.pos, QStringLiteral("Izraz je preduboko složen"));
    }

    using Next = NodeP (Parser::*)();
    using OpOf = std::optional<Op> (*)(Tk);

    /// Operands of one precedence joined by its operators, as one chain node (the operand
    /// itself when no operator follows it).
    NodeP chain(Next next, OpOf opOf)
    {
        NodeP first = (this->*next)();
        NodeP n;
        // Also guards the first operand: it can be null only after a failure, and then the loop is
        // never entered.
        while (!failed()) {
            const std::optional<Op> op = opOf(cur_.kind);
            if (!op) break;
            // Taken before advancing, because cur_ then moves on to the operand.
            const int pos = cur_.pos;
            advance();
            NodeP r = (this->*next)();
            if (failed()) break;
            // The node is made at the first operator, so a lone operand passes up through the
            // levels without adding height. The height of first is read before first is moved into
            // the node.
            if (!n) {
                n = std::make_unique<Node>();
                n->kind = Node::Kind::Chain;
                n->pos = pos;
                n->height = 1 + first->height;
                n->left = std::move(first);
            }
            // Height follows the tallest operand, not their number: 1 + 2 + 3 has height 2, while
            // 1 + 2 * 3 has height 3, because its second operand is itself a chain.
            n->height = std::max(n->height, 1 + r->height);
            n->links.push_back({*op, pos, std::move(r)});
        }
        if (!n) return first;
        checkHeight(*n);
        return n;
    }

    NodeP unary(Op op, int pos, NodeP operand)
    {
        auto n = std::make_unique<Node>();
        // The operand is null when parsing it failed; the node is still built but discarded with
        // the failed parse.
        n->height = 1 + (operand ? operand->height : 0);
        checkHeight(*n);
        n->kind = Node::Kind::Unary;
        n->op = op;
        n->pos = pos;
        n->left = std::move(operand);
        return n;
    }

    // These mappings decide what belongs to a level: a token that maps to nothing ends the run
    // there and is left for a looser level to judge.
    static std::optional<Op> orOp(Tk k) { return k == Tk::Or ? std::optional<Op>(Op::Or) : std::nullopt; }
    static std::optional<Op> andOp(Tk k) { return k == Tk::And ? std::optional<Op>(Op::And) : std::nullopt; }
    static std::optional<Op> additiveOp(Tk k)
    {
        if (k == Tk::Plus) return Op::Add;
        if (k == Tk::Minus) return Op::Sub;
        return std::nullopt;
    }
    static std::optional<Op> multiplicativeOp(Tk k)
    {
        if (k == Tk::Star) return Op::Mul;
        if (k == Tk::Slash) return Op::Div;
        return std::nullopt;
    }
    static std::optional<Op> powerOp(Tk k) { return k == Tk::Caret ? std::optional<Op>(Op::Pow) : std::nullopt; }

    NodeP orExpr() { return chain(&Parser::andExpr, &Parser::orOp); }
    NodeP andExpr() { return chain(&Parser::notExpr, &Parser::andOp); }

    // NOT binds more loosely than the comparisons, so NOT a = b means NOT (a = b). It calls itself
    // for the operand, which allows NOT NOT a. Inside a comparison NOT cannot start an operand: 1
    // = NOT a is a syntax failure.
    NodeP notExpr()
    {
        if (!failed() && cur_.kind == Tk::Not) {
            const int pos = cur_.pos;
            // Lives until the recursive call below has returned, so stacked NOTs add up.
            const Nesting nest(*this, pos);
            advance();
            if (failed()) return nullptr;
            return unary(Op::Not, pos, notExpr());
        }
        return comparison();
    }

    static std::optional<Op> comparisonOp(Tk k)
    {
        switch (k) {
        case Tk::Eq: return Op::Eq;
        case Tk::ExactEq: return Op::ExactEq;
        case Tk::Ne: return Op::Ne;
        case Tk::Lt: return Op::Lt;
        case Tk::Le: return Op::Le;
        case Tk::Gt: return Op::Gt;
        case Tk::Ge: return Op::Ge;
        default: return std::nullopt;
        }
    }

    // Comparisons chain from the left like the other operators: 1 = 1 = .T. compares true with
    // true and holds.
    NodeP comparison() { return chain(&Parser::additive, &Parser::comparisonOp); }
    NodeP additive() { return chain(&Parser::multiplicative, &Parser::additiveOp); }
    NodeP multiplicative() { return chain(&Parser::power, &Parser::multiplicativeOp); }
    // Powers group from the left, as every other operator of the language does: 2 ^ 3 ^ 2 is 64.
    NodeP power() { return chain(&Parser::signedPrimary, &Parser::powerOp); }

    // Unary minus and plus bind more strongly than "^": -2 ^ 2 is 4.
    NodeP signedPrimary()
    {
        // Since the operands of "^" come from here, an exponent may carry a sign: 2 ^ -1 is 0.5.
        // Signs may also be stacked, each counting as one nesting.
        if (!failed() && (cur_.kind == Tk::Minus || cur_.kind == Tk::Plus)) {
            const Op op = cur_.kind == Tk::Minus ? Op::Neg : Op::Pos;
            const int pos = cur_.pos;
            const Nesting nest(*this, pos);
            advance();
            if (failed()) return nullptr;
            return unary(op, pos, signedPrimary());
        }
        return primary();
    }

    NodeP primary()
    {
        if (failed()) return nullptr;
        auto n = std::make_unique<Node>();
        n->pos = cur_.pos;
        switch (cur_.kind) {
        case Tk::Number:
        case Tk::Text:
        case Tk::Logical:
            n->kind = Node::Kind::Literal;
            n->literal = cur_.value;
            // Advancing can fail on the token after the literal; the node is returned all the
            // same, and the caller finds the failure through failed().
            advance();
            return n;
        case Tk::Name:
            n->kind = Node::Kind::Name;
            n->name = cur_.text;
            advance();
            return n;
        case Tk::LParen: {
            const int open = cur_.pos;
            const Nesting nest(*this, open);
            advance();
            if (failed()) return nullptr;
            // Caught before descending, where the ")" would be blamed as one without an opening
            // partner.
            if (cur_.kind == Tk::RParen) {
                fail(RuleFault::Syntax, cur_.pos, QStringLiteral("Zagrade su prazne"));
                return nullptr;
            }
            NodeP inner = orExpr();
            if (failed()) return nullptr;
            if (cur_.kind != Tk::RParen) {
                // A missing ")" has no place of its own, so the opening one is pointed at: "(1 +
                // 2" fails at 0. When another token stands in the way, as in "(1 2)", that token
                // is the place.
                if (cur_.kind == Tk::End)
                    fail(RuleFault::Parenthesis, open, QStringLiteral("Otvorena zagrada nije zatvorena"));
                else
                    fail(RuleFault::Syntax, cur_.pos, QStringLiteral("Ovdje se očekuje zatvorena zagrada"));
                return nullptr;
            }
            advance();
            // Parentheses leave no node of their own: the grouping is already in the shape of the
            // tree, and only the nesting count notices them.
            return inner;
        }
        // A ")" where an operand should begin, as in "1 + )"; one left over after a complete
        // expression is reported by run().
        case Tk::RParen:
            fail(RuleFault::Parenthesis, cur_.pos, QStringLiteral("Zatvorena zagrada nema svoju otvorenu"));
            return nullptr;
        case Tk::End:
            fail(RuleFault::Syntax, cur_.pos, QStringLiteral("Izraz završava prije nego što je potpun"));
            return nullptr;
        // Reached by a binary operator without a left operand, such as "* 2", or by a NOT standing
        // where a value is needed.
        default:
            fail(RuleFault::Syntax, cur_.pos, QStringLiteral("Ovdje se očekuje broj, tekst, logička vrijednost, ime ili zagrada"));
            return nullptr;
        }
    }

    Lexer lexer_;
    Token cur_;
    int nesting_ = 0;
    RuleFault fault_ = RuleFault::None;
    int pos_ = -1;
    QString reason_;
};

} // namespace

Parsed parseRule(const QString &text) { return Parser(text).run(); }

} // namespace pricing::rule_detail
