#pragma once

#include "engine/connection.h"

#include <QString>
#include <QStringList>

namespace base {

/// The clause texts of a SELECT as the cursor adapter keeps them, with the switches of the
/// rebuilt text. Clause texts come without their keywords.
struct SqlClauses {
    QString cselect;          ///< select list
    QString cfrom;
    QString cwhere;
    QString chaving;
    QString cgroupby;
    QString corderby;
    int climit = 0;           ///< row limit, 0 for none
    QString cfieldwithdlimit; ///< the select list in upper case with ";" between its items
    QString cdefaultwhere;    ///< a permanent condition joined to cwhere with AND
    bool lq7marker = false;   ///< adds the constant column q7marker (0)
};

/// Flattens ";", line feeds, carriage returns and TABs into blanks and adapts the portable SQL
/// text ("||" joins, NVL, SUBSTR, TOP n) to the connected dialect; quoted literals stay as
/// written. SQLite: NVL → IFNULL, `==` → `=`, .T./.F. → 1/0, {^yyyy-mm-dd} → 'yyyy-mm-dd',
/// TOP n → LIMIT n. PostgreSQL: TOP n → LIMIT n. SQL Server: "||" → "+", NVL → ISNULL,
/// SUBSTR → SUBSTRING. Another ODBC driver: "||" → "+", SUBSTRING( → SUBSTR(.
QString RemoveChr13(const QString &text, engine::Dialect dialect);

/// The database prefixes of the maker's suite that removesuitedatabase strips.
const QStringList &suiteDatabasePrefixes();

/// Replaces each suite database prefix ("rivora!", ...) outside quoted literals by one blank.
QString removesuitedatabase(const QString &text);

/// Protects the quoted literals of a text for splitting at blanks: their blanks become
/// U+E000. `warning` receives " Greška neparan broj navodnika !" when a literal is not closed.
QString quotefiller(const QString &text, QString *warning = nullptr);

/// Splits a SELECT text into its clauses. Keywords are recognised in any letter case at the top
/// level only (sub-selects stay whole); quoted literals and identifiers keep their spelling;
/// TOP n and LIMIT n give climit wherever they stand. Every clause text ends in a blank and has
/// a blank on both sides of each "(", ")" and "," outside quotes. `warning` as for quotefiller.
SqlClauses sqlparser(const QString &text, QString *warning = nullptr);

/// The SELECT text the clauses describe, in portable form (the row limit as TOP n).
QString buildSelectText(const SqlClauses &clauses);

/// The SELECT text of the clauses as the adapter runs it: built, adapted to the dialect and
/// stripped of suite prefixes. On SQLite a HAVING without GROUP BY becomes the WHERE of a query
/// over the select's result (SQLite refuses HAVING on rows that are not grouped).
QString requerycaText(const SqlClauses &clauses, engine::Dialect dialect);

/// The SQL log switch `nsqllog`: 1 on, anything else off. While it is on, every SELECT,
/// INSERT, UPDATE and DELETE that a connection sends is appended to the log as sent, its
/// values bound to "?".
int nsqllog();
void setNsqllog(int value);
/// The SQL log file: set for this run, else the setting "SqlLog/path", else SqlLog.txt in the
/// user's home folder.
QString sqlLogPath();
void setSqlLogPath(const QString &path);
/// While the log is on, appends the text, a carriage return and ";" to the log file, with any
/// password in it hidden. False when the file cannot be written.
bool sqlLogAppend(const QString &text);

} // namespace base
