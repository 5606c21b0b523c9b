// Schema change files.
//
// Each change is a text file "<version>_<name>.tbl" (for example "001_base.tbl"); the number is
// the change's version. One directive or field per line; words are not case-sensitive, names are
// stored in lower case; "#" starts a comment that runs to the end of the line.
//
//   TABLE valuta                    starts a new table
//   uq_id I NOT NULL                a field in legacy notation: C(n), N(w[,d]), I, Y, D, T, L, M,
//   sifra C(3) NOT NULL             optionally NOT NULL
//   naziv C(40)
//   KEY uq_id                       the key field (primary key; on PostgreSQL also the sequence
//                                   sq_<table>_<field> from which its values are drawn)
//
//   TABLE faktura_z
//   uq_id K(10)                     a branch key: a C(10) column whose keys are the database's
//   KEY uq_id                       branch prefix and a zero-padded number (the table's key)
//   INDEX sifra                     an index over one or more fields: INDEX a, b
//   UNIQUE INDEX sifra              a unique index (named apart from a plain one)
//   UNIQUE INDEX code WHERE NOT BLANK   a unique index over the rows whose (text) fields are
//                                   all filled: any number of rows may leave them blank
//   UNIQUE INDEX code WHERE NOT BLANK WHEN CLEAN   (one field, ALTER only) built only when the
//                                   table holds no code twice and none blank; otherwise left
//                                   for later in sys_deferred_index, checked at every start
//   UNIQUE INDEX a, b WHERE FILLED c    a unique index over the rows whose text field c is
//   UNIQUE INDEX a, b WHERE BLANK c     filled (or blank); c need not be one of its fields;
//   ... WHERE FILLED a AND BLANK c      several such conditions all hold
//   DROP UNIQUE INDEX a, b          (ALTER only) takes away the index an earlier change made
//                                   over these fields, so that a line after it can make it anew
//
//   ALTER valuta                    adds to a table of an earlier change: field lines add
//   tecaj N(12,6)                   columns (they must allow NULL), INDEX lines add indexes
//
//   ALTER zbpos_z                   CHANGE turns an integer field of an earlier change into
//   CHANGE uq_id K(10)              branch text: the key into a branch key, or (C(n) LINK) a
//   CHANGE id_zbpos C(10) LINK      field that holds such keys; see schema_change.cpp
//
// Fields may not be named TABLE, ALTER, KEY, INDEX, UNIQUE, CHANGE or DROP.

#include "schema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace engine {

