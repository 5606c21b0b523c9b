/*
 * Runs a statement directly on the ODBC handle of an open Qt connection and reads its result.
 * query() binds the parameters, executes, and then describes the columns, sorting them into known
 * ones, which the catalogue has a field definition for, and computed ones. Each fetched row is
 * read cell by cell through a Row, by knownValue() or driverValue(), and passed to the
 * ResultReader, which hands over fields and rows at the end. Errors leave through failure(), which
 * has to read the diagnostics while the handle still exists.
 */
#include "odbcread.h"

#include "textwidth.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <QSqlDriver>

#include <sql.h>
#include <sqlext.h>

#include <cmath>

namespace engine::odbcread {

namespace {

// The casts between SQLWCHAR, char16_t and QChar pointers below depend on this; with wider units
// they would misread every text.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the ODBC wide characters must be UTF-16 units");

bool ok(SQLRETURN rc) { return SQL_SUCCEEDED(rc); }

/// Frees its statement handle when it ends.
struct Statement {
    SQLHSTMT st = SQL_NULL_HSTMT;
    ~Statement()
    {
        // Covers each way out of query(). A returned failure() is built before the local variables
        // are destroyed, so the diagnostics are read before the handle goes.
        if (st != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, st);
    }
};

// The connection handle stays the property of Qt's driver and is only borrowed here. A null handle
// stands for a closed database or another driver, and available() and query() both rely on that.
SQLHDBC handleOf(const QSqlDatabase &db)
{
    if (!db.isOpen() || db.driverName() != QLatin1String("QODBC")) return SQL_NULL_HDBC;
    const QSqlDriver *driver = db.driver();
    if (!driver) return SQL_NULL_HDBC;
    const QVariant h = driver->handle();
    // The variant's bytes are read as a handle below, which is only valid if it really holds a
    // plain pointer, so its type name is compared first.
    if (!h.isValid() || qstrcmp(h.typeName(), "void*") != 0) return SQL_NULL_HDBC;
    return *static_cast<const SQLHDBC *>(h.constData());
}

QString wide(const SQLWCHAR *text, qsizetype length)
{
    // Some drivers count a trailing NUL in the length or leave stray bytes behind it.
    qsizetype n = 0;
    while (n < length && text[n] != 0) ++n;
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), n);
}

/// The driver's diagnostics of a statement: the messages joined, and the native codes.
sqlvalues::ReadOutcome failure(SQLSMALLINT handleType, SQLHANDLE handle, const char *what)
{
    sqlvalues::ReadOutcome out;
    QStringList messages, codes;
    // Diagnostic records are numbered from 1 and read until the call no longer succeeds. Two
    // records "A" and "B" with native codes 1 and 7 give an error beginning "A B QODBC: " and the
    // code "1;7".
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLWCHAR message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, i, state, &native, message, SQL_MAX_MESSAGE_LENGTH, &length);
        if (!ok(rc)) break;
        // For a message that was cut, the reported length is that of the whole message, so it is
        // limited to what the buffer holds.
        messages << wide(message, std::min<qsizetype>(length, SQL_MAX_MESSAGE_LENGTH));
        codes << QString::number(native);
    }
    out.error = messages.join(QLatin1Char(' ')) + QStringLiteral(" QODBC: ") + QLatin1String(what);
    out.code = codes.join(QLatin1Char(';'));
    return out;
}

/// The type Qt's ODBC driver gives a column of an SQL type.
QMetaType driverType(SQLSMALLINT sqlType, bool isSigned)
{
    // Used for computed columns, which have no field definition. The type chosen here also decides
    // in driverValue() which C type the cell is fetched as; SQL types not listed are read as raw
    // bytes.
    switch (sqlType) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_FLOAT:
    case SQL_DOUBLE: return QMetaType::fromType<double>();
    case SQL_REAL: return QMetaType::fromType<float>();
    case SQL_SMALLINT: return isSigned ? QMetaType::fromType<short>() : QMetaType::fromType<ushort>();
    case SQL_INTEGER:
    case SQL_BIT: return isSigned ? QMetaType::fromType<int>() : QMetaType::fromType<uint>();
    case SQL_TINYINT: return QMetaType::fromType<uint>();
    case SQL_BIGINT: return isSigned ? QMetaType::fromType<qlonglong>() : QMetaType::fromType<qulonglong>();
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return QMetaType::fromType<QByteArray>();
    case SQL_DATE:
    case SQL_TYPE_DATE: return QMetaType::fromType<QDate>();
    case SQL_TIME:
    case SQL_TYPE_TIME: return QMetaType::fromType<QTime>();
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return QMetaType::fromType<QDateTime>();
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_GUID:
    case SQL_LONGVARCHAR: return QMetaType::fromType<QString>();
    default: return QMetaType::fromType<QByteArray>();
    }
}

