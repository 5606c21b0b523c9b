#pragma once

#include <QString>

class QWidget;

namespace auxui {

/// The export and import of one table, shared by the master-file forms and the form sets.
namespace tableexchange {

/// Reads every row of `table` into the cursor "C" + the upper-cased table, each row with the
/// import key's name (`idkey`: `key` upper-cased, a "TRANSFORM(field)" key named by its field)
/// and the table's (`idtable`) beside it, selects that cursor and offers it in the modal export
/// dialog "Izvoz podataka" over `parent`. The alias selected before is selected again.
void exportTable(QWidget *parent, const QString &table, const QString &key);

/// The modal import dialog "Uvoz podataka" over `parent`: the file chosen there is merged into
/// `table` through a table alias of its own, checked as every save is. The cursor of the file
/// is closed afterwards; reading the table again is the caller's.
void importTable(QWidget *parent, const QString &table);

} // namespace tableexchange

} // namespace auxui
