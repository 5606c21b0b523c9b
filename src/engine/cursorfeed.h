#pragma once

#include "value.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What a cursor that holds only part of its rows asks of the table behind them: rows in an
// order, read in chunks after or before a position, and counts. The cursor keeps what it has
// read, which stretches of the order it holds whole, and the rows the user changed; the feed
// only reads (see Cursor::attachFeed).

namespace engine {

/// One field (0-based, of the cursor) of an order the feed reads in, and its direction.
struct FeedOrderPart {
    int field = -1;
    bool descending = false;
    friend bool operator==(const FeedOrderPart &, const FeedOrderPart &) = default;
};

/// A position in an order: the values of its parts, then the key. With `beyond`, the position
/// right after every row whose leading parts equal `parts` (which may be fewer than the order's
/// parts; none: after every row); the key is then not used. Rows appended in the cursor stand
/// there: after every stored row of equal values.
struct FeedBound {
    std::vector<Value> parts;
    std::int64_t key = 0;
    bool beyond = false;
};

/// Keys from this one up stand for rows appended in the cursor (no stored key reaches them).
inline constexpr std::int64_t kAppendedKey = std::int64_t(1) << 62;

/// A condition over the table's columns: SQL text with `?` and the values bound to them, in
/// order. Empty text: no condition.
struct FeedCondition {
    QString sql;
    std::vector<Value> params;
    bool isEmpty() const { return sql.trimmed().isEmpty(); }
    friend bool operator==(const FeedCondition &a, const FeedCondition &b);
};

/// Both conditions (either may be empty).
FeedCondition bothConditions(const FeedCondition &a, const FeedCondition &b);

/// A cursor filter given to the database: `where` holds for every row the filter shows (and
/// maybe more); `exact` when it holds for exactly those rows.
struct FeedFilter {
    FeedCondition where;
    bool exact = true;
};

class Cursor;
class Expression;

/// A search of a text field by its beginning, as typed into a grid or a search box
/// (Cursor::prefixCondition): the stored text, NULL read as blank or as valueText writes it,
/// with `leading` characters dropped from its start and upper-cased (QString::toUpper) when
/// `upper`, begins with `text`.
struct TextPrefix {
    enum class Trim {
        None,
        Blanks,     ///< blanks, as ltrim drops them
        WhiteSpace, ///< white space, as QString::trimmed drops it
    };
    QString text; ///< the beginning sought; in upper case when `upper`
    Trim leading = Trim::None;
    bool upper = false;
};

/// How a search compares a field with a value (Cursor::fieldCondition).
enum class FieldMatch {
    Equal,      ///< equal; texts without their trailing blanks
    StartsWith, ///< texts: the value, padded to the field's width, begins with it (its trailing
                ///< blanks count); other types: equal
    Same,       ///< texts: as the cursor holds them, same length and characters; others: equal
};

/// The table behind a partially read cursor. Every read is in the order given: the parts, then
/// the key ascending; texts in code order with NULL read as blank, as the cursor orders them.
class CursorFeed {
public:
    virtual ~CursorFeed() = default;

    /// The cursor field that holds the table's unique key.
    virtual int keyField() const = 0;
    /// The key's place in the order of the table's keys as a whole number (FeedBound::key);
    /// nullopt when the value is not one of the table's keys (a blank, a text of another form).
    virtual std::optional<std::int64_t> keyRank(const Value &key) const = 0;
    /// The order of the rows in the cursor's record order (before the key); may be empty.
    virtual const std::vector<FeedOrderPart> &storedOrder() const = 0;
    /// Whether the table can be read in an order of these parts (then the key).
    virtual bool canOrder(const std::vector<FeedOrderPart> &parts) const = 0;
    /// The cursor's filter as a condition on the table, with the values it names now (fields of
    /// other cursors as they stand); nullopt when no part of it can be given.
    virtual std::optional<FeedFilter> filterCondition(const Cursor &cursor, const Expression &filter) const = 0;
    /// The condition that a field (0-based) matches a value; nullopt when the table cannot be
    /// asked it exactly.
    virtual std::optional<FeedCondition> fieldCondition(int field, const Value &value, FieldMatch match) const = 0;
    /// A condition that holds for every row a text search by a beginning matches (see
    /// TextPrefix), `exact` when for those rows only; nullopt when the table's rows cannot be
    /// narrowed for it (not a text field, nothing to test).
    virtual std::optional<FeedFilter> prefixCondition(int field, const TextPrefix &prefix) const = 0;
    /// The condition that a row stands after `from` in the order `parts` (then the key), as the
    /// chunked reads go on from a position: the rows a read forward from there would give.
    virtual FeedCondition afterCondition(const std::vector<FeedOrderPart> &parts, const FeedBound &from) const = 0;

    /// Up to `limit` rows (0: every one) that meet `where`, in the order `parts` (then the key),
    /// after `from` (forward) or before it (backward, nearest first); from the start or the end
    /// without `from`. Values in the cursor's field order. Nullopt when the read failed.
    virtual std::optional<std::vector<std::vector<Value>>> read(const std::vector<FeedOrderPart> &parts,
                                                                const FeedCondition &where, const FeedBound *from,
                                                                bool forward, int limit) = 0;
    /// The number of rows that meet `where`; nullopt when the count failed.
    virtual std::optional<std::int64_t> count(const FeedCondition &where) = 0;
    /// The reason of the last failure.
    virtual QString lastError() const = 0;
};

} // namespace engine
