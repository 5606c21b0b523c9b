#pragma once

#include "connection.h"
#include "fielddef.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace engine {

/// An index of a table over one or more of its fields.
struct IndexDef {
    QString name; ///< ix_<table>_<field>_<field>...
    QStringList fields;
    bool unique = false;
    bool nonBlank = false; ///< covers only the rows in which none of its (text) fields is blank
    /// A unique index over a code that a database may already hold twice or blank: built only
    /// where the table holds neither, else left for later (see Schema::deferredIndexes).
    bool whenClean = false;
    /// Text fields that decide which rows the index covers: those in which every field of
    /// `filledFields` is filled and every field of `blankFields` is blank.
    QStringList filledFields = {};
    QStringList blankFields = {};
    /// ALTER only: the line takes away the index of this name (made by an earlier change).
    bool drop = false;
};

/// A code that keeps a unique index from being built: a code held by more than one row, or a
/// blank code (`code` empty), with the keys of the rows that hold it.
struct CodeTwin {
    QString table;
    QString field;
    QString code;
    QStringList keys;
};

/// An integer field of an existing table that a schema change turns into branch text: the key
/// itself (declared K(n)) or a field that holds such a key (declared C(n) LINK). Each stored
/// number n becomes this database's branch prefix and n zero-padded to the width; a link of 0
/// becomes blank, a missing one stays missing.
struct FieldChange {
    FieldDef field; ///< the new declaration (C(n))
    bool branchKey = false; ///< the field is the table's key and becomes a branch key
};

/// A table in legacy types as a schema change defines it (names in lower case).
struct TableDef {
    QString name;
    std::vector<FieldDef> fields;
    QString keyField; ///< empty when the table has no key
    bool branchKey = false; ///< the key is a branch key (declared K(n)): branch prefix and number
    std::vector<IndexDef> indexes;
    std::vector<FieldChange> changed; ///< ALTER only: integer fields turned into branch text
};

/// One numbered schema change: the tables it creates, and the fields and indexes it adds to
/// tables of earlier changes (an altered TableDef holds only the additions).
struct SchemaChange {
    int version = 0;
    std::vector<TableDef> creates;
    std::vector<TableDef> alters;
};

/// The database schema as numbered changes. `migrate` applies the changes the database has not
/// seen yet, in order, each in a transaction of its own, records the version in sys_schema and
/// writes every column into the column catalogue sys_columns that typed query results read.
/// It also gives the database its branch prefix (sys_branch, "01" when made, read by the SQL
/// function `getdbc_id`) and records the tables whose keys are branch keys (sys_branchkeys).
class Schema {
public:
    /// The unique indexes a change left unbuilt because their tables held twin or blank codes:
    /// each is checked again, built (and forgotten) when its table holds none any more; what
    /// still keeps one back is returned, table by table. Run at every start after `migrate`.
    static std::optional<std::vector<CodeTwin>> deferredIndexes(Connection &conn, QString *error = nullptr);

    /// Parses the text of one change (format: see the comment at the top of schema.cpp).
    static std::optional<SchemaChange> parseChange(int version, const QString &text, QString *error = nullptr);

    /// Adds a change; its version must be above every version added before.
    bool addChange(SchemaChange change, QString *error = nullptr);
    /// Parses and adds a change.
    bool addChangeText(int version, const QString &text, QString *error = nullptr);
    /// Adds the change files "<version>_<name>.tbl" of a folder in the order of their versions.
    bool loadFolder(const QString &folder, QString *error = nullptr);
    /// The highest version among a folder's change file names, read from the names alone; 0 for
    /// a folder without change files, nullopt when the folder does not exist.
    static std::optional<int> folderVersion(const QString &folder);
    /// True when the database already holds everything `migrate` would make up to `version`:
    /// the schema and catalogue tables, a version at or above it, the branch prefix row and its
    /// key register (and on PostgreSQL the function `getdbc_id`). Reads only; false on any
    /// doubt, so the caller then loads the changes and migrates (which reports what fails).
    static bool isCurrent(Connection &conn, int version);

    const std::vector<SchemaChange> &changes() const { return changes_; }
    /// The version of the last change, 0 without changes.
    int latestVersion() const { return changes_.empty() ? 0 : changes_.back().version; }

    /// The version the database holds, 0 for a database without schema; nullopt on failure.
    static std::optional<int> storedVersion(Connection &conn);
    /// Brings the database up to the latest version (SQLite and PostgreSQL).
    bool migrate(Connection &conn, QString *error = nullptr) const;

    /// Changes the type of a field of an existing table outside the numbered changes (for the
    /// legacy field conversions): the column takes the type of `field` and, row by row, the value
    /// of `convertExpression` (SQL in which the field's name stands for its old value); the
    /// column catalogue records the new type. One transaction (a savepoint inside an open one);
    /// false with `error`, nothing changed, when the catalogue lacks the field or a statement
    /// fails. SQLite, PostgreSQL and SQL Server.
    static bool retypeField(Connection &conn, const QString &table, const FieldDef &field,
                            const QString &convertExpression, QString *error = nullptr);

    /// The column type of a field: C(n) VARCHAR(n), N(w,d) NUMERIC(w,d), I INTEGER,
    /// Y NUMERIC(19,4), D DATE, T TIMESTAMP, L SMALLINT, M TEXT.
    static QString columnType(const FieldDef &field);
    /// CREATE TABLE, the key sequence (PostgreSQL) and CREATE INDEX statements of a table.
    static QStringList createStatements(const TableDef &table, Dialect dialect);
    /// The CREATE INDEX statement of an index of a table (SQLite and PostgreSQL alike).
    static QString indexStatement(const QString &table, const IndexDef &index);
    /// Builds a WHEN CLEAN index, or records it in sys_deferred_index when the table holds
    /// twin or blank codes.
    static bool deferIndex(Connection &conn, const QString &table, const QString &key, const IndexDef &index);
    /// The key field a change created `table` with; empty when none did.
    QString keyFieldOf(const QString &table) const;

private:
    static bool prepareBranchTables(Connection &conn);
    static bool registerBranchKey(Connection &conn, const TableDef &table);
    static bool changeFields(Connection &conn, const TableDef &table, QString *error);

    std::vector<SchemaChange> changes_;
};

} // namespace engine
