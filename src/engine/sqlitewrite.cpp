#include "sqlitewrite.h"

#include "sqlvalues.h"

#include <sqlite3.h>

namespace engine::sqlitewrite {

namespace {

/// Prepared statements kept at most; the cache starts afresh beyond this.
constexpr qsizetype kLimit = 64;

bool failed(sqlite3 *h, const char *what, int rc, QString *error, QString *code)
{
    if (error) *error = QString::fromUtf8(sqlite3_errmsg(h)) + QLatin1Char(' ') + QLatin1String(what);
    if (code) *code = QString::number(rc);
    return false;
}

qsizetype withoutTrailingBlanks(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
    return n;
}

/// Appends the UTF-8 form of the first `length` characters of `text` (the database's encoding,
/// so SQLite stores the bytes as they are).
void appendUtf8(std::string &out, const QString &text, qsizetype length)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    // The ASCII beginning (mostly the whole text) is copied in one run.
    const std::size_t start = out.size();
    out.resize(start + std::size_t(length));
    char *ascii = out.data() + start;
    qsizetype i = 0;
    while (i < length && p[i] < 0x80) {
        ascii[i] = char(p[i]);
        ++i;
    }
    if (i == length) return;
    out.resize(start + std::size_t(i));
    for (; i < length; ++i) {
        char32_t c = p[i];
        if (c < 0x80) {
            out.push_back(char(c));
            continue;
        }
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && p[i + 1] >= 0xDC00 && p[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (p[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // a lone surrogate
        if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        }
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

/// Appends `value` as `width` decimal digits, with leading zeros.
void appendDigits(std::string &out, int value, int width)
{
    char digits[8];
    for (int i = width - 1; i >= 0; --i, value /= 10) digits[i] = char('0' + value % 10);
    out.append(digits, std::size_t(width));
}

/// Appends the ISO text of a date of the years 1 to 9999, with its clock time when it has
/// one: the text sqlvalues::toBound gives it on SQLite ("yyyy-MM-dd", then " HH:mm:ss" and
/// ".zzz" for milliseconds), made without QString or QVariant.
void appendIsoDate(std::string &out, const QDate &d, const QTime *t)
{
    appendDigits(out, d.year(), 4);
    out.push_back('-');
    appendDigits(out, d.month(), 2);
    out.push_back('-');
    appendDigits(out, d.day(), 2);
    if (!t) return;
    out.push_back(' ');
    appendDigits(out, t->hour(), 2);
    out.push_back(':');
    appendDigits(out, t->minute(), 2);
    out.push_back(':');
    appendDigits(out, t->second(), 2);
    if (t->msec() != 0) {
        out.push_back('.');
        appendDigits(out, t->msec(), 3);
    }
}

} // namespace

int Statements::bind(sqlite3_stmt *st, int index, const Value &v)
{
    if (v.isNull()) return sqlite3_bind_null(st, index);
    switch (v.type()) {
    case Type::Character:
    case Type::Memo: {
        // Texts are bound from the scratch once all are in it (it may grow meanwhile).
        const QString &text = v.textRef();
        const std::size_t start = text_.size();
        appendUtf8(text_, text, v.type() == Type::Character ? withoutTrailingBlanks(text) : text.size());
        texts_.push_back({index, start, text_.size() - start});
        return SQLITE_OK;
    }
    case Type::Numeric:
    case Type::Currency: return sqlite3_bind_double(st, index, v.toNumber());
    case Type::Integer: return sqlite3_bind_int64(st, index, v.toInteger());
    case Type::Logical: return sqlite3_bind_int(st, index, v.toBool() ? 1 : 0);
    case Type::Date:
    case Type::DateTime: {
        // Dates are stored as the ISO texts the reads parse; an empty date is NULL. The dates
        // of the years 1 to 9999 are written here, straight into the scratch as texts are.
        const bool withTime = v.type() == Type::DateTime;
        const QDateTime dt = withTime ? v.toDateTime() : QDateTime();
        const QDate d = withTime ? dt.date() : v.toDate();
        if (withTime ? !dt.isValid() : !d.isValid()) return sqlite3_bind_null(st, index);
        if (d.year() >= 1 && d.year() <= 9999) {
            const QTime t = withTime ? dt.time() : QTime();
            const std::size_t start = text_.size();
            appendIsoDate(text_, d, withTime ? &t : nullptr);
            texts_.push_back({index, start, text_.size() - start});
            return SQLITE_OK;
        }
        const QVariant b = sqlvalues::toBound(v, Dialect::SQLite);
        if (b.isNull()) return sqlite3_bind_null(st, index);
        const QByteArray text = b.toString().toUtf8();
        return sqlite3_bind_text(st, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    case Type::Null: break;
    }
    return sqlite3_bind_null(st, index);
}

Statements::~Statements() { clear(); }

void Statements::clear()
{
    for (sqlite3_stmt *st : std::as_const(statements_)) sqlite3_finalize(st);
    statements_.clear();
    lastSql_.clear();
    last_ = nullptr;
    handle_ = nullptr;
}

sqlite3_stmt *Statements::bound(const QString &sql, const Params &params, QString *error, QString *code)
{
    sqlite3 *h = handle_;
    // The same shared text as last time holds the same characters: it cannot change while
    // lastSql_ shares it.
    const bool again = last_ && sql.constData() == lastSql_.constData() && sql.size() == lastSql_.size();
    sqlite3_stmt *st = again ? last_ : statements_.value(sql);
    if (!st) {
        if (statements_.size() >= kLimit) {
            clear();
            handle_ = h;
        }
        const QByteArray text = sql.toUtf8();
        const char *tail = nullptr;
        const int rc = sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, &tail);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            failed(h, "Unable to execute statement", rc, error, code);
            return nullptr;
        }
        if (!st || (tail && !QByteArray(tail).trimmed().isEmpty())) {
            sqlite3_finalize(st);
            if (error) *error = st ? QStringLiteral("Unable to execute multiple statements at a time") : QStringLiteral("the statement is empty");
            if (code) code->clear();
            return nullptr;
        }
        statements_.insert(sql, st);
    }
    if (!again) {
        lastSql_ = sql;
        last_ = st;
    }
    if (sqlite3_bind_parameter_count(st) != int(params.count)) {
        if (error) *error = QStringLiteral("Parameter count mismatch");
        if (code) code->clear();
        return nullptr;
    }
    text_.clear();
    texts_.clear();
    int rc = SQLITE_OK;
    for (std::size_t i = 0; i < params.count && rc == SQLITE_OK; ++i) rc = bind(st, int(i) + 1, params.at(i));
    for (const TextParam &t : texts_) {
        if (rc != SQLITE_OK) break;
        rc = sqlite3_bind_text(st, t.index, text_.data() + t.start, int(t.length), SQLITE_STATIC);
    }
    if (rc != SQLITE_OK) {
        sqlite3_clear_bindings(st);
        failed(h, "Unable to bind parameters", rc, error, code);
        return nullptr;
    }
    return st;
}

void Statements::release(sqlite3_stmt *st)
{
    // The bindings stay: they point into the scratch without a copy, and no run steps the
    // statement before `bound` has bound every one of its parameters afresh.
    sqlite3_reset(st);
}

bool Statements::exec(const QString &sql, const Params &params, int *changes, QString *error, QString *code)
{
    if (changes) *changes = -1;
    sqlite3_stmt *st = bound(sql, params, error, code);
    if (!st) return false;
    int rc = sqlite3_step(st);
    while (rc == SQLITE_ROW) rc = sqlite3_step(st);
    const bool ok = rc == SQLITE_DONE;
    if (!ok) failed(handle_, "Unable to fetch row", rc, error, code);
    else if (changes) *changes = sqlite3_changes(handle_);
    release(st);
    return ok;
}

Statements &statementsOf(std::unique_ptr<Statements> &kept, sqlite3 *handle)
{
    if (!kept) kept = std::make_unique<Statements>();
    if (!kept->handle()) kept->setHandle(handle);
    return *kept;
}

} // namespace engine::sqlitewrite
