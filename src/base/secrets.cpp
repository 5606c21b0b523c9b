/*
 * Seals short secrets into text that can be stored, and opens them again, with libsodium's
 * secretbox and one key file per installation. Sealing reads the key or creates it on first use;
 * opening only reads it. Both make sure libsodium is initialised before they touch a key, and both
 * pass failures up through the optional error text. The key path override is a single static
 * shared by all calls, so changing it changes which sealed values can be opened.
 */
#include "secrets.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

namespace {

const QString kSealedPrefix = QStringLiteral("sealed:");

QString &keyPathOverride()
{
    static QString path;
    return path;
}

bool fail(QString *error, const QString &message)
{
    if (error) *error = message;
    return false;
}

bool sodiumReady(QString *error)
{
    // sodium_init returns 1 when the library was already initialised, hence the test for zero or
    // more. The static keeps the first outcome, so a failure lasts for the rest of the run.
    static const bool ready = sodium_init() >= 0;
    return ready || fail(error, QStringLiteral("libsodium could not be initialised"));
}

/// Key bytes that wipe themselves when they go.
struct Key {
    unsigned char bytes[crypto_secretbox_KEYBYTES];
    // A plain memset just before the object ends may be removed by the optimiser; sodium_memzero
    // is made to stay.
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
};

/// A key others may read is no secret: refused, with how to mend its mode.
bool keyModeIsPrivate(const QString &path, QString *error)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return true; // the open below says why
    // Any group or other bit refuses the file: 0600 and 0400 pass, 0640 does not.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) == 0) return true;
    return fail(error, QStringLiteral("Datoteka ključa %1 dostupna je i drugim korisnicima (prava %2), pa se ključ ne "
                                      "koristi. Ograničite je na vlasnika naredbom: chmod 600 \"%1\"")
                           .arg(path, QString::number(st.st_mode & 0777, 8).rightJustified(4, QLatin1Char('0'))));
}

bool readKey(const QString &path, Key &key, QString *error)
{
    if (!keyModeIsPrivate(path, error)) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("the key file %1 cannot be read: %2").arg(path, file.errorString()));
    QByteArray data = file.readAll();
    // The length must match exactly. The file buffer is wiped below whether it does or not.
    const bool ok = data.size() == qsizetype(sizeof key.bytes);
    if (ok) std::memcpy(key.bytes, data.constData(), sizeof key.bytes);
    sodium_memzero(data.data(), std::size_t(data.size()));
    return ok || fail(error, QStringLiteral("the key file %1 is damaged").arg(path));
}

/// Makes a new key file readable by its owner only. The key is written to a file of its own
/// first and then linked under the key's name, so that two processes making the key at once
/// both end up with the one that won, and nobody reads a half-written key.
bool createKey(const QString &path, Key &key, QString *error)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(error, QStringLiteral("the folder of the key file %1 cannot be made").arg(path));
    // The temporary file sits in the key's own folder because a hard link cannot cross file
    // systems.
    QByteArray temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.secret-key-XXXXXX"));
    const int fd = ::mkstemp(temp.data()); // mkstemp creates the file with mode 0600
    if (fd < 0) return fail(error, QStringLiteral("the key file %1 cannot be made: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    randombytes_buf(key.bytes, sizeof key.bytes);
    // A short write counts as a failure. fsync comes before the link, so that the key's name does
    // not appear before its bytes have been flushed.
    bool written = ::write(fd, key.bytes, sizeof key.bytes) == ssize_t(sizeof key.bytes) && ::fsync(fd) == 0;
    ::close(fd);
    const QByteArray target = QFile::encodeName(path);
    int linkError = 0;
    // Unlike rename, link refuses to replace an existing name, which is how a second process
    // learns that it lost. errno is saved at once because unlink may change it.
    if (written && ::link(temp.constData(), target.constData()) != 0) linkError = errno;
    ::unlink(temp.constData());
    if (!written) return fail(error, QStringLiteral("the key file %1 cannot be written").arg(path));
    // The loser must take over the winner's key: a value sealed under its own bytes could not be
    // opened later, as those bytes are no longer stored.
    if (linkError == EEXIST) return readKey(path, key, error);
    if (linkError != 0)
        return fail(error, QStringLiteral("the key file %1 cannot be made: %2").arg(path, QString::fromLocal8Bit(std::strerror(linkError))));
    return true;
}

} // namespace

QString secretKeyPath()
{
    if (!keyPathOverride().isEmpty()) return keyPathOverride();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(QStringLiteral("secret.key"));
}

void setSecretKeyPath(const QString &path) { keyPathOverride() = path; }

bool isSealedSecret(const QString &stored) { return stored.startsWith(kSealedPrefix); }

std::optional<QString> sealSecret(const QString &plain, QString *error)
{
    if (!sodiumReady(error)) return std::nullopt;
    Key key;
    const QString path = secretKeyPath();
    // A key file that exists but cannot be used is an error and is not replaced, because a new key
    // would make all values sealed earlier unreadable.
    if (!(QFileInfo::exists(path) ? readKey(path, key, error) : createKey(path, key, error))) return std::nullopt;
    QByteArray message = plain.toUtf8();
    // The layout is nonce, authentication tag, ciphertext. A 5-byte secret takes 24 + 16 + 5 = 45
    // bytes, which is 60 base64 characters after the prefix.
    QByteArray sealed(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    // Each sealing needs a fresh nonce, as secretbox loses its protection when one is reused under
    // the same key. Sealing the same text twice therefore gives different values.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(message.constData()),
                          std::size_t(message.size()), nonce, key.bytes);
    sodium_memzero(message.data(), std::size_t(message.size()));
    return kSealedPrefix + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> openSecret(const QString &stored, QString *error)
{
    if (!isSealedSecret(stored)) return stored;
    if (!sodiumReady(error)) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kSealedPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // This check also keeps the size computed for the plain text from going negative. Exactly 40
    // bytes is valid and holds an empty secret.
    if (!decoded || decoded.decoded.size() < overhead) {
        fail(error, QStringLiteral("the sealed value is damaged"));
        return std::nullopt;
    }
    Key key;
    if (!readKey(secretKeyPath(), key, error)) return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(decoded.decoded.constData());
    QByteArray plain(decoded.decoded.size() - overhead, Qt::Uninitialized);
    // The length passed covers tag and ciphertext but not the nonce. A changed byte or a different
    // key fails the tag check, and the buffer is then not used.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   std::size_t(decoded.decoded.size()) - crypto_secretbox_NONCEBYTES, nonce, key.bytes)
        != 0) {
        fail(error, QStringLiteral("the sealed value does not open with this installation's key"));
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), std::size_t(plain.size()));
    return text;
}

} // namespace base
