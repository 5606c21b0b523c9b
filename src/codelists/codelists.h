#pragma once

#include "forms/codelistwindow.h"

namespace codelists {

/// The code list of currencies (`valute` over table `valuta`).
const forms::CodeListDefinition &valuteDefinition();

/// Registers every first-generation code-list window of the program.
void registerCodeListWindows();

} // namespace codelists
