#pragma once

#include "engine/cursor.h"
#include "engine/value.h"

#include <QString>
#include <QStringList>

namespace contracts {

/// One rule or formula of a tariff item that the price calculator cannot evaluate.
struct RejectedRule {
    QString where;  ///< "zona ZONA01", "red 3 (Do 100 kg)"
    QString what;   ///< "pravilo", "formula"
    QString text;   ///< the text as written
    QString reason; ///< why, with the place in the text
    /// The question put to the user: names the place and the reason, ends "Spremiti svejedno?".
    QString question() const;
};

/// Checks every non-blank column rule, row rule and price formula of the item keyed `itemKey`
/// with the contract rule language, reading the rows the cursors hold (pending ones included):
/// zone columns `cols`, matrix rows `values`, rule rows `rules`. A text fails when it has a
/// dead or unpaired token, a name or syntax the language refuses, or gives the wrong kind of
/// value; a division by zero or another fault that depends on the values priced does not.
std::vector<RejectedRule> rejectedRules(const engine::Cursor &cols, const engine::Cursor &values,
                                        const engine::Cursor &rules, const engine::Value &itemKey);

} // namespace contracts
