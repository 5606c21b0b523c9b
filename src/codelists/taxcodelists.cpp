#include "codelists.h"

// Services, tax kinds, tariffs, exemptions and posting schemes: how a document line is taxed
// and posted.

namespace codelists {

namespace {

using Field = forms::EntryField;
using Kind = forms::EntryField::Kind;

QString s(const char *text) { return QString::fromUtf8(text); }

/// A drop-down list of codes, each shown by its text.
Field list(const char *caption, const char *field, std::initializer_list<std::pair<const char *, const char *>> items)
{
    Field f{s(caption), s(field), 0, Kind::List, {}};
    for (const auto &[code, text] : items) f.items.emplace_back(engine::Value::text(s(code)), s(text));
    return f;
}

/// An option group whose field holds the number of the chosen button.
Field options(const char *caption, const char *field, std::initializer_list<const char *> captions)
{
    Field f{s(caption), s(field), 0, Kind::Options, {}};
    int number = 0;
    for (const char *text : captions) f.items.emplace_back(engine::Value::number(++number), s(text));
    return f;
}

/// A memo field whose rows are edited in a grid.
Field memoGrid(const char *caption, const char *field, forms::MemoGridRows rows)
{
    Field f{s(caption), s(field), 0, Kind::MemoGrid, {}};
    f.memoRows = std::move(rows);
    return f;
}

/// A box whose caption and box follow those of the field before, on its row.
Field inLine(const char *caption, const char *field, int width) { return forms::onSameRow({s(caption), s(field), width}); }

/// The two lists and the account of one posting line, on one row.
void postingLine(std::vector<Field> &fields, int line)
{
    const QByteArray n = QByteArray::number(line);
    fields.push_back(list("Vrsta iznosa:", ("izn_tip" + n).constData(),
                          {{"IZNUK", "Iznos"}, {"IZNBP", "Iznos bez poreza"}, {"IZNPOR", "Iznos poreza"}, {" ", " "}}));
    // Side and account on the row of the amount kind: one posting line per row.
    fields.push_back(forms::onSameRow(list("D/P:", ("izn_dp" + n).constData(), {{"D", "Dugovni"}, {"P", "Potražni"}, {" ", " "}})));
    fields.push_back(forms::onSameRow({s("Konto:"), s(("izn_konto" + n).constData()), 7}));
}

} // namespace

std::vector<forms::CodeListDefinition> taxCodeLists()
{
    std::vector<Field> scheme{
        {s("Šifra:"), s("id_scheme")},
        list("Područje primjene:", "sch_scope", {{"FAK", "Račun - ukupno"}, {"FAKSTA", "Račun - stavka"}}),
    };
    scheme.push_back({s("Kontiranje:"), QString(), 0, Kind::Heading});
    for (int line = 1; line <= 3; ++line) postingLine(scheme, line);

    return {
        {s("usluge"), s("usluge"), QString(),
         {
             {s("Šifra"), s("sifra"), 20},
             {s("Tekst"), s("tekst"), 40},
             {s("Por. ozn. :"), s("por_tar")},
             {s("Valuta:"), s("cid_val")},
             {s("Mjera:"), s("sif_mje_t")},
             {s("Osl. por.:"), s("id_porosl")},
             {s("Shema knjiženja :"), s("sch_knj")},
             {s("Komercijalni uvjeti (za stranke s kojima ne postoji ugovor)"), QString(), 0, Kind::Heading},
             // The commercial terms, as the formula they make on one line, its bounds below:
             // Iznos za fakturirati = osn_izn + (obr_osn + obr_izn) * obr_stopa, between Min. and Maks.
             {s("Iznos za fakturirati ="), s("osn_izn"), 12},
             inLine("+ (", "obr_osn", 12),
             inLine("+", "obr_izn", 12),
             inLine(") *", "obr_stopa", 7),
             {s("Min.:"), s("min_iznos"), 12},
             inLine("Maks.:", "max_iznos", 12),
             memoGrid("Tekst (strani jezici)", "ino_txt",
                      {s("usluge_ino_txt"), s("lang_id C(10), text C(80)"),
                       {{s("Jezik"), 31, s("InputMask=!!!;StatusBarText=Oznaka jezika;lCanBeEmpty=.T.")},
                        {s("Tekst stavke"), 250, s("StatusBarText=Tekst usluge;lCanBeEmpty=.T.")}},
                       s("text")}),
         }},
        {s("porezi"), s("porezi"), s("Vrste poreza"), {{s("Sifra:"), s("sifra")}, {s("Tekst:"), s("tekst")}}},
        {s("por_tarifa"), s("por_tarifa"), s("Porezna tarifa"),
         {
             {s("Šifra:"), s("sifra")},
             {s("Porez:"), s("sifra_por")},
             {s("Stopa"), s("stopa")},
             {s("Iznos"), s("iznos")},
             {s("Osnovica"), s("obr_osn")},
         }},
        {s("osl_dav"), s("osl_dav"), s("Oslobođenja od davanja"),
         {
             {s("Šifra:"), s("sifra")},
             {s("Naziv:"), s("tekst")},
             {s("CURH šifra:"), s("car_sif")},
             {s("Napomena:"), s("napomena")},
             memoGrid("Oslobođenja :", "osl_dav",
                      {s("osl_dav1"), s("sifra C(10), stopa N(6,2), iznos N(16,2)"),
                       {{s("Davanje"), 80,
                         s("InputMask=!!!!!!!!!!;StatusBarText=Šifra davanja;Lookup_id=POREZ_ID;Lookup_template=POREZI;"
                           "Lookup_RetFld=sifra;lCanBeEmpty=.T.;lMustBeInLookUp=.T.;lAutoComplete=.T.")},
                        {s("Osl. %"), 50, s("InputMask=999.99;StatusBarText=% oslobođenja;lCanBeEmpty=.T.")},
                        {s("Osl. iznos"), 122, s("InputMask=9999999999999.99;StatusBarText=Iznos oslobođenja;lCanBeEmpty=.T.")}},
                       QString()}),
             options("Prikaz u knjizi izdanih računa:", "knjfaktpoz",
                     {"Ne podliježe oporezivanju", "Oslobođeno poreza - izvoz", "Oslobođeno poreza - ostalo",
                      "Oslobođeno poreza - tuzemstvo", "Nije porezni element"}),
         }},
        {s("sch_knj"), s("sch_knj"), s("Sheme knjiženja dokumenata"), scheme, engine::BufferMode::Table, {}, {},
         forms::WindowStyle{false, true}},
    };
}

} // namespace codelists
