#include "sqlvalues.h"

#include "cursor_p.h"
#include "textwidth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine::sqlvalues {

namespace {

/// Widest text a C(n) column holds; longer computed texts become memos.
constexpr int kMaxCharWidth = 254;
/// Width and most decimals of a computed number column whose scale the driver does not give.
constexpr int kComputedNumberWidth = 20;
constexpr int kComputedMaxDecimals = 6;

enum class Kind { Text, Integer, Double, Date, DateTime, Bool };

Kind kindOf(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return Kind::Double;
    case QMetaType::QDate: return Kind::Date;
    case QMetaType::QDateTime: return Kind::DateTime;
    case QMetaType::Bool: return Kind::Bool;
    default: return Kind::Text;
    }
}

template <class Unit> int digitAt(const Unit *s, qsizetype i)
{
    const unsigned c = unsigned(s[i]);
    return c >= '0' && c <= '9' ? int(c - '0') : -1;
}

/// The number of digits from position i (count of them), or -1 when one is not a digit.
template <class Unit> int digits(const Unit *s, qsizetype i, int count)
{
    int v = 0;
    for (int k = 0; k < count; ++k) {
        const int d = digitAt(s, i + k);
        if (d < 0) return -1;
        v = v * 10 + d;
    }
    return v;
}

/// The parts of an ISO date or date-time as written, before they are checked for a valid day
/// and time. The texts are read from UTF-16 units or from bytes alike: only ASCII counts.
struct IsoParts {
    int y = -1, m = -1, d = -1;
    int h = 0, mi = 0, sec = 0, ms = 0;
};

/// "yyyy-mm-dd" at the start of `n` units; false for anything else.
template <class Unit> bool isoDateParts(const Unit *s, qsizetype n, IsoParts &out)
{
    if (n < 10 || s[4] != Unit('-') || s[7] != Unit('-')) return false;
    out.y = digits(s, 0, 4);
    out.m = digits(s, 5, 2);
    out.d = digits(s, 8, 2);
    return out.y >= 0 && out.m >= 0 && out.d >= 0;
}

/// "yyyy-mm-dd[ T]hh:mm[:ss[.fff]]" (anything after it is not read) or a bare "yyyy-mm-dd"
/// (midnight); false for anything else.
template <class Unit> bool isoDateTimeParts(const Unit *s, qsizetype n, IsoParts &out)
{
    if (!isoDateParts(s, n, out)) return false;
    if (n == 10) return true;
    if (n < 16 || (s[10] != Unit(' ') && s[10] != Unit('T')) || s[13] != Unit(':')) return false;
    out.h = digits(s, 11, 2);
    out.mi = digits(s, 14, 2);
    if (n >= 19 && s[16] == Unit(':')) {
        out.sec = digits(s, 17, 2);
        if (n > 20 && s[19] == Unit('.')) {
            int scale = 100;
            for (qsizetype i = 20; i < n && i < 23; ++i) {
                const int dd = digitAt(s, i);
                if (dd < 0) break;
                out.ms += dd * scale;
                scale /= 10;
            }
        }
    }
    return out.h >= 0 && out.mi >= 0 && out.sec >= 0;
}

/// The Julian day of a Gregorian date of the years 1 to 9999 (what QDate counts), or nullopt
/// where QDate would not take the date.
std::optional<std::int64_t> julianDay(int y, int m, int d)
{
    if (y < 1 || m < 1 || m > 12 || d < 1) return std::nullopt;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
    const int a = (14 - m) / 12;
    const std::int64_t yy = std::int64_t(y) + 4800 - a;
    const int mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 - 32045 + 365 * yy + yy / 4 - yy / 100 + yy / 400;
}

/// The Julian day of the ISO date at the start of `n` units; nullopt for no valid date.
template <class Unit> std::optional<std::int64_t> julianDayOf(const Unit *s, qsizetype n)
{
    IsoParts p;
    if (!isoDateParts(s, n, p)) return std::nullopt;
    return julianDay(p.y, p.m, p.d);
}

/// The milliseconds since 1970 of the wall-clock reading of the ISO date-time in `n` units (a
/// date-time held as UTC, as makeDateTime makes it); nullopt for no valid date-time.
template <class Unit> std::optional<std::int64_t> wallMsecsOf(const Unit *s, qsizetype n)
{
    IsoParts p;
    if (!isoDateTimeParts(s, n, p)) return std::nullopt;
    const auto day = julianDay(p.y, p.m, p.d);
    if (!day || p.h > 23 || p.mi > 59 || p.sec > 59) return std::nullopt;
    constexpr std::int64_t kEpochDay = 2440588; // 1970-01-01
    constexpr std::int64_t kMsecsPerDay = 86400000;
    return (*day - kEpochDay) * kMsecsPerDay + ((p.h * 60 + p.mi) * 60 + p.sec) * 1000 + p.ms;
}