namespace {

// Table, key and index field names go unquoted into the SQL built below, so the parser takes only
// ASCII letters, digits and "_", with no digit first.
bool isIdentifier(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

/// The name of a change file: "<version>_<name>.tbl".
const QRegularExpression &changeFileName()
{
    // The first capture is the version, which the callers read as a number: "001_base.tbl" gives
    // 1. The extension may be in either case.
    static const QRegularExpression re(QStringLiteral("^(\\d+)_.*\\.tbl$"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

// migrate runs these at every call, hence IF NOT EXISTS. sys_schema is kept at a single row with
// the version reached; sys_columns has one row per column, and its primary key refuses a column
// recorded twice.
const QStringList &bootstrapStatements()
{
    static const QStringList statements = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS sys_schema (version INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS sys_columns (tablename VARCHAR(128) NOT NULL, "
                       "fieldname VARCHAR(128) NOT NULL, ftype VARCHAR(1) NOT NULL, fwidth INTEGER NOT NULL, "
                       "fdec INTEGER NOT NULL, fnull SMALLINT NOT NULL, fpos INTEGER NOT NULL, "
                       "PRIMARY KEY (tablename, fieldname))"),
    };
    return statements;
}

QString fail(QString *error, const QString &message)
{
    if (error) *error = message;
    return message;
}

/// Checks a finished table block: the key names a field, indexes name fields.
bool checkTable(const TableDef &t, bool created, QString *error)
{
    // An ALTER block may consist of index or CHANGE lines alone, so only a created table must have
    // fields.
    if (created && t.fields.empty()) {
        fail(error, QStringLiteral("table %1 has no fields").arg(t.name));
        return false;
    }
    if (!t.keyField.isEmpty() && fieldIndex(t.fields, t.keyField) < 0) {
        fail(error, QStringLiteral("table %1: the key %2 is not one of its fields").arg(t.name, t.keyField));
        return false;
    }
    // An altered table's indexes may cover columns of earlier changes, which this block does not
    // know. Their names are therefore left for the database to check when migrate runs the
    // statement.
    if (created) {
        for (const IndexDef &ix : t.indexes)
            for (const QString &f : ix.fields) {
                const int at = fieldIndex(t.fields, f);
                if (at < 0) {
                    fail(error, QStringLiteral("table %1: the index field %2 is not one of its fields").arg(t.name, f));
                    return false;
                }
                // indexStatement compares each of these fields with an empty text, which makes
                // sense for character columns only; a memo field is refused here as well.
                if (ix.nonBlank && t.fields[std::size_t(at)].type != Type::Character) {
                    fail(error, QStringLiteral("table %1: %2 is no text field, so it cannot be blank").arg(t.name, f));
                    return false;
                }
            }
    }
    return true;
}

} // namespace

// Collects lines into one current block, which the next TABLE or ALTER line, or the end of the
// text, closes, checks and files under creates or alters. The first error ends the parse with
// nullopt. The two lists do not keep the order between created and altered tables: migrate runs
// all creates of a change before its alters.
std::optional<SchemaChange> Schema::parseChange(int version, const QString &text, QString *error)
{
    SchemaChange change;
    change.version = version;
    TableDef current;
    QString branchField; // the field declared K(n) in the current block
    bool inTable = false, creating = false;
    // Holds the created and the altered tables together, so a change that creates a table cannot
    // also alter it.
    std::set<QString> names;

    // Does nothing before the first block. The branch key is compared with the KEY field here and
    // not on its own line, because the KEY line may stand before or after the K(n) line. The
    // branchKey flag set here is what makes migrate register the table.
    auto closeBlock = [&]() -> bool {
        if (!inTable) return true;
        if (!checkTable(current, creating, error)) return false;
        if (!branchField.isEmpty()) {
            if (branchField != current.keyField) {
                fail(error, QStringLiteral("table %1: the branch key %2 must be the table's KEY").arg(current.name, branchField));
                return false;
            }
            current.branchKey = true;
        }
        (creating ? change.creates : change.alters).push_back(current);
        inTable = false;
        return true;
    };

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        // There is no quoting: the first "#" cuts the line wherever it stands.
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0) line.truncate(hash);
        // This also removes the carriage return that Windows line ends leave after the split at
        // the newline.
        line = line.trimmed();
        if (line.isEmpty()) continue;
        auto lineError = [&](const QString &message) {
            fail(error, QStringLiteral("line %1: %2").arg(n + 1).arg(message));
            return std::optional<SchemaChange>();
        };
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        const QStringList words = line.split(blanks);
        const QString word = words.front().toUpper();

        if (word == QLatin1String("TABLE") || word == QLatin1String("ALTER")) {
            // An error in the finished block is reported with the number of the line that starts
            // the next one. The text is copied out of *error before lineError writes the numbered
            // form over it.
            if (!closeBlock()) return lineError(error ? *error : QString());
            if (words.size() != 2 || !isIdentifier(words[1])) return lineError(QStringLiteral("expected %1 <name>").arg(word));
            current = TableDef();
            branchField.clear();
            current.name = words[1].toLower();
            creating = word == QLatin1String("TABLE");
            if (!names.insert(current.name).second)
                return lineError(QStringLiteral("table %1 appears twice in one change").arg(current.name));
            inTable = true;
            continue;
        }
        if (!inTable) return lineError(QStringLiteral("a TABLE or ALTER line must come first"));

        if (word == QLatin1String("KEY")) {
            if (!creating) return lineError(QStringLiteral("the key is given where the table is created"));
            if (words.size() != 2 || !isIdentifier(words[1])) return lineError(QStringLiteral("expected KEY <field>"));
            if (!current.keyField.isEmpty()) return lineError(QStringLiteral("table %1 has two keys").arg(current.name));
            current.keyField = words[1].toLower();
            continue;
        }
        if (word == QLatin1String("CHANGE")) {
            if (creating) return lineError(QStringLiteral("CHANGE belongs to an ALTER block"));
            static const QRegularExpression changeLine(
                QStringLiteral(R"(^CHANGE\s+([A-Za-z_][A-Za-z0-9_]*)\s+(K|C)\s*\(\s*(\d+)\s*\)\s*(LINK)?$)"),
                QRegularExpression::CaseInsensitiveOption);
            const auto m = changeLine.match(line);
            const bool key = m.hasMatch() && m.captured(2).toUpper() == QLatin1String("K");
            // A key must come without LINK and a C(n) must come with it, so the line is wrong when
            // both flags are equal. K(10) gives true and false and passes, as does C(10) LINK with
            // false and true; C(10) alone gives false twice and is refused.
            if (!m.hasMatch() || key == !m.captured(4).isEmpty())
                return lineError(QStringLiteral("expected CHANGE <field> K(n) or CHANGE <field> C(n) LINK"));
            FieldChange c;
            c.field.name = m.captured(1).toLower();
            c.field.type = Type::Character;
            c.field.width = m.captured(3).toInt();
            // The key has to be filled in every row, while a field that links to one may stay
            // empty.
            c.field.nullable = !key;
            c.branchKey = key;
            // The least width is the branch prefix plus one digit.
            if (c.field.width < Connection::branchPrefixWidth + 1 || c.field.width > 254)
                return lineError(QStringLiteral("a branch text needs room for the prefix and a number: C(%1) to C(254)")
                                     .arg(Connection::branchPrefixWidth + 1));
            for (const FieldChange &other : current.changed) {
                if (other.field.name == c.field.name)
                    return lineError(QStringLiteral("table %1 changes field %2 twice").arg(current.name, c.field.name));
                // Only a second key is refused; one key and several links may be changed in the
                // same block.
                if (key && other.branchKey) return lineError(QStringLiteral("table %1 has two branch keys").arg(current.name));
            }
            current.changed.push_back(c);
            continue;
        }
        if (word == QLatin1String("DROP")) {
            if (creating) return lineError(QStringLiteral("DROP belongs to an altered table"));
            QString rest = line.mid(words.front().size()).trimmed();
            IndexDef ix;
            ix.drop = true;
            static const QRegularExpression dropWords(QStringLiteral("^(UNIQUE\\s+)?INDEX\\s+"), QRegularExpression::CaseInsensitiveOption);
            const auto m = dropWords.match(rest);
            if (!m.hasMatch()) return lineError(QStringLiteral("expected DROP [UNIQUE] INDEX <fields>"));
            // The optional UNIQUE group has length 0 when the word is absent, which selects the
            // "ix" name below in place of "ux".
            ix.unique = m.capturedLength(1) > 0;
            rest = rest.mid(m.capturedLength());
            for (const QString &f : rest.split(QLatin1Char(','))) {
                const QString name = f.trimmed().toLower();
                if (!isIdentifier(name)) return lineError(QStringLiteral("invalid index field: %1").arg(f.trimmed()));
                ix.fields << name;
            }
            // An index is found by its name alone, so this must be built exactly as the INDEX
            // lines build it. "DROP UNIQUE INDEX a, b" on faktura_z names ux_faktura_z_a_b; "b, a"
            // would name another index. The WHERE conditions are not part of the name.
            ix.name = QStringLiteral("%1_%2_%3")
                          .arg(ix.unique ? QStringLiteral("ux") : QStringLiteral("ix"), current.name,
                               ix.fields.join(QLatin1Char('_')));
            // Drops share the list with new indexes, so migrate meets them in file order and a
            // later line can use the freed name again.
            current.indexes.push_back(ix);
            continue;
        }
        if (word == QLatin1String("INDEX") || word == QLatin1String("UNIQUE")) {
            QString rest = line.mid(words.front().size()).trimmed();
            IndexDef ix;
            if (word == QLatin1String("UNIQUE")) {
                if (words.size() < 2 || words[1].toUpper() != QLatin1String("INDEX"))
                    return lineError(QStringLiteral("expected UNIQUE INDEX <fields>"));
                rest = rest.mid(words[1].size()).trimmed();
                ix.unique = true;
            }
            // The patterns are anchored at the end of the line, so WHEN CLEAN has to be cut off
            // before the WHERE part can match. "code WHERE NOT BLANK WHEN CLEAN" becomes "code
            // WHERE NOT BLANK" and then "code", which leaves just the field list for the loop
            // below.
            static const QRegularExpression whenClean(QStringLiteral("\\s+WHEN\\s+CLEAN$"), QRegularExpression::CaseInsensitiveOption);
            if (const auto m = whenClean.match(rest); m.hasMatch()) {
                rest.truncate(m.capturedStart());
                ix.whenClean = true;
            }
            static const QRegularExpression nonBlank(QStringLiteral("\\s+WHERE\\s+NOT\\s+BLANK$"),
                                                     QRegularExpression::CaseInsensitiveOption);
            if (const auto m = nonBlank.match(rest); m.hasMatch()) {
                rest.truncate(m.capturedStart());
                ix.nonBlank = true;
            }
            static const QRegularExpression byField(
                QStringLiteral("\\s+WHERE\\s+((FILLED|BLANK)\\s+[A-Za-z_][A-Za-z0-9_]*(\\s+AND\\s+(FILLED|BLANK)\\s+[A-Za-z_][A-Za-z0-9_]*)*)$"),
                QRegularExpression::CaseInsensitiveOption);
            // For "a, b WHERE FILLED a AND BLANK c" the first capture is "FILLED a AND BLANK c".
            // It is split at AND, which puts a in filledFields and c in blankFields, and "a, b"
            // remains as the field list.
            if (const auto m = byField.match(rest); m.hasMatch() && !ix.nonBlank) {
                static const QRegularExpression andWord(QStringLiteral("\\s+AND\\s+"), QRegularExpression::CaseInsensitiveOption);
                for (const QString &condition : m.captured(1).split(andWord)) {
                    const QStringList parts = condition.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                    (parts.front().toUpper() == QLatin1String("BLANK") ? ix.blankFields : ix.filledFields) << parts.back().toLower();
                }
                rest.truncate(m.capturedStart());
                if (ix.whenClean) return lineError(QStringLiteral("WHEN CLEAN takes no field condition"));
            }
            for (const QString &f : rest.split(QLatin1Char(','))) {
                const QString name = f.trimmed().toLower();
                // A condition that no pattern above recognised is still part of the text and fails
                // here: "code WHERE EMPTY" is not an identifier.
                if (!isIdentifier(name)) return lineError(QStringLiteral("invalid index field: %1").arg(f.trimmed()));
                ix.fields << name;
            }
            // deferIndex looks for repeated codes in a single field and notes only that field, and
            // a table made in the same change has no rows to be checked.
            if (ix.whenClean && (!ix.unique || ix.fields.size() != 1 || creating))
                return lineError(QStringLiteral("WHEN CLEAN belongs to a unique index over one field of an altered table"));
            // A unique index has a name of its own, so that it can stand beside a plain one over the
            // same fields that an earlier change created.
            ix.name = QStringLiteral("%1_%2_%3")
                          .arg(ix.unique ? QStringLiteral("ux") : QStringLiteral("ix"), current.name,
                               ix.fields.join(QLatin1Char('_')));
            current.indexes.push_back(ix);
            continue;
        }

        // A branch key K(n) is stored as C(n).
        static const QRegularExpression branchType(QStringLiteral(R"(^(\S+)\s+K\s*(\(.*)$)"),
                                                   QRegularExpression::CaseInsensitiveOption);
        // The line is rewritten for the ordinary field parser: "uq_id K(10) NOT NULL" is captured
        // as "uq_id" and "(10) NOT NULL" and parsed as "uq_id C(10) NOT NULL".
        const auto branch = branchType.match(line);
        QString fieldError;
        const auto parsed = parseFieldList(branch.hasMatch() ? branch.captured(1) + QStringLiteral(" C") + branch.captured(2) : line,
                                           &fieldError);
        // A line that parses but holds more than one field has no fieldError, so it gets a message
        // of its own.
        if (!parsed || parsed->size() != 1) return lineError(parsed ? QStringLiteral("one field per line") : fieldError);
        FieldDef f = parsed->front();
        f.name = f.name.toLower();
        if (branch.hasMatch()) {
            if (!creating) return lineError(QStringLiteral("a branch key is given where the table is created"));
            if (!branchField.isEmpty()) return lineError(QStringLiteral("table %1 has two branch keys").arg(current.name));
            if (f.width < Connection::branchPrefixWidth + 1)
                return lineError(QStringLiteral("a branch key needs room for the prefix and a number: K(%1) at least")
                                     .arg(Connection::branchPrefixWidth + 1));
            // Remembered until closeBlock, which requires this field to be the table's KEY.
            branchField = f.name;
        }
        // Only the current block is searched. When an altered table already has the column from an
        // earlier change, the clash shows when the database runs ADD COLUMN.
        if (fieldIndex(current.fields, f.name) >= 0)
            return lineError(QStringLiteral("table %1 has field %2 twice").arg(current.name, f.name));
        // Rows already in the table have no value for a new column. migrate also sends ADD COLUMN
        // without NOT NULL, so a NOT NULL field here would be recorded in sys_columns differently
        // from the real column.
        if (!creating && !f.nullable)
            return lineError(QStringLiteral("a field added to table %1 must allow NULL").arg(current.name));
        current.fields.push_back(f);
    }
    // No line follows the last block, so its error carries no line number.
    if (!closeBlock()) return std::nullopt;
    // The key column is NOT NULL even when its line does not say so, which keeps both the CREATE
    // TABLE text and the fnull recorded in sys_columns in step with the primary key. Altered
    // tables are left out because they cannot declare a key.
    for (TableDef &t : change.creates) {
        const int k = t.keyField.isEmpty() ? -1 : fieldIndex(t.fields, t.keyField);
        if (k >= 0) t.fields[std::size_t(k)].nullable = false;
    }
    return change;
}

bool Schema::addChange(SchemaChange change, QString *error)
{
    // Versions must rise but may leave gaps: after change 3, change 5 is taken and a second 3
    // refused. migrate relies on this order, since it walks the list once and stores each version
    // as it goes.
    if (change.version <= latestVersion()) {
        fail(error, QStringLiteral("schema change %1 does not follow change %2").arg(change.version).arg(latestVersion()));
        return false;
    }
    changes_.push_back(std::move(change));
    return true;
}

bool Schema::addChangeText(int version, const QString &text, QString *error)
{
    QString parseError;
    auto change = parseChange(version, text, &parseError);
    if (!change) {
        fail(error, QStringLiteral("schema change %1: %2").arg(version).arg(parseError));
        return false;
    }
    return addChange(std::move(*change), error);
}

// Files whose names do not match the pattern are passed over. Loading stops at the first file that
// fails, and the changes read before it stay in the schema.
bool Schema::loadFolder(const QString &folder, QString *error)
{
    const QRegularExpression &fileName = changeFileName();
    const QDir dir(folder);
    if (!dir.exists()) {
        fail(error, QStringLiteral("schema folder %1 does not exist").arg(folder));
        return false;
    }
    std::vector<std::pair<int, QString>> files;
    for (const QString &name : dir.entryList(QDir::Files)) {
        const auto m = fileName.match(name);
        if (m.hasMatch()) files.emplace_back(m.captured(1).toInt(), name);
    }
    // Sorts by number before name, so "10_b.tbl" comes after "9_a.tbl", which plain name order
    // would reverse. Two files with the same number end up side by side, and addChange refuses the
    // second.
    std::sort(files.begin(), files.end());
    for (const auto &[version, name] : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            fail(error, QStringLiteral("%1: %2").arg(name, file.errorString()));
            return false;
        }
        if (!addChangeText(version, QString::fromUtf8(file.readAll()), error)) {
            if (error) *error = name + QStringLiteral(": ") + *error;
            return false;
        }
    }
    return true;
}

// Judges by the file names alone and neither opens nor parses a file. A missing folder gives
// nullopt, while a folder without change files gives 0.
std::optional<int> Schema::folderVersion(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists()) return std::nullopt;
    int latest = 0;
    for (const QString &name : dir.entryList(QDir::Files)) {
        const auto m = changeFileName().match(name);
        if (m.hasMatch()) latest = std::max(latest, m.captured(1).toInt());
    }
    return latest;
}

