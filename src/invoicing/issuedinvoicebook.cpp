#include "issuedinvoicebook.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace invoicing {

using engine::Type;
using engine::Value;

namespace {

/// The amount columns summed per invoice, in the order the query gives them.
constexpr int kAmounts = 7; // iznos, nepodpdv, oslpdvizv, oslpdvost, stopanula, osnovica, iznpor

/// A line's amount in whole cents, as both engines compute it.
QString cents(const QString &column) { return QStringLiteral("CAST(ROUND(%1 * 100) AS BIGINT)").arg(column); }

/// The kinds of the ticked boxes, in the order of the boxes.
QStringList requestedKinds(const IssuedInvoiceBookRequest &r)
{
    QStringList kinds;
    if (r.avio) kinds << QStringLiteral("AWBFAKT") << QStringLiteral("AWBDEVFAKT");
    if (r.sped) kinds << QStringLiteral("SPEDFAKT") << QStringLiteral("SDEVFAKT");
    if (r.brod) kinds << QStringLiteral("WWBFAKT") << QStringLiteral("WWBDEVFAKT");
    return kinds;
}

/// A sum in cents as an amount, signed; null stays null (an invoice without lines).
Value amount(const Value &centsValue, int sign)
{
    if (centsValue.isNull()) return Value::null(Type::Numeric);
    return Value::number(double(engine::toUnits(centsValue.toNumber(), 0) * sign) / 100.0, 2);
}

QString textOf(const Value &v) { return v.isNull() ? QString() : engine::rtrim(v.toText()); }

/// Headers whose lines one query sums.
constexpr int kChunk = 500;

/// An invoice's lines summed in cents (the order of kAmounts) and its first line's rate,
/// exemption and book column.
struct LineSums {
    std::array<std::int64_t, kAmounts> cents{};
    Value rate, exemption, column;
};

/// The line sums of the invoices `keys`, by key; nullopt when the query fails.
std::optional<std::map<QString, LineSums>> lineSums(engine::Connection &conn, const std::vector<Value> &keys, QString *error)
{
    std::map<QString, LineSums> out;
    if (keys.empty()) return out;
    // The exemption's book column through a one-row-per-code list; the rate, exemption and
    // book column shown come from the header's first line by key.
    const QString exempt = QStringLiteral("TRIM(COALESCE(s.id_porosl, '')) <> ''");
    const QString bare = QStringLiteral("TRIM(COALESCE(s.id_porosl, '')) = ''");
    const QString net = cents(QStringLiteral("s.iznbp"));
    const auto conditional = [&](const QString &condition) {
        return QStringLiteral("SUM(CASE WHEN %1 THEN %2 ELSE 0 END)").arg(condition, net);
    };
    // The first line is found by its key once per invoice and read through the table's key.
    const QString sql =
        QStringLiteral(
            "SELECT g.id_parent, g.a1, g.a2, g.a3, g.a4, g.a5, g.a6, g.a7, f.por_stopa, f.id_porosl, "
            "(SELECT MIN(d.knjfaktpoz) FROM osl_dav d WHERE d.sifra = f.id_porosl) "
            "FROM (SELECT s.id_parent AS id_parent, SUM(%1) AS a1, %2 AS a2, %3 AS a3, %4 AS a4, %5 AS a5, %6 AS a6, "
            "SUM(%7) AS a7, MIN(s.uq_id) AS first_line "
            "FROM faktura_s s LEFT JOIN (SELECT sifra, MIN(knjfaktpoz) AS knjfaktpoz FROM osl_dav GROUP BY sifra) o "
            "ON o.sifra = s.id_porosl WHERE s.id_parent IN (%8) GROUP BY s.id_parent) g "
            "JOIN faktura_s f ON f.uq_id = g.first_line")
            .arg(cents(QStringLiteral("s.iznos")),
                 conditional(exempt + QStringLiteral(" AND o.knjfaktpoz = 1")),
                 conditional(exempt + QStringLiteral(" AND o.knjfaktpoz = 2")),
                 conditional(exempt + QStringLiteral(" AND o.knjfaktpoz = 3")),
                 conditional(bare + QStringLiteral(" AND COALESCE(s.por_stopa, 0) = 0")),
                 conditional(bare + QStringLiteral(" AND COALESCE(s.por_stopa, 0) <> 0")),
                 cents(QStringLiteral("s.iznpor")), placeholders(int(keys.size())));
    const auto rows = conn.query(sql, keys, engine::NullReading::AsNull);
    if (!rows) {
        if (error) *error = conn.lastError();
        return std::nullopt;
    }
    for (const auto &r : rows->rows) {
        LineSums &l = out[textOf(r[0])];
        for (int c = 0; c < kAmounts; ++c)
            l.cents[std::size_t(c)] = r[std::size_t(1 + c)].isNull() ? 0 : engine::toUnits(r[std::size_t(1 + c)].toNumber(), 0);
        l.rate = r[8];
        l.exemption = r[9];
        l.column = r[10];
    }
    return out;
}

} // namespace

