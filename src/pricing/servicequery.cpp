/*
 * Turns codes and keys into bound queries on the application's one connection and hands the rows
 * back as a result set or a loaded cursor. serviceQuery and readRowsInto both get the connection
 * from serviceConnection, which checks at each call that it is open. A closed connection or a
 * failed query is reported where it is found and reaches the caller as null or nullopt, so the
 * caller stops without reporting it again.
 */
#include "servicequery.h"

#include "base/appset.h"
#include "engine/runtimeerror.h"

#include <QStringList>

namespace pricing {

CodeCondition codeEquals(const QString &column, const QString &code)
{
    const QString c = engine::rtrim(code);
    // A blank code needs no bound value, so params is empty here and holds one value otherwise; a
    // caller that joins conditions must append their params in the order of the placeholders.
    if (c.isEmpty()) return {QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column), {}};
    return {column + QStringLiteral(" = ?"), {engine::Value::text(c)}};
}

bool isSearchableCode(const QString &code) { return !code.contains(QChar(0)); }

engine::Connection *serviceConnection(const QString &service)
{
    engine::Connection *conn = base::oappset().connection.get();
    if (conn && conn->isOpen()) return conn;
    engine::RuntimeError e(QStringLiteral("Usluga %1 ne može čitati podatke: baza podataka nije otvorena").arg(service));
    e.object = service;
    engine::reportRuntimeError(e);
    return nullptr;
}

std::optional<engine::ResultSet> serviceQuery(const QString &service, const QString &sql,
                                              const std::vector<engine::Value> &params)
{
    engine::Connection *conn = serviceConnection(service);
    if (!conn) return std::nullopt;
    auto rs = conn->query(sql, params);
    if (!rs) {
        engine::RuntimeError e(QStringLiteral("Usluga %1 nije mogla pročitati podatke").arg(service));
        e.object = service;
        e.detail = conn->lastError();
        engine::reportRuntimeError(e);
    }
    return rs;
}

engine::Cursor *readRowsInto(engine::DataSession &session, const QString &service, const QString &table,
                             const QString &column, const engine::Value &key, const QString &alias)
{
    engine::Connection *conn = serviceConnection(service);
    if (!conn) return nullptr;
    const auto columns = conn->tableColumns(table);
    const auto refuse = [&](const QString &what, const QString &detail) -> engine::Cursor * {
        engine::RuntimeError e(what);
        e.object = service;
        e.detail = detail;
        engine::reportRuntimeError(e);
        return nullptr;
    };
    if (!columns) return refuse(QStringLiteral("Usluga %1 ne poznaje tablicu %2").arg(service, table), conn->lastError());
    std::vector<std::vector<engine::Value>> rows;
    // A null key skips the query but still gives a cursor, empty and with the table's columns.
    if (!key.isNull()) {
        // The fields are named in the order of the definition because the cursor is created from
        // that same list and the row values carry no names.
        QStringList names;
        for (const engine::FieldDef &f : *columns) names << f.name;
        const auto rs = serviceQuery(service,
                                     QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY uq_id")
                                         .arg(names.join(QStringLiteral(", ")), table, column),
                                     {key});
        if (!rs) return nullptr;
        rows = rs->rows;
    }
    engine::Cursor *cursor = session.create(alias, *columns);
    if (!cursor) return nullptr;
    QString why;
    if (!cursor->loadRows(std::move(rows), &why)) {
        // The cursor is closed so that its alias does not stay in the session after a failed load.
        session.close(alias);
        return refuse(QStringLiteral("Usluga %1 nije mogla pročitati retke tablice %2").arg(service, table), why);
    }
    cursor->goTop();
    return cursor;
}

QString keyText(const engine::Value &key)
{
    if (key.isNull()) return QString();
    // A numeric key of 15 gives "15", without decimals.
    if (key.isNumber()) return QString::number(key.toInteger());
    return engine::rtrim(key.toText());
}

QString textAt(const std::vector<engine::Value> &row, std::size_t column)
{
    return column < row.size() ? engine::rtrim(row[column].toText()) : QString();
}

} // namespace pricing
