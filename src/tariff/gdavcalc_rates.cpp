// The rate string of a tariff number, the sensitive-goods minimum and the excise groups.

#include "gdavcalc.h"
#include "tariffquery.h"

#include "engine/value.h"

#include <QStringList>

namespace tariff {

namespace {

using engine::alltrim;
using engine::numberText;

// Separates the lines of the six-line rate form and ends each line of the sensitive-goods minimum.
const QChar kCR = QLatin1Char('\r');

/// The excise of the sub-groups whose amount is fixed: TRI and TRM.
struct fixedexcise {
    const char *code;
    double amount;
    const char *unit;
};

// Codes are compared exactly, including case. A zero amount, as for P1, is still a match and keeps
// the excise groups and the tariff row's own amount from being used.
constexpr fixedexcise kFixedExcise[] = {
    {"C1", 175.00, "12"},    {"C2", 197.50, "12"},    {"C3", 310.00, "12"},    {"CI", 1.10, "11"},
    {"CG", 4.40, "67"},      {"Z1", 7000.00, "11"},   {"Z2", 70000.00, "11"},  {"Z3", 140000.00, "11"},
    {"Z4", 300000.00, "11"}, {"P1", 0.00, "11"},      {"P2", 6000.00, "11"},   {"P3", 6000.00, "11"},
    {"P4", 18000.00, "11"},  {"P5", 48000.00, "11"},  {"P6", 15000.00, "11"},  {"P7", 15000.00, "11"},
    {"P8", 60000.00, "11"},  {"P9", 150000.00, "11"},
};

/// The excise groups tried for a sub-group, in their order, with the unit of each.
constexpr std::pair<const char *, const char *> kExciseGroups[] = {
    {"cigarete", "12"}, {"benzin", "36"}, {"kerozin", "36"}, {"plinulje", "36"}, {"unp", "24"},
};

class ratewriter {
public:
    // Items follow each other in call order: CAR with "5" and then PDV with "23" give
    // "CAR=5:PDV=23:". Values are written as they are, so one holding a colon would be split when
    // `ini2array` reads the string.
    void add(const char *key, const QString &value) { text_ += QString::fromLatin1(key) + QLatin1Char('=') + value + QLatin1Char(':'); }
    QString text() const { return text_; }

private:
    QString text_;
};

// Pads to six lines so callers can index up to 5 without checking; an empty form gives six empty
// lines. The minimum's four lines, each ended by a carriage return, fit as well.
QStringList sixlines(const QString &form)
{
    QStringList lines = form.split(kCR);
    while (lines.size() < 6) lines << QString();
    for (QString &l : lines) l = alltrim(l);
    return lines;
}

/// Whether a resolved form carries a rate line that reads as no number.
bool unreadable(const QStringList &lines)
{
    // Covers the rate, the levy and their two maxima. The levy's coefficient and unit are not
    // checked, and an empty line means "not given", which is no error.
    for (int i = 0; i < 4; ++i)
        if (!lines[i].isEmpty() && !hasratevalue(lines[i])) return true;
    return false;
}

QString vatof(const QString &text)
{
    const QString t = alltrim(text);
    // The order of the tests matters: "10" also contains a 0, so it has to be tested before the
    // zero, and a text naming both 10 and 23 gives 23. A text with none of the three, such as "5",
    // ends at 23 too, while a blank one gives 0.
    if (t.contains(QLatin1String("23"))) return QStringLiteral("23");
    if (t.contains(QLatin1String("10"))) return QStringLiteral("10");
    if (t.contains(QLatin1Char('0')) || t.isEmpty()) return QStringLiteral("0");
    return QStringLiteral("23");
}

/// The active `sensgoods` rows: entry (trimmed, upper case), sub-group and the minimum's lines.
struct sensrow {
    QString entry;
    QString subgroup;
    QString answer;
};

// The order by `uq_id` is part of the result: `covering` takes the first match, so it decides
// between rows that fit equally well.
std::vector<sensrow> sensrows()
{
    std::vector<sensrow> out;
    queryscope q;
    engine::Cursor *c = q.run(QStringLiteral("SELECT * FROM sensgoods ORDER BY uq_id"), QStringLiteral("c_osjroba"));
    // A null cursor makes the loop end before its first pass. `continue` still advances, because
    // the skip sits in the loop header.
    for (bool more = c && !c->eof(); more; more = c->skip() && !c->eof()) {
        if (logicalof(*c, "ne_koristi")) continue;
        sensrow r;
        r.entry = textof(*c, "tarbr").toUpper();
        // Only trailing blanks are removed; the callers pad or trim the rest to suit their own
        // comparison.
        r.subgroup = engine::rtrim(c->value(QStringLiteral("dtarbr"))->toText());
        r.answer = numberText(numberof(*c, "minkolizn"), 2) + kCR + textof(*c, "minkolmje") + kCR
                   + numberText(numberof(*c, "mingarizn"), 2) + kCR + textof(*c, "mingarimj") + kCR;
        out.push_back(r);
    }
    return out;
}

/// The first row that covers the number, exact before leading part before range.
const sensrow *covering(const std::vector<sensrow> &rows, const QString &tarbr,
                        const std::function<bool(const sensrow &)> &ofGroup)
{
    // Three separate passes let an exact entry win even when it is stored later: for 24022090, an
    // entry "24022090" beats an earlier "2402". Within a pass the lowest `uq_id` wins, so among
    // leading parts it is not the longest that counts. The returned pointer refers into `rows` and
    // is valid only as long as that vector lives.
    const QString number = alltrim(tarbr).toUpper();
    for (const sensrow &r : rows)
        if (ofGroup(r) && !isrange(r.entry) && r.entry == number) return &r;
    for (const sensrow &r : rows)
        if (ofGroup(r) && !isrange(r.entry) && number.startsWith(r.entry)) return &r;
    for (const sensrow &r : rows)
        if (ofGroup(r) && rangecovers(r.entry, number)) return &r;
    return nullptr;
}

} // namespace

QString gdavcalc::f_garstope(const QString &tarbr, const QString &subgroup, ratestatus *status) const
{
    // Takes the flags when the caller passes no status, so the code below can set them without a
    // null check. This method sets flags but clears none itself.
    ratestatus own;
    ratestatus &st = status ? *status : own;
    const QString number = alltrim(tarbr);
    if (number.isEmpty()) return QStringLiteral("UST=30:");

    ratewriter out;
    {
        // The scope must last as long as `row` is read, including during the nested excise
        // queries, which use an alias of their own, `c_trosgrp`.
        queryscope q;
        engine::PropertyBag values;
        values.set(QStringLiteral("tarbr"), engine::Value::text(number));
        engine::Cursor *row = q.run(QStringLiteral("SELECT * FROM custtariff WHERE tarbr = ?oreferenca.tarbr ORDER BY uq_id"),
                                    QStringLiteral("c_tarifa"), values);
        if (!row || row->eof()) {
            // An unknown number still gets zero duty and VAT items, and the sensitive-goods
            // minimum is looked up for it all the same.
            st.missingNumber = true;
            out.add("CAR", QStringLiteral("0"));
            out.add("PDV", QStringLiteral("0"));
        } else {
            const QStringList duty = sixlines(f_tarstope(textof(*row, "wto_stopa"), number, false, QString(), &st));
            if (unreadable(duty)) st.missingRate = true;
            // CAR is written even when the rate is empty, whereas the guard rate's ZCA appears
            // only when there is one. The levy items come as a block, so if a levy exists its
            // maxima, coefficient and unit are written too, possibly empty.
            out.add("CAR", duty[0]);
            if (!duty[1].isEmpty()) {
                out.add("PRL", duty[1]);
                out.add("MXC", duty[2]);
                out.add("MXP", duty[3]);
                out.add("PRK", duty[4]);
                out.add("PRM", duty[5]);
            }
            const QStringList guard = sixlines(f_tarstope(textof(*row, "zast_stopa"), number, false, QString(), &st));
            if (unreadable(guard)) st.missingRate = true;
            if (!guard[0].isEmpty()) out.add("ZCA", guard[0]);
            if (!guard[1].isEmpty()) {
                out.add("ZPL", guard[1]);
                out.add("ZMC", guard[2]);
                out.add("ZMP", guard[3]);
                out.add("ZPK", guard[4]);
                out.add("ZPM", guard[5]);
            }

            // Excise has three sources, and the first that fits wins: the fixed table, then a
            // `trosgrp` row for one of the group conditions, then the amount on the tariff row
            // itself. `done` keeps a later source from adding a second set of items.
            if (logicalof(*row, "tros")) {
                const QString group = alltrim(subgroup);
                bool done = false;
                for (const fixedexcise &f : kFixedExcise) {
                    if (group != QLatin1String(f.code)) continue;
                    out.add("TRS", textof(*row, "tros_vrdav"));
                    out.add("TRI", numberText(f.amount, 2));
                    out.add("TRM", QString::fromLatin1(f.unit));
                    out.add("TRT", group);
                    done = true;
                    break;
                }
                for (const auto &[condition, unit] : kExciseGroups) {
                    if (done) break;
                    const QString cond = QString::fromLatin1(condition);
                    // Tests for the row itself and not for its amount, so a group row with amount
                    // 0 still counts as found.
                    if (!is_smoke(group, cond)) continue;
                    out.add("TRS", smoke_csif(group, cond));
                    out.add("TRI", numberText(smoke_tros(group, cond), 2));
                    out.add("TRM", QString::fromLatin1(unit));
                    out.add("TRT", group);
                    done = true;
                }
                if (!done) {
                    out.add("TRS", textof(*row, "tros_vrdav"));
                    out.add("TRI", numberText(numberof(*row, "tros_iznos"), 2));
                    out.add("TRM", textof(*row, "tros_je_mj"));
                    const bool used = logicalof(*row, "rab_auto"), fresh = logicalof(*row, "osob_auto");
                    const bool car = number.startsWith(QLatin1String("8703")), cycle = number.startsWith(QLatin1String("8711"));
                    // Used is tested before new, so a row with both flags set gives AR or MR.
                    // Numbers outside 8703 and 8711 get no TRT item from this branch.
                    if (car && used) out.add("TRT", QStringLiteral("AR"));
                    else if (car && fresh) out.add("TRT", QStringLiteral("AN"));
                    else if (cycle && used) out.add("TRT", QStringLiteral("MR"));
                    else if (cycle && fresh) out.add("TRT", QStringLiteral("MN"));
                }
            }

            // A zero charge leaves out both the amount and its unit.
            if (const double road = numberof(*row, "nak_ceste"); road != 0) {
                out.add("NCI", numberText(road, 3));
                out.add("NCM", QStringLiteral("33"));
            }
            if (const double motorway = numberof(*row, "nak_autces"); motorway != 0) {
                out.add("NAI", numberText(motorway, 3));
                out.add("NAM", QStringLiteral("33"));
            }
            out.add("PDV", vatof(textof(*row, "pdv_stope")));
        }
    }

    // The sub-group is brought to exactly two characters: "C" becomes "C " and "C12" becomes "C1".
    // This runs outside the tariff block because the minimum does not depend on the number being
    // in `custtariff`.
    const QString minimum = f_osjstope(number, subgroup.leftJustified(2, QLatin1Char(' '), true));
    if (!minimum.isEmpty()) {
        const QStringList lines = sixlines(minimum);
        out.add("OKI", lines[0]);
        out.add("OKM", lines[1]);
        out.add("OGI", lines[2]);
        out.add("OGM", lines[3]);
    }
    return out.text();
}

QString gdavcalc::f_osjstope(const QString &tarbr, const QString &subgroup) const
{
    const std::vector<sensrow> rows = sensrows();
    QString group = subgroup.leftJustified(2, QLatin1Char(' '), true);
    // Captures `group` by reference, so after the fallback below the same test selects the rows
    // with a blank sub-group.
    const auto named = [&](const sensrow &r) { return r.subgroup.leftJustified(2, QLatin1Char(' ')) == group; };
    // The fallback depends on the whole table and not on the number: if C1 is stored only for
    // 2402, asking for 2203 with C1 keeps C1 and finds nothing, while a sub-group stored nowhere
    // falls back to the blank rows.
    if (std::none_of(rows.begin(), rows.end(), named)) group = QStringLiteral("  ");
    const sensrow *row = covering(rows, tarbr, named);
    return row ? row->answer : QString();
}

QString gdavcalc::f_osjtarbr(const QString &tarbr, const QString &subgroup) const
{
    const std::vector<sensrow> rows = sensrows();
    const QString group = alltrim(subgroup);
    // An empty sub-group accepts rows of any sub-group here, whereas `f_osjstope` then looks for
    // blank ones.
    const sensrow *row = covering(rows, tarbr, [&](const sensrow &r) { return group.isEmpty() || alltrim(r.subgroup) == group; });
    if (!row) return QString();
    if (!isrange(row->entry)) return row->entry;
    // A range has no single entry to return, so the number is shortened to the length of the lower
    // bound: with a four-digit bound, 22071000 gives 2207.
    return alltrim(tarbr).toUpper().left(rangelower(row->entry).size());
}

namespace {

/// The `trosgrp` row of a code and condition (both trimmed) into `c_trosgrp`.
engine::Cursor *excisegroup(queryscope &q, const QString &subgroup, const QString &condition)
{
    // The keys set here must match the names after `?oreferenca.` in the query. The cursor is
    // opened through the caller's `q`, which therefore has to outlive every use of it.
    engine::PropertyBag values;
    values.set(QStringLiteral("sifra"), engine::Value::text(alltrim(subgroup)));
    values.set(QStringLiteral("uvjet"), engine::Value::text(alltrim(condition)));
    return q.run(QStringLiteral("SELECT * FROM trosgrp WHERE sifra = ?oreferenca.sifra AND uvjet = ?oreferenca.uvjet "
                                "ORDER BY uq_id"),
                 QStringLiteral("c_trosgrp"), values);
}

} // namespace

bool gdavcalc::is_smoke(const QString &subgroup, const QString &condition) const
{
    queryscope q;
    const engine::Cursor *c = excisegroup(q, subgroup, condition);
    return c && !c->eof();
}

double gdavcalc::smoke_tros(const QString &subgroup, const QString &condition) const
{
    queryscope q;
    const engine::Cursor *c = excisegroup(q, subgroup, condition);
    // The 0 may mean no row or a row with a zero amount; `is_smoke` tells the two apart. The value
    // is read before `q` goes out of scope.
    return c && !c->eof() ? numberof(*c, "iznos") : 0.0;
}

QString gdavcalc::smoke_csif(const QString &subgroup, const QString &condition) const
{
    queryscope q;
    const engine::Cursor *c = excisegroup(q, subgroup, condition);
    return c && !c->eof() ? textof(*c, "car_sif") : QString();
}

int gdavcalc::ini2array(const QString &text, std::vector<rateitem> &items, const QString &delimiter)
{
    const QString t = engine::rtrim(text);
    // Blank text returns before `items` is cleared, so the caller's earlier items remain although
    // the count is 0.
    if (t.isEmpty()) return 0;
    // "CAR=5:PDV=23:" splits into three parts, the last one empty; dropping that leaves two items.
    QStringList lines = t.split(delimiter);
    // The delimiter ends each item; nothing follows the last one.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    items.clear();
    for (const QString &line : lines) {
        // A part without an equals sign becomes a key with an empty value and is still counted.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            items.emplace_back(line, QString());
            continue;
        }
        // The value ends at a second equals sign, and the rest is dropped: "A=1=2" gives key "A"
        // and value "1".
        const int next = line.indexOf(QLatin1Char('='), eq + 1);
        items.emplace_back(line.left(eq), next < 0 ? line.mid(eq + 1) : line.mid(eq + 1, next - eq - 1));
    }
    return int(lines.size());
}

QString gdavcalc::array2ini(const std::vector<rateitem> &items, const QString &delimiter)
{
    QString out;
    // The delimiter follows the last item too, which `ini2array` expects. A part read without an
    // equals sign gains one here: "X:" comes back as "X=:".
    for (const auto &[key, value] : items) out += key + QLatin1Char('=') + value + delimiter;
    return out;
}

} // namespace tariff
