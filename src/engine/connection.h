#pragma once

#include "fielddef.h"
#include "lifetime.h"
#include "value.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

namespace sqlitewrite {
class Statements;
struct Params;
}

/// Which road the run's database is reached by.
enum class EngineKind { Native, Odbc };

/// The SQL dialect of the connected database. OtherOdbc is an ODBC driver the layer does not know.
enum class Dialect { SQLite, PostgreSQL, SqlServer, OtherOdbc };

/// The dialect an ODBC connection text leads to, from its DRIVER= item (any letter case, braces
/// optional): a name with "POSTGRES" is PostgreSQL; "SQL SERVER", "SQL NATIVE CLIENT" or
/// "ODBC DRIVER" is SQL Server; anything else is OtherOdbc.
Dialect dialectOfConnectionText(const QString &connectionText);

/// How long a write on a native database waits for a write lock that another program holds,
/// in milliseconds: the run's override when one is set, else the setting
/// `Counters/lockWaitSeconds` (default 30 s).
int nativeLockWaitMs();
/// Sets the run's override of nativeLockWaitMs(); 0 goes back to the setting.
void setNativeLockWaitMs(int ms);

/// Sets the run's lock wait for its own lifetime and puts the previous one back when it ends.
class LockWaitOverride {
public:
    explicit LockWaitOverride(int ms);
    ~LockWaitOverride();
    LockWaitOverride(const LockWaitOverride &) = delete;
    LockWaitOverride &operator=(const LockWaitOverride &) = delete;

private:
    int previous_;
};

/// Told true when a write starts waiting for another program's write lock and false when the
/// wait ends, so a window can show that it is busy. Returns the observer it replaces.
using LockWaitObserver = std::function<void(bool waiting)>;
LockWaitObserver setLockWaitObserver(LockWaitObserver observer);

/// A connection text with the values of its PWD= and PASSWORD= items replaced by "***",
/// the only form in which a connection text may be logged or shown.
QString redactConnectionText(const QString &connectionText);

/// Sees the text of every statement the program sends through a connection's exec() and
/// query(), just before it goes, values bound to `?` left out (the SQL log).
using StatementObserver = std::function<void(const QString &sql)>;
/// Installs the statement observer of every connection (empty: none); returns the previous one.
StatementObserver setStatementObserver(StatementObserver observer);

/// The columns and rows a query returned, in legacy types: C(n) values padded to n.
struct ResultSet {
    std::vector<FieldDef> fields;
    std::vector<std::vector<Value>> rows;
    /// Per column, when the reader knows it: every value of the column already has the form of
    /// its field (a C(n) text n characters wide, a number that fits N(w,d), a value of the
    /// field's type), so a cursor of the same fields (type, width and decimals) takes them
    /// without checking each again. Empty or false: not known.
    std::vector<bool> fitted;
};

/// One row of Connection::scanRows, as the database gives its cells: no value of the engine is
/// made for them. Valid only inside the call that receives it.
class ScannedRow {
public:
    virtual ~ScannedRow() = default;
    /// The cell as text in UTF-8; a C(n) text may end in the blanks that pad it to its width.
    /// Empty for NULL.
    virtual QByteArrayView utf8(int column) const = 0;
    /// The cell as an integer: a number rounded; 0 for NULL or a text.
    virtual qint64 integer(int column) const = 0;
    /// The cell as a number, as a query reads it into a number column: 0 for NULL, a text as
    /// the database converts it.
    virtual double number(int column) const = 0;
};

/// An index of a table as the database holds it: its name, its fields in key order, whether
/// its keys are unique.
struct TableIndex {
    QString name;
    QStringList fields; ///< lower case
    bool unique = false;
};

/// How a NULL read from the database arrives: as the blank of its column's type (the rule of the
/// cursors), or as a null value of that type for the callers that must tell the two apart.
enum class NullReading { AsBlank, AsNull };