QString issuedInvoiceBookFieldList()
{
    return QStringLiteral("uq_id C(10), datum_dok D, ozn_dok C(20), pozicija C(20), id_kupca C(40), iznos N(16,2), "
                          "nepodpdv N(16,2), oslpdvizv N(16,2), oslpdvost N(16,2), stopanula N(16,2), "
                          "osnovica N(16,2), iznpor N(16,2), por_stopa N(6,2), id_porosl C(10), knjfaktpoz N(1), "
                          "kupac C(240), nid_val C(3), kid_val C(10), period_od D, period_do D");
}

namespace {

/// The columns of a header the book reads, in the order the rows are made from.
const QString kHeaderColumns = QStringLiteral("z.uq_id, z.datum_dok, z.ozn_dok, z.pozicija, z.id_kupca, z.tx_kupca, "
                                              "z.nid_val, z.kid_val, z.oper_sign");

/// Reads the book's headers in its order (currency, the empty date before the dates, key),
/// one currency at a time, each part a bounded query that the index on (nid_val, datum_dok,
/// uq_id) serves in that order: a currency's undated headers by key, then its dated ones by
/// date and key; a book read on from a row starts with the rest of that row's date. Headers
/// without a currency (NULL or blank) come first, as one group.
class HeaderReader {
public:
    HeaderReader(engine::Connection &conn, const BookPeriod &period, QString filters, std::vector<Value> filterParams, int limit)
        : conn_(conn), period_(period), filters_(std::move(filters)), filterParams_(std::move(filterParams)), limit_(limit)
    {
    }

    std::optional<std::vector<std::vector<Value>>> read(const std::optional<IssuedInvoiceBookPosition> &after, QString *error)
    {
        error_ = error;
        const IssuedInvoiceBookPosition *from = after ? &*after : nullptr;
        QString currency; // the group read last; blank: the headers without a currency
        std::optional<QString> next; // the next currency, when known already
        if (!from) {
            const auto first = firstGroups();
            if (!first) return std::nullopt;
            if (first->first && !readGroup(std::nullopt, nullptr)) return std::nullopt;
            next = first->second;
        } else if (from->currency.isEmpty()) {
            if (!readGroup(std::nullopt, from)) return std::nullopt;
        } else {
            currency = from->currency;
            if (!readGroup(currency, from)) return std::nullopt;
        }
        while (!full()) {
            if (!next) next = nextCurrency(currency);
            if (!next) return std::nullopt;
            if (next->isEmpty()) break;
            currency = *next;
            next.reset();
            if (!readGroup(currency, nullptr)) return std::nullopt;
        }
        return std::move(rows_);
    }

private:
    bool full() const { return limit_ > 0 && int(rows_.size()) >= limit_; }

    bool fail()
    {
        if (error_) *error_ = conn_.lastError();
        return false;
    }

    /// Whether any header has no currency, and the first currency (blank: none), in one query;
    /// nullopt when it fails.
    std::optional<std::pair<bool, QString>> firstGroups()
    {
        const auto r = conn_.query(
            QStringLiteral("SELECT (SELECT COUNT(*) FROM (SELECT 1 AS x FROM faktura_z WHERE nid_val IS NULL LIMIT 1) a) + "
                           "(SELECT COUNT(*) FROM (SELECT 1 AS x FROM faktura_z WHERE nid_val = '' LIMIT 1) b), "
                           "(SELECT nid_val FROM faktura_z WHERE nid_val > ? ORDER BY nid_val LIMIT 1)"),
            {Value::text(QString())}, engine::NullReading::AsNull);
        if (!r || r->rows.empty()) {
            fail();
            return std::nullopt;
        }
        const auto &row = r->rows.front();
        return std::pair<bool, QString>{!row[0].isNull() && row[0].toInteger() > 0,
                                        row[1].isNull() ? QString() : row[1].toText()};
    }

