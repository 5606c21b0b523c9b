/*
 * Looks for the first place where a settings or properties file cannot be read and tells the user
 * about it. Both checks take a missing file as no problem, split the bytes with lines() and test
 * each line with controlCharacter(). The settings check also wants UTF-8 and the INI form, and
 * lets QSettings have the last word. reportUnreadableConfiguration() runs both checks
 * independently, so the user may see two message boxes, one after the other.
 */
#include "configcheck.h"

#include "base/notices.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSettings>
#include <QStringDecoder>

namespace ncts {

namespace {

constexpr int kWarningIcon = 48;

/// The file's lines as bytes (CR LF, CR and LF all end a line); nullopt when it cannot be read.
std::optional<QList<QByteArray>> lines(const QString &path, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("datoteku nije moguće otvoriti (%1)").arg(file.errorString());
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // CR LF has to go first: were the lone CR replaced before it, "a\r\nb" would become three
    // lines and later line numbers would be too high.
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    return bytes.split('\n');
}

/// Why a line is no text: a NUL or a control character other than tab and form feed.
QString controlCharacter(const QByteArray &line)
{
    for (const char c : line) {
        // Plain char may be signed; without the cast the UTF-8 bytes from 0x80 up would be
        // negative and count as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && u != '\t' && u != '\f')
            return QStringLiteral("redak sadrži kontrolni znak %1, datoteka nije tekst").arg(u, 2, 16, QLatin1Char('0'));
    }
    return QString();
}

bool continues(const QByteArray &line)
{
    // Only an odd number of backslashes at the end continues the line: "a=b\" goes on, while
    // "a=b\\" ends in an escaped backslash.
    int n = 0;
    for (qsizetype i = line.size() - 1; i >= 0 && line[i] == '\\'; --i) ++n;
    return n % 2 == 1;
}

} // namespace

std::optional<ConfigProblem> settingsFileProblem(const QString &path)
{
    if (!QFileInfo::exists(path)) return std::nullopt;
    QString why;
    const auto all = lines(path, &why);
    if (!all) return ConfigProblem{path, 0, why};
    bool continued = false;
    for (int i = 0; i < int(all->size()); ++i) {
        const QByteArray &raw = all->at(i);
        auto problem = [&](const QString &reason) { return std::optional<ConfigProblem>(ConfigProblem{path, i + 1, reason}); };
        if (const QString control = controlCharacter(raw); !control.isEmpty()) return problem(control);
        // No byte of a multi-byte UTF-8 character equals a line feed or CR, so the split cannot
        // have cut one and each line can be decoded alone.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = QString(utf8.decode(raw)).trimmed();
        // decode() works only when its result is turned into a QString, so the error flag means
        // nothing before the line above has run.
        if (utf8.hasError()) return problem(QStringLiteral("redak nije zapisan kao UTF-8 tekst"));
        // The state is moved on before any line is skipped, so a value that runs over three lines
        // passes. Continuation lines are excused from the INI form, not from the two checks above.
        const bool wasContinued = continued;
        continued = continues(raw);
        if (wasContinued || line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            // "[a]" is the shortest section accepted; "[]" has two characters and is refused.
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 3) return problem(QStringLiteral("naziv odjeljka nije zatvoren s ']'"));
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // indexOf() gives -1 without a "=" and 0 for "=x"; neither leaves a name.
        if (eq <= 0 || line.left(eq).trimmed().isEmpty()) return problem(QStringLiteral("redak nije oblika naziv=vrijednost"));
    }
    // What the settings reader itself refuses, where no line above shows it.
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() == QSettings::FormatError)
        return ConfigProblem{path, 0, QStringLiteral("zapis datoteke nije ispravan")};
    return std::nullopt;
}

// Looser than the settings check: the form of a line and bytes from 0x80 up are not looked at.
std::optional<ConfigProblem> propertiesFileProblem(const QString &path)
{
    if (!QFileInfo::exists(path)) return std::nullopt;
    QString why;
    const auto all = lines(path, &why);
    if (!all) return ConfigProblem{path, 0, why};
    for (int i = 0; i < int(all->size()); ++i)
        if (const QString control = controlCharacter(all->at(i)); !control.isEmpty()) return ConfigProblem{path, i + 1, control};
    return std::nullopt;
}

void reportUnreadableConfiguration(const QString &settingsFile, const QString &g2bConfigFile, const QString &g2bFolderUsed)
{
    auto where = [](const ConfigProblem &p) {
        return p.line > 0 ? QStringLiteral("%1, redak %2").arg(p.file).arg(p.line) : p.file;
    };
    if (const auto p = settingsFileProblem(settingsFile))
        base::messageBox(QStringLiteral("Datoteka postavki programa nije čitljiva (%1): %2. Za ono što se iz nje ne može "
                                        "pročitati koriste se zadane vrijednosti.")
                             .arg(where(*p), p->reason),
                         kWarningIcon, QStringLiteral("NCTS"));
    if (const auto p = propertiesFileProblem(g2bConfigFile))
        base::messageBox(QStringLiteral("Konfiguracijska datoteka G2B klijenta nije čitljiva (%1): %2. Koristi se zadana "
                                        "mapa G2B dokumenata %3.")
                             .arg(where(*p), p->reason, g2bFolderUsed),
                         kWarningIcon, QStringLiteral("NCTS"));
}

} // namespace ncts
