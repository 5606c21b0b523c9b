#include "codelists.h"

// Banks and single exchange rates; a bank's rate lists with their rates have a window of their
// own.

namespace codelists {

std::vector<forms::CodeListDefinition> bankCodeLists()
{
    auto s = [](const char *text) { return QString::fromUtf8(text); };
    return {
        {s("banke"), s("banke"), s("Banke"),
         {{s("Šifra:"), s("sifra")}, {s("Naziv:"), s("tekst")}, {s("Napomena:"), s("napomena")}}},
        {s("tecaji"), s("tecaji"), s("Tečaji"),
         {
             {s("Valuta"), s("nid_val"), 3},
             {QString(), s("cid_val"), 3},
             {s("Jed."), s("jedinica"), 3},
             {s("Kupovni"), s("ktecaj")},
             {s("Srednji"), s("stecaj")},
             {s("Prodajni"), s("ptecaj")},
         }},
    };
}

} // namespace codelists
