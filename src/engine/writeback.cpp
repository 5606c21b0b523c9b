#include "writeback.h"

#include "writeback_p.h"

#include <QRegularExpression>

#include <algorithm>
#include <bit>

namespace engine {

namespace wb {

namespace {

bool isIdentifier(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

bool fail(QString *error, const QString &message)
{
    if (error) *error = message;
    return false;
}

bool isBlank(const Value &v)
{
    // A number is blank at 0, as Value::isEmpty says; asked here without the call, as a save asks
    // it of the key of every row.
    return v.isNull() || (v.isNumber() ? v.toNumber() == 0.0 : v.isEmpty());
}

/// Half a unit of a number column's last decimal, as an SQL literal ("0.005" for two decimals):
/// stored numbers within it of an old value match. Written into the text, as it is the column's
/// constant and a parameter fewer to bind on every row.
QString tolerance(const FieldDef &def)
{
    const int decimals = std::clamp(def.type == Type::Currency ? 4 : def.decimals, 0, 18);
    return QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) + QLatin1Char('5');
}

/// The name of the rows of a statement that writes many rows: a quoted name with a blank, which
/// no table of a plan can have (their names are plain identifiers).
const QString kRowsName = QStringLiteral("\"wb rows\"");

/// The test that column `c` still holds its old value, blank or not. A blank old value also
/// matches NULL, which reads as blank. `number` is the place of the old value among the
/// parameters of the statement's row. In a statement of one row (`table` empty) the old value
/// is that parameter; in a statement of many rows it is that column of the row's VALUES, and
/// the table's column is named with its table, as the VALUES' columns could share its name.
///
/// On SQLite a text or number test first asks whether the stored value is the old value itself
/// (`+col` takes no affinity, so the two are equal only as values of one kind, texts byte for
/// byte) and only when it is not, whether it matches within the rule. The first test implies the
/// second, so the pair matches the rows the second alone matches, and the usual row (the value
/// stored as it was read) skips the function calls.
QString matchText(const Column &c, bool blank, Dialect dialect, int number, const QString &table = QString())
{
    const QString n = table.isEmpty() ? c.name : table + QLatin1Char('.') + c.name;
    // The old value where the test names it once, and where it names it twice.
    const QString once = table.isEmpty() ? QStringLiteral("?") : kRowsName + QStringLiteral(".column") + QString::number(number);
    const QString twice = table.isEmpty() ? QLatin1Char('?') + QString::number(number) : once;
    switch (c.def.type) {
    case Type::Character:
    case Type::Memo:
        if (blank) return QStringLiteral("(%1 IS NULL OR RTRIM(%1) = '')").arg(n);
        if (c.def.type == Type::Memo) return QStringLiteral("%1 = %2").arg(n, once);
        if (dialect == Dialect::SQLite) return QStringLiteral("(+%1 = %2 COLLATE BINARY OR RTRIM(%1) = %2)").arg(n, twice);
        return QStringLiteral("RTRIM(%1) = %2").arg(n, once);
    case Type::Numeric:
    case Type::Currency:
        if (blank) return QStringLiteral("(%1 IS NULL OR ABS(%1) < %2)").arg(n, tolerance(c.def));
        if (dialect == Dialect::SQLite) return QStringLiteral("(+%1 = %2 OR ABS(%1 - %2) < %3)").arg(n, twice, tolerance(c.def));
        return QStringLiteral("ABS(%1 - %2) < %3").arg(n, once, tolerance(c.def));
    case Type::Integer:
        return blank ? QStringLiteral("(%1 IS NULL OR %1 = 0)").arg(n) : QStringLiteral("%1 = %2").arg(n, once);
    case Type::Logical:
        return blank ? QStringLiteral("(%1 IS NULL OR %1 = 0)").arg(n) : QStringLiteral("%1 <> 0").arg(n);
    case Type::Date:
    case Type::DateTime:
        if (blank) {
            // SQLite holds dates as texts; an empty text there is an empty date as well.
            return dialect == Dialect::SQLite ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(n)
                                              : QStringLiteral("%1 IS NULL").arg(n);
        }
        if (c.def.type == Type::DateTime && dialect == Dialect::SQLite) {
            // The same moment written with or without its milliseconds, or with a "T".
            return QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', %1) = strftime('%Y-%m-%d %H:%M:%f', %2)").arg(n, once);
        }
        if (c.def.type == Type::DateTime && dialect == Dialect::PostgreSQL) {
            // Times are read to the millisecond; a stored microsecond must not count as a change.
            return QStringLiteral("date_trunc('milliseconds', %1) = %2").arg(n, once);
        }
        return QStringLiteral("%1 = %2").arg(n, once);
    case Type::Null: break;
    }
    return QStringLiteral("%1 IS NULL").arg(n);
}

/// Whether the test `matchText` writes binds the old value: not for a blank one, a logical or
/// an untyped column.
bool takesMatchValue(const Column &c, bool blank)
{
    return !blank && c.def.type != Type::Logical && c.def.type != Type::Null;
}

/// The value of a column as the table is to receive it: fitted to the column (texts cut, numbers
/// rounded) into the plan's scratch when the cursor's field differs from the column; a number
/// that does not fit fails.
bool fitted(Plan &plan, const Column &c, const Value &v, QString *error)
{
    if (c.fitted) {
        plan.params.push_back(&v);
        return true;
    }
    QString why;
    auto f = fitToField(c.def, v, &why);
    if (!f) return fail(error, QStringLiteral("%1.%2: %3").arg(plan.table, c.name, why));
    plan.fittedValues.push_back(std::move(*f));
    plan.params.push_back(&plan.fittedValues.back());
    return true;
}

bool run(Connection &conn, const QString &sql, const std::vector<const Value *> &params, int *affected, QString *error)
{
    if (const auto &hook = conn.statementHook()) {
        std::vector<Value> values;
        for (const Value *v : params) values.push_back(*v);
        if (!hook(sql, values)) return fail(error, QStringLiteral("the statement was refused before it was sent: %1").arg(sql));
    }
    if (!conn.execHeld(sql, params, affected)) return fail(error, conn.lastError());
    return true;
}

} // namespace

std::vector<int> Plan::fields() const
{
    std::vector<int> out;
    out.reserve(columns.size());
    for (const Column &c : columns) out.push_back(c.field);
    return out;
}

std::optional<Plan> makePlan(Connection &conn, const Cursor &cursor, const UpdateTarget &target, QString *error)
{
    auto refuse = [error](const QString &m) -> std::optional<Plan> {
        fail(error, m);
        return std::nullopt;
    };
    if (!isIdentifier(target.table)) return refuse(QStringLiteral("invalid table name: %1").arg(target.table));
    if (!isIdentifier(target.keyField)) return refuse(QStringLiteral("invalid key field name: %1").arg(target.keyField));
    if (target.columns.empty()) return refuse(QStringLiteral("no columns to write to %1").arg(target.table));
    Plan plan;
    plan.table = target.table;
    plan.keyName = target.keyField;
    plan.dialect = conn.dialect();
    plan.columnOfField.assign(std::size_t(cursor.fieldCount()), -1);
    // The table's own definitions decide widths and decimals; a table the catalogue does not know
    // (a database of another driver) is written with the cursor's definitions.
    const auto defs = conn.tableColumns(target.table);
    for (const auto &[field, name] : target.columns) {
        if (field < 0 || field >= cursor.fieldCount())
            return refuse(QStringLiteral("no field %1 in %2").arg(field).arg(cursor.alias()));
        if (!isIdentifier(name)) return refuse(QStringLiteral("invalid column name: %1").arg(name));
        if (plan.columnOfField[std::size_t(field)] >= 0)
            return refuse(QStringLiteral("field %1 of %2 is written twice").arg(cursor.fields()[std::size_t(field)].name, cursor.alias()));
        for (const Column &c : plan.columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return refuse(QStringLiteral("column %1.%2 is written twice").arg(target.table, name));
        Column c;
        c.field = field;
        c.name = name;
        const int k = defs ? fieldIndex(*defs, name) : -1;
        if (defs && k < 0) return refuse(QStringLiteral("table %1 has no column %2").arg(target.table, name));
        const FieldDef &own = cursor.fields()[std::size_t(field)];
        c.def = k >= 0 ? (*defs)[std::size_t(k)] : own;
        c.fitted = c.def.type == own.type && c.def.width == own.width && c.def.decimals == own.decimals;
        if (c.name.compare(target.keyField, Qt::CaseInsensitive) == 0) plan.keyColumn = int(plan.columns.size());
        plan.columnOfField[std::size_t(field)] = int(plan.columns.size());
        plan.columns.push_back(std::move(c));
    }
    if (plan.keyColumn < 0)
        return refuse(QStringLiteral("the key field %1 is not among the columns written to %2").arg(target.keyField, target.table));
    QString names, marks;
    for (const Column &c : plan.columns) {
        if (!names.isEmpty()) {
            names += QStringLiteral(", ");
            marks += QStringLiteral(", ");
        }
        names += c.name;
        marks += QLatin1Char('?');
    }
    plan.insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(plan.table, names, marks);
    // At most one fitted value a column: the pointers into it stay valid while a row is written.
    plan.fittedValues.reserve(plan.columns.size());
    return plan;
}

QString keyText(const Value &key)
{
    if (key.isNumber()) return QString::number(key.toNumber(), 'g', 17);
    if (key.isText()) return rtrim(key.toText());
    return valueText(key);
}

StoredRow cursorBase(const Cursor &cursor, const Plan &plan, int recno, bool copyValues)
{
    StoredRow base;
    const Cursor::RowFlags row = cursor.rowFlags(recno);
    if (row.appended) return base;
    if (row.clean()) {
        base.exists = !row.deleted;
    } else {
        // The deletion flag before the change: a committed delete is no longer in the table.
        const bool changed = row.deleted != row.oldDeleted;
        base.exists = row.deleted == changed;
    }
    if (!base.exists) return base;
    if (!copyValues) {
        base.cursorOld = true;
        return base;
    }
    base.values.reserve(plan.columns.size());
    for (const Column &c : plan.columns) base.values.push_back(cursor.oldValue(recno, c.field));
    return base;
}

namespace {

// The marks of a shape: the kind of statement, then a mark a column: whether the UPDATE sets it
// and whether the WHERE tests it, for a blank or a stored old value. The key is always tested
// (by its own "= ?") and never by a mark.
constexpr char kLeft = '.', kTested = 'v', kTestedBlank = 'b', kSetOnly = 's';

/// Rows one statement writes at most, and the parameters it binds at most (the least limit any
/// build of SQLite has).
constexpr int kBatchRows = 100;
constexpr int kBatchParameters = 999;

/// The UPDATE or DELETE of rows of a shape: of one row (`rows` 0), its values bound in the order
/// writeRow gathers them; of `rows` rows (an UPDATE on SQLite), each row's values in that order
/// in a row of a VALUES list that the UPDATE joins by the key.
QString statementText(const Plan &plan, const std::string &shape, int rows)
{
    const bool deleted = shape[0] == 'D';
    const char *marks = shape.data() + 1;
    const int columnCount = int(plan.columns.size());
    const Column *columns = plan.columns.data();
    const auto tested = [&](int i) { return marks[i] == kTested || marks[i] == kTestedBlank; };
    const QString table = rows > 0 ? plan.table : QString();
    const auto column = [&](int number) { return kRowsName + QStringLiteral(".column") + QString::number(number); };
    QString sqlText;
    int set = 0;
    if (deleted) {
        sqlText = QStringLiteral("DELETE FROM %1").arg(plan.table);
    } else {
        sqlText = QStringLiteral("UPDATE %1 SET ").arg(plan.table);
        for (int i = 0; i < columnCount; ++i) {
            if (marks[i] == kLeft) continue;
            if (set > 0) sqlText += QStringLiteral(", ");
            ++set;
            sqlText += columns[i].name + (rows > 0 ? QStringLiteral(" = ") + column(set) : QStringLiteral(" = ?"));
        }
    }
    // The set values come first, then the key: a tested column's old value is the next.
    int perRow = set + 1;
    for (int i = 0; i < columnCount; ++i)
        if (tested(i) && takesMatchValue(columns[i], marks[i] == kTestedBlank)) ++perRow;
    const QString &key = columns[std::size_t(plan.keyColumn)].name;
    if (rows > 0) {
        QString row = QStringLiteral("(?");
        for (int k = 1; k < perRow; ++k) row += QStringLiteral(", ?");
        row += QLatin1Char(')');
        sqlText += QStringLiteral(" FROM (VALUES ") + row;
        for (int r = 1; r < rows; ++r) sqlText += QStringLiteral(", ") + row;
        sqlText += QStringLiteral(") AS ") + kRowsName + QStringLiteral(" WHERE %1.%2 = ").arg(table, key) + column(set + 1);
    } else {
        sqlText += QStringLiteral(" WHERE %1 = ?").arg(key);
    }
    int number = 1 + set;
    for (int i = 0; i < columnCount; ++i) {
        if (!tested(i)) continue;
        const bool blank = marks[i] == kTestedBlank;
        sqlText += QStringLiteral(" AND ") + matchText(columns[i], blank, plan.dialect, number + 1, table);
        if (takesMatchValue(columns[i], blank)) ++number;
    }
    return sqlText;
}

/// Runs a statement of one row by its key and tells what it found.
bool runKeyed(Connection &conn, const Plan &plan, const QString &sql, const std::vector<const Value *> &params,
              const Value &oldKey, QString *error)
{
    int affected = -1;
    if (!run(conn, sql, params, &affected, error)) return false;
    if (affected == 1) return true;
    if (affected == 0)
        return fail(error, QStringLiteral("%1 %2 = %3 was changed or deleted by another user since it was read")
                               .arg(plan.table, plan.keyName, keyText(oldKey)));
    if (affected > 1)
        return fail(error, QStringLiteral("%1 holds more than one row with %2 = %3").arg(plan.table, plan.keyName, keyText(oldKey)));
    return fail(error, QStringLiteral("the database did not tell how many rows of %1 it wrote").arg(plan.table));
}

} // namespace

// As many rows as a statement takes at a time, the rest in statements of 64, 32, ... rows (a few
// texts to prepare, whatever their count), the last row alone by the statement of one row.
bool flushBatch(Connection &conn, Plan &plan, QString *error)
{
    Plan::Batch &b = plan.batch;
    if (b.rows == 0) return true;
    bool ok = true;
    for (int done = 0; ok && done < b.rows;) {
        const int left = b.rows - done;
        const int k = left >= b.cap ? b.cap : int(std::bit_floor(unsigned(left)));
        const auto first = b.params.begin() + std::ptrdiff_t(done) * b.perRow;
        b.chunk.assign(first, first + std::ptrdiff_t(k) * b.perRow);
        if (k == 1) {
            ok = runKeyed(conn, plan, b.single, b.chunk, *b.keys[std::size_t(done)], error);
        } else {
            const QByteArray name = QByteArray::fromStdString(b.shape) + '*' + QByteArray::number(k);
            auto it = plan.statements.find(name);
            if (it == plan.statements.end()) it = plan.statements.insert(name, statementText(plan, b.shape, k));
            int affected = -1;
            ok = run(conn, *it, b.chunk, &affected, error);
            // The key is the table's own and no key is gathered twice unnoticed (two rows of one
            // key write one row): k rows written are the k rows, each as it was read.
            if (ok && affected != k) {
                ok = fail(error, QStringLiteral("%1: of %2 rows written together, %3 were found as they were read")
                                     .arg(plan.table).arg(k).arg(affected));
            }
            if (!ok) plan.batchFailed = true;
        }
        done += k;
    }
    b.rows = 0;
    b.params.clear();
    b.fitted.clear();
    b.keys.clear();
    return ok;
}

namespace {

/// Gathers the row whose statement writeRow has made (its parameters in `plan.params`), writing
/// what was gathered before when the row's shape differs or the gathering is full.
bool gatherRow(Connection &conn, Plan &plan, const Value &oldKey, QString *error)
{
    Plan::Batch &b = plan.batch;
    if (b.rows > 0 && b.shape != plan.shape && !flushBatch(conn, plan, error)) return false;
    if (b.rows == 0) {
        const int perRow = int(plan.params.size());
        const int cap = std::min(kBatchRows, kBatchParameters / std::max(perRow, 1));
        if (cap < 2) return runKeyed(conn, plan, plan.lastSql, plan.params, oldKey, error);
        b.shape = plan.shape;
        b.single = plan.lastSql;
        b.perRow = perRow;
        b.cap = cap;
        b.params.reserve(std::size_t(cap) * std::size_t(perRow));
        b.fitted.reserve(std::size_t(cap) * plan.columns.size());
        b.keys.reserve(std::size_t(cap));
    } else if (b.rows == 1 && !plan.keyUnique) {
        // Many rows in one statement are told apart by the key only where the table holds each
        // key once; elsewhere every row goes alone, the one gathered first.
        plan.keyUnique = conn.isUniqueField(plan.table, plan.keyName).value_or(false);
        if (!*plan.keyUnique) {
            plan.batching = false;
            if (!flushBatch(conn, plan, error)) return false;
            return runKeyed(conn, plan, plan.lastSql, plan.params, oldKey, error);
        }
    }
    const Value *fittedBegin = plan.fittedValues.data();
    const Value *fittedEnd = fittedBegin + plan.fittedValues.size();
    for (const Value *v : plan.params) {
        if (v >= fittedBegin && v < fittedEnd) {
            // A value fitted into the row's scratch, which the next row empties.
            b.fitted.push_back(*v);
            v = &b.fitted.back();
        }
        b.params.push_back(v);
    }
    b.keys.push_back(&oldKey);
    if (++b.rows == b.cap) return flushBatch(conn, plan, error);
    return true;
}

} // namespace

bool writeRow(Connection &conn, Plan &plan, const Cursor &cursor, int recno, const StoredRow &base, StoredRow *after,
              QString *error)
{
    const bool deleted = cursor.isDeleted(recno);
    if (after) {
        after->exists = !deleted;
        after->values.clear();
        after->values.reserve(plan.columns.size());
        for (const Column &c : plan.columns) after->values.push_back(cursor.valueAt(recno, c.field));
    }
    if (!base.exists && deleted) return true; // never stored, or its delete already committed
    const Column &keyCol = plan.columns[std::size_t(plan.keyColumn)];
    // The plan's scratch, emptied for this row: the values bound (pointers into the cursor, the
    // base and the fitted values) and the statement's shape.
    std::vector<const Value *> &params = plan.params;
    std::string &shape = plan.shape;
    params.clear();
    plan.fittedValues.clear();

    if (!base.exists) {
        const Value &key = cursor.valueAt(recno, keyCol.field);
        if (isBlank(key))
            return fail(error, QStringLiteral("a new row of %1 has no key %2").arg(plan.table, plan.keyName));
        for (const Column &c : plan.columns)
            if (!fitted(plan, c, cursor.valueAt(recno, c.field), error)) return false;
        if (!flushBatch(conn, plan, error)) return false;
        return run(conn, plan.insertSql, params, nullptr, error);
    }

    const int columnCount = int(plan.columns.size());
    // The row's values and old values, looked up once: a save reads every written column twice.
    const Cursor::RowValues row = cursor.rowValues(recno);
    if (!row.now) return fail(error, QStringLiteral("%1 has no record %2").arg(cursor.alias()).arg(recno));
    const Column *columns = plan.columns.data();
    const auto oldOf = [&](int i) -> const Value & {
        return base.cursorOld ? row.old[columns[i].field] : base.values[std::size_t(i)];
    };
    const Value &oldKey = oldOf(plan.keyColumn);
    if (isBlank(oldKey)) return fail(error, QStringLiteral("a row of %1 has no key %2").arg(plan.table, plan.keyName));
    if (shape.size() != std::size_t(columnCount) + 1) shape.assign(std::size_t(columnCount) + 1, kLeft);
    char *marks = shape.data() + 1;
    bool any = false;
    if (deleted) {
        shape[0] = 'D';
        for (int i = 0; i < columnCount; ++i)
            marks[i] = i == plan.keyColumn ? kLeft : isBlank(oldOf(i)) ? kTestedBlank : kTested;
    } else {
        shape[0] = 'U';
        for (int i = 0; i < columnCount; ++i) {
            const Value &now = row.now[columns[i].field];
            const Value &old = oldOf(i);
            if (sameStoredValue(now, old)) {
                marks[i] = kLeft;
                continue;
            }
            if (!fitted(plan, columns[i], now, error)) return false;
            any = true;
            marks[i] = i == plan.keyColumn ? kSetOnly : isBlank(old) ? kTestedBlank : kTested;
        }
        if (!any) return true; // nothing the table holds has changed
    }
    const auto tested = [&](int i) { return marks[i] == kTested || marks[i] == kTestedBlank; };

    // The shape is a few characters: compared in place, not through the C library's memcmp.
    const bool sameShape = shape.size() == plan.lastShape.size() && std::equal(shape.begin(), shape.end(), plan.lastShape.begin(),
                                                                                [](char x, char y) { return x == y; });
    if (!sameShape || plan.lastSql.isEmpty()) {
        auto it = plan.statements.find(QByteArray::fromRawData(shape.data(), qsizetype(shape.size())));
        if (it == plan.statements.end())
            it = plan.statements.insert(QByteArray(shape.data(), qsizetype(shape.size())), statementText(plan, shape, 0));
        plan.lastShape = shape;
        plan.lastSql = *it;
    }
    params.push_back(&oldKey);
    for (int i = 0; i < columnCount; ++i)
        if (tested(i) && takesMatchValue(columns[i], marks[i] == kTestedBlank)) params.push_back(&oldOf(i));

    // An UPDATE that keeps a number key, of old values read from the cursor (which stays as it
    // is while the rows are written), waits for others of its shape.
    if (plan.batching && !deleted && marks[plan.keyColumn] == kLeft && base.cursorOld && isNumericType(keyCol.def.type))
        return gatherRow(conn, plan, oldKey, error);
    if (!flushBatch(conn, plan, error)) return false;
    return runKeyed(conn, plan, plan.lastSql, params, oldKey, error);
}

} // namespace wb

std::optional<UpdateTarget> UpdateTarget::forTable(Connection &conn, const Cursor &cursor, const QString &table,
                                                   const QString &keyField, QString *error)
{
    const auto defs = conn.tableColumns(table);
    if (!defs) {
        if (error) *error = conn.lastError();
        return std::nullopt;
    }
    UpdateTarget t;
    t.table = table;
    t.keyField = keyField;
    bool hasKey = false;
    for (int f = 0; f < cursor.fieldCount(); ++f) {
        const int k = fieldIndex(*defs, cursor.fields()[std::size_t(f)].name, f);
        if (k < 0) continue;
        const QString &column = (*defs)[std::size_t(k)].name;
        if (column.compare(keyField, Qt::CaseInsensitive) == 0) hasKey = true;
        t.columns.emplace_back(f, column);
    }
    if (!hasKey) {
        if (error) *error = QStringLiteral("the key field %1 of %2 is not a field of %3").arg(keyField, table, cursor.alias());
        return std::nullopt;
    }
    return t;
}

bool writeCursor(Connection &conn, Cursor &cursor, const UpdateTarget &target, QString *error)
{
    auto plan = wb::makePlan(conn, cursor, target, error);
    if (!plan) return false;
    // Inside a transaction that wrote the cursor before, a row may differ from what was written
    // though nothing is pending.
    if (!cursor.hasPendingChanges() && !wb::journalled(conn, cursor, *plan)) return true;
    const int depth = conn.transactionDepth();
    // As a save: many rows in a statement first, a row at a time should such a statement fail.
    for (const bool batched : {true, false}) {
        if (!conn.begin()) return wb::fail(error, conn.lastError());
        if (!wb::writeRows(conn, cursor, *plan, depth > 0, batched, error)) {
            conn.rollback();
            if (batched && plan->batchFailed && conn.transactionDepth() == depth) continue;
            return false;
        }
        if (!conn.commit()) {
            // A failed outermost commit has rolled back already; a savepoint that could not be
            // released is rolled back here.
            const QString message = conn.lastError();
            if (conn.transactionDepth() > depth) conn.rollback();
            return wb::fail(error, message);
        }
        return true;
    }
    return wb::fail(error, QStringLiteral("the rows were not written"));
}

} // namespace engine
