#pragma once

#include "rulevalue.h"

#include <QString>

namespace pricing {

// The contract rule language: column rules, row rules and price formulas of the tariff contracts
// are expressions over the calculator's properties, written with price-formula tokens ("#KG#"),
// number, text and truth literals, arithmetic, comparisons and NOT/AND/OR. A closed language:
// names resolve only through the given RuleNames, and no text is ever run as code or SQL.
// Every failure is a value: a rule that fails does not hold and a formula that fails gives 0.

/// Replaces the tokens and evaluates the text; the value of any kind, or why and where it fails.
RuleCheck evaluateRuleText(const QString &text, const RuleNames &names);

/// Evaluates a rule: it must give a truth value. A blank rule fails (it never holds).
RuleCheck checkRule(const QString &text, const RuleNames &names);
/// Evaluates a price formula: it must give a number. A blank formula fails (it gives 0).
RuleCheck checkFormula(const QString &text, const RuleNames &names);

/// Whether a rule holds: it evaluates to true; any failure or other value means it does not.
bool ruleHolds(const QString &text, const RuleNames &names);
/// The value of a price formula when it is a number, else 0.
double formulaValue(const QString &text, const RuleNames &names);

} // namespace pricing
