#pragma once

#include <QString>

namespace base {

/// Starts a command line in the background without waiting for it and without a shell: the
/// line is split into the program and its arguments (double quotes group an argument). A
/// command that cannot be started shows "Greška kod izvođenjanj komande WinExec :" + the line.
void WinExecCmd(const QString &commandLine);

/// Whether the file-copy add-on of the old runtime is present: always 1, since the file
/// procedures copy through the platform.
int chkAddonPack();

} // namespace base
