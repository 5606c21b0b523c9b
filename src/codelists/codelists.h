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

/// Every first-generation code-list window of the program, currencies first.
std::vector<forms::CodeListDefinition> codeListDefinitions();

/// Registers every first-generation code-list window of the program, the rate lists' window
/// `teclist` and the calculation schemes' header editor `sch_obr1` included.
void registerCodeListWindows();

} // namespace codelists
