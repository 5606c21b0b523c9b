/*
 * Builds the expression tree from the lexer's tokens by recursive descent, with one method for
 * each level of precedence from parseOr down to parsePrimary. Each method leaves i_ on the first
 * token it did not use. Operator and call nodes are made only after their operands, so an
 * operand's static kind is final when unary, binary or checkCall tests it, and finish then sets
 * the depth. A failure throws ExprError from any level, and the nodes built so far are freed by
 * their unique_ptr.
 */
#include "expr_parser.h"

#include "expr_functions.h"
#include "expr_lexer.h"
#include "expr_operators.h"

#include <algorithm>

namespace engine::expr_detail {

namespace {

/// Bounds that keep the parser's and the evaluator's recursion far from the stack's end.
constexpr int kMaxNesting = 200;  ///< parentheses, calls and prefix operators inside each other
// Needed beside kMaxNesting because leftChain loops instead of recursing: 1001 operands joined by
// "+" add no nesting but make a tree of height 1001, which is refused, while 1000 pass.
constexpr int kMaxDepth = 1000;   ///< height of the tree (long chains of .AND./.OR. and "+")

// Token positions count from 0, those in messages from 1.
QString at1(int pos) { return QString::number(pos + 1); }

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : toks_(std::move(tokens)) {}

    // parseOr stops at the first token it cannot use, so anything but End afterwards is an error;
    // a stray ")" gets its own message.
    std::unique_ptr<Node> run()
    {
        if (peek().kind == TokenKind::End) fail(QStringLiteral("empty expression"));
        auto n = parseOr();
        if (peek().kind == TokenKind::RParen)
            fail(QStringLiteral("unbalanced parentheses: ')' without '(' at position %1").arg(at1(peek().pos)));
        if (peek().kind != TokenKind::End)
            fail(QStringLiteral("unexpected text after the end of the expression at position %1").arg(at1(peek().pos)));
        return n;
    }

private:
    // Counts one level of nesting for as long as the object lives, so each return path and each
    // exception from deeper levels gives the level back.
    class Nest {
    public:
        explicit Nest(Parser &p) : p_(p)
        {
            if (++p_.nesting_ > kMaxNesting) fail(QStringLiteral("expression too deeply nested"));
        }
        ~Nest() { --p_.nesting_; }

    private:
        Parser &p_;
    };

    // The reference stays valid after advance(), which moves only i_; toks_ is not changed after
    // construction.
    const Token &peek() const { return toks_[i_]; }
    bool isOp(Op op) const { return peek().kind == TokenKind::Operator && peek().op == op; }
    void advance()
    {
        // i_ never moves past End, so peek() stays within the vector however often this is called.
        if (peek().kind != TokenKind::End) ++i_;
    }

    [[noreturn]] void unexpected() const
    {
        const Token &t = peek();
        if (t.kind == TokenKind::End) fail(QStringLiteral("unexpected end of the expression"));
        fail(QStringLiteral("syntax error at position %1").arg(at1(t.pos)));
    }

    // Call it once all the operands are attached, since the depth is taken from them: children of
    // height 3 and 1 give 4.
    static std::unique_ptr<Node> finish(std::unique_ptr<Node> n)
    {
        int d = 0;
        for (const auto &a : n->args) d = std::max(d, a->depth);
        n->depth = d + 1;
        if (n->depth > kMaxDepth) fail(QStringLiteral("expression too complex"));
        return n;
    }

    // `pos` is the place of the operator, which the message names rather than the operand.
    static std::unique_ptr<Node> unary(Op op, std::unique_ptr<Node> operand, int pos)
    {
        const auto k = unaryResultKind(op, operand->type);
        if (!k) fail(QStringLiteral("operator/operand type mismatch at position %1").arg(at1(pos)));
        auto n = std::make_unique<Node>();
        n->kind = NodeKind::Unary;
        n->op = op;
        n->type = *k;
        n->args.push_back(std::move(operand));
        return finish(std::move(n));
    }

    static std::unique_ptr<Node> binary(Op op, std::unique_ptr<Node> l, std::unique_ptr<Node> r, int pos)
    {
        const auto k = binaryResultKind(op, l->type, r->type);
        if (!k) fail(QStringLiteral("operator/operand type mismatch at position %1").arg(at1(pos)));
        auto n = std::make_unique<Node>();
        n->kind = NodeKind::Binary;
        n->op = op;
        n->type = *k;
        n->args.push_back(std::move(l));
        n->args.push_back(std::move(r));
        return finish(std::move(n));
    }