bool isCharacterType(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_GUID: return true;
    default: return false;
    }
}

/// Reads the columns of the current row in order, each once.
class Row {
public:
    explicit Row(SQLHSTMT st) : st_(st) {}

    // The readers return false both for NULL and for an error, and this flag is what tells the two
    // apart. It is never reset, so each fetched row gets a new Row.
    bool failed() const { return failed_; }

    /// A text cell as UTF-16, read in pieces when long; `width` is the room to reserve.
    bool text(SQLUSMALLINT column, QString &out, int width = 0)
    {
        SQLWCHAR buffer[1024];
        SQLLEN indicator = 0;
        out.clear();
        for (;;) {
            // Each call continues where the last one stopped. A text of 3000 characters comes as
            // 1023, 1023 and 954, because one of the 1024 units is taken by the closing NUL, and
            // the indicator gives the bytes that were left before the call: 6000, 3954 and 1908.
            const SQLRETURN rc = SQLGetData(st_, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
            // The previous piece was the last one, so what has been gathered is the complete text.
            if (rc == SQL_NO_DATA) return true;
            if (!ok(rc)) return fail();
            if (indicator == SQL_NULL_DATA) return false;
            const qsizetype room = qsizetype(std::size(buffer)) - 1;
            // SQL_SUCCESS_WITH_INFO can also carry a warning that has nothing to do with length,
            // so a piece counts as cut only if the remaining length is unknown or larger than the
            // room.
            if (rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator / qsizetype(sizeof(SQLWCHAR)) > room)) {
                // The first piece tells the whole length, so room for it is reserved once and
                // later pieces need no regrowth.
                if (out.isEmpty() && indicator != SQL_NO_TOTAL)
                    out.reserve(std::max<qsizetype>(indicator / qsizetype(sizeof(SQLWCHAR)), width));
                out.append(reinterpret_cast<const QChar *>(buffer), room);
                continue;
            }
            const qsizetype n = indicator / qsizetype(sizeof(SQLWCHAR));
            if (out.isEmpty()) {
                out.reserve(std::max<qsizetype>(n, width));
                out.append(reinterpret_cast<const QChar *>(buffer), n);
            } else {
                out.append(reinterpret_cast<const QChar *>(buffer), n);
            }
            return true;
        }
    }

    // T must be the C structure or number that belongs to `cType`, since the driver writes
    // straight into it. On NULL the content of `out` carries no meaning and callers use their null
    // value instead.
    template <class T> bool fixed(SQLUSMALLINT column, SQLSMALLINT cType, T &out)
    {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(st_, column, cType, &out, sizeof out, &indicator);
        if (!ok(rc)) return fail();
        return indicator != SQL_NULL_DATA;
    }

    bool bytes(SQLUSMALLINT column, QByteArray &out)
    {
        char buffer[4096];
        SQLLEN indicator = 0;
        out.clear();
        for (;;) {
            const SQLRETURN rc = SQLGetData(st_, column, SQL_C_BINARY, buffer, sizeof buffer, &indicator);
            if (rc == SQL_NO_DATA) return true;
            if (!ok(rc)) return fail();
            if (indicator == SQL_NULL_DATA) return false;
            // Binary data has no closing NUL, so a cut piece fills the whole buffer: 10000 bytes
            // arrive as 4096, 4096 and 1808.
            if (rc == SQL_SUCCESS_WITH_INFO) {
                out.append(buffer, sizeof buffer);
                continue;
            }
            out.append(buffer, qsizetype(indicator));
            return true;
        }
    }

private:
    bool fail()
    {
        failed_ = true;
        return false;
    }

