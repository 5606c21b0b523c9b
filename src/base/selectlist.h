#pragma once

#include <QString>
#include <QStringList>

namespace base {

// Tools that take SQL select lists apart and put them together again, for grouping and for
// column searches. Items are split at commas outside parentheses and quoted literals.

/// The TABLE.FIELD reference around the first "." of an SQL expression, upper case: the
/// stretch left and right of the "." up to ",", "(", ")" or a blank. Empty when there is no
/// "." or the reference begins with a digit (a decimal number).
QString sqlFildInFunc(const QString &expression);

/// The items of a select list (split at commas outside parentheses and quoted literals,
/// trimmed, upper case) joined by `delimiter`, without the items whose TABLE.FIELD reference is
/// among the excepted ones (TABLE.FIELD names separated by ";"). While some name is excepted,
/// an item without a TABLE.FIELD reference is left out too.
QString ReturnSqlFildList(const QString &list, const QString &excepted = {},
                          const QString &delimiter = QStringLiteral(";"));

/// A GROUP BY list for ";"-separated items: the TABLE.FIELD reference of every item that is
/// neither excepted (as for ReturnSqlFildList) nor an aggregate, joined by ","; items without a
/// reference (constants) add nothing.
QString CreateGroupBy(const QString &items, const QString &excepted = {});

/// The select list rewritten for a GROUP BY list, upper case, items joined by ",": aggregates,
/// items named in the GROUP BY list and items whose AS name is named there stay; every other
/// item becomes MAX(expression) AS name (its AS name, else its field name).
QString MakeAgregate(const QString &list, const QString &groupBy);

/// The ";"-separated items (trimmed, upper case, at most 200 characters) whose AS name is one of
/// the ";"-separated wanted names, joined by ",". An item without AS is named by its text from
/// the third character on (a one-letter alias and "." skipped). The wanted names match when each
/// is followed by ";", so the last one needs a closing ";".
QString ifinasstring(const QString &items, const QString &wanted);

/// The ","-separated items trimmed, each with its alias prefix removed (the part between the
/// first and the second "." when it holds one), joined by ",".
QString removealias(const QString &items);

/// The field names (upper case) of a cursor of the current data session joined by ";", without
/// the names that, followed by ";", occur anywhere in the excepted text (letter case ignored).
/// Empty when the alias is not open.
QString listapolja(const QString &alias, const QString &excepted = {});

/// The AS name of a select-list item: the text after its last " AS " outside parentheses and
/// quoted literals, trimmed; empty when it has none.
QString selectItemAsName(const QString &item);

/// The items of a text split at the commas outside parentheses and quoted literals, each as it
/// stands (not trimmed, empty ones kept): "a=1,b='x,y'" gives "a=1" and "b='x,y'".
QStringList topLevelItems(const QString &text);

} // namespace base