    /// The first currency after `currency`; blank when there is none, nullopt when the query fails.
    std::optional<QString> nextCurrency(const QString &currency)
    {
        const auto r = conn_.query(QStringLiteral("SELECT nid_val FROM faktura_z WHERE nid_val > ? ORDER BY nid_val LIMIT 1"),
                                   {Value::text(currency)}, engine::NullReading::AsNull);
        if (!r) {
            fail();
            return std::nullopt;
        }
        return r->rows.empty() || r->rows.front().front().isNull() ? QString() : r->rows.front().front().toText();
    }

    /// Appends the headers of one currency (nullopt: those without) in the book's order, after
    /// `from` when it is given.
    bool readGroup(const std::optional<QString> &currency, const IssuedInvoiceBookPosition *from)
    {
        const QString group = currency ? QStringLiteral("z.nid_val = ?") : QStringLiteral("(z.nid_val IS NULL OR z.nid_val = '')");
        std::vector<Value> groupParams;
        if (currency) groupParams.push_back(Value::text(*currency));
        const bool undated = !period_.first.isValid();
        const bool dated = period_.last.isValid();
        const bool fromUndated = from && !from->date.isValid();
        const QString byKey = QStringLiteral("z.uq_id");
        const QString byDate = QStringLiteral("z.datum_dok, z.uq_id");
        // The dated part of the period, with its bound days.
        QString range = QStringLiteral("z.datum_dok <= ?");
        std::vector<Value> rangeParams{Value::date(period_.last)};
        if (period_.first.isValid()) {
            range = QStringLiteral("z.datum_dok >= ? AND ") + range;
            rangeParams.insert(rangeParams.begin(), Value::date(period_.first));
        }
        if (undated && (!from || fromUndated)) {
            if (!from && !part(group, groupParams, QStringLiteral("z.datum_dok IS NULL"), {}, byKey)) return false;
            if (from && !part(group, groupParams, QStringLiteral("z.datum_dok IS NULL AND z.uq_id > ?"), {Value::text(from->key)}, byKey))
                return false;
        }
        if (!dated) return true;
        if (!from || fromUndated) return part(group, groupParams, range, rangeParams, byDate);
        // The rest of the last row's date, then the later dates.
        if (!part(group, groupParams, QStringLiteral("z.datum_dok = ? AND z.uq_id > ?"),
                  {Value::date(from->date), Value::text(from->key)}, byKey))
            return false;
        rangeParams.insert(rangeParams.begin(), Value::date(from->date));
        return part(group, groupParams, QStringLiteral("z.datum_dok > ? AND ") + range, rangeParams, byDate);
    }

    /// One bounded query of a group's headers: up to the rows still wanted, appended.
    bool part(const QString &group, const std::vector<Value> &groupParams, const QString &condition,
              const std::vector<Value> &conditionParams, const QString &order)
    {
        if (full()) return true;
        QString sql = QStringLiteral("SELECT %1 FROM faktura_z z WHERE %2 AND %3%4 ORDER BY %5")
                          .arg(kHeaderColumns, group, condition, filters_, order);
        if (limit_ > 0) sql += QStringLiteral(" LIMIT %1").arg(limit_ - int(rows_.size()));
        std::vector<Value> params = groupParams;
        params.insert(params.end(), conditionParams.begin(), conditionParams.end());
        params.insert(params.end(), filterParams_.begin(), filterParams_.end());
        auto r = conn_.query(sql, params, engine::NullReading::AsNull);
        if (!r) return fail();
        if (rows_.empty()) rows_ = std::move(r->rows);
        else std::move(r->rows.begin(), r->rows.end(), std::back_inserter(rows_));
        return true;
    }

    engine::Connection &conn_;
    BookPeriod period_;
    QString filters_; ///< " AND …" for the branch and the kinds
    std::vector<Value> filterParams_;
    int limit_;
    QString *error_ = nullptr;
    std::vector<std::vector<Value>> rows_;
};

} // namespace

IssuedInvoiceBookPosition issuedInvoiceBookPosition(const std::vector<Value> &row)
{
    return {textOf(row[16]), row[1].isNull() ? QDate() : row[1].toDate(), textOf(row[0])};
}

