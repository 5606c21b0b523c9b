#include "uniplusinvoices.h"

#include "uniplusformat.h"

#include "engine/connection.h"
#include "engine/textprocs.h"
#include "engine/value.h"
#include "pricing/cambiovalute.h"

#include <QAnyStringView>
#include <QSet>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <type_traits>

namespace exchange {

namespace {

using engine::Value;

/// Documents read with one query each per chunk.
constexpr std::size_t kChunk = 500;
/// Rows handed on at a time: a few hundred lines fit in a core's own cache.
constexpr std::size_t kHandedRows = 256;

const QString kHome = QStringLiteral("191");
const QString kLineColumns = QStringLiteral("SELECT id_parent, sifra, sch_knj, id_porosl, por_stopa, iznbp, iznpor, iznos "
                                            "FROM faktura_s ");

/// The partner fields read, in this order.
enum PartnerField { SkrNaziv, Naziv, PorBr, Oib, SifDrzave, Sjedpb, Sjedadr, Sjedmje, Tel1, Tel2, Fax1, Dostadr, Zirorn, PartnerFields };

QString key(const Value &v) { return v.isNull() ? QString() : engine::rtrim(v.toText()); }

/// A text without its trailing blanks, in place.
QStringView bare(const QString &text) { return QStringView(text).left(engine::rtrimmedLength(text)); }

/// A value's text without white space at either end. A stored text is padded to its field's
/// width with blanks, dropped here before the white-space test of each character; an
/// untrimmed text is shared, not copied.
QString trimmed(const Value &v)
{
    if (v.isNull()) return QString();
    if (!v.isText()) return v.toText().trimmed();
    const QString &text = v.textRef();
    const QStringView inner = bare(text).trimmed();
    return inner.size() == text.size() ? text : inner.toString();
}

/// "?, ?, ..." with n marks.
QString marks(std::size_t n)
{
    QString text;
    text.reserve(qsizetype(3 * n));
    for (std::size_t i = 0; i < n; ++i) text += i == 0 ? QLatin1String("?") : QLatin1String(", ?");
    return text;
}

/// Whether a code read as UTF-8 is the text `s` (both without their trailing blanks), compared
/// without converting either.
bool sameCode(QByteArrayView bytes, QStringView s) { return QAnyStringView::equal(QUtf8StringView(bytes), s); }

/// The answer of the last lookup by a code, for the rows after it that ask with the same code
/// (the lines of one header, a scheme most lines share). `Code` is how the code is kept: bytes
/// as read (a std::string, asked with a QByteArrayView) or a QString.
template <class T, class Code = std::string> struct LastLookup {
    Code code;
    T answer{};
    bool valid = false;

    template <class View, class Find> const T &operator()(const View &v, Find find)
    {
        if (!valid || v != code) {
            if constexpr (std::is_same_v<Code, std::string>) code.assign(v.data(), std::size_t(v.size()));
            else code = v;
            answer = find();
            valid = true;
        }
        return answer;
    }
};

/// The texts of codes read, kept for the lines after them that hold the same: the lines of a
/// chunk share a few services, and each line keeps its own as a shared text.
class KeptCodes {
public:
    const QString &text(QByteArrayView bytes)
    {
        for (const Kept &k : kept_)
            if (k.used && QByteArrayView(k.bytes) == bytes) return k.text;
        Kept &k = kept_[next_];
        next_ = (next_ + 1) % kept_.size();
        k.bytes.assign(bytes.data(), std::size_t(bytes.size()));
        k.text = QString::fromUtf8(bytes);
        k.used = true;
        return k.text;
    }

private:
    struct Kept {
        std::string bytes;
        QString text;
        bool used = false;
    };
    std::array<Kept, 8> kept_;
    std::size_t next_ = 0;
};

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

/// A line number (never negative) as the file writes it.
UniplusShortText lineNumber(int n)
{
    char16_t digits[16];
    int at = 16;
    auto v = unsigned(std::max(n, 0));
    do {
        digits[--at] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v > 0);
    UniplusShortText out;
    out.size = 16 - at;
    std::copy(digits + at, digits + 16, out.text);
    return out;
}

} // namespace

UniplusInvoices::UniplusInvoices(engine::Connection &connection, const UniplusSettings &settings, bool servicesSchemes,
                                 const QDate &today)
    : connection_(connection), settings_(settings), servicesSchemes_(servicesSchemes), today_(today), todayText_(uniplusDate(today))
{
}

const QString &UniplusInvoices::code(const Value &v)
{
    // The stored codes are padded to their fields' widths; the lookups want them without the
    // blanks, and a line makes several: one buffer, no block of its own per lookup.
    const QString &text = v.textRef();
    const qsizetype n = engine::rtrimmedLength(text);
    if (code_.size() == n && std::equal(text.constData(), text.constData() + n, code_.constData())) return code_;
    code_.resize(n);
    std::copy_n(text.constData(), n, code_.data());
    return code_;
}

const QString &UniplusInvoices::code(QByteArrayView bytes)
{
    // Codes are ASCII as a rule: copied unit by unit into the kept buffer; one with another
    // letter is converted whole.
    code_.resize(bytes.size());
    char16_t *out = reinterpret_cast<char16_t *>(code_.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80) {
            code_ = QString::fromUtf8(bytes);
            return code_;
        }
        out[i] = char16_t(c);
    }
    return code_;
}