    SQLHSTMT st_;
    bool failed_ = false;
};

QDate dateOf(const SQL_DATE_STRUCT &d) { return QDate(d.year, d.month, d.day); }

QDateTime dateTimeOf(const SQL_TIMESTAMP_STRUCT &t)
{
    // ODBC counts the fraction in billionths of a second; 123456789 becomes 123 ms and the finer
    // digits are dropped.
    return makeDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000)));
}

/// How a catalogue column's cells are read.
struct KnownColumn {
    SQLSMALLINT sqlType = 0;
    // The value a NULL cell takes. query() prepares it once per column, as the field's blank or as
    // a typed null, depending on the null reading asked for.
    Value nullValue;
};

// The catalogue's field type, not the type the driver reports, decides how a cell is fetched, and
// the driver converts. After a read error this also returns the null value, so the caller has to
// ask row.failed() before using the result.
Value knownValue(Row &row, SQLUSMALLINT column, const FieldDef &def, const KnownColumn &k)
{
    switch (def.type) {
    case Type::Character: {
        QString s;
        if (!row.text(column, s, def.width)) return k.nullValue;
        return Value::text(padToWidth(s, def.width));
    }
    case Type::Memo: {
        QString s;
        return row.text(column, s) ? Value::memo(s) : k.nullValue;
    }
    case Type::Numeric:
    case Type::Currency: {
        SQLDOUBLE d = 0;
        if (!row.fixed(column, SQL_C_DOUBLE, d)) return k.nullValue;
        // The decimals come from the field definition, so they do not depend on the scale reported
        // for the result.
        return def.type == Type::Numeric ? Value::number(d, def.decimals) : Value::currency(d);
    }
    case Type::Integer: {
        SQLBIGINT i = 0;
        return row.fixed(column, SQL_C_SBIGINT, i) ? Value::integer(i) : k.nullValue;
    }
    case Type::Date: {
        SQL_DATE_STRUCT d{};
        return row.fixed(column, SQL_C_TYPE_DATE, d) ? Value::date(dateOf(d)) : k.nullValue;
    }
    case Type::DateTime: {
        SQL_TIMESTAMP_STRUCT t{};
        return row.fixed(column, SQL_C_TYPE_TIMESTAMP, t) ? Value::dateTime(dateTimeOf(t)) : k.nullValue;
    }
    case Type::Logical: {
        // A logical may be stored as text or as a number. Text goes through logicalFromText(); for
        // a number, 0 is false and anything else is true.
        if (isCharacterType(k.sqlType)) {
            QString s;
            return row.text(column, s) ? Value::logical(sqlvalues::logicalFromText(s)) : k.nullValue;
        }
        SQLDOUBLE d = 0;
        return row.fixed(column, SQL_C_DOUBLE, d) ? Value::logical(d != 0.0) : k.nullValue;
    }
    case Type::Null: break;
    }
    return Value();
}

/// A cell of a computed column as Qt's ODBC driver reads it for the column's type.
QVariant driverValue(Row &row, SQLUSMALLINT column, QMetaType type)
{
    // Null but typed, so a NULL cell still tells which type its column has.
    const QVariant null(type);
    switch (type.id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        SQLBIGINT i = 0;
        // Integer columns of all widths are fetched as 64 bits and delivered as qlonglong, also
        // where the column's own type is narrower or unsigned.
        return row.fixed(column, SQL_C_SBIGINT, i) ? QVariant(qlonglong(i)) : null;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        SQLDOUBLE d = 0;
        return row.fixed(column, SQL_C_DOUBLE, d) ? QVariant(double(d)) : null;
    }
    case QMetaType::QDate: {
        SQL_DATE_STRUCT d{};
        return row.fixed(column, SQL_C_TYPE_DATE, d) ? QVariant(dateOf(d)) : null;
    }
    case QMetaType::QTime: {
        SQL_TIME_STRUCT t{};
        return row.fixed(column, SQL_C_TYPE_TIME, t) ? QVariant(QTime(t.hour, t.minute, t.second)) : null;
    }
    case QMetaType::QDateTime: {
        SQL_TIMESTAMP_STRUCT t{};
        return row.fixed(column, SQL_C_TYPE_TIMESTAMP, t) ? QVariant(dateTimeOf(t)) : null;
    }
    case QMetaType::QString: {
        QString s;
        return row.text(column, s) ? QVariant(s) : null;
    }
    default: {
        QByteArray b;
        return row.bytes(column, b) ? QVariant(b) : null;
    }
    }
}

