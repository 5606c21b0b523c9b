/*
 * Reads and patches a printer environment held as lines of key, "=" and value. environmentLines
 * splits the text, patchEnvironment changes the list and environmentText joins it again; the
 * functions return new lists and keep nothing between calls. Patching compares keys with case,
 * while readPreset and environmentValue ignore it.
 */
#include "printerenv.h"

#include <QRegularExpression>

namespace printing {

namespace {

// Replaces the first line that begins with `key` (letter case as written) by `line`, or appends it.
void putLine(QStringList &lines, const QString &key, const QString &line)
{
    for (QString &l : lines) {
        if (l.startsWith(key)) {
            l = line;
            return;
        }
    }
    lines.append(line);
}

// Reads an optional sign and the digits after it and drops the rest: "12abc" gives 12, "-3.7"
// gives -3. Without digits, or beyond the range of int, the result is 0.
int wholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t.at(end) == QLatin1Char('-') || t.at(end) == QLatin1Char('+'))) ++end;
    while (end < t.size() && t.at(end).isDigit()) ++end;
    bool ok = false;
    const int v = t.left(end).toInt(&ok);
    return ok ? v : 0;
}

} // namespace

QStringList environmentLines(const QString &text)
{
    // The pair stands first in the pattern, so CR LF is one break; tried singly, it would add an
    // empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    // A text that ends with a break leaves one empty piece behind it; only that one goes, so "A=1"
    // with its CR LF gives one line.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    for (QString &l : lines) l = l.trimmed();
    return lines;
}

QString environmentText(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines)
        if (l.contains(QLatin1Char('='))) out += l + QStringLiteral("\r\n");
    return out;
}

QStringList patchEnvironment(const QStringList &lines, const QString &overlay, const QString &printer, int copies)
{
    QStringList out = lines;
    // The overlay goes in before DEVICE and COPIES, so the arguments win: an overlay line
    // "COPIES=5" with `copies` 2 ends as "COPIES=2".
    for (const QString &raw : environmentLines(overlay)) {
        const qsizetype eq = raw.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        // The key keeps its "=", so "COPIES=" cannot match a longer key that merely starts with
        // the same letters.
        putLine(out, raw.left(eq + 1), raw);
    }
    putLine(out, QStringLiteral("DEVICE="), QStringLiteral("DEVICE=") + printer.trimmed());
    putLine(out, QStringLiteral("COPIES="), QStringLiteral("COPIES=") + QString::number(std::max(copies, 1)));
    // Runs after the overlay, so an "OUTPUT=" line that came from there is dropped too. The loop
    // stops at the first one, which also ends the use of the index after the removal.
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out.at(i).startsWith(QLatin1String("OUTPUT="))) {
            out.removeAt(i);
            break;
        }
    }
    QStringList kept;
    for (const QString &l : out)
        if (l.contains(QLatin1Char('='))) kept.append(l);
    return kept;
}

QStringList choiceEnvironment(int orientation, int paperSize, int copies, int defaultSource)
{
    return {QStringLiteral("ORIENTATION=%1").arg(orientation), QStringLiteral("PAPERSIZE=%1").arg(paperSize),
            QStringLiteral("COPIES=%1").arg(copies), QStringLiteral("DEFAULTSOURCE=%1").arg(defaultSource)};
}

EnvironmentPreset readPreset(const QStringList &lines)
{
    EnvironmentPreset p;
    for (const QString &line : lines) {
        // The words are sought in the whole line, value included, and the order of the branches
        // settles a line that holds two of them. A later line overwrites an earlier one. A line
        // without "=" still sets its member, to an empty text or 0.
        const QString upper = line.toUpper();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        if (upper.contains(QLatin1String("DEVICE")))
            p.device = value;
        else if (upper.contains(QLatin1String("ORIENTATION")))
            p.orientation = wholeNumber(value);
        else if (upper.contains(QLatin1String("PAPERSIZE")))
            p.paperSize = wholeNumber(value);
        else if (upper.contains(QLatin1String("COPIES")))
            p.copies = wholeNumber(value);
        else if (upper.contains(QLatin1String("DEFAULTSOURCE")))
            p.defaultSource = wholeNumber(value);
    }
    return p;
}

std::optional<QString> environmentValue(const QStringList &lines, const QString &key)
{
    const QString prefix = key + QLatin1Char('=');
    // The first matching line wins, unlike in readPreset: for the key "COPIES", "copies=2"
    // followed by "COPIES=3" gives "2".
    for (const QString &l : lines)
        if (l.startsWith(prefix, Qt::CaseInsensitive)) return l.mid(prefix.size()).trimmed();
    return std::nullopt;
}

} // namespace printing
