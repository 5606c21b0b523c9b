#include "codelists.h"

namespace codelists {

const forms::CodeListDefinition &valuteDefinition()
{
    static const forms::CodeListDefinition valute{
        QStringLiteral("valute"),
        QStringLiteral("valuta"),
        QStringLiteral("Valute"),
        {
            {QStringLiteral("Sifra:"), QStringLiteral("sifra"), 3},
            {QStringLiteral("Tekst:"), QStringLiteral("tekst"), 3},
            {QStringLiteral("Imeval:"), QStringLiteral("imeval"), 25},
            {QStringLiteral("Kom. oznaka:"), QStringLiteral("kozn"), 0},
        },
    };
    return valute;
}

void registerCodeListWindows() { forms::registerCodeList(valuteDefinition()); }

} // namespace codelists