bool UniplusInvoices::scan(const QString &sql, const std::vector<Value> &params, const LineRows &each, UniplusResult &result)
{
    if (connection_.scanRows(sql, params, each)) return true;
    result.faults << QStringLiteral("Čitanje podataka nije uspjelo: %1").arg(connection_.lastError());
    return false;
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
            const QString kind = trimmed(row[1 + 3 * i]), account = trimmed(row[2 + 3 * i]);
            const SchemeRow r{kind, account, trimmed(row[3 + 3 * i]), kindOrder(kind),
                              QStringLiteral("P") + QString(account).remove(QLatin1Char(' '))};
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

std::optional<UniplusInvoices::KeyRun> UniplusInvoices::headerRun(const std::vector<Value> &ids) const
{
    if (connection_.engine() != engine::EngineKind::Native || ids.empty()) return std::nullopt;
    // First and last in SQLite's order of texts, the order of their UTF-8 bytes. Without a
    // surrogate (the keys are digits) that is the order of their UTF-16 units.
    std::size_t first = 0, last = 0;
    const bool paired = std::any_of(ids.begin(), ids.end(), [](const Value &id) {
        return std::any_of(id.textRef().begin(), id.textRef().end(), [](QChar c) { return c.isSurrogate(); });
    });
    if (!paired) {
        for (std::size_t i = 1; i < ids.size(); ++i) {
            if (QStringView(ids[i].textRef()).compare(ids[first].textRef()) < 0) first = i;
            if (QStringView(ids[last].textRef()).compare(ids[i].textRef()) < 0) last = i;
        }
        return KeyRun{ids[first], ids[last], std::int64_t(ids.size())};
    }
    std::vector<QByteArray> bytes;
    bytes.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        bytes.push_back(ids[i].textRef().toUtf8());
        if (bytes[i] < bytes[first]) first = i;
        if (bytes[last] < bytes[i]) last = i;
    }
    return KeyRun{ids[first], ids[last], std::int64_t(ids.size())};
}

std::optional<engine::ResultSet> UniplusInvoices::selectRun(const QString &columns, const KeyRun &run, bool &tooLong,
                                                            UniplusResult &result)
{
    // SQLite keeps a row inside its table's key order, so a read by a list of keys costs a seek
    // per key. Rows written one after another have keys drawn one after another: the run of
    // keys from the first wanted to the last is read in one sweep, and the rows of the run that
    // are not wanted are left out as they are read. A run of many more rows than are wanted
    // (a row added to an old invoice much later) is read only as far as twice the rows wanted
    // and a few; the caller then reads by key.
    const std::int64_t cap = 2 * run.wanted + 64;
    auto rows = select(columns + QStringLiteral("WHERE uq_id BETWEEN ? AND ? ORDER BY uq_id LIMIT ?"),
                       {run.first, run.last, Value::integer(cap)}, result);
    tooLong = rows && std::int64_t(rows->rows.size()) >= cap;
    if (tooLong) rows.reset();
    return rows;
}

