#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace customs {

/// The drafts folder of the G2B documents folder `datapath` ("drafts/" below it).
QString draftsFolder(const QString &datapath);

/// Writes a G2B draft as `stem` + ".g2b" into an existing drafts folder (it is never created),
/// replacing a draft of that name. The text goes first into a side file whose name does not
/// end in ".g2b", which is then renamed: the G2B client never sees half a draft. On failure
/// nothing of the side file stays, and `error` names the path and the reason.
bool writeDraft(const QString &folder, const QString &stem, const QByteArray &bytes, QString *error);

/// For tests: runs after the side file is written and before the rename; a non-empty answer
/// fails the write with that reason. An empty function removes the hook.
void setDraftRenameHook(std::function<QString()> hook);

} // namespace customs
