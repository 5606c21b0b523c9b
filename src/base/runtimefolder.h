#pragma once

#include <QTemporaryDir>

#include <memory>

namespace base {

/// Qt keeps its run-time files in the desktop's private runtime folder (XDG_RUNTIME_DIR). Where
/// the desktop provides none (a plain X server, a terminal session), this makes one readable by
/// the user alone and names it in the environment; the folder goes with the returned object.
/// Returns null when the desktop has one. Call it before the application object is made.
std::unique_ptr<QTemporaryDir> providePrivateRuntimeFolder();

} // namespace base
