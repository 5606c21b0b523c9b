#include "tableaccess.h"

#include "base/appset.h"
#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/runtimeerror.h"
#include "engine/saveunit.h"
#include "engine/writeback.h"

#include <QRegularExpression>

#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace shell {

namespace {

using engine::Connection;
using engine::Cursor;
using engine::DataSession;

const QString kKeyField = QStringLiteral("uq_id");

/// The uses of one open alias in one data session, and where its changes go.
struct AliasUse {
    engine::Watch<Cursor> cursor;
    int opencount = 0;
    engine::Watch<Connection> conn;             ///< the connection the rows came from
    std::optional<engine::UpdateTarget> target; ///< empty: the changes cannot be written
    QString notWritable;                        ///< why, when `target` is empty
};

using RegistryKey = std::pair<const DataSession *, QString>; // session, upper-case alias

/// The open-count registry. Each entry is owned by a do-nothing listener of its cursor, so it
/// ends exactly when the cursor closes: by DBCloseAlias, by another open under the alias, or
/// with the data session. The registry itself holds only weak references.
std::map<RegistryKey, std::weak_ptr<AliasUse>> &registry()
{
    static std::map<RegistryKey, std::weak_ptr<AliasUse>> entries;
    return entries;
}

RegistryKey keyOf(const DataSession &session, const QString &alias) { return {&session, alias.trimmed().toUpper()}; }

std::shared_ptr<AliasUse> findUse(const DataSession &session, const QString &alias)
{
    auto &entries = registry();
    const auto it = entries.find(keyOf(session, alias));
    if (it == entries.end()) return nullptr;
    auto use = it->second.lock();
    if (!use || session.cursor(alias) != use->cursor) {
        entries.erase(it);
        return nullptr;
    }
    return use;
}

/// Registers the uses of a cursor now open in `session`; the entry lives as long as the cursor.
std::shared_ptr<AliasUse> registerUse(DataSession &session, Cursor &cursor, std::shared_ptr<AliasUse> use)
{
    auto &entries = registry();
    std::erase_if(entries, [](const auto &e) { return e.second.expired(); });
    use->cursor = &cursor;
    cursor.addListener([use](engine::CursorEvent, int) {});
    entries[keyOf(session, cursor.alias())] = use;
    return use;
}

bool refuse(const engine::RuntimeError &error)
{
    engine::reportRuntimeError(error);
    return false;
}

/// The failure of opening a table: a Croatian sentence naming the table and the alias, with
/// the reason (the database's own text where the database gave one) as its detail.
engine::RuntimeError openFailure(const QString &reference, const QString &alias, const QString &why)
{
    engine::RuntimeError e(alias.isEmpty() ? QStringLiteral("Tablicu \"%1\" nije moguće otvoriti").arg(reference)
                                           : QStringLiteral("Tablicu \"%1\" nije moguće otvoriti kao \"%2\"").arg(reference, alias));
    e.operation = QStringLiteral("Otvaranje tablice");
    e.object = QStringLiteral("tablica \"%1\"").arg(reference);
    e.detail = why;
    return e;
}

/// The table a reference names: the text after "!" (up to a further "!"), or the whole text.
QString tableOfReference(const QString &reference)
{
    const QStringList parts = reference.split(QLatin1Char('!'));
    return (parts.size() > 1 ? parts.at(1) : parts.at(0)).trimmed().toLower();
}

bool isIdentifier(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

/// The columns of a table: those of its definition in the column catalogue, or for a table the
/// catalogue does not know, those the database reports. Asked without a failing statement, which
/// on PostgreSQL would spoil an open transaction.
std::optional<std::vector<engine::FieldDef>> columnsOf(Connection &conn, const QString &table, QString &why)
{
    if (auto columns = conn.tableColumns(table)) return columns;
    const auto exists = conn.tableExists(table);
    if (!exists) {
        why = conn.lastError();
        return std::nullopt;
    }
    if (!*exists) {
        why = QStringLiteral("tablica ne postoji u bazi podataka");
        return std::nullopt;
    }
    const auto probe = conn.query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
    if (!probe) {
        why = conn.lastError();
        return std::nullopt;
    }
    return probe->fields;
}

/// Reads a whole table into a new write-back cursor under `alias` of `session`.
std::shared_ptr<AliasUse> openTable(Connection &conn, const QString &reference, const QString &alias, DataSession &session)
{
    const QString table = tableOfReference(reference);
    auto failed = [&](const QString &why) {
        refuse(openFailure(reference.trimmed(), alias, why));
        return std::shared_ptr<AliasUse>();
    };
    if (!isIdentifier(table)) return failed(QStringLiteral("naziv tablice nije ispravan"));
    if (!conn.isOpen()) return failed(QStringLiteral("veza s bazom podataka nije otvorena"));
    QString why;
    const auto columns = columnsOf(conn, table, why);
    if (!columns) return failed(why);
    const bool keyed = engine::fieldIndex(*columns, kKeyField) >= 0;
    // Stored order is ascending key.
    const QString sql = QStringLiteral("SELECT * FROM %1").arg(table) + (keyed ? QStringLiteral(" ORDER BY ") + kKeyField : QString());
    auto rows = conn.query(sql);
    if (!rows) return failed(conn.lastError());

    Cursor *cursor = session.create(alias, std::move(rows->fields));
    if (!cursor) return failed(QStringLiteral("alias nije zadan"));
    if (!cursor->loadRows(std::move(rows->rows), &why)) {
        session.close(alias);
        return failed(why);
    }
    cursor->setBufferMode(engine::BufferMode::Table);

    auto use = std::make_shared<AliasUse>();
    use->conn = &conn;
    use->target = engine::UpdateTarget::forTable(conn, *cursor, table, kKeyField, &use->notWritable);
    if (use->target) engine::installKeySource(conn, *cursor, *use->target);
    return registerUse(session, *cursor, std::move(use));
}

bool fail(QString *error, const QString &message)
{
    if (error) *error = message;
    return false;
}

} // namespace

bool DBOpenAlias(Connection &conn, const QString &tctable, const QString &tcalias)
{
    DataSession &session = DataSession::current();
    const QString alias = tcalias.trimmed();
    if (alias.isEmpty()) return refuse(openFailure(tctable.trimmed(), QString(), QStringLiteral("alias nije zadan")));
    std::shared_ptr<AliasUse> use = findUse(session, alias);
    if (Cursor *open = session.cursor(alias)) {
        // Used as it is, whatever it holds; an alias opened by other means starts counting now.
        if (!use) {
            auto counted = std::make_shared<AliasUse>();
            counted->notWritable = QStringLiteral("alias nije otvoren iz tablice naredbom DBOpenAlias");
            use = registerUse(session, *open, std::move(counted));
        }
    } else {
        use = openTable(conn, tctable, alias, session);
        if (!use) return false;
    }
    ++use->opencount;
    session.select(alias);
    use->cursor->setOrder(QString());
    return true;
}

bool DBOpenAlias(const QString &tctable, const QString &tcalias)
{
    Connection *conn = base::oappset().connection;
    if (!conn || !conn->isOpen())
        return refuse(openFailure(tctable.trimmed(), tcalias.trimmed(), QStringLiteral("veza s bazom podataka nije otvorena")));
    return DBOpenAlias(*conn, tctable, tcalias);
}

bool DBCloseAlias(const QString &tcalias)
{
    DataSession &session = DataSession::current();
    if (!session.isOpen(tcalias)) return false;
    if (const auto use = findUse(session, tcalias); use && --use->opencount <= 0) session.close(tcalias);
    return true;
}

int DBAliasOpenCount(const QString &tcalias)
{
    const auto use = findUse(DataSession::current(), tcalias);
    return use ? use->opencount : 0;
}

bool tableUpdate(const QString &tcalias, QString *error) { return tableUpdate(QStringList{tcalias}, error); }

bool tableUpdate(const QStringList &aliases, QString *error)
{
    DataSession &session = DataSession::current();
    engine::SaveUnit unit;
    Connection *conn = nullptr;
    for (const QString &alias : aliases) {
        Cursor *cursor = session.cursor(alias);
        if (!cursor) return fail(error, QStringLiteral("%1: alias nije otvoren").arg(alias.trimmed()));
        if (!cursor->hasPendingChanges()) continue;
        const auto use = findUse(session, alias);
        if (!use || !use->target)
            return fail(error, QStringLiteral("%1: promjene se ne mogu zapisati: %2")
                                   .arg(cursor->alias(), use ? use->notWritable : QStringLiteral("alias nije otvoren naredbom DBOpenAlias")));
        if (!use->conn)
            return fail(error, QStringLiteral("%1: veza s bazom podataka iz koje su retci pročitani je zatvorena").arg(cursor->alias()));
        if (conn && conn != use->conn)
            return fail(error, QStringLiteral("%1: tablice jednog spremanja moraju biti u istoj bazi podataka").arg(cursor->alias()));
        conn = use->conn;
        unit.add(*cursor, *use->target);
    }
    if (!conn) return true; // nothing pending
    return unit.save(*conn, error);
}

int tableRevert(const QString &tcalias)
{
    DataSession &session = DataSession::current();
    Cursor *cursor = session.cursor(tcalias);
    if (!cursor) return -1;
    // The stored rows whose changes go, by key: once reverted they are read again, so that they
    // show what the table holds now (another user may have changed them since they were read)
    // and a later change of them is checked against that.
    const auto use = findUse(session, tcalias);
    const int keyField = use && use->target && use->conn ? cursor->fieldIndex(use->target->keyField) : -1;
    std::vector<engine::Value> keys;
    if (keyField >= 0)
        for (const engine::PendingRow &row : cursor->pendingRows())
            if (row.action != engine::PendingAction::Insert) keys.push_back(cursor->oldValue(row.recno, keyField));
    const int reverted = cursor->revertAll();
    for (const engine::Value &key : keys)
        for (int recno = 1; recno <= cursor->recordCount(); ++recno)
            if (cursor->valueAt(recno, keyField) == key) {
                engine::refreshRow(*use->conn, *cursor, *use->target, recno); // a row gone stays as read
                break;
            }
    return reverted;
}

} // namespace shell
