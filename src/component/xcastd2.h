#pragma once

#include "engine/lifetime.h"

#include "condition.h"
#include "frameworkobject.h"
#include "sqlobject.h"
#include "tree.h"

#include "engine/propertybag.h"
#include "engine/tablefeed.h"
#include "engine/value.h"
#include "engine/writeback.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

namespace engine {
class Connection;
class Cursor;
class DataSession;
} // namespace engine

namespace component {

/// The cursor adapter: binds one data source of a model to one table of the application
/// database through the run's one connection. It owns one table-buffered cursor `Alias` in the
/// data session it was made in, keeps its SELECT text as clauses (`sqlobject`), rebuilds and
/// runs it on every `requery` with the filter's values bound, and writes the buffered changes
/// back with the key drawn at append (`tableupdate`). A SELECT of its one table in an order of
/// plain fields is read in chunks as the cursor needs them (texts in code order, NULL as blank,
/// then the key); others are read whole. It must not outlive the data session it was made in.
class xcastd2 : public QObject, public FrameworkObject, public TreeNotes {
    Q_OBJECT
    Q_PROPERTY(bool autoconfig MEMBER autoconfig)
    Q_PROPERTY(QString engine MEMBER engineName)
    Q_PROPERTY(QString connectionstring MEMBER connectionstring)
    Q_PROPERTY(QString driver MEMBER driver)
    Q_PROPERTY(QString keyfieldvalueretreivemode MEMBER keyfieldvalueretreivemode)
    Q_PROPERTY(QString clientkeyfieldlist MEMBER clientkeyfieldlist)
    Q_PROPERTY(QString serversidefieldlist MEMBER serversidefieldlist)
    Q_PROPERTY(QString Alias MEMBER Alias)
    Q_PROPERTY(QString DataSourceType MEMBER DataSourceType)
    Q_PROPERTY(QString SelectCmd MEMBER SelectCmd)
    Q_PROPERTY(QString Tables MEMBER Tables)
    Q_PROPERTY(QString KeyFieldList MEMBER KeyFieldList)
    Q_PROPERTY(bool Nodata MEMBER Nodata)
    Q_PROPERTY(QString CursorSchema MEMBER CursorSchema)
    Q_PROPERTY(QString UpdatableFieldList MEMBER UpdatableFieldList)
    Q_PROPERTY(QString UpdateNameList MEMBER UpdateNameList)
    Q_PROPERTY(QString InsertCmd MEMBER InsertCmd)
    Q_PROPERTY(QString InsertCmdRefreshKeyFieldList MEMBER InsertCmdRefreshKeyFieldList)
    Q_PROPERTY(QString InsertCmdRefreshFieldList MEMBER InsertCmdRefreshFieldList)
    Q_PROPERTY(QString UpdateCmdRefreshFieldList MEMBER UpdateCmdRefreshFieldList)
    Q_PROPERTY(QString SesGuid MEMBER SesGuid)
public:
    /// An adapter in the data session that is current now (the controller's, while the
    /// factory builds). Call `Init` to build it.
    explicit xcastd2(QObject *parent = nullptr);
    /// Closes its cursor.
    ~xcastd2() override;
    QObject *asObject() override { return this; }

