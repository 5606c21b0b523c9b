#pragma once

#include "engine/connection.h"

#include <QDate>
#include <QString>

#include <optional>

namespace shell {

class Company;

/// Why no LRN can be made from the firm's tax number and LRN prefix: the tax number must be 11
/// digits (trailing blanks aside), the prefix two characters, neither of them a blank. An empty
/// text when both are fit.
QString lrnRefusal(const QString &oib, const QString &lrnPref);

/// The next local reference number, 22 characters: the firm's 11-digit tax number, the last two
/// digits of the year of `today`, the two-character LRN prefix and the next value of counter
/// "LRN" as seven digits with leading zeros. Refused (nullopt, with a message in `error` for the
/// save that wanted it) when the firm's data do not fit, before the counter moves, and when the
/// counter has passed 9999999 or cannot be drawn; a draw inside the caller's transaction goes
/// back with its rollback.
std::optional<QString> dbLRNGetNextValue(engine::Connection &conn, const QString &oib, const QString &lrnPref,
                                         const QDate &today, QString *error = nullptr);

/// The same from the firm object (`oib` and `ncts.LRNPref`) on the workstation's current date.
std::optional<QString> dbLRNGetNextValue(engine::Connection &conn, const Company &company, QString *error = nullptr);

} // namespace shell
