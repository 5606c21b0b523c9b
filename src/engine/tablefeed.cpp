// Reading a table in chunks: every read is one bound query in the order asked (then the key),
// starting right after or before a position by the standard "keyset" condition, so that no
// read depends on how many rows lie before it.

#include "tablefeed.h"

#include <QStringList>

#include <algorithm>

namespace engine {

namespace {

// Memo fields are refused as order fields, though comparable() can still write one for a
// condition.
bool orderable(Type t) { return t != Type::Memo && t != Type::Null; }

/// The most digits after a branch prefix whose ranks stay below kAppendedKey: 36² · 10^15 < 2^62.
constexpr int kMaxBranchDigits = 15;

/// A branch prefix character's value: digits, then capital letters; -1 for any other.
int prefixDigit(QChar c)
{
    // Plain ASCII comparisons, so lower-case letters and digits of other scripts give -1 and
    // keyRank rejects the key.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) return c.unicode() - 'A' + 10;
    return -1;
}

// The inverse of prefixDigit for 0 to 35: 7 gives '7', 10 gives 'A', 35 gives 'Z'. The range is
// not checked here; keyValue passes a quotient and a remainder by 36.
QChar prefixChar(int digit) { return digit < 10 ? QLatin1Char(char('0' + digit)) : QLatin1Char(char('A' + digit - 10)); }

std::int64_t powerOfTen(int n)
{
    // Fits 64 bits because n is branchDigits_, which resolve() keeps at kMaxBranchDigits or below.
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

} // namespace

bool TableFeed::supports(const Connection &conn)
{
    return conn.dialect() == Dialect::SQLite || conn.dialect() == Dialect::PostgreSQL;
}

namespace {

/// The order of a source without what follows its key ascending: the key is unique, so nothing
/// after it orders anything, and the key closes every order anyway.
TableFeed::Source withoutKeyTail(TableFeed::Source source)
{
    // For the key uq_id, the order "name, uq_id, city" becomes "name". A descending key is kept
    // along with what follows it, since it does not match the ascending key that ends every query.
    auto &order = source.orderBy;
    const auto key = std::find_if(order.begin(), order.end(), [&](const TableFeed::OrderField &o) {
        return !o.descending && o.name.compare(source.key, Qt::CaseInsensitive) == 0;
    });
    order.erase(key, order.end());
    return source;
}

} // namespace

// The fields are known here, so the key and order are resolved at once; when that fails,
// lastError_ says why and read() refuses to run.
TableFeed::TableFeed(Connection &conn, std::vector<FieldDef> fields, Source source)
    : conn_(&conn), dialect_(conn.dialect()), fields_(std::move(fields)), source_(withoutKeyTail(std::move(source)))
{
    valid_ = resolve();
}

// Without fields nothing can be resolved yet: valid_ stays false, and read() refuses, until
// start() has succeeded.
TableFeed::TableFeed(Connection &conn, Source source)
    : conn_(&conn), dialect_(conn.dialect()), source_(withoutKeyTail(std::move(source)))
{
}

bool TableFeed::resolve()
{
    // This can run twice on one feed, from the constructor and again from start() with the fields
    // the query returned, so what an earlier run left is dropped first.
    storedOrder_.clear();
    keyField_ = fieldIndex(fields_, source_.key);
    if (keyField_ < 0) return fail(QStringLiteral("the key %1 is not among the fields read").arg(source_.key));
    const FieldDef &key = fields_[std::size_t(keyField_)];
    // Zero marks a whole-number key for keyRank, keyValue and keysDecode; only a branch key of a
    // usable width changes it.
    branchDigits_ = 0;
    if (key.type == Type::Character) {
        // A branch key orders as its rank; another text key cannot be read this way.
        Connection *conn = conn_.get();
        if (!conn || !conn->isBranchKey(source_.table, source_.key))
            return fail(QStringLiteral("the key %1 is neither a whole number nor a branch key").arg(source_.key));
        // The width declared in the catalogue wins over that of the field read, which serves only
        // when the catalogue lacks the table or the column.
        const auto columns = conn->tableColumns(source_.table);
        const int f = columns ? fieldIndex(*columns, source_.key) : -1;
        const int width = f >= 0 ? (*columns)[std::size_t(f)].width : key.width;
        // With a prefix of two characters, a key of width 10 leaves 8 digits for the number, and
        // 17 is the widest key that can be ranked.
        branchDigits_ = width - Connection::branchPrefixWidth;
        if (branchDigits_ < 1 || branchDigits_ > kMaxBranchDigits) {
            branchDigits_ = 0;
            return fail(QStringLiteral("the branch key %1 of %2 characters cannot be ranked").arg(source_.key).arg(width));
        }
    } else if (key.type != Type::Integer && !(key.type == Type::Numeric && key.decimals == 0)) {
        return fail(QStringLiteral("the key %1 is neither a whole number nor a branch key").arg(source_.key));
    }
    for (const OrderField &o : source_.orderBy) {
        const int f = fieldIndex(fields_, o.name);
        if (f < 0 || !orderable(fields_[std::size_t(f)].type))
            return fail(QStringLiteral("the table cannot be read in the order of %1").arg(o.name));
        // Holds positions in fields_ instead of names, and leaves out the closing ascending key,
        // which the queries add themselves.
        storedOrder_.push_back({f, o.descending});
    }
    return true;
}

QString TableFeed::selectText(const FeedCondition &where, const QString &order, int limit, std::vector<Value> &params) const
{
    QStringList conditions;
    // The source's own condition comes first, in the text and in the parameters alike: the
    // question marks are matched by position, so both must grow in the same order. The parentheses
    // keep an OR inside one condition, such as those after() writes, from escaping the AND that
    // joins them.
    for (const FeedCondition *c : std::initializer_list<const FeedCondition *>{&source_.where, &where}) {
        if (c->isEmpty()) continue;
        conditions << QStringLiteral("(%1)").arg(c->sql);
        params.insert(params.end(), c->params.begin(), c->params.end());
    }
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(source_.columns, source_.table);
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + order;
    // A limit of zero or less reads every matching row.
    if (limit > 0) sql += QStringLiteral(" LIMIT %1").arg(limit);
    return sql;
}

TableFeed::Start TableFeed::start(int limit)
{
    Start out;
    Connection *conn = conn_.get();
    // A lost connection is an error, while an unwritten dialect or an unusable order sets
    // `unsuited`, which tells the caller to read the rows whole.
    if (!conn || !conn->isOpen()) {
        out.error = QStringLiteral("the connection to the database has ended");
        return out;
    }
    if (!supports(*conn)) {
        out.unsuited = true;
        return out;
    }
    // The order by the catalogue's types of its fields; a field it does not know, or cannot
    // order by, leaves the rows to be read whole.
    const auto columns = conn->tableColumns(source_.table);
    QStringList order;
    auto part = [&](const QString &name, bool descending) {
        // When the catalogue gives no columns, f stays -1, so a source with order fields is
        // unsuited, while one ordered by the key alone can still be read.
        const int f = columns ? fieldIndex(*columns, name) : -1;
        if (f < 0 || !orderable((*columns)[std::size_t(f)].type)) return false;
        const QString qualified = source_.qualifier.isEmpty() ? name : source_.qualifier + QLatin1Char('.') + name;
        const bool key = name.compare(source_.key, Qt::CaseInsensitive) == 0; // never NULL
        order << (key ? qualified : comparable((*columns)[std::size_t(f)], qualified)) + QLatin1String(descending ? " DESC" : " ASC");
        return true;
    };
    for (const OrderField &o : source_.orderBy)
        if (!part(o.name, o.descending)) {
            out.unsuited = true;
            return out;
        }
    // The unique key breaks ties between equal order values, so every row has one definite place
    // from which a later read can go on.
    order << (source_.qualifier.isEmpty() ? source_.key : source_.qualifier + QLatin1Char('.') + source_.key) + QLatin1String(" ASC");
    std::vector<Value> params;
    auto result = conn->query(selectText({}, order.join(QStringLiteral(", ")), limit, params), params);
    if (!result) {
        out.error = conn->lastError();
        return out;
    }
    // resolve() looks names up in fields_, so the columns of the result must be in place before it
    // is called.
    fields_ = result->fields;
    if (!resolve()) {
        out.unsuited = true;
        return out;
    }
    // The order is usable at this point, so a malformed key counts as a failed read and not as an
    // unsuited source.
    if (!keysDecode(result->rows)) {
        out.error = lastError_;
        return out;
    }
    valid_ = true;
    out.result = std::move(result);
    return out;
}

std::optional<std::int64_t> TableFeed::keyRank(const Value &key) const
{
    // A whole-number key is its own rank.
    if (branchDigits_ == 0) return key.toInteger();
    if (key.isNull() || !key.isText()) return std::nullopt;
    const QString text = key.toText();
    // The full width is required: a shorter number would compare differently as text than as a
    // rank.
    if (text.size() != Connection::branchPrefixWidth + branchDigits_) return std::nullopt;
    const int hi = prefixDigit(text[0]), lo = prefixDigit(text[1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    std::int64_t number = 0;
    for (qsizetype i = Connection::branchPrefixWidth; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return std::nullopt;
        number = number * 10 + (text[i].unicode() - '0');
    }
    // With three digits, "A1007" has hi = 10 and lo = 1, so its rank is (10 * 36 + 1) * 1000 + 7 =
    // 361007.
    return (std::int64_t(hi) * 36 + lo) * powerOfTen(branchDigits_) + number;
}

// Undoes keyRank. The rank must come from a key of the same width, as the range is not checked.
Value TableFeed::keyValue(std::int64_t rank) const
{
    if (branchDigits_ == 0) return Value::integer(rank);
    const std::int64_t scale = powerOfTen(branchDigits_);
    // For 361007 and three digits the prefix is 361, which gives "A1" (361 / 36 = 10, remainder
    // 1); the remaining 7 is padded to "007", restoring "A1007".
    const auto prefix = int(rank / scale);
    QString text;
    text += prefixChar(prefix / 36);
    text += prefixChar(prefix % 36);
    text += QString::number(rank % scale).rightJustified(branchDigits_, QLatin1Char('0'));
    return Value::text(text);
}

bool TableFeed::keysDecode(const std::vector<std::vector<Value>> &rows) const
{
    // Whole-number keys need no check of their form.
    if (branchDigits_ == 0) return true;
    for (const auto &row : rows) {
        const Value &key = row[std::size_t(keyField_)];
        // A key of another form would stand in the wrong place among the ranks: the rows around
        // it could be missed or read twice, so the read fails instead.
        if (!keyRank(key))
            return fail(QStringLiteral("the table %1 holds the key \"%2\", which is not a branch key of %3 characters")
                            .arg(source_.table, key.isNull() ? QString() : key.toText())
                            .arg(Connection::branchPrefixWidth + branchDigits_));
    }
    return true;
}

bool TableFeed::fail(const QString &why) const
{
    // lastError_ is mutable so that const methods such as keysDecode can record a reason;
    // returning false lets callers write `return fail(...)`.
    lastError_ = why;
    return false;
}

bool TableFeed::canOrder(const std::vector<FeedOrderPart> &parts) const
{
    // An empty list passes: the rows are then ordered by the key alone. The range check matters
    // because comparable() and bound() index fields_ without one.
    for (const FeedOrderPart &p : parts)
        if (p.field < 0 || p.field >= int(fields_.size()) || !orderable(fields_[std::size_t(p.field)].type)) return false;
    return true;
}

QString TableFeed::column(int field) const
{
    const QString &name = fields_[std::size_t(field)].name;
    return source_.qualifier.isEmpty() ? name : source_.qualifier + QLatin1Char('.') + name;
}

QString TableFeed::comparable(int field) const
{
    // The key is never NULL: compared bare, the database can use its index.
    if (field == keyField_) return column(field);
    return comparable(fields_[std::size_t(field)], column(field));
}

QString TableFeed::comparable(const FieldDef &def, const QString &c) const
{
    const bool pg = dialect_ == Dialect::PostgreSQL;
    // NULL and the blank of the type must compare as equal. A bare NULL would make every
    // comparison in after() unknown, and its row would drop out of the chunks.
    switch (def.type) {
    case Type::Character:
    case Type::Memo:
        // Code order: PostgreSQL's collation of the database may be another.
        return pg ? QStringLiteral("COALESCE(%1, '') COLLATE \"C\"").arg(c) : QStringLiteral("COALESCE(%1, '')").arg(c);
    case Type::Date:
        // An empty date sorts before every date; SQLite holds dates as ISO texts.
        return pg ? QStringLiteral("COALESCE(%1, DATE '-infinity')").arg(c) : QStringLiteral("COALESCE(%1, '')").arg(c);
    case Type::DateTime:
        return pg ? QStringLiteral("COALESCE(%1, TIMESTAMP '-infinity')").arg(c) : QStringLiteral("COALESCE(%1, '')").arg(c);
    // Numbers and logicals: NULL counts as 0, which is why bound() sends a logical as an integer.
    default: return QStringLiteral("COALESCE(%1, 0)").arg(c);
    }
}

QString TableFeed::bound(int field, const Value &value, std::vector<Value> &params) const
{
    const Type t = fields_[std::size_t(field)].type;
    const bool pg = dialect_ == Dialect::PostgreSQL;
    // Writes the same blank that comparable() puts in place of NULL. It is a literal and adds no
    // parameter, so the count of question marks still agrees with `params`.
    if (t == Type::Date && value.toDate().isNull()) return pg ? QStringLiteral("DATE '-infinity'") : QStringLiteral("''");
    if (t == Type::DateTime && !value.toDateTime().isValid())
        return pg ? QStringLiteral("TIMESTAMP '-infinity'") : QStringLiteral("''");
    if (t == Type::Logical) {
        params.push_back(Value::integer(value.toBool() ? 1 : 0));
        return QStringLiteral("?");
    }
    params.push_back(value);
    return QStringLiteral("?");
}

QString TableFeed::after(const std::vector<FeedOrderPart> &parts, const FeedBound &from, bool forward,
                         std::vector<Value> &params) const
{
    // Rows past `from` in the direction of the read: for each part, the leading parts equal and
    // this one past it; then, all parts equal, the key past it.
    const std::size_t given = std::min(from.parts.size(), parts.size());
    QStringList alternatives;
    QStringList equal;
    std::vector<Value> equalParams;
    for (std::size_t i = 0; i < given; ++i) {
        const FeedOrderPart &p = parts[i];
        // Reading backward and a descending part each turn the comparison round, and together they
        // cancel out.
        const bool greater = forward != p.descending;
        QStringList terms = equal;
        // Each alternative repeats the equalities before it, so their values must be bound again.
        // For a ascending, b descending, position (1, 2) and key 7, a forward read gives (a > 1)
        // OR (a = 1 AND b < 2) OR (a = 1 AND b = 2 AND key > 7).
        std::vector<Value> termParams = equalParams;
        terms << QStringLiteral("%1 %2 %3").arg(comparable(p.field), QLatin1String(greater ? ">" : "<"),
                                                bound(p.field, from.parts[i], termParams));
        alternatives << QStringLiteral("(%1)").arg(terms.join(QStringLiteral(" AND ")));
        params.insert(params.end(), termParams.begin(), termParams.end());
        // Bound a second time, into equalParams, because the following alternatives need this part
        // as an equality.
        equal << QStringLiteral("%1 = %2").arg(comparable(p.field), bound(p.field, from.parts[i], equalParams));
    }
    if (!from.beyond) {
        QStringList terms = equal;
        terms << QStringLiteral("%1 %2 ?").arg(column(keyField_), QLatin1String(forward ? ">" : "<"));
        params.insert(params.end(), equalParams.begin(), equalParams.end());
        // The position carries the key as a rank, so it is turned back into the form the column
        // stores.
        params.push_back(keyValue(from.key));
        alternatives << QStringLiteral("(%1)").arg(terms.join(QStringLiteral(" AND ")));
    } else if (!forward) {
        // Before a position right after the rows of these leading values: those rows too.
        params.insert(params.end(), equalParams.begin(), equalParams.end());
        // With no leading values the position is the end of the whole order, and every row lies
        // before it.
        alternatives << QStringLiteral("(%1)").arg(equal.isEmpty() ? QStringLiteral("1 = 1") : equal.join(QStringLiteral(" AND ")));
    }
    // Reached when reading forward from a `beyond` position without leading values: nothing
    // follows the end, so no row may match.
    if (alternatives.isEmpty()) return QStringLiteral("1 = 0");
    return alternatives.join(QStringLiteral(" OR "));
}

FeedCondition TableFeed::afterCondition(const std::vector<FeedOrderPart> &parts, const FeedBound &from) const
{
    FeedCondition out;
    // The text may hold an OR at its top level, so it needs parentheses when joined to another
    // condition, as selectText and count add them.
    out.sql = after(parts, from, true, out.params);
    return out;
}

std::optional<std::vector<std::vector<Value>>> TableFeed::read(const std::vector<FeedOrderPart> &parts,
                                                               const FeedCondition &where, const FeedBound *from,
                                                               bool forward, int limit)
{
    Connection *conn = conn_.get();
    if (!conn || !conn->isOpen()) {
        fail(QStringLiteral("the connection to the database has ended"));
        return std::nullopt;
    }
    // Checked before any text is built, since after() and comparable() use the field numbers as
    // indexes.
    if (!canOrder(parts)) {
        fail(QStringLiteral("the table cannot be read in that order"));
        return std::nullopt;
    }
    // canOrder accepts an empty order even on a feed without fields, so this check is what keeps
    // column() from being called with a key field of -1.
    if (!valid_) {
        fail(QStringLiteral("the feed has no fields to read"));
        return std::nullopt;
    }
    FeedCondition condition = where;
    // Without a position the read begins at the first row, or at the last one when going backward.
    if (from) {
        std::vector<Value> keyset;
        const QString past = after(parts, *from, forward, keyset);
        condition.sql = condition.isEmpty() ? past : QStringLiteral("(%1) AND (%2)").arg(condition.sql, past);
        // The keyset's values go behind those of `where`, as its text does.
        condition.params.insert(condition.params.end(), keyset.begin(), keyset.end());
    }
    QStringList order;
    // A backward read reverses every part and the key, so that LIMIT keeps the rows nearest the
    // position. They are returned in that order, nearest first, and are not turned round here.
    for (const FeedOrderPart &p : parts)
        order << comparable(p.field) + QLatin1String(forward != p.descending ? " ASC" : " DESC");
    order << column(keyField_) + QLatin1String(forward ? " ASC" : " DESC");
    std::vector<Value> params;
    const QString sql = selectText(condition, order.join(QStringLiteral(", ")), limit, params);
    auto result = conn->query(sql, params);
    if (!result) {
        fail(conn->lastError());
        return std::nullopt;
    }
    // Must precede keysDecode, which takes the key from each row at keyField_; a select list of
    // "*" can give another number of columns once the table has changed.
    if (result->fields.size() != fields_.size()) {
        fail(QStringLiteral("the table %1 no longer has the columns it was read with").arg(source_.table));
        return std::nullopt;
    }
    if (!keysDecode(result->rows)) return std::nullopt;
    return std::move(result->rows);
}

std::optional<std::int64_t> TableFeed::count(const FeedCondition &where)
{
    Connection *conn = conn_.get();
    if (!conn || !conn->isOpen()) {
        fail(QStringLiteral("the connection to the database has ended"));
        return std::nullopt;
    }
    std::vector<Value> params;
    QStringList conditions;
    // Joined in the same order and with the same parentheses as in selectText, so that the count
    // covers the rows a read with this condition and no position or limit would give.
    for (const FeedCondition *c : std::initializer_list<const FeedCondition *>{&source_.where, &where}) {
        if (c->isEmpty()) continue;
        conditions << QStringLiteral("(%1)").arg(c->sql);
        params.insert(params.end(), c->params.begin(), c->params.end());
    }
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(source_.table);
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    const auto result = conn->query(sql, params);
    if (!result || result->rows.size() != 1 || result->rows.front().size() != 1) {
        // A query that succeeded but did not give a single cell has no message from the
        // connection, so it gets one of its own.
        fail(result ? QStringLiteral("the count of %1 gave no number").arg(source_.table) : conn->lastError());
        return std::nullopt;
    }
    return result->rows.front().front().toInteger();
}

} // namespace engine
