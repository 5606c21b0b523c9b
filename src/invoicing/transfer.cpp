/*
 * Turns the rows of a work list into stored invoice lines, in one transaction with the header's
 * new totals. transferWorkList checks that the list belongs to the header, reads the header's
 * customer, currency, bank and date, and prepares a converter when the invoice is not in the home
 * currency. It computes the lines in memory and only then writes them. A failure comes back as a
 * message in the result, and the list is emptied only after the commit.
 */
#include "transfer.h"

#include "conversion.h"
#include "headertotals.h"
#include "lineamounts.h"
#include "lineterms.h"
#include "linerules.h"

#include "codelists/linetax.h"

#include "engine/value.h"
#include "pricing/cambiovalute.h"

#include <optional>

namespace invoicing {

namespace {

using engine::Value;

struct HeaderTerms {
    QString customer;
    QString cid, nid, bank;
    QDate date;
};

std::optional<HeaderTerms> headerTerms(engine::Connection &conn, const QString &key, QString &why)
{
    const auto rows = conn.query(QStringLiteral("SELECT id_kupca, cid_val, nid_val, id_banke, datum_dok FROM faktura_z WHERE uq_id = ?"),
                                 {Value::text(key)});
    if (!rows) {
        why = conn.lastError();
        return std::nullopt;
    }
    // The lines need a stored parent row, so an unsaved header is reported with a reason of its
    // own and not as a database error.
    if (rows->rows.empty()) {
        why = QStringLiteral("zaglavlje fakture nije spremljeno");
        return std::nullopt;
    }
    const auto &r = rows->rows.front();
    return HeaderTerms{engine::rtrim(r[0].toText()), engine::rtrim(r[1].toText()).trimmed(),
                       engine::rtrim(r[2].toText()).trimmed(), engine::rtrim(r[3].toText()).trimmed(), r[4].toDate()};
}

QString noRateReason(const HeaderTerms &h)
{
    // Serves both a bank without a list and a list that cannot convert an amount. The currency is
    // named by cid_val, or by nid_val when that is blank.
    return QStringLiteral("nema tečaja banke \"%1\" za valutu %2 na dan %3 ili ranije")
        .arg(h.bank, h.cid.isEmpty() ? h.nid : h.cid, h.date.isValid() ? engine::dateText(h.date) : QStringLiteral("(bez datuma)"));
}

/// The statement that stores one transferred line: one piece at its net amount, so that
/// quantity × price gives the amount shown beside them.
const QString kInsert = QStringLiteral(
    "INSERT INTO faktura_s (uq_id, id_parent, sifra, tekst, por_tar, sifra_por, por_stopa, id_porosl, tx_porosl, "
    "osl_stopa, iznbp, iznpor, iznos, sch_knj, kolicina, cijena) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

/// The one-line NAD text a transferred line keeps of its exemption.
QString exemptionSnapshot(const QString &text)
{
    // Line breaks are replaced so that the value stays on the one TEKST line: A and B parted by a
    // line feed become TEKST=A&LFB.
    QString value = engine::rtrim(text);
    value.replace(QLatin1Char('\r'), QStringLiteral("&CR")).replace(QLatin1Char('\n'), QStringLiteral("&LF"));
    return QStringLiteral("TEKST=") + value;
}

/// A service's text in a language from its foreign texts; nullopt when it has none.
std::optional<QString> serviceText(const QString &sifra, const QString &language)
{
    // The service is read a second time here because LineTerms does not carry its foreign texts.
    const CodeRecord record = serviceRecord(sifra);
    const auto it = record.find(QStringLiteral("INO_TXT"));
    if (it == record.end()) return std::nullopt;
    return codelists::foreignText(it->second.toText(), language);
}

} // namespace

QString transferFailure(const QString &reason)
{
    return QStringLiteral("Stavke pošiljke nisu prenesene: %1. Ponovite spremanje.").arg(reason);
}

SaveResult transferWorkList(engine::Connection &conn, std::optional<WorkList> &list, const QString &headerKey,
                            const QString &language)
{
    SaveResult result;
    if (!list) {
        result.ok = true;
        return result;
    }
    const QString key = engine::rtrim(headerKey);
    if (!list->belongsTo(key)) {
        result.message = transferFailure(QStringLiteral("popis stavki pripada drugoj fakturi"));
        return result;
    }
    QString why;
    const auto header = headerTerms(conn, key, why);
    if (!header) {
        result.message = transferFailure(why);
        return result;
    }

    std::optional<pricing::cambiovalute> conv;
    const Currency invoiceCurrency = currencyOrHome(header->nid, header->cid);
    // The list's amounts are taken as home currency, so only an invoice in another currency needs
    // a converter. When conv stays empty, the net is used as it stands.
    if (!sameCurrency(invoiceCurrency, homeCurrency())) {
        conv = listConverter(header->bank, header->date, homeCurrency(), invoiceCurrency);
        if (conv->brliste.isEmpty()) {
            result.message = transferFailure(noRateReason(*header));
            return result;
        }
    }

    // Every line is made, priced and given its key before the transaction begins.
    const engine::Cursor &rows = list->rows();
    // A row that fails while the lines are being made can simply return, since there is nothing to
    // roll back yet.
    std::vector<std::vector<Value>> inserts;
    for (int recno = 1; recno <= rows.heldCount(); ++recno) {
        // Records count from 1 and columns from 0: column 0 is the service code, 1 the net amount
        // and 10 the customer. Rows of another customer are skipped without an error.
        if (engine::rtrim(rows.valueAt(recno, 10).toText()) != header->customer) continue;
        const QString sifra = engine::rtrim(rows.valueAt(recno, 0).toText());
        double net = rows.valueAt(recno, 1).toNumber();
        if (conv) {
            const std::optional<double> converted = convertedAmount(*conv, net);
            if (!converted) {
                result.message = transferFailure(noRateReason(*header));
                return result;
            }
            net = *converted;
        }
        LineTerms terms = serviceTerms(sifra);
        if (!language.trimmed().isEmpty())
            if (const std::optional<QString> own = serviceText(sifra, language)) terms.tekst = *own;
        // An exemption counts only when its code is filled in and was found. Otherwise the
        // percentage is 0 and the snapshot empty, though the code itself is still stored with the
        // line.
        const bool exempt = !terms.id_porosl.isEmpty() && terms.exemptionFound;
        const double exemption = exempt ? terms.osl_stopa : 0;
        const auto amounts = lineAmounts(net, terms.por_stopa, exemption, &why);
        if (!amounts) {
            result.message = transferFailure(why);
            return result;
        }
        const auto lineKey = conn.drawKey(QStringLiteral("faktura_s"), QStringLiteral("uq_id"));
        if (!lineKey) {
            result.message = transferFailure(conn.lastError());
            return result;
        }
        // The values are bound by position and must keep the column order of kInsert. The price
        // repeats the net that lineAmounts returned, so that it matches the stored iznbp.
        inserts.push_back({*lineKey, Value::text(key), Value::text(sifra), Value::text(terms.tekst), Value::text(terms.por_tar),
                           Value::text(terms.sifra_por), Value::number(terms.por_stopa, 2), Value::text(terms.id_porosl),
                           Value::memo(exempt ? exemptionSnapshot(terms.exemptionText) : QString()),
                           Value::number(exemption, 2), Value::number(amounts->iznbp, 2), Value::number(amounts->iznpor, 2),
                           Value::number(amounts->iznos, 2), Value::text(terms.sch_knj), Value::number(1, 4),
                           Value::number(amounts->iznbp, 4)});
    }

    if (!conn.begin()) {
        result.message = transferFailure(conn.lastError());
        return result;
    }
    // Each step runs only if those before it succeeded, so why keeps the reason of the first
    // failure. storeTotals receives the key but not the new lines, so it has to follow the
    // inserts.
    bool ok = lockHeader(conn, key, &why);
    for (std::size_t i = 0; ok && i < inserts.size(); ++i) ok = runStep(conn, kInsert, inserts[i], &why);
    ok = ok && storeTotals(conn, key, &why);
    if (ok && !conn.commit()) {
        why = conn.lastError();
        result.message = transferFailure(why);
        return result;
    }
    if (!ok) {
        conn.rollback();
        result.message = transferFailure(why);
        return result;
    }
    // The rows reference must not be used after this, as its list is gone. On a failure the list
    // is kept, so that saving again can repeat the transfer.
    list.reset();
    result.ok = true;
    return result;
}

} // namespace invoicing
