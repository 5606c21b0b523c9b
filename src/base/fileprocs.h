#pragma once

#include "filedialog.h"

#include "engine/propertybag.h"

#include <QString>

namespace base {

/// The open-file dialog that mgetfile shows: behind its standing "Sve datoteke (*.*)" one filter
/// per line (CR LF separated, trimmed) of a description, "~" and a pattern; the first given line
/// selected (the second row) when there is one; the current folder to start in, the title and
/// one or several files.
CommonGetFileDialog mgetfileDialog(const QString &filterLines, const QString &title, bool multiSelect);

/// The chosen full file names, each followed by CR LF; a cancelled dialog gives one CR LF.
QString mgetfileResult(const CommonGetFileDialog &dialog);

/// Shows the open-file dialog of mgetfileDialog and returns mgetfileResult. The text, open
/// caption and button type of the legacy call are not used.
QString mgetfile(const QString &filterLines = {}, const QString &title = {}, bool multiSelect = false);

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
