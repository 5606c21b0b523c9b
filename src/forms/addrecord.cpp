/*
 * Passes a new row's values through a property bag: the append comes first, so that the hook sees
 * what the blank row holds, and only entries that differ afterwards are written.
 */
#include "addrecord.h"

#include "engine/cursor.h"

namespace forms {

bool appendPreparedRow(engine::Cursor &cursor, const std::function<void(engine::PropertyBag &)> &prepare,
                       QString *error)
{
    if (!cursor.append(error)) return false;
    engine::PropertyBag record;
    for (int f = 0; f < cursor.fieldCount(); ++f) record.set(cursor.fields()[std::size_t(f)].name, cursor.value(f));
    if (prepare) prepare(record);
    for (const auto &[key, entry] : record) {
        const int f = cursor.fieldIndex(entry.name);
        // An entry that names no field is skipped; the first failed replace ends the loop, with
        // earlier fields already written.
        if (f >= 0 && !(cursor.value(f) == entry.value) && !cursor.replace(f, entry.value, error)) return false;
    }
    return true;
}

} // namespace forms
