#pragma once

#include "onetomany.h"

#include "engine/value.h"

#include <QHash>

class QLineEdit;

namespace auxui {

/// The earlier document form: the totals come from an aggregate clause instead of the footer,
/// and the items can be numbered.
///
/// The clause `calculateparam` is a list of "FUNC(expression) TO target" items joined by ",":
/// FUNC is SUM, COUNT, AVG, MIN or MAX over the items' rows, the expression one of the engine's,
/// the target a member path of the form ("thisform.ukupno" or "ukupno") whose text box shows the
/// result, or a name that only holds it (`results`).
class onetomany_v2 : public onetomany {
    Q_OBJECT
public:
    explicit onetomany_v2(QWidget *parent = nullptr);

    QString calculateparam;
    QLineEdit *ukupno = nullptr;
    /// The last results by target, in upper case.
    QHash<QString, engine::Value> results;

    /// Evaluates the clause over every item; the items cursor goes back to its row (to its last
    /// row when it has none) and the selected alias is selected again. An empty clause does
    /// nothing; one that cannot be read is refused with its item named and nothing changes.
    bool calculate_all_stav(const QString &pcalculateparam);
    /// Writes 1, 2, 3 ... into `cfild_red_br` of every row of the selected cursor in its order;
    /// the row that was current stays current.
    bool replace_redbr(const QString &cfild_red_br);
};

} // namespace auxui