// Different field types can end in the same column type: a Currency field and a Numeric one of
// width 19 with 4 decimals are both NUMERIC(19,4). The database's own type therefore cannot tell
// them apart, and migrate records the type letter in sys_columns.
QString Schema::columnType(const FieldDef &field)
{
    switch (field.type) {
    case Type::Character: return QStringLiteral("VARCHAR(%1)").arg(field.width);
    case Type::Numeric: return QStringLiteral("NUMERIC(%1,%2)").arg(field.width).arg(field.decimals);
    case Type::Integer: return QStringLiteral("INTEGER");
    case Type::Currency: return QStringLiteral("NUMERIC(19,4)");
    case Type::Date: return QStringLiteral("DATE");
    case Type::DateTime: return QStringLiteral("TIMESTAMP");
    case Type::Logical: return QStringLiteral("SMALLINT");
    case Type::Memo: return QStringLiteral("TEXT");
    case Type::Null: break;
    }
    return QStringLiteral("TEXT");
}

// The table comes first because the sequence and the indexes refer to it. For the valuta example
// SQLite gets "CREATE TABLE valuta (uq_id INTEGER NOT NULL, sifra VARCHAR(3) NOT NULL, naziv
// VARCHAR(40), PRIMARY KEY (uq_id)) WITHOUT ROWID" and no sequence.
QStringList Schema::createStatements(const TableDef &table, Dialect dialect)
{
    QStringList columns;
    for (const FieldDef &f : table.fields)
        columns << f.name + QLatin1Char(' ') + columnType(f) + (f.nullable ? QString() : QStringLiteral(" NOT NULL"));
    if (!table.keyField.isEmpty()) columns << QStringLiteral("PRIMARY KEY (%1)").arg(table.keyField);
    QString create = QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, columns.join(QStringLiteral(", ")));
    // Without a rowid SQLite neither numbers rows itself nor accepts a row without its key, and
    // keeps the rows in key order.
    if (dialect == Dialect::SQLite && !table.keyField.isEmpty()) create += QStringLiteral(" WITHOUT ROWID");
    QStringList out{create};
    // OWNED BY ties the sequence to the key column, so PostgreSQL drops it together with the
    // table. For valuta it is sq_valuta_uq_id. Branch keys get one too, as the test looks only at
    // whether there is a key.
    if (dialect != Dialect::SQLite && !table.keyField.isEmpty())
        out << QStringLiteral("CREATE SEQUENCE sq_%1_%2 OWNED BY %1.%2").arg(table.name, table.keyField);
    for (const IndexDef &ix : table.indexes) out << indexStatement(table.name, ix);
    return out;
}

