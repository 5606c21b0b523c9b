#include "sqliteread.h"

#include "sqlvalues.h"
#include "textwidth.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <array>
#include <cmath>

namespace engine::sqliteread {

namespace {

/// Hands a kept statement back (reset, its values dropped) when the read ends.
struct Held {
    sqlitewrite::Statements &statements;
    sqlite3_stmt *st;
    ~Held() { statements.release(st); }
};

Outcome failure(sqlite3 *h, const char *what, int code)
{
    Outcome out;
    out.error = QString::fromUtf8(sqlite3_errmsg(h)) + QLatin1Char(' ') + QLatin1String(what);
    out.code = QString::number(code);
    return out;
}

Outcome failure(const QString &message)
{
    Outcome out;
    out.error = message;
    return out;
}

/// The kept statement of `sql` with `params` bound; null, with the error in `out`, when the
/// database is not open or the statement cannot be prepared or bound.
sqlite3_stmt *boundStatement(sqlitewrite::Statements &statements, const QString &sql, const std::vector<Value> &params,
                             Outcome &out)
{
    if (!statements.handle()) {
        out = failure(QStringLiteral("the database is not open"));
        return nullptr;
    }
    sqlitewrite::Params bound;
    bound.values = params.data();
    bound.count = params.size();
    return statements.bound(sql, bound, &out.error, &out.code);
}

/// The driver type Qt gives a column: from its declared type, else from the first row's value.
QMetaType driverType(sqlite3_stmt *st, int column, bool haveRow)
{
    const char *declared = sqlite3_column_decltype(st, column);
    if (declared && *declared) {
        const QString t = QString::fromUtf8(declared).toLower();
        if (t == QLatin1String("integer") || t == QLatin1String("int")) return QMetaType::fromType<int>();
        if (t == QLatin1String("double") || t == QLatin1String("float") || t == QLatin1String("real")
            || t.startsWith(QLatin1String("numeric")))
            return QMetaType::fromType<double>();
        if (t == QLatin1String("blob")) return QMetaType::fromType<QByteArray>();
        if (t == QLatin1String("boolean") || t == QLatin1String("bool")) return QMetaType::fromType<bool>();
        return QMetaType::fromType<QString>();
    }
    if (!haveRow) return QMetaType();
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER: return QMetaType::fromType<int>();
    case SQLITE_FLOAT: return QMetaType::fromType<double>();
    case SQLITE_BLOB: return QMetaType::fromType<QByteArray>();
    case SQLITE_TEXT: return QMetaType::fromType<QString>();
    default: return QMetaType();
    }
}

/// A cell as Qt's SQLite driver reads it.
QVariant driverValue(sqlite3_stmt *st, int column)
{
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, column));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(st, column)), sqlite3_column_bytes(st, column));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)),
                                 sqlite3_column_bytes(st, column));
    }
}

/// The last few texts read from a C(n) column. The codes of a column repeat from row to row
/// (a currency, a scheme, the header of the lines that follow): a text equal to one of these
/// shares it, and costs no block of its own. A column whose texts do not repeat (names, keys)
/// would pay for the search and the keeping of every text in vain: after a run of texts that
/// found no equal one, the next ones are neither looked up nor kept, and then it tries again.
class RecentTexts {
public:
    /// The kept text equal to `n` ASCII bytes padded with blanks to `size` characters; null when
    /// none is (or the column is resting from the search).
    const QString *find(const unsigned char *p, int n, qsizetype size)
    {
        if (resting_ > 0) {
            --resting_;
            return nullptr;
        }
        const QString *same = search(p, n, size);
        if (same) {
            misses_ = 0;
        } else if (++misses_ == kMissesBeforeRest) {
            misses_ = 0;
            resting_ = kRestLength;
        }
        return same;
    }
    /// Keeps a text made for the column, unless the column is resting.
    void add(const QString &text)
    {
        if (resting_ > 0) return;
        texts_[next_] = text;
        next_ = (next_ + 1) % texts_.size();
    }

private:
    /// Texts in a row that found no equal one before the search rests, and texts it rests for.
    static constexpr int kMissesBeforeRest = 32;
    static constexpr int kRestLength = 480;

