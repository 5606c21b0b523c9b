/*
 * Runs a rule text through token replacement, parsing and evaluation, and turns the outcome into a
 * RuleCheck. The stages after replacement report places in the replaced text, which
 * evaluateRuleText maps back to the text as written. The rule and formula checks add their demand
 * on the kind of the result, and the two plain-value functions reduce any failure to false or 0.
 */
#include "rulelanguage.h"

#include "ruleast.h"
#include "ruletokens.h"

namespace pricing {

QString ruleKindName(RuleValue::Kind kind)
{
    switch (kind) {
    case RuleValue::Kind::Number: return QStringLiteral("broj");
    case RuleValue::Kind::Text: return QStringLiteral("tekst");
    case RuleValue::Kind::Logical: return QStringLiteral("logička vrijednost");
    }
    return QString();
}

QString RuleCheck::message() const
{
    // Positions count from 0 but are shown from 1, so position 7 reads "znak 8"; a negative one
    // means the failure has no single place.
    if (position < 0) return reason;
    return QStringLiteral("%1 (znak %2)").arg(reason).arg(position + 1);
}

namespace {
const auto fault = &RuleCheck::failed;
} // namespace

RuleCheck evaluateRuleText(const QString &text, const RuleNames &names)
{
    if (text.trimmed().isEmpty()) return fault(RuleFault::Empty, -1, QStringLiteral("Izraz je prazan"));
    const ReplacedRule replaced = replaceRuleTokens(text);
    if (!replaced.ok()) return replaced.failure;

    const rule_detail::Parsed parsed = rule_detail::parseRule(replaced.text);
    RuleFault f = parsed.fault;
    int pos = parsed.pos;
    QString reason = parsed.reason;
    rule_detail::Evaluated value;
    if (f == RuleFault::None) {
        // The root may be dereferenced because the parser sets it whenever it reports no fault.
        value = rule_detail::evaluateRule(*parsed.root, names);
        f = value.fault;
        pos = value.pos;
        reason = value.reason;
    }
    if (f == RuleFault::None) {
        RuleCheck ok;
        ok.value = value.value;
        return ok;
    }
    // A name that came from a token which names no property tells the token, not the name.
    if (f == RuleFault::UnknownName && pos >= 0 && pos < int(replaced.fromToken.size())) {
        // fromToken runs parallel to the replaced text, so the place of the name tells which token
        // it came from; an empty entry means the writer typed the name.
        const QString &token = replaced.fromToken[std::size_t(pos)];
        if (!token.isEmpty()) {
            f = RuleFault::DeadToken;
            reason = QStringLiteral("Oznaka \"%1\" ne daje nijednu vrijednost kalkulatora").arg(token);
        }
    }
    // In "#KG# > x" the text becomes "nobrkg > x"; an unknown x fails at 9 there and is reported
    // at 7, its place in the original.
    return fault(f, replaced.originalPosition(pos, int(text.size())), reason);
}

RuleCheck checkRule(const QString &text, const RuleNames &names)
{
    // Blank text is caught here first to give the reason in terms of a rule; evaluateRuleText
    // would speak of an empty expression.
    if (text.trimmed().isEmpty()) return fault(RuleFault::Empty, -1, QStringLiteral("Prazno pravilo nikad ne vrijedi"));
    RuleCheck c = evaluateRuleText(text, names);
    // An earlier failure is passed on as it is; the kind is judged only once there is a value.
    if (c.ok() && !c.value.isLogical())
        return fault(RuleFault::WrongResult, -1,
                     QStringLiteral("Pravilo daje %1, a ne logičku vrijednost").arg(ruleKindName(c.value.kind)));
    return c;
}

RuleCheck checkFormula(const QString &text, const RuleNames &names)
{
    if (text.trimmed().isEmpty()) return fault(RuleFault::Empty, -1, QStringLiteral("Prazna formula daje 0"));
    RuleCheck c = evaluateRuleText(text, names);
    if (c.ok() && !c.value.isNumber())
        return fault(RuleFault::WrongResult, -1,
                     QStringLiteral("Formula daje %1, a ne broj").arg(ruleKindName(c.value.kind)));
    return c;
}

bool ruleHolds(const QString &text, const RuleNames &names)
{
    const RuleCheck c = checkRule(text, names);
    return c.ok() && c.value.logical;
}

double formulaValue(const QString &text, const RuleNames &names)
{
    const RuleCheck c = checkFormula(text, names);
    return c.ok() ? c.value.number : 0.0;
}

} // namespace pricing
