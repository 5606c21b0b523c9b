#include "uniplusinvoices.h"

#include "uniplusformat.h"

#include "engine/connection.h"
#include "engine/textprocs.h"
#include "pricing/cambiovalute.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <tuple>

namespace exchange {

namespace {

using engine::Value;

/// Documents read with one query each per chunk.
constexpr std::size_t kChunk = 500;

const QString kHome = QStringLiteral("191");
const QString kFormatId = QStringLiteral("UNIPLUS_1_0");

/// The partner fields read, in this order.
enum Partner { SkrNaziv, Naziv, PorBr, Oib, SifDrzave, Sjedpb, Sjedadr, Sjedmje, Tel1, Tel2, Fax1, Dostadr, Zirorn, PartnerFields };

QString trimmed(const Value &v) { return v.isNull() ? QString() : v.toText().trimmed(); }
QString key(const Value &v) { return v.isNull() ? QString() : engine::rtrim(v.toText()); }

QString marks(std::size_t n)
{
    QStringList list;
    for (std::size_t i = 0; i < n; ++i) list << QStringLiteral("?");
    return list.join(QStringLiteral(", "));
}

/// The order of the amount kinds in the file; -1 for a kind that makes no posting line.
int kindOrder(const QString &kind)
{
    if (kind == QLatin1String("IZNBP")) return 0;
    if (kind == QLatin1String("IZNPOR")) return 1;
    if (kind == QLatin1String("IZNUK")) return 2;
    return -1;
}

/// Fields 39 and 40 of the header line from the partner's tax and registration numbers.
std::pair<QString, QString> taxFields(const std::vector<QString> &partner)
{
    const QString porBr = partner[PorBr];
    const QString oib = partner[Oib];
    if (porBr.isEmpty() || partner[SifDrzave] != kHome) return {porBr, QStringLiteral("NE")};
    if (porBr.size() == 13) return {oib, QStringLiteral("R2")};
    if (porBr.size() <= 8) return {oib.rightJustified(11, QLatin1Char('0')), QStringLiteral("R1")};
    return {QStringLiteral("00000000"), QStringLiteral("  ")};
}

/// A line's fields joined, each followed by the terminator, "#" and line breaks as blanks. The
/// fields are views of values that live until the end of the call's full expression.
QString joinLine(std::initializer_list<QStringView> fields)
{
    qsizetype size = qsizetype(fields.size());
    for (QStringView f : fields) size += f.size();
    QString line;
    line.reserve(size);
    for (QStringView f : fields) appendUniplusField(line, f);
    return line;
}

} // namespace

UniplusInvoices::UniplusInvoices(engine::Connection &connection, const UniplusSettings &settings, bool servicesSchemes,
                                 const QDate &today)
    : connection_(connection), settings_(settings), servicesSchemes_(servicesSchemes), today_(today), todayText_(uniplusDate(today))
{
}

std::optional<engine::ResultSet> UniplusInvoices::select(const QString &sql, const std::vector<Value> &params,
                                                         UniplusResult &result)
{
    auto rows = connection_.query(sql, params);
    if (!rows) result.faults << QStringLiteral("Čitanje podataka nije uspjelo: %1").arg(connection_.lastError());
    return rows;
}

bool UniplusInvoices::loadSchemes(UniplusResult &result)
{
    const auto rows = select(QStringLiteral("SELECT id_scheme, izn_tip1, izn_konto1, izn_dp1, izn_tip2, izn_konto2, izn_dp2, "
                                            "izn_tip3, izn_konto3, izn_dp3 FROM sch_knj ORDER BY uq_id"),
                             {}, result);
    if (!rows) return false;
    for (const auto &row : rows->rows) {
        std::vector<SchemeRow> &list = schemes_[key(row[0])];
        for (int i = 0; i < 3; ++i) {
            SchemeRow r{trimmed(row[1 + 3 * i]), trimmed(row[2 + 3 * i]), trimmed(row[3 + 3 * i])};
            if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
        }
    }
    return true;
}

bool UniplusInvoices::loadCategories(UniplusResult &result)
{
    const auto rows = select(QStringLiteral("SELECT sifra, knjfaktpoz FROM osl_dav ORDER BY uq_id"), {}, result);
    if (!rows) return false;
    for (const auto &row : rows->rows) {
        const QString code = key(row[0]);
        if (!categories_.contains(code)) categories_.insert(code, int(row[1].isNull() ? 0 : row[1].toNumber()));
    }
    return true;
}

bool UniplusInvoices::loadChunk(const std::vector<const UniplusDocument *> &chunk, UniplusResult &result)
{
    headers_.clear();
    std::vector<Value> ids;
    for (const UniplusDocument *doc : chunk) ids.push_back(Value::text(engine::rtrim(doc->uqId)));

    const auto heads = select(QStringLiteral("SELECT uq_id, ozn_dok, datum_dok, datum_val, nid_val, cid_val, id_kupca, pozicija "
                                             "FROM faktura_z WHERE uq_id IN (%1)")
                                  .arg(marks(ids.size())),
                              ids, result);
    if (!heads) return false;
    QSet<QString> customers;
    for (const auto &row : heads->rows) {
        Header h{key(row[0]), row[1], row[2].toDate(), row[3].toDate(), trimmed(row[4]), trimmed(row[5]), key(row[6]), row[7], {}};
        if (!h.customer.isEmpty() && !partners_.contains(h.customer) && !noPartner_.contains(h.customer)) customers.insert(h.customer);
        headers_.insert(h.uqId, h);
    }

    const auto lines = select(QStringLiteral("SELECT id_parent, sifra, sch_knj, id_porosl, por_stopa, iznbp, iznpor, iznos "
                                             "FROM faktura_s WHERE id_parent IN (%1) ORDER BY uq_id")
                                  .arg(marks(ids.size())),
                              ids, result);
    if (!lines) return false;
    QSet<QString> services;
    for (const auto &row : lines->rows) {
        auto found = headers_.find(key(row[0]));
        if (found == headers_.end()) continue;
        Line l{key(row[1]), key(row[2]), categories_.value(key(row[3]), 0), row[4].toNumber(),
               row[5].toNumber(), row[6].toNumber(), row[7].toNumber()};
        if (l.category < 1 || l.category > 5) l.category = 0;
        if (servicesSchemes_ && !l.sifra.isEmpty() && !serviceSchemes_.contains(l.sifra) && !noService_.contains(l.sifra))
            services.insert(l.sifra);
        found->lines.push_back(l);
    }

    if (!customers.isEmpty()) {
        std::vector<Value> codes;
        for (const QString &c : customers) codes.push_back(Value::text(c));
        const auto rows = select(QStringLiteral("SELECT skr_naziv, naziv, por_br, oib, sif_drzave, sjedpb, sjedadr, sjedmje, "
                                                "tel_1, tel_2, fax_1, dostadr, zirorn FROM rivora WHERE skr_naziv IN (%1)")
                                     .arg(marks(codes.size())),
                                 codes, result);
        if (!rows) return false;
        for (const auto &row : rows->rows) {
            std::vector<QString> fields;
            for (int i = 0; i < PartnerFields; ++i) fields.push_back(trimmed(row[i]));
            partners_.insert(key(row[0]), fields);
        }
        for (const QString &c : customers)
            if (!partners_.contains(c)) noPartner_.insert(c);
    }

    if (servicesSchemes_ && !services.isEmpty()) {
        std::vector<Value> codes;
        for (const QString &s : services) codes.push_back(Value::text(s));
        const auto rows = select(QStringLiteral("SELECT sifra, sch_knj FROM usluge WHERE sifra IN (%1) ORDER BY uq_id")
                                     .arg(marks(codes.size())),
                                 codes, result);
        if (!rows) return false;
        for (const auto &row : rows->rows)
            if (!serviceSchemes_.contains(key(row[0]))) serviceSchemes_.insert(key(row[0]), key(row[1]));
        for (const QString &c : services)
            if (!serviceSchemes_.contains(c)) noService_.insert(c);
    }
    return true;
}

std::optional<double> UniplusInvoices::rateOf(const Header &header)
{
    if (header.nid == kHome) return 1.0;
    const QString cacheKey = QString::number(header.datumDok.toJulianDay()) + QLatin1Char('|') + header.nid + QLatin1Char('|') + header.cid;
    const auto found = rates_.constFind(cacheKey);
    if (found != rates_.constEnd()) return *found;
    pricing::cambiovalute converter;
    converter.datum = header.datumDok;
    converter.id_banke = settings_.bank;
    converter.nid_ulval = header.nid;
    converter.cid_ulval = header.cid;
    converter.setactivelist();
    std::optional<double> rate;
    if (!converter.brliste.trimmed().isEmpty()) rate = converter.getnormexchgrate();
    rates_.insert(cacheKey, rate);
    return rate;
}

void UniplusInvoices::addInvoice(const UniplusDocument &doc, const Header &header, UniplusResult &result)
{
    const QString number = trimmed(header.oznDok);
    const auto rate = rateOf(header);
    if (!rate) {
        result.faults << QStringLiteral("Nema tečajne liste \"%1\" na dan fakture ili prije: faktura %2 od %3, valuta %4.")
                             .arg(settings_.bank, number, header.datumDok.toString(QStringLiteral("dd.MM.yyyy")),
                                  header.cid.isEmpty() ? header.nid : header.cid);
        return;
    }
    bool wide = false;
    const auto amount = [&](std::int64_t cents, const char *field) {
        const auto text = uniplusAmount(cents);
        if (!text) {
            result.faults << QStringLiteral("Iznos je preširok za datoteku: faktura %1, polje %2.").arg(number, QLatin1String(field));
            wide = true;
            return QString();
        }
        return *text;
    };

    // Header sums in whole cents of the per-line kuna amounts.
    std::int64_t total = 0, totalVal = 0;
    std::array<std::int64_t, 6> byCategory{}; // 0: none with VAT, 1-5 categories
    std::int64_t zeroRate = 0;
    struct Group {
        std::int64_t kuna = 0, val = 0, base = 0;
    };
    std::map<std::tuple<int, QString, QString>, Group> groups;
    for (const Line &l : header.lines) {
        const std::int64_t net = uniplusCents(l.iznbp, *rate);
        const std::int64_t vat = uniplusCents(l.iznpor, *rate);
        const std::int64_t netVal = uniplusCents(l.iznbp, 1), vatVal = uniplusCents(l.iznpor, 1);
        total += net + vat;
        totalVal += uniplusCents(l.iznos, 1);
        if (l.category > 0) byCategory[l.category] += net;
        else if (l.rate != 0) byCategory[0] += net;
        else zeroRate += net;

        QString scheme = l.scheme;
        if (servicesSchemes_) {
            const auto service = serviceSchemes_.constFind(l.sifra);
            if (service != serviceSchemes_.constEnd()) scheme = *service;
        }
        for (const SchemeRow &row : schemes_.value(scheme)) {
            const int order = kindOrder(row.kind);
            if (order < 0) continue;
            Group &g = groups[{order, row.account, row.side}];
            if (order == 0) {
                g.kuna += net;
                g.val += netVal;
            } else if (order == 1) {
                g.kuna += vat;
                g.val += vatVal;
            } else {
                g.kuna += net + vat;
                g.val += netVal + vatVal;
            }
            g.base += net;
        }
    }

    const QString transfer = doc.doctypeid.trimmed() == QLatin1String("SDEVFAKT") ? QStringLiteral("TRA_RACINO")
                                                                                  : QStringLiteral("TRA_RACSPE");
    const QString currency = header.nid == kHome ? QStringLiteral("000") : header.nid;
    const QString &today = todayText_;
    const QString dvo = uniplusDate(header.datumDok);
    const QString dval = uniplusDate(header.datumVal);
    const QString reformatted = transformtocustomformat(kFormatId, QStringLiteral("x_broj_dokumenta"), header.oznDok.toText());
    static const std::vector<QString> noPartner(PartnerFields);
    const auto partnerFound = partners_.constFind(header.customer);
    const std::vector<QString> &p = partnerFound != partners_.constEnd() ? *partnerFound : noPartner;
    const auto [maticni, pdvTip] = taxFields(p);
    const QString e;

    std::vector<UniplusRow> rows;
    // The fields in the file's order; the amounts are formed (and a too wide one named) in it.
    QString headLine = joinLine({transfer, QStringLiteral("PA_UKIFA"), QStringLiteral("1"), QStringLiteral("RY"), QStringLiteral("IF"),
                     number, e, reformatted, today, dvo, dval, e, e, e,
                     amount(total, "x_iznos"), amount(totalVal, "x_iznos_val"), currency, dvo, settings_.banka, e,
                     settings_.odjel, e, amount(byCategory[1], "x_neoporezivo"), amount(byCategory[0], "x_pdv_osnovica"),
                     amount(byCategory[2], "x_pdv_osl_izvoz"), amount(byCategory[3], "x_pdv_osl_ostalo"),
                     amount(zeroRate, "x_pdv_osnovica_0"), e, e, e, e, e, e, today,
                     amount(byCategory[4], "x_pdv_osl_tuzemstvo"), amount(byCategory[5], "x_nije_pdv_elem"), p[Naziv],
                     QStringLiteral("S"), maticni, pdvTip, p[SifDrzave], p[Sjedpb], p[Sjedadr], e, p[Tel1], p[Tel2], p[Fax1],
                     e, e, e, p[Dostadr], e, p[Zirorn], e, e, p[Sjedmje], e, p[Sjedpb], p[Sjedmje], p[SkrNaziv],
                     QStringLiteral("SCRIPT")});
    rows.push_back({doc.doctypeid, doc.uqId, doc.oznDok, doc.docdate, QStringLiteral("Z"), std::move(headLine)});

    const bool before = !header.datumDok.isValid() || header.datumDok < QDate(2009, 8, 1);
    const QString project = transformtocustomformat(kFormatId, QStringLiteral("x_projekt"), header.pozicija.toText());
    int posting = 1;
    for (const auto &[groupKey, g] : groups) {
        const bool vatGroup = std::get<0>(groupKey) == 1;
        const QString account = std::get<1>(groupKey);
        QString line = joinLine({transfer,
                      vatGroup ? (before ? QStringLiteral("PO-T2200") : QStringLiteral("PO-T2300"))
                               : QStringLiteral("P") + QString(account).remove(QLatin1Char(' ')),
                      QString::number(++posting), QStringLiteral("RY"), QStringLiteral("IF"), number,
                      vatGroup ? (before ? QStringLiteral("t2200") : QStringLiteral("t2300")) : e,
                      vatGroup ? reformatted : e, today, vatGroup ? dvo : e,
                      vatGroup ? dval : e, e, e, e, amount(g.kuna, "x_iznos"),
                      amount(g.val, "x_iznos_val"), currency, dvo, settings_.banka, e, settings_.odjel,
                      vatGroup ? e : project, e, vatGroup ? amount(g.base, "x_pdv_osnovica") : e,
                      e, e, e, e, e, e, e, number, e, today, e, e});
        rows.push_back({doc.doctypeid, doc.uqId, doc.oznDok, doc.docdate, QStringLiteral("S"), std::move(line)});
    }
    if (wide) return;
    ++result.invoices;
    result.postingLines += int(rows.size()) - 1;
    result.rows.insert(result.rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

void UniplusInvoices::run(const std::vector<UniplusDocument> &documents, UniplusResult &result, const UniplusProgress &progress)
{
    if (!loadSchemes(result) || !loadCategories(result)) return;
    static const QSet<QString> kinds{QStringLiteral("SPEDFAKT"), QStringLiteral("SDEVFAKT"), QStringLiteral("AWBFAKT")};
    const int total = int(documents.size());
    int done = 0;
    for (std::size_t start = 0; start < documents.size(); start += kChunk) {
        const std::size_t end = std::min(documents.size(), start + kChunk);
        std::vector<const UniplusDocument *> chunk;
        for (std::size_t i = start; i < end; ++i)
            if (kinds.contains(documents[i].doctypeid.trimmed())) chunk.push_back(&documents[i]);
        if (!chunk.empty() && !loadChunk(chunk, result)) return;
        for (std::size_t i = start; i < end; ++i) {
            const UniplusDocument &doc = documents[i];
            if (!kinds.contains(doc.doctypeid.trimmed())) {
                ++result.otherKinds;
            } else {
                const auto header = headers_.constFind(engine::rtrim(doc.uqId));
                if (header == headers_.constEnd()) ++result.notFound;
                else addInvoice(doc, *header, result);
            }
            if (progress && !progress(++done, total)) {
                result.cancelled = true;
                return;
            }
        }
    }
}

} // namespace exchange