/// Decimals a value needs at most kComputedMaxDecimals: 13.440000000000001 needs 2.
int decimalsNeeded(double v)
{
    if (!std::isfinite(v)) return 0;
    const QString t = numberText(v, kComputedMaxDecimals, QLatin1Char('.'));
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot < 0) return 0;
    qsizetype end = t.size();
    while (end > dot + 1 && t.at(end - 1) == QLatin1Char('0')) --end;
    return int(end - dot - 1);
}

QString isoDate(const QDate &d) { return d.toString(Qt::ISODate); }

QString isoDateTime(const QDateTime &dt)
{
    const QTime t = dt.time();
    QString s = dt.date().toString(Qt::ISODate) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
    if (t.msec() != 0) s += QLatin1Char('.') + t.toString(QStringLiteral("zzz"));
    return s;
}

} // namespace

bool logicalFromText(const QString &s)
{
    const QString t = s.trimmed().toUpper();
    return t == QLatin1String("1") || t == QLatin1String("T") || t == QLatin1String("TRUE") || t == QLatin1String("Y")
           || t == QLatin1String(".T.");
}

namespace {

/// Whether a text holds a NUL character. Most bound texts are short: those are searched four
/// UTF-16 units at a time, which costs less than setting up Qt's vectorised search; longer ones
/// use it. Trailing blanks (C(n) texts come padded) are passed over first.
bool holdsNul(const QString &text)
{
    if (text.size() > 32) return text.contains(QChar(0));
    const qsizetype n = rtrimmedLength(text);
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        if (holdsUnit(w, 0)) return true;
    }
    for (; i < n; ++i)
        if (p[i] == 0) return true;
    return false;
}

} // namespace

QString statementNulRefusal(const QString &sql)
{
    // A statement run row by row is the same shared text each time: the text last found free
    // of NUL characters is not searched again while it is shared (its characters cannot change).
    thread_local QString lastFree;
    const bool known = sql.constData() == lastFree.constData() && sql.size() == lastFree.size() && !sql.isEmpty();
    if (known) return QString();
    if (sql.contains(QChar(0))) return QStringLiteral("the statement text holds a NUL character; it is not sent to the database");
    lastFree = sql;
    return QString();
}

QString nulValueRefusal(std::size_t number)
{
    return QStringLiteral("text value %1 holds a NUL character; such texts are not stored").arg(number);
}

QString nulRefusal(const QString &sql, const std::vector<Value> &params)
{
    if (QString refused = statementNulRefusal(sql); !refused.isEmpty()) return refused;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Value &v = params[i];
        if (v.isText() && !v.isNull() && holdsNul(v.textRef())) return nulValueRefusal(i + 1);
    }
    return QString();
}

QVariant toBound(const Value &v, Dialect dialect)
{
    const bool sqlite = dialect == Dialect::SQLite;
    switch (v.type()) {
    case Type::Null: return QVariant(QMetaType::fromType<QString>());
    case Type::Character:
    case Type::Memo: {
        if (v.isNull()) return QVariant(QMetaType::fromType<QString>());
        QString t = v.type() == Type::Character ? rtrim(v.toText()) : v.toText();
        if (t.isNull()) t = QStringLiteral(""); // an empty text is not NULL
        return t;
    }
    case Type::Numeric:
    case Type::Currency:
        if (v.isNull()) return QVariant(QMetaType::fromType<double>());
        return v.toNumber();
    case Type::Integer:
        if (v.isNull()) return QVariant(QMetaType::fromType<qlonglong>());
        return qlonglong(v.toInteger());
    case Type::Date: {
        const QDate d = v.toDate();
        if (!d.isValid()) return sqlite ? QVariant(QMetaType::fromType<QString>()) : QVariant(QMetaType::fromType<QDate>());
        return sqlite ? QVariant(isoDate(d)) : QVariant(d);
    }
    case Type::DateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return sqlite ? QVariant(QMetaType::fromType<QString>()) : QVariant(QMetaType::fromType<QDateTime>());
        return sqlite ? QVariant(isoDateTime(dt)) : QVariant(dt);
    }
    case Type::Logical:
        if (v.isNull()) return QVariant(QMetaType::fromType<int>());
        return v.toBool() ? 1 : 0;
    }
    return QVariant(QMetaType::fromType<QString>());
}

