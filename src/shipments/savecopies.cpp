/*
 * Carries values between a consignment row and its transport row before a save. A first pass plays
 * the profile's copies through in a map, without touching a row, and checks numbers against the
 * width of their target fields. A second pass sets the link and makes the copies in the same
 * order, and the stamps come last. Both passes choose source and target and cut decimals by the
 * same rules, so a change to one belongs in the other.
 */
#include "savecopies.h"

#include "engine/cursor.h"
#include "engine/fielddef.h"
#include "engine/value.h"

#include <map>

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
    // Every copy is checked against the field it goes into before any is made (a copy may take
    // what an earlier one put): a value that does not fit refuses the save with both rows as
    // they were, never cut.
    std::map<QString, Value> planned;
    const auto keyOf = [](const engine::Cursor &c, const QString &field) { return c.alias().toLower() + QLatin1Char('.') + field.toLower(); };
    for (const FieldCopy &copy : profile.saveCopies) {
        // To::Transport reads the consignment, To::Consignment writes it; any other target reads
        // and writes within the transport row.
        engine::Cursor &from = copy.to == FieldCopy::To::Transport ? consignment : transport;
        engine::Cursor &into = copy.to == FieldCopy::To::Consignment ? consignment : transport;
        const auto earlier = planned.find(keyOf(from, copy.from));
        // A value planned by an earlier copy wins over the stored one, because the second pass
        // will find it in the row by then.
        std::optional<Value> value = earlier != planned.end() ? std::optional<Value>(earlier->second) : from.value(copy.from);
        const int f = into.fieldIndex(copy.into);
        if (!value || f < 0) continue; // told by the copy itself below
        // Cut before the check, so 12.7 is judged and copied as 12.
        if (copy.integerPart) value = Value::number(std::trunc(value->toNumber()));
        const engine::FieldDef &def = into.fields().at(std::size_t(f));
        if (value->isNumber() && !engine::fitToField(def, *value)) {
            // The decimals and their point take part of the width: width 10 with 2 decimals leaves
            // 7 whole digits, reported as 9999999.
            const int whole = def.width - (def.decimals > 0 ? def.decimals + 1 : 0);
            const QString most = QString(std::max(whole, 1), QLatin1Char('9'));
            const QString typed = engine::numberText(value->toNumber(), def.decimals);
            if (error)
                *error = copy.into.compare(QLatin1String("brkoleta"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("Prijavljeni broj koleta %1 ne stane u broj koleta pošiljke (najviše %2).").arg(typed, most)
                             : QStringLiteral("Vrijednost %1 ne stane u polje %2 (najviše %3).").arg(typed, copy.into.toUpper(), most);
            return false;
        }
        planned[keyOf(into, copy.into)] = *value;
    }
    // A window that stamps nothing keeps the link as stored too: the header shown is the
    // consignment's own by either link.
    if (profile.stampsAndCopies && !put(consignment, profile.linkField, *transport.value(QStringLiteral("uq_id")))) return false;
    for (const FieldCopy &copy : profile.saveCopies) {
        engine::Cursor &from = copy.to == FieldCopy::To::Transport ? consignment : transport;
        engine::Cursor &into = copy.to == FieldCopy::To::Consignment ? consignment : transport;
        // Read from the row itself, which by now holds what the earlier copies wrote.
        std::optional<Value> value = from.value(copy.from);
        if (!value) {
            if (error) *error = QStringLiteral("%1 nema polje %2").arg(from.alias(), copy.from);
            return false;
        }
        if (copy.integerPart) value = Value::number(std::trunc(value->toNumber()));
        if (!put(into, copy.into, *value)) return false;
    }
    if (!profile.stampsAndCopies) return true;
    // Runs after the copies, so the profile's stamps win should a copy have filled one of these
    // fields.
    for (engine::Cursor *row : {&consignment, &transport}) {
        if (!put(*row, QStringLiteral("item_id"), Value::text(profile.itemId))
            || !put(*row, QStringLiteral("oper_id"), Value::text(profile.operId))
            || !put(*row, QStringLiteral("oper_sign"), Value::number(profile.operSign)))
            return false;
    }
    return true;
}

} // namespace shipments
