#include "issuedinvoicebook.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QStringList>

#include <cmath>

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
                                                                     QString *error)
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

    // Lines summed per header in a derived table, so the outer query groups nothing; the
    // exemption's book column through a one-row-per-code list; the rate, exemption and book
    // column shown come from the header's first line by key.
    const QString exempt = QStringLiteral("TRIM(COALESCE(s.id_porosl, '')) <> ''");
    const QString bare = QStringLiteral("TRIM(COALESCE(s.id_porosl, '')) = ''");
    const QString net = cents(QStringLiteral("s.iznbp"));
    const auto conditional = [&](const QString &condition) {
        return QStringLiteral("SUM(CASE WHEN %1 THEN %2 ELSE 0 END)").arg(condition, net);
    };
    const QString sql =
        QStringLiteral(
            "SELECT z.uq_id, z.datum_dok, z.ozn_dok, z.pozicija, z.id_kupca, a.iznos, a.nepodpdv, a.oslpdvizv, "
            "a.oslpdvost, a.stopanula, a.osnovica, a.iznpor, "
            "(SELECT f.por_stopa FROM faktura_s f WHERE f.id_parent = z.uq_id ORDER BY f.uq_id LIMIT 1) AS por_stopa, "
            "(SELECT f.id_porosl FROM faktura_s f WHERE f.id_parent = z.uq_id ORDER BY f.uq_id LIMIT 1) AS id_porosl, "
            "(SELECT (SELECT MIN(d.knjfaktpoz) FROM osl_dav d WHERE d.sifra = f.id_porosl) FROM faktura_s f "
            "WHERE f.id_parent = z.uq_id ORDER BY f.uq_id LIMIT 1) AS knjfaktpoz, "
            "(SELECT COUNT(*) FROM faktura_s f WHERE f.id_parent = z.uq_id) AS line_count, "
            "z.tx_kupca, z.nid_val, z.kid_val, z.oper_sign "
            "FROM faktura_z z LEFT JOIN ("
            "SELECT s.id_parent, SUM(%1) AS iznos, %2 AS nepodpdv, %3 AS oslpdvizv, %4 AS oslpdvost, "
            "%5 AS stopanula, %6 AS osnovica, SUM(%7) AS iznpor "
            "FROM faktura_s s LEFT JOIN (SELECT sifra, MIN(knjfaktpoz) AS knjfaktpoz FROM osl_dav GROUP BY sifra) o "
            "ON o.sifra = s.id_porosl GROUP BY s.id_parent) a ON a.id_parent = z.uq_id "
            "WHERE %8 "
            "ORDER BY COALESCE(z.nid_val, ''), CASE WHEN z.datum_dok IS NULL THEN 0 ELSE 1 END, z.datum_dok, z.uq_id")
            .arg(cents(QStringLiteral("s.iznos")),
                 conditional(exempt + QStringLiteral(" AND o.knjfaktpoz = 1")),
                 conditional(exempt + QStringLiteral(" AND o.knjfaktpoz = 2")),
                 conditional(exempt + QStringLiteral(" AND o.knjfaktpoz = 3")),
                 conditional(bare + QStringLiteral(" AND COALESCE(s.por_stopa, 0) = 0")),
                 conditional(bare + QStringLiteral(" AND COALESCE(s.por_stopa, 0) <> 0")),
                 cents(QStringLiteral("s.iznpor")), where.join(QStringLiteral(" AND ")));
    const auto rows = conn.query(sql, params, engine::NullReading::AsNull);
    if (!rows) {
        if (error) *error = conn.lastError();
        return std::nullopt;
    }

    const Value first = Value::date(request.period.first);
    const Value last = Value::date(request.period.last);
    result.reserve(rows->rows.size());
    for (const auto &r : rows->rows) {
        const int sign = !r[19].isNull() && r[19].toNumber() < 0 ? -1 : 1;
        const bool hasLines = r[15].toNumber() > 0;
        std::vector<Value> row;
        row.reserve(20);
        row.push_back(Value::text(textOf(r[0])));
        row.push_back(r[1].isNull() ? Value::date(QDate()) : Value::date(r[1].toDate()));
        for (int i = 2; i <= 4; ++i) row.push_back(Value::text(textOf(r[std::size_t(i)])));
        for (int i = 0; i < kAmounts; ++i) {
            const Value &v = r[std::size_t(5 + i)];
            const bool alwaysPresent = i > 0 && i < kAmounts - 1; // the five net columns
            row.push_back(alwaysPresent ? amount(v.isNull() ? Value::integer(0) : v, sign)
                                        : (hasLines ? amount(v, sign) : Value::null(Type::Numeric)));
        }
        row.push_back(hasLines && !r[12].isNull() ? Value::number(r[12].toNumber(), 2) : Value::null(Type::Numeric));
        row.push_back(hasLines ? Value::text(textOf(r[13])) : Value::null(Type::Character));
        row.push_back(hasLines && !r[14].isNull() ? Value::number(r[14].toNumber(), 0) : Value::null(Type::Numeric));
        row.push_back(Value::text(fitted(r[16].isNull() ? QString() : r[16].toText(), 240)));
        row.push_back(Value::text(textOf(r[17])));
        row.push_back(Value::text(textOf(r[18])));
        row.push_back(first);
        row.push_back(last);
        result.push_back(std::move(row));
    }
    return result;
}

engine::Cursor *createIssuedInvoiceBook(engine::DataSession &session, engine::Connection &conn,
                                        const IssuedInvoiceBookRequest &request, QString *error, const QString &alias)
{
    engine::Cursor *book = session.create(alias, issuedInvoiceBookFieldList(), error);
    if (!book) return nullptr;
    auto rows = issuedInvoiceBookRows(conn, request, error);
    if (rows && !book->loadRows(std::move(*rows), error)) return book;
    book->goTop();
    return book;
}

} // namespace invoicing
