#pragma once

#include <QByteArray>
#include <QString>

namespace engine {

/// A new GUID as 32 upper-case hexadecimal digits without braces or dashes (the row GUID form).
QString getGUID();

/// A new GUID in the braced form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38 characters,
/// upper-case hexadecimal digits): the system's standard text form of a GUID.
QString getGUIDString();

/// A new random GUID as its 16 raw bytes, laid out as the Windows GUID structure: the first
/// three groups little-endian, the last eight bytes in order.
QByteArray CreateGUID();

/// The braced form of a GUID given as 16 raw bytes in the layout CreateGUID() makes;
/// an empty text when `tcguid` is not exactly 16 bytes long.
QString StringFromGUID(const QByteArray &tcguid);

} // namespace engine
