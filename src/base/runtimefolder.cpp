#include "runtimefolder.h"

#include <QDir>
#include <QFile>

namespace base {

std::unique_ptr<QTemporaryDir> providePrivateRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return nullptr;
    // A fresh folder of a random name, made with owner-only rights: nobody else can have
    // prepared it.
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ncts-runtime-XXXXXX"));
    if (!folder->isValid()) return nullptr;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder->path()));
    return folder;
}

} // namespace base
