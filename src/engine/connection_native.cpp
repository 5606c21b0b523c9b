#include "connection.h"

#include "sqliteread.h"
#include "sqlitewrite.h"

// Statements with parameters on SQLite go straight to the handle of Qt's connection (see
// sqlitewrite.h); the statements without parameters (transactions, schema changes) keep Qt's road.

namespace engine {

bool Connection::execNative(const QString &sql, const sqlitewrite::Params &params, int *rowsAffected)
{
    if (!nativeStatements_) nativeStatements_ = std::make_unique<sqlitewrite::Statements>();
    if (!nativeStatements_->handle()) {
        sqlite3 *h = sqliteread::nativeHandle(db_);
        if (!h) return fail(QStringLiteral("the SQLite handle of the connection is not available"));
        nativeStatements_->setHandle(h);
    }
    QString error, code;
    if (!nativeStatements_->exec(sql, params, rowsAffected, &error, &code)) return fail(error, code);
    return true;
}

} // namespace engine