    // Parses one level of left-associative operators, with `next` reading the operands of the
    // tighter level. For 10 - 4 - 3, `l` is first 10, then (10 - 4), then ((10 - 4) - 3), which
    // gives 3.
    template <class Next> std::unique_ptr<Node> leftChain(Next next, std::initializer_list<Op> ops)
    {
        auto l = (this->*next)();
        while (peek().kind == TokenKind::Operator && std::find(ops.begin(), ops.end(), peek().op) != ops.end()) {
            // Copied before advance(), after which peek() is already the right operand.
            const Op op = peek().op;
            const int pos = peek().pos;
            advance();
            l = binary(op, std::move(l), (this->*next)(), pos);
        }
        return l;
    }

    std::unique_ptr<Node> parseOr() { return leftChain(&Parser::parseAnd, {Op::Or}); }
    std::unique_ptr<Node> parseAnd() { return leftChain(&Parser::parseNot, {Op::And}); }

    // NOT binds looser than a comparison: NOT a = b is NOT (a = b). For the same reason a NOT
    // directly to the right of "=" is a syntax error and needs parentheses.
    std::unique_ptr<Node> parseNot()
    {
        if (!isOp(Op::Not)) return parseComparison();
        Nest nest(*this);
        const int pos = peek().pos;
        advance();
        return unary(Op::Not, parseNot(), pos);
    }

    // Comparisons chain like the other levels, so 1 < 2 < 3 is (1 < 2) < 3 and fails as logical
    // against number.
    std::unique_ptr<Node> parseComparison()
    {
        return leftChain(&Parser::parseAdditive,
                         {Op::Eq, Op::ExactEq, Op::Ne, Op::Lt, Op::Le, Op::Gt, Op::Ge, Op::Contains});
    }

    std::unique_ptr<Node> parseAdditive() { return leftChain(&Parser::parseMultiplicative, {Op::Add, Op::Sub}); }
    std::unique_ptr<Node> parseMultiplicative() { return leftChain(&Parser::parseUnary, {Op::Mul, Op::Div, Op::Mod}); }

    // Unary minus binds looser than the power: -2**2 is -(2**2).
    std::unique_ptr<Node> parseUnary()
    {
        if (!isOp(Op::Sub) && !isOp(Op::Add)) return parsePower();
        Nest nest(*this);
        // A sign arrives as the token Sub or Add, and the node gets Neg or Plus, the operators
        // that the unary rules are written for.
        const Op op = isOp(Op::Sub) ? Op::Neg : Op::Plus;
        const int pos = peek().pos;
        advance();
        return unary(op, parseUnary(), pos);
    }

    // Powers group from the left: 2**3**2 is (2**3)**2 = 64, not 512.
    std::unique_ptr<Node> parsePower()
    {
        auto l = parsePrimary();
        while (isOp(Op::Pow)) {
            const int pos = peek().pos;
            advance();
            l = binary(Op::Pow, std::move(l), parseExponent(), pos);
        }
        return l;
    }

    // The exponent may carry its own sign: 2**-1.
    std::unique_ptr<Node> parseExponent()
    {
        if (!isOp(Op::Sub) && !isOp(Op::Add)) return parsePrimary();
        Nest nest(*this);
        const Op op = isOp(Op::Sub) ? Op::Neg : Op::Plus;
        const int pos = peek().pos;
        advance();
        // Takes a signed primary and no further power, so 2**-3**2 is (2**-3)**2: the loop in
        // parsePower picks up the second "**".
        return unary(op, parseExponent(), pos);
    }

    std::unique_ptr<Node> parsePrimary()
    {
        const Token &t = peek();
        switch (t.kind) {
        case TokenKind::Literal: {
            // Leaves do not pass through finish; the default depth of 1 is already right for them.
            auto n = std::make_unique<Node>();
            n->kind = NodeKind::Literal;
            n->literal = t.value;
            n->type = kindOf(t.value);
            advance();
            return n;
        }
        case TokenKind::Name:
            // Looking one token ahead stays in range, since the current one is a name and End
            // comes last. A qualified name is never a call, and a function's name without "(" is a
            // field.
            if (t.qualifier.isEmpty() && toks_[i_ + 1].kind == TokenKind::LParen) return parseCall();
            return parseField();
        case TokenKind::LParen: {
            // Parentheses leave no node in the tree, so only the nesting count bounds them.
            Nest nest(*this);
            const int open = t.pos;
            advance();
            auto n = parseOr();
            if (peek().kind != TokenKind::RParen) {
                if (peek().kind == TokenKind::End)
                    fail(QStringLiteral("unbalanced parentheses: '(' at position %1 is not closed").arg(at1(open)));
                unexpected();
            }
            advance();
            return n;
        }
        default: break;
        }
        unexpected();
    }

