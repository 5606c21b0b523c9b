#include "xcastd2.h"

#include "base/notices.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/tablefeed.h"

#include <QPointer>
#include <QRegularExpression>

// The adapter's fill in chunks: a SELECT of one table (no joins, grouping or row limit) in an
// order of plain fields is read a chunk at a time as the component's window needs its rows,
// keyed by the adapter's key field; any other SELECT is read whole.

namespace component {

namespace {

constexpr int kFirstChunk = 50;
constexpr int kChunk = 200;

bool isIdentifier(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

/// The fields of an ORDER BY clause when each is a plain field of `table` (qualified or not),
/// ascending or descending; nullopt for anything else (an expression, a position, a field of
/// another table).
std::optional<std::vector<engine::TableFeed::OrderField>> plainOrder(const QString &clause, const QString &table)
{
    std::vector<engine::TableFeed::OrderField> out;
    if (clause.trimmed().isEmpty()) return out;
    for (const QString &item : clause.split(QLatin1Char(','))) {
        const QStringList words = item.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2) return std::nullopt;
        QString name = words.at(0);
        if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0) {
            if (name.left(dot).compare(table, Qt::CaseInsensitive) != 0) return std::nullopt;
            name = name.mid(dot + 1);
        }
        if (!isIdentifier(name)) return std::nullopt;
        bool descending = false;
        if (words.size() == 2) {
            const QString direction = words.at(1).toUpper();
            if (direction == QLatin1String("DESC")) descending = true;
            else if (direction != QLatin1String("ASC")) return std::nullopt;
        }
        out.push_back({name.toLower(), descending});
    }
    return out;
}

} // namespace

std::optional<engine::TableFeed::Source> xcastd2::chunkSource() const
{
    const SqlObject &s = sqlobject;
    if (Nodata || !connection_ || !engine::TableFeed::supports(*connection_)) return std::nullopt;
    if ((s.join && !s.join->empty()) || !s.group.trimmed().isEmpty() || !s.having.trimmed().isEmpty() || s.top != 0)
        return std::nullopt;
    const QString table = Tables.trimmed();
    const QString key = keyField();
    if (!isIdentifier(table) || !isIdentifier(key) || s.from.trimmed().compare(table, Qt::CaseInsensitive) != 0
        || s.fields.trimmed().isEmpty())
        return std::nullopt;
    auto order = plainOrder(s.order, table);
    if (!order) return std::nullopt;
    engine::TableFeed::Source source;
    source.columns = makealiased(s.fields);
    source.table = table;
    source.qualifier = table;
    if (!s.where.isEmpty()) source.where = engine::FeedCondition{runText(s.where.sql), s.where.params};
    source.key = key;
    source.orderBy = std::move(*order);
    return source;
}

std::optional<bool> xcastd2::fillInChunks(engine::Cursor *open)
{
    const auto source = chunkSource();
    if (!source) return std::nullopt;
    auto feed = std::make_unique<engine::TableFeed>(*connection_, *source);
    engine::TableFeed::Start first = feed->start(kFirstChunk);
    if (!first.result) {
        if (first.unsuited) return std::nullopt; // read whole instead
        return failFill(first.error);
    }
    engine::Cursor *c = open;
    if (open) {
        if (int(first.result->fields.size()) != open->fieldCount())
            return failFill(QStringLiteral("the rows of %1 no longer fit its cursor").arg(Alias));
        open->zap();
    } else {
        const QString selected = session_->selectedAlias();
        c = session_->create(Alias, std::move(first.result->fields));
        session_->select(selected);
        if (!c) return failFill(QStringLiteral("the adapter has no alias"));
        cursor_ = c;
        cursorAlias_ = c->alias();
        c->setBufferMode(engine::BufferMode::Table);
        if (!KeyFieldList.trimmed().isEmpty() && !Tables.trimmed().isEmpty())
            engine::installKeySource(*connection_, *c, engine::UpdateTarget{Tables.trimmed(), keyField(), {}});
        CursorSchema = buildcursorschema(Alias, engineName);
    }
    // A later read that fails is told as a failed fill is, once.
    QPointer<xcastd2> self(this);
    engine::Cursor::FeedOptions options{kFirstChunk, kChunk, [self](const QString &why) {
                                            if (self) self->failFill(why);
                                        }};
    QString why;
    if (!c->attachFeed(std::move(feed), std::move(options), &why, std::move(first.result->rows))) return failFill(why);
    return true;
}

} // namespace component