QString Schema::indexStatement(const QString &table, const IndexDef &index)
{
    QString sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), index.name, table,
                           index.fields.join(QStringLiteral(", ")));
    // Texts are stored without trailing blanks, so a blank one is '' (or NULL, which "<>" leaves
    // out as well).
    if (index.nonBlank) {
        // Every field of the index must be filled for a row to count, so with fields a and b a row
        // that leaves b blank is outside the index and may repeat its a.
        QStringList filled;
        for (const QString &f : index.fields) filled << f + QStringLiteral(" <> ''");
        sql += QStringLiteral(" WHERE ") + filled.join(QStringLiteral(" AND "));
    } else if (!index.filledFields.isEmpty() || !index.blankFields.isEmpty()) {
        // COALESCE makes NULL count as blank on both sides; without it a NULL would fail the BLANK
        // test as well as the FILLED one. Conditions on filled fields are written first, whatever
        // their order in the change file.
        QStringList conditions;
        for (const QString &f : index.filledFields) conditions << QStringLiteral("COALESCE(%1, '') <> ''").arg(f);
        for (const QString &f : index.blankFields) conditions << QStringLiteral("COALESCE(%1, '') = ''").arg(f);
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    }
    return sql;
}

// Keeps "cannot tell" apart from "nothing applied": a failed lookup gives nullopt, a database
// without the sys_schema table gives 0.
std::optional<int> Schema::storedVersion(Connection &conn)
{
    const auto exists = conn.tableExists(QStringLiteral("sys_schema"));
    if (!exists) return std::nullopt;
    if (!*exists) return 0;
    const auto rows = conn.query(QStringLiteral("SELECT MAX(version) AS version FROM sys_schema"));
    if (!rows) return std::nullopt;
    return rows->rows.empty() ? 0 : int(rows->rows.front().front().toInteger());
}

