#include "tableaccess.h"

#include "base/appset.h"
#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/runtimeerror.h"
#include "engine/saveunit.h"
#include "engine/tablefeed.h"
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
constexpr int kFirstChunk = 50; // rows read at the open: more than a window's first screen
constexpr int kChunk = 200;     // rows read each time the window or a move needs more

/// The uses of one open alias in one data session, and where its changes go.
struct AliasUse {
    engine::Watch<Cursor> cursor;
    int opencount = 0;
    engine::Watch<Connection> conn;             ///< the connection the rows came from
    std::optional<engine::UpdateTarget> target; ///< empty: the changes cannot be written
    QString notWritable;                        ///< why, when `target` is empty
    QString table;                              ///< the table the rows came from
    std::map<QString, QStringList> tagFields;   ///< the schema's tags (upper-case name) and their fields
    bool complete = true;                       ///< the cursor holds every row of the table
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

/// What a chunked read of a table reads: every column, keyed by the table's key.
engine::TableFeed::Source tableSource(const QString &table)
{
    engine::TableFeed::Source source;
    source.table = table;
    source.key = kKeyField;
    return source;
}

/// How a cursor of the table reads on; a later read that fails is told as a failed open is,
/// the rows read stay.
engine::Cursor::FeedOptions feedOptions(const QString &reference, const QString &alias)
{
    return {kFirstChunk, kChunk, [reference, alias](const QString &failure) {
                engine::reportRuntimeError(openFailure(reference, alias, failure));
            }};
}

/// A new cursor under `alias` of `session` over a keyed table read a chunk at a time: the first
/// chunk now, the rest as moves, searches and the window need them. Null with `why` empty when
/// the table cannot be read that way (it is then read whole), with `why` when the read failed.
Cursor *openInChunks(Connection &conn, const QString &table, const QString &reference, const QString &alias,
                     DataSession &session, QString &why)
{
    if (!engine::TableFeed::supports(conn)) return nullptr;
    auto feed = std::make_unique<engine::TableFeed>(conn, tableSource(table));
    engine::TableFeed::Start first = feed->start(kFirstChunk);
    if (!first.result) {
        why = first.error;
        return nullptr;
    }
    Cursor *cursor = session.create(alias, std::move(first.result->fields));
    if (!cursor) {
        why = QStringLiteral("alias nije zadan");
        return nullptr;
    }
    cursor->setBufferMode(engine::BufferMode::Table);
    if (!cursor->attachFeed(std::move(feed), feedOptions(reference, alias), &why, std::move(first.result->rows))) {
        session.close(alias);
        return nullptr;
    }
    return cursor;
}

/// Puts the pointer on the row of a key, asking the table when rows are not read yet; on the
/// first row when the key is no longer there.
void goToKey(Cursor &cursor, int keyField, const engine::Value &key)
{
    const Cursor::RowCondition row = [keyField, key](const Cursor &c, int recno) { return c.valueAt(recno, keyField) == key; };
    const auto table = cursor.fieldCondition(keyField, key, engine::FieldMatch::Equal);
    if (!(table ? cursor.locate(Cursor::Search{row, *table}) : cursor.locate(row))) cursor.goTop();
}

/// The index tag of a schema index: named by its field (its fields joined by "_"), keyed on
/// the field itself, or for several fields on their texts joined; empty for an index that no
/// key expression can follow (a memo field).
std::pair<QString, QString> tagOfIndex(const engine::TableIndex &index, const std::vector<engine::FieldDef> &fields)
{
    QStringList parts;
    for (const QString &name : index.fields) {
        const int f = engine::fieldIndex(fields, name);
        if (f < 0) return {};
        const engine::FieldDef &def = fields[std::size_t(f)];
        if (def.type == engine::Type::Memo) return {};
        if (index.fields.size() == 1) {
            parts << name;
        } else if (engine::isTextType(def.type)) {
            parts << name;
        } else if (engine::isNumericType(def.type)) {
            parts << QStringLiteral("STR(%1, %2, %3)").arg(name).arg(std::max(def.width, 20)).arg(def.decimals);
        } else if (def.type == engine::Type::Date || def.type == engine::Type::DateTime) {
            parts << QStringLiteral("DTOS(%1)").arg(name);
        } else if (def.type == engine::Type::Logical) {
            parts << QStringLiteral("IIF(%1, \"T\", \"F\")").arg(name);
        } else {
            return {};
        }
    }
    return {index.fields.join(QLatin1Char('_')), parts.join(QLatin1Char('+'))};
}

/// Gives a table's cursor the index tags of the table's schema; the cursor stays in record order.
void addSchemaTags(Connection &conn, Cursor &cursor, AliasUse &use)
{
    const auto indexes = conn.tableIndexes(use.table);
    if (!indexes) return; // a catalogue that cannot be asked gives no tags; the rows are there
    for (const engine::TableIndex &index : *indexes) {
        const auto [name, key] = tagOfIndex(index, cursor.fields());
        if (name.isEmpty() || !cursor.addTag(name, key)) continue;
        use.tagFields[name.toUpper()] = index.fields;
    }
    cursor.setOrder(QString());
}

/// The SELECT of a table's rows that meet `where`, in the order of the cursor's tag when that is
/// a tag of the schema (texts in code order, as the cursor orders them), else in stored order.
QString selectRows(const Connection &conn, const Cursor &cursor, const AliasUse &use, const QString &where, int limit, int offset)
{
    QStringList order;
    const auto tag = use.tagFields.find(cursor.order().trimmed().toUpper());
    const bool keyed = cursor.fieldIndex(kKeyField) >= 0;
    if (tag != use.tagFields.end()) {
        for (const QString &f : tag->second) {
            const int index = cursor.fieldIndex(f);
            const bool text = index >= 0 && engine::isTextType(cursor.fields()[std::size_t(index)].type);
            order << (text && conn.dialect() == engine::Dialect::PostgreSQL ? f + QStringLiteral(" COLLATE \"C\"") : f);
        }
    }
    if (keyed) order << kKeyField;
    QString sql = QStringLiteral("SELECT * FROM %1").arg(use.table);
    if (!where.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    if (limit > 0) {
        if (conn.dialect() == engine::Dialect::SqlServer)
            sql += QStringLiteral(" OFFSET %1 ROWS FETCH NEXT %2 ROWS ONLY").arg(offset).arg(limit);
        else
            sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset);
    }
    return sql;
}

/// Opens a table into a new write-back cursor under `alias` of `session`: a keyed table in
/// chunks, any other whole; or, for a cursor that takes its rows when asked, none.
std::shared_ptr<AliasUse> openTable(Connection &conn, const QString &reference, const QString &alias, DataSession &session,
                                    TableRows read)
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
    Cursor *cursor = keyed && read == TableRows::All ? openInChunks(conn, table, reference.trimmed(), alias, session, why) : nullptr;
    if (!cursor && !why.isEmpty()) return failed(why);
    if (!cursor && read == TableRows::None) {
        // A cursor that takes its rows when asked reads none now: its columns are the catalogue's.
        cursor = session.create(alias, *columns);
        if (!cursor) return failed(QStringLiteral("alias nije zadan"));
        cursor->setBufferMode(engine::BufferMode::Table);
    }
    if (!cursor) {
        // Stored order is ascending key.
        const QString sql = QStringLiteral("SELECT * FROM %1").arg(table) + (keyed ? QStringLiteral(" ORDER BY ") + kKeyField : QString());
        auto rows = conn.query(sql);
        if (!rows) return failed(conn.lastError());
        cursor = session.create(alias, std::move(rows->fields));
        if (!cursor) return failed(QStringLiteral("alias nije zadan"));
        if (!cursor->loadRows(std::move(rows->rows), &why)) {
            session.close(alias);
            return failed(why);
        }
        cursor->setBufferMode(engine::BufferMode::Table);
    }

