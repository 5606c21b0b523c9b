/*
 * Loads the records that describe a run's context from the database and keeps them in memory,
 * together with a lookup cache that later calls search without querying again. The user, branch
 * and firm objects share one path: a loader builds the SELECT, `copyFirstRow` runs it, and
 * `copyRow` turns the columns into members. The user and branch loaders take their key from a
 * member, so it has to be set before they run. The lookup functions at the end go through one
 * shared pointer, which has to be installed first; until then they answer with empty objects.
 */
#include "context.h"

#include "base/usermessage.h"
#include "engine/cursorxml.h"
#include "engine/inistring.h"

namespace shell {

using engine::Value;

// ---------------------------------------------------------------- record objects

bool RecordObject::copyFirstRow(engine::Connection &conn, const QString &sql, const std::vector<Value> &params,
                                engine::ResultSet *result)
{
    // A failed query returns before any member is touched, so the object keeps the values of its
    // previous load.
    auto rows = conn.query(sql, params);
    if (!rows) {
        lastError_ = conn.lastError();
        return false;
    }
    // The copy has to come before the move below: the row pointer points into `rows`, which is
    // given away there.
    copyRow(*rows, rows->rows.empty() ? nullptr : &rows->rows.front());
    if (result) *result = std::move(*rows);
    lastError_.clear();
    return true;
}

void RecordObject::copyRow(const engine::ResultSet &result, const std::vector<Value> *row)
{
    // Fields and row values run in parallel, so index i serves both. With no row, each non-memo
    // column is still set, to its blank, which wipes what an earlier load left.
    for (std::size_t i = 0; i < result.fields.size(); ++i) {
        const engine::FieldDef &f = result.fields[i];
        if (f.type == engine::Type::Memo) continue;
        members_.set(f.name, row ? (*row)[i] : f.blank());
    }
}

namespace {

/// The row of a table whose id field equals an id (trailing blanks ignored), first in key
/// order; a blank id asks for no row, so that the columns come back without one.
QString rowById(const QString &table, const QString &idField)
{
    // Only the id is a bound parameter; table and column names go into the SQL text as they are,
    // so they must stay constants from the code.
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY uq_id").arg(table, idField);
}

// The condition is never true, but the result still carries the column definitions from which
// `copyRow` makes blank members.
QString noRow(const QString &table) { return QStringLiteral("SELECT * FROM %1 WHERE 0 = 1").arg(table); }

} // namespace

// Creating the key member here lets `loadData` run without `Init`: it finds a blank id and loads
// blanks.
UserAttr::UserAttr()
{
    members_.set(QStringLiteral("userid"), Value::text(QString()));
    members_.set(QStringLiteral("uq_id"), Value::text(QString()));
}

bool UserAttr::Init(engine::Connection &conn, const QString &tcuserid)
{
    // Must precede the load, which reads the id back from this member. If the query then fails,
    // the new id stands beside the fields of the previous row.
    members_.set(QStringLiteral("userid"), Value::text(tcuserid));
    return loadData(conn);
}

bool UserAttr::loadData(engine::Connection &conn)
{
    // Only trailing blanks are cut from the value searched for: "AB  " is sought as "AB", while "
    // AB" keeps its leading blank. The full trim below merely tests for a blank id.
    const QString id = engine::rtrim(text(QStringLiteral("userid")));
    if (engine::alltrim(id).isEmpty()) return copyFirstRow(conn, noRow(QStringLiteral("operateri")), {});
    return copyFirstRow(conn, rowById(QStringLiteral("operateri"), QStringLiteral("oper_id")), {Value::text(id)});
}

Poslovnice::Poslovnice()
{
    members_.set(QStringLiteral("posl_id"), Value::text(QString()));
    members_.set(QStringLiteral("uq_id"), Value::text(QString()));
}

bool Poslovnice::Init(engine::Connection &conn, const QString &tcposl_id)
{
    members_.set(QStringLiteral("posl_id"), Value::text(tcposl_id));
    return loadData(conn);
}

bool Poslovnice::loadData(engine::Connection &conn)
{
    // The key has the same name as the column searched, so the load writes over it: an id without
    // a row ends up blank, and a repeated `loadData` then asks for no row.
    const QString id = engine::rtrim(text(QStringLiteral("posl_id")));
    if (engine::alltrim(id).isEmpty()) return copyFirstRow(conn, noRow(QStringLiteral("poslovnice")), {});
    return copyFirstRow(conn, rowById(QStringLiteral("poslovnice"), QStringLiteral("posl_id")), {Value::text(id)});
}

bool Company::Init(engine::Connection &conn, const QString &) { return loadData(conn); }

bool Company::loadData(engine::Connection &conn)
{
    // Reset first, so that each early return below leaves the default prefix and not one from an
    // earlier load.
    ncts = NctsPrefixes();
    engine::ResultSet result;
    // The whole result is requested because `copyRow` skips memo columns, so `nctsdata` can't be
    // read from the members.
    if (!copyFirstRow(conn, QStringLiteral("SELECT * FROM company ORDER BY uq_id"), {}, &result)) return false;
    if (result.rows.empty()) return true;
    const int memo = engine::fieldIndex(result.fields, QStringLiteral("nctsdata"));
    if (memo < 0) return true;
    QString why;
    const auto prefix = lrnPrefixFromNctsData(result.rows.front()[std::size_t(memo)].toText(), &why);
    if (!prefix) {
        // The row has already been copied at this point: false here means only that the prefix is
        // unreadable, and the firm's other members are current.
        lastError_ = base::withDetail(QStringLiteral("NCTS postavke tvrtke (nctsdata) nisu čitljive."), why);
        return false;
    }
    ncts.LRNPref = *prefix;
    return true;
}

std::optional<QString> lrnPrefixFromNctsData(const QString &nctsdata, QString *error)
{
    if (engine::alltrim(nctsdata).isEmpty()) return QStringLiteral("00");
    engine::FieldDef column;
    column.name = QStringLiteral("lrnpref");
    column.type = engine::Type::Memo;
    column.width = engine::FieldDef::defaultWidth(engine::Type::Memo);
    const auto rows = engine::readElementXmlInto(nctsdata, {column}, error);
    if (!rows) return std::nullopt;
    if (rows->empty()) return QStringLiteral("00");
    // Exactly two characters come out: "123" gives "12" and "7" gives "7 ". A row whose value is
    // empty gives two blanks, unlike a text without rows, which gives "00".
    return rows->front().front().toText().left(2).leftJustified(2, QLatin1Char(' '));
}

// ---------------------------------------------------------------- settings store

Value USERPROFILE::getsettings(const QString &, engine::Array *) const { return Value::logical(false); }

Value USERPROFILE::putsettings(const QString &, const engine::Array *) { return Value::logical(false); }

int USERPROFILE::getsettingColl(const QString &, engine::PropertyBag &) const { return 0; }

bool USERPROFILE::putsettingsColl(const QString &, const engine::PropertyBag &) { return false; }

// ---------------------------------------------------------------- lookup cache

bool dbLookup::loadData(engine::Connection &conn)
{
    // Both tables are emptied before reading and filled only once both queries have succeeded, so
    // a failure never leaves one table without the other.
    lookup_ = {};
    looktmpl_ = {};
    auto lookup = conn.query(QStringLiteral("SELECT * FROM lookup ORDER BY uq_id"));
    // Skipped when the first query failed, so `lastError` below still belongs to the query that
    // went wrong.
    auto looktmpl = lookup ? conn.query(QStringLiteral("SELECT * FROM looktmpl ORDER BY uq_id")) : std::nullopt;
    if (!lookup || !looktmpl) {
        lastError_ = conn.lastError();
        return false;
    }
    lookup_ = std::move(*lookup);
    looktmpl_ = std::move(*looktmpl);
    lastError_.clear();
    return true;
}

engine::PropertyBag dbLookup::dbGetLookupConfig(const QString &tclookupid) const
{
    engine::PropertyBag config;
    const int id = engine::fieldIndex(lookup_.fields, QStringLiteral("lookup_id"));
    // Also the way out for a cache that was never loaded, since it has no fields to find.
    if (id < 0) return config;
    const QString wanted = engine::alltrim(tclookupid);
    for (const auto &row : lookup_.rows) {
        if (engine::alltrim(row[std::size_t(id)].toText()) != wanted) continue;
        for (std::size_t i = 0; i < lookup_.fields.size(); ++i) config.set(lookup_.fields[i].name, row[i]);
        break;
    }
    return config;
}

engine::PropertyBag dbLookup::dbGetLookupTemplate(const QString &tctemplatename) const
{
    engine::PropertyBag entries;
    const int name = engine::fieldIndex(looktmpl_.fields, QStringLiteral("templatename"));
    const int data = engine::fieldIndex(looktmpl_.fields, QStringLiteral("templatedata"));
    if (name < 0 || data < 0) return entries;
    for (const auto &row : looktmpl_.rows) {
        // Only the stored name is trimmed, so "ABC" finds a stored "ABC  ", but asking for "ABC "
        // matches nothing.
        if (engine::alltrim(row[std::size_t(name)].toText()) != tctemplatename) continue;
        engine::ParseIniStr2Object(row[std::size_t(data)].toText(), QString(), QString(), entries);
        break;
    }
    return entries;
}

namespace {
// Not owned: nothing here deletes the cache, so whoever installs one must replace it or set
// nullptr before destroying it.
const dbLookup *runLookupCache = nullptr;
}

const dbLookup *setLookupCache(const dbLookup *cache)
{
    const dbLookup *previous = runLookupCache;
    runLookupCache = cache;
    return previous;
}

engine::PropertyBag dbGetLookupConfig(const QString &tclookupid)
{
    return runLookupCache ? runLookupCache->dbGetLookupConfig(tclookupid) : engine::PropertyBag();
}

engine::PropertyBag dbGetLookupTemplate(const QString &tctemplatename)
{
    return runLookupCache ? runLookupCache->dbGetLookupTemplate(tctemplatename) : engine::PropertyBag();
}

} // namespace shell
