/*
 * Builds the arrival book of a period: one row for each `zbpos_z` header of the two item kinds,
 * with counts of its consignments from `pojpos_z`. arrivalBookRows() reads the headers by date,
 * has consignmentCounts() count their consignments in chunks, joins the two by the key's text, and
 * shapes and sorts the rows. createArrivalBook() loads them into a session cursor whose columns
 * come from arrivalBookFieldList(). Reading in parts works by whole days, so the date of the last
 * row is enough to go on from. A failed query yields nullopt, with the connection's message in
 * `error`.
 */
#include "arrivalbook.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QCoreApplication>
#include <QSettings>

#include <algorithm>
#include <map>

namespace invoicing {

using engine::Type;
using engine::Value;

namespace {

/// A list setting ("A300,A301"), or its default when the program keeps no settings or it is blank.
QStringList listSetting(const QString &name, const QString &fallback)
{
    QString value;
    if (!QCoreApplication::organizationName().isEmpty()) value = QSettings().value(name).toString().trimmed();
    if (value.isEmpty()) value = fallback;
    QStringList items;
    // Blank items are dropped and the others trimmed, so "A300, ,A301" gives two items.
    for (const QString &item : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty()) items << item.trimmed();
    return items;
}

/// A count of the consignments whose `column` begins with one of `prefixes` (bound values).
QString prefixCount(const QString &column, const QStringList &prefixes, std::vector<Value> &params)
{
    // With no prefixes the count is a literal 0 that binds nothing. The column stays in its place,
    // and no empty condition reaches the SQL.
    if (prefixes.isEmpty()) return QStringLiteral("0");
    QStringList alternatives;
    for (const QString &p : prefixes) {
        // For "A300" this compares the first 4 characters with the bound value, so characters that
        // LIKE would treat as wildcards need no escaping. Each prefix adds one placeholder and one
        // value, in the same order.
        alternatives << QStringLiteral("SUBSTR(COALESCE(%1, ''), 1, %2) = ?").arg(column).arg(p.size());
        params.push_back(Value::text(p));
    }
    // The alternatives share one CASE, so a consignment that matches several prefixes still counts
    // once.
    return QStringLiteral("SUM(CASE WHEN %1 THEN 1 ELSE 0 END)").arg(alternatives.join(QStringLiteral(" OR ")));
}

/// A count of the consignments whose `column` is one of `values` (bound values).
QString valueCount(const QString &column, const QStringList &values, std::vector<Value> &params)
{
    if (values.isEmpty()) return QStringLiteral("0");
    for (const QString &v : values) params.push_back(Value::text(v));
    // Trailing blanks are trimmed from the column before comparing, so padded codes match, and
    // null is compared as empty text.
    return QStringLiteral("SUM(CASE WHEN RTRIM(COALESCE(%1, '')) IN (%2) THEN 1 ELSE 0 END)")
        .arg(column, placeholders(int(values.size())));
}

QString textOf(const Value &v) { return v.isNull() ? QString() : engine::rtrim(v.toText()); }

/// A header's key as the book shows it: opaque text, whatever type the table stores it in.
QString keyText(const Value &v)
{
    // Headers and counts are joined by this text, so both sides must go through it: a number 42
    // and a text " 42 " both become "42".
    if (v.isNull()) return QString();
    if (v.isText()) return engine::alltrim(v.toText());
    return QString::number(v.toInteger());
}

} // namespace

ArrivalBookGroups ArrivalBookGroups::installed()
{
    // Only the two prefix lists come from the settings; the exw, daf and ddu terms stay as
    // ArrivalBookGroups initialises them.
    ArrivalBookGroups g;
    g.obbPrefixes = listSetting(QStringLiteral("Invoicing/arrivalBookObb"), QStringLiteral("OBB"));
    g.avioPrefixes = listSetting(QStringLiteral("Invoicing/arrivalBookAvio"), QStringLiteral("A300,A301"));
    return g;
}

QString arrivalBookFieldList()
{
    // The 17 fields stand in the order in which arrivalBookRows() pushes its values; change the
    // two together. The widths 10, 240 and 21 are also the lengths to which the texts are fitted
    // there.
    return QStringLiteral("uq_id C(10), datum_izrade D, pozicija C(10), inosped_id C(40), posiljatelj C(240), "
                          "napomena C(240), registracija C(21), ci_pr_kontbr C(21), pristiglo_brutto N(12,2), "
                          "sklbrutto N(12,2), pristiglo_koleta N(6), pristiglo_posiljki N(6), OBB N(6), exw N(6), "
                          "daf N(6), ddu N(6), avio N(6)");
}

namespace {

/// Headers whose consignments one query counts.
constexpr int kChunk = 500;

/// The consignment counts (n, OBB, exw, daf, ddu, avio) and the first consignment's remark of the
/// headers `keys`, by key text; nullopt when the query fails.
std::optional<std::map<QString, std::vector<Value>>> consignmentCounts(engine::Connection &conn, const std::vector<Value> &keys,
                                                                       const ArrivalBookGroups &groups, QString *error)
{
    std::map<QString, std::vector<Value>> out;
    // No keys would make an empty IN list, so there is nothing to ask.
    if (keys.empty()) return out;
    // The count helpers push their values while they build their text. Initialisers in braces are
    // evaluated left to right, so the values line up with the placeholders; as plain function
    // arguments their order would be unspecified.
    std::vector<Value> params;
    // The counts come first in the text, so their values are bound first.
    const QString counts =
        QStringList{prefixCount(QStringLiteral("p.id_inootpr"), groups.obbPrefixes, params),
                    valueCount(QStringLiteral("p.id_parit"), groups.exwTerms, params),
                    valueCount(QStringLiteral("p.id_parit"), groups.dafTerms, params),
                    valueCount(QStringLiteral("p.id_parit"), groups.dduTerms, params),
                    prefixCount(QStringLiteral("p.id_inootpr"), groups.avioPrefixes, params)}
            .join(QStringLiteral(", "));
    params.insert(params.end(), keys.begin(), keys.end());
    // A result row holds the key at 0, the number of consignments at 1, the five counts at 2 to 6
    // and the remark at 7; arrivalBookRows() reads them by these indexes. The remark is that of
    // the consignment with the lowest `uq_id`, even when it is blank.
    const QString sql =
        QStringLiteral("SELECT p.uq_iduzbpos, COUNT(*), %1, "
                       "(SELECT f.napomena FROM pojpos_z f WHERE f.uq_iduzbpos = p.uq_iduzbpos ORDER BY f.uq_id LIMIT 1) "
                       "FROM pojpos_z p WHERE p.uq_iduzbpos IN (%2) GROUP BY p.uq_iduzbpos")
            .arg(counts, placeholders(int(keys.size())));
    const auto rows = conn.query(sql, params, engine::NullReading::AsNull);
    if (!rows) {
        if (error) *error = conn.lastError();
        return std::nullopt;
    }
    // A header without consignments forms no group and so has no entry in the map.
    for (const auto &r : rows->rows) out[keyText(r[0])] = r;
    return out;
}

} // namespace

ArrivalBookPosition arrivalBookPosition(const std::vector<Value> &row)
{
    // Takes a finished book row, where index 1 is the date. An undated row gives an invalid date,
    // which arrivalBookRows() takes as "the undated headers are done".
    return {row[1].isNull() ? QDate() : row[1].toDate()};
}

// A `limit` of 0 or less reads everything. Otherwise it is a target, not a ceiling, since the last
// day is always completed: with a limit of 100 and five more headers on the hundredth one's day,
// 105 rows come back. With `after`, reading starts on the first day later than its date.
std::optional<std::vector<std::vector<Value>>> arrivalBookRows(engine::Connection &conn, const BookPeriod &period,
                                                               const ArrivalBookGroups &groups, QString *error, int limit,
                                                               const std::optional<ArrivalBookPosition> &after)
{
    std::vector<std::vector<Value>> result;
    std::vector<Value> unused;
    // Called only to learn whether the period allows a query; its values are dropped and the
    // condition is built anew below. If it does not, the answer is an empty list, not an error.
    if (!periodCondition(QStringLiteral("h.datum_izrade"), period, unused)) return result;

    // The headers come first, whole days of them in date order (the day's own order needs the
    // text rule, applied below), each part a bounded query the date index serves; their inbound
    // consignments are then counted a chunk of headers at a time through `uq_iduzbpos`, so the
    // cost follows the rows read, not the tables.
    const QString columns = QStringLiteral("h.uq_id, h.datum_izrade, h.pozicija, h.inosped_id, h.inosped_tx, "
                                           "h.vozilo_regbr, h.vozilo_regbr_prik, h.ci_pr_kontbr, h.pristiglo_brutto, h.sklbrutto, "
                                           "h.pristiglo_koleta, h.pristiglo_posiljki");
    std::vector<std::vector<Value>> headers;
    // Appends one query's headers to `headers`. The item kinds are bound after the condition's own
    // values because their placeholders come last in the WHERE clause. A `rows` of 0 means no
    // LIMIT.
    const auto part = [&](const QString &condition, std::vector<Value> params, const QString &order, int rows) {
        params.push_back(Value::text(QStringLiteral("ZBPOS")));
        params.push_back(Value::text(QStringLiteral("POJPOS")));
        QString sql = QStringLiteral("SELECT %1 FROM zbpos_z h WHERE %2 AND RTRIM(h.item_id) IN (?, ?) ORDER BY %3")
                          .arg(columns, condition, order);
        if (rows > 0) sql += QStringLiteral(" LIMIT %1").arg(rows);
        auto r = conn.query(sql, params, engine::NullReading::AsNull);
        if (!r) {
            if (error) *error = conn.lastError();
            return false;
        }
        std::move(r->rows.begin(), r->rows.end(), std::back_inserter(headers));
        return true;
    };
    // Undated headers belong only to a period open at its start, and only to the first part read.
    // They are read all at once, whatever the limit.
    if (!after && !period.first.isValid()
        && !part(QStringLiteral("h.datum_izrade IS NULL"), {}, QStringLiteral("h.uq_id"), 0))
        return std::nullopt;
    // What the undated headers leave of the limit: 100 with 30 undated leaves 70. At 0 or below
    // the dated query is skipped, and the next part starts with the dated headers.
    const int wanted = limit > 0 ? limit - int(headers.size()) : 0;
    if (period.last.isValid() && (limit <= 0 || wanted > 0)) {
        QString range = QStringLiteral("h.datum_izrade <= ?");
        std::vector<Value> params{Value::date(period.last)};
        if (period.first.isValid()) {
            range = QStringLiteral("h.datum_izrade >= ? AND ") + range;
            params.insert(params.begin(), Value::date(period.first));
        }
        // Each condition is put in front of the text and its value in front of the list, which
        // keeps placeholders and values in step. An invalid `after` date sets no bound, so reading
        // starts at the first dated day the period allows.
        if (after && after->date.isValid()) {
            range = QStringLiteral("h.datum_izrade > ? AND ") + range;
            params.insert(params.begin(), Value::date(after->date));
        }
        const std::size_t before = headers.size();
        if (!part(range, params, QStringLiteral("h.datum_izrade, h.uq_id"), wanted)) return std::nullopt;
        // The rest of the last day read, so that it is whole.
        if (wanted > 0 && int(headers.size() - before) == wanted) {
            // As many rows as asked for means the day may have been cut off; fewer means the range
            // is exhausted. The query was ordered by date and then `uq_id`, so the rest of the day
            // are the keys above the last one read.
            const std::vector<Value> last = headers.back();
            if (!part(QStringLiteral("h.datum_izrade = ? AND h.uq_id > ?"), {Value::date(last[1].toDate()), last[0]},
                      QStringLiteral("h.uq_id"), 0))
                return std::nullopt;
        }
    }

    std::map<QString, std::vector<Value>> counted;
    // For 1,200 headers this makes three queries, of 500, 500 and 200 keys.
    for (std::size_t from = 0; from < headers.size(); from += std::size_t(kChunk)) {
        const std::size_t to = std::min(headers.size(), from + std::size_t(kChunk));
        std::vector<Value> keys;
        for (std::size_t i = from; i < to; ++i) keys.push_back(headers[i][0]);
        auto chunk = consignmentCounts(conn, keys, groups, error);
        if (!chunk) return std::nullopt;
        counted.merge(*chunk);
    }
    result.reserve(headers.size());
    for (const auto &r : headers) {
        const auto found = counted.find(keyText(r[0]));
        // Null when the header has no consignments: its counts then become 0 and its remark null,
        // whereas a consignment without a remark gives empty text.
        const std::vector<Value> *c = found == counted.end() ? nullptr : &found->second;
        std::vector<Value> row;
        row.reserve(17);
        row.push_back(Value::text(keyText(r[0])));
        row.push_back(r[1].isNull() ? Value::date(QDate()) : Value::date(r[1].toDate()));
        row.push_back(Value::text(fitted(positionNumberPart(textOf(r[2])), 10)));
        row.push_back(Value::text(textOf(r[3])));
        row.push_back(Value::text(fitted(r[4].isNull() ? QString() : r[4].toText(), 240)));
        row.push_back(c ? Value::text(fitted((*c)[7].isNull() ? QString() : (*c)[7].toText(), 240)) : Value::null(Type::Character));
        row.push_back(Value::text(fitted(joinedRegistration(textOf(r[5]), textOf(r[6])), 21)));
        row.push_back(Value::text(textOf(r[7])));
        row.push_back(Value::number(r[8].isNull() ? 0 : r[8].toNumber(), 2));
        row.push_back(Value::number(r[9].isNull() ? 0 : r[9].toNumber(), 2));
        row.push_back(Value::number(r[10].isNull() ? 0 : r[10].toNumber(), 0));
        row.push_back(Value::number(r[11].isNull() ? 0 : r[11].toNumber(), 0));
        // The five counts only; the total at index 1 is not used, as the book's own number of
        // consignments comes from the header.
        for (std::size_t i = 2; i <= 6; ++i) row.push_back(Value::number(c && !(*c)[i].isNull() ? (*c)[i].toNumber() : 0, 0));
        result.push_back(std::move(row));
    }
    // Date (the empty date first), then the shortened position, then the key: the text rule is
    // applied here, so the order is the same on every engine.
    std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) {
        const QDate da = a[1].toDate();
        const QDate db = b[1].toDate();
        // Two undated rows are equal here and go on to the position.
        if (da.isValid() != db.isValid()) return !da.isValid();
        if (da != db) return da < db;
        const int byPosition = QString::compare(a[2].toText(), b[2].toText(), Qt::CaseSensitive);
        if (byPosition != 0) return byPosition < 0;
        // Keys are compared as text, so "10" comes before "9".
        return a[0].toText() < b[0].toText();
    });
    return result;
}

