/*
 * Works out where the customs client keeps its documents and returns that folder with the identity
 * and namespace bases as one config object. The program's settings are read first, with defaults
 * under the user's home; a documents folder named in the client's properties file then wins over
 * the one from the settings. The properties text is first cut into logical lines with its escapes
 * still in place, and only then is each line split into key and value and unescaped. Unescaping
 * earlier would turn an escaped separator into a real one and end the key too soon.
 */
#include "g2bconfig.h"

#include "configcheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringDecoder>

#include <algorithm>

namespace ncts {

namespace {

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\f'); }

QString stripLeadingBlanks(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    return s.mid(i);
}

/// Whether a line ends in an odd number of backslashes, that is goes on in the next line.
bool continues(const QString &line)
{
    qsizetype n = 0;
    // Trailing backslashes pair up: two are one escaped backslash and the line ends there, while
    // with three the last one is left over and joins the next line.
    for (qsizetype i = line.size() - 1; i >= 0 && line[i] == QLatin1Char('\\'); --i) ++n;
    return n % 2 == 1;
}

/// The text of a key or value with its escapes undone.
QString unescape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // A backslash with nothing after it is kept as it stands.
        if (c != QLatin1Char('\\') || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        const QChar e = s[++i];
        if (e == QLatin1Char('t')) out += QLatin1Char('\t');
        else if (e == QLatin1Char('n')) out += QLatin1Char('\n');
        else if (e == QLatin1Char('r')) out += QLatin1Char('\r');
        else if (e == QLatin1Char('f')) out += QLatin1Char('\f');
        else if (e == QLatin1Char('u') && i + 4 < s.size()) {
            const QString hex = s.mid(i + 1, 4);
            // The digits are checked first because `toUShort` ignores blanks around a number and
            // would accept fewer than four digits.
            bool ok = std::all_of(hex.begin(), hex.end(), [](QChar h) { return isHexDigit(h); });
            const ushort code = ok ? hex.toUShort(&ok, 16) : 0;
            if (ok) {
                out += QChar(code);
                i += 4;
            } else {
                out += e;
            }
        } else {
            out += e;
        }
    }
    return out;
}

/// The logical lines of a properties text: comments and blank lines left out, continued lines
/// joined.
QStringList logicalLines(const QString &text)
{
    QString normalised = text;
    // The pair must go before the single `\r`. Otherwise each `\r\n` would become two line ends,
    // and the empty line between them would end a continuation early.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList natural = normalised.split(QLatin1Char('\n'));
    QStringList lines;
    QString pending;
    bool inContinuation = false;
    for (const QString &raw : natural) {
        const QString line = stripLeadingBlanks(raw);
        if (!inContinuation) {
            // Only the start of a logical line is tested: within a continued line, a part
            // beginning with `#` or `!` belongs to the value.
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('!'))) continue;
            pending.clear();
        }
        if (continues(line)) {
            // Only the joining backslash is cut. `a=one \` followed by `   two` gives `a=one two`:
            // the blank before the backslash stays, the next line's indent is gone.
            pending += line.left(line.size() - 1);
            inContinuation = true;
            continue;
        }
        pending += line;
        inContinuation = false;
        lines << pending;
        pending.clear();
    }
    // A text that ends right after a joining backslash still yields its last line.
    if (inContinuation) lines << pending;
    return lines;
}

} // namespace

G2bSettings G2bSettings::fromSettings()
{
    const QDir client(QDir::home().filePath(QStringLiteral("Carinski G2B Klijent")));
    G2bSettings s;
    s.configFile = client.filePath(QStringLiteral("conf/config.properties"));
    s.defaultDocumentsFolder = client.filePath(QStringLiteral("G2B documents")) + QLatin1Char('/');
    s.traderAppId = kDefaultTraderAppId;
    // QSettings needs an organization name to find its store; without one the defaults above are
    // the result and both namespace bases stay empty.
    if (QCoreApplication::organizationName().isEmpty()) return s;
    const QSettings settings;
    s.configFile = settings.value(QStringLiteral("G2B/configFile"), s.configFile).toString();
    s.defaultDocumentsFolder = settings.value(QStringLiteral("G2B/documentsFolder"), s.defaultDocumentsFolder).toString();
    s.traderAppId = settings.value(QStringLiteral("G2B/TraderAppId"), s.traderAppId).toString();
    s.namespaceBase = settings.value(QStringLiteral("G2B/namespaceBase")).toString().trimmed();
    s.b2gNamespaceBase = settings.value(QStringLiteral("G2B/b2gNamespaceBase")).toString().trimmed();
    return s;
}

std::optional<QString> propertiesValue(const QString &text, const QString &key)
{
    std::optional<QString> found;
    for (const QString &line : logicalLines(text)) {
        // The key ends at the first unescaped "=", ":" or blank.
        qsizetype i = 0;
        while (i < line.size()) {
            const QChar c = line[i];
            // An escaped character never ends the key, so both characters are passed over. That
            // step may overshoot the end, hence the `qMin` below.
            if (c == QLatin1Char('\\')) {
                i += 2;
                continue;
            }
            if (c == QLatin1Char('=') || c == QLatin1Char(':') || isBlank(c)) break;
            ++i;
        }
        const qsizetype keyEnd = qMin(i, line.size());
        // Blanks, then at most one "=" or ":", then blanks again separate key and value.
        while (i < line.size() && isBlank(line[i])) ++i;
        // Only one separator is taken: `a==b` has the value `=b`.
        if (i < line.size() && (line[i] == QLatin1Char('=') || line[i] == QLatin1Char(':'))) ++i;
        while (i < line.size() && isBlank(line[i])) ++i;
        // For `config.b2g.documents.dir = C\:\\docs` the key ends at 24 and the value becomes
        // `C:\docs`. A key with nothing after it gives an empty string, not nullopt.
        if (unescape(line.left(keyEnd)) == key) found = unescape(line.mid(i));
    }
    return found;
}

QString g2bDocumentsFolder(const QString &configFile, const QString &defaultFolder)
{
    QString folder = defaultFolder;
    QFile file(configFile);
    // A file that is no text names no folder: the default holds (the start-up says so).
    if (!propertiesFileProblem(configFile) && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // The client writes the file in ISO 8859-1; a file edited by hand may be UTF-8.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        // The conversion runs when the decoder's result is assigned to the string, so the error
        // flag counts only from here on. UTF-8 has to be tried first, since Latin-1 accepts every
        // byte sequence and would never report a failure.
        if (utf8.hasError()) text = QString::fromLatin1(bytes);
        if (const auto value = propertiesValue(text, kDocumentsDirKey); value && !value->isEmpty()) folder = *value;
    }
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('/');
    return folder;
}

shell::G2bConfig readG2bConfig(const G2bSettings &settings)
{
    shell::G2bConfig config;
    config.TraderAppId = settings.traderAppId;
    config.namespaceBase = settings.namespaceBase;
    config.b2gNamespaceBase = settings.b2gNamespaceBase;
    config.datapath = g2bDocumentsFolder(settings.configFile, settings.defaultDocumentsFolder);
    return config;
}

} // namespace ncts
