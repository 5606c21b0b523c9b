#pragma once

namespace shell {
class CommandRegistry;
}

namespace printing {

/// Registers the printing procedures that command texts may call: `reportformprompt()` opens the
/// printer-choice dialog on a layout the user picks, `reportformprompt("path")` on that layout.
void registerPrintingCommands(shell::CommandRegistry &commands);

} // namespace printing
