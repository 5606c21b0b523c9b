#pragma once

#include <QString>

#include <optional>

namespace base {

// Secrets that must be turned back into clear text (the ODBC password, the guarantee access
// code) are stored sealed: libsodium's crypto_secretbox under a key kept in an installation
// file readable by its owner only. A sealed value is "sealed:" followed by the base64 of the
// nonce and the ciphertext; any other value is taken to be stored in clear. A key file that its
// group or others may read or write is refused, with a message saying how to mend its mode.

/// The key file: set for this run, else "secret.key" in the application's configuration folder.
QString secretKeyPath();
/// Sets the key file for this run (empty: back to the default).
void setSecretKeyPath(const QString &path);

/// Seals a secret under the installation key, creating the key (owner-only) on first use.
/// Nullopt with `error` set when the key cannot be made or read.
std::optional<QString> sealSecret(const QString &plain, QString *error = nullptr);

/// The clear text of a stored secret: a sealed value opened under the installation key, any
/// other value as it stands. Nullopt with `error` set for a sealed value that does not open
/// (another installation's key, a damaged value).
std::optional<QString> openSecret(const QString &stored, QString *error = nullptr);

/// Whether a stored value is in the sealed form.
bool isSealedSecret(const QString &stored);

} // namespace base
