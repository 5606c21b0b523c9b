/*
 * Gathers the definitions of the first-generation code lists into one vector and registers a
 * window for each. The currencies' definition is written out here, and the rest come from
 * functions that each supply one list or a group. Nouns for the delete question are filled in
 * after the gathering, so registration has to work from the finished vector.
 */
#include "codelists.h"
#include "schobr1window.h"
#include "teclistwindow.h"

namespace codelists {

const forms::CodeListDefinition &valuteDefinition()
{
    using Kind = forms::EntryField::Kind;
    static const forms::CodeListDefinition valute{
        QStringLiteral("valute"),
        QStringLiteral("valuta"),
        QStringLiteral("Valute"),
        {
            // The numeric code takes digits only.
            {.caption = QStringLiteral("Sifra:"), .field = QStringLiteral("sifra"), .width = 3, .kind = Kind::Box,
             .inputMask = QStringLiteral("999")},
            {QStringLiteral("Tekst:"), QStringLiteral("tekst"), 3},
            {QStringLiteral("Imeval:"), QStringLiteral("imeval"), 25},
            {QStringLiteral("Kom. oznaka:"), QStringLiteral("kozn"), 0},
        },
    };
    return valute;
}

// Builds a new vector of copies on each call, so setting a noun does not touch the shared
// currencies' definition.
std::vector<forms::CodeListDefinition> codeListDefinitions()
{
    std::vector<forms::CodeListDefinition> all{valuteDefinition(), partnerCodeList()};
    for (auto part : {taxCodeLists(), bankCodeLists(), smallCodeLists(), userCodeLists()})
        all.insert(all.end(), part.begin(), part.end());
    // How the delete question names a row of each list whose codes documents name.
    static const std::pair<const char *, const char *> nouns[] = {
        {"valute", "Valutu"},          {"Rivora", "Partnera"},         {"usluge", "Uslugu"},
        {"porezi", "Vrstu poreza"},    {"por_tarifa", "Poreznu tarifu"}, {"osl_dav", "Oslobođenje"},
        {"sch_knj", "Shemu knjiženja"}, {"banke", "Banku"},             {"paritet", "Paritet"},
        {"drzave", "Državu"},          {"jedmje", "Jedinicu mjere"},
    };
    // Names are matched exactly, letter case included, as in "Rivora". A list without an entry
    // keeps the noun it came with. The nouns stand in the accusative, "Valutu" and not "Valuta",
    // as the object of the question.
    for (forms::CodeListDefinition &definition : all)
        for (const auto &[name, noun] : nouns)
            if (definition.name == QLatin1String(name)) definition.rowNoun = QString::fromUtf8(noun);
    return all;
}

void registerCodeListWindows()
{
    for (const forms::CodeListDefinition &definition : codeListDefinitions()) forms::registerCodeList(definition);
    // These two windows are not in the vector and have registration functions of their own.
    registerTeclistWindow();
    registerSchObr1Window();
}

} // namespace codelists
