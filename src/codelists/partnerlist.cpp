#include "codelists.h"

#include "forms/boundcontrols.h"
#include "forms/dataentrybox.h"
#include "forms/lookupformsetwindow.h"

// The first-generation window of the partners: every field of `rivora`, the seat's place,
// postal code, region and street filling their blank business twins, and a looked-up country
// naming itself.

namespace codelists {

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

/// The value a box or an edit box of the entry form shows; empty for another control.
engine::Value shown(QWidget *control)
{
    if (auto *box = qobject_cast<forms::DataEntryBox *>(control)) return box->value();
    if (auto *edit = qobject_cast<forms::BoundEditBox *>(control)) return edit->value();
    return engine::Value::text(QString());
}

void setShown(QWidget *control, const engine::Value &value)
{
    if (auto *box = qobject_cast<forms::DataEntryBox *>(control)) box->setValue(value);
    else if (auto *edit = qobject_cast<forms::BoundEditBox *>(control)) edit->setValue(value);
}

bool blank(const engine::Value &v) { return engine::rtrim(v.toText()).isEmpty(); }

/// A seat field accepted fills its business twin while that is blank; nothing goes back, and
/// a cleared seat field clears nothing.
forms::EntryField::Rule toBusiness(const QString &seat, const QString &business)
{
    return [seat, business](forms::LookupFormsetWindow &window, const engine::Array &) {
        const engine::Value v = shown(window.entryControl(seat));
        QWidget *twin = window.entryControl(business);
        if (twin && !blank(v) && blank(shown(twin))) setShown(twin, v);
        return true;
    };
}

/// A country code whose lookup handed the whole row back names the country by the row's
/// `imedrz`, replacing the name shown; a code not found, or only the code, leaves it.
bool countryName(forms::LookupFormsetWindow &window, const engine::Array &found)
{
    if (!found.isTwoDimensional() || found.rows() < 2) return true;
    for (int c = 0; c < found.cols(); ++c)
        if (engine::alltrim(found.at(0, c).toText()).compare(QStringLiteral("IMEDRZ"), Qt::CaseInsensitive) == 0) {
            if (QWidget *name = window.entryControl(QStringLiteral("drzava"))) setShown(name, found.at(1, c));
            break;
        }
    return true;
}

} // namespace

forms::CodeListDefinition partnerCodeList()
{
    using Kind = forms::EntryField::Kind;
    using Field = forms::EntryField;
    auto ruled = [](const char *caption, const char *field, forms::EntryField::Rule rule, Kind kind = Kind::ByType) {
        Field f{s(caption), s(field), 0, kind};
        f.ruled = std::move(rule);
        return f;
    };
    return {
        s("Rivora"),
        s("rivora"),
        QString(),
        {
            {s("Šifra:"), s("skr_naziv")},
            {s("Naziv:"), s("naziv")},
            {s("Por. br.:"), s("por_br")},
            {s("OIB:"), s("oib")},
            {s("Šif. CURH:"), s("sif_carobv")},
            {s("Djelatnost:"), s("sifdjel")},
            {s("Žiro rn.:"), s("zirorn")},
            {s("Partija:"), s("partija")},
            {s("Sjedište"), QString(), 0, Kind::Heading},
            // Postal code, place and region on one row under the caption of the place.
            ruled("Adresa:", "sjedadr", toBusiness(s("sjedadr"), s("dostadr")), Kind::EditBox),
            ruled("Mjesto:", "sjedpb", toBusiness(s("sjedpb"), s("dostpb"))),
            forms::onSameRow(ruled("", "sjedmje", toBusiness(s("sjedmje"), s("dostmje")))),
            forms::onSameRow(ruled("", "sjedpokr", toBusiness(s("sjedpokr"), s("dostpokr")))),
            {s("Poslovni prostor"), QString(), 0, Kind::Heading},
            {s("Adresa:"), s("dostadr"), 0, Kind::EditBox},
            {s("Mjesto:"), s("dostpb")},
            forms::onSameRow({QString(), s("dostmje")}),
            forms::onSameRow({QString(), s("dostpokr")}),
            // The country, the contacts and the roles in a second column.
            {QString(), QString(), 0, Kind::ColumnBreak},
            ruled("Država:", "sif_drzave", countryName),
            forms::onSameRow({QString(), s("drzava")}),
            {s("Osoba 1:"), s("osoba_1")},
            {s("Tel. 1:"), s("tel_1")},
            {s("Fax 1:"), s("fax_1")},
            {s("Osoba 2:"), s("osoba_2")},
            {s("Tel. 2:"), s("tel_2")},
            {s("Fax 2:"), s("fax_2")},
            {s("Povl.stat::"), s("ovlpriodo")},
            {s("Otpremnik:"), s("id_otpr")},
            {s("Interno"), s("lnasaf")},
            {s("Otpremnik"), s("lotpremnik")},
            {s("Uvoznik"), s("luvoznik")},
            {s("Prijevoznik"), s("lprev")},
        },
    };
}

} // namespace codelists