QDate parseIsoDate(QStringView s)
{
    const auto day = julianDayOf(s.utf16(), s.size());
    return day ? QDate::fromJulianDay(*day) : QDate();
}

QDateTime parseIsoDateTime(QStringView s)
{
    const auto msecs = wallMsecsOf(s.utf16(), s.size());
    return msecs ? QDateTime::fromMSecsSinceEpoch(*msecs, Qt::UTC) : QDateTime();
}

std::optional<std::int64_t> isoJulianDay(const char *text, qsizetype n) { return julianDayOf(text, n); }

std::optional<std::int64_t> isoWallMsecs(const char *text, qsizetype n) { return wallMsecsOf(text, n); }

void ResultReader::addKnownColumn(const FieldDef &def)
{
    Column c;
    c.def = def;
    c.known = true;
    columns_.push_back(std::move(c));
}

void ResultReader::addComputedColumn(const QString &name, QMetaType driverType, int length, int precision)
{
    Column c;
    c.def.name = name;
    c.driverType = driverType;
    c.length = length;
    c.precision = precision;
    columns_.push_back(std::move(c));
}

void ResultReader::addRow(const std::vector<QVariant> &cells)
{
    std::vector<Value> row(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Column &c = columns_[i];
        const QVariant &v = cells[i];
        if (!c.known) {
            c.raw.push_back(v);
        } else if (c.def.type == Type::Character && !v.isNull()) {
            QString s = v.toString();
            c.longestText = std::max(c.longestText, int(textWidth(s)));
            row[i] = Value::text(padToWidth(s, c.def.width));
            if (row[i].textRef().size() != c.def.width) c.unfitted = true;
        } else {
            row[i] = convert(v, c.def);
        }
    }
    for (Column &c : columns_) c.numbersFit = false; // checked by whoever takes the rows
    rows_.push_back(std::move(row));
}

void ResultReader::addConvertedRow(std::vector<Value> &&values, std::vector<QVariant> &cells)
{
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Column &c = columns_[i];
        if (!c.known) {
            c.raw.push_back(std::move(cells[i]));
            cells[i] = QVariant();
        } else if (isNumericType(c.def.type)) {
            // Checked here while the value is at hand, so that the cursor taking the rows need
            // not visit every number again.
            if (c.numbersFit) c.numbersFit = alreadyFitted(c.def, values[i]);
        } else if (c.def.type == Type::Character && !values[i].isNull()) {
            // Padded to the width, a text is longer than it only when the value itself is; a
            // text of no more code units than the longest so far cannot be longer in characters.
            // Padded to its width, a text of as many code units as the width holds no pair of
            // surrogates: it is as wide as the field.
            const QString &text = values[i].textRef();
            if (text.size() != c.def.width) c.unfitted = true;
            if (text.size() <= c.longestText) continue;
            const qsizetype n = textWidth(text);
            if (n > c.longestText) c.longestText = int(n);
        }
    }
    rows_.push_back(std::move(values));
}

Value ResultReader::convert(const QVariant &v, const FieldDef &def) const
{
    if (v.isNull()) return nulls_ == NullReading::AsBlank ? def.blank() : Value::null(def.type);
    const int id = v.metaType().id();
    switch (def.type) {
    case Type::Character: {
        return Value::text(padToWidth(v.toString(), def.width));
    }
    case Type::Memo: return Value::memo(v.toString());
    case Type::Numeric: return Value::number(v.toDouble(), def.decimals);
    case Type::Integer:
        return Value::integer(id == QMetaType::Double ? std::int64_t(std::llround(v.toDouble())) : v.toLongLong());
    case Type::Currency: return Value::currency(v.toDouble());
    case Type::Date:
        if (id == QMetaType::QDate) return Value::date(v.toDate());
        if (id == QMetaType::QDateTime) return Value::date(v.toDateTime().date());
        return Value::date(parseIsoDate(v.toString()));
    case Type::DateTime:
        if (id == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            return Value::dateTime(makeDateTime(dt.date(), dt.time()));
        }
        if (id == QMetaType::QDate) return Value::dateTime(makeDateTime(v.toDate(), QTime(0, 0)));
        return Value::dateTime(parseIsoDateTime(v.toString()));
    case Type::Logical:
        if (kindOf(id) == Kind::Text) return Value::logical(logicalFromText(v.toString()));
        if (id == QMetaType::Double) return Value::logical(v.toDouble() != 0.0);
        return Value::logical(v.toLongLong() != 0);
    case Type::Null: break;
    }
    return Value();
}