// Knows only tables created by the changes loaded here, and compares names exactly, so the caller
// passes the lower-case form the parser stores. An unknown table gives an empty text, which
// twinCodes accepts as "no key".
QString Schema::keyFieldOf(const QString &table) const
{
    for (const SchemaChange &change : changes_)
        for (const TableDef &t : change.creates)
            if (t.name == table) return t.keyField;
    return QString();
}

namespace {

/// A key as the messages show it.
QString keyText(const Value &v) { return (v.isText() ? v.toText() : valueText(v)).trimmed(); }

/// The codes of `field` held by more than one row, and the blank ones, with their rows' keys.
std::optional<std::vector<CodeTwin>> twinCodes(Connection &conn, const QString &table, const QString &field, const QString &key)
{
    std::vector<CodeTwin> out;
    // Without a key field the rows are told apart by the code itself.
    const QString k = key.isEmpty() ? field : key;
    // The inner query finds the filled codes that occur more than once, the outer one fetches all
    // their rows. With code A1 in rows 3 and 7 and B2 in row 5, it returns A1/3 and A1/7.
    const auto twins = conn.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (SELECT %1 FROM %3 WHERE %1 <> '' GROUP BY %1 "
                                                 "HAVING COUNT(*) > 1) ORDER BY %1, %2")
                                      .arg(field, k, table));
    if (!twins) return std::nullopt;
    for (const auto &row : twins->rows) {
        const QString code = row[0].toText().trimmed();
        // The rows arrive ordered by code, so equal codes are neighbours and comparing with the
        // last entry is enough: A1/3 opens an entry and A1/7 adds its key to it. Without the ORDER
        // BY one code could be split over several entries.
        if (out.empty() || out.back().code != code) out.push_back({table, field, code, {}});
        out.back().keys << keyText(row[1]);
    }
    // Blank codes are collected whatever the index's nonBlank flag says, so they hold back an
    // index that would leave them out.
    const auto blanks = conn.query(QStringLiteral("SELECT %1 FROM %2 WHERE TRIM(COALESCE(%3, '')) = '' ORDER BY %1").arg(k, table, field));
    if (!blanks) return std::nullopt;
    if (!blanks->rows.empty()) {
        // All blank rows form one entry, marked by its empty code and placed after the repeated
        // ones.
        CodeTwin blank{table, field, QString(), {}};
        for (const auto &row : blanks->rows) blank.keys << keyText(row[0]);
        out.push_back(blank);
    }
    return out;
}

