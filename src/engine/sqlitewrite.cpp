#include "sqlitewrite.h"

#include "sqlvalues.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

/// Room in the scratch for the UTF-8 form of `units` UTF-16 units: three bytes a unit at most
/// (a surrogate pair's four bytes take the room of its two units).
constexpr std::size_t utf8Room(qsizetype units) { return std::size_t(units) * 3; }
/// Room in the scratch for the ISO text of a date and time ("yyyy-MM-dd HH:mm:ss.zzz").
constexpr std::size_t kDateRoom = 24;

/// What `bind` answers for a text holding a NUL character, and for a text or date the scratch
/// has no room left for: no SQLite result code is negative.
constexpr int kRefusedNul = -1;
constexpr int kNoRoom = -2;

/// Writes the UTF-8 form of the `length` units at `p` (the database's encoding, so SQLite stores
/// the bytes as they are) at `out`, and returns the place after it; `nul` is set when one of the
/// units is a NUL character (the text is then not to be stored). The conversion looks at every
/// unit, so the search for NUL characters costs a test a group of four units here.
char *putUtf8(char *out, const char16_t *p, qsizetype length, bool &nul)
{
    qsizetype i = 0;
#ifdef __SSE2__
    // The ASCII beginning (mostly the whole text) is copied eight units at a time, each unit
    // narrowed to its byte.
    const __m128i zero = _mm_setzero_si128();
    const __m128i above = _mm_set1_epi16(short(0xFF80));
    for (; i + 8 <= length; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, above), zero)) != 0xFFFF) break;
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(units, zero)) != 0) nul = true;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(units, units));
        out += 8;
    }
#endif
    // Then four units at a time.
    for (; i + 4 <= length; i += 4) {
        std::uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        if (w & 0xFF80FF80FF80FF80ULL) break;
        if (holdsUnit(w, 0)) nul = true;
        out[0] = char(w);
        out[1] = char(w >> 16);
        out[2] = char(w >> 32);
        out[3] = char(w >> 48);
        out += 4;
    }
    for (; i < length; ++i) {
        char32_t c = p[i];
        if (c < 0x80) {
            if (c == 0) nul = true;
            *out++ = char(c);
            continue;
        }
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && p[i + 1] >= 0xDC00 && p[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (p[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // a lone surrogate
        if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

/// Writes `value` as `width` decimal digits, with leading zeros, and returns the place after.
char *putDigits(char *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10) out[i] = char('0' + value % 10);
    return out + width;
}

/// Writes the ISO text of a date of the years 1 to 9999, with its clock time when it has one:
/// the text sqlvalues::toBound gives it on SQLite ("yyyy-MM-dd", then " HH:mm:ss" and ".zzz"
/// for milliseconds), made without QString or QVariant; returns the place after it.
char *putIsoDate(char *out, const QDate &d, const QTime *t)
{
    out = putDigits(out, d.year(), 4);
    *out++ = '-';
    out = putDigits(out, d.month(), 2);
    *out++ = '-';
    out = putDigits(out, d.day(), 2);
    if (!t) return out;
    *out++ = ' ';
    out = putDigits(out, t->hour(), 2);
    *out++ = ':';
    out = putDigits(out, t->minute(), 2);
    *out++ = ':';
    out = putDigits(out, t->second(), 2);
    if (t->msec() != 0) {
        *out++ = '.';
        out = putDigits(out, t->msec(), 3);
    }
    return out;
}

} // namespace

// Inline into `bound`, its one caller: a save binds every value of every row through it.
[[gnu::always_inline]] inline int Statements::bind(sqlite3_stmt *st, int index, const Value &v, char *&out, const char *end)
{
    if (v.isNull()) return sqlite3_bind_null(st, index);
    switch (v.type()) {
    case Type::Character:
    case Type::Memo: {
        // Texts are written into the scratch and bound from there without a copy; one the
        // scratch has no room left for is refused, and `bound` binds every value again into
        // a larger scratch.
        const QString &text = v.textRef();
        const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
        const qsizetype length = v.type() == Type::Character ? rtrimmedLength(text) : text.size();
        if (utf8Room(length) > std::size_t(end - out)) return kNoRoom;
        const char *start = out;
        bool nul = false;
        out = putUtf8(out, p, length, nul);
        if (nul) return kRefusedNul;
        return sqlite3_bind_text(st, index, start, int(out - start), SQLITE_STATIC);
    }
    case Type::Numeric:
    case Type::Currency: return sqlite3_bind_double(st, index, v.toNumber());
    case Type::Integer: {
        // Integers are held as whole doubles: taken as they are, without the library's rounding
        // call that toInteger makes for any other.
        const double d = v.toNumber();
        if (d > -9.0e18 && d < 9.0e18) {
            const auto whole = std::int64_t(d);
            if (double(whole) == d) return sqlite3_bind_int64(st, index, whole);
        }
        return sqlite3_bind_int64(st, index, v.toInteger());
    }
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
            if (kDateRoom > std::size_t(end - out)) return kNoRoom;
            const QTime t = withTime ? dt.time() : QTime();
            const char *start = out;
            out = putIsoDate(out, d, withTime ? &t : nullptr);
            return sqlite3_bind_text(st, index, start, int(out - start), SQLITE_STATIC);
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
    refused_ = false;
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
    // The texts and dates are written into the scratch, which must not move while the values
    // written into it are bound: should it be too small for them all, it is made large enough
    // for every one of them and the values are bound again from the first. It is kept from
    // statement to statement, so that happens only while it grows.
    int rc = SQLITE_OK;
    std::size_t i = 0;
    for (int pass = 0; pass < 2; ++pass) {
        char *out = text_.data();
        const char *end = out + text_.size();
        for (i = 0; i < params.count; ++i)
            if ((rc = bind(st, int(i) + 1, params.at(i), out, end)) != SQLITE_OK) break;
        if (rc != kNoRoom) break;
        std::size_t room = 0;
        for (std::size_t k = 0; k < params.count; ++k) {
            const Value &v = params.at(k);
            if (v.isNull()) continue;
            if (v.isText()) room += utf8Room(v.textRef().size());
            else if (v.type() == Type::Date || v.type() == Type::DateTime) room += kDateRoom;
        }
        text_.resize(std::max(room, 2 * text_.size()));
    }
    if (rc == kRefusedNul) {
        sqlite3_clear_bindings(st);
        refused_ = true;
        if (error) *error = sqlvalues::nulValueRefusal(i + 1);
        if (code) code->clear();
        return nullptr;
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

bool Statements::exec(const QString &sql, const Params &params, int *changes, QString *error, QString *code,
                      void (*sending)(const QString &))
{
    if (changes) *changes = -1;
    sqlite3_stmt *st = bound(sql, params, error, code);
    if (!st) return false;
    if (sending) sending(sql);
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
