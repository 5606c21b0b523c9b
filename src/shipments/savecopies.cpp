#include "savecopies.h"

#include "engine/cursor.h"

#include <cmath>

namespace shipments {

using engine::Value;

bool applySaveCopies(const ConsignmentProfile &profile, engine::Cursor &consignment, engine::Cursor &transport,
                     QString *error)
{
    if (consignment.eof() || transport.eof()) {
        if (error) *error = QStringLiteral("pošiljka nema svoj prijevoz");
        return false;
    }
    const auto put = [error](engine::Cursor &cursor, const QString &field, const Value &value) {
        QString why;
        if (cursor.replace(field, value, &why)) return true;
        if (error) *error = QStringLiteral("%1.%2: %3").arg(cursor.alias(), field, why);
        return false;
    };
    // A window that stamps nothing keeps the link as stored too: the header shown is the
    // consignment's own by either link.
    if (profile.stampsAndCopies && !put(consignment, profile.linkField, *transport.value(QStringLiteral("uq_id")))) return false;
    for (const FieldCopy &copy : profile.saveCopies) {
        engine::Cursor &from = copy.to == FieldCopy::To::Transport ? consignment : transport;
        engine::Cursor &into = copy.to == FieldCopy::To::Consignment ? consignment : transport;
        std::optional<Value> value = from.value(copy.from);
        if (!value) {
            if (error) *error = QStringLiteral("%1 nema polje %2").arg(from.alias(), copy.from);
            return false;
        }
        if (copy.integerPart) value = Value::number(std::trunc(value->toNumber()));
        if (!put(into, copy.into, *value)) return false;
    }
    if (!profile.stampsAndCopies) return true;
    for (engine::Cursor *row : {&consignment, &transport}) {
        if (!put(*row, QStringLiteral("item_id"), Value::text(profile.itemId))
            || !put(*row, QStringLiteral("oper_id"), Value::text(profile.operId))
            || !put(*row, QStringLiteral("oper_sign"), Value::number(profile.operSign)))
            return false;
    }
    return true;
}

} // namespace shipments