/// The run's one connection to the application database: a SQLite file (native) or an ODBC
/// data source. Runs SQL with bound parameters, reads typed results, nests transactions and
/// hands out table keys. Every failure answers false or nullopt and keeps the driver's message.
class Connection {
public:
    /// Keys a native key source reserves at a time.
    static constexpr int keyBlockSize = 20;
    /// Characters of a branch prefix.
    static constexpr int branchPrefixWidth = 2;

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    /// Opens (creating when missing) a SQLite database file in WAL mode with a busy timeout.
    bool openNative(const QString &path);
    /// Opens an ODBC connection from a full connection text ("DRIVER=...;SERVER=...;...").
    bool openOdbc(const QString &connectionText);
    /// Rolls back an open transaction and closes the connection.
    void close();
    bool isOpen() const;

    /// Ends when the connection object is destroyed: hold it elsewhere as a `Watch<Connection>`.
    const Lifetime &lifetime() const { return lifetime_; }

    EngineKind engine() const { return engine_; }
    Dialect dialect() const { return dialect_; }
    /// Native: the database file path; ODBC: empty.
    QString nativePath() const { return nativePath_; }
    /// ODBC: the connection text with its password hidden; native: empty.
    QString redactedConnectionText() const;

    /// Runs one statement with `?` placeholders bound to `params` in order. Texts are bound
    /// without trailing blanks, empty dates as NULL, logicals as 0/1, dates and date-times as
    /// ISO texts on SQLite. `rowsAffected`, when given, receives the driver's count (-1 unknown).
    bool exec(const QString &sql, const std::vector<Value> &params = {}, int *rowsAffected = nullptr);
    /// As `exec`, with values the caller holds until the statement has run: none is copied on
    /// SQLite (the write-back's road, row after row).
    bool execHeld(const QString &sql, const std::vector<const Value *> &params, int *rowsAffected = nullptr);

    /// Runs a query and reads all its rows. A column taken straight from a table of the column
    /// catalogue has that column's type, width and decimals; any other column gets its type
    /// from the driver and the values read (integers I, other numbers N(20,d), texts C(n) with n
    /// the longest value or M beyond 254 characters, dates D, date-times T).
    std::optional<ResultSet> query(const QString &sql, const std::vector<Value> &params = {},
                                   NullReading nulls = NullReading::AsBlank);

    /// Runs a query and hands its rows to `each` one by one, as they are read, without typing or
    /// keeping them: for a large read whose caller takes a few cells of each row into its own
    /// form. `each` runs no statement on this connection. False (with the error) when the query
    /// fails; the rows handed before a failure were read.
    bool scanRows(const QString &sql, const std::vector<Value> &params, const std::function<void(const ScannedRow &)> &each);

    /// Opens a transaction, or a savepoint inside an open one.
    bool begin();
    /// Commits the innermost level (releases its savepoint, or commits the transaction).
    /// A failed outermost commit rolls the transaction back and answers false.
    bool commit();
    /// Rolls back the innermost level (to its savepoint, or the whole transaction).
    bool rollback();
    /// Open levels: 0 outside a transaction, 1 inside it, 2 and more inside savepoints.
    int transactionDepth() const { return depth_; }

    /// The next key of a table's key field, drawn so that no rollback re-issues it: a
    /// PostgreSQL or SQL Server sequence sq_<table>_<key>, or on SQLite a block reserved in the
    /// key table sys_keys and handed out from memory. Keys increase within a run.
    std::optional<qint64> nextKey(const QString &table, const QString &keyField);

    /// `count` next keys of a table's key field at once, as `nextKey` would draw them one by
    /// one (increasing, never re-issued after a rollback): on SQLite from one reservation in the
    /// key table (what a block leaves over serves later draws), on PostgreSQL from one statement
    /// over the sequence. For a writer that stores many rows in one go.
    std::optional<std::vector<qint64>> nextKeys(const QString &table, const QString &keyField, int count);

    /// Moves the key source of an integer key field past `highest` (a key taken in from
    /// elsewhere), so that no later draw hands it out; a source already past it stays.
    bool raiseKeySource(const QString &table, const QString &keyField, qint64 highest);