    // The type stays Any, as a field's kind is known only when the expression runs; whether the
    // field exists is not checked here.
    std::unique_ptr<Node> parseField()
    {
        const Token &t = peek();
        auto n = std::make_unique<Node>();
        n->kind = NodeKind::Field;
        n->alias = t.qualifier;
        n->name = t.name;
        n->aliasUpper = t.qualifier.toUpper();
        n->nameUpper = t.name.toUpper();
        advance();
        return n;
    }

    // Relies on parsePrimary having seen "(" after the name, hence the two blind steps below. The
    // upper-case lookup makes function names case-insensitive.
    std::unique_ptr<Node> parseCall()
    {
        Nest nest(*this);
        const QString upper = peek().name.toUpper();
        const int pos = peek().pos;
        const FunctionDef *f = findFunction(upper);
        if (!f) fail(QStringLiteral("unknown function: %1 at position %2").arg(upper, at1(pos)));
        advance(); // name
        advance(); // (
        auto n = std::make_unique<Node>();
        n->kind = NodeKind::Call;
        n->function = f;
        if (peek().kind != TokenKind::RParen) {
            while (true) {
                // An argument must follow each comma, so a call ending in ",)" is a syntax error,
                // while empty parentheses give no arguments.
                n->args.push_back(parseOr());
                if (peek().kind != TokenKind::Comma) break;
                advance();
            }
        }
        if (peek().kind != TokenKind::RParen) {
            if (peek().kind == TokenKind::End)
                fail(QStringLiteral("unbalanced parentheses: the call of %1() at position %2 is not closed").arg(upper, at1(pos)));
            unexpected();
        }
        advance();
        checkCall(*n, upper);
        return finish(std::move(n));
    }

    static void checkCall(Node &n, const QString &name)
    {
        const FunctionDef &f = *n.function;
        const int count = int(n.args.size());
        // A negative maxArgs means no upper limit. `counts`, if not 0, is a set of bits for the
        // allowed counts: binary 1010 allows 1 or 3 arguments. The test for 32 comes first to keep
        // the shift in range.
        const bool countOk = count >= f.minArgs && (f.maxArgs < 0 || count <= f.maxArgs)
                             && (f.counts == 0 || (count < 32 && ((f.counts >> count) & 1u)));
        if (!countOk) fail(QStringLiteral("wrong number of arguments for %1()").arg(name));
        for (int i = 0; i < count; ++i)
            if (!argKindFits(argKindAt(f, i), n.args[std::size_t(i)]->type))
                fail(QStringLiteral("invalid argument type for %1(): argument %2 is %3")
                         .arg(name)
                         .arg(i + 1)
                         .arg(QLatin1String(kindName(n.args[std::size_t(i)]->type))));
        // Each argument is compared with all later ones, so a clash between the second and the
        // third is found whatever the first is.
        if (f.sameKind)
            for (int i = 0; i < count; ++i)
                for (int j = i + 1; j < count; ++j)
                    if (!sameKindFits(n.args[std::size_t(i)]->type, n.args[std::size_t(j)]->type))
                        fail(QStringLiteral("invalid argument type for %1(): arguments of different types").arg(name));
        for (const auto &a : n.args)
            if (a->type == VKind::Any) n.checkArgs = true;
        n.type = f.result;
        // A function without a fixed result kind takes the one its arguments share from resultArg
        // on, so the operators around the call can be checked early.
        if (f.result == VKind::Any && f.resultArg >= 0) n.type = commonKind(n, f.resultArg);
    }

    // The kind shared by the arguments from `from` on, nulls aside; Any when they differ.
    static VKind commonKind(const Node &n, int from)
    {
        // Null doubles as "none found yet": null, number, number gives Number, number, text gives
        // Any, and nulls alone give Null.
        VKind k = VKind::Null;
        for (std::size_t i = std::size_t(from); i < n.args.size(); ++i) {
            const VKind a = n.args[i]->type;
            if (a == VKind::Null) continue;
            if (k == VKind::Null) k = a;
            else if (k != a) return VKind::Any;
        }
        return k;
    }

    // Must end with an End token; peek() and the look-ahead in parsePrimary do no bounds check of
    // their own.
    std::vector<Token> toks_;
    std::size_t i_ = 0;
    int nesting_ = 0;
};

} // namespace

std::unique_ptr<Node> parseExpression(const QString &text) { return Parser(tokenize(text)).run(); }

std::unique_ptr<Node> parseExpression(const QString &text, const std::vector<Value> &bound)
{
    return Parser(tokenize(text, bound)).run();
}

} // namespace engine::expr_detail
