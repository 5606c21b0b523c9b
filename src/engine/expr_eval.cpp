/*
 * Computes the value of an expression by walking its node tree recursively from evaluateNode.
 * Literals come from the node, fields from the context's resolver, and operators and functions are
 * applied to the values of their child nodes. Connectives and lazy functions are exceptions, since
 * they decide themselves which children get evaluated. Nulls pass through the kind checks here and
 * are dealt with afterwards.
 */
#include "expr_eval.h"

#include "expr_functions.h"
#include "expr_operators.h"

#include <new>

namespace engine::expr_detail {

namespace {

void requireLogical(const Value &v)
{
    if (!v.isNull() && !v.isLogical()) failMismatch();
}

bool isFalse(const Value &v) { return !v.isNull() && !v.toBool(); }
bool isTrueValue(const Value &v) { return !v.isNull() && v.toBool(); }

// .AND. and .OR. in the legacy three-valued logic: a false (true) side decides .AND. (.OR.)
// even when the other side is null; the right side is not evaluated once the left decides.
Value evaluateConnective(const Node &n, const EvalContext &ctx)
{
    const bool isAnd = n.op == Op::And;
    const Value l = evaluateNode(*n.args[0], ctx);
    requireLogical(l);
    // For .AND. a false left side gives false, for .OR. a true one gives true. A right side of the
    // wrong kind goes unnoticed then, as it is not evaluated.
    if (isAnd ? isFalse(l) : isTrueValue(l)) return Value::logical(!isAnd);
    const Value r = evaluateNode(*n.args[1], ctx);
    requireLogical(r);
    if (isAnd ? isFalse(r) : isTrueValue(r)) return Value::logical(!isAnd);
    // Neither side decided: null .AND. .T. is null, whereas null .AND. .F. has already returned
    // false above.
    if (l.isNull() || r.isNull()) return Value::null(Type::Logical);
    return Value::logical(isAnd);
}

Value evaluateField(const Node &n, const EvalContext &ctx)
{
    if (ctx.resolver) {
        // A field holding null counts as found; only a name the resolver does not know goes on to
        // the error.
        if (auto v = ctx.resolver->field(n.alias, n.name)) return std::move(*v);
    }
    const QString shown = n.alias.isEmpty() ? n.nameUpper : n.aliasUpper + QLatin1Char('.') + n.nameUpper;
    fail(QStringLiteral("polje %1 ne postoji").arg(shown));
}

void checkArguments(const FunctionDef &f, const Value *args, int count)
{
    for (int i = 0; i < count; ++i) {
        const VKind k = kindOf(args[i]);
        if (!args[i].isNull() && !argKindFits(argKindAt(f, i), k)) failMismatch();
    }
    if (!f.sameKind) return;
    // Kinds are compared with the first argument, not pairwise, and nulls are left out.
    for (int i = 1; i < count; ++i)
        if (!args[i].isNull() && !args[0].isNull() && !sameKindFits(kindOf(args[0]), kindOf(args[i])))
            failMismatch();
}

// The evaluated arguments of one call, built in place (no blank values for unused slots).
class ArgList {
public:
    // Up to four arguments use the inline buffer, five or more a raw heap block. The capacity must
    // cover every push, as push does not check it.
    explicit ArgList(std::size_t capacity)
        : data_(capacity <= kInline ? reinterpret_cast<Value *>(inline_)
                                    : static_cast<Value *>(::operator new(capacity * sizeof(Value))))
    {
    }
    ~ArgList()
    {
        for (int i = 0; i < size_; ++i) data_[i].~Value();
        if (data_ != reinterpret_cast<Value *>(inline_)) ::operator delete(data_);
    }
    ArgList(const ArgList &) = delete;
    ArgList &operator=(const ArgList &) = delete;

    void push(Value &&v)
    {
        new (data_ + size_) Value(std::move(v));
        // Counted only after construction, so the destructor destroys just the values that exist,
        // also when evaluating a later argument throws.
        ++size_;
    }
    Value *data() { return data_; }
    int size() const { return size_; }

private:
    static constexpr std::size_t kInline = 4;
    alignas(Value) unsigned char inline_[kInline * sizeof(Value)];
    Value *data_;
    int size_ = 0;
};

Value evaluateCall(const Node &n, const EvalContext &ctx)
{
    const FunctionDef &f = *n.function;
    // A lazy function gets the unevaluated node, so the argument check and the null rule below do
    // not apply to it.
    if (f.lazy) return f.lazy(n, ctx);
    ArgList args(n.args.size());
    bool anyNull = false;
    for (const auto &a : n.args) {
        args.push(evaluateNode(*a, ctx));
        anyNull = anyNull || args.data()[args.size() - 1].isNull();
    }
    // Checked before the null shortcut: an argument of the wrong kind is a mismatch even when
    // another one is null.
    if (n.checkArgs) checkArguments(f, args.data(), args.size());
    if (anyNull && !f.nullAware) return Value::null(typeOfKind(n.type));
    return f.eager(args.data(), args.size(), ctx);
}

} // namespace

Value evaluateNode(const Node &n, const EvalContext &ctx)
{
    switch (n.kind) {
    case NodeKind::Literal: return n.literal;
    case NodeKind::Field: return evaluateField(n, ctx);
    case NodeKind::Unary: return applyUnary(n.op, evaluateNode(*n.args[0], ctx));
    case NodeKind::Binary:
        if (n.op == Op::And || n.op == Op::Or) return evaluateConnective(n, ctx);
    {
        // Separate locals fix the order, left before right; C++ leaves it open for operands
        // evaluated inside one argument list.
        const Value l = evaluateNode(*n.args[0], ctx);
        const Value r = evaluateNode(*n.args[1], ctx);
        return applyBinary(n.op, l, r, ctx.exact);
    }
    case NodeKind::Call: return evaluateCall(n, ctx);
    }
    return Value();
}

} // namespace engine::expr_detail
