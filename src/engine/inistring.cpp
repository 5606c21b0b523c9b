/*
 * Reads and writes "name=value" texts. The readers cut the text into trimmed lines, narrow them to
 * a section with rangeLines(), and then either parse them through readEntries() and iniLiteral()
 * or copy them as they stand. Entries are gathered in a vector before the target is touched, which
 * is how a target array stays as it was when nothing is found. The writers go the other way,
 * through iniLine(), and iniValueText() has to keep to the number form that iniLiteral() accepts.
 */
#include "inistring.h"

#include "textprocs.h"

#include <QRegularExpression>

#include <vector>

namespace engine {

namespace {

struct Entry {
    QString name;
    Value value;
};

bool isBlankText(const QString &s)
{
    for (QChar c : s)
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
    return true;
}

// The lines of the selected range: all lines for an empty section name, else the lines after
// the first start marker up to the first end marker (empty when either is missing or the end
// comes first). `sectioned` tells whether a section was named.
QStringList rangeLines(const QStringList &lines, const QString &tcsectname, bool *sectioned)
{
    // The section may be given as "S" or "<S>", since the angle brackets are taken off before the
    // markers are built. Markers are compared by the beginning of a line and with letter case. For
    // the lines "a=1", "<S>", "b=2", "</S>" the markers are found at 1 and 3, so mid(2, 1) gives
    // just "b=2".
    QString name = tcsectname;
    name.remove(QLatin1Char('<'));
    name.remove(QLatin1Char('>'));
    name = alltrim(name);
    *sectioned = !name.isEmpty();
    if (name.isEmpty()) return lines;

    const QString startMarker = QLatin1Char('<') + name + QLatin1Char('>');
    const QString endMarker = QLatin1String("</") + name + QLatin1Char('>');
    qsizetype start = -1, end = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (start < 0 && lines.at(i).startsWith(startMarker)) start = i;
        if (end < 0 && lines.at(i).startsWith(endMarker)) end = i;
    }
    if (start < 0 || end < 0 || end <= start) return {};
    return lines.mid(start + 1, end - start - 1);
}

std::vector<Entry> readEntries(const QStringList &lines, const QString &tcsectname)
{
    bool sectioned = false;
    std::vector<Entry> entries;
    for (const QString &line : rangeLines(lines, tcsectname, &sectioned)) {
        // Inside a named section a line starting with "<" is a nested marker, even when it holds a
        // "=". Without a section name such a line is parsed like the others.
        if (sectioned && line.startsWith(QLatin1Char('<'))) continue;
        if (line.startsWith(QLatin1Char(';'))) continue;
        // The first "=" separates name and value, so "a=b=c" is the entry "a" with the text "b=c".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        entries.push_back({alltrim(line.left(eq)), iniLiteral(line.mid(eq + 1))});
    }
    return entries;
}

int entriesToArray(const std::vector<Entry> &entries, Array &out)
{
    // The array is replaced only when there is an entry; a return value of 0 therefore goes with
    // an untouched array.
    if (!entries.empty()) {
        out = Array::twoDim(int(entries.size()), 2);
        for (int i = 0; i < int(entries.size()); ++i) {
            out.at(i, 0) = Value::text(entries[std::size_t(i)].name);
            out.at(i, 1) = entries[std::size_t(i)].value;
        }
    }
    return int(entries.size());
}

QString cellText(const Value &v) { return v.isText() ? v.toText() : valueText(v); }

// Values as the writers put them: numbers with ".", everything else in the value text form.
QString iniValueText(const Value &v)
{
    // The decimal sign is fixed to "." because iniLiteral() takes a number with "," for a text. A
    // null number has no digits to write and goes through valueText() like the other types.
    if (v.isNumber() && !v.isNull()) return numberText(v.toNumber(), v.decimals(), QLatin1Char('.'));
    return valueText(v);
}

QString iniLine(const QString &name, const Value &value)
{
    return rtrim(alltrim(name).toUpper() + QLatin1Char('=') + iniValueText(value));
}

} // namespace

