#pragma once

#include <QString>

namespace base {

/// Starts a command line in the background without waiting for it and without a shell: the
/// line is split into the program and its arguments (double quotes group an argument). A
/// command that cannot be started shows "Greška kod izvođenjanj komande WinExec :" + the line.
void WinExecCmd(const QString &commandLine);

/// Runs a command and waits until it ends; true when it ran. With `lchkpath` the command is the
/// path of a program, run without arguments, and a path that is no existing file shows
/// "Datoteka " + command + " ne postoji !"; without it the command line is split into the
/// program and its arguments (double quotes group an argument). No shell is involved. A program
/// that cannot be started shows the same message.
bool RUNMODAL(const QString &command, bool lchkpath = true);

/// Whether the file-copy add-on of the old runtime is present: always 1, since the file
/// procedures copy through the platform.
int chkAddonPack();

} // namespace base