bool UniplusInvoices::chunkLines(const std::vector<Value> &ids, const std::optional<KeyRun> &headers, std::int64_t &expected,
                                 const LineRows &each, UniplusResult &result)
{
    expected = -1;
    if (connection_.engine() == engine::EngineKind::Native) {
        // The lines of invoices written one after another have keys drawn one after another:
        // the lines of the chunk's headers (the run of header keys read, or the listed keys)
        // are read from the first line's key on in one sweep, as many as there are and a few
        // lines of other invoices between them. The caller counts the lines it found; fewer
        // (lines of an old invoice added much later) and it reads by header.
        // Over a run of headers the sweep starts at the first line of its first header that has
        // lines (one step into the index, where the least key would visit each line): lines are
        // stored after their header, so that line is the least of them; a later header's line
        // stored before it is missed, and the count then sends the chunk to be read by key.
        const auto span = headers ? select(QStringLiteral("SELECT count(*), (SELECT uq_id FROM faktura_s WHERE id_parent BETWEEN ?1 AND ?2 "
                                                          "ORDER BY id_parent, uq_id LIMIT 1) FROM faktura_s "
                                                          "WHERE id_parent BETWEEN ?1 AND ?2"),
                                           {headers->first, headers->last}, result)
                                  : select(QStringLiteral("SELECT count(*), min(uq_id) FROM faktura_s WHERE id_parent IN (%1)")
                                               .arg(marks(ids.size())),
                                           ids, result);
        if (!span) return false;
        const std::int64_t lines = span->rows.empty() ? 0 : span->rows[0][0].toInteger();
        if (lines == 0) return true;
        expected = lines;
        constexpr std::int64_t kOthers = 32; // lines of other invoices the sweep may meet
        return scan(kLineColumns + QStringLiteral("WHERE uq_id >= ? ORDER BY uq_id LIMIT ?"),
                    {span->rows[0][1], Value::integer(lines + kOthers)}, each, result);
    }
    return linesByHeader(ids, each, result);
}

bool UniplusInvoices::linesByHeader(const std::vector<Value> &ids, const LineRows &each, UniplusResult &result)
{
    // In order of header and key, so that each header's lines come in the order they were
    // stored in.
    return scan(kLineColumns + QStringLiteral("WHERE id_parent IN (%1) ORDER BY id_parent, uq_id").arg(marks(ids.size())), ids,
                each, result);
}

