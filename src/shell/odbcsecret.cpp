/*
 * Keeps the ODBC password in the settings sealed and spots passwords written openly in data-source
 * texts. Both the sealing and the notice change the QSettings object first and then write it
 * through syncSettingsPrivately, which restricts the file before and after the rewrite. The text
 * checks only read the string they are given.
 */
#include "odbcsecret.h"

#include "base/secrets.h"
#include "engine/connection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

const QString kPasswordKey = QStringLiteral("ODBC/password");
const QString kNoticedGroup = QStringLiteral("ODBC/clearPasswordNoticed/");

bool fail(QString *error, const QString &message)
{
    if (error) *error = message;
    return false;
}

/// Makes the settings file, when it does not exist yet, as an empty file only its owner may
/// read: the atomic rewrite takes over the permissions of the file it replaces.
bool makePrivateFile(const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes the call create the file or fail, so the owner-only mode applies from its first
    // moment. An existing file gives EEXIST, which counts as success; its mode is left for the
    // caller to set.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd >= 0) return ::close(fd) == 0;
    return errno == EEXIST;
}

} // namespace

bool syncSettingsPrivately(QSettings &settings, QString *error)
{
    const QString path = settings.fileName();
    const QByteArray name = QFile::encodeName(path);
    // Owner-only before the rewrite, so the new file is never readable by others either.
    if (!makePrivateFile(path) || ::chmod(name.constData(), S_IRUSR | S_IWUSR) != 0)
        return fail(error, QStringLiteral("the settings file %1 cannot be made private").arg(path));
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return fail(error, QStringLiteral("the settings file %1 cannot be written").arg(path));
    // The rewrite may have put a new file under this path, so the mode is set again on whatever
    // the path names now.
    if (::chmod(name.constData(), S_IRUSR | S_IWUSR) != 0)
        return fail(error, QStringLiteral("the settings file %1 cannot be made private").arg(path));
    return true;
}

bool sealClearOdbcPassword(QSettings &settings, QString *error)
{
    const QString stored = settings.value(kPasswordKey).toString();
    // Nothing to do for an empty or already sealed value, so repeated calls neither seal twice nor
    // rewrite the file.
    if (stored.isEmpty() || base::isSealedSecret(stored)) return true;
    const auto sealed = base::sealSecret(stored, error);
    if (!sealed) return false;
    settings.setValue(kPasswordKey, *sealed);
    return syncSettingsPrivately(settings, error);
}

bool hasStoredOdbcPassword(QSettings &settings) { return !settings.value(kPasswordKey).toString().isEmpty(); }

bool takesInstallationCredentials(const QString &dataSource)
{
    return dataSource.contains(QLatin1String("<<cUID>>")) || dataSource.contains(QLatin1String("<<cPWD>>"));
}

bool holdsClearPassword(const QString &dataSource)
{
    // The key must start the text or follow a semicolon, so "XPWD=a" does not match. A braced
    // value may contain semicolons and doubled closing braces: "UID=a;PWD={x;y}" captures "{x;y}",
    // not "{x".
    static const QRegularExpression item(QStringLiteral(R"((?:^|;)\s*(?:PWD|PASSWORD)\s*=\s*(\{(?:[^}]|\}\})*\}?|[^;]*))"),
                                         QRegularExpression::CaseInsensitiveOption);
    auto it = item.globalMatch(dataSource);
    while (it.hasNext()) {
        QString value = it.next().captured(1).trimmed();
        // Takes off the braces: "{x;y}" has 5 characters, so 3 are kept from position 1, giving
        // "x;y". Without a closing brace the length -1 keeps the rest, and "{}" becomes empty and
        // counts as no password.
        if (value.startsWith(QLatin1Char('{'))) value = value.mid(1, value.endsWith(QLatin1Char('}')) ? value.size() - 2 : -1);
        if (!value.isEmpty() && value != QLatin1String("<<cPWD>>")) return true;
    }
    return false;
}

QString clearPasswordNotice(QSettings &settings, const QString &caption, const QString &dataSource)
{
    if (!holdsClearPassword(dataSource)) return QString();
    // Remembered by a digest of the text without its password, so the settings learn nothing of it.
    const QByteArray digest =
        QCryptographicHash::hash(engine::redactConnectionText(dataSource).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    // The key depends on the redacted text, so a change of the password alone does not bring the
    // notice back, while another server or user in the text can.
    const QString key = kNoticedGroup + QString::fromLatin1(digest);
    if (settings.value(key).toBool()) return QString();
    settings.setValue(key, true);
    // The result is not looked at: the notice is returned even when the mark could not be written.
    syncSettingsPrivately(settings);
    return QStringLiteral("Lozinka za bazu podataka \"%1\" zapisana je otvoreno (PWD=) u datoteci sectordata.xml, "
                          "koju mogu čitati i drugi. Program je koristi kakva jest. Neka administrator u tom retku "
                          "upiše PWD=<<cPWD>> i UID=<<cUID>>, a korisničko ime i lozinku spremi zaštićeno gumbom "
                          "\"Pristupni podaci...\" u prozoru za odabir područja rada.")
        .arg(caption);
}

} // namespace shell
