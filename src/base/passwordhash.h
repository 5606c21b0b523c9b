#pragma once

#include <QString>

#include <optional>

namespace base {

// Users' passwords are kept only as libsodium Argon2id hash strings ("$argon2id$..."): the
// string holds the algorithm, its limits and the salt, so a check needs nothing else.

/// The Argon2id hash string of a password (interactive limits, a fresh random salt each call).
/// Nullopt with `error` set when the hash cannot be made (for example too little memory).
std::optional<QString> hashPassword(const QString &password, QString *error = nullptr);

/// Whether `password` is the one `hash` was made from. Trailing blanks of the stored hash (a
/// padded text field) are ignored; a text that is no hash string matches nothing.
bool verifyPassword(const QString &hash, const QString &password);

} // namespace base
