#pragma once

#include "rulevalue.h"

#include <QString>

#include <vector>

namespace pricing {

// Price-formula tokens: a word between two "#" markers stands for a property of the contract
// price calculator. Before a rule or formula is evaluated every token is replaced by the name of
// the property it stands for; any "#" left over, or a word between markers that is no token,
// rejects the whole text.

/// The text that a rejected replacement gives.
inline const QString kRuleError = QStringLiteral("#ERROR#");

/// The property name of one token ("#KG#" gives "nobrkg"); the token is trimmed and compared in
/// upper case. "#ERROR#" for a text that is no token.
QString convertstring(const QString &token);

/// The text with every token replaced by its property name, or "#ERROR#" when a "#" has no pair
/// or a word between two markers is no token.
QString parseformula(const QString &text);

/// Whether a property name stands for one of the tokens that name no property of the calculator
/// ("nindan", "nintjedan", "ninmjera").
bool isDeadTokenName(const QString &name);

/// The token replacement with the place each character of the result came from, so that a
/// failure found later can be shown where it stands in the text as written.
struct ReplacedRule {
    QString text;             ///< the replaced text (empty when the replacement failed)
    std::vector<int> origin;  ///< per character of `text`: its 0-based position in the original
    /// Per character of `text`: the token it replaced ("#DAN#"), empty for original characters.
    std::vector<QString> fromToken;
    RuleCheck failure;        ///< fault Token with its reason and place when the replacement failed

    bool ok() const { return failure.ok(); }
    /// The original position of a position in `text` (its end maps past the original's end).
    int originalPosition(int replacedPosition, int originalLength) const;
};

/// Replaces the tokens of a text as `parseformula` does and keeps where each character came from.
ReplacedRule replaceRuleTokens(const QString &text);

} // namespace pricing
