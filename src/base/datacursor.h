#pragma once

#include "engine/lifetime.h"

#include "sqltext.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QString>
#include <QTime>

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class PropertyBag;
}

namespace base {

/// The cursor adapter: owns one cursor of a data session and fills it from a SELECT text over
/// the run's connection. The SELECT is kept in clause properties, so that one clause (WHERE,
/// HAVING, ORDER BY, the row limit) can be changed and the query run again with `requeryca`.
/// With an update table and key field the cursor is table-buffered and hands appended rows a
/// key of their own, and `commit` writes the changes back.
/// An adapter must not outlive the data session it was made in.
class datacursor {
public:
    /// Writes the adapter's buffered changes to the database; true only when it committed them.
    using CommitHandler = std::function<bool(datacursor &)>;

    /// An adapter bound to the run's connection (`oappset().connection`) and to the current
    /// data session.
    datacursor();
    /// An adapter bound to the given connection and data session.
    datacursor(engine::Connection *connection, engine::DataSession &session);
    /// Closes its cursor unless it was detached.
    ~datacursor();
    datacursor(const datacursor &) = delete;
    datacursor &operator=(const datacursor &) = delete;

    // --- identity and binding ---------------------------------------------------------------
    /// The object's name, shown by the failure report.
    const QString &name() const { return name_; }
    void setName(const QString &name) { name_ = name; }
    /// The alias of the adapter's cursor ("cursor1" until set).
    const QString &alias() const { return alias_; }
    void setAlias(const QString &alias) { alias_ = alias.trimmed(); }

    engine::Connection *connection() const { return connection_; }
    engine::DataSession &session() const { return *session_; }
    /// 1 native, 2 ODBC, 0 when no open connection was there to bind to.
    int nconectiontype() const { return nconectiontype_; }
    /// The data-source kind: "NATIVE" or "ODBC" (empty while unbound).
    const QString &datasourcetype() const { return datasourcetype_; }
    /// The database path (native) or the connection text with its password hidden (ODBC).
    const QString &cdatasource() const { return cdatasource_; }
    /// "POSTGRESQL" or "MSSQL" for those ODBC drivers, else empty.
    const QString &cdriver() const { return cdriver_; }
    /// The SQL dialect of the connection (SQLite while unbound).
    engine::Dialect dialect() const;

    // --- clause properties ------------------------------------------------------------------
    const QString &cselect() const { return clauses_.cselect; }
    void setCselect(const QString &text) { clauses_.cselect = text; }
    const QString &cfrom() const { return clauses_.cfrom; }
    void setCfrom(const QString &text) { clauses_.cfrom = text; }
    const QString &cwhere() const { return clauses_.cwhere; }
    /// Sets the WHERE condition; the old one goes to clastwhere.
    void setCwhere(const QString &text);
    const QString &chaving() const { return clauses_.chaving; }
    /// Sets the HAVING condition; the old one goes to clasthaving.
    void setChaving(const QString &text);
    const QString &cgroupby() const { return clauses_.cgroupby; }
    void setCgroupby(const QString &text) { clauses_.cgroupby = text; }
    const QString &corderby() const { return clauses_.corderby; }
    /// Sets the ORDER BY list; the old one goes to clastorderby.
    void setCorderby(const QString &text);
    /// Row limit written as TOP n (LIMIT n where the dialect needs it); 0 for none.
    int climit() const { return clauses_.climit; }
    void setClimit(int limit) { clauses_.climit = limit; }
    /// A permanent condition joined to cwhere with AND.
    const QString &cdefaultwhere() const { return clauses_.cdefaultwhere; }
    void setCdefaultwhere(const QString &text) { clauses_.cdefaultwhere = text; }
    /// Adds the constant column q7marker (0) to the select list.
    bool lq7marker() const { return clauses_.lq7marker; }
    void setLq7marker(bool on) { clauses_.lq7marker = on; }
    /// The select list in upper case with ";" between its items (set by sqlparser).
    const QString &cfieldwithdlimit() const { return clauses_.cfieldwithdlimit; }
    const QString &clastwhere() const { return clastwhere_; }
    const QString &clasthaving() const { return clasthaving_; }
    const QString &clastorderby() const { return clastorderby_; }
    const SqlClauses &clauses() const { return clauses_; }

    /// A whole SELECT text; setting it splits the text into the clause properties.
    const QString &csqlparserstring() const { return csqlparserstring_; }
    void setCsqlparserstring(const QString &text);

    /// The one table that changes are written to, and its key field.
    const QString &cupdatetable() const { return cupdatetable_; }
    void setCupdatetable(const QString &table) { cupdatetable_ = table.trimmed(); }
    const QString &ckeyfield() const { return ckeyfield_; }
    void setCkeyfield(const QString &field) { ckeyfield_ = field.trimmed(); }
    /// Whether changes can go back: both the update table and the key field are set.
    bool isUpdatable() const { return !cupdatetable_.isEmpty() && !ckeyfield_.isEmpty(); }