    const QString *search(const unsigned char *p, int n, qsizetype size) const
    {
        for (const QString &t : texts_) {
            if (t.size() != size) continue;
            // From the end: keys read in order differ in their last characters. The last
            // character and the first blank after it turn most other texts away at once.
            const char16_t *have = reinterpret_cast<const char16_t *>(t.constData());
            if (n > 0 && have[n - 1] != char16_t(p[n - 1])) continue;
            if (n < size && have[n] != u' ') continue;
            qsizetype i = size;
            while (i > n && have[i - 1] == u' ') --i;
            if (i > n) continue;
            while (i > 0 && have[i - 1] == char16_t(p[i - 1])) --i;
            if (i == 0) return &t;
        }
        return nullptr;
    }

    std::array<QString, 4> texts_;
    std::size_t next_ = 0;
    int misses_ = 0;
    int resting_ = 0;
};

/// A C(width) value from a column's UTF-8 text: padded with blanks to the width (a longer text
/// stays whole; the reader widens the column afterwards). ASCII texts are copied without decoding,
/// or share an equal text the column read shortly before.
Value paddedText(const unsigned char *p, int n, int width, RecentTexts &recent)
{
    bool ascii = true;
    for (int i = 0; i < n && ascii; ++i) ascii = p[i] < 0x80;
    if (!ascii) {
        return Value::text(padToWidth(QString::fromUtf8(reinterpret_cast<const char *>(p), n), width));
    }
    const qsizetype size = std::max(n, width);
    if (const QString *same = recent.find(p, n, size)) return Value::text(*same);
    QString s(size, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(s.data());
    for (int i = 0; i < n; ++i) out[i] = char16_t(p[i]);
    for (int i = n; i < width; ++i) out[i] = u' ';
    recent.add(s);
    return Value::text(s);
}

/// A cell of a catalogue column, converted as ResultReader converts the driver's value. The
/// cell is asked of the statement once (each statement call costs a turn of the connection's
/// lock and its error bookkeeping); its type, text and number are read from that value. The
/// value belongs to the row the statement stands on and is read on the connection's thread
/// before the next step, as the column calls would read it.
Value knownValue(sqlite3_stmt *st, int column, const FieldDef &def, const Value &nullValue, RecentTexts &recent)
{
    sqlite3_value *cell = sqlite3_column_value(st, column);
    const int type = sqlite3_value_type(cell);
    if (type == SQLITE_NULL) return nullValue;
    switch (def.type) {
    case Type::Character:
    case Type::Memo:
    case Type::Date:
    case Type::DateTime: {
        const auto *p = sqlite3_value_text(cell);
        if (!p) return nullValue;
        const int n = sqlite3_value_bytes(cell);
        switch (def.type) {
        case Type::Character: return paddedText(p, n, def.width, recent);
        case Type::Memo: return Value::memo(QString::fromUtf8(reinterpret_cast<const char *>(p), n));
        case Type::Date: {
            // Read from the text's bytes; a text that is no ISO date is an empty date.
            const auto day = sqlvalues::isoJulianDay(reinterpret_cast<const char *>(p), n);
            return Value::date(day ? QDate::fromJulianDay(*day) : QDate());
        }
        default: {
            const auto msecs = sqlvalues::isoWallMsecs(reinterpret_cast<const char *>(p), n);
            return msecs ? Value::wallDateTime(*msecs) : Value::dateTime(QDateTime());
        }
        }
    }
    case Type::Numeric: return Value::number(sqlite3_value_double(cell), def.decimals);
    case Type::Currency: return Value::currency(sqlite3_value_double(cell));
    case Type::Integer:
        return Value::integer(type == SQLITE_FLOAT ? std::int64_t(std::llround(sqlite3_value_double(cell)))
                                                   : std::int64_t(sqlite3_value_int64(cell)));
    case Type::Logical:
        if (type == SQLITE_TEXT) {
            return Value::logical(sqlvalues::logicalFromText(QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_value_text(cell)), sqlite3_value_bytes(cell))));
        }
        if (type == SQLITE_FLOAT) return Value::logical(sqlite3_value_double(cell) != 0.0);
        return Value::logical(sqlite3_value_int64(cell) != 0);
    default: break;
    }
    return Value();
}

} // namespace

