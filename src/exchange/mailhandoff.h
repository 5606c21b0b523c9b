#pragma once

#include <QString>

namespace exchange {

/// The subject of a packet sent by mail.
inline constexpr char kMailSubject[] = "Slanje podataka";

/// Hands a saved packet file to the desktop mail client: `xdg-email --subject "Slanje
/// podataka" --attach <file>` found on PATH and run with an argument list, never through a
/// shell. True when the client took it; false with `error` set when there is no such program
/// or it failed.
bool handPacketToMailClient(const QString &filePath, QString *error = nullptr);

/// The message shown when the mail client did not take the packet; the file stays saved.
QString mailUnavailableMessage(const QString &filePath);

} // namespace exchange
