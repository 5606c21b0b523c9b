#pragma once

namespace contracts {

/// Registers the contract, calculation-scheme and position-calculation windows for `doForm`
/// and as lookup windows.
void registerContractWindows();

} // namespace contracts
