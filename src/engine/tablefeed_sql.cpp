// The conditions a table feed gives the database: a cursor's filter and the field tests of
// searches, each with exactly the meaning the cursor gives them (decision 7: "=" on texts a
// prefix test of its right side unless exact, trailing blanks ignored; NULL read as blank).

#include "tablefeed.h"

#include "cursor.h"
#include "datasession.h"
#include "expression.h"
#include "textwidth.h"

namespace engine {

namespace {

/// Writes a cursor's filter over the feed's columns; fields of other cursors give their values.
class FilterWriter final : public SqlWriter {
public:
    FilterWriter(const TableFeed &feed, const Cursor &cursor) : feed_(feed), cursor_(cursor) {}

    std::optional<FieldDef> column(const QString &alias, const QString &name) const override
    {
        if (!alias.isEmpty() && alias.trimmed().compare(cursor_.alias(), Qt::CaseInsensitive) != 0) return std::nullopt;
        const int f = cursor_.fieldIndex(name);
        if (f < 0) return std::nullopt;
        FieldDef def = feed_.fields()[std::size_t(f)];
        def.name = QString::number(f); // the field's index travels in the name
        return def;
    }

    std::optional<Value> value(const QString &alias, const QString &name) const override
    {
        const Cursor *other = cursor_.session() ? cursor_.session()->cursor(alias) : nullptr;
        if (!other || other == &cursor_) return std::nullopt;
        return other->value(name);
    }

    std::optional<QString> compare(const FieldDef &column, SqlCompare op, const Value &value, Exactness exact,
                                   std::vector<Value> &params) const override
    {
        const int f = column.name.toInt();
        const QString c = feed_.comparable(f);
        if (isTextType(column.type)) {
            const QString v = rtrim(value.toText());
            const bool memo = column.type == Type::Memo;
            // Trailing blanks are not part of a text: memos may hold them, C fields never do.
            const QString stored = memo ? QStringLiteral("rtrim(COALESCE(%1, ''))").arg(feed_.column(f))
                                        : QStringLiteral("COALESCE(%1, '')").arg(feed_.column(f));
            const bool prefix = (op == SqlCompare::Equal || op == SqlCompare::NotEqual) && exact == Exactness::Off;
            QString test;
            if ((op == SqlCompare::Equal || op == SqlCompare::ExactEqual) && !memo && !v.isEmpty()) {
                // A text that is not empty: the column stands bare, so that the server's planner can
                // estimate the condition from its statistics (a test on COALESCE or substr is a
                // guess to it, which makes it read a large table whole); "IS NOT NULL" keeps a NULL
                // row false also under NOT, as its blank is in the cursor.
                if (!prefix) {
                    params.push_back(Value::text(v));
                    return QStringLiteral("(%1 = ? AND %1 IS NOT NULL)").arg(feed_.column(f));
                }
                if (feed_.dialect() == Dialect::PostgreSQL) { // LIKE is case-sensitive there, not on SQLite
                    QString pattern = v;
                    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
                        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
                    params.push_back(Value::text(pattern + QLatin1Char('%')));
                    return QStringLiteral("(%1 LIKE ? ESCAPE '\\' AND %1 IS NOT NULL)").arg(feed_.column(f));
                }
            }
            if (op == SqlCompare::Equal || op == SqlCompare::NotEqual || op == SqlCompare::ExactEqual) {
                if (prefix && v.isEmpty()) {
                    test = QStringLiteral("1 = 1");
                } else if (v.isEmpty() && !memo) {
                    // Blank: the column stands bare, so that an index serves the test; the key is
                    // never NULL.
                    params.push_back(Value::text(v));
                    test = f == feed_.keyField() ? QStringLiteral("%1 = ?").arg(feed_.column(f))
                                                 : QStringLiteral("(%1 = ? OR %1 IS NULL)").arg(feed_.column(f));
                } else if (prefix) {
                    // substr counts characters on both engines, as field widths do.
                    test = QStringLiteral("substr(%1, 1, %2) = ?").arg(stored).arg(textWidth(v));
                    params.push_back(Value::text(v));
                } else {
                    test = QStringLiteral("%1 = ?").arg(stored);
                    params.push_back(Value::text(v));
                }
                return op == SqlCompare::NotEqual ? QStringLiteral("NOT (%1)").arg(test) : test;
            }
            if (memo) return std::nullopt;
            params.push_back(Value::text(v));
            return QStringLiteral("%1 %2 ?").arg(c, symbol(op));
        }
        if (column.type == Type::Logical && op != SqlCompare::Equal && op != SqlCompare::ExactEqual && op != SqlCompare::NotEqual)
            return std::nullopt;
        const QString b = feed_.bound(f, value, params);
        if (op == SqlCompare::NotEqual) return QStringLiteral("%1 <> %2").arg(c, b);
        return QStringLiteral("%1 %2 %3").arg(c, symbol(op), b);
    }

