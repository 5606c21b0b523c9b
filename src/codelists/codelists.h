#pragma once

#include "forms/codelistwindow.h"

#include <vector>

namespace codelists {

/// The code list of currencies (`valute` over table `valuta`).
const forms::CodeListDefinition &valuteDefinition();

/// The code lists of services, tax kinds, tariffs, exemptions and posting schemes.
std::vector<forms::CodeListDefinition> taxCodeLists();
/// The code lists of banks and of single exchange rates.
std::vector<forms::CodeListDefinition> bankCodeLists();
/// The small one-table lists: drivers, customs offices, parities, kinds of transport,
/// countries, units, calculation bases, places, distances and languages.
std::vector<forms::CodeListDefinition> smallCodeLists();
/// The users (their id, login name and password read-only), the profiles and the branches.
std::vector<forms::CodeListDefinition> userCodeLists();

/// The partners' window `Rivora`: every field of the partner, the seat filling the blank
/// business fields, a looked-up country naming itself.
forms::CodeListDefinition partnerCodeList();

/// Every first-generation code-list window of the program, currencies first.
std::vector<forms::CodeListDefinition> codeListDefinitions();

/// Registers every first-generation code-list window of the program, the rate lists' window
/// `teclist` and the calculation schemes' header editor `sch_obr1` included.
void registerCodeListWindows();

} // namespace codelists
