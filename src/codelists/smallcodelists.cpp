/*
 * Describes simple code lists as data: each definition names its table and gives the captions and
 * fields of its entry form in display order. Two lists need settings beyond that and are built as
 * variables first, then placed among the others in the returned vector. The countries list also
 * carries a hook that runs before a save and fills fields its form does not offer.
 */
#include "codelists.h"

#include "engine/cursor.h"

// The small one-table lists that documents look up.

namespace codelists {

namespace {

// The captions hold letters such as "Š" and "đ", which take two bytes in UTF-8; reading them as
// Latin-1 would show two wrong characters for each.
QString s(const char *text) { return QString::fromUtf8(text); }

/// The countries window edits the first set of the table's twin fields; the other set follows
/// it in every row a save writes, so the component that keeps the second set shows the same
/// code and name.
bool countryTwins(engine::Cursor &table)
{
    // An index below zero means that the cursor has no such field.
    const int sifra = table.fieldIndex(QStringLiteral("sifra")), ison3 = table.fieldIndex(QStringLiteral("ison3"));
    const int imedrz = table.fieldIndex(QStringLiteral("imedrz")), naziv = table.fieldIndex(QStringLiteral("naziv"));
    // If one of the four fields is missing, nothing is copied and the save still goes on.
    if (sifra < 0 || ison3 < 0 || imedrz < 0 || naziv < 0) return true;
    // Goes through the rows waiting to be saved, not just the current one, since a table-buffered
    // save can write several.
    for (const engine::PendingRow &row : table.pendingRows()) {
        // A row about to be deleted needs no matching fields.
        if (row.action == engine::PendingAction::Delete) continue;
        // Copies code to code, then name to name: a row with sifra "HRV" and imedrz "Hrvatska"
        // gets ison3 "HRV" and naziv "Hrvatska". The first refused write ends the loop with false;
        // copies made in earlier rows are not taken back here.
        if (!table.replaceAt(row.recno, ison3, table.valueAt(row.recno, sifra))) return false;
        if (!table.replaceAt(row.recno, naziv, table.valueAt(row.recno, imedrz))) return false;
    }
    return true;
}

} // namespace

// Builds a fresh vector on each call. A field with an empty caption wrapped in onSameRow continues
// the row of the field before it, as the country name does beside its code in "mjesta".
std::vector<forms::CodeListDefinition> smallCodeLists()
{
    // The document name "paritet" differs from the table name "parit"; "carinarnice" and "carine"
    // differ likewise, so one cannot stand for the other.
    forms::CodeListDefinition parities{s("paritet"), s("parit"), QString(), {{s("Šifra:"), s("sifra")}, {s("Opis:"), s("tekst")}}};
    // This list alone sets its buffering here; the others keep the definition's default.
    parities.buffering = engine::BufferMode::Row;
    parities.style.topLevelForms = true;
    // The form offers sifra and imedrz but not ison3 and naziv, because countryTwins fills those
    // two from them.
    forms::CodeListDefinition countries{s("drzave"), s("drzave"), QString(),
                                        {
                                            {s("Šifra"), s("sifra")},
                                            forms::onSameRow({QString(), s("tekst")}),
                                            {s("Naziv"), s("imedrz")},
                                            {s("Ugovor o slob. trg."), s("ug_slob_tr")},
                                            {s("WTO"), s("wto")},
                                            {s("EU"), s("eu")},
                                        }};
    // Must be set before the return below, which copies the variable into the vector; a later
    // change would not reach the list.
    countries.beforeSave = countryTwins;

    return {
        {s("vozac"), s("vozac"), QString(),
         {
             {s("Ime i prezime :"), s("vozac")},
             {s("Jmbg :"), s("jmbg")},
             {s("Os. isprava :"), s("os_isprava")},
             {s("Broj OI :"), s("broj_isprave")},
             {s("Mjesto :"), s("mjesto")},
             {s("Država :"), s("zemlja")},
             {s("Ulica :"), s("adresa")},
             {s("Tel 1:"), s("tel1")},
             {s("Tel 2:"), s("tel2")},
             {s("Podaci o vozilu"), QString(), 0, forms::EntryField::Kind::Heading},
             {s("Prijevoznik :"), s("prev_id")},
             {s("Reg. br. vozila :"), s("vozilo_regbr")},
             forms::onSameRow({QString(), s("vozilo_regbr_pr")}),
             {s("Vrsta"), s("vozilo_vrsta_id")},
             {s("Nacionalnost:"), s("vozilo_drz_id")},
             {s("Sporan"), s("lblacklist")},
             {s("Napomena :"), s("napomena")},
         }},
        {s("carinarnice"), s("carine"), s("Carinarnice"),
         {{s("Šifra:"), s("sifra")}, {s("Naziv:"), s("tekst")}, {s("Carinarnica:"), s("carinarnic")}}},
        parities,
        {s("vrst_pro"), s("vrst_pro"), s("Vrste prijevoza"), {{s("Šifra"), s("sifra")}, {s("Opis"), s("tekst")}}},
        countries,
        {s("jedmje"), s("jedmje"), QString(),
         {
             {s("Šifra:"), s("sifra")},
             {s("Opis:"), s("puni_tekst")},
             {s("Car. šif.:"), s("car_sif")},
             {s("Koeficijent :"), s("koeficijen")},
             {s("Broj decimala :"), s("jm_br_dec")},
         }},
        {s("osnovice"), s("osnovice"), s("Osnovice"), {{s("Sifra:"), s("sifra")}, {s("Tekst:"), s("opis")}}},
        {s("mjesta"), s("mjesta"), s("Mjesta"),
         {
             {s("Naziv:"), s("naziv")},
             {s("Pokrajina:"), s("pokrajina")},
             {s("Država:"), s("sif_drzave")},
             forms::onSameRow({QString(), s("drzava")}),
             {s("Poštanski broj:"), s("postbr")},
         }},
        {s("distance"), s("distance"), s("Distance"),
         {
             {s("Mjesto polaska:"), s("mjesto_s")},
             {s("Država :"), s("sif_drz_s")},
             {s("Mjesto dolaska:"), s("mjesto_d")},
             {s("Država :"), s("sif_drz_d")},
             {s("Udaljenost (km) :"), s("dist_km")},
         }},
        {s("language"), s("language"), s("Jezici"), {{s("Šifra:"), s("lang_id")}, {s("Naziv:"), s("naziv")}}},
    };
}

} // namespace codelists
