#pragma once

#include "engine/array.h"
#include "engine/value.h"

#include <QString>

namespace engine {
class PropertyBag;
}

namespace base {

// Key procedures over the run's database: the next key of a tree table, a key lookup and the
// largest value of a field. They query through crecursor, so a failing query ends the program
// with its report; values go in bound. Table and field names must be plain SQL names: any
// other name shows "Pogrešan poziv funkcije !" with the stop icon and runs nothing.

/// The next free child key below `parent` in a tree table whose keys add three digits per level
/// ("001" to "999"): the trimmed parent followed by the largest child's last three digits plus
/// one ("001" for the first child). An empty parent stands for the root "A", so the keys of the
/// first level are "A001", "A002", ... Beyond 30 levels the message "Node level je več od 30
/// .... " is shown, waiting, and the result is empty; a parent that already has 999 children
/// gets a waiting message and an empty result too.
QString gentreekey(const QString &table, const QString &keyField, const QString &parent);

/// Whether `table` has a row whose key equals `value`. The key field expression names one field
/// or several joined by "+" (a text value is then cut into the fields by the widths of the
/// leading text fields); rows are taken in the order of those fields. With `result`, the first
/// such row is put into it as rows of (field name in upper case, value) — blank values when no
/// row matched. An empty key field expression or table is a wrong call, as a bad name is.
bool SQLSEEK(const engine::Value &value, const QString &keyExpression, const QString &table,
             engine::Array *result = nullptr);

/// The largest value of `field` over `table` (and the condition, whose `?oreferenca.name`
/// references are bound from `oreferenca`) plus `increment`. A number field gives a number (no
/// value, null, when no row has one); any other field is read as a number and given back as a
/// whole number written right-aligned in the field's width (the increment alone when there is
/// no row). The database argument of the legacy call is not used; a bad name gives false.
engine::Value getmaxval(const QString &field, const QString &table, const QString &database = {},
                        double increment = 0, const QString &condition = {},
                        const engine::PropertyBag *oreferenca = nullptr);

} // namespace base
