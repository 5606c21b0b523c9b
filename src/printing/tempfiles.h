#pragma once

#include <QString>

namespace printing {

/// A free path in the system's temporary folder: the first 8 characters of a fresh unique name
/// followed by `extension` (".pdf"), drawn again while a file of that name exists.
QString uniqueTempPath(const QString &extension);

/// A temporary file that is erased when the object goes, however the work that used it ended.
class TempFile {
public:
    explicit TempFile(const QString &extension) : path_(uniqueTempPath(extension)) {}
    ~TempFile();
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
    const QString &path() const { return path_; }
    /// Writes the bytes to a new file at the path (never into a file or link that is there
    /// already); false with the reason when it cannot be written.
    bool write(const QByteArray &bytes, QString *reason = nullptr) const;

private:
    QString path_;
    mutable bool created_ = false; ///< the file at the path is ours to erase
};

} // namespace printing
