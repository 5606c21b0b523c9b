#include "ugorulecheck.h"

#include "pricing/spedugocalc.h"

#include <map>

namespace contracts {

using engine::Value;

namespace {

QString textAt(const engine::Cursor &c, int recno, const char *field)
{
    const int f = c.fieldIndex(QString::fromLatin1(field));
    return f < 0 ? QString() : engine::valueText(c.valueAt(recno, f)).trimmed();
}

bool sameKey(const Value &a, const Value &b) { return !a.isEmpty() && engine::valueText(a).trimmed() == engine::valueText(b).trimmed(); }

/// The rows of `c` (not deleted) whose `id_parent` is `parent`, in record order.
std::vector<int> childrenOf(const engine::Cursor &c, const Value &parent)
{
    std::vector<int> rows;
    const int f = c.fieldIndex(QStringLiteral("id_parent"));
    if (f < 0) return rows;
    for (int r = 1, count = c.recordCount(); r <= count; ++r)
        if (!c.isDeleted(r) && sameKey(c.valueAt(r, f), parent)) rows.push_back(r);
    return rows;
}

/// Whether a fault is in the text itself, whatever values it is priced with.
bool rejects(const pricing::RuleCheck &check)
{
    using pricing::RuleFault;
    return !check.ok() && check.fault != RuleFault::DivisionByZero && check.fault != RuleFault::NotFinite;
}

} // namespace

QString RejectedRule::question() const
{
    return QStringLiteral("%1 (%2): \"%3\"\n%4.\nSpremiti svejedno?").arg(what, where, text, reason);
}

std::vector<RejectedRule> rejectedRules(const engine::Cursor &cols, const engine::Cursor &values,
                                        const engine::Cursor &rules, const Value &itemKey)
{
    // The calculator as it stands before any input: the rules see every property it has.
    const pricing::spedugocalc calculator;
    std::vector<RejectedRule> out;
    const auto check = [&](const QString &where, const QString &what, const QString &text, bool formula) {
        if (text.isEmpty()) return;
        const pricing::RuleCheck result = formula ? calculator.checkformula(text) : calculator.checkrule(text);
        if (rejects(result)) out.push_back({where, what, text, result.message()});
    };

    // The zone columns in index order.
    std::map<QString, int> byIndex;
    for (int r : childrenOf(cols, itemKey)) byIndex.emplace(textAt(cols, r, "col_index"), r);
    for (const auto &[index, r] : byIndex) {
        const QString name = textAt(cols, r, "col_name");
        check(QStringLiteral("zona %1").arg(name.isEmpty() ? index : name), QStringLiteral("Pravilo zone"),
              textAt(cols, r, "sel_rules"), false);
    }
    // The matrix rows in stored order, each with its rule row.
    const int keyField = values.fieldIndex(QStringLiteral("uq_id"));
    int number = 0;
    for (int v : childrenOf(values, itemKey)) {
        ++number;
        for (int r : childrenOf(rules, values.valueAt(v, keyField))) {
            const QString name = textAt(rules, r, "row_name");
            const QString where = name.isEmpty() ? QStringLiteral("red %1").arg(number) : QStringLiteral("red %1, %2").arg(number).arg(name);
            check(where, QStringLiteral("Pravilo reda"), textAt(rules, r, "sel_rules"), false);
            check(where, QStringLiteral("Formula reda"), textAt(rules, r, "calc_formula"), true);
        }
    }
    return out;
}

} // namespace contracts