    /// The SELECT command the next fill runs.
    const QString &selectCmd() const { return selectCmd_; }
    void setSelectCmd(const QString &sql) { selectCmd_ = sql; }
    /// The column schema of the last fill: "name T(w,d)" per column, joined by ",".
    const QString &cursorSchema() const { return cursorSchema_; }
    /// Writes a line to the timing log "query_time_log.txt" after each fill.
    bool writelog() const { return writelog_; }
    void setWritelog(bool on) { writelog_ = on; }

    /// The object whose properties `?oreferenca.name` references in the SELECT name; each
    /// reference is bound as a parameter with the property's value. Not owned.
    void setParameterObject(const engine::PropertyBag *oreferenca) { oreferenca_ = oreferenca; }
    const engine::PropertyBag *parameterObject() const { return oreferenca_; }

    // --- operations -------------------------------------------------------------------------
    /// Rebuilds the SELECT command from the clause properties (adapted to the dialect and
    /// logged) and fills the cursor: a first fill creates it; with the cursor open, `lforcefill`
    /// fills it afresh, otherwise it is refreshed in place (same cursor, orders and filter kept).
    /// A failed query goes to the failure report, which ends the program; false only comes back
    /// when that ending was replaced, or when a refresh would drop pending changes.
    bool requeryca(bool lforcefill = false);
    /// Fills a new cursor from the SELECT command as it stands (the road of crecursor).
    bool fill();
    /// Splits a SELECT text into the clause properties (kept by their assign rules).
    void sqlparser(const QString &text);
    /// Protects quoted literals for sqlparser; shows " Greška neparan broj navodnika !" when
    /// the quotes are odd.
    QString quotefiller(const QString &text) const;
    /// The text filter of every SQL text, for the adapter's dialect.
    QString removechr13(const QString &text) const;
    /// Binds the adapter to its connection again and, with a select list, checks the FROM and
    /// update-table properties (showing their messages) and fills the cursor through requeryca.
    /// False only when that fill failed.
    bool initca();

    /// The adapter's cursor while it is open in its data session; null otherwise.
    engine::Cursor *cursor() const;
    /// Leaves the cursor open in its data session, no longer owned by the adapter.
    void detach();
    bool isDetached() const { return detached_; }

    // --- write-back (datacursor_write.cpp) ----------------------------------------------------
    /// Uses `handler` instead of the adapter's own write-back (an empty handler: the own again).
    void setCommitHandler(CommitHandler handler) { commitHandler_ = std::move(handler); }
    /// The handler that adapters made from now on start with; returns the previous one.
    static CommitHandler setDefaultCommitHandler(CommitHandler handler);
    /// Writes the buffered changes back: through the commit handler when one is set, otherwise
    /// through `writeChanges`.
    bool commit();
    /// Writes every pending row of the cursor to the update table in one (nested) transaction,
    /// appended rows with the key drawn at append. Only the update table's columns of the
    /// updatable field list are written; an update is checked against the old values of its
    /// changed fields. False with lastError on a conflict or a failed statement: the database
    /// keeps what it had and the cursor is as it was when the save began, so it can be retried.
    /// Once the database committed, `AfterInsert` runs for each inserted row and `AfterUpdate`
    /// for each updated one.
    bool writeChanges();

    /// Reads the columns of `table` from the connection's column catalogue and sets the update
    /// lists: every column is written back when `ckeyfield` is set, none without it.
    void buildautoupdate(const QString &table);
    /// "field table.field" per column of the update table, joined by ",".
    const QString &csqlnamelist() const { return csqlnamelist_; }
    /// The table list, key field list, update name list and updatable field list of the base.
    const QString &tables() const { return tables_; }
    const QString &keyfieldlist() const { return keyfieldlist_; }
    const QString &updatenamelist() const { return updatenamelist_; }
    const QString &updatablefieldlist() const { return updatablefieldlist_; }
    /// The column schema buildautoupdate read ("name T(w,d)" joined by ","); the cursor's own
    /// column types are never changed by it.
    const QString &updateSchema() const { return updateSchema_; }

    /// The field(s) whose value comes back from an insert, separated by ",".
    const QString &cretrivefildlist() const { return cretrivefildlist_; }
    void setCretrivefildlist(const QString &list) { cretrivefildlist_ = list; }
    /// Defaults for a new row: field=expression pairs separated by ",".
    const QString &cdefaultvalue() const { return cdefaultvalue_; }
    void setCdefaultvalue(const QString &pairs) { cdefaultvalue_ = pairs; }
    /// Re-read a row from the database after each successful insert or update.
    bool lautorefresh() const { return lautorefresh_; }
    void setLautorefresh(bool on) { lautorefresh_ = on; }
    /// The GUID of the insert in progress (32 hexadecimal digits); empty when none.
    const QString &sesGuid() const { return sesGuid_; }