// One row for each index that still waits. The table is made when the first index is put off, so
// readers must be ready for it to be absent.
const QString kDeferred = QStringLiteral("sys_deferred_index");

} // namespace

bool Schema::deferIndex(Connection &conn, const QString &table, const QString &key, const IndexDef &index)
{
    const auto twins = twinCodes(conn, table, index.fields.front(), key);
    if (!twins) return false;
    // With no code in the way the index is built at once and nothing is noted.
    if (twins->empty()) return conn.exec(indexStatement(table, index));
    // The steps run in order and stop at the first failure. The DELETE before the INSERT replaces
    // an earlier note for the same index, which would otherwise break the primary key on
    // indexname. migrate calls this inside the change's transaction, so the note and the new
    // version are kept or lost together.
    return conn.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tablename VARCHAR(128) NOT NULL, indexname VARCHAR(128) NOT NULL, "
                                    "fieldname VARCHAR(128) NOT NULL, keyfield VARCHAR(128) NOT NULL, nonblank SMALLINT NOT NULL, "
                                    "PRIMARY KEY (indexname))")
                         .arg(kDeferred))
        && conn.exec(QStringLiteral("DELETE FROM %1 WHERE indexname = ?").arg(kDeferred), {Value::text(index.name)})
        && conn.exec(QStringLiteral("INSERT INTO %1 (tablename, indexname, fieldname, keyfield, nonblank) VALUES (?, ?, ?, ?, ?)").arg(kDeferred),
                     {Value::text(table), Value::text(index.name), Value::text(index.fields.front()), Value::text(key),
                      Value::integer(index.nonBlank ? 1 : 0)});
}

