// Rate texts into the six-line form, contract rates and the scaling of a form.

#include "gdavcalc.h"
#include "tariffquery.h"

#include "base/notices.h"
#include "engine/value.h"

#include <QStringList>

namespace tariff {

namespace {

using engine::alltrim;

const QChar kCR = QLatin1Char('\r');
const QString kEuro = QStringLiteral("€");

/// The coefficient and unit of a levy: the text two characters after the first "€" (the sign
/// and the "/" after it skipped), the unit after its first blank, the coefficient before it.
void levyunit(const QString &part, QString &coefficient, QString &unit)
{
    const int euro = part.indexOf(kEuro);
    if (euro < 0) return;
    const QString rest = alltrim(part.mid(euro + 2));
    const int blank = rest.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        unit = rest;
        return;
    }
    coefficient = alltrim(rest.left(blank));
    unit = alltrim(rest.mid(blank + 1));
}

/// The parsing of a plain rate text: a normal part and, after "MAX", a maximum part.
QString parsed(const QString &text)
{
    QString normal = text, maximum;
    const int max = text.indexOf(QStringLiteral("MAX"));
    if (max >= 0) {
        normal = alltrim(text.left(max));
        maximum = alltrim(text.mid(max + 3));
    }
    QString rate, levy, maxrate, maxlevy, coefficient, unit;
    if (const int plus = normal.indexOf(QLatin1Char('+')); plus >= 0) {
        rate = alltrim(normal.left(plus));
        const QString after = alltrim(normal.mid(plus + 1));
        const int euro = after.indexOf(kEuro);
        if (euro >= 0) {
            levy = alltrim(after.left(euro));
            levyunit(normal, coefficient, unit);
        }
    } else if (const int euro = normal.indexOf(kEuro); euro >= 0) {
        levy = alltrim(normal.left(euro));
        levyunit(normal, coefficient, unit);
    } else {
        rate = normal;
    }
    if (const int plus = maximum.indexOf(QLatin1Char('+')); plus >= 0) {
        maxrate = alltrim(maximum.left(plus));
        const QString after = maximum.mid(plus + 1);
        const int euro = after.indexOf(kEuro);
        if (euro >= 0) maxlevy = alltrim(after.left(euro));
    } else if (const int euro = maximum.indexOf(kEuro); euro >= 0) {
        maxlevy = alltrim(maximum.left(euro));
    } else {
        maxrate = maximum;
    }
    return QStringList{rate, levy, maxrate, maxlevy, coefficient, unit}.join(kCR);
}

void missing(ratestatus *status, const QString &tarbr)
{
    if (status) status->missingRate = true;
    base::showForASecond(checkratesnotice(tarbr));
}

} // namespace

QString checkratesnotice(const QString &tarbr) { return QStringLiteral("Provjerite stope za tar. br. ") + tarbr; }

double ratevalue(const QString &text)
{
    const QString s = alltrim(text);
    qsizetype i = 0;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) ++i;
    while (i < s.size() && s.at(i).isDigit()) ++i;
    const QChar point = i < s.size() && s.at(i) == QLatin1Char(',') ? QLatin1Char(',') : QLatin1Char('.');
    return engine::leadingNumber(s, point);
}

bool hasratevalue(const QString &text)
{
    const QString s = alltrim(text);
    qsizetype i = 0;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) ++i;
    if (i < s.size() && (s.at(i) == QLatin1Char(',') || s.at(i) == QLatin1Char('.'))) ++i;
    return i < s.size() && s.at(i).isDigit();
}

QString gdavcalc::f_tarstope(const QString &text, const QString &tarbr, bool quota, const QString &preference,
                             ratestatus *status) const
{
    return resolve(text, tarbr, quota, preference, 0, status);
}