engine::Cursor *createEmptyArrivalBook(engine::DataSession &session, const QString &alias)
{
    return session.create(alias, arrivalBookFieldList());
}

// Reads from the start of the period, as no position to go on from is passed. Null is returned
// only when the cursor can't be created; a failed query still returns the book, empty and with
// `error` set, so callers must look at `error` too.
engine::Cursor *createArrivalBook(engine::DataSession &session, engine::Connection &conn, const BookPeriod &period,
                                  const ArrivalBookGroups &groups, QString *error, const QString &alias, int limit,
                                  std::optional<ArrivalBookPosition> *end)
{
    if (end) end->reset();
    engine::Cursor *book = session.create(alias, arrivalBookFieldList(), error);
    if (!book) return nullptr;
    auto rows = arrivalBookRows(conn, period, groups, error, limit);
    // Taken before the rows are moved into the cursor. They are sorted by date, so the last one
    // carries the latest day read.
    if (rows && end && !rows->empty()) *end = arrivalBookPosition(rows->back());
    if (rows && !book->loadRows(std::move(*rows), error)) {
        // The rows did not load, so the position is withdrawn; otherwise a caller would go on past
        // rows the book doesn't hold.
        if (end) end->reset();
        return book;
    }
    book->goTop();
    return book;
}

} // namespace invoicing
