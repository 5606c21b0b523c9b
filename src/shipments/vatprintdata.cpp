/*
 * Prepares the cursor that the VAT print forms read, one row per consignment. The stored
 * consignments are queried by their own key or by that of their transport, and the cost lines in
 * each one's `obracun` memo are taxed and added up into a column per service. Two alternative
 * totals follow from those columns. Amounts are added as whole cents. A failure closes the cursor
 * and puts the session's selected alias back; on success the cursor stays open at its first row.
 */
#include "vatprintdata.h"

#include "shipmentmemo.h"

#include "codelists/linetax.h"
#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/value.h"

#include <cmath>
#include <map>

namespace shipments {

using engine::Value;

namespace {

/// The ten service codes with a column of their own, and the column suffix of each.
const std::pair<const char *, const char *> kServices[] = {
    {"6", "6"},   {"13", "13"}, {"14", "14"},     {"12", "12"},     {"16", "16"},
    {"15", "15"}, {"19-1", "19_1"}, {"19-2", "19_2"}, {"5", "5"}, {"25", "25"},
};
// The two lists differ only in `19_1` against `19_2`. Both must keep nine entries, the count the
// summing loop uses.
const char *kSum1[] = {"5", "6", "12", "13", "14", "15", "16", "19_1", "25"};
const char *kSum2[] = {"5", "6", "12", "13", "14", "15", "16", "19_2", "25"};

// The order is part of the code: the query selects in this order, and `row[2]` and `row[10]` below
// mean `id_pojpos` and `obracun`.
const char *kCopied[] = {"tx_otpr", "tx_uvoz", "id_pojpos", "id_parit", "opiparit", "brkoleta", "brutto", "volumen", "lade_m", "obr_kg", "obracun"};

// Copied fields keep their stored declaration, so their values fit; one the result lacks is
// declared as a memo. N(10,2) counts the decimal point, which leaves seven digits before it and a
// largest amount of 9,999,999.99.
QString fieldList(const engine::ResultSet &stored)
{
    QStringList out;
    for (const char *name : kCopied) {
        const int i = engine::fieldIndex(stored.fields, QString::fromLatin1(name));
        out << (i >= 0 ? stored.fields[std::size_t(i)].declaration() : QStringLiteral("%1 M").arg(QString::fromLatin1(name)));
    }
    out << QStringLiteral("datum_izrade D");
    for (const char *prefix : {"izn_", "pdv_"})
        for (const auto &s : kServices) out << QStringLiteral("%1%2 N(10,2)").arg(QString::fromLatin1(prefix), QString::fromLatin1(s.second));
    for (const char *sum : {"sumizn_1", "sumizn_2", "sumpdv_1", "sumpdv_2"}) out << QStringLiteral("%1 N(10,2)").arg(QString::fromLatin1(sum));
    return out.join(QStringLiteral(", "));
}

struct ServiceTax {
    QString tariff;
    QString exemption;
};

// No value means the query failed; a code without a row gives blank tariff and exemption instead.
// With duplicates the lowest `uq_id` decides.
std::optional<ServiceTax> serviceTax(engine::Connection &conn, const QString &code)
{
    const auto rows = conn.query(QStringLiteral("SELECT por_tar, id_porosl FROM usluge WHERE sifra = ? ORDER BY uq_id"),
                                 {Value::text(code)});
    if (!rows) return std::nullopt;
    if (rows->rows.empty()) return ServiceTax{};
    return ServiceTax{rows->rows.front()[0].toText().trimmed(), rows->rows.front()[1].toText().trimmed()};
}

// Whole cents add without binary fractions: 10.50 and 4.25 become 1050 and 425, and their 1475 is
// written back as 14.75.
std::int64_t cents(double v) { return engine::toUnits(v, 2); }

} // namespace

bool isVatPrintForm(const QString &formId)
{
    const QString id = formId.trimmed().toUpper();
    return id.startsWith(QLatin1String("ZBIRPTVDOK")) || id.startsWith(QLatin1String("POJEDPTVDOK"));
}

bool prepareVatPrintData(engine::Connection &conn, engine::DataSession &session, const QString &formId,
                         const Value &consignmentKey, const Value &transportKey, const QDate &datumIzrade, QString *error)
{
    const QString selected = session.selectedAlias();
    const auto fail = [&](const QString &why) {
        session.close(kVatPrintAlias);
        session.select(selected);
        if (error) *error = why;
        return false;
    };
    // The collective forms print the consignments of a transport, the others a single one; this
    // picks both the key and the column it is compared with.
    const bool all = formId.trimmed().toUpper().startsWith(QLatin1String("ZBIRPTVDOK"));
    QStringList names;
    for (const char *name : kCopied) names << QString::fromLatin1(name);
    const Value &key = all ? transportKey : consignmentKey;
    const std::optional<engine::ResultSet> stored = conn.query(QStringLiteral("SELECT %1 FROM pojpos_z WHERE %2 = ? ORDER BY uq_id")
                                .arg(names.join(QStringLiteral(", ")), all ? QStringLiteral("uq_iduzbpos") : QStringLiteral("uq_id")),
                            {key});
    if (!stored) return fail(conn.lastError());

    QString why;
    engine::Cursor *out = session.create(kVatPrintAlias, fieldList(*stored), &why);
    if (!out) return fail(why);
    for (const std::vector<Value> &row : stored->rows) {
        if (!out->append(&why)) return fail(why);
        for (std::size_t i = 0; i < std::size(kCopied); ++i)
            if (!out->replace(QString::fromLatin1(kCopied[i]), row[i], &why)) return fail(why);
        out->replace(QStringLiteral("datum_izrade"), Value::date(datumIzrade));
        const QString number = row[2].toText().trimmed();
        std::map<QString, std::pair<std::int64_t, std::int64_t>> columns; // suffix → net, VAT in cents
        for (const MemoRow &line : readMemoRows(row[10].toText(), costLineFields())) {
            const QString code = line[0].toText().trimmed();
            const char *suffix = nullptr;
            for (const auto &s : kServices)
                if (code == QLatin1String(s.first)) suffix = s.second;
            // Cost lines of other services are skipped and so are missing from the totals too.
            if (!suffix) continue;
            const double net = line[1].toNumber();
            const auto service = serviceTax(conn, code);
            if (!service) return fail(conn.lastError());
            const auto tax = codelists::lineTax(conn, net, service->tariff, service->exemption);
            if (!tax) return fail(conn.lastError());
            // Lines with the same service code meet in one column, net and tax each in its own
            // sum.
            auto &column = columns[QString::fromLatin1(suffix)];
            column.first += cents(net);
            column.second += cents(tax->keptTax);
        }
        for (const auto &[suffix, amounts] : columns)
            for (auto [prefix, value] : {std::pair{"izn_", amounts.first}, std::pair{"pdv_", amounts.second}}) {
                // A refused write means the amount is too wide for its column. The message turns
                // the suffix `19_1` back into the code 19-1 and names the consignment.
                if (!out->replace(QString::fromLatin1(prefix) + suffix, Value::number(double(value) / 100), &why))
                    return fail(QStringLiteral("Pošiljka %1, usluga %2: iznos %3 ne stane u stupac %4%5 (najviše 9.999.999,99)")
                                    .arg(number, QString(suffix).replace(QLatin1Char('_'), QLatin1Char('-')),
                                         QString::number(double(value) / 100, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')),
                                         QString::fromLatin1(prefix), suffix));
            }
        for (auto [name, list] : {std::pair{"sumizn_1", kSum1}, std::pair{"sumizn_2", kSum2}, std::pair{"sumpdv_1", kSum1},
                                  std::pair{"sumpdv_2", kSum2}}) {
            const QString prefix = QString::fromLatin1(name).startsWith(QLatin1String("sumizn")) ? QStringLiteral("izn_") : QStringLiteral("pdv_");
            std::int64_t sum = 0;
            // Reads back the columns just written. With 10.00 in `izn_5`, 3.00 in `izn_19_1` and
            // 4.00 in `izn_19_2`, `sumizn_1` is 13.00 and `sumizn_2` is 14.00.
            for (std::size_t i = 0; i < 9; ++i) sum += cents(out->value(prefix + QString::fromLatin1(list[i]))->toNumber());
            if (!out->replace(QString::fromLatin1(name), Value::number(double(sum) / 100), &why))
                return fail(QStringLiteral("Pošiljka %1: zbroj %2 ne stane u stupac (najviše 9.999.999,99)").arg(number, QString::fromLatin1(name)));
        }
    }
    out->goTop();
    session.select(selected);
    return true;
}

} // namespace shipments
