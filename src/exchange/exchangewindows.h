#pragma once

namespace exchange {

/// Registers the export wizard "sender", its earlier window "sendtopryd" and the import wizard
/// "receiver" by name, which the menu and the side bar open with `doForm`. Safe to call again.
void registerExchangeWindows();

} // namespace exchange