std::optional<std::vector<std::vector<Value>>> issuedInvoiceBookRows(engine::Connection &conn,
                                                                     const IssuedInvoiceBookRequest &request,
                                                                     QString *error, int limit,
                                                                     const std::optional<IssuedInvoiceBookPosition> &after)
{
    std::vector<std::vector<Value>> result;
    std::vector<Value> unused;
    if (!periodCondition(QStringLiteral("z.datum_dok"), request.period, unused)) return result;

    QString filters;
    std::vector<Value> params;
    if (!request.allBranches) {
        const auto prefixRows = conn.query(QStringLiteral("SELECT getdbc_id() AS prefix"));
        if (!prefixRows) {
            if (error) *error = conn.lastError();
            return std::nullopt;
        }
        const QString prefix =
            prefixRows->rows.empty() ? QString() : prefixRows->rows.front().front().toText().trimmed();
        if (!prefix.isEmpty()) {
            filters += QStringLiteral(" AND SUBSTR(z.uq_id, 1, %1) = ?").arg(prefix.size());
            params.push_back(Value::text(prefix));
        }
    }

    const QStringList kinds = requestedKinds(request);
    if (!kinds.isEmpty()) {
        filters += QStringLiteral(" AND RTRIM(z.item_id) IN (%1)").arg(placeholders(int(kinds.size())));
        for (const QString &k : kinds) params.push_back(Value::text(k));
    }

    // The ordered headers come first; their lines are then summed a chunk of headers at a time
    // through `id_parent`, so the cost follows the rows read, not the tables.
    const auto headers = HeaderReader(conn, request.period, filters, std::move(params), limit).read(after, error);
    if (!headers) return std::nullopt;

    const Value first = Value::date(request.period.first);
    const Value last = Value::date(request.period.last);
    result.reserve((*headers).size());
    for (std::size_t from = 0; from < (*headers).size(); from += std::size_t(kChunk)) {
        const std::size_t to = std::min((*headers).size(), from + std::size_t(kChunk));
        std::vector<Value> keys;
        keys.reserve(to - from);
        for (std::size_t i = from; i < to; ++i) keys.push_back(Value::text(textOf((*headers)[i][0])));
        const auto sums = lineSums(conn, keys, error);
        if (!sums) return std::nullopt;
        for (std::size_t i = from; i < to; ++i) {
            const auto &h = (*headers)[i];
            const int sign = !h[8].isNull() && h[8].toNumber() < 0 ? -1 : 1;
            const auto found = sums->find(textOf(h[0]));
            const LineSums *l = found == sums->end() ? nullptr : &found->second;
            std::vector<Value> row;
            row.reserve(20);
            row.push_back(Value::text(textOf(h[0])));
            row.push_back(h[1].isNull() ? Value::date(QDate()) : Value::date(h[1].toDate()));
            for (int c = 2; c <= 4; ++c) row.push_back(Value::text(textOf(h[std::size_t(c)])));
            for (int c = 0; c < kAmounts; ++c) {
                const bool alwaysPresent = c > 0 && c < kAmounts - 1; // the five net columns
                if (l) row.push_back(amount(Value::integer(l->cents[std::size_t(c)]), sign));
                else row.push_back(alwaysPresent ? Value::number(0, 2) : Value::null(Type::Numeric));
            }
            row.push_back(l && !l->rate.isNull() ? Value::number(l->rate.toNumber(), 2) : Value::null(Type::Numeric));
            row.push_back(l ? Value::text(textOf(l->exemption)) : Value::null(Type::Character));
            row.push_back(l && !l->column.isNull() ? Value::number(l->column.toNumber(), 0) : Value::null(Type::Numeric));
            row.push_back(Value::text(fitted(h[5].isNull() ? QString() : h[5].toText(), 240)));
            row.push_back(Value::text(textOf(h[6])));
            row.push_back(Value::text(textOf(h[7])));
            row.push_back(first);
            row.push_back(last);
            result.push_back(std::move(row));
        }
    }
    return result;
}

engine::Cursor *createEmptyIssuedInvoiceBook(engine::DataSession &session, const QString &alias)
{
    return session.create(alias, issuedInvoiceBookFieldList());
}

engine::Cursor *createIssuedInvoiceBook(engine::DataSession &session, engine::Connection &conn,
                                        const IssuedInvoiceBookRequest &request, QString *error, const QString &alias,
                                        int limit, std::optional<IssuedInvoiceBookPosition> *end)
{
    if (end) end->reset();
    engine::Cursor *book = session.create(alias, issuedInvoiceBookFieldList(), error);
    if (!book) return nullptr;
    auto rows = issuedInvoiceBookRows(conn, request, error, limit);
    if (rows && end && !rows->empty()) *end = issuedInvoiceBookPosition(rows->back());
    if (rows && !book->loadRows(std::move(*rows), error)) {
        if (end) end->reset();
        return book;
    }
    book->goTop();
    return book;
}

} // namespace invoicing
