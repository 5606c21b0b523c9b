/*
 * Sets up a cursor adapter: it applies settings, takes the connection of the database session and
 * derives the field lists and insert command from the table's structure. `Init` starts the chain
 * and `configure` runs its main part, where each step uses what earlier ones left behind, above
 * all `connection_`, `Tables`, `Alias` and `KeyFieldList`. The remaining methods tell whether the
 * cursor is still the adapter's own and pass notes through the tree.
 */
#include "xcastd2.h"

#include "treeops.h"

#include "shell/app.h"
#include "shell/db.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QStringList>

// Construction, connection and update lists of the cursor adapter.

namespace component {

namespace {

const QString kNative = QStringLiteral("NATIVE");
const QString kOdbc = QStringLiteral("ODBC");

} // namespace

xcastd2::xcastd2(QObject *parent) : QObject(parent), session_(&engine::DataSession::current()) {}

xcastd2::~xcastd2()
{
    // `cursor()` answers only for the very cursor this adapter made, so one that others have since
    // opened under the same alias is not closed here.
    if (cursor()) session_->close(cursorAlias_);
}

void xcastd2::Init(const ParamObject *params)
{
    // The defaults come before the parameters, because a CONFIGDATA member in `params` replaces
    // this object.
    configdata = ParamObject::create();
    configdata->set(QStringLiteral("DataSourceType"), engine::Value::text(QString()));
    sqlobject = SqlObject{};
    initsect1();
    if (params) parseparam(*params);
    // Tested only after the parameters are applied, since they may set `autoconfig` themselves.
    if (autoconfig) configure();
    initsect2();
}

void xcastd2::parseparam(const ParamObject &params)
{
    for (const auto &m : params.members()) {
        // Only an object is taken as the configuration; a plain value under this name falls
        // through to the ordinary tests below.
        if (m.name.compare(QLatin1String("CONFIGDATA"), Qt::CaseInsensitive) == 0 && m.isObject()) {
            configdata = m.object;
            continue;
        }
        if (m.isObject() || !hasNamedProperty(m.name)) continue;
        setPropertyValue(m.name, m.value);
    }
}

void xcastd2::configure(const ParamObject *object)
{
    // Hold the configuration while it is read: a CONFIGDATA member may replace `configdata`.
    const ParamRef held = configdata;
    parseparam(object ? *object : *held);
    // The order matters: the settings above supply the SELECT text and the table name, the update
    // lists need the connection, and the fill comes last.
    setconnection();
    sqlparser();
    buildautoupdate(Tables);
    requery();
}

void xcastd2::setconnection(const ParamObject *object)
{
    // On this path only settings change; `connection_` and `DataSource` stay as they were.
    if (object) {
        parseparam(*object);
        return;
    }
    const std::shared_ptr<shell::db> db = shell::oapp().db;
    // Without a database session nothing is set. If `connection_` is still null, `buildautoupdate`
    // is where that gets reported.
    if (!db) return;
    if (db->engine == kNative) {
        DataSourceType = kNative;
        DataSource = nullptr;
        connectionstring.clear();
        driver = db->driver;
        engineName = kNative;
        // Set for both engines, while `DataSource` is filled only for ODBC. Code that needs a
        // connection whatever the engine must therefore use `connection_`.
        connection_ = &db->connection();
    } else if (db->engine == kOdbc) {
        DataSourceType = kOdbc;
        DataSource = &db->connection();
        connectionstring = db->connectionstring;
        driver = db->driver;
        engineName = kOdbc;
        connection_ = DataSource;
    }
}

QString xcastd2::keyField() const
{
    // Takes the first word of the first item: "ID I, NAME" is split to "ID I" and cut to "ID". An
    // empty list gives an empty name.
    return KeyFieldList.split(QLatin1Char(','), Qt::SkipEmptyParts).value(0).trimmed().section(QLatin1Char(' '), 0, 0);
}

QString xcastd2::keyMode() const { return keyfieldvalueretreivemode.trimmed().toUpper(); }

void xcastd2::buildautoupdate(const QString &tableName)
{
    const QString table = tableName.trimmed().isEmpty() ? Tables.trimmed() : tableName.trimmed();
    // Both failures return before any list is touched, so the schema and commands of an earlier
    // successful call remain in place.
    if (!connection_) {
        fault(QStringLiteral("%1: no connection to read the structure of %2 from").arg(objectName(), table));
        return;
    }
    const auto columns = connection_->tableColumns(table);
    if (!columns) {
        fault(QStringLiteral("%1: the structure of table %2 cannot be read: %3").arg(objectName(), table, connection_->lastError()));
        return;
    }
    const bool odbc = engineName.compare(kOdbc, Qt::CaseInsensitive) == 0;
    QStringList insertFields, insertValues, updateNames, updatable, schema;
    for (const engine::FieldDef &f : *columns) {
        const QString name = f.name.trimmed();
        // Every insert writes the key drawn when the row was appended, in every key mode, so
        // the key field is in the insert lists too.
        insertFields << name;
        // The value names a field of the cursor's row, marked as a parameter for ODBC only: with
        // alias `c_item` and field `ID` it is "?c_item.ID" there and "c_item.ID" on the native
        // engine.
        insertValues << (odbc ? QStringLiteral("?") : QString()) + Alias + QLatin1Char('.') + name;
        // The cursor's field comes first and the table's second, as in "ID ITEM.ID".
        updateNames << name + QLatin1Char(' ') + table + QLatin1Char('.') + name;
        updatable << name;
        // Width and decimals are written for every type; a field PRICE with type letter N, width
        // 10 and 2 decimals becomes "PRICE N(10,2)".
        schema << QStringLiteral("%1 %2(%3,%4)").arg(name, engine::typeLetter(f.type)).arg(f.width).arg(f.decimals);
    }
    CursorSchema = schema.join(QLatin1Char(','));
    // Reading needs no key, so the schema set above stays. Everything used for writing is emptied,
    // so that no lists from an earlier table or key survive.
    if (KeyFieldList.trimmed().isEmpty()) {
        UpdateNameList.clear();
        UpdatableFieldList.clear();
        InsertCmd.clear();
        InsertCmdRefreshKeyFieldList.clear();
        InsertCmdRefreshFieldList.clear();
        UpdateCmdRefreshFieldList.clear();
        return;
    }
    UpdateNameList = updateNames.join(QLatin1Char(','));
    UpdatableFieldList = updatable.join(QLatin1Char(','));
    InsertCmd = QStringLiteral("INSERT INTO ") + table + QLatin1Char('(') + insertFields.join(QLatin1Char(',')) + QLatin1Char(')')
                + QStringLiteral(" Values ") + QLatin1Char('(') + insertValues.join(QLatin1Char(',')) + QLatin1Char(')');
    // In mode "C" the new row is found by its client key and the real key is read back. With
    // "CGUID", key "ID" and server field "STAMP", the lists become "CGUID" and "ID,STAMP". Other
    // modes clear both, so a changed mode leaves nothing stale.
    if (keyMode() == QLatin1String("C")) {
        InsertCmdRefreshKeyFieldList = clientkeyfieldlist.trimmed();
        InsertCmdRefreshFieldList = KeyFieldList;
        if (!serversidefieldlist.isEmpty()) InsertCmdRefreshFieldList += QLatin1Char(',') + serversidefieldlist;
    } else {
        InsertCmdRefreshKeyFieldList.clear();
        InsertCmdRefreshFieldList.clear();
    }
    // Set in every key mode, because an update already knows its row's key and needs only the
    // server-filled fields back.
    UpdateCmdRefreshFieldList = serversidefieldlist;
}

engine::Cursor *xcastd2::cursor() const
{
    // The cursor may have been closed by others since; only the one the session still holds
    // under the alias it was made with is the adapter's.
    if (!cursor_) return nullptr;
    return session_->cursor(cursorAlias_) == cursor_ ? cursor_ : nullptr;
}

void xcastd2::notifyparent(QObject *sender, const QString &note, ParamRef para)
{
    // The adapter is a QObject itself, so it serves both as the owner of faults and as the node.
    treeops::notifyparent(*this, this, sender, note, std::move(para));
}

void xcastd2::notifychildren(QObject *sender, const QString &note, ParamRef para)
{
    treeops::notifychildren(*this, this, sender, note, std::move(para));
}

} // namespace component