    // --- branch keys (connection_branch.cpp) --------------------------------------------------
    /// The key to store in a new row of a table: for an integer key the next number of
    /// `nextKey`; for a branch key (a text key of the schema's K(n) type) the branch prefix
    /// followed by that number zero-padded to the field's width. The number moves past every
    /// key of this prefix already in the table (rows taken in from elsewhere). A number that
    /// no longer fits the width is an error, never a cut key.
    std::optional<Value> drawKey(const QString &table, const QString &keyField);
    /// Whether the schema declared this table's key field a branch key.
    bool isBranchKey(const QString &table, const QString &keyField);
    /// The prefix with which this database begins its branch keys, as `getdbc_id()` answers
    /// it in SQL (trimmed); nullopt when the database has none or the question failed.
    std::optional<QString> branchPrefix();
    /// Makes `prefix` the database's branch prefix. Refused when it is no branch prefix (see
    /// `isBranchPrefix`) or, unless it is the prefix already stored, once any table with a
    /// branch key holds a row. SQLite and PostgreSQL.
    bool setBranchPrefix(const QString &prefix);
    /// A branch prefix is two characters, each a digit or an upper-case letter A-Z: all
    /// prefixes have one length, so no branch's keys begin with another branch's prefix.
    static bool isBranchPrefix(const QString &prefix);
    /// The branch prefix of a database made afresh.
    static QString defaultBranchPrefix() { return QStringLiteral("01"); }

    /// The catalogue's columns of a table (by name, any letter case), in their order; nullopt
    /// when the catalogue does not know the table.
    std::optional<std::vector<FieldDef>> tableColumns(const QString &table);
    /// Whether the database has a table of this name (in the current schema on PostgreSQL),
    /// asked without touching the table; nullopt when the question itself failed.
    std::optional<bool> tableExists(const QString &table);
    /// The indexes the database holds for a table (by name, any letter case), its primary key
    /// left out, in index-name order; indexes over expressions are left out as well. Read from
    /// the database's own catalogue once per table and kept until reloadCatalogue; empty for a
    /// driver whose catalogue the layer does not read; nullopt when the question failed.
    std::optional<std::vector<TableIndex>> tableIndexes(const QString &table);
    /// Whether no two rows of a table can hold one value of `field`: the field alone is the
    /// table's primary key or has a unique index (not a partial one) of its own. Asked of
    /// SQLite's catalogue once per table and field and kept until reloadCatalogue; false on
    /// another database; nullopt when the question failed.
    std::optional<bool> isUniqueField(const QString &table, const QString &field);
    /// Forgets the cached column catalogue and indexes; the next query reads them again (after
    /// a migration).
    void reloadCatalogue();

    /// The last failure's message (the driver's text where there is one).
    QString lastError() const { return lastError_; }
    /// The last failure's native code (SQLSTATE over ODBC, the SQLite result code), if any.
    QString lastErrorCode() const { return lastErrorCode_; }
    /// Whether the last failure was SQLite's answer that another connection holds the lock it
    /// needed (busy or locked, also after the busy timeout ran out): worth trying again.
    bool lastFailureWasBusy() const;
    /// Whether the last failure was a value the layer refused before sending it (a text with a
    /// NUL character): bad input, not a failed statement.
    bool lastFailureWasRefusedValue() const { return refusedValue_; }

    // --- work tied to the end of a transaction (connection_tx.cpp) -------------------------
    /// Runs `work` once the outermost transaction has committed, or at once outside a
    /// transaction. Forgotten when the level it belongs to rolls back; a released savepoint
    /// hands it to the enclosing level.
    void afterOutermostCommit(std::function<void()> work);
    /// Runs `work` when the current level rolls back, or an enclosing level after this one was
    /// released into it (latest registered first); forgotten on the outermost commit. Nothing
    /// happens outside a transaction.
    void onRollback(std::function<void()> work);

