#pragma once

// Storage of a cursor's rows and index tags, shared by the cursor's source files.

#include "cursor.h"

#include <QHash>

#include <cstring>

#include <memory>
#include <optional>
#include <vector>

namespace engine {

/// One physical row. Rows are shared with snapshots and copied before a change (copy on write).
struct CursorRow {
    std::vector<Value> values;
    std::vector<Value> old; ///< values before the pending change; empty while the row is clean
    bool deleted = false;
    bool oldDeleted = false; ///< deletion flag before the pending change
    bool appended = false;   ///< appended and not yet committed
    bool modified = false;   ///< changed (values or deletion flag) and not yet committed
    // Over a feed: a row read from the table (not appended here) keeps where it stood in the
    // table's record order when it was read, whatever is changed in it later.
    bool fed = false;
    std::int64_t rank = 0;       ///< the key read (fed rows); kAppendedKey and up for appended rows
    std::vector<Value> readPos;  ///< values of the feed's stored-order fields as read

    bool pending() const { return appended || modified; }
};

/// One index tag: a key per row and the rows in key order. Shared with snapshots like rows.
struct CursorTag {
    QString name;
    Expression expr;
    int field = -1;           ///< the key is this field's value (the expression is a bare field name)
    std::vector<int> keyFields; ///< fields the key expression names
    bool anyField = false;    ///< the expression names the cursor's own alias: any field may matter
    Type keyType = Type::Null; ///< type of the key (from the blank row)
    bool descending = false;  ///< rows go from the greatest key to the smallest
    std::vector<Value> keys;  ///< by row index
    std::vector<int> sorted;  ///< row indexes in (key, row) order, keys reversed when descending
    std::vector<int> tail;    ///< rows whose key entered since the last sort, not in `sorted`
    bool stale = false;       ///< `sorted` and `tail` are to be rebuilt from `keys` at next use
    bool natural = false;     ///< the record order of a cursor over a feed: no key, rows by position
};

/// A stretch of a feed's order whose rows are all held: between `lo` and `hi` (none: the
/// start or the end), both included.
struct HeldStretch {
    std::optional<FeedBound> lo;
    std::optional<FeedBound> hi;
};

/// What a cursor over a feed knows of what it has read; copied into snapshots.
struct FeedBook {
    std::vector<HeldStretch> held;        ///< in order, apart from each other
    std::vector<FeedOrderPart> heldOrder; ///< the order the stretches are of
    FeedCondition heldWhere;              ///< the condition they were read under
    bool complete = false;                ///< every row of the table is held
    std::int64_t nextAppended = kAppendedKey;
};

/// The feed of a cursor and its reading state.
struct CursorPartial {
    std::unique_ptr<CursorFeed> feed;
    Cursor::FeedOptions options;
    FeedBook book;
    std::vector<FeedOrderPart> order; ///< the current order: the tag's fields, then the stored order
    FeedFilter filter;        ///< the filter's condition at the last sync
    bool failed = false;      ///< a read failed: nothing more is read
    bool keysDirty = true;    ///< `rowOfKey` is to be built again
    QHash<std::int64_t, int> rowOfKey; ///< row index by key value of every held row
};

struct BufferSnapshot::Data {
    std::uint64_t owner = 0;
    std::vector<std::shared_ptr<CursorRow>> rows;
    std::vector<std::shared_ptr<CursorTag>> tags;
    int orderTag = -1;
    int deletedCount = 0;
    int pendingCount = 0;
    int cur = -1;
    bool bof = true;
    bool eof = true;
    std::shared_ptr<CursorTag> natural;
    std::optional<FeedBook> book;
};

/// Resolves the names of an expression evaluated for one row of a cursor: unqualified names
/// and the cursor's own alias read that row (-1: the blank row); another alias reads that
/// cursor's current row in the same data session, as it is at the moment of evaluation.
struct Cursor::Resolver final : FieldResolver {
    Resolver(const Cursor &c, int row, bool stored = false) : c(c), row(row), stored(stored) {}
    std::optional<Value> field(const QString &alias, const QString &name) const override;

    const Cursor &c;
    int row;
    bool stored; ///< read the row's values before its pending change (as the table holds it)
};

/// Total order of index keys: nulls first, then by kind (text, number, date, logical), then
/// by the legacy comparison within a kind.
int compareKeys(const Value &a, const Value &b);

/// compareKeys in the direction of a tag: reversed for a descending tag.
inline int compareTagKeys(const CursorTag &t, const Value &a, const Value &b)
{
    const int c = compareKeys(a, b);
    return t.descending ? -c : c;
}

/// Whether two stored values are the same, texts compared with their trailing blanks. Inline:
/// a save asks it for every written column of every changed row.
inline bool sameStoredValue(const Value &a, const Value &b)
{
    if (a.isNull() != b.isNull() || a.type() != b.type()) return false;
    if (a.type() == Type::Character || a.type() == Type::Memo) {
        // Character for character: the same text data shared, or the same UTF-16 units.
        const QString &x = a.textRef(), &y = b.textRef();
        if (x.size() != y.size()) return false;
        if (x.constData() == y.constData()) return true;
        // The padded texts of C(n) fields are short: compared here four units at a time, without
        // the call into the C library that a long memo is worth.
        const qsizetype n = x.size();
        if (n > 64) return std::memcmp(x.constData(), y.constData(), std::size_t(n) * sizeof(QChar)) == 0;
        const QChar *p = x.constData(), *q = y.constData();
        qsizetype i = 0;
        for (; i + 4 <= n; i += 4) {
            std::uint64_t u, v;
            std::memcpy(&u, p + i, sizeof u);
            std::memcpy(&v, q + i, sizeof v);
            if (u != v) return false;
        }
        for (; i < n; ++i)
            if (p[i] != q[i]) return false;
        return true;
    }
    return a == b;
}

/// Whether a value read from the database is already what storing it into the field would
/// make of it, so that it can be kept as it is; any doubt goes through fitToField.
bool alreadyFitted(const FieldDef &f, const Value &v);

} // namespace engine