FieldDef ResultReader::typeComputed(const Column &c) const
{
    bool text = false, dbl = false, integer = false, date = false, dateTime = false, boolean = false;
    bool isoDates = true, isoDateTimes = true;
    int longest = 0, decimals = 0, nonNull = 0;
    for (const QVariant &v : c.raw) {
        if (v.isNull()) continue;
        ++nonNull;
        switch (kindOf(v.metaType().id())) {
        case Kind::Text: {
            text = true;
            const QString s = v.toString();
            longest = std::max(longest, int(textWidth(s)));
            if (isoDates && (s.size() != 10 || !parseIsoDate(s).isValid())) isoDates = false;
            if (isoDateTimes && (s.size() < 16 || !parseIsoDateTime(s).isValid())) isoDateTimes = false;
            break;
        }
        case Kind::Integer: integer = true; break;
        case Kind::Double:
            dbl = true;
            decimals = std::max(decimals, decimalsNeeded(v.toDouble()));
            break;
        case Kind::Date: date = true; break;
        case Kind::DateTime: dateTime = true; break;
        case Kind::Bool: boolean = true; break;
        }
    }
    if (nonNull == 0) {
        switch (kindOf(c.driverType.id())) {
        case Kind::Text: text = true; break;
        case Kind::Integer: integer = true; break;
        case Kind::Double: dbl = true; break;
        case Kind::Date: date = true; break;
        case Kind::DateTime: dateTime = true; break;
        case Kind::Bool: boolean = true; break;
        }
        isoDates = isoDateTimes = false;
    }

    FieldDef f;
    f.name = c.def.name;
    if (text) {
        // SQLite has no date type: a computed column of ISO dates (MAX(datum)) is a date.
        if (dialect_ == Dialect::SQLite && nonNull > 0 && (isoDates || isoDateTimes)) {
            f.type = isoDates ? Type::Date : Type::DateTime;
        } else if (longest > kMaxCharWidth) {
            f.type = Type::Memo;
        } else {
            f.type = Type::Character;
            const int declared = c.length >= 1 && c.length <= kMaxCharWidth ? c.length : 0;
            f.width = std::max({longest, declared, 1});
            return f;
        }
    } else if (dateTime) {
        f.type = Type::DateTime;
    } else if (date) {
        f.type = Type::Date;
    } else if (dbl) {
        f.type = Type::Numeric;
        if (c.precision >= 0 && c.precision <= 18 && c.length > 0) {
            f.decimals = c.precision;
            f.width = std::clamp(c.length, f.decimals + 2, kComputedNumberWidth);
        } else {
            f.decimals = decimals;
            f.width = kComputedNumberWidth;
        }
        return f;
    } else if (integer) {
        f.type = Type::Integer;
    } else if (boolean) {
        f.type = Type::Logical;
    } else {
        f.type = Type::Character;
        f.width = 1;
        return f;
    }
    f.width = FieldDef::defaultWidth(f.type);
    return f;
}

void ResultReader::finish(std::vector<FieldDef> &fields, std::vector<std::vector<Value>> &rows, std::vector<bool> *fitted)
{
    if (fitted) fitted->assign(columns_.size(), false);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Column &c = columns_[i];
        if (!c.known) {
            c.def = typeComputed(c);
            for (std::size_t r = 0; r < rows_.size(); ++r) rows_[r][i] = convert(c.raw[r], c.def);
            c.raw.clear();
            c.raw.shrink_to_fit();
        } else if (c.def.type == Type::Character && c.longestText > c.def.width) {
            // A column read under another column's name (an alias) must not lose text: widen it.
            c.def.width = c.longestText;
            for (auto &row : rows_)
                if (!row[i].isNull()) row[i] = Value::text(padToWidth(row[i].toText(), c.def.width));
            c.unfitted = true;
        }
        if (fitted && c.known) {
            // The reader makes every value of a catalogue column a value of the column's type
            // (or its null); a text as wide as the field when no text read was wider or narrower.
            switch (c.def.type) {
            case Type::Character: (*fitted)[i] = !c.unfitted; break;
            case Type::Memo:
            case Type::Date:
            case Type::DateTime:
            case Type::Logical: (*fitted)[i] = true; break;
            case Type::Numeric:
            case Type::Integer:
            case Type::Currency: (*fitted)[i] = c.numbersFit; break;
            case Type::Null: break;
            }
        }
    }
    fields.clear();
    for (const Column &c : columns_) fields.push_back(c.def);
    rows = std::move(rows_);
    rows_.clear();
}

} // namespace engine::sqlvalues