sqlite3 *nativeHandle(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    if (!driver || !db.isOpen()) return nullptr;
    const QVariant h = driver->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

bool available(const QSqlDatabase &db) { return nativeHandle(db) != nullptr; }

Outcome query(sqlitewrite::Statements &statements, const QString &sql, const std::vector<Value> &params, NullReading nulls,
              const std::map<QString, std::vector<FieldDef>> &catalogue)
{
    // A statement read again (the next chunk of a read, the same lookup) is prepared only once.
    Outcome out;
    sqlite3_stmt *st = boundStatement(statements, sql, params, out);
    if (!st) return out;
    sqlite3 *h = statements.handle();
    const Held s{statements, st};

    int rc = sqlite3_step(s.st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failure(h, "Unable to fetch row", rc);

    const int n = sqlite3_column_count(s.st);
    const std::size_t columns = std::size_t(n);
    sqlvalues::ResultReader reader(Dialect::SQLite, nulls);
    std::vector<Value> nullValues(columns);
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(s.st, i)).remove(QLatin1Char('"'));
        const FieldDef *known = nullptr;
        // A column of a table is known by the name it has there, not by the name the query gives
        // it ("SELECT tecaj AS uq_id" reads tecaj's values, of tecaj's type).
        const char *table = sqlite3_column_table_name(s.st, i);
        const char *origin = sqlite3_column_origin_name(s.st, i);
        if (table && origin) {
            const auto t = catalogue.find(QString::fromUtf8(table).remove(QLatin1Char('"')).trimmed().toLower());
            if (t != catalogue.end()) {
                const int k = fieldIndex(t->second, QString::fromUtf8(origin), i);
                if (k >= 0) known = &t->second[std::size_t(k)];
            }
        }
        if (known) {
            FieldDef def = *known;
            def.name = name;
            nullValues[std::size_t(i)] = nulls == NullReading::AsBlank ? def.blank() : Value::null(def.type);
            reader.addKnownColumn(def);
        } else {
            reader.addComputedColumn(name, driverType(s.st, i, rc == SQLITE_ROW), -1, -1);
        }
    }

    std::vector<QVariant> cells(columns);
    std::vector<RecentTexts> recent(columns); // of the C(n) columns
    while (rc == SQLITE_ROW) {
        std::vector<Value> values;
        values.reserve(columns);
        for (int i = 0; i < n; ++i) {
            const std::size_t c = std::size_t(i);
            if (reader.isKnown(c)) {
                values.push_back(knownValue(s.st, i, reader.column(c), nullValues[c], recent[c]));
            } else {
                values.emplace_back();
                cells[c] = driverValue(s.st, i);
            }
        }
        reader.addConvertedRow(std::move(values), cells);
        rc = sqlite3_step(s.st);
    }
    if (rc != SQLITE_DONE) return failure(h, "Unable to fetch row", rc);

    out.result.emplace();
    reader.finish(out.result->fields, out.result->rows, &out.result->fitted);
    return out;
}

namespace {

/// The row a statement stands on, read cell by cell straight from SQLite.
class StatementRow final : public ScannedRow {
public:
    explicit StatementRow(sqlite3_stmt *st) : st_(st) {}
    QByteArrayView utf8(int column) const override
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st_, column));
        return p ? QByteArrayView(p, sqlite3_column_bytes(st_, column)) : QByteArrayView();
    }
    qint64 integer(int column) const override
    {
        switch (sqlite3_column_type(st_, column)) {
        case SQLITE_INTEGER: return qint64(sqlite3_column_int64(st_, column));
        case SQLITE_FLOAT: return qint64(std::llround(sqlite3_column_double(st_, column)));
        default: return 0;
        }
    }
    double number(int column) const override { return sqlite3_column_double(st_, column); }

private:
    sqlite3_stmt *st_;
};

} // namespace

sqlvalues::ReadOutcome scan(sqlitewrite::Statements &statements, const QString &sql, const std::vector<Value> &params,
                            const std::function<void(const ScannedRow &)> &each)
{
    Outcome out;
    sqlite3_stmt *st = boundStatement(statements, sql, params, out);
    if (!st) return out;
    sqlite3 *h = statements.handle();
    const Held s{statements, st};
    const StatementRow row(s.st);
    int rc = sqlite3_step(s.st);
    while (rc == SQLITE_ROW) {
        each(row);
        rc = sqlite3_step(s.st);
    }
    if (rc != SQLITE_DONE) return failure(h, "Unable to fetch row", rc);
    return out;
}

} // namespace engine::sqliteread
