#pragma once

#include <QPageSize>
#include <QString>

#include <optional>

namespace printing {

/// The legacy paper number of a page size (1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5 …); nullopt for
/// a size the legacy numbering does not have.
std::optional<int> legacyPaperNumber(QPageSize::PageSizeId id);
/// The page size of a legacy paper number; nullopt for an unknown number.
std::optional<QPageSize::PageSizeId> pageSizeOfLegacyNumber(int number);

/// The one paper bin offered: the printer picks its source ("Automatski", number 7).
inline constexpr int kAutomaticBin = 7;
inline QString automaticBinName() { return QStringLiteral("Automatski"); }

} // namespace printing