    // --- settings ----------------------------------------------------------------------------
    bool autoconfig = false;               ///< when true, Init configures the adapter
    QString engineName;                    ///< "NATIVE" or "ODBC" once connected (the setting `engine`)
    QString connectionstring;              ///< ODBC: the session's connection text (password hidden)
    QString driver;                        ///< the session's driver text; not read
    QString keyfieldvalueretreivemode = QStringLiteral("M"); ///< key mode "M", "C" or "A"
    QString clientkeyfieldlist;            ///< the key field filled on the client ("CGUID")
    QString serversidefieldlist;           ///< further fields the database fills, comma-separated
    QString Alias;                         ///< name of the cursor
    QString DataSourceType;                ///< "NATIVE" or "ODBC" once connected
    QString SelectCmd;                     ///< the configured, from the first requery the rebuilt SELECT
    QString Tables;                        ///< the one table read and written
    QString KeyFieldList;                  ///< the key field
    bool Nodata = false;                   ///< a fill brings the structure and no rows
    QString CursorSchema;                  ///< field list of the cursor's last structure
    QString UpdatableFieldList;            ///< cursor fields whose changes are written back
    QString UpdateNameList;                ///< "field table.field" pairs, comma-separated
    QString InsertCmd;                     ///< the insert of a new row, values from the cursor's row
    QString InsertCmdRefreshKeyFieldList;  ///< field by which an inserted row is found again
    QString InsertCmdRefreshFieldList;     ///< fields read back after an insert
    QString UpdateCmdRefreshFieldList;     ///< fields read back after an update
    QString SesGuid;                       ///< key mode "A": the GUID of the insert under way

    /// The configuration object (`configdata`): the same object the parameters gave.
    ParamRef configdata;
    /// The clauses of the SELECT text.
    SqlObject sqlobject;
    /// The connection an ODBC adapter shares with the database session; null on the native
    /// engine (`DataSource`).
    engine::Watch<engine::Connection> DataSource;

    // --- construction ------------------------------------------------------------------------
    /// Adds the default `configdata` and a fresh `sqlobject`, runs `initsect1`, applies the
    /// parameters, configures when `autoconfig` is set and runs `initsect2`.
    void Init(const ParamObject *params = nullptr) override;
    /// A member CONFIGDATA (an object) becomes `configdata` itself; any other member whose
    /// name is a setting of the adapter sets it; the rest are ignored.
    void parseparam(const ParamObject &params) override;
    /// Applies the object (default `configdata`), connects, parses the SELECT text, builds the
    /// update lists and fills the cursor.
    void configure(const ParamObject *object = nullptr);
    /// Without an object, takes the engine and the connection from the database session;
    /// with one, applies its members instead.
    void setconnection(const ParamObject *object = nullptr);
    /// Reads the table's columns from the catalogue and sets the schema, the update lists, the
    /// insert command and the refresh lists (none of them without a key field).
    void buildautoupdate(const QString &table = QString());

    // --- SQL text ----------------------------------------------------------------------------
    /// Splits a SELECT text (default `SelectCmd`) into the clauses; the joins stay.
    void sqlparser();
    void sqlparser(const QString &text);
    /// The text with the blanks inside its quoted texts protected.
    QString quotefiller(const QString &text) const;
    /// Rebuilds `SelectCmd` from the clauses and fills the cursor anew (forced, not open, or
    /// open with `Nodata`) or refreshes the open one. A failure shows "Greška u CA [name]
    /// [SELECT]" and answers false; a failed fill leaves the previous cursor as it was.
    bool requery(bool force = false);
    /// The filter: it replaces the WHERE clause; an empty condition removes it.
    void setfilter(const Condition &condition);
    /// The joins: that very collection.
    void setjoin(JoinList joins);
    /// The join part of the SELECT text: " JOIN table ON condition" for each join in order.
    QString buildjoinexp(const JoinList &joins) const;
    /// Every field of a field list qualified with `Tables`, joined by ", ".
    QString makealiased(const QString &fieldList) const;
    /// The field list of an open cursor as "name T(w,d)" items joined by ","; empty for an
    /// engine other than "NATIVE", "ODBC", "ADO" or "XML", or a cursor that is not open.
    QString buildcursorschema(const QString &alias, const QString &engine) const;
    /// A value as a literal of the adapter's engine; empty for a value of no literal type.
    QString sqlencode(const engine::Value &value) const;
    /// The condition that finds a key: qualifier.field == ? (native) or = ? (ODBC) for each
    /// member, joined by AND; the qualifier is `Tables` for kind "T", `Alias` for any other.
    Condition idtofilter(const engine::PropertyBag &key, const QString &kind = QStringLiteral("T")) const;
    /// The condition field = ? for each member, joined by AND.
    Condition objtofilter(const engine::PropertyBag &values) const;
    /// The condition that a field begins with a value: for a text, field LIKE ? with the
    /// value's `%`, `_` and escape characters escaped (letter case counts on every engine);
    /// for any other value, equality as `objtofilter` gives it.
    Condition parttofilter(const QString &field, const engine::Value &value) const;
    /// Whether a row of the table satisfies the condition, asked with a one-row query of the
    /// key field. False when the query fails; `ran`, when given, tells whether it ran.
    bool chkifexist(const Condition &condition, bool *ran = nullptr);

