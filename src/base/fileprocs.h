#pragma once

#include "engine/propertybag.h"

#include <QString>

namespace base {

/// Copies a file, always overwriting the target; true on success.
bool CopyFile(const QString &source, const QString &target);

/// Copies a folder with everything in it into the target folder (created when missing),
/// overwriting files there; true on success. A target that is the source or lies inside it
/// is refused.
bool CopyDirectory(const QString &source, const QString &target);

/// The per-user application folder: "Zunt/Q_7/" under the user's application-data folder,
/// created when missing; ends with "/".
QString GetUserAAplicationPath();

/// The help setting of the running program: the help file and whether help is on.
struct HelpSetting {
    QString file;
    bool on = false;
};

/// Switches help to a copy of the help file in the per-user application folder, copying it
/// there when the copy is missing or older; a missing help file switches help off.
void SET_HELP_FILE(HelpSetting &help);

/// Reads lines "name = value" of a file into text variables; a variable that already exists
/// keeps its value. Lines beginning with "*", without "=", or whose name is not a valid name
/// are passed over; values are taken literally. The file is read as UTF-8, or as Windows-1250
/// when it is not valid UTF-8. A missing file does nothing.
void readini(const QString &fileName, engine::PropertyBag &variables);

} // namespace base
