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
    return Value::number(double(std::llround(centsValue.toNumber()) * sign) / 100.0, 2);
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
    const QString sql =
        QStringLiteral(
            "SELECT s.id_parent, SUM(%1), %2, %3, %4, %5, %6, SUM(%7), "
            "(SELECT f.por_stopa FROM faktura_s f WHERE f.id_parent = s.id_parent ORDER BY f.uq_id LIMIT 1), "
            "(SELECT f.id_porosl FROM faktura_s f WHERE f.id_parent = s.id_parent ORDER BY f.uq_id LIMIT 1), "
            "(SELECT (SELECT MIN(d.knjfaktpoz) FROM osl_dav d WHERE d.sifra = f.id_porosl) FROM faktura_s f "
            "WHERE f.id_parent = s.id_parent ORDER BY f.uq_id LIMIT 1) "
            "FROM faktura_s s LEFT JOIN (SELECT sifra, MIN(knjfaktpoz) AS knjfaktpoz FROM osl_dav GROUP BY sifra) o "
            "ON o.sifra = s.id_porosl WHERE s.id_parent IN (%8) GROUP BY s.id_parent")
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
            l.cents[std::size_t(c)] = r[std::size_t(1 + c)].isNull() ? 0 : std::llround(r[std::size_t(1 + c)].toNumber());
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

std::optional<std::vector<std::vector<Value>>> issuedInvoiceBookRows(engine::Connection &conn,
                                                                     const IssuedInvoiceBookRequest &request,
                                                                     QString *error, int limit, qint64 offset)
{
    std::vector<std::vector<Value>> result;
    std::vector<Value> params;
    QStringList where;
    const auto period = periodCondition(QStringLiteral("z.datum_dok"), request.period, params);
    if (!period) return result;
    where << *period;

    if (!request.allBranches) {
        const auto prefixRows = conn.query(QStringLiteral("SELECT getdbc_id() AS prefix"));
        if (!prefixRows) {
            if (error) *error = conn.lastError();
            return std::nullopt;
        }
        const QString prefix =
            prefixRows->rows.empty() ? QString() : prefixRows->rows.front().front().toText().trimmed();
        if (!prefix.isEmpty()) {
            where << QStringLiteral("SUBSTR(z.uq_id, 1, %1) = ?").arg(prefix.size());
            params.push_back(Value::text(prefix));
        }
    }

    const QStringList kinds = requestedKinds(request);
    if (!kinds.isEmpty()) {
        where << QStringLiteral("RTRIM(z.item_id) IN (%1)").arg(placeholders(int(kinds.size())));
        for (const QString &k : kinds) params.push_back(Value::text(k));
    }

    // The ordered headers of the period come first; their lines are then summed a chunk of
    // headers at a time through `id_parent`, so the cost follows the book, not the line table.
    QString headerSql =
        QStringLiteral("SELECT z.uq_id, z.datum_dok, z.ozn_dok, z.pozicija, z.id_kupca, z.tx_kupca, z.nid_val, z.kid_val, "
                       "z.oper_sign FROM faktura_z z WHERE %1 "
                       "ORDER BY COALESCE(z.nid_val, ''), CASE WHEN z.datum_dok IS NULL THEN 0 ELSE 1 END, z.datum_dok, z.uq_id")
            .arg(where.join(QStringLiteral(" AND ")));
    if (limit > 0 || offset > 0)
        headerSql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit > 0 ? qint64(limit) : std::numeric_limits<qint64>::max()).arg(offset);
    const auto headers = conn.query(headerSql, params, engine::NullReading::AsNull);
    if (!headers) {
        if (error) *error = conn.lastError();
        return std::nullopt;
    }

    const Value first = Value::date(request.period.first);
    const Value last = Value::date(request.period.last);
    result.reserve(headers->rows.size());
    for (std::size_t from = 0; from < headers->rows.size(); from += std::size_t(kChunk)) {
        const std::size_t to = std::min(headers->rows.size(), from + std::size_t(kChunk));
        std::vector<Value> keys;
        keys.reserve(to - from);
        for (std::size_t i = from; i < to; ++i) keys.push_back(Value::text(textOf(headers->rows[i][0])));
        const auto sums = lineSums(conn, keys, error);
        if (!sums) return std::nullopt;
        for (std::size_t i = from; i < to; ++i) {
            const auto &h = headers->rows[i];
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
                                        int limit)
{
    engine::Cursor *book = session.create(alias, issuedInvoiceBookFieldList(), error);
    if (!book) return nullptr;
    auto rows = issuedInvoiceBookRows(conn, request, error, limit);
    if (rows && !book->loadRows(std::move(*rows), error)) return book;
    book->goTop();
    return book;
}

} // namespace invoicing