/// One bound parameter: the value as Qt's ODBC driver binds its QVariant, kept alive until the
/// statement has run.
struct Parameter {
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_WVARCHAR;
    SQLULEN columnSize = 0;
    SQLSMALLINT digits = 0;
    // The length in bytes, or SQL_NULL_DATA. The driver reads it through its address when the
    // statement runs, so neither it nor the value may move between binding and execution.
    SQLLEN indicator = 0;
    QString text;
    // Only the member that matches `cType` is in use. All members start at the same address, which
    // is why data() can pass the union itself for any of them.
    union {
        SQLDOUBLE number;
        SQLBIGINT integer;
        SQLINTEGER small;
        SQL_DATE_STRUCT date;
        SQL_TIMESTAMP_STRUCT stamp;
    } fixed{};

    explicit Parameter(const QVariant &v)
    {
        const bool null = v.isNull();
        switch (v.metaType().id()) {
        case QMetaType::Double:
            set(SQL_C_DOUBLE, SQL_DOUBLE, 15, sizeof fixed.number);
            // For a null the storage keeps its zeros, and the indicator set at the end marks it as
            // NULL; the SQL type is still the right one.
            if (!null) fixed.number = v.toDouble();
            break;
        case QMetaType::LongLong:
            set(SQL_C_SBIGINT, SQL_BIGINT, 19, sizeof fixed.integer);
            if (!null) fixed.integer = v.toLongLong();
            break;
        case QMetaType::Int:
            set(SQL_C_SLONG, SQL_INTEGER, 10, sizeof fixed.small);
            if (!null) fixed.small = v.toInt();
            break;
        case QMetaType::QDate: {
            set(SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, sizeof fixed.date);
            const QDate d = v.toDate();
            if (!null) fixed.date = {SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())};
            break;
        }
        case QMetaType::QDateTime: {
            set(SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, sizeof fixed.stamp);
            // Three fractional digits match the milliseconds of a QTime. They are scaled back to
            // billionths below, so 250 ms becomes 250000000, the reverse of dateTimeOf().
            digits = 3;
            const QDateTime dt = v.toDateTime();
            if (!null) {
                const QDate d = dt.date();
                const QTime t = dt.time();
                fixed.stamp = {SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day()), SQLUSMALLINT(t.hour()),
                               SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second()), SQLUINTEGER(t.msec()) * 1000000u};
            }
            break;
        }
        default: {
            // Texts go as UTF-16; a long one as a long text, as Qt's driver sends it.
            text = v.toString();
            // Two bytes per UTF-16 unit: 127 units make 254 bytes and go as SQL_WVARCHAR, 128
            // units make 256 and go as SQL_WLONGVARCHAR.
            const SQLLEN bytes = SQLLEN(text.size()) * SQLLEN(sizeof(SQLWCHAR));
            cType = SQL_C_WCHAR;
            sqlType = bytes > 254 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            // An empty text still declares a size of 1, because a column size of 0 can be refused
            // as invalid.
            columnSize = SQLULEN(std::max<SQLLEN>(bytes, 1));
            indicator = bytes;
            break;
        }
        }
        // Has to come after the switch, since each branch stores a byte length in the indicator.
        if (null) indicator = SQL_NULL_DATA;
    }

    // Points into this object, either at the text's own buffer or at the union, so the parameter
    // must outlive the execution unchanged.
    SQLPOINTER data() { return cType == SQL_C_WCHAR ? SQLPOINTER(text.utf16()) : SQLPOINTER(&fixed); }
    SQLLEN bufferLength() const
    {
        return cType == SQL_C_WCHAR ? SQLLEN(text.size()) * SQLLEN(sizeof(SQLWCHAR)) : SQLLEN(sizeof fixed);
    }

