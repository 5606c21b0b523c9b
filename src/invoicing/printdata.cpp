/*
 * Builds the cursors a print form reads from a stored invoice, and works out the exchange rate and
 * its wording for the kuna amounts. openprintdata reads the header row, appends rate columns where
 * the document kind needs them, then reads the lines and sums them into the recap; closeprintdata
 * closes the same three cursors. They live in the caller's session under fixed aliases, so a
 * session holds one set of print data at a time.
 */
#include "printdata.h"

#include "conversion.h"
#include "documentkinds.h"
#include "headertotals.h"
#include "invoicingsettings.h"

#include "engine/cursor.h"
#include "engine/fielddef.h"
#include "engine/value.h"
#include "pricing/cambiovalute.h"

#include <array>
#include <map>
#include <tuple>

namespace invoicing {

namespace {

using engine::FieldDef;
using engine::Type;
using engine::Value;

const QString kHeader = QStringLiteral("zaglavlje");
const QString kLines = QStringLiteral("stavke");
const QString kRecap = QStringLiteral("pdvrekap");

// An unknown item id has no forms of its own, so opening and closing do nothing for it and still
// answer true.
bool isOwnForm(const QString &itemId, const QString &formId)
{
    const auto kind = documentKind(itemId);
    return kind && kind->printForms.contains(engine::alltrim(formId));
}

/// The table's columns in their order, as a select list.
std::optional<QString> columnList(engine::Connection &conn, const QString &table)
{
    // The names come from the database's description of the table, so a column added there reaches
    // the print cursor without a change here. Nullopt means that the description could not be
    // read.
    const auto columns = conn.tableColumns(table);
    if (!columns) return std::nullopt;
    QStringList names;
    for (const FieldDef &f : *columns) names << f.name;
    return names.join(QStringLiteral(", "));
}

/// A new cursor in the session holding the result's rows.
engine::Cursor *cursorOf(engine::DataSession &session, const QString &alias, std::vector<FieldDef> fields,
                         std::vector<std::vector<Value>> rows)
{
    // Closing first replaces a cursor left under this alias by an earlier print. After a failed
    // load the new cursor is closed too, so the alias does not stay open without its rows.
    session.close(alias);
    engine::Cursor *c = session.create(alias, std::move(fields));
    if (!c || !c->loadRows(std::move(rows))) {
        session.close(alias);
        return nullptr;
    }
    c->goTop();
    return c;
}

void closeAll(engine::DataSession &session)
{
    session.close(kHeader);
    session.close(kLines);
    session.close(kRecap);
}

/// The VAT recap of the lines: one row per exemption (percentage descending, then code, as the
/// lines stand) and tax rate (descending), whatever the order of the lines within an exemption;
/// the amounts summed in cents.
bool buildRecap(engine::DataSession &session, const engine::ResultSet &lines)
{
    // The columns are found by name, since their positions follow the table. If one of the six is
    // absent, no recap can be made and the whole opening fails.
    const int rate = engine::fieldIndex(lines.fields, QStringLiteral("por_stopa"));
    const int pct = engine::fieldIndex(lines.fields, QStringLiteral("osl_stopa"));
    const int code = engine::fieldIndex(lines.fields, QStringLiteral("id_porosl"));
    const int net = engine::fieldIndex(lines.fields, QStringLiteral("iznbp"));
    const int tax = engine::fieldIndex(lines.fields, QStringLiteral("iznpor"));
    const int total = engine::fieldIndex(lines.fields, QStringLiteral("iznos"));
    if (rate < 0 || pct < 0 || code < 0 || net < 0 || tax < 0 || total < 0) return false;
    // Negated percentages and rates, so that the map's ascending order is the recap's.
    using Key = std::tuple<qint64, QString, qint64>;
    // The sums are kept as whole cents, which stay exact over many lines: 0.10 and 0.20 add up as
    // 10 + 20 = 30.
    std::map<Key, std::array<qint64, 3>> sums;
    for (const auto &row : lines.rows) {
        // A line with a 50 percent exemption, the code A1 and a rate of 20 gets the key (-5000,
        // "A1", -2000). It sorts ahead of a line without an exemption, whose first part is 0.
        // Lines that agree in all three parts share one recap row.
        const Key k{-cents(row[std::size_t(pct)].toNumber()), engine::rtrim(row[std::size_t(code)].toText()),
                    -cents(row[std::size_t(rate)].toNumber())};
        auto &s = sums.try_emplace(k, std::array<qint64, 3>{0, 0, 0}).first->second;
        s[0] += cents(row[std::size_t(net)].toNumber());
        s[1] += cents(row[std::size_t(tax)].toNumber());
        s[2] += cents(row[std::size_t(total)].toNumber());
    }
    std::vector<FieldDef> fields{{QStringLiteral("por_stopa"), Type::Numeric, 6, 2},
                                 {QStringLiteral("osl_stopa"), Type::Numeric, 6, 2},
                                 {QStringLiteral("id_porosl"), Type::Character, 10, 0},
                                 {QStringLiteral("iznbp"), Type::Numeric, 16, 2},
                                 {QStringLiteral("iznpor"), Type::Numeric, 16, 2},
                                 {QStringLiteral("iznos"), Type::Numeric, 16, 2}};
    // The negation is undone while the rows are made, so -2000 comes out as 20.00. An invoice
    // without lines still gets an open recap cursor, with no rows.
    std::vector<std::vector<Value>> rows;
    for (const auto &[k, s] : sums)
        rows.push_back({Value::number(double(-std::get<2>(k)) / 100.0, 2), Value::number(double(-std::get<0>(k)) / 100.0, 2),
                        Value::text(std::get<1>(k)), Value::number(double(s[0]) / 100.0, 2),
                        Value::number(double(s[1]) / 100.0, 2), Value::number(double(s[2]) / 100.0, 2)});
    return cursorOf(session, kRecap, std::move(fields), std::move(rows)) != nullptr;
}

} // namespace

double InvoicePrintData::nationalRate(const QString &nid, const QString &cid, const QDate &date)
{
    const pricing::cambiovalute conv = listConverter(nationalBank(), date, {nid, cid}, homeCurrency());
    if (conv.brliste.isEmpty()) return 0.0;
    // One unit converted: 0 when the list has no usable rate row for the currency.
    // Held at the decimals the accounting file uses too, so both multiply by one double.
    return engine::roundHalfAway(conv.calcvalue(1.0), pricing::kHeldRateDecimals);
}

KunaRate InvoicePrintData::kunaRate(const std::optional<DocumentKind> &kind, const QString &nid, const QString &cid,
                                    const QString &bank, double storedRate, const QDate &date)
{
    KunaRate r;
    const QString day = date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    QString rateBank = engine::alltrim(bank);
    // A kind that prints the national bank's rate ignores the stored one and names the national
    // bank, whatever bank the invoice has. The other kinds take the stored rate and need no date
    // for it.
    if (kind && kind->nationalBankRate) {
        rateBank = nationalBank();
        r.rate = date.isValid() ? nationalRate(nid, cid, date) : 0.0;
        if (r.rate <= 0)
            r.missing = date.isValid() ? QStringLiteral("Nema tečaja %1 na dan %2").arg(rateBank, day)
                                       : QStringLiteral("Nema tečaja %1: račun nema datum").arg(rateBank);
    } else {
        r.rate = storedRate;
        if (r.rate <= 0) r.missing = QStringLiteral("Račun nema spremljen tečaj");
    }
    // A zero or negative rate counts as none: it is set to exactly 0 and the text stays empty,
    // leaving the reason in missing.
    if (r.rate <= 0) {
        r.rate = 0;
        return r;
    }
    // The rate is written with six decimals and a decimal comma, so 7.5 reads 7,500000.
    QString figure = QString::number(engine::roundHalfAway(r.rate, 6), 'f', 6);
    figure.replace(QLatin1Char('.'), QLatin1Char(','));
    // The brackets hold whichever of bank and date are known, and are left out when both are
    // blank.
    QStringList which;
    if (!rateBank.isEmpty()) which << rateBank;
    if (!day.isEmpty()) which << day;
    r.text = QStringLiteral("1 %1 = %2 Kn").arg(engine::alltrim(cid), figure);
    if (!which.isEmpty()) r.text += QStringLiteral(" (%1)").arg(which.join(QStringLiteral(", ")));
    return r;
}

// SPECDEVFAKT does not contain the text SDEVFAKT, so the line print keeps its name. Pass the list
// as it was before any rewriting: the new names begin with SDEVFAKT, and a second run would add
// the suffix again.
QString InvoicePrintData::formsForPosition(const QString &forms, const QString &pozicija)
{
    const QString position = engine::ltrim(pozicija);
    const QChar first = position.isEmpty() ? QLatin1Char(' ') : position.front();
    QString result = forms;
    if (first == QLatin1Char('3') || first == QLatin1Char('4'))
        result.replace(QStringLiteral("SDEVFAKT"), QStringLiteral("SDEVFAKTAVIO"));
    else if (first == QLatin1Char('7'))
        result.replace(QStringLiteral("SDEVFAKT"), QStringLiteral("SDEVFAKTBROD"));
    return result;
}

bool InvoicePrintData::openprintdata(engine::Connection &conn, engine::DataSession &session, const QString &itemId,
                                     const QString &headerKey, const QString &formId)
{
    if (!isOwnForm(itemId, formId)) return true;
    const auto kind = documentKind(itemId);
    const std::vector<Value> key{Value::text(engine::rtrim(headerKey))};
    const auto headerColumns = columnList(conn, QStringLiteral("faktura_z"));
    const auto lineColumns = columnList(conn, QStringLiteral("faktura_s"));
    if (!headerColumns || !lineColumns) return false;

    auto header = conn.query(QStringLiteral("SELECT %1 FROM faktura_z WHERE uq_id = ?").arg(*headerColumns), key);
    if (!header) {
        closeAll(session);
        return false;
    }
    // These positions stay valid below because the rate columns are appended at the end. For each
    // field appended, every row must get its value in the same order.
    const int nid = engine::fieldIndex(header->fields, QStringLiteral("nid_val"));
    const int cid = engine::fieldIndex(header->fields, QStringLiteral("cid_val"));
    const int date = engine::fieldIndex(header->fields, QStringLiteral("datum_dok"));
    const int bank = engine::fieldIndex(header->fields, QStringLiteral("id_banke"));
    const int stored = engine::fieldIndex(header->fields, QStringLiteral("tecaj"));
    if (kind->nationalBankRate) {
        header->fields.push_back({QStringLiteral("hnbtecaj"), Type::Numeric, 24, pricing::kHeldRateDecimals});
        for (auto &row : header->rows)
            row.push_back(Value::number(nationalRate(row[std::size_t(nid)].toText(), row[std::size_t(cid)].toText(),
                                                     row[std::size_t(date)].toDate())));
    }
    if (kind->printForms.contains(QStringLiteral("SPECDEVFAKT"))) {
        // Every print of a foreign-currency invoice gives its kuna at one rate.
        header->fields.push_back({QStringLiteral("kn_tecaj"), Type::Numeric, 24, pricing::kHeldRateDecimals});
        header->fields.push_back({QStringLiteral("kn_tekst"), Type::Character, 80, 0});
        header->fields.push_back({QStringLiteral("kn_nema"), Type::Character, 80, 0});
        for (auto &row : header->rows) {
            // An absent id_banke or tecaj column counts as a blank bank or a rate of 0. With a
            // rate of 0, a kind that uses the stored rate gets the reason instead of a figure.
            const KunaRate r = kunaRate(kind, row[std::size_t(nid)].toText(), row[std::size_t(cid)].toText(),
                                        bank >= 0 ? row[std::size_t(bank)].toText() : QString(),
                                        stored >= 0 ? row[std::size_t(stored)].toNumber() : 0.0, row[std::size_t(date)].toDate());
            row.push_back(Value::number(r.rate));
            row.push_back(Value::text(r.text));
            row.push_back(Value::text(r.missing));
        }
    }
    if (!cursorOf(session, kHeader, header->fields, header->rows)) {
        closeAll(session);
        return false;
    }

    // The recap's map compares codes by character value, not by the rules of a language. Under the
    // database's own collation PostgreSQL could list the exemptions of the lines in a different
    // order from the recap.
    const QString collate = conn.dialect() == engine::Dialect::PostgreSQL ? QStringLiteral(" COLLATE \"C\"") : QString();
    // COALESCE groups lines without a percentage with those at 0; PostgreSQL would otherwise put
    // nulls first in a descending order. The key at the end makes the order within an exemption
    // repeatable.
    const auto lines = conn.query(QStringLiteral("SELECT %1 FROM faktura_s WHERE id_parent = ? "
                                                 "ORDER BY COALESCE(osl_stopa, 0) DESC, COALESCE(id_porosl, '')%2, uq_id%2")
                                      .arg(*lineColumns, collate),
                                  key);
    if (!lines || !cursorOf(session, kLines, lines->fields, lines->rows) || !buildRecap(session, *lines)) {
        closeAll(session);
        return false;
    }
    return true;
}

bool InvoicePrintData::closeprintdata(engine::DataSession &session, const QString &itemId, const QString &formId)
{
    if (isOwnForm(itemId, formId)) closeAll(session);
    return true;
}

} // namespace invoicing
