#include "tempfiles.h"

#include "engine/guid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace printing {

QString uniqueTempPath(const QString &extension)
{
    const QDir temp(QDir::tempPath());
    for (;;) {
        const QString path = temp.filePath(engine::getGUID().left(8) + extension);
        if (!QFileInfo::exists(path)) return path;
    }
}

TempFile::~TempFile()
{
    if (created_) QFile::remove(path_);
}

bool TempFile::write(const QByteArray &bytes, QString *reason) const
{
    // The shared temporary folder: the file is created here or not at all, so that nothing another
    // user put at the path is written through or erased.
    QFile f(path_);
    const bool opened = f.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (opened) created_ = true;
    if (opened && f.write(bytes) == bytes.size()) return true;
    if (reason) *reason = QStringLiteral("privremena datoteka %1 se ne može zapisati: %2").arg(path_, f.errorString());
    return false;
}

} // namespace printing
