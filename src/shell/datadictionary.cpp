/*
 * Answers which settings a table field has by querying `datadictionary` and converting each stored
 * text by its type letter. A control source is split by DBStr2Dtf into field, table and database.
 * GetFldPropColl and GetFldProp turn these into an object key, and GetObjPropColl or GetObjProp
 * runs the query. The global functions choose their dictionary in withDictionary: the installed
 * one, or a temporary one over `oapp().db`. That database session must be connected first unless a
 * dictionary is installed. The array and object variants differ only in where they put the
 * collected pairs.
 */
#include "datadictionary.h"

#include "app.h"
#include "controlsource.h"
#include "db.h"

#include "base/datacursor.h"
#include "base/sqltext.h"
#include "engine/array.h"
#include "engine/generalprocs.h"
#include "engine/propertybag.h"
#include "engine/runtimeerror.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace shell {

namespace {

using engine::Value;

const QString kObjectType = QStringLiteral("FIELD");
const QString kDefaultDatabase = QStringLiteral("DATA");
/// Where the rows of an attribute-set read are held while they are read.
const QString kCollectionAlias = QStringLiteral("ca__ddpropcoll");
/// Where the rows of a single-attribute read stay.
const QString kSingleAlias = QStringLiteral("ca__datadictionary");

// Stored values may carry trailing blanks of another loader; keys compare without them.
const QString kObjectCondition = QStringLiteral(
    "RTRIM(objpath) = ?oreferenca.objpath AND RTRIM(objname) = ?oreferenca.objname "
    "AND RTRIM(objtype) = ?oreferenca.objtype");

// Returns a reference so that setDataDictionary can swap the same pointer withDictionary reads.
// Nothing here deletes the object, so whoever installs a dictionary must keep it alive until it is
// replaced.
DataDictionary *&installedDictionary()
{
    static DataDictionary *dictionary = nullptr;
    return dictionary;
}

// The member names must match the `?oreferenca.` markers in kObjectCondition. The values go in as
// given, since the condition trims only the column side.
engine::PropertyBag objectKeys(const QString &path, const QString &name, const QString &type)
{
    engine::PropertyBag keys;
    keys.set(QStringLiteral("objpath"), Value::text(path));
    keys.set(QStringLiteral("objname"), Value::text(name));
    keys.set(QStringLiteral("objtype"), Value::text(type));
    return keys;
}

/// A dictionary query as every query text is sent: adapted to the dialect, logged while the SQL
/// log is on.
QString queryText(const QString &sql, engine::Connection &conn)
{
    return base::removesuitedatabase(base::RemoveChr13(sql, conn.dialect()));
}

/// The value of a dictionary row: its text converted by its type letter.
Value rowValue(const engine::Cursor &c, int recno)
{
    // Columns count from 0 and records from 1. Columns 1 and 2 are attrtxt and attrtype, so both
    // SELECT lists must keep their order.
    const QString text = engine::rtrim(c.valueAt(recno, 1).toText());
    const QString letter = engine::rtrim(c.valueAt(recno, 2).toText());
    return engine::Str2Exp(text, letter);
}

// Example: table "orders" with an empty database gives "DATA!ORDERS".
QString objectPath(const QString &tablename, const QString &dbcname)
{
    const QString database = dbcname.isEmpty() ? kDefaultDatabase : dbcname;
    return database.toUpper() + QLatin1Char('!') + tablename.toUpper();
}

/// The dictionary the global readers use: the installed one, else one over the run's database
/// session. Empty (and reported) when neither is there.
std::optional<DataDictionary> runDictionary()
{
    const std::shared_ptr<db> session = oapp().db;
    if (!session || !session->connected) {
        engine::RuntimeError e(QStringLiteral("Rječnik podataka nije moguće pročitati: veza s bazom podataka nije otvorena."));
        e.operation = QStringLiteral("Čitanje rječnika podataka");
        engine::reportRuntimeError(e);
        return std::nullopt;
    }
    // The dictionary holds bare references, not this shared pointer, so it can be used only while
    // the database session lives on elsewhere.
    return DataDictionary(session->connection(), session->session());
}

// The type of `fallback` is taken from what `read` returns, so a plain 0 or a Value fits without
// naming the type. An installed dictionary is tried first and needs no connected session.
template <class Read> auto withDictionary(Read read, decltype(read(std::declval<DataDictionary &>())) fallback)
{
    if (DataDictionary *d = installedDictionary()) return read(*d);
    auto d = runDictionary();
    return d ? read(*d) : fallback;
}

// The result is 0 both when no dictionary could be had and when the field has no matching
// attributes; callers cannot tell the two apart by the count.
int readField(const QString &tccontrolsource, bool onlyExtra, FieldPropertyColl &coll)
{
    QString field, table, database;
    DBStr2Dtf(tccontrolsource, field, table, database);
    return withDictionary([&](DataDictionary &d) { return d.GetFldPropColl(coll, onlyExtra, field, table, database); }, 0);
}

} // namespace

