/*
 * Opens query results as cursors of the current data session. Both functions filter the text,
 * close the alias, run the query through a datacursor and select the alias. They differ in
 * ownership: crecursor detaches the cursor from its local adapter, while crecursorRW hands the
 * adapter to the caller.
 */
#include "querycursor.h"

#include "appset.h"
#include "sqltext.h"

#include "engine/connection.h"
#include "engine/datasession.h"

namespace base {

namespace {

engine::Dialect connectedDialect()
{
    const engine::Connection *conn = oappset().connection;
    // Without an open connection the text is adapted as for SQLite.
    return conn && conn->isOpen() ? conn->dialect() : engine::Dialect::SQLite;
}

/// The two filters every query text passes: the dialect adaptation and the suite prefixes
/// (which also writes the SQL log).
QString filtered(const QString &sql) { return removesuitedatabase(RemoveChr13(sql, connectedDialect())); }

} // namespace

int crecursor(const QString &sql, const QString &alias, const engine::PropertyBag *oreferenca)
{
    const QString text = filtered(sql);
    engine::DataSession &session = engine::DataSession::current();
    session.close(alias);
    datacursor adapter;
    adapter.setAlias(alias);
    adapter.setSelectCmd(text);
    adapter.setParameterObject(oreferenca);
    if (!adapter.fill()) return -1;
    // The rows are counted while the adapter still holds the cursor. Detaching must come before
    // the adapter goes out of scope, or the cursor would close with it.
    const int rows = adapter.cursor()->recordCount();
    adapter.detach();
    session.select(alias);
    return rows;
}

std::unique_ptr<datacursor> crecursorRW(const QString &sql, const QString &keyfield, const QString &updatetable,
                                        const QString &alias, const engine::PropertyBag *oreferenca)
{
    const QString text = filtered(sql);
    engine::DataSession &session = engine::DataSession::current();
    session.close(alias);
    auto adapter = std::make_unique<datacursor>();
    adapter->setCupdatetable(updatetable);
    adapter->setCkeyfield(keyfield);
    adapter->setCsqlparserstring(text);
    adapter->setSelectCmd(text);
    adapter->setAlias(alias);
    adapter->setParameterObject(oreferenca);
    if (!adapter->initca()) return nullptr;
    session.select(alias);
    return adapter;
}

} // namespace base
