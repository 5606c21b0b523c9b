#pragma once

#include <QString>

namespace shell {

// The texts by which a control names its bound field: "data!zbpos_z.pozicija" (database,
// table and field), "pojpos_z.id_koris" (table and field) or "pozicija" (field alone).

/// Splits a control source into its parts and fills those it finds: with a "." the text before
/// the first "." is the table reference and the text up to a second "." the field; a table
/// reference with "!" gives the database (before the first "!") and the table (up to a second
/// "!"), otherwise it is the table and `tcdbcname` is left as it was. Without a "." the whole
/// text is the field and the table and database are left as they were.
void DBStr2Dtf(const QString &tcsource, QString &tcfldname, QString &tctblname, QString &tcdbcname);

/// Joins the trimmed parts into a control source: database and "!" when there is a database,
/// table and "." when there is a table, then the field.
QString DBDtf2Str(const QString &tcfldname, const QString &tctblname, const QString &tcdbcname);

/// The table (or cursor) part of a control source; an empty text when it has no ".".
QString DBStr2Alias(const QString &tcsource);

} // namespace shell