bool isExtraFieldProperty(const QString &name)
{
    static const QStringList extras = {
        QStringLiteral("comment"),         QStringLiteral("statusbartext"), QStringLiteral("lookup_id"),
        QStringLiteral("lookup_template"), QStringLiteral("lookup_retfld"), QStringLiteral("ninsertpoint"),
        QStringLiteral("lcanbeempty"),     QStringLiteral("lmustbeinlookup"), QStringLiteral("mustbeunique"),
        QStringLiteral("lautocomplete"),
    };
    return extras.contains(name, Qt::CaseInsensitive);
}

// Keeps references only: the connection and the data session must outlive the dictionary.
DataDictionary::DataDictionary(engine::Connection &conn, engine::DataSession &session)
    : conn_(conn), session_(session)
{
}

// The extras filter runs before the check for repeats, so a skipped name cannot end the reading.
// With rows CAPTION, comment, CAPTION, lookup_id, a full read stops at the second CAPTION and
// returns 2 (CAPTION, comment), while an extras-only read passes over both CAPTION rows and
// returns 2 (comment, lookup_id).
int DataDictionary::GetObjPropColl(FieldPropertyColl &topropcoll, bool tlonlyextraproperties, const QString &tcobjpath,
                                   const QString &tcobjname, const QString &tcobjtype)
{
    topropcoll.clear();
    const engine::PropertyBag keys = objectKeys(tcobjpath, tcobjname, tcobjtype);
    // The adapter is handed the address of `keys`, so `keys` is declared before it and is
    // destroyed after it.
    base::datacursor adapter(&conn_, session_); // its cursor closes with it
    adapter.setName(QStringLiteral("db"));
    adapter.setAlias(kCollectionAlias);
    adapter.setParameterObject(&keys);
    adapter.setSelectCmd(queryText(
        QStringLiteral("SELECT attrname, attrtxt, attrtype FROM datadictionary WHERE %1 ORDER BY uq_id").arg(kObjectCondition),
        conn_));
    // The collection was emptied at the start, so a failure leaves it empty and not with the
    // entries of an earlier read.
    if (!adapter.fill()) return 0;
    const engine::Cursor &rows = *adapter.cursor();
    for (int recno = 1; recno <= rows.recordCount(); ++recno) {
        const QString name = engine::rtrim(rows.valueAt(recno, 0).toText());
        if (tlonlyextraproperties && !isExtraFieldProperty(name)) continue;
        // Names are compared with letter case here, unlike in isExtraFieldProperty: "Comment" and
        // "comment" count as two attributes.
        const bool repeated = std::any_of(topropcoll.begin(), topropcoll.end(),
                                          [&](const FieldProperty &p) { return p.name == name; });
        if (repeated) break;
        topropcoll.push_back({name, rowValue(rows, recno)});
    }
    return int(topropcoll.size());
}