    /// Asked before each statement the write-back sends, with its text and values; answering
    /// false makes that statement fail. The seam by which tests inject a failure; empty: none.
    using StatementHook = std::function<bool(const QString &sql, const std::vector<Value> &params)>;
    void setStatementHook(StatementHook hook) { statementHook_ = std::move(hook); }
    const StatementHook &statementHook() const { return statementHook_; }

private:
    Lifetime lifetime_;
    struct KeyBlock {
        qint64 next = 0; ///< next key to hand out
        qint64 end = 0;  ///< first key beyond the reserved block
    };

    bool fail(const QString &message, const QString &code = QString());
    bool failQuery(const QSqlQuery &q, const QString &what);
    bool prepareAndBind(QSqlQuery &q, const QString &sql, const std::vector<Value> &params);
    bool execPlain(const QString &sql);
    /// Runs `attempt` and, on a native database whose write lock another program holds, again
    /// with growing pauses until nativeLockWaitMs() has passed (connection_busy.cpp).
    bool waitingForLock(const std::function<bool()> &attempt);
    void setBusyTimeout(int ms);
    /// A statement with parameters on SQLite, as `exec` and `execHeld` run it: the statement
    /// text's NUL check, the lock wait outside a transaction, then `execNative`.
    bool execBound(const QString &sql, const sqlitewrite::Params &params, int *rowsAffected);
    /// Runs a statement with parameters on the SQLite handle; `sending` is told the text just
    /// before it runs, once its values are bound (a value refused is not sent).
    bool execNative(const QString &sql, const sqlitewrite::Params &params, int *rowsAffected,
                    void (*sending)(const QString &));
    std::optional<std::vector<std::vector<QVariant>>> rawRows(const QString &sql, const std::vector<Value> &params = {});
    void clearStatements();
    bool ensureCatalogue();
    bool loadBranchKeys();
    bool registerNativeFunctions();
    std::optional<qint64> nextBranchKeyNumber(const QString &table, const QString &keyField, int digits, QString &prefix);
    bool highestNumberedKey(const QString &table, const QString &keyField, const QString &prefix, int digits, qint64 &number);
    bool skipKeysTo(const QString &table, const QString &keyField, qint64 drawn, qint64 highest);
    std::optional<qint64> nextSequenceValue(const QString &table, const QString &keyField);
    bool reserveKeyBlock(const QString &table, const QString &keyField, KeyBlock &block, int size = keyBlockSize);
    bool ensureKeyTable();
    bool reassertKeyBlocks();
    QString savepointName(int level) const;

    QString connectionName_;
    QSqlDatabase db_;
    EngineKind engine_ = EngineKind::Native;
    Dialect dialect_ = Dialect::SQLite;
    QString nativePath_;
    QString connectionText_;
    int depth_ = 0;
    QString lastError_;
    QString lastErrorCode_;
    bool refusedValue_ = false;
    int busyTimeoutMs_ = 5000; ///< SQLite's own wait for a lock within one statement

    std::map<QString, QSqlQuery> statements_; ///< prepared statements with parameters, by text
    std::unique_ptr<sqlitewrite::Statements> nativeStatements_; ///< the same on SQLite, on its own handle

    bool catalogueLoaded_ = false;
    std::map<QString, std::vector<FieldDef>> catalogue_; ///< key: lower-case table name
    std::map<QString, std::vector<TableIndex>> indexes_; ///< key: lower-case table name
    std::map<QString, bool> uniqueFields_;               ///< key: "table.field" in lower case
    std::map<QString, QString> branchKeys_;               ///< lower-case table name → its branch key field

    std::map<QString, KeyBlock> keyBlocks_; ///< key: "table.keyfield" in lower case
    bool keysPending_ = false; ///< a block was reserved inside a transaction not yet committed

    /// Work registered for the end of one open level (index 0: the transaction itself).
    struct TxLevel {
        std::vector<std::function<void()>> onCommit;
        std::vector<std::function<void()>> onRollback;
    };
    void txOpened();
    void txReleased();
    void txCommitted();
    void txRolledBack();
    std::vector<TxLevel> txLevels_;
    StatementHook statementHook_;
};

} // namespace engine