QString gdavcalc::resolve(const QString &text, const QString &tarbr, bool quota, const QString &preference, int depth,
                          ratestatus *status) const
{
    QString t = alltrim(text).toUpper();
    const QString code = alltrim(preference);
    if (quota && code == QLatin1String("2117")) t = QStringLiteral("PRILOG 1");

    // A contract reference in brackets: the rate before them, or with the quota flag the quota.
    auto bracketed = [&] {
        const int open = t.indexOf(QLatin1Char('('));
        QString name = t.mid(open + 1);
        name.remove(QLatin1Char(')'));
        const QString contract = QStringLiteral("PRILOG ") + alltrim(name);
        t = quota ? f_ugostopa(contract, tarbr, quota, status) : alltrim(t.left(open));
    };
    if (t.startsWith(QLatin1String("SL"))) {
        t = QStringLiteral("0");
    } else if (t.contains(QLatin1Char('(')) && t.contains(QLatin1Char(';'))) {
        bracketed();
    } else if (t.contains(QLatin1Char(';'))) {
        QString contract;
        if (code == QLatin1String("2105")) {
            contract = t;
        } else {
            t = alltrim(t.section(QLatin1Char(';'), 0, 0)).toUpper();
            contract = QStringLiteral("PRILOG ") + alltrim(t.mid(6));
        }
        t = f_ugostopa(contract, tarbr, quota, status);
    } else if (t.contains(QLatin1Char('('))) {
        bracketed();
    } else if (t.startsWith(QLatin1String("PRILOG"))) {
        t = f_ugostopa(QStringLiteral("PRILOG ") + alltrim(t.mid(6)), tarbr, quota, status);
    }

    t = alltrim(t).toUpper();
    const int mfn = t.indexOf(QLatin1String("MFN"));
    if (mfn >= 0) {
        // The MFN rate is the number's own duty text; it is followed one level deep, so a duty
        // text that leads back to MFN ends here instead of going round for ever.
        if (depth > 0) {
            missing(status, tarbr);
            return QString();
        }
        QString mfntext;
        {
            queryscope q;
            engine::PropertyBag values;
            values.set(QStringLiteral("tarbr"), engine::Value::text(alltrim(tarbr)));
            const engine::Cursor *row =
                q.run(QStringLiteral("SELECT wto_stopa FROM custtariff WHERE tarbr = ?oreferenca.tarbr ORDER BY uq_id"),
                      QStringLiteral("c_mfn"), values);
            if (row && !row->eof()) mfntext = textof(*row, "wto_stopa");
        }
        const QString form = resolve(mfntext, tarbr, false, preference, depth + 1, status);
        if (mfn == 0) return form;
        const int percent = t.indexOf(QLatin1Char('%'));
        const double factor = percent < 0 ? 0.0 : ratevalue(t.left(percent)) / 100.0;
        return f_setstope(form, factor);
    }
    if (t.isEmpty()) return QString();
    // A plain rate that reads as no number at all is no rate: it is told as a missing one.
    const bool plain = !t.contains(kEuro) && !t.contains(QLatin1Char('+')) && !t.contains(QLatin1String("MAX"));
    if (plain && !hasratevalue(t)) {
        missing(status, tarbr);
        return QString();
    }
    return parsed(t);
}

QString gdavcalc::f_ugostopa(const QString &contract, const QString &tarbr, bool quota, ratestatus *status) const
{
    const QString name = alltrim(contract).toUpper();
    const QString number = alltrim(tarbr).toUpper();
    QString found;
    int best = 0;
    {
        queryscope q;
        engine::PropertyBag values;
        values.set(QStringLiteral("prilog"), engine::Value::text(name));
        engine::Cursor *c = q.run(QStringLiteral("SELECT tarbr, stopa, kstopa FROM custtariffquote "
                                                 "WHERE UPPER(prilog) = ?oreferenca.prilog ORDER BY uq_id"),
                                  QStringLiteral("c_ugostopa"), values);
        // A matching range counts more than any leading part of a ten-character number can.
        constexpr int kRange = 11;
        for (bool more = c && !c->eof(); more; more = c->skip() && !c->eof()) {
            const QString entry = textof(*c, "tarbr").toUpper();
            int count = 0;
            if (isrange(entry)) count = rangecovers(entry, number) ? kRange : 0;
            else if (number.startsWith(entry)) count = int(entry.size());
            if (count > best) {
                best = count;
                found = engine::rtrim(c->value(QStringLiteral("stopa"))->toText());
                if (quota) found = engine::rtrim(c->value(QStringLiteral("kstopa"))->toText());
            }
        }
    }
    if (best == 0) missing(status, tarbr);
    return found;
}

QString gdavcalc::f_setstope(const QString &form, double factor)
{
    QStringList lines = form.split(kCR);
    while (lines.size() < 6) lines << QString();
    for (int i = 0; i < 4; ++i) {
        if (alltrim(lines[i]).isEmpty()) continue;
        const double scaled = engine::roundHalfAway(ratevalue(lines[i]) * factor, 1) + 0.0; // no "-0,00"
        // Six characters hold up to 999,99; a larger value keeps all its digits.
        lines[i] = engine::numberText(scaled, 2).rightJustified(6, QLatin1Char(' '));
    }
    return lines.mid(0, 6).join(kCR);
}

QString gdavcalc::f_zaststo(const QString &text, const QString &)
{
    QString t = alltrim(text).toUpper();
    if (t.startsWith(QLatin1String("SL"))) t = QStringLiteral("0");
    return t.isEmpty() ? QString() : parsed(t);
}

} // namespace tariff