    auto use = std::make_shared<AliasUse>();
    use->conn = &conn;
    use->table = table;
    use->complete = read == TableRows::All;
    use->target = engine::UpdateTarget::forTable(conn, *cursor, table, kKeyField, &use->notWritable);
    if (use->target) engine::installKeySource(conn, *cursor, *use->target);
    addSchemaTags(conn, *cursor, *use);
    return registerUse(session, *cursor, std::move(use));
}

bool fail(QString *error, const QString &message)
{
    if (error) *error = message;
    return false;
}

} // namespace

bool DBOpenAlias(Connection &conn, const QString &tctable, const QString &tcalias) { return DBOpenAlias(conn, tctable, tcalias, TableRows::All); }

bool DBOpenAlias(Connection &conn, const QString &tctable, const QString &tcalias, TableRows rows)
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
        use = openTable(conn, tctable, alias, session, rows);
        if (!use) return false;
    }
    ++use->opencount;
    session.select(alias);
    use->cursor->setOrder(QString());
    return true;
}

bool DBOpenAlias(const QString &tctable, const QString &tcalias, TableRows rows)
{
    Connection *conn = base::oappset().connection;
    if (!conn || !conn->isOpen())
        return refuse(openFailure(tctable.trimmed(), tcalias.trimmed(), QStringLiteral("veza s bazom podataka nije otvorena")));
    return DBOpenAlias(*conn, tctable, tcalias, rows);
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

bool tableSetBuffering(const QString &tcalias, engine::BufferMode mode)
{
    DataSession &session = DataSession::current();
    Cursor *cursor = session.cursor(tcalias);
    const auto use = cursor ? findUse(session, tcalias) : nullptr;
    if (!use || !cursor->setBufferMode(mode)) return false;
    if (engine::isRowBuffering(mode) && use->target && use->conn) {
        const QString alias = cursor->alias();
        engine::installRowWriter(*use->conn, *cursor, *use->target, [alias](const QString &why) {
            engine::RuntimeError e(QStringLiteral("Promjene retka tablice \"%1\" nije moguće zapisati").arg(alias));
            e.operation = QStringLiteral("Spremanje retka");
            e.object = QStringLiteral("tablica \"%1\"").arg(alias);
            e.detail = why;
            engine::reportRuntimeError(e);
        });
    }
    return true;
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
        for (int recno = 1; recno <= cursor->heldCount(); ++recno) // a reverted row is one read
            if (cursor->valueAt(recno, keyField) == key) {
                engine::refreshRow(*use->conn, *cursor, *use->target, recno); // a row gone stays as read
                break;
            }
    return reverted;
}

bool tableIsComplete(const QString &tcalias)
{
    const auto use = findUse(DataSession::current(), tcalias);
    return !use || use->complete;
}

bool tableRequery(const QString &tcalias, QString *error)
{
    DataSession &session = DataSession::current();
    Cursor *cursor = session.cursor(tcalias);
    const auto use = findUse(session, tcalias);
    if (!cursor || !use || !use->conn || use->table.isEmpty())
        return fail(error, QStringLiteral("%1: the alias was not opened from a table by DBOpenAlias").arg(tcalias.trimmed()));
    if (cursor->hasPendingChanges())
        return fail(error, QStringLiteral("%1: the alias holds changes not yet saved").arg(cursor->alias()));
    const int keyField = cursor->fieldIndex(kKeyField);
    const engine::Value current = keyField >= 0 && !cursor->eof() ? cursor->value(keyField) : engine::Value();
    // A keyed table is read again a chunk at a time, as it was opened; any other whole.
    QString why;
    auto feed = keyField >= 0 && engine::TableFeed::supports(*use->conn)
                    ? std::make_unique<engine::TableFeed>(*use->conn, cursor->fields(), tableSource(use->table))
                    : nullptr;
    if (feed && feed->isValid()) {
        cursor->zap();
        if (!cursor->attachFeed(std::move(feed), feedOptions(use->table, cursor->alias()), &why)) {
            use->complete = false; // what the cursor holds is not the table
            return fail(error, why);
        }
    } else {
        auto rows = use->conn->query(QStringLiteral("SELECT * FROM %1").arg(use->table)
                                     + (keyField >= 0 ? QStringLiteral(" ORDER BY ") + kKeyField : QString()));
        if (!rows) return fail(error, use->conn->lastError());
        cursor->zap();
        if (!cursor->loadRows(std::move(rows->rows), &why)) {
            use->complete = false; // what the cursor holds is not the table
            return fail(error, why);
        }
    }
    use->complete = true;
    // The pointer stays on the row it was on, when that row is still there.
    if (keyField >= 0 && !current.isNull()) goToKey(*cursor, keyField, current);
    return true;
}

int tableFetch(const QString &tcalias, const QString &where, const std::vector<engine::Value> &params, Cursor &into,
               int limit, int offset, QString *error)
{
    DataSession &session = DataSession::current();
    Cursor *cursor = session.cursor(tcalias);
    const auto use = findUse(session, tcalias);
    if (!cursor || !use || !use->conn || use->table.isEmpty()) {
        fail(error, QStringLiteral("%1: the alias was not opened from a table by DBOpenAlias").arg(tcalias.trimmed()));
        return -1;
    }
    auto rows = use->conn->query(selectRows(*use->conn, *cursor, *use, where, limit, offset), params);
    if (!rows) {
        fail(error, use->conn->lastError());
        return -1;
    }
    const int count = int(rows->rows.size());
    into.zap();
    QString why;
    if (!into.loadRows(std::move(rows->rows), &why)) {
        fail(error, why);
        return -1;
    }
    return count;
}

bool tableFeedInto(const QString &tcalias, Cursor &into, int firstChunk)
{
    DataSession &session = DataSession::current();
    Cursor *cursor = session.cursor(tcalias);
    const auto use = findUse(session, tcalias);
    if (!cursor || !use || !use->conn || use->table.isEmpty() || into.fieldCount() != cursor->fieldCount()) return false;
    if (into.fieldIndex(kKeyField) < 0 || !engine::TableFeed::supports(*use->conn)) return false;
    // An order the table gives as it is: a tag of the schema over one field or over texts. Any
    // other order would have every row read first, to be sorted here.
    if (const QString order = into.order().trimmed(); !order.isEmpty()) {
        const auto tag = use->tagFields.find(order.toUpper());
        if (tag == use->tagFields.end()) return false;
        if (tag->second.size() > 1)
            for (const QString &f : tag->second)
                if (const int i = into.fieldIndex(f); i < 0 || into.fields()[std::size_t(i)].type != engine::Type::Character) return false;
    }
    auto feed = std::make_unique<engine::TableFeed>(*use->conn, into.fields(), tableSource(use->table));
    if (!feed->isValid()) return false;
    into.zap();
    engine::Cursor::FeedOptions options = feedOptions(use->table, cursor->alias());
    options.firstChunk = firstChunk;
    return into.attachFeed(std::move(feed), std::move(options));
}

bool tableTakeRow(const QString &tcalias, const Cursor &from, int recno)
{
    DataSession &session = DataSession::current();
    Cursor *cursor = session.cursor(tcalias);
    const int keyField = cursor ? cursor->fieldIndex(kKeyField) : -1;
    const int fromKey = from.fieldIndex(kKeyField);
    if (keyField < 0 || fromKey < 0 || from.fieldCount() != cursor->fieldCount()) return false;
    const engine::Value key = from.valueAt(recno, fromKey);
    // Among the rows held only: a cursor read in chunks takes a row it has not read as read.
    for (int r = 1; r <= cursor->heldCount(); ++r)
        if (cursor->valueAt(r, keyField) == key) return cursor->goTo(r);
    std::vector<engine::Value> row;
    for (int f = 0; f < from.fieldCount(); ++f) row.push_back(from.valueAt(recno, f));
    if (!cursor->loadRows({std::move(row)})) return false;
    return cursor->goTo(cursor->heldCount());
}

} // namespace shell