    /// The values bound to the `?` of `SelectCmd`, in order.
    const std::vector<engine::Value> &selectParams() const { return selectParams_; }
    /// The adapter's cursor while it is open in its data session; null otherwise.
    engine::Cursor *cursor() const;
    /// The reason of the last failure.
    const QString &lastError() const { return lastError_; }

    // --- writing back ------------------------------------------------------------------------
    /// Where the buffered changes go, from `Tables`, `KeyFieldList` and the update lists;
    /// nullopt with `error` when the adapter is read-only or its cursor is not open.
    std::optional<engine::UpdateTarget> updateTarget(QString *error = nullptr) const;
    /// Writes every buffered change of the cursor in one (nested) transaction: inserts with
    /// the key drawn at append, updates and deletes checked against their old values. Key mode
    /// "C" finds each inserted row again by its client key and checks that its key came back;
    /// mode "A" reads each new key back from its insert. Fields the database fills are read
    /// back once the outermost transaction has committed. False with `error` (every row still
    /// pending as before) when anything fails.
    bool tableupdate(QString *error = nullptr);
    /// Key mode "A": adds a member named like the key field holding the key the last insert
    /// gave back, when it gave one above 0.
    void getkeyfieldvalue(ParamObject &object);

    // --- tree --------------------------------------------------------------------------------
    void notifyparent(QObject *sender, const QString &note, ParamRef para) override;
    /// An adapter has no member objects that take notes: the note ends here.
    void notifychildren(QObject *sender, const QString &note, ParamRef para) override;

protected:
    const QMetaObject *frameworkBase() const override { return &QObject::staticMetaObject; }
    /// Key mode "A", before each insert: a new `SesGuid`.
    void BeforeInsert();
    /// Key mode "A", after each insert: the key read back goes into the inserted row.
    void AfterInsert(bool success, int recno);

private:
    QString keyField() const;
    QString keyMode() const;
    QString selectText(bool structureOnly) const;
    QString runText(const QString &portable) const;
    bool failFill(const QString &why);
    bool fillCursor();
    bool refreshCursor(engine::Cursor &open);
    /// The SELECT as rows a cursor reads in chunks (xcastd2_chunks.cpp); nullopt when it is read
    /// whole.
    std::optional<engine::TableFeed::Source> chunkSource() const;
    /// Fills a new cursor (`open` null) or the open one in chunks; nullopt when the SELECT is read
    /// whole, else the fill's success.
    std::optional<bool> fillInChunks(engine::Cursor *open);
    bool insertReturningKeys(engine::Cursor &c, const engine::UpdateTarget &target, const std::vector<int> &rows,
                             QString *error);
    bool checkInsertedKeys(engine::Cursor &c, const std::vector<int> &rows, QString *error);
    void refreshServerFieldsAfterCommit(engine::Cursor &c, const engine::UpdateTarget &target,
                                        const std::vector<int> &inserted, const std::vector<int> &updated);

    engine::Watch<engine::DataSession> session_;
    engine::Watch<engine::Connection> connection_; ///< the database session's connection, either engine
    engine::Watch<engine::Cursor> cursor_;
    QString cursorAlias_;
    std::vector<engine::Value> selectParams_;
    engine::Value lastInsertKey_;
    QString lastError_;
};

} // namespace component
