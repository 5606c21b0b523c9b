#pragma once

#include "connection.h"
#include "cursorfeed.h"
#include "fielddef.h"
#include "lifetime.h"

#include <QString>

#include <vector>

namespace engine {

/// The rows of one table read in chunks for a cursor (Cursor::attachFeed): bound queries keyed
/// by the table's integer key, in the cursor's orders, with texts in code order and NULL read as
/// the blank of its type, as the cursor compares them. SQLite and PostgreSQL are written; other
/// dialects read their rows whole.
class TableFeed final : public CursorFeed {
public:
    /// What is read: the select list and table, the condition every row meets (the opener's, may
    /// be empty) and the order of the rows in the cursor's record order (before the key).
    struct Source {
        QString columns = QStringLiteral("*"); ///< gives the cursor's fields in their order
        QString table;                          ///< the table read
        QString qualifier;                      ///< put before column names with a "." (may be empty)
        FeedCondition where;
        std::vector<FeedOrderPart> storedOrder;
    };

    /// Whether the feed writes the connection's dialect.
    static bool supports(const Connection &conn);

    /// A feed over `conn` for a cursor of `fields` whose `keyField` holds the table's key. The
    /// connection is watched: once it has ended every read fails.
    TableFeed(Connection &conn, std::vector<FieldDef> fields, int keyField, Source source);

    int keyField() const override { return keyField_; }
    const std::vector<FeedOrderPart> &storedOrder() const override { return source_.storedOrder; }
    bool canOrder(const std::vector<FeedOrderPart> &parts) const override;
    std::optional<FeedFilter> filterCondition(const Cursor &cursor, const Expression &filter) const override;
    std::optional<FeedCondition> fieldCondition(int field, const Value &value, FieldMatch match) const override;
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
    bool fail(const QString &why) const;

    Watch<Connection> conn_;
    Dialect dialect_;
    std::vector<FieldDef> fields_;
    int keyField_;
    Source source_;
    mutable QString lastError_;
};

} // namespace engine
