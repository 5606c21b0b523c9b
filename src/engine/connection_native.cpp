#include "connection.h"

#include "sqliteread.h"
#include "sqlitewrite.h"

// Statements with parameters on SQLite go straight to the handle of Qt's connection (see
// sqlitewrite.h); the statements without parameters (transactions, schema changes) keep Qt's road.

namespace engine {

bool Connection::execNative(const QString &sql, const sqlitewrite::Params &params, int *rowsAffected,
                            void (*sending)(const QString &))
{
    // The kept statements hold the handle they run on until the connection closes (which
    // drops them); asking Qt's driver for it again costs a variant and a type-name test.
    sqlite3 *h = nativeStatements_ && nativeStatements_->handle() ? nativeStatements_->handle() : sqliteread::nativeHandle(db_);
    if (!h) return fail(QStringLiteral("the SQLite handle of the connection is not available"));
    QString error, code;
    sqlitewrite::Statements &statements = sqlitewrite::statementsOf(nativeStatements_, h);
    if (statements.exec(sql, params, rowsAffected, &error, &code, sending)) return true;
    fail(error, code);
    refusedValue_ = statements.refusedValue();
    return false;
}

} // namespace engine