    /// Gives the insert in progress a new SesGuid and, on SQL Server with a key field, extends
    /// `cInsertCmd` by the batch that hands the new identity back through ##tmprecordid. No
    /// other driver's command is changed.
    void BeforeInsert(QString &cInsertCmd);
    /// After an insert of the current row: the key read-back and, with lautorefresh, the refresh.
    void AfterInsert(bool lResult);
    /// After an update of the current row: with lautorefresh, the refresh.
    void AfterUpdate(bool lResult);
    /// Sets cretrivefildlist to the field whose value the insert generates: the key field (native
    /// only when it is a number drawn from the table's key source).
    void genautoincfildlist();
    /// Writes the key the last insert stored into the read-back field of the current row; shows
    /// " Error nije vračena ID vrijednost za tablicu [ALIAS]" + the value when there is none.
    /// Over an ODBC driver other than PostgreSQL and SQL Server nothing is read or written.
    void replaceretrivevalue();
    /// Re-reads the current row by its key: a row without pending changes takes every value the
    /// query returns and stays without pending changes; a changed row keeps the user's changes and
    /// takes the stored values as its old values (so a save refused by a conflict can be retried).
    /// False (lastError) for a row not stored yet or no longer in the table.
    bool refreshfildlist();
    /// Writes the defaults of cdefaultvalue into the current row; false for a bad pair.
    bool replacedefaultvalue();
    /// The business key of the update table as an expression text: the columns of its first
    /// unique index (native and PostgreSQL, where UNIQUE constraints are unique indexes too;
    /// not the key field nor "<table>ID") or UNIQUE constraint (other ODBC servers), each as
    /// text, joined by "+"; "<NULL>" without update table; empty when there is none.
    QString getimpkey();
    /// Archives the current row into `carhdata` (default "_" + update table) when it has changes:
    /// the updatable fields, tip_upd, datum_upd, korisnik and fildchange. False (lastError) when
    /// the insert failed.
    bool send_to_arh(const QString &carhdata = QString());

    /// The last failure's message (the driver's text for a failed query) and native code.
    const QString &lastError() const { return lastError_; }
    const QString &lastErrorCode() const { return lastErrorCode_; }

    /// The adapter that owns the open cursor `alias` of a data session; null when none does.
    static datacursor *owning(const engine::DataSession &session, const QString &alias);

private:
    enum class FillMode { Create, Refresh };

    void bind();
    bool run(FillMode mode);
    bool failQuery();
    void prepareCursor(engine::Cursor &c);

    QString name_ = QStringLiteral("datacursor");
    QString alias_ = QStringLiteral("cursor1");
    engine::Watch<engine::Connection> connection_;
    engine::Watch<engine::DataSession> session_;
    int nconectiontype_ = 0;
    QString datasourcetype_;
    QString cdatasource_;
    QString cdriver_;

    SqlClauses clauses_;
    QString clastwhere_;
    QString clasthaving_;
    QString clastorderby_;
    QString csqlparserstring_;
    QString cupdatetable_;
    QString ckeyfield_;
    QString selectCmd_;
    QString cursorSchema_;
    bool writelog_ = false;
    const engine::PropertyBag *oreferenca_ = nullptr;

    engine::Watch<engine::Cursor> cursor_; ///< the cursor this adapter made (checked against the session)
    QString cursorAlias_;              ///< the alias that cursor was opened under
    bool detached_ = false;
    CommitHandler commitHandler_;
    QString csqlnamelist_;
    QString tables_;
    QString keyfieldlist_;
    QString updatenamelist_;
    QString updatablefieldlist_;
    QString updateSchema_;
    QString cretrivefildlist_;
    QString cdefaultvalue_;
    bool lautorefresh_ = false;
    QString sesGuid_;
    engine::Value lastInsertKey_;               ///< the key the last insert stored
    std::shared_ptr<char> alive_ = std::make_shared<char>(); ///< watched by work after a commit
    QString lastError_;
    QString lastErrorCode_;
};

/// Runs the `requeryca` of the adapter that owns `alias` in the current data session, keeping
/// the selected alias; an alias left without rows has its pointer at its end. Without such an
/// adapter the message "Alias " + alias + " ne postoji !" is shown and false returned.
bool requeryca(const QString &alias, bool lforcefill = false);

/// The SQL Server batch that follows an insert with a key field: the identity the insert made
/// in its scope goes into the shared table ##tmprecordid under `sesGuid`, one statement a line.
QString sqlServerIdentityBatch(const QString &sesGuid);

/// Archives the current row of the current alias into `carhdata` (default "_" + alias) when it
/// has changes: all of its fields, every field not unchanged listed in fildchange. False when
/// there is no current row or the insert failed.
bool send_to_arh(const QString &carhdata = QString());

/// The SQL text with every `?oreferenca.name` outside quoted literals replaced by "?", and the
/// values of those properties in `params`, in order. False with `error` naming a reference
/// for which there is no object or no such property.
bool bindParameterReferences(const QString &sql, const engine::PropertyBag *oreferenca, QString &boundSql,
                             std::vector<engine::Value> &params, QString *error = nullptr);

} // namespace base
