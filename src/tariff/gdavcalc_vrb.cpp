// The product sub-group of a tariff number: the choice list by the number's beginning.

#include "gdavcalc.h"
#include "tariffquery.h"
#include "vrbdialog.h"

#include "engine/datasession.h"
#include "engine/value.h"

#include <optional>

namespace tariff {

namespace {

using choices = std::vector<std::pair<QString, QString>>;

// Compares codes as text prefixes, so a short code covers all that follows it: "240210" also takes
// in "24021000", and "8903" takes in any number of that chapter part.
bool beginsWith(const QString &number, std::initializer_list<const char *> codes)
{
    for (const char *code : codes)
        if (number.startsWith(QLatin1String(code))) return true;
    return false;
}

// Text comparison of the first eight characters, both bounds included: "2710194900" is cut to
// "27101949" and still lies in 27101941 to 27101949. A number cut short of the low bound, such as
// "271019", sorts before it and falls outside.
bool eightBetween(const QString &number, const char *low, const char *high)
{
    const QString eight = number.left(8);
    return eight >= QLatin1String(low) && eight <= QLatin1String(high);
}

/// The `trosgrp` rows of a condition as choices, in the order the query returns them.
choices excisegroups(const char *condition)
{
    choices out;
    queryscope q;
    engine::PropertyBag values;
    values.set(QStringLiteral("uvjet"), engine::Value::text(QString::fromLatin1(condition)));
    engine::Cursor *c = q.run(QStringLiteral("SELECT sifra, tekst FROM trosgrp WHERE uvjet = ?oreferenca.uvjet ORDER BY uq_id"),
                              QStringLiteral("c_trosvrb"), values);
    // A null cursor gives an empty list, which the caller can't tell from a condition without
    // rows.
    for (bool more = c && !c->eof(); more; more = c->skip() && !c->eof())
        out.emplace_back(textof(*c, "sifra"), textof(*c, "tekst"));
    return out;
}

} // namespace

void gdavcalc::vrb(const QString &tarbr, QString &subgroup) const
{
    const QString number = engine::alltrim(tarbr);
    std::optional<choices> list;
    if (number.isEmpty()) {
        // Without a number the caller's subgroup stays as it was.
        return;
    } else if (beginsWith(number, {"24021000", "240210"})) {
        list = choices{{QStringLiteral("CI"), QStringLiteral("cigare")}, {QStringLiteral("CG"), QStringLiteral("cigarilosi")}};
    } else if (beginsWith(number, {"24022010", "24022090", "240220"})) {
        list = excisegroups("cigarete");
    } else if (beginsWith(number, {"2401", "2403"})) {
        list = excisegroups("duhan");
    } else if (beginsWith(number, {"27101131"})) {
        list = excisegroups("benzin");
    } else if (eightBetween(number, "27101941", "27101949")) {
        list = excisegroups("plinulje");
    } else if (beginsWith(number, {"27101921", "27101925"})) {
        list = excisegroups("kerozin");
    } else if (eightBetween(number, "27111211", "27111900")) {
        list = excisegroups("unp");
    } else if (beginsWith(number, {"88010010", "88010090", "88021100", "88021200", "88022000", "88023000", "88024000",
                                   "88026010", "88026090", "8903"})) {
        // Aircraft and vessels.
        subgroup = QStringLiteral("AN");
        // There is only one possible sub-group here, so it is set at once and the chooser is never
        // opened.
        return;
    } else if (beginsWith(number, {"210690"})) {
        list = choices{{QStringLiteral("S1"), QStringLiteral("Voćni i šećerni")},
                       {QStringLiteral("S2"), QStringLiteral("Za pripravu bezalkoholnih pića")},
                       {QStringLiteral("S3"), QStringLiteral("Instant preparati")}};
    } else if (beginsWith(number, {"220290"})) {
        // The code of the first choice is two blanks, which the trimming at the end turns into an
        // empty subgroup.
        list = choices{{QStringLiteral("  "), QStringLiteral("Voćni sokovi")}, {QStringLiteral("PV"), QStringLiteral("Bezalkoholno pivo")}};
    }
    // A number in no branch leaves subgroup alone. An empty list from excisegroups still counts as
    // a list: the chooser then gets a cursor without rows and subgroup ends up empty.
    if (!list) return;

    engine::DataSession &session = engine::DataSession::current();
    // Remembered before the temporary cursor is made, so that the caller's work area can be
    // selected again after c_vrb is closed.
    const QString previous = session.selectedAlias();
    engine::Cursor *c = session.create(QStringLiteral("c_vrb"), QStringLiteral("oznaka C(20), opis C(80)"));
    if (!c) return;
    for (const auto &[code, text] : *list) {
        c->append();
        c->replace(QStringLiteral("oznaka"), engine::Value::text(code));
        c->replace(QStringLiteral("opis"), engine::Value::text(text));
    }
    // The appends leave the cursor on the last choice; the chooser has to start on the first.
    c->goTop();
    // Used only when no chooser_ has been set; either one works on the same cursor.
    vrbchooser dialog;
    (chooser_ ? *chooser_ : static_cast<subgroupchooser &>(dialog)).choose(*c);
    // The chooser answers through the row it leaves the cursor on, and a position off the rows
    // means no choice. The code must be read before c_vrb is closed.
    subgroup = c->eof() || c->bof() || c->recordCount() == 0 ? QString() : engine::rtrim(c->value(QStringLiteral("oznaka"))->toText());
    session.close(QStringLiteral("c_vrb"));
    if (!previous.isEmpty()) session.select(previous);
}

} // namespace tariff