bool UniplusInvoices::loadChunk(const std::vector<const UniplusDocument *> &chunk, UniplusResult &result)
{
    headers_.clear();
    headerAt_.clear();
    lines_.clear();
    headRows_.reset();
    std::vector<Value> ids;
    ids.reserve(chunk.size());
    for (const UniplusDocument *doc : chunk) ids.push_back(Value::text(engine::rtrim(doc->uqId)));

    static const QString kHeaders = QStringLiteral("SELECT uq_id, ozn_dok, datum_dok, datum_val, nid_val, cid_val, id_kupca, pozicija "
                                                   "FROM faktura_z ");
    std::optional<KeyRun> run = headerRun(ids);
    if (run) {
        bool tooLong = false;
        headRows_ = selectRun(kHeaders, *run, tooLong, result);
        if (tooLong) run.reset();
        else if (!headRows_) return false;
    }
    if (!run) headRows_ = select(kHeaders + QStringLiteral("WHERE uq_id IN (%1)").arg(marks(ids.size())), ids, result);
    if (!headRows_) return false;
    QSet<QString> listed; // the keys of the chunk
    listed.reserve(qsizetype(ids.size()));
    for (const Value &id : ids) listed.insert(id.textRef());
    QSet<QString> others; // of a run: the keys of its headers that are not listed
    QSet<QString> customers;
    headers_.reserve(headRows_->rows.size());
    headerAt_.reserve(qsizetype(headRows_->rows.size()));
    for (const auto &row : headRows_->rows) {
        if (run && !listed.contains(code(row[0]))) {
            others.insert(code(row[0]));
            continue;
        }
        headers_.push_back({&row, row[2].toDate(), row[3].toDate(), trimmed(row[4]), trimmed(row[5]), 0, 0});
        headerAt_.insert(key(row[0]), headers_.size() - 1);
        const QString &customer = code(row[6]);
        if (!customer.isEmpty() && !partners_.contains(customer) && !noPartner_.contains(customer)) customers.insert(customer);
    }

    QSet<QString> services;
    std::vector<std::pair<std::size_t, Line>> owned; // header, line in the order read
    owned.reserve(3 * headers_.size());
    // The lines are given to their headers as they are read, none kept as read; `met` counts
    // the lines of the chunk's headers (and of the other headers of its run) read.
    std::int64_t met = 0;
    KeptCodes serviceTexts;
    LastLookup<std::ptrdiff_t> header;
    LastLookup<bool> other;
    LastLookup<int> category;
    LastLookup<const std::vector<SchemeRow> *> own;
    // Lines read in key order meet their headers in the headers' key order: the header after
    // the last one met is tried before the look-up by key.
    std::size_t nextHeader = 0;
    const LineRows take = [&](const engine::ScannedRow &row) {
        const QByteArrayView parent = engine::rtrimmedBytes(row.utf8(0));
        const std::ptrdiff_t found = header(parent, [&]() -> std::ptrdiff_t {
            if (nextHeader < headers_.size() && sameCode(parent, bare((*headers_[nextHeader].row)[0].textRef())))
                return std::ptrdiff_t(nextHeader++);
            const auto at = headerAt_.constFind(code(parent));
            if (at == headerAt_.constEnd()) return -1;
            nextHeader = *at + 1;
            return std::ptrdiff_t(*at);
        });
        if (found < 0) {
            if (other(parent, [&] { return run ? others.contains(code(parent)) : listed.contains(code(parent)); })) ++met;
            return;
        }
        ++met;
        Line l;
        l.sifra = serviceTexts.text(engine::rtrimmedBytes(row.utf8(1)));
        const QByteArrayView scheme = engine::rtrimmedBytes(row.utf8(2));
        l.ownScheme = own(scheme, [&]() -> const std::vector<SchemeRow> * {
            const auto at = schemes_.constFind(code(scheme));
            return at != schemes_.constEnd() ? &*at : nullptr;
        });
        const QByteArrayView exemption = engine::rtrimmedBytes(row.utf8(3));
        l.category = category(exemption, [&] { return categories_.value(code(exemption), 0); });
        l.rate = row.number(4);
        l.iznbp = row.number(5);
        l.iznpor = row.number(6);
        l.iznos = row.number(7);
        l.netCents = uniplusCents(l.iznbp, 1);
        l.vatCents = uniplusCents(l.iznpor, 1);
        l.totalCents = uniplusCents(l.iznos, 1);
        if (l.category < 1 || l.category > 5) l.category = 0;
        if (servicesSchemes_ && !l.sifra.isEmpty() && !serviceSchemes_.contains(l.sifra) && !noService_.contains(l.sifra))
            services.insert(l.sifra);
        ++headers_[std::size_t(found)].lineCount;
        owned.emplace_back(std::size_t(found), std::move(l));
    };
    std::int64_t expected = -1;
    if (!chunkLines(ids, run, expected, take, result)) return false;
    if (met < expected) {
        // The sweep missed lines of the chunk's headers: they are read again by header.
        services.clear();
        owned.clear();
        for (Header &h : headers_) h.lineCount = 0;
        met = 0;
        header = {};
        other = {};
        nextHeader = 0;
        if (!linesByHeader(ids, take, result)) return false;
    }
    // Each header's lines side by side, in the order read.
    std::size_t next = 0;
    for (Header &h : headers_) {
        h.firstLine = next;
        next += h.lineCount;
        h.lineCount = 0;
    }
    lines_.resize(owned.size());
    for (auto &[at, line] : owned) {
        Header &h = headers_[at];
        lines_[h.firstLine + h.lineCount++] = std::move(line);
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
            Partner partner;
            for (int i = 0; i < PartnerFields; ++i) partner.fields.push_back(trimmed(row[i]));
            std::tie(partner.maticni, partner.pdvTip) = taxFields(partner.fields);
            partners_.insert(key(row[0]), partner);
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

    // Each line's posting rows: of its service's scheme for "UNIPLUS_1_1" when the service has
    // one, else of its own.
    LastLookup<const QString *, QString> service;
    for (Line &l : lines_) {
        const QString *scheme = servicesSchemes_ ? service(l.sifra, [&]() -> const QString * {
            const auto found = serviceSchemes_.constFind(l.sifra);
            return found != serviceSchemes_.constEnd() ? &*found : nullptr;
        })
                                                 : nullptr;
        if (scheme) {
            const auto found = schemes_.constFind(*scheme);
            l.scheme = found != schemes_.constEnd() ? &*found : nullptr;
        } else {
            l.scheme = l.ownScheme;
        }
    }
    return true;
}

/// Whether an invoice is in the home currency: its code, or no currency at all (the domestic
/// windows save none, and the invoicing core counts that as the kuna).
static bool inHomeCurrency(const QString &nid, const QString &cid) { return nid == kHome || (nid.isEmpty() && cid.isEmpty()); }

UniplusInvoices::Rate UniplusInvoices::rateOf(const Header &header)
{
    if (inHomeCurrency(header.nid, header.cid)) return {1.0, {}};
    auto cacheKey = std::make_tuple(qint64(header.datumDok.toJulianDay()), header.nid, header.cid);
    const auto found = rates_.find(cacheKey);
    if (found != rates_.end()) return found->second;
    pricing::cambiovalute converter;
    converter.datum = header.datumDok;
    converter.id_banke = settings_.bank;
    converter.nid_ulval = header.nid;
    converter.cid_ulval = header.cid;
    converter.setactivelist();
    Rate rate;
    rate.list = converter.brliste.trimmed();
    // A list without a usable rate of the invoice currency answers 1, which would book the
    // foreign amounts as kuna: only a rate the list holds converts.
    if (!rate.list.isEmpty() && converter.hasexchgrate())
        rate.perUnit = engine::roundHalfAway(converter.getnormexchgrate(), pricing::kHeldRateDecimals);
    rates_.emplace(std::move(cacheKey), rate);
    return rate;
}

void UniplusInvoices::addInvoice(const UniplusDocument &doc, const Header &header, UniplusResult &result)
{
    const std::vector<Value> &head = *header.row;
    const Value &oznDok = head[1]; // as stored, with its field's trailing blanks
    const QStringView number = QStringView(oznDok.textRef()).trimmed();
    const Rate found = rateOf(header);
    if (!found.perUnit) {
        const QString day = header.datumDok.toString(QStringLiteral("dd.MM.yyyy"));
        const QString currency = header.cid.isEmpty() ? header.nid : header.cid;
        if (found.list.isEmpty())
            result.faults << QStringLiteral("Nema tečajne liste \"%1\" na dan fakture ili prije: faktura %2 od %3, valuta %4.")
                                 .arg(settings_.bank, number.toString(), day, currency);
        else
            result.faults << QStringLiteral("Tečajna lista \"%1\" broj %2 nema tečaja valute %3: faktura %4 od %5.")
                                 .arg(settings_.bank, found.list, currency, number.toString(), day);
        return;
    }
    const std::optional<double> &rate = found.perUnit;
    // A line whose total was typed apart from its net and VAT would give the header a total
    // that its posting lines do not add up to: the invoice is refused, naming the line.
    for (std::size_t i = header.firstLine; i < header.firstLine + header.lineCount; ++i) {
        const Line &l = lines_[i];
        if (l.totalCents == l.netCents + l.vatCents) continue;
        const auto text = [](double v) { return engine::numberText(v, 2); };
        result.faults << QStringLiteral("Ukupno stavke nije osnovica + PDV: faktura %1, stavka %2 (%3): %4 + %5, a ukupno %6.")
                             .arg(number.toString())
                             .arg(i - header.firstLine + 1)
                             .arg(l.sifra.trimmed(), text(l.iznbp), text(l.iznpor), text(l.iznos));
        return;
    }
    bool wide = false;
    const auto amount = [&](std::int64_t cents, const char *field) {
        UniplusShortText text;
        if (!uniplusAmountInto(cents, text)) {
            result.faults << QStringLiteral("Iznos je preširok za datoteku: faktura %1, polje %2.")
                                 .arg(number.toString(), QLatin1String(field));
            wide = true;
        }
        return text;
    };

    // Header sums in whole cents of the per-line kuna amounts.
    std::int64_t total = 0, totalVal = 0;
    std::array<std::int64_t, 6> byCategory{}; // 0: none with VAT, 1-5 categories
    std::int64_t zeroRate = 0;
    groups_.clear();
    const bool home = *rate == 1.0;
    for (std::size_t i = header.firstLine; i < header.firstLine + header.lineCount; ++i) {
        const Line &l = lines_[i];
        const std::int64_t netVal = l.netCents, vatVal = l.vatCents;
        const std::int64_t net = home ? netVal : uniplusCents(l.iznbp, *rate);
        const std::int64_t vat = home ? vatVal : uniplusCents(l.iznpor, *rate);
        total += net + vat;
        totalVal += l.totalCents;
        if (l.category > 0) byCategory[l.category] += net;
        else if (l.rate != 0) byCategory[0] += net;
        else zeroRate += net;

        if (!l.scheme) continue;
        for (const SchemeRow &row : *l.scheme) {
            if (row.order < 0) continue;
            // A posting line per amount kind, account and side: an invoice has a few.
            auto g = std::find_if(groups_.begin(), groups_.end(), [&](const Group &x) {
                return x.row->order == row.order && x.row->account == row.account && x.row->side == row.side;
            });
            if (g == groups_.end()) g = groups_.insert(groups_.end(), Group{&row});
            if (row.order == 0) {
                g->kuna += net;
                g->val += netVal;
            } else if (row.order == 1) {
                g->kuna += vat;
                g->val += vatVal;
            } else {
                g->kuna += net + vat;
                g->val += netVal + vatVal;
            }
            g->base += net;
        }
    }
    std::sort(groups_.begin(), groups_.end(), [](const Group &a, const Group &b) {
        return std::tie(a.row->order, a.row->account, a.row->side) < std::tie(b.row->order, b.row->account, b.row->side);
    });

    static const QString kRacino = QStringLiteral("TRA_RACINO"), kRacspe = QStringLiteral("TRA_RACSPE");
    const QString &transfer = doc.doctypeid.trimmed() == QLatin1String("SDEVFAKT") ? kRacino : kRacspe;
    static const QString kNoCurrency = QStringLiteral("000");
    const QString &currency = inHomeCurrency(header.nid, header.cid) ? kNoCurrency : header.nid;
    const QString &today = todayText_;
    const UniplusShortText dvo = uniplusDateText(header.datumDok);
    const UniplusShortText dval = uniplusDateText(header.datumVal);
    const QString reformatted = uniplusDocumentNumber(oznDok.toText());
    static const Partner noPartner{std::vector<QString>(PartnerFields), QString(), QStringLiteral("NE")};
    const auto partnerFound = partners_.constFind(code(head[6]));
    const Partner &partner = partnerFound != partners_.constEnd() ? *partnerFound : noPartner;
    const std::vector<QString> &p = partner.fields;
    const QStringView e;

    const std::size_t first = result.rows.size();
    // The fields in the file's order; the amounts are formed (and a too wide one named) in it.
    QString headLine = uniplusLine({transfer, u"PA_UKIFA", u"1", u"RY", u"IF",
                     number, e, reformatted, today, dvo, dval, e, e, e,
                     amount(total, "x_iznos"), amount(totalVal, "x_iznos_val"), currency, dvo, settings_.banka, e,
                     settings_.odjel, e, amount(byCategory[1], "x_neoporezivo"), amount(byCategory[0], "x_pdv_osnovica"),
                     amount(byCategory[2], "x_pdv_osl_izvoz"), amount(byCategory[3], "x_pdv_osl_ostalo"),
                     amount(zeroRate, "x_pdv_osnovica_0"), e, e, e, e, e, e, today,
                     amount(byCategory[4], "x_pdv_osl_tuzemstvo"), amount(byCategory[5], "x_nije_pdv_elem"), p[Naziv],
                     u"S", partner.maticni, partner.pdvTip, p[SifDrzave], p[Sjedpb], p[Sjedadr], e, p[Tel1], p[Tel2], p[Fax1],
                     e, e, e, p[Dostadr], e, p[Zirorn], e, e, p[Sjedmje], e, p[Sjedpb], p[Sjedmje], p[SkrNaziv],
                     u"SCRIPT"});
    result.rows.push_back({doc.doctypeid, doc.uqId, doc.oznDok, doc.docdate, QStringLiteral("Z"), std::move(headLine)});

    const bool before = !header.datumDok.isValid() || header.datumDok < QDate(2009, 8, 1);
    const QString project = uniplusPosition(head[7].toText());
    int posting = 1;
    for (const Group &g : groups_) {
        const bool vatGroup = g.row->order == 1;
        QString line = uniplusLine({transfer,
                      vatGroup ? (before ? u"PO-T2200" : u"PO-T2300") : QStringView(g.row->posting),
                      lineNumber(++posting), u"RY", u"IF", number,
                      vatGroup ? (before ? u"t2200" : u"t2300") : e,
                      vatGroup ? QStringView(reformatted) : e, today, vatGroup ? dvo.view() : e,
                      vatGroup ? dval.view() : e, e, e, e, amount(g.kuna, "x_iznos"),
                      amount(g.val, "x_iznos_val"), currency, dvo, settings_.banka, e, settings_.odjel,
                      vatGroup ? e : QStringView(project), e, vatGroup ? amount(g.base, "x_pdv_osnovica").view() : e,
                      e, e, e, e, e, e, e, number, e, today, e, e});
        result.rows.push_back({doc.doctypeid, doc.uqId, doc.oznDok, doc.docdate, QStringLiteral("S"), std::move(line)});
    }
    if (wide) {
        result.rows.erase(result.rows.begin() + std::ptrdiff_t(first), result.rows.end());
        return;
    }
    ++result.invoices;
    result.postingLines += int(result.rows.size() - first) - 1;
}

void UniplusInvoices::run(const std::vector<UniplusDocument> &documents, UniplusResult &result, const UniplusProgress &progress,
                          const UniplusRowsMade &rowsMade)
{
    if (!loadSchemes(result) || !loadCategories(result)) return;
    static const QSet<QString> kinds{QStringLiteral("SPEDFAKT"), QStringLiteral("SDEVFAKT"), QStringLiteral("AWBFAKT")};
    const int total = int(documents.size());
    int done = 0;
    const std::size_t rowsBefore = result.rows.size();
    // Rows handed on as they are made need no more room than a few hundred take.
    if (!rowsMade) result.rows.reserve(rowsBefore + documents.size());
    std::vector<bool> taken; // of the chunk's documents: of a kind the file takes
    for (std::size_t start = 0; start < documents.size(); start += kChunk) {
        const std::size_t end = std::min(documents.size(), start + kChunk);
        if (start == kChunk && !rowsMade) {
            // A header line and its posting lines per invoice: the rows of the first chunk
            // tell how many the whole list is likely to make, so that they are not moved
            // again and again as they grow.
            const std::size_t made = result.rows.size() - rowsBefore;
            result.rows.reserve(rowsBefore + made + (made * (documents.size() - start) + start - 1) / start);
        }
        std::vector<const UniplusDocument *> chunk;
        taken.assign(end - start, false);
        for (std::size_t i = start; i < end; ++i)
            if (kinds.contains(documents[i].doctypeid.trimmed())) {
                chunk.push_back(&documents[i]);
                taken[i - start] = true;
            }
        if (!chunk.empty() && !loadChunk(chunk, result)) return;
        // A list in key order finds each header after the one before; any other order and a
        // key listed twice look it up by key.
        std::size_t nextHeader = 0;
        for (std::size_t i = start; i < end; ++i) {
            const UniplusDocument &doc = documents[i];
            if (!taken[i - start]) {
                ++result.otherKinds;
                result.otherKindDocs << QStringLiteral("%1 %2").arg(doc.doctypeid.trimmed(), doc.oznDok.trimmed()).trimmed();
            } else if (nextHeader < headers_.size() && bare(doc.uqId) == bare((*headers_[nextHeader].row)[0].textRef())) {
                addInvoice(doc, headers_[nextHeader++], result);
            } else {
                const auto at = headerAt_.constFind(engine::rtrim(doc.uqId));
                if (at == headerAt_.constEnd()) {
                    ++result.notFound;
                } else {
                    nextHeader = *at + 1;
                    addInvoice(doc, headers_[*at], result);
                }
            }
            if (progress && !progress(++done, total)) {
                result.cancelled = true;
                return;
            }
            if (rowsMade && result.rows.size() >= kHandedRows) rowsMade(result);
        }
    }
    if (rowsMade) rowsMade(result);
}

} // namespace exchange
