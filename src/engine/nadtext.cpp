/*
 * Writes name/value arrays as NAD texts and prints such texts by a layout. Both ArrayToNad() forms
 * share nadText(), which encodes line breaks so that the joining CR separates lines without doubt.
 * NadToText() cuts the text at those breaks, looks up the names of each layout line and decodes
 * the breaks last.
 */
#include "nadtext.h"

#include "textprocs.h"
#include "value.h"

#include <optional>

namespace engine {

namespace {

QString cellText(const Value &v) { return v.isText() ? v.toText() : valueText(v); }

QString nadText(const Array &source, const std::optional<QStringList> &only)
{
    QStringList lines;
    for (int r = 0; r < source.rows(); ++r) {
        const QString name = alltrim(cellText(source.at(r, 0)));
        // No list at all takes every row, which differs from an empty `tcdata`: that splits into a
        // list with one empty entry.
        if (only) {
            bool listed = false;
            // The row's name must begin the listed entry, so the row "CITY" is taken for the entry
            // "CITY2", but not the other way round.
            for (const QString &entry : *only)
                if (entry.startsWith(name)) listed = true;
            if (!listed) continue;
        }
        const Value value = source.cols() > 1 ? source.at(r, 1) : Value::text(QString());
        lines << encodeCRLF(rtrim(name.toUpper() + QLatin1Char('=') + ConvToChar(value)));
    }
    return lines.join(QLatin1Char('\r'));
}

// The lines of a layout: cut at ";", CR LF, CR and LF, each trimmed; a last empty one dropped.
QStringList layoutLines(const QString &layout)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < layout.size(); ++i) {
        const QChar c = layout.at(i);
        if (c != u';' && c != u'\r' && c != u'\n') continue;
        lines << alltrim(layout.mid(start, i - start));
        // A CR LF pair counts as one cut; otherwise it would add an empty output line.
        if (c == u'\r' && i + 1 < layout.size() && layout.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    lines << alltrim(layout.mid(start));
    if (lines.size() > 1 && lines.constLast().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace

QString ArrayToNad(const Array &tasource) { return nadText(tasource, std::nullopt); }

QString ArrayToNad(const Array &tasource, const QString &tcdata)
{
    QStringList names;
    for (const QString &n : tcdata.split(QLatin1Char(';'))) names << alltrim(n);
    return nadText(tasource, names);
}

QString NadToText(const QString &tcsource, const QString &tcdata)
{
    const QStringList nadLines = textLines(tcsource, true);
    QStringList out;
    for (const QString &layoutLine : layoutLines(tcdata)) {
        QString line;
        for (const QString &rawName : layoutLine.split(QLatin1Char('+'))) {
            const QString name = alltrim(rawName);
            if (name.isEmpty()) continue;
            for (const QString &nad : nadLines) {
                // Here the layout name must begin the NAD line, and the first such line wins. With
                // "ZIP=21000" and "CITY=Split", the layout "ZIP+CITY" gives "21000 Split".
                if (!nad.startsWith(name)) continue;
                const qsizetype eq = nad.indexOf(QLatin1Char('='));
                line += (eq < 0 ? nad : nad.mid(eq + 1)) + QLatin1Char(' ');
                break;
            }
        }
        // Decoding follows the trimming and the line search, so breaks inside a value cannot be
        // mistaken for the ends of NAD lines.
        out << decodeCRLF(rtrim(line));
    }
    return out.join(QLatin1Char('\r'));
}

} // namespace engine