private:
    void set(SQLSMALLINT c, SQLSMALLINT sql, SQLULEN size, std::size_t bytes)
    {
        cType = c;
        sqlType = sql;
        columnSize = size;
        indicator = SQLLEN(bytes);
    }
};

} // namespace

bool available(const QSqlDatabase &db) { return handleOf(db) != SQL_NULL_HDBC; }

sqlvalues::ReadOutcome query(const QSqlDatabase &db, const QString &sql, const std::vector<Value> &params, NullReading nulls,
                             const std::map<QString, std::vector<FieldDef>> &catalogue, Dialect dialect)
{
    const SQLHDBC dbc = handleOf(db);
    sqlvalues::ReadOutcome out;
    if (dbc == SQL_NULL_HDBC) {
        out.error = QStringLiteral("the database is not open");
        return out;
    }
    Statement s;
    // No statement exists yet when this fails, so the diagnostics are taken from the connection.
    if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &s.st))) return failure(SQL_HANDLE_DBC, dbc, "Unable to allocate statement");
    // Bound in one go with the statement: psqlODBC sends it, its parameters and the read in one
    // round trip, where Qt's driver prepares first.
    std::vector<Parameter> bound;
    bound.reserve(params.size());
    for (const Value &v : params) bound.emplace_back(sqlvalues::toBound(v, dialect));
    // Binding waits until the vector is complete, because ODBC keeps the addresses of values and
    // indicators and reads them during execution; a vector that still grew could move them.
    // Parameter numbers start at 1.
    for (std::size_t i = 0; i < bound.size(); ++i) {
        Parameter &p = bound[i];
        if (!ok(SQLBindParameter(s.st, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, p.cType, p.sqlType, p.columnSize, p.digits, p.data(),
                                 p.bufferLength(), &p.indicator)))
            return failure(SQL_HANDLE_STMT, s.st, "Unable to bind a parameter");
    }
    SQLRETURN rc = SQLExecDirectW(s.st, const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(sql.utf16())),
                                  SQLINTEGER(sql.size()));
    // SQL_NO_DATA is the answer of an UPDATE or DELETE that touched no row and is not an error.
    // Such a statement has no result columns and ends with an empty result.
    if (!ok(rc) && rc != SQL_NO_DATA) return failure(SQL_HANDLE_STMT, s.st, "Unable to execute statement");

    SQLSMALLINT n = 0;
    if (!ok(SQLNumResultCols(s.st, &n))) return failure(SQL_HANDLE_STMT, s.st, "Unable to count the columns");
    sqlvalues::ResultReader reader(dialect, nulls);
    std::vector<KnownColumn> known(std::size_t(std::max<SQLSMALLINT>(n, 0)));
    std::vector<QMetaType> computedTypes(known.size());
    for (SQLSMALLINT i = 0; i < n; ++i) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, sqlType = 0, scale = 0, nullable = 0;
        SQLULEN size = 0;
        if (!ok(SQLDescribeColW(s.st, SQLUSMALLINT(i + 1), name, SQLSMALLINT(std::size(name)), &nameLength, &sqlType, &size,
                                &scale, &nullable)))
            return failure(SQL_HANDLE_STMT, s.st, "Unable to describe a column");
        // The described length counts characters and may exceed the buffer for a cut name, hence
        // the limit. The attribute calls below report bytes instead and are divided by the unit
        // size.
        const QString columnName = wide(name, std::min<qsizetype>(nameLength, qsizetype(std::size(name)) - 1));
        // The attribute call's return code is not examined: if the driver does not answer, the
        // flag keeps SQL_FALSE and the column counts as signed.
        SQLLEN unsignedFlag = SQL_FALSE;
        SQLColAttributeW(s.st, SQLUSMALLINT(i + 1), SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &unsignedFlag);
        SQLWCHAR table[128] = {};
        SQLSMALLINT tableBytes = 0;
        QString tableName;
        // Only plain success counts. A name that did not fit gives SQL_SUCCESS_WITH_INFO, leaves
        // `tableName` empty, and the column is then read as a computed one. The name is
        // lower-cased for the catalogue lookup.
        if (SQLColAttributeW(s.st, SQLUSMALLINT(i + 1), SQL_DESC_BASE_TABLE_NAME, table, SQLSMALLINT(sizeof table), &tableBytes,
                             nullptr)
            == SQL_SUCCESS)
            tableName = wide(table, std::min<qsizetype>(tableBytes / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(table)) - 1))
                            .trimmed()
                            .toLower();
        const FieldDef *def = nullptr;
        if (!tableName.isEmpty()) {
            // A column of a table is known by the name it has there, not by the name the query
            // gives it ("SELECT tecaj AS uq_id" reads tecaj's values, of tecaj's type).
            SQLWCHAR base[256] = {};
            SQLSMALLINT baseBytes = 0;
            // The name in the result is the fallback when the driver gives no base column name.
            QString baseName = columnName;
            if (SQLColAttributeW(s.st, SQLUSMALLINT(i + 1), SQL_DESC_BASE_COLUMN_NAME, base, SQLSMALLINT(sizeof base),
                                 &baseBytes, nullptr)
                == SQL_SUCCESS) {
                const QString given = wide(base, std::min<qsizetype>(baseBytes / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(base)) - 1))
                                          .trimmed();
                if (!given.isEmpty()) baseName = given;
            }
            const auto t = catalogue.find(tableName);
            if (t != catalogue.end()) {
                const int k = fieldIndex(t->second, baseName, int(i));
                if (k >= 0) def = &t->second[std::size_t(k)];
            }
        }
        const std::size_t c = std::size_t(i);
        // A table or field that the catalogue does not have leaves `def` null, so the column is
        // handled as computed even though it comes from a table.
        if (def) {
            // A copy, because the result field keeps the catalogue's type and width but carries
            // the name the query gave it.
            FieldDef f = *def;
            f.name = columnName;
            known[c].sqlType = sqlType;
            known[c].nullValue = nulls == NullReading::AsBlank ? f.blank() : Value::null(f.type);
            reader.addKnownColumn(f);
        } else {
            computedTypes[c] = driverType(sqlType, unsignedFlag == SQL_FALSE);
            // A size or scale of 0 is passed on as -1, so a text column of size 30 and scale 0
            // gives 30 and -1.
            reader.addComputedColumn(columnName, computedTypes[c], size == 0 ? -1 : int(size), scale == 0 ? -1 : int(scale));
        }
    }

    // Reused for all rows: every computed column overwrites its slot in each row, and the slots of
    // known columns stay unset.
    std::vector<QVariant> cells(known.size());
    // Fetching from a statement without result columns would be an error, so the loop is skipped
    // for it.
    while (n > 0) {
        rc = SQLFetch(s.st);
        if (rc == SQL_NO_DATA) break;
        if (!ok(rc)) return failure(SQL_HANDLE_STMT, s.st, "Unable to fetch next");
        Row row(s.st);
        std::vector<Value> values(known.size());
        // Columns are read in ascending order and once each, because SQLGetData need not support
        // going back to an earlier column.
        for (std::size_t c = 0; c < known.size(); ++c) {
            const auto column = SQLUSMALLINT(c + 1);
            if (reader.isKnown(c)) values[c] = knownValue(row, column, reader.column(c), known[c]);
            else cells[c] = driverValue(row, column, computedTypes[c]);
            // Asked after each cell, before its value can be taken for a real NULL.
            if (row.failed()) return failure(SQL_HANDLE_STMT, s.st, "Unable to read a value");
        }
        reader.addConvertedRow(std::move(values), cells);
    }
    // The result is created only after the last row has been read, so an outcome returned from any
    // of the error paths above carries no partial rows.
    out.result.emplace();
    reader.finish(out.result->fields, out.result->rows, &out.result->fitted);
    return out;
}

} // namespace engine::odbcread
