#pragma once

#include <QString>

namespace base {

/// How CopyTable treats a source row whose key the target already holds.
enum class CopyMode {
    KeepExisting = 0, ///< the target's row stays; rows with new keys are added
    Overwrite = 1,    ///< the target's row takes the source's values; rows with new keys are added
    Replace = 2,      ///< the target is emptied and every source row added
};

/// Copies the rows of a table from one native database file into the same table of another.
/// A row's key is its value in the fields of the table's first unique index other than its key
/// field (without one, all copied fields). Every field but the key field and `rowguid` is
/// copied; an added row gets a new key from the target's key source and, when the table has
/// `rowguid`, a new GUID. Shows "Prijenos tablice : " + table + " iz " + source + " u " +
/// target, and the progress per row; the target is written in one transaction. A missing file
/// or table, or a failed write, is reported; the result is false and the target unchanged.
bool CopyTable(const QString &table, const QString &sourceDatabase, const QString &targetDatabase,
               CopyMode mode);

/// Turns logical fields of a table of the run's database into numeric fields N(1): 1 where
/// the field was true, 0 otherwise (null included). Shows table + "." + field + " ..." for each
/// field of the ";"-separated list, and table + "." + field + " Ne postoji ! " for one the
/// table does not have; a field that is not logical stays. False when a conversion failed
/// (reported) or there is no connection.
bool logictonum(const QString &table, const QString &fields);

} // namespace base