    std::optional<QString> isEmpty(const FieldDef &column) const override
    {
        const int f = column.name.toInt();
        const QString c = feed_.column(f);
        if (isTextType(column.type)) return QStringLiteral("rtrim(COALESCE(%1, '')) = ''").arg(c);
        if (column.type == Type::Date || column.type == Type::DateTime) return QStringLiteral("%1 IS NULL").arg(c);
        return QStringLiteral("COALESCE(%1, 0) = 0").arg(c);
    }

private:
    static QString symbol(SqlCompare op)
    {
        switch (op) {
        case SqlCompare::Less: return QStringLiteral("<");
        case SqlCompare::LessEqual: return QStringLiteral("<=");
        case SqlCompare::Greater: return QStringLiteral(">");
        case SqlCompare::GreaterEqual: return QStringLiteral(">=");
        case SqlCompare::NotEqual: return QStringLiteral("<>");
        default: return QStringLiteral("=");
        }
    }

    const TableFeed &feed_;
    const Cursor &cursor_;
};

} // namespace

std::optional<FeedFilter> TableFeed::filterCondition(const Cursor &cursor, const Expression &filter) const
{
    const FilterWriter writer(*this, cursor);
    const Exactness exact = cursor.session() ? cursor.session()->settings().exact : Exactness::Off;
    auto sql = filter.toSql(writer, exact);
    if (!sql) return std::nullopt;
    return FeedFilter{FeedCondition{sql->sql, std::move(sql->params)}, sql->exact};
}

std::optional<FeedCondition> TableFeed::fieldCondition(int field, const Value &value, FieldMatch match) const
{
    if (field < 0 || field >= int(fields_.size()) || value.isNull()) return std::nullopt;
    const FieldDef &def = fields_[std::size_t(field)];
    const QString c = comparable(field);
    if (!isTextType(def.type)) {
        const bool kindOk = (isNumericType(def.type) && value.isNumber()) || (def.type == Type::Date && value.isDate())
                            || (def.type == Type::DateTime && value.isDateTime()) || (def.type == Type::Logical && value.isLogical());
        if (!kindOk) return std::nullopt;
        FeedCondition out;
        out.sql = QStringLiteral("%1 = %2").arg(c, bound(field, value, out.params));
        return out;
    }
    if (!value.isText()) return std::nullopt;
    const QString text = value.toText();
    const QString trimmed = rtrim(text);
    const QString stored = QStringLiteral("COALESCE(%1, '')").arg(column(field));
    const bool memo = def.type == Type::Memo;
    FeedCondition out;
    switch (match) {
    case FieldMatch::Equal:
        out.sql = (memo ? QStringLiteral("rtrim(%1) = ?").arg(stored) : QStringLiteral("%1 = ?").arg(stored));
        out.params.push_back(Value::text(trimmed));
        return out;
    case FieldMatch::Same:
        // As the cursor holds it: padded to the width, so only a text of that length can match.
        if (memo) return std::nullopt;
        if (textWidth(text) != def.width) return FeedCondition{QStringLiteral("1 = 0"), {}};
        out.sql = QStringLiteral("%1 = ?").arg(stored);
        out.params.push_back(Value::text(trimmed));
        return out;
    case FieldMatch::StartsWith: {
        if (memo && trimmed.size() != text.size()) return std::nullopt; // a memo is not padded
        // Widths and the positions of substr and length count characters, not UTF-16 units.
        const qsizetype n = textWidth(trimmed);
        const qsizetype k = text.size() - trimmed.size(); // the trailing blanks, which the padded value must hold too
        if (!memo && n + k > def.width) return FeedCondition{QStringLiteral("1 = 0"), {}};
        QStringList terms;
        if (n > 0) {
            terms << QStringLiteral("substr(%1, 1, %2) = ?").arg(stored).arg(n);
            out.params.push_back(Value::text(trimmed));
        }
        if (k > 0) {
            const QString rest = QStringLiteral("substr(%1, %2, %3)").arg(stored).arg(n + 1).arg(k);
            terms << QStringLiteral("(length(%1) <= %2 OR (length(%3) = %4 AND rtrim(%3) = ''))").arg(stored).arg(n).arg(rest).arg(k);
        }
        out.sql = terms.isEmpty() ? QStringLiteral("1 = 1") : terms.join(QStringLiteral(" AND "));
        return out;
    }
    }
    return std::nullopt;
}

} // namespace engine
