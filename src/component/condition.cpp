/*
 * Joins two conditions by appending text and values in the same left-to-right order, so that the
 * nth `?` still meets the nth value.
 */
#include "condition.h"

namespace component {

Condition Condition::joined(const QString &op, const Condition &other) const
{
    if (other.isEmpty()) return *this;
    if (isEmpty()) return other;
    Condition out;
    out.sql = QLatin1Char('(') + sql + QLatin1Char(')') + op + QLatin1Char('(') + other.sql + QLatin1Char(')');
    out.params = params;
    out.params.insert(out.params.end(), other.params.begin(), other.params.end());
    return out;
}

} // namespace component
