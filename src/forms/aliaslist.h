#pragma once

#include "engine/value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace forms {

/// Item `item` (from 1; 0 counts as 1) of a list split at ";" and line breaks, trimmed; empty
/// items count; nullopt beyond the last item.
std::optional<QString> getitem(const QString &list, int item);
/// The same with an item number of any type: one that is not a number counts as 1.
std::optional<QString> getitem(const QString &list, const engine::Value &item);

/// The aliases a form wrapper works on: `aliases` when it was passed, else `cdatasource` when
/// that is not empty, else one empty alias; split at line breaks, each item trimmed.
QStringList wrapperAliasList(const std::optional<QString> &aliases, const QString &cdatasource);

/// Every item of a data operation's alias text (split as getitem splits).
QStringList dataAliasItems(const QString &aliases);

} // namespace forms
