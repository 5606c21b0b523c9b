#pragma once

// Storage of a cursor's rows and index tags, shared by the cursor's source files.

#include "cursor.h"

#include <memory>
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
};

/// Resolves the names of an expression evaluated for one row of a cursor: unqualified names
/// and the cursor's own alias read that row (-1: the blank row); another alias reads that
/// cursor's current row in the same data session, as it is at the moment of evaluation.
struct Cursor::Resolver final : FieldResolver {
    Resolver(const Cursor &c, int row) : c(c), row(row) {}
    std::optional<Value> field(const QString &alias, const QString &name) const override;

    const Cursor &c;
    int row;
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

/// Whether two stored values are the same, texts compared with their trailing blanks.
bool sameStoredValue(const Value &a, const Value &b);

} // namespace engine
