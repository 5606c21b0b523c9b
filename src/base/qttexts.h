#pragma once

#include <QString>

class QCoreApplication;

namespace base {

/// Makes Qt's own dialogs (file dialogs, message-box and dialog buttons) speak Croatian: loads
/// Qt's Croatian catalogue (qtbase_hr) from Qt's translations folder, and the program's own
/// texts for the few that catalogue leaves in English. Once per run; true when Qt's catalogue
/// was found.
bool installCroatianQtTexts();

/// The folder a file dialog opens in when its caller names none: where the user last chose a
/// file in one, else the user's documents folder (the home folder when there is none).
QString fileDialogFolder();
/// Remembers the folder of a file the user chose in a file dialog.
void rememberFileDialogFolder(const QString &folder);

} // namespace base
