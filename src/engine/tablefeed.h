#pragma once

#include "connection.h"
#include "cursorfeed.h"
#include "fielddef.h"
#include "lifetime.h"

#include <QString>

#include <vector>

namespace engine {

/// The rows of one table read in chunks for a cursor (Cursor::attachFeed): bound queries keyed
/// by the table's integer key or its branch key (Connection::isBranchKey), in the cursor's orders, with texts in code order and NULL read as
/// the blank of its type, as the cursor compares them. SQLite and PostgreSQL are written; other
/// dialects read their rows whole.
class TableFeed final : public CursorFeed {
public:
    /// One field of the order of the rows in the cursor's record order.
    struct OrderField {
        QString name;
        bool descending = false;
    };
    /// What is read: the select list and table, the condition every row meets (the opener's, may
    /// be empty), the key field and the order of the rows in the cursor's record order (then the
    /// key).
    struct Source {
        QString columns = QStringLiteral("*"); ///< gives the cursor's fields in their order
        QString table;                          ///< the table read
        QString qualifier;                      ///< put before column names with a "." (may be empty)
        FeedCondition where;
        QString key = QStringLiteral("uq_id");
        std::vector<OrderField> orderBy;
    };

    /// Whether the feed writes the connection's dialect.
    static bool supports(const Connection &conn);

    /// A feed over `conn` for a cursor of `fields` (those the select list gives). The connection
    /// is watched: once it has ended every read fails. `isValid` is false when the key or an
    /// order field is not among the fields or cannot be ordered by.
    TableFeed(Connection &conn, std::vector<FieldDef> fields, Source source);
    /// A feed that learns the fields from its first read (`start`).
    TableFeed(Connection &conn, Source source);
    bool isValid() const { return valid_; }

    /// What the first read brought: the columns and the first rows, or why there are none.
    struct Start {
        std::optional<ResultSet> result;
        bool unsuited = false; ///< the rows cannot be read this way (read them whole instead)
        QString error;         ///< the read failed
    };
    /// Reads the first `limit` rows in the record order; the columns they come with become the
    /// feed's fields. The types of the order's fields come from the column catalogue.
    Start start(int limit);

    int keyField() const override { return keyField_; }
    /// An integer key as it stands; a branch key (a two-character prefix of digits and capital
    /// letters, then a zero-padded number) as the prefix in base 36, digits before letters, times
    /// 10^digits plus the number, so that ranks order as the texts do.
    std::optional<std::int64_t> keyRank(const Value &key) const override;
    const std::vector<FeedOrderPart> &storedOrder() const override { return storedOrder_; }
    bool canOrder(const std::vector<FeedOrderPart> &parts) const override;
    std::optional<FeedFilter> filterCondition(const Cursor &cursor, const Expression &filter) const override;
    std::optional<FeedCondition> fieldCondition(int field, const Value &value, FieldMatch match) const override;
    std::optional<FeedFilter> prefixCondition(int field, const TextPrefix &prefix) const override;
    FeedCondition afterCondition(const std::vector<FeedOrderPart> &parts, const FeedBound &from) const override;
    std::optional<std::vector<std::vector<Value>>> read(const std::vector<FeedOrderPart> &parts, const FeedCondition &where,
                                                        const FeedBound *from, bool forward, int limit) override;
    std::optional<std::int64_t> count(const FeedCondition &where) override;
    QString lastError() const override { return lastError_; }

    /// The column of a field as conditions name it (qualified when the source says so).
    QString column(int field) const;
    /// The column as the cursor compares it: NULL as the blank of its type, texts in code order.
    QString comparable(int field) const;
    /// `?` bound to a value of a field, or the blank of its type where the database has no
    /// value for it (an empty date); appends what it binds.
    QString bound(int field, const Value &value, std::vector<Value> &params) const;
    Dialect dialect() const { return dialect_; }
    const std::vector<FieldDef> &fields() const { return fields_; }

private:
    QString after(const std::vector<FeedOrderPart> &parts, const FeedBound &from, bool forward,
                  std::vector<Value> &params) const;
    QString comparable(const FieldDef &def, const QString &column) const;
    QString selectText(const FeedCondition &where, const QString &order, int limit, std::vector<Value> &params) const;
    bool resolve();
    Value keyValue(std::int64_t rank) const;
    bool keysDecode(const std::vector<std::vector<Value>> &rows) const;
    bool fail(const QString &why) const;

    Watch<Connection> conn_;
    Dialect dialect_;
    std::vector<FieldDef> fields_;
    int keyField_ = -1;
    int branchDigits_ = 0; ///< the digits after a branch key's prefix; 0: an integer key
    std::vector<FeedOrderPart> storedOrder_;
    Source source_;
    bool valid_ = false;
    mutable QString lastError_;
};

} // namespace engine