// Goes through the waiting indexes, builds those whose codes have been put right and returns the
// codes that still stand in the way of the others. An empty list means that no index is waiting
// any more; nullopt means a database error, with the reason in error.
std::optional<std::vector<CodeTwin>> Schema::deferredIndexes(Connection &conn, QString *error)
{
    const auto exists = conn.tableExists(kDeferred);
    if (!exists) {
        fail(error, conn.lastError());
        return std::nullopt;
    }
    std::vector<CodeTwin> out;
    if (!*exists) return out;
    const auto rows = conn.query(QStringLiteral("SELECT tablename, indexname, fieldname, keyfield, nonblank FROM %1 ORDER BY tablename, indexname").arg(kDeferred));
    if (!rows) {
        fail(error, conn.lastError());
        return std::nullopt;
    }
    for (const auto &row : rows->rows) {
        const QString table = row[0].toText().trimmed(), name = row[1].toText().trimmed();
        // Filled by position, so the order of IndexDef's members matters here. row[4] is the
        // nonblank flag as deferIndex stored it, and the single field is the one twinCodes checks
        // next.
        IndexDef index{name, {row[2].toText().trimmed()}, true, row[4].toInteger() != 0, true};
        const auto twins = twinCodes(conn, table, index.fields.front(), row[3].toText().trimmed());
        if (!twins) {
            fail(error, conn.lastError());
            return std::nullopt;
        }
        if (!twins->empty()) {
            // The index keeps its row in the table and is tried again at the next call.
            out.insert(out.end(), twins->begin(), twins->end());
            continue;
        }
        // Mended: the index is built now, and no longer waits.
        if (!conn.begin() || !conn.exec(indexStatement(table, index))
            || !conn.exec(QStringLiteral("DELETE FROM %1 WHERE indexname = ?").arg(kDeferred), {Value::text(name)}) || !conn.commit()) {
            // The error is taken before the rollbacks, which could replace it. The loop then
            // closes every open level, not only the one begun for this index.
            fail(error, conn.lastError());
            while (conn.transactionDepth() > 0) conn.rollback();
            return std::nullopt;
        }
    }
    return out;
}