// Adds the attribute name as a fourth key and lets the database pick the rows. When several match,
// the lowest uq_id wins, because only record 1 is converted.
Value DataDictionary::GetObjProp(const QString &tcobjpath, const QString &tcobjname, const QString &tcobjtype,
                                 const QString &tcpropertyname)
{
    engine::PropertyBag keys = objectKeys(tcobjpath, tcobjname, tcobjtype);
    keys.set(QStringLiteral("attrname"), Value::text(tcpropertyname));
    base::datacursor adapter(&conn_, session_);
    adapter.setName(QStringLiteral("db"));
    adapter.setAlias(kSingleAlias);
    adapter.setParameterObject(&keys);
    adapter.setSelectCmd(queryText(QStringLiteral("SELECT attrname, attrtxt, attrtype FROM datadictionary WHERE %1 "
                                                  "AND RTRIM(attrname) = ?oreferenca.attrname ORDER BY uq_id")
                                       .arg(kObjectCondition),
                                   conn_));
    if (!adapter.fill()) return Value::logical(false);
    const engine::Cursor &rows = *adapter.cursor();
    // The value is taken while the adapter still holds the cursor, before detach lets go of it.
    const Value value = rows.recordCount() > 0 ? rowValue(rows, 1) : Value::null();
    adapter.detach(); // the result stays open under its alias
    return value;
}

int DataDictionary::GetFldPropColl(FieldPropertyColl &topropcoll, bool tlonlyextraproperties, const QString &tcfieldname,
                                   const QString &tctablename, const QString &tcdbcname)
{
    // Path and field name are upper-cased here, so the letter case of a control source does not
    // matter. The property name in GetFldProp is passed on unchanged and does have to match.
    return GetObjPropColl(topropcoll, tlonlyextraproperties, objectPath(tctablename, tcdbcname), tcfieldname.toUpper(),
                          kObjectType);
}

Value DataDictionary::GetFldProp(const QString &tcfieldname, const QString &tctablename, const QString &tcdbcname,
                                 const QString &tcpropertyname)
{
    return GetObjProp(objectPath(tctablename, tcdbcname), tcfieldname.toUpper(), kObjectType, tcpropertyname);
}

// Handing the returned pointer back in a later call restores the earlier dictionary.
DataDictionary *setDataDictionary(DataDictionary *dictionary) { return std::exchange(installedDictionary(), dictionary); }

Value DBGetFldProp(const QString &tccontrolsource, const QString &tcpropertyname)
{
    QString field, table, database;
    DBStr2Dtf(tccontrolsource, field, table, database);
    return withDictionary([&](DataDictionary &d) { return d.GetFldProp(field, table, database, tcpropertyname); },
                          Value::logical(false));
}

int GetFldPropColl2Array(const QString &tccontrolsource, engine::Array &taarray, bool tlonlyextraproperties)
{
    FieldPropertyColl coll;
    const int count = readField(tccontrolsource, tlonlyextraproperties, coll);
    // Leaves before the resize, so an array filled earlier keeps its size and contents when
    // nothing was read.
    if (count <= 0) return count;
    // Example: three attributes give a 3 by 2 array, with names in column 0 and converted values
    // in column 1.
    taarray.resize(count, 2);
    for (int row = 0; row < count; ++row) {
        taarray.at(row, 0) = Value::text(coll[std::size_t(row)].name);
        taarray.at(row, 1) = coll[std::size_t(row)].value;
    }
    return count;
}

int DBGetFldPropColl2Array(const QString &tccontrolsource, engine::Array &taarray)
{
    return GetFldPropColl2Array(tccontrolsource, taarray, false);
}

int DBGetFldExPropColl2Array(const QString &tccontrolsource, engine::Array &taarray)
{
    return GetFldPropColl2Array(tccontrolsource, taarray, true);
}

int GetFldPropColl2Object(const QString &tccontrolsource, engine::PropertyBag &toobject, bool tlonlyextraproperties)
{
    FieldPropertyColl coll;
    const int count = readField(tccontrolsource, tlonlyextraproperties, coll);
    // The object is not emptied first, so members that the dictionary does not name keep their
    // values.
    for (const FieldProperty &p : coll) toobject.set(p.name, p.value);
    return count;
}

int DBGetFldPropColl2Object(const QString &tccontrolsource, engine::PropertyBag &toobject)
{
    return GetFldPropColl2Object(tccontrolsource, toobject, false);
}

int DBGetFldExPropColl2Object(const QString &tccontrolsource, engine::PropertyBag &toobject)
{
    return GetFldPropColl2Object(tccontrolsource, toobject, true);
}

} // namespace shell
