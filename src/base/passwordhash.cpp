/*
 * Makes and checks password hash strings with libsodium, initialising the library on first use.
 */
#include "passwordhash.h"

#include <sodium.h>

namespace base {

namespace {

bool sodiumReady()
{
    // The static runs the initialisation once. sodium_init gives 0 on success, 1 when already
    // initialised and -1 on failure, hence the test for not negative.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

std::optional<QString> hashPassword(const QString &password, QString *error)
{
    if (!sodiumReady()) {
        if (error) *error = QStringLiteral("libsodium cannot be initialised");
        return std::nullopt;
    }
    const QByteArray plain = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, plain.constData(), static_cast<unsigned long long>(plain.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0) {
        if (error) *error = QStringLiteral("the password hash cannot be made (out of memory)");
        return std::nullopt;
    }
    return QString::fromLatin1(hash);
}

bool verifyPassword(const QString &hash, const QString &password)
{
    if (!sodiumReady()) return false;
    QString stored = hash;
    while (stored.endsWith(QLatin1Char(' '))) stored.chop(1);
    const QByteArray h = stored.toLatin1();
    // crypto_pwhash_STRBYTES counts the terminating zero, so a real hash string is shorter than
    // it; an empty or longer text is refused before libsodium sees it.
    if (h.isEmpty() || h.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), plain.constData(), static_cast<unsigned long long>(plain.size())) == 0;
}

} // namespace base
