/*
 * Converts between table rows and the text of a memo field, in a delimited and an XML form. The
 * delimited writer turns each value into a piece with delimitedText(), and the reader cuts the
 * pieces apart again and hands them to delimitedValue(); these two functions mirror each other
 * type by type and must be changed together. Escaping keeps row and field separators out of the
 * text pieces. The XML form is left to the shared element XML functions, apart from blank input.
 */
#include "memorows.h"

#include "cursorxml.h"
#include "textprocs.h"
#include "textwidth.h"

namespace engine {

namespace {

// Whether an "&" at position i of s would be read back as the start of an escape.
bool looksLikeEscape(const QString &s, qsizetype i)
{
    // Near the end of the text the view is shorter than two characters and matches no code. Letter
    // case counts, so "&sl" is ordinary text.
    const QStringView code = QStringView(s).mid(i + 1, 2);
    return code == u"SL" || code == u"CR" || code == u"LF" || code == u"AM";
}

// "/", CR and LF inside a text would split the row on reading; they travel as these escapes.
// An "&" that would otherwise read as one of them travels as "&AM"; every other "&" is written
// as it stands, so ordinary texts keep their stored form.
QString escapeText(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // "A/B" becomes "A&SLB", and a literal "&SL" becomes "&AMSL", which reads back as "&"
        // followed by the untouched "SL". Testing the unescaped text is enough, because no code
        // contains an "&" and an inserted escape therefore cannot complete one.
        if (c == u'/') out += QLatin1String("&SL");
        else if (c == u'\r') out += QLatin1String("&CR");
        else if (c == u'\n') out += QLatin1String("&LF");
        else if (c == u'&' && looksLikeEscape(s, i)) out += QLatin1String("&AM");
        else out += c;
    }
    return out;
}

QString unescapeText(const QString &s)
{
    if (!s.contains(QLatin1Char('&'))) return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // An escape needs two characters after the "&"; a shorter rest is copied as it stands.
        if (s.at(i) == u'&' && i + 2 < s.size()) {
            const QStringView code = QStringView(s).mid(i + 1, 2);
            const QChar plain = code == u"SL"   ? QChar(u'/')
                                : code == u"CR" ? QChar(u'\r')
                                : code == u"LF" ? QChar(u'\n')
                                : code == u"AM" ? QChar(u'&')
                                                : QChar();
            if (!plain.isNull()) {
                out += plain;
                // Together with the loop's own step this passes over all three characters, so the
                // "&" that comes from "&AM" is not examined again.
                i += 2;
                continue;
            }
        }
        out += s.at(i);
    }
    return out;
}

QString delimitedText(const FieldDef &f, const Value &v)
{
    switch (f.type) {
    case Type::Character: {
        // Padding comes before escaping: the width counts the real characters, and the escaped
        // piece may be longer than the field.
        return escapeText(padToWidth(v.toText(), f.width));
    }
    case Type::Memo: return escapeText(v.toText());
    // rightJustified() pads but does not cut, so a number longer than the field width is written
    // whole.
    case Type::Numeric: return numberText(v.toNumber(), f.decimals, QLatin1Char(',')).rightJustified(f.width);
    case Type::Integer: return numberText(v.toNumber(), 0, QLatin1Char(',')).rightJustified(f.width);
    case Type::Currency: return numberText(v.toNumber(), 4, QLatin1Char(',')).rightJustified(f.width);
    case Type::Date: return dateText(v.toDate());
    case Type::DateTime: return dateTimeText(v.toDateTime());
    case Type::Logical: return v.toBool() ? QStringLiteral(".t.") : QStringLiteral(".f.");
    case Type::Null: break;
    }
    return QString();
}

Value delimitedValue(const FieldDef &f, const QString &piece)
{
    Value v;
    switch (f.type) {
    case Type::Character: v = Value::text(unescapeText(piece)); break;
    case Type::Memo: v = Value::memo(unescapeText(piece)); break;
    case Type::Numeric:
    case Type::Integer:
    case Type::Currency: v = Value::number(leadingNumber(piece, QLatin1Char(','))); break;
    case Type::Date: v = Value::date(parseDate(piece)); break;
    case Type::DateTime: v = Value::dateTime(parseDateTime(piece)); break;
    case Type::Logical: v = Value::logical(piece.contains(QLatin1String(".t."), Qt::CaseInsensitive)); break;
    case Type::Null: return f.blank();
    }
    // A value the field cannot hold (a number too wide) stays as read, for the store to refuse.
    return fitToField(f, v).value_or(v);
}

} // namespace

MemoRowFormat memoRowFormat(const QString &tag)
{
    if (tag.startsWith(QLatin1String("DEL:"))) return MemoRowFormat::Delimited;
    if (tag.startsWith(QLatin1String("XML:"))) return MemoRowFormat::Xml;
    return MemoRowFormat::Unknown;
}

QString memoRowsWriteDel(const std::vector<FieldDef> &fields, const std::vector<std::vector<Value>> &rows,
                         QChar delimiter)
{
    QString out;
    for (const auto &row : rows) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // A row shorter than the field list is filled up with blanks. The text "AB" at width 3
            // and the number 2.5 at width 4 with one decimal give "AB / 2,5/" and a CR.
            out += delimitedText(fields[i], i < row.size() ? row[i] : fields[i].blank());
            out += delimiter;
        }
        out += QLatin1Char('\r');
    }
    return out;
}

std::vector<std::vector<Value>> memoRowsReadDel(const QString &text, const std::vector<FieldDef> &fields,
                                                QChar delimiter)
{
    std::vector<std::vector<Value>> rows;
    const QStringList lines = textLines(text, true);
    // An empty text arrives as one empty line and has to be told apart here, or it would give a
    // row of blanks.
    if (lines.size() == 1 && lines.constFirst().isEmpty()) return rows;
    for (const QString &line : lines) {
        QStringList pieces = line.split(delimiter);
        // The delimiter after the last field leaves an empty piece behind it: "AB / 2,5/" splits
        // into three pieces, of which two are kept.
        if (pieces.size() > 1 && alltrim(pieces.constLast()).isEmpty()) pieces.removeLast();
        std::vector<Value> row;
        row.reserve(fields.size());
        // Pieces are trimmed before they are unescaped, so a line break at the edge of a text,
        // still written as "&CR", is not lost to this trim.
        for (std::size_t i = 0; i < fields.size(); ++i)
            row.push_back(i < std::size_t(pieces.size()) ? delimitedValue(fields[i], alltrim(pieces.at(qsizetype(i))))
                                                         : fields[i].blank());
        rows.push_back(std::move(row));
    }
    return rows;
}

QString memoRowsWriteXml(const std::vector<FieldDef> &fields, const std::vector<std::vector<Value>> &rows)
{
    return writeElementXml(fields, rows, QStringLiteral("row"), false);
}

std::optional<std::vector<std::vector<Value>>> memoRowsReadXml(const QString &text, const std::vector<FieldDef> &fields,
                                                               QString *error)
{
    // Unlike the delimited form, a blank text gives one blank row here, and it never reaches the
    // XML parser, which could only report it as malformed.
    if (text.trimmed().isEmpty()) {
        std::vector<Value> blank;
        for (const FieldDef &f : fields) blank.push_back(f.blank());
        return std::vector<std::vector<Value>>{std::move(blank)};
    }
    return readElementXmlInto(text, fields, error);
}

} // namespace engine