// Brings the database up to the newest loaded change, each change in a transaction of its own that
// also stores its version. With version 3 stored and changes 2 to 5 loaded, 4 and 5 run; should 5
// fail, the database stays at 4 and the next call resumes with 5.
bool Schema::migrate(Connection &conn, QString *error) const
{
    if (!conn.isOpen()) {
        fail(error, QStringLiteral("the database is not open"));
        return false;
    }
    if (conn.dialect() != Dialect::SQLite && conn.dialect() != Dialect::PostgreSQL) {
        fail(error, QStringLiteral("schema changes are made on SQLite and PostgreSQL databases only"));
        return false;
    }
    auto abandon = [&](const QString &what) {
        // Composed first, because the rollbacks below could replace the connection's last error.
        // The catalogue is reloaded afterwards so that it describes what remains once the work is
        // undone.
        const QString message = what + QStringLiteral(": ") + conn.lastError();
        while (conn.transactionDepth() > 0) conn.rollback();
        conn.reloadCatalogue();
        fail(error, message);
        return false;
    };

    // The bookkeeping tables are committed before any change runs, so a failing first change does
    // not take them away.
    if (!conn.begin()) return abandon(QStringLiteral("schema tables"));
    for (const QString &sql : bootstrapStatements())
        if (!conn.exec(sql)) return abandon(QStringLiteral("schema tables"));
    if (!prepareBranchTables(conn)) return abandon(QStringLiteral("branch prefix"));
    const auto versionRows = conn.query(QStringLiteral("SELECT COUNT(*) AS n FROM sys_schema"));
    if (!versionRows) return abandon(QStringLiteral("schema tables"));
    // The UPDATE that ends each change has no WHERE and inserts nothing, so this one row has to
    // exist beforehand. Counting first keeps later calls from adding another.
    if (versionRows->rows.front().front().toInteger() == 0
        && !conn.exec(QStringLiteral("INSERT INTO sys_schema (version) VALUES (0)")))
        return abandon(QStringLiteral("schema tables"));
    if (!conn.commit()) return abandon(QStringLiteral("schema tables"));

    const auto stored = storedVersion(conn);
    if (!stored) return abandon(QStringLiteral("schema version"));

    const QString addColumn = QStringLiteral(
        "INSERT INTO sys_columns (tablename, fieldname, ftype, fwidth, fdec, fnull, fpos) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const SchemaChange &change : changes_) {
        if (change.version <= *stored) continue;
        const QString what = QStringLiteral("schema change %1").arg(change.version);
        if (!conn.begin()) return abandon(what);
        // The values follow the column order in addColumn; the two have to be edited together.
        auto addToCatalogue = [&](const QString &table, const FieldDef &f, int pos) {
            return conn.exec(addColumn, {Value::text(table), Value::text(f.name), Value::text(QString(typeLetter(f.type))),
                                         Value::integer(f.width), Value::integer(f.decimals),
                                         Value::integer(f.nullable ? 1 : 0), Value::integer(pos)});
        };
        for (const TableDef &t : change.creates) {
            for (const QString &sql : createStatements(t, conn.dialect()))
                if (!conn.exec(sql)) return abandon(what);
            // Positions count from 1 in the order of the field lines.
            for (std::size_t i = 0; i < t.fields.size(); ++i)
                if (!addToCatalogue(t.name, t.fields[i], int(i) + 1)) return abandon(what);
            if (t.branchKey && !registerBranchKey(conn, t)) return abandon(what);
        }
        for (const TableDef &t : change.alters) {
            // New columns are numbered on from the highest position in use: a table with 3 columns
            // that gains two records them as 4 and 5.
            const auto last = conn.query(QStringLiteral("SELECT MAX(fpos) AS fpos FROM sys_columns WHERE tablename = ?"),
                                         {Value::text(t.name)});
            if (!last) return abandon(what);
            int pos = int(last->rows.front().front().toInteger());
            for (const FieldDef &f : t.fields) {
                if (!conn.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(t.name, f.name, columnType(f)))
                    || !addToCatalogue(t.name, f, ++pos))
                    return abandon(what);
            }
            // Runs after the new columns are in place, since an index line may name a field added
            // in the same block.
            for (const IndexDef &ix : t.indexes) {
                if (ix.drop) {
                    // An index put off by WHEN CLEAN may never have been built, so a missing one
                    // is not an error.
                    if (!conn.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(ix.name))) return abandon(what);
                    continue;
                }
                if (ix.whenClean) {
                    if (!deferIndex(conn, t.name, keyFieldOf(t.name), ix)) return abandon(what);
                    continue;
                }
                if (!conn.exec(indexStatement(t.name, ix))) return abandon(what);
            }
            if (!t.changed.empty()) {
                // changeFields gives its own reason, so this failure is reported here and not
                // through abandon, which would show the connection's last error instead.
                QString why;
                if (!changeFields(conn, t, &why)) {
                    while (conn.transactionDepth() > 0) conn.rollback();
                    conn.reloadCatalogue();
                    fail(error, what + QStringLiteral(": ") + why);
                    return false;
                }
            }
        }
        // Part of the change's own transaction: the version moves only if all the statements
        // before it are kept, and a change can be neither half applied nor run twice.
        if (!conn.exec(QStringLiteral("UPDATE sys_schema SET version = ?"), {Value::integer(change.version)})
            || !conn.commit())
            return abandon(what);
        // The next change, and the caller after the last one, should see the columns just made.
        conn.reloadCatalogue();
    }
    return true;
}

} // namespace engine
