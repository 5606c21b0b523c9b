#pragma once

#include <QString>

namespace base {

/// Packs a folder with its subfolders into a new zip archive (file names UTF-8, relative to
/// the folder). With a file mask ("*.txt"; letter case ignored; "*.*" is everything) only the
/// files whose name matches go in, without folder entries. A failed pack leaves no archive.
bool zipFolder(const QString &folder, const QString &archive, const QString &mask = {});

/// Unpacks a zip archive into a folder (created when missing); with a file mask only the files
/// whose name matches. Entries that would land outside the folder (absolute names, "..") and
/// encrypted or damaged entries are not written and make the result false.
bool unzipArchive(const QString &archive, const QString &folder, const QString &mask = {});

/// Packs the folder into the archive (deleted first), with the progress notice
/// "Kompresija podataka ..."; true on success.
bool tzarc(const QString &folder, const QString &archive, const QString &mask = {});

/// Unpacks the archive into the folder, with the progress notice "Dekompresija podataka ...";
/// true on success.
bool tzunarc(const QString &archive, const QString &folder, const QString &mask = {});

} // namespace base