Value iniLiteral(const QString &valueText)
{
    const QString t = alltrim(valueText);
    if (t.size() >= 2) {
        const QChar first = t.front(), last = t.back();
        // Only the outermost characters are compared, and one pair is taken off: "a" + "b" in the
        // source gives the text a" + "b. A lone quote is shorter than two characters and stays a
        // text.
        if ((first == u'"' && last == u'"') || (first == u'\'' && last == u'\'') || (first == u'[' && last == u']'))
            return Value::text(t.mid(1, t.size() - 2));
    }
    const QString upper = t.toUpper();
    if (upper == QLatin1String(".T.")) return Value::logical(true);
    if (upper == QLatin1String(".F.")) return Value::logical(false);
    // The whole literal must be a number: "-1.5" and ".5" match, while "5.", "1,5" and "1e3" stay
    // texts. This check has to come before leadingNumber(), which would also accept a text that
    // merely begins with digits.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]+)?|\\.[0-9]+)$"));
    if (number.match(t).hasMatch()) {
        int decimals = 0;
        const double d = leadingNumber(t, QLatin1Char('.'), &decimals);
        return Value::number(d, decimals);
    }
    return Value::text(t);
}

int ParseIniStr(const QString &tcinistr, const QString &tcsectname, const QString &, Array *taretarray)
{
    // A blank text gives -1, whereas a text with content but without the named section gives 0.
    if (!taretarray || isBlankText(tcinistr)) return -1;
    return entriesToArray(readEntries(textLines(tcinistr, true), tcsectname), *taretarray);
}

int ParseIniStr2Object(const QString &tcinistr, const QString &tcsectname, const QString &, PropertyBag &toretobject)
{
    if (isBlankText(tcinistr)) return -1;
    const std::vector<Entry> entries = readEntries(textLines(tcinistr, true), tcsectname);
    for (const Entry &e : entries)
        if (PropertyBag::isValidName(e.name)) toretobject.set(e.name, e.value);
    return int(entries.size());
}

int ParseIniArray(const Array *tainiarray, const QString &tcsectname, const QString &, Array *taretarray)
{
    if (!tainiarray || !taretarray || tainiarray->isEmpty()) return -1;
    QStringList lines;
    for (int r = 0; r < tainiarray->rows(); ++r)
        for (int c = 0; c < tainiarray->cols(); ++c) lines << alltrim(cellText(tainiarray->at(r, c)));
    // The lines and entries are copies made before the target is written, so source and target may
    // be the same array.
    return entriesToArray(readEntries(lines, tcsectname), *taretarray);
}

int IniToArray(const QString &tcinistr, const QString &tcsectname, const QString &, Array *taretarray)
{
    if (!taretarray || isBlankText(tcinistr)) return -1;
    bool sectioned = false;
    const QStringList lines = rangeLines(textLines(tcinistr, true), tcsectname, &sectioned);
    if (!lines.isEmpty()) {
        taretarray->resizeOneDim(int(lines.size()));
        for (int i = 0; i < int(lines.size()); ++i) taretarray->at(i) = Value::text(lines.at(i));
    }
    return int(lines.size());
}

int IniToObj(const QString &tcinistr, const QString &tcsectname, const QString &, PropertyBag &toretobj)
{
    if (isBlankText(tcinistr)) return -1;
    bool sectioned = false;
    const QStringList lines = rangeLines(textLines(tcinistr, true), tcsectname, &sectioned);
    for (int i = 0; i < int(lines.size()); ++i)
        toretobj.set(QStringLiteral("Line%1").arg(i + 1), Value::text(lines.at(i)));
    return int(lines.size());
}

QString arraytoini(const Array &tasource)
{
    QStringList lines;
    for (int r = 0; r < tasource.rows(); ++r) {
        // An array with a single column still gives one line per row, with nothing after the "=".
        const Value value = tasource.cols() > 1 ? tasource.at(r, 1) : Value::text(QString());
        lines << iniLine(cellText(tasource.at(r, 0)), value);
    }
    return lines.join(QLatin1Char('\r'));
}

QString objtoini(const PropertyBag &tosource)
{
    QStringList lines;
    for (const auto &[key, entry] : tosource) lines << iniLine(entry.name, entry.value);
    return lines.join(QLatin1Char('\r'));
}

} // namespace engine
