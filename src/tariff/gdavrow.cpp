// The guarantee amount of a calculation row: the row arithmetic, the excise tables, the
// exchange rates of a row and the processing of a changed field.

#include "gdavrow.h"
#include "basesdialog.h"
#include "tariffquery.h"

#include "base/notices.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/value.h"
#include "pricing/cambiovalute.h"

#include <QCoreApplication>
#include <QSettings>

#include <cmath>

namespace tariff {

namespace {

using engine::alltrim;
using engine::roundHalfAway;

// Longest rate or base string that process() lets through to the row. A longer one is refused with
// a message, not cut.
constexpr int kRateWidth = 254;

/// The first item of a key in a key/value list, as a number; `fallback` when it is missing.
double arrval(const std::vector<rateitem> &items, const char *key, double fallback = 0)
{
    // The first match wins, so a repeated key later in the list has no effect. The keys in the
    // list are trimmed before the comparison.
    for (const auto &[k, v] : items)
        if (alltrim(k) == QLatin1String(key)) return ratevalue(v);
    return fallback;
}

// Unlike arrval() this returns the raw text and keeps a missing key (nullopt) apart from an item
// that is there but empty.
std::optional<QString> arritem(const std::vector<rateitem> &items, const char *key)
{
    for (const auto &[k, v] : items)
        if (alltrim(k) == QLatin1String(key)) return v;
    return std::nullopt;
}

// Tests only that "KEY=" occurs in the text. An item with an empty or zero value counts as present
// too.
bool has(const QString &text, const char *key) { return text.contains(QLatin1String(key) + QLatin1Char('=')); }

bool beginsWith(const QString &number, std::initializer_list<const char *> codes)
{
    for (const char *code : codes)
        if (number.startsWith(QLatin1String(code))) return true;
    return false;
}

// Pads on the left to twelve characters. A longer number is not cut, so the string may then grow
// beyond the usual width.
QString basetext(double v) { return engine::numberText(v, 3).rightJustified(12, QLatin1Char(' ')); }

} // namespace

// `base` is the excise already due at the lower edge of a band and `rate` applies only to the part
// above that edge. 60000 gives (60000 - 50000) * 0.18 + 6500 = 8300. Each base follows from the
// bands before it (15500 = 6500 + 50000 * 0.18), so changing one rate or limit means computing the
// later bases, and the 177500 below, again.
double trosprom(double w)
{
    struct band {
        double upto, rate, base;
    };
    static constexpr band bands[] = {{50000, 0.13, 0},        {100000, 0.18, 6500},   {150000, 0.23, 15500},
                                     {200000, 0.28, 27000},   {250000, 0.33, 41000},  {300000, 0.38, 57500},
                                     {350000, 0.43, 76500},   {400000, 0.48, 98000},  {450000, 0.53, 122000},
                                     {500000, 0.58, 148500}};
    double lower = 0;
    for (const band &b : bands) {
        // A value equal to the limit still belongs to this band; the next band would give the same
        // amount there, so the result has no jump.
        if (w <= b.upto) return (w - lower) * b.rate + b.base;
        lower = b.upto;
    }
    return (w - 500000) * 0.63 + 177500;
}

double calcgartro(const QString &tarbr, double value, const std::vector<rateitem> &bases, const std::vector<rateitem> &rates)
{
    // Blanks are removed because the prefixes below are written without them.
    const QString n = QString(tarbr).remove(QLatin1Char(' '));
    const double volume = arrval(bases, "TRT");
    const QString type = alltrim(arritem(rates, "TRT").value_or(QString()));
    // The volume limits are exclusive. With type AR and a table amount of 8300, a volume of 1600
    // gives 8300 * 1.5 = 12450, while 1601 gives 16600. Any other type takes the plain table
    // amount.
    if (beginsWith(n, {"8711", "8703"})) {
        const double table = trosprom(value);
        if (type == QLatin1String("MR") && volume > 250) return table * 2;
        if (type == QLatin1String("AR") && volume > 1600) return table * 2;
        if (type == QLatin1String("MR") || type == QLatin1String("AR")) return table * 1.5;
        return table;
    }
    if (beginsWith(n, {"88010010", "88010090", "88021100", "88021200", "88022000", "88023000", "88024000", "88026010",
                       "88026090", "8903"}))
        return trosprom(value);
    return roundHalfAway(arrval(bases, "TRI") * arrval(rates, "TRI"), 2);
}

// The order of the steps matters, because each one builds on the sums before it: duty, levy and
// its cap, excise, the NCI and NAI amounts, PDV, and last the comparison with the minimum. With v
// = 1000, CAR=10, PDV=22 and nothing else, duty is 100, the PDV base 1100, PDV 242 and `izntar`
// 342.
gdavdetail calc2var(const QString &tarbr, double v, double e, const QString &osn, const QString &stopa)
{
    gdavdetail d;
    std::vector<rateitem> bases, rates;
    gdavcalc::ini2array(osn, bases);
    gdavcalc::ini2array(stopa, rates);
    // A flat rate replaces the whole tariff calculation, even if the string also holds CAR. Only
    // the duty fields, `izndav` and `tip` are filled; `izntar` and `iznmin` stay 0. With v = 1000
    // and UST=30 the guarantee is 300.
    if (has(stopa, "UST")) {
        d.stocar = arrval(rates, "UST", 30);
        d.izncar = roundHalfAway(v * d.stocar / 100, 2);
        d.izndav = d.izncar;
        d.tip = QStringLiteral("P");
        return d;
    }
    // Without a duty item the result keeps its initial values: amounts 0 and `tip` empty.
    if (!has(stopa, "CAR")) return d;

    d.osncar = v;
    d.stocar = arrval(rates, "CAR");
    d.sifcar = QStringLiteral("10");
    d.izncar = roundHalfAway(v * d.stocar / 100, 2);

    // An empty or 0 coefficient counts as 1, so the levy does not vanish.
    double prk = arrval(rates, "PRK", 1);
    if (prk == 0) prk = 1;
    // The levy is priced in euro per PRK units. A base of 500 with PRK=100 gives 5; at a rate of
    // 20 and e = 7.5 the levy is 750. With e = 0 it comes out as 0, which is why process() looks
    // up a missing euro rate first.
    d.osnprl = roundHalfAway(arrval(bases, "PRL") / prk, 2);
    d.stoprl = arrval(rates, "PRL");
    d.iznprl = roundHalfAway(d.osnprl * d.stoprl * e, 2);
    d.sifprl = d.iznprl != 0 ? QStringLiteral("16") : QStringLiteral("  ");

    d.osnmax = v;
    d.stomax = arrval(rates, "MXC");
    d.iznmax = roundHalfAway(v * d.stomax / 100, 2);
    d.sifmax = QStringLiteral("17");
    double due = 0;
    // MXC caps duty and levy together, and a cap amount of 0 means no cap. With v = 1000, duty
    // 100, levy 80 and MXC=15 the cap is 150, below 180, so `due` becomes 150 and the levy is
    // reduced to the remaining 50.
    if (d.iznmax != 0 && d.iznmax < d.izncar + d.iznprl) {
        due = d.iznmax;
        d.iznprl = roundHalfAway(d.iznmax - d.izncar, 2);
        d.sifprl = QStringLiteral("17");
        // Base and rate now describe the cap, so their product no longer gives `iznprl`, which
        // holds only the part left after the duty.
        d.osnprl = d.osnmax;
        d.stoprl = d.stomax;
    } else {
        due = d.izncar + d.iznprl;
    }

    // `due` holds only duty and levy at this point. The excise table works on the value increased
    // by both, so this must come before the other charges are added.
    d.izntro = calcgartro(tarbr, v + due, bases, rates);
    d.siftro = alltrim(arritem(rates, "TRS").value_or(QString()));
    // Base and rate come from the TRI items even where calcgartro() used the table, so `izntro`
    // need not equal their product.
    d.osntro = arrval(bases, "TRI");
    d.stotro = arrval(rates, "TRI");

    d.iznncs = roundHalfAway(arrval(bases, "NCI") * arrval(rates, "NCI"), 2);
    d.iznnac = roundHalfAway(arrval(bases, "NAI") * arrval(rates, "NAI"), 2);
    due += d.izntro + d.iznncs + d.iznnac;

    // The PDV base is rounded to a whole number, unlike the amounts, which keep two decimals.
    d.osnpdv = roundHalfAway(v + due, 0);
    d.stopdv = arrval(rates, "PDV");
    d.sifpdv = d.stopdv == 0 ? QStringLiteral("37") : QStringLiteral("36");
    d.iznpdv = roundHalfAway(d.osnpdv * d.stopdv / 100, 2);
    d.izntar = due + d.iznpdv;

    const double carried = arrval(bases, "OKI");
    const double threshold = arrval(rates, "OKI");
    // The minimum is computed and returned even when the condition below does not apply it.
    d.osnmin = arrval(bases, "OGI");
    d.stomin = arrval(rates, "OGI");
    d.iznmin = roundHalfAway(d.osnmin * d.stomin, 2);
    // The minimum counts only above the carried quantity limit, or when the tariff gives nothing.
    // With 60 carried, a limit of 50, a minimum of 500 and `izntar` 342, the guarantee is 500 with
    // kind "M". At exactly 50 it stays 342 with kind "T", and equal amounts also give "T".
    if (carried > threshold || d.izntar == 0) {
        d.izndav = std::max(d.izntar, d.iznmin);
        d.tip = d.iznmin > d.izntar ? QStringLiteral("M") : QStringLiteral("T");
    } else {
        d.izndav = d.izntar;
        d.tip = QStringLiteral("T");
    }
    return d;
}

std::optional<QString> strgetitem(const QString &text, const QString &key)
{
    // Items have the form KEY=value: one after another. From "CAR=10:PDV=22:" the key PDV yields
    // "22".
    const int at = text.indexOf(key + QLatin1Char('='));
    if (at < 0) return std::nullopt;
    const int start = at + key.size() + 1;
    const int end = text.indexOf(QLatin1Char(':'), start);
    if (end < 0) return std::nullopt;
    return text.mid(start, end - start);
}

double strgetval(const QString &text, const QString &key, double fallback)
{
    const auto item = strgetitem(text, key);
    // The fallback serves only a missing or unclosed item; an empty one goes to ratevalue().
    return item ? ratevalue(*item) : fallback;
}

QString strsetitem(const QString &text, const QString &key, const QString &value)
{
    const int at = text.indexOf(key + QLatin1Char('='));
    // An existing item is replaced in place, so the order of the items is kept, but the length of
    // the text may change.
    if (at >= 0) {
        const int end = text.indexOf(QLatin1Char(':'), at);
        // Without a closing colon the end of the old value is unknown, so the text is returned
        // unchanged.
        if (end < 0) return text;
        return text.left(at) + key + QLatin1Char('=') + value + text.mid(end);
    }
    // Appended after the text's own items; a padded text (a field's value) keeps its width.
    // Nothing is cut: a result longer than its field is refused where it is stored.
    const QString out = engine::rtrim(text) + key + QLatin1Char('=') + value + QLatin1Char(':');
    // A text padded to 10 characters that holds "PRL=1:" grows to 12 with "OKI=2:" and is returned
    // in full; process() checks the width before storing.
    return out.size() < text.size() ? out.leftJustified(text.size(), QLatin1Char(' ')) : out;
}

QString rateBank()
{
    // A default QSettings object needs the organization name to find its storage, so the setting
    // is not read without one.
    if (QCoreApplication::organizationName().isEmpty()) return QStringLiteral("HNB");
    const QString value = QSettings().value(QStringLiteral("Tariff/rateBank")).toString().trimmed();
    return value.isEmpty() ? QStringLiteral("HNB") : value;
}

QString missingratemessage(const QString &currency, const QDate &date)
{
    return QStringLiteral("Za valutu %1 nema tečaja na dan %2.").arg(currency, date.toString(QStringLiteral("dd.MM.yyyy")));
}

rowrates exchangerates(const QString &currency, const QDate &date)
{
    rowrates out;
    const QString code = alltrim(currency);
    pricing::cambiovalute conv;
    conv.datum = date.isValid() ? date : QDate::currentDate();
    conv.id_banke = rateBank();
    conv.setactivelist();
    // Both lookups below share `conv` with its date, bank and active list; only the currency
    // changes between them.
    const auto rateof = [&](const QString &nid, bool &found) {
        if (nid == QLatin1String("191")) {
            found = true;
            return 1.0;
        }
        conv.nid_ulval = nid;
        conv.cid_ulval.clear();
        found = !conv.id_liste.isEmpty() && conv.hasexchgrate();
        return found ? conv.getnormexchgrate() : 0.0;
    };
    out.tecaj = rateof(code, out.found);
    // The outcome of the euro lookup is not returned: `found` speaks for the requested currency
    // alone, and a missing euro rate shows only as `tecajeur` 0.
    bool euro = false;
    out.tecajeur = rateof(QStringLiteral("978"), euro);
    return out;
}

// The cigarette and CI texts are fixed and need no query. Other combinations are looked up in
// `jedmje` by unit code, and an unknown code gives an empty text.
QString gdavrowcalc::f_txtmje(const QString &type, const QString &unit)
{
    const QString t = alltrim(type);
    const QString u = alltrim(unit);
    const bool cigarettes = t == QLatin1String("C1") || t == QLatin1String("C2") || t == QLatin1String("C3") || t == QLatin1String("CG");
    if (cigarettes && u == QLatin1String("12")) return QStringLiteral("1000 komada cigareta");
    if (cigarettes && (u == QLatin1String("67") || u == QLatin1String("11"))) return QStringLiteral("paketi} (=20 komada)");
    if (t == QLatin1String("CI")) return QStringLiteral("komad");
    queryscope q;
    engine::PropertyBag values;
    values.set(QStringLiteral("car_sif"), engine::Value::text(u));
    engine::Cursor *c = q.run(QStringLiteral("SELECT tekst1 FROM jedmje WHERE car_sif = ?oreferenca.car_sif"), QStringLiteral("c_jedmje"), values);
    return c && !c->eof() ? textof(*c, "tekst1") : QString();
}

QString gdavrowcalc::sav_davosn(const QString &osn, const QString &stopa, const basesdata &data)
{
    // Starts from the existing string, so items the rates do not mention are carried over
    // unchanged.
    QString out = osn;
    const auto set = [&](const char *key, double v) { out = strsetitem(out, QString::fromLatin1(key), basetext(v)); };
    if (has(stopa, "PRL")) set("PRL", data.fldPRLOsn);
    if (has(stopa, "OKI")) set("OKI", data.fldOKIKol);
    if (has(stopa, "OGI")) set("OGI", data.fldOKIOsn);
    if (has(stopa, "TRI")) {
        set("TRI", data.fldTRIOsn);
        // NAI and NCI have no input of their own: they take the quantity entered for TRI, and
        // calc2var() later reads them as separate bases.
        if (has(stopa, "NAI")) set("NAI", data.fldTRIOsn);
        if (has(stopa, "NCI")) set("NCI", data.fldTRIOsn);
        if (has(stopa, "TRT")) set("TRT", data.fldTRTOsn);
    }
    if (has(stopa, "ZPL")) set("ZPL", data.fldPRLOsn);
    return out;
}

QString gdavrowcalc::inpdavosn(const QString &osn, const QString &stopa) const
{
    // When none of these items is present, no dialog is shown and the string comes back exactly as
    // it was, without rewriting its number widths.
    if (!has(stopa, "PRL") && !has(stopa, "TRI") && !has(stopa, "TRT") && !has(stopa, "OKI")) return osn;
    const auto item = [&](const char *key) { return strgetitem(stopa, QString::fromLatin1(key)).value_or(QString()); };
    const QString type = item("TRT");
    basesdata d;
    d.caption = QStringLiteral("Unos osnovica za obračun");
    if (has(stopa, "PRL")) {
        const QString prk = item("PRK");
        // A coefficient of 1 is left out of the label: PRK=100 puts "100" before the unit, PRK=1
        // shows the unit alone.
        d.lblPRL = QStringLiteral("Prelevman ") + item("PRL") + QStringLiteral(" EUR/") + (prk == QLatin1String("1") ? QString() : prk) + item("PRM");
        d.lblPRLOsn = QStringLiteral("Osnovica za prelevman (") + item("PRM") + QStringLiteral("): ");
        d.fldPRLOsn = strgetval(osn, QStringLiteral("PRL"));
        d.VisiblePRL = true;
    }
    if (has(stopa, "TRI")) {
        d.lblTRI = QStringLiteral("Trošarina ") + item("TRI") + QStringLiteral("Kn/") + f_txtmje(type, item("TRM"));
        d.lblTRIOsn = QStringLiteral("Osnovica za trošarinu : ");
        d.fldTRIOsn = strgetval(osn, QStringLiteral("TRI"));
        d.VisibleTRI = true;
        // The volume is asked only for the two types whose multiplier in calcgartro() depends on
        // it.
        if (alltrim(type) == QLatin1String("AR") || alltrim(type) == QLatin1String("MR")) {
            d.lblTRTOsn = QStringLiteral("Zapremina");
            d.fldTRTOsn = strgetval(osn, QStringLiteral("TRT"));
            d.VisibleTRT = true;
        }
    }
    if (has(stopa, "OKI")) {
        d.lblOKI = QStringLiteral("Minimalni iznosi garancije ") + item("OGI") + QStringLiteral("Kn/") + f_txtmje(type, item("OGM"));
        d.lblOKIKol = QStringLiteral("Količina koja se prevozi (") + f_txtmje(type, item("OKM")) + QStringLiteral("): ");
        d.lblOKIOsn = QStringLiteral("Osnovica za obračun (") + f_txtmje(type, item("OGM")) + QStringLiteral("): ");
        d.fldOKIKol = strgetval(osn, QStringLiteral("OKI"));
        d.fldOKIOsn = strgetval(osn, QStringLiteral("OGI"));
        d.VisibleOKI = true;
    }
    // The dialog works on a copy. After Esc the start values in `d` are saved instead, so the base
    // string still receives the items the rates need, with their old numbers or 0.
    basesdata answered = d;
    inpdavosnasker dialog;
    if ((asker_ ? *asker_ : static_cast<basesasker &>(dialog)).ask(answered)) return sav_davosn(osn, stopa, answered);
    return sav_davosn(osn, stopa, d);
}

bool gdavrowcalc::valproc(engine::Cursor &row, const QString &field, const QDate &date)
{
    engine::DataSession *session = row.session();
    // The work below can change the session's selected cursor, so its alias is remembered here and
    // selected again after the messages.
    const QString previous = session ? session->selectedAlias() : QString();
    QStringList said;
    const bool ok = process(row, field, date, said);
    for (const QString &m : said) base::messageBox(m);
    if (session && !previous.isEmpty() && session->selectedAlias() != previous) session->select(previous);
    return ok;
}

// Fills in missing rates, derives the inputs that depend on `field`, runs calc2var() and stores
// inputs and results together. Only `tar_br`, `fakvrival`, `valuta` and `fakvrido` lead to a
// calculation. Messages go to `said`, so the caller decides when to show them.
bool gdavrowcalc::process(engine::Cursor &row, const QString &field, const QDate &date, QStringList &said)
{
    const auto text = [&](const char *f) { return row.value(QString::fromLatin1(f)).value_or(engine::Value()).toText(); };
    const auto num = [&](const char *f) { return row.value(QString::fromLatin1(f)).value_or(engine::Value()).toNumber(); };
    const QString tarbr = alltrim(text("tar_br"));
    const QString name = alltrim(field).toLower();

    // Work on copies; the row takes them only when every step completed.
    QString stopa = engine::rtrim(text("stopa"));
    // Trailing blanks are dropped so that the width check counts only the content.
    QString osn = engine::rtrim(text("osn"));
    double tecaj = num("tecaj");
    double tecajeur = num("tecajeur");
    double fakvrido = num("fakvrido");
    const double fakvrival = num("fakvrival");
    const auto say = [&](const QString &m) {
        // recalc() passes one list for all rows, so the same message from many rows is kept once.
        if (!said.contains(m)) said << m;
    };
    const auto resolve = [&](const QString &subgroup) {
        ratestatus st;
        const QString r = calc_.f_garstope(tarbr, subgroup, &st);
        if (st.missingNumber)
            say(QStringLiteral("Tarifni broj %1 nije u carinskoj tarifi: carina i PDV računaju se kao 0.").arg(tarbr));
        else if (st.missingRate)
            say(QStringLiteral("Provjerite stope za tar. br. %1: carina se računa kao 0.").arg(tarbr));
        return r;
    };

    const auto toolong = [&] {
        say(QStringLiteral("Stope ili osnovice tarifnog broja %1 ne stanu u redak izračuna (najviše %2 znaka).").arg(tarbr).arg(kRateWidth));
    };

    // Remembered before `stopa` is filled, because the branch for other fields must know whether
    // there is something new to store.
    const bool hadrates = !stopa.isEmpty();
    if (!hadrates) stopa = resolve(QString());
    if (name == QLatin1String("tar_br")) {
        // A new tariff number replaces the row's rates, with the sub-group from vrb(). The old
        // base string is kept as the start values for the dialog.
        QString subgroup;
        calc_.vrb(tarbr, subgroup);
        stopa = resolve(subgroup);
        // The width is tested first, so the user is not asked for bases when the rate string will
        // be refused anyway.
        if (stopa.size() <= kRateWidth && (has(stopa, "PRL") || has(stopa, "OGI") || has(stopa, "TRI"))) osn = inpdavosn(osn, stopa);
    } else if (name == QLatin1String("fakvrival")) {
        // The value in kuna is rounded to a whole number: 100.50 at a rate of 7.5 is 753.75 and
        // becomes 754.
        fakvrido = roundHalfAway(fakvrival * tecaj, 0);
    } else if (name == QLatin1String("valuta")) {
        const QString currency = alltrim(text("valuta"));
        const rowrates r = exchangerates(currency, date);
        if (!r.found) say(missingratemessage(currency, date.isValid() ? date : QDate::currentDate()));
        tecaj = r.tecaj;
        tecajeur = r.tecajeur;
        fakvrido = roundHalfAway(fakvrival * tecaj, 0);
    } else if (name != QLatin1String("fakvrido")) {
        // Nothing is computed, but a row without rates takes them at its first change.
        if (hadrates) return true;
        if (stopa.size() > kRateWidth) {
            toolong();
            return false;
        }
        QString error;
        if (row.replace(QStringLiteral("stopa"), engine::Value::text(stopa), &error)) return true;
        say(QStringLiteral("Stope retka izračuna nisu spremljene: %1").arg(error));
        return false;
    }

    // A kuna value with a levy needs the euro rate of the day to price the levy.
    if (has(stopa, "PRL") && tecajeur == 0) {
        const rowrates r = exchangerates(QStringLiteral("978"), date);
        if (r.tecajeur == 0) say(missingratemessage(QStringLiteral("978"), date.isValid() ? date : QDate::currentDate()));
        tecajeur = r.tecajeur;
    }

    bool ok = true;
    if (stopa.size() > kRateWidth || osn.size() > kRateWidth) {
        toolong();
        ok = false;
    }
    if (ok) {
        const gdavdetail d = calc2var(tarbr, fakvrido, tecajeur, osn, stopa);
        // The order matters for undoing: `stored` counts entries from the front, and `old` uses
        // the same indexes.
        const std::pair<const char *, engine::Value> values[] = {
            {"stopa", engine::Value::text(stopa)},
            {"osn", engine::Value::text(osn)},
            {"tecaj", engine::Value::number(tecaj, 8)},
            {"tecajeur", engine::Value::number(tecajeur, 8)},
            {"fakvrido", engine::Value::number(fakvrido, 2)},
            {"izndav", engine::Value::number(d.izndav, 2)},
            {"izntar", engine::Value::number(d.izntar, 2)},
            {"iznmin", engine::Value::number(d.iznmin, 2)},
        };
        // Check every store before the first one, so a value that does not fit leaves the row.
        std::vector<engine::Value> old;
        for (const auto &[f, v] : values) old.push_back(row.value(QString::fromLatin1(f)).value_or(engine::Value()));
        QString error;
        int stored = 0;
        for (const auto &[f, v] : values) {
            if (!row.replace(QString::fromLatin1(f), v, &error)) {
                ok = false;
                break;
            }
            ++stored;
        }
        if (!ok) {
            // Only the fields already replaced are put back. If `tecajeur`, the fourth, fails,
            // `stored` is 3 and `stopa`, `osn` and `tecaj` get their old values again.
            for (int i = 0; i < stored; ++i) row.replace(QString::fromLatin1(values[i].first), old[size_t(i)]);
            say(QStringLiteral("Iznosi retka izračuna nisu spremljeni: %1").arg(error));
        }
    }
    return ok;
}

bool gdavrowcalc::recalc(engine::Cursor &rows, const QDate &date)
{
    engine::DataSession *session = rows.session();
    const QString previous = session ? session->selectedAlias() : QString();
    const int at = rows.recno();
    QStringList said;
    bool ok = true;
    rows.goTop();
    while (!rows.eof()) {
        const QString currency = alltrim(rows.value(QStringLiteral("valuta")).value_or(engine::Value()).toText());
        // The field name selects the path in process(): `valuta` fetches the rates and converts
        // the value anew, `fakvrido` keeps the kuna value. Neither opens the bases dialog. A
        // failed row only clears `ok`, and the loop goes on with the next one.
        if (!process(rows, currency.isEmpty() ? QStringLiteral("fakvrido") : QStringLiteral("valuta"), date, said)) ok = false;
        rows.skip();
    }
    // The position is restored only if it was a real record number, which excludes an empty
    // cursor. This happens before the messages are shown.
    if (at >= 1 && at <= rows.recordCount()) rows.goTo(at);
    for (const QString &m : said) base::messageBox(m);
    if (session && !previous.isEmpty() && session->selectedAlias() != previous) session->select(previous);
    return ok;
}

} // namespace tariff
