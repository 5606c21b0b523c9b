/*
 * Turns cursor rows into XML text and back, in two layouts: one element per field, optionally with
 * an inline schema, or one attribute per field. Writing runs through writeDocument, with
 * valueXmlText giving the text of each value. Reading has two stages: the XML is first collected
 * as raw texts keyed by lower-case field name, then allRowValues converts them to typed values in
 * field order. Nulls are left out when writing, so what a missing field means is decided by the
 * reader that is called. Reading is all or nothing: the first bad value or XML error gives nullopt
 * and a message.
 */
#include "cursorxml.h"

#include "textwidth.h"

#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Written as the namespace of the xsd prefix and compared when reading, so a schema is recognised
// by this URI whatever prefix it uses.
const QString kXsdNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");
// Used only in reading, for the nil attribute; the writers here leave a null out instead of
// marking it.
const QString kXsiNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kMsdataNs = QStringLiteral("urn:schemas-microsoft-com:xml-msdata");
// A string of this maxLength is a memo: text without a size limit.
constexpr int kMemoMaxLength = std::numeric_limits<int>::max();

// ---------------------------------------------------------------- values as text

// Drops the characters XML 1.0 cannot carry at all (control characters other than tab, LF, CR).
QString xmlSafe(const QString &s)
{
    // Tests single UTF-16 units; surrogates pass, so characters beyond the basic plane are kept.
    auto bad = [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
    };
    if (std::none_of(s.begin(), s.end(), bad)) return s;
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!bad(c)) out += c;
    return out;
}

// Callers leave out nulls before coming here. The forms written are ones parseValue takes back:
// the decimal sign is a point, and a blank date is an empty text.
QString valueXmlText(const FieldDef &f, const Value &v)
{
    switch (f.type) {
    case Type::Character: {
        // Padded, so the text written for a value "AB" in a field of width 5 ends in three blanks.
        return padToWidth(v.toText(), f.width);
    }
    case Type::Memo: return v.toText();
    case Type::Numeric: return numberText(v.toNumber(), f.decimals, QLatin1Char('.'));
    case Type::Integer: return QString::number(v.toInteger());
    // The four decimals match the fractionDigits that writeFieldSchema declares for this type.
    case Type::Currency: return numberText(v.toNumber(), 4, QLatin1Char('.'));
    case Type::Date: {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    case Type::DateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();
    }
    case Type::Logical: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Null: break;
    }
    return QString();
}

// Lets a caller set the message and return the empty result in one expression; a null error
// pointer is allowed.
std::optional<Value> fail(QString *error, const QString &msg)
{
    if (error) *error = msg;
    return std::nullopt;
}

// The value of a field from its XML text, fitted to the field.
std::optional<Value> parseValue(const FieldDef &f, const QString &text, QString *error)
{
    // Only the types other than text use the trimmed form. Character and memo fields take the text
    // as it came, since their leading and trailing blanks are part of the value.
    const QString t = text.trimmed();
    const auto bad = [&] {
        return fail(error, QStringLiteral("invalid value \"%1\" for field %2").arg(text, f.name));
    };
    Value v;
    switch (f.type) {
    case Type::Character: v = Value::text(text); break;
    case Type::Memo: v = Value::memo(text); break;
    case Type::Numeric:
    case Type::Integer:
    case Type::Currency: {
        // An empty element is a blank number, not an error; dates and date-times below follow the
        // same rule.
        if (t.isEmpty()) return f.blank();
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok || !std::isfinite(d)) return bad();
        v = Value::number(d);
        break;
    }
    case Type::Date: {
        if (t.isEmpty()) return f.blank();
        // A date-time text is also taken, for its date.
        if (t.size() > 10 && t.at(10) != QLatin1Char('T')) return bad();
        // "2024-05-01T10:30:00" is cut to its first ten characters, "2024-05-01"; the test above
        // has made sure that a longer text goes on with 'T'.
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        if (!d.isValid()) return bad();
        v = Value::date(d);
        break;
    }
    case Type::DateTime: {
        if (t.isEmpty()) return f.blank();
        QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
        // A date alone stands for midnight of that day.
        if (!dt.isValid() && t.size() == 10) {
            const QDate d = QDate::fromString(t, Qt::ISODate);
            if (d.isValid()) dt = makeDateTime(d, QTime(0, 0));
        }
        if (!dt.isValid()) return bad();
        // Rebuilt from date and clock time only, so an offset in the text is dropped without
        // conversion: "2024-05-01T10:00:00+02:00" stays 10:00.
        v = Value::dateTime(makeDateTime(dt.date(), dt.time()));
        break;
    }
    case Type::Logical: {
        // Case does not matter, and an empty text is false, as no blank needs to be told apart
        // here.
        const QString l = t.toLower();
        if (l == QLatin1String("true") || l == QLatin1String("1")) v = Value::logical(true);
        else if (l.isEmpty() || l == QLatin1String("false") || l == QLatin1String("0")) v = Value::logical(false);
        else return bad();
        break;
    }
    case Type::Null: return bad();
    }
    // Every value that was parsed passes through here, so the limits of the field are applied in
    // one place; a failure there is a failure of the whole value.
    return fitToField(f, v, error);
}

// ---------------------------------------------------------------- writing

void writeText(QXmlStreamWriter &w, const QString &text)
{
    // A CR would come back as LF after the reader's line-end normalisation, so it goes as "&#13;".
    const QStringList parts = xmlSafe(text).split(QLatin1Char('\r'));
    w.writeCharacters(parts.first()); // also when empty: start and end tag, never an empty-element tag
    // Each part after the first was preceded by a CR: "a\r\nb" splits into "a" and "\nb" and is
    // written as a, &#13;, line feed, b.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        w.writeEntityReference(QStringLiteral("#13"));
        if (!parts.at(i).isEmpty()) w.writeCharacters(parts.at(i));
    }
}

// The inverse of schemaField: a change to the type or facets written here needs the matching
// change there, or fields come back with another type.
void writeFieldSchema(QXmlStreamWriter &w, const FieldDef &f)
{
    w.writeStartElement(QStringLiteral("xsd:element"));
    w.writeAttribute(QStringLiteral("name"), f.name.toLower());
    const auto simple = [&](const QString &type) {
        w.writeAttribute(QStringLiteral("type"), type);
        // minOccurs="0" is how nullability is recorded; readSchema takes it back from this
        // attribute.
        if (f.nullable) w.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
    };
    const auto restricted = [&](const QString &base, std::initializer_list<std::pair<QString, int>> facets) {
        // Has to come before the simpleType element is opened, because the writer adds attributes
        // to the element started last.
        if (f.nullable) w.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
        w.writeStartElement(QStringLiteral("xsd:simpleType"));
        w.writeStartElement(QStringLiteral("xsd:restriction"));
        w.writeAttribute(QStringLiteral("base"), base);
        for (const auto &[facet, value] : facets) {
            w.writeEmptyElement(facet);
            w.writeAttribute(QStringLiteral("value"), QString::number(value));
        }
        w.writeEndElement();
        w.writeEndElement();
    };
    switch (f.type) {
    case Type::Character: restricted(QStringLiteral("xsd:string"), {{QStringLiteral("xsd:maxLength"), f.width}}); break;
    // The largest int as maxLength marks a memo; schemaField gives any smaller length a character
    // field.
    case Type::Memo: restricted(QStringLiteral("xsd:string"), {{QStringLiteral("xsd:maxLength"), kMemoMaxLength}}); break;
    case Type::Numeric:
        restricted(QStringLiteral("xsd:decimal"), {{QStringLiteral("xsd:totalDigits"), f.width},
                                                   {QStringLiteral("xsd:fractionDigits"), f.decimals}});
        break;
    // No totalDigits is written: its absence, together with four fraction digits, is what tells a
    // currency from a numeric field with four decimals.
    case Type::Currency: restricted(QStringLiteral("xsd:decimal"), {{QStringLiteral("xsd:fractionDigits"), 4}}); break;
    case Type::Integer: simple(QStringLiteral("xsd:int")); break;
    case Type::Date: simple(QStringLiteral("xsd:date")); break;
    case Type::DateTime: simple(QStringLiteral("xsd:dateTime")); break;
    case Type::Logical: simple(QStringLiteral("xsd:boolean")); break;
    // Without a maxLength this reads back as a memo field.
    case Type::Null: simple(QStringLiteral("xsd:string")); break;
    }
    w.writeEndElement();
}

// The nesting matters to readSchema, which takes the elements directly inside the sequence as
// fields and the element around that sequence as the row.
void writeSchema(QXmlStreamWriter &w, const std::vector<FieldDef> &fields, const QString &root, const QString &row)
{
    w.writeStartElement(QStringLiteral("xsd:schema"));
    w.writeAttribute(QStringLiteral("id"), root);
    // The prefixes are declared by hand as attributes, since the element names here are written
    // with their prefix already in them.
    w.writeAttribute(QStringLiteral("xmlns:xsd"), kXsdNs);
    w.writeAttribute(QStringLiteral("xmlns:msdata"), kMsdataNs);
    w.writeStartElement(QStringLiteral("xsd:element"));
    w.writeAttribute(QStringLiteral("name"), root);
    w.writeAttribute(QStringLiteral("msdata:IsDataSet"), QStringLiteral("true"));
    w.writeStartElement(QStringLiteral("xsd:complexType"));
    w.writeStartElement(QStringLiteral("xsd:choice"));
    w.writeAttribute(QStringLiteral("maxOccurs"), QStringLiteral("unbounded"));
    w.writeStartElement(QStringLiteral("xsd:element"));
    w.writeAttribute(QStringLiteral("name"), row);
    w.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("maxOccurs"), QStringLiteral("unbounded"));
    w.writeStartElement(QStringLiteral("xsd:complexType"));
    w.writeStartElement(QStringLiteral("xsd:sequence"));
    for (const FieldDef &f : fields) writeFieldSchema(w, f);
    w.writeEndElement(); // sequence
    w.writeEndElement(); // complexType
    w.writeEndElement(); // row element
    w.writeEndElement(); // choice
    w.writeEndElement(); // complexType
    w.writeEndElement(); // root element
    w.writeEndElement(); // schema
}

// Sets up the document and its root element; body writes only what stands inside the root and must
// close each element it opens.
template <class WriteRow>
QString writeDocument(const QString &root, WriteRow &&body)
{
    // The writer puts UTF-8 into the byte array, which is decoded to a QString at the end.
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    // A negative indent means one tab per level.
    w.setAutoFormattingIndent(-1);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(root);
    body(w);
    w.writeEndElement();
    w.writeEndDocument();
    return QString::fromUtf8(out);
}

// ---------------------------------------------------------------- reading

struct RawCell {
    QString text;
    // Kept apart from an empty text: nil can become a null, while an empty text is parsed as a
    // value.
    bool nil = false;
};
using RawRow = QHash<QString, RawCell>; // keyed by the lower-case field name

struct RawSchema {
    // The name of the element around the first sequence found; stays empty when there is none.
    QString rowName;
    std::vector<FieldDef> fields;
};

// Returns true when the reader has an error, and then sets the message. False leaves the message
// alone, so callers can add a reason of their own.
bool readFailed(QXmlStreamReader &r, QString *error)
{
    if (!r.hasError()) return false;
    if (error) *error = QStringLiteral("XML error at line %1: %2").arg(r.lineNumber()).arg(r.errorString());
    return true;
}

// Moves to the document element. A DTD is refused outright: no entity of it is ever expanded.
bool openDocument(QXmlStreamReader &r, QString *error)
{
    while (!r.atEnd()) {
        r.readNext();
        if (r.tokenType() == QXmlStreamReader::DTD) {
            if (error) *error = QStringLiteral("XML with a document type declaration is not accepted");
            return false;
        }
        if (r.isStartElement()) return true;
    }
    // An error of the reader itself takes precedence, as its message names the line.
    if (!readFailed(r, error) && error) *error = QStringLiteral("XML without a document element");
    return false;
}

// Reads to the end so that malformed trailing content is noticed.
bool closeDocument(QXmlStreamReader &r, QString *error)
{
    while (!r.atEnd()) r.readNext();
    return !readFailed(r, error);
}

// Builds a field from what the schema says about it. Facets that are missing count as -1, so they
// can be told from a stated 0.
std::optional<FieldDef> schemaField(const QString &name, const QString &typeName, bool nullable,
                                    const QHash<QString, int> &facets, QString *error)
{
    FieldDef f;
    f.name = name;
    f.nullable = nullable;
    // Drops the prefix: both "xsd:string" and "xs:string" give "string".
    const QString type = typeName.section(QLatin1Char(':'), -1);
    const auto facet = [&](const char *n) { return facets.value(QLatin1String(n), -1); };
    if (type == QLatin1String("string")) {
        const int max = facet("maxLength");
        // maxLength 20 gives a character field of width 20; the memo mark or no maxLength at all
        // gives a memo.
        f.type = max >= 0 && max < kMemoMaxLength ? Type::Character : Type::Memo;
        f.width = f.type == Type::Character ? max : FieldDef::defaultWidth(Type::Memo);
    } else if (type == QLatin1String("decimal")) {
        const int total = facet("totalDigits"), fraction = std::max(0, facet("fractionDigits"));
        // Fraction digits 4 without total digits is a currency; with totalDigits 10 the same
        // fraction gives a numeric field of width 10 with 4 decimals.
        if (total < 0 && fraction == 4) {
            f.type = Type::Currency;
            f.width = FieldDef::defaultWidth(Type::Currency);
            f.decimals = 4;
        } else {
            f.type = Type::Numeric;
            f.width = total < 0 ? 20 : total;
            f.decimals = fraction;
        }
    } else if (type == QLatin1String("int") || type == QLatin1String("integer") || type == QLatin1String("long")
               || type == QLatin1String("short") || type == QLatin1String("byte")) {
        // The integer types of the schema all become the one integer type, with its default width.
        f.type = Type::Integer;
        f.width = FieldDef::defaultWidth(Type::Integer);
    } else if (type == QLatin1String("date") || type == QLatin1String("dateTime") || type == QLatin1String("boolean")) {
        f.type = type == QLatin1String("date") ? Type::Date : type == QLatin1String("dateTime") ? Type::DateTime : Type::Logical;
        f.width = FieldDef::defaultWidth(f.type);
    } else {
        if (error) *error = QStringLiteral("unsupported schema type \"%1\" of field %2").arg(typeName, name);
        return std::nullopt;
    }
    return f;
}

// Reads an inline schema; the reader stands on the start of xsd:schema. The row element is the
// xsd:element whose complex type holds the xsd:sequence of field elements.
std::optional<RawSchema> readSchema(QXmlStreamReader &r, QString *error)
{
    RawSchema schema;
    // Starts with one entry because the reader already stands on the schema element; the stack
    // becomes empty exactly at that element's end tag.
    std::vector<QString> open{QStringLiteral("schema")}; // local names of the open schema elements
    std::vector<QString> elementNames;                   // names of the open xsd:element elements
    // A field is collected here until its end tag, because its type may stand in an attribute or
    // only in a nested restriction.
    struct Pending {
        QString name, type;
        bool nullable = false;
        QHash<QString, int> facets;
        // Size of the open stack before the field's own element was pushed. For a schema from
        // writeSchema it is 7, and the field ends when the stack is back to 7 entries.
        std::size_t depth = 0;
    };
    std::optional<Pending> field;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // An element of another namespace gets an empty name: it matches nothing below but is
            // still pushed, so that its end tag has an entry to pop.
            const QString name = r.namespaceUri() == kXsdNs ? r.name().toString() : QString();
            const auto attr = [&](const char *a) { return r.attributes().value(QLatin1String(a)).toString(); };
            if (name == QLatin1String("element")) {
                // While a field is open, an element nested in it does not start another field.
                if (!field && open.back() == QLatin1String("sequence")) {
                    field = Pending{attr("name"), attr("type"), attr("minOccurs") == QLatin1String("0"), {}, open.size()};
                    if (field->name.isEmpty()) {
                        if (error) *error = QStringLiteral("schema field without a name");
                        return std::nullopt;
                    }
                }
                elementNames.push_back(attr("name"));
            } else if (name == QLatin1String("sequence") && schema.rowName.isEmpty() && !elementNames.empty()) {
                // With the root and row elements open, the last name is that of the row. Only the
                // first sequence counts, since the name is then no longer empty.
                schema.rowName = elementNames.back();
            } else if (field && name == QLatin1String("restriction")) {
                // Replaces the type from the attribute, which is empty for a field that is
                // declared by restriction.
                field->type = attr("base");
            } else if (field && (name == QLatin1String("maxLength") || name == QLatin1String("totalDigits")
                                 || name == QLatin1String("fractionDigits"))) {
                bool ok = false;
                const int value = attr("value").toInt(&ok);
                // A value that does not fit an int is ignored as if the facet were missing: a
                // maxLength of 4294967295 thus gives a memo.
                if (ok) field->facets.insert(name, value);
            }
            open.push_back(name);
        } else if (r.isEndElement()) {
            open.pop_back();
            if (open.empty()) return schema;
            const QString name = r.namespaceUri() == kXsdNs ? r.name().toString() : QString();
            if (name != QLatin1String("element")) continue;
            // Every element pushed a name, fields included, so each end tag takes one off before
            // the field test.
            elementNames.pop_back();
            // The field's own entry has just been popped, so equal sizes mean that this end tag
            // closes the field and not an element inside it.
            if (field && field->depth == open.size()) {
                auto f = schemaField(field->name, field->type, field->nullable, field->facets, error);
                if (!f) return std::nullopt;
                // Values are looked up by field name, so two fields of one name could not be told
                // apart.
                if (fieldIndex(schema.fields, f->name) >= 0) {
                    if (error) *error = QStringLiteral("duplicate schema field: %1").arg(f->name);
                    return std::nullopt;
                }
                schema.fields.push_back(*f);
                field.reset();
            }
        }
    }
    if (!readFailed(r, error) && error) *error = QStringLiteral("unterminated schema");
    return std::nullopt;
}

struct RawDocument {
    std::optional<RawSchema> schema;
    std::vector<RawRow> rows;
};

// Reads an element-centric document: the children of the document element are the inline schema
// and the rows; the children of a row are its fields.
std::optional<RawDocument> readElementDocument(const QString &xml, QString *error)
{
    QXmlStreamReader r(xml);
    if (!openDocument(r, error)) return std::nullopt;
    RawDocument doc;
    while (!r.atEnd()) {
        r.readNext();
        // readSchema and the row loop both consume the end tag of their element, so an end tag
        // seen here can only be that of the document element.
        if (r.isEndElement()) break; // end of the document element
        if (!r.isStartElement()) continue;
        if (r.namespaceUri() == kXsdNs && r.name() == QLatin1String("schema")) {
            auto schema = readSchema(r, error);
            if (!schema) return std::nullopt;
            doc.schema = std::move(schema);
            continue;
        }
        RawRow row;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isEndElement()) break; // end of the row
            if (!r.isStartElement()) continue;
            RawCell cell;
            cell.nil = r.attributes().value(kXsiNs, QLatin1String("nil")) == QLatin1String("true");
            // The local name without a prefix, in lower case to match the key that rowValues looks
            // up.
            const QString name = r.name().toString().toLower();
            // Leaves the reader on the field's end tag, so the next end tag in this loop is the
            // row's. An element nested in a field raises an error and fails the read.
            cell.text = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (r.hasError()) break;
            // When a field element is repeated in a row, the last one replaces the others.
            row.insert(name, cell);
        }
        // Leaves the outer loop so that the half-read row is not added; the check after the loop
        // reports the error.
        if (r.hasError()) break;
        doc.rows.push_back(std::move(row));
    }
    if (readFailed(r, error) || !closeDocument(r, error)) return std::nullopt;
    return doc;
}

// Values of one read row in field order; `missingIsNull`: a missing element of a nullable field is null.
std::optional<std::vector<Value>> rowValues(const RawRow &raw, const std::vector<FieldDef> &fields,
                                            bool missingIsNull, std::size_t rowNo, QString *error)
{
    std::vector<Value> values;
    values.reserve(fields.size());
    for (const FieldDef &f : fields) {
        const auto it = raw.constFind(f.name.toLower());
        if (it == raw.constEnd() || it->nil) {
            // A nullable field is null when marked nil, or when missing if missingIsNull is set;
            // other fields without a value get their blank. A missing nullable field without
            // missingIsNull is therefore blank.
            const bool null = f.nullable && (it != raw.constEnd() || missingIsNull);
            values.push_back(null ? Value::null(f.type) : f.blank());
            continue;
        }
        QString why;
        auto v = parseValue(f, it->text, &why);
        if (!v) {
            if (error) *error = QStringLiteral("row %1: %2").arg(rowNo).arg(why);
            return std::nullopt;
        }
        values.push_back(*v);
    }
    return values;
}

// Stops at the first row that fails and returns none of the rows before it, so a caller never sees
// part of a document.
std::optional<std::vector<std::vector<Value>>> allRowValues(const std::vector<RawRow> &raw,
                                                            const std::vector<FieldDef> &fields,
                                                            bool missingIsNull, QString *error)
{
    std::vector<std::vector<Value>> rows;
    rows.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Rows are numbered from 1 in messages.
        auto row = rowValues(raw[i], fields, missingIsNull, i + 1, error);
        if (!row) return std::nullopt;
        rows.push_back(std::move(*row));
    }
    return rows;
}

} // namespace

// A null gives the same empty text as a blank date, so the result alone cannot tell them apart.
QString elementValueText(const FieldDef &field, const Value &value)
{
    return value.isNull() ? QString() : valueXmlText(field, value);
}

QString writeElementXml(const std::vector<FieldDef> &fields, const std::vector<std::vector<Value>> &rows,
                        const QString &rowElementName, bool withSchema, const QString &rootElementName)
{
    return writeDocument(rootElementName, [&](QXmlStreamWriter &w) {
        // The schema is the first child of the root, ahead of the rows.
        if (withSchema) writeSchema(w, fields, rootElementName, rowElementName);
        for (const auto &row : rows) {
            w.writeStartElement(rowElementName);
            bool empty = true;
            for (std::size_t i = 0; i < fields.size() && i < row.size(); ++i) {
                // A null is written as a missing element, which readElementXml turns back into
                // null for a nullable field.
                if (row[i].isNull()) continue;
                w.writeStartElement(fields[i].name.toLower());
                writeText(w, valueXmlText(fields[i], row[i]));
                w.writeEndElement();
                empty = false;
            }
            if (empty) w.writeCharacters(QString()); // a row of nulls, too, has a start and an end tag
            w.writeEndElement();
        }
    });
}

std::optional<CursorXmlData> readElementXml(const QString &xml, QString *error)
{
    auto doc = readElementDocument(xml, error);
    if (!doc) return std::nullopt;
    // The fields come from the document itself here, so without a schema the rows could not be
    // typed.
    if (!doc->schema) {
        if (error) *error = QStringLiteral("XML without an inline schema");
        return std::nullopt;
    }
    // Has to run before the fields are moved into the result below, since the conversion works on
    // them.
    auto rows = allRowValues(doc->rows, doc->schema->fields, true, error);
    if (!rows) return std::nullopt;
    return CursorXmlData{doc->schema->rowName, std::move(doc->schema->fields), std::move(*rows)};
}

std::optional<std::vector<std::vector<Value>>> readElementXmlInto(const QString &xml,
                                                                  const std::vector<FieldDef> &fields,
                                                                  QString *error)
{
    auto doc = readElementDocument(xml, error);
    if (!doc) return std::nullopt;
    // The caller's fields decide the types; a schema in the document must be readable but is not
    // used. A missing element gives a blank even in a nullable field, and only a nil element gives
    // null.
    return allRowValues(doc->rows, fields, false, error);
}

QString writeAttributeXml(const std::vector<FieldDef> &fields, const std::vector<std::vector<Value>> &rows,
                          const QString &rowElementName, const QString &rootElementName)
{
    return writeDocument(rootElementName, [&](QXmlStreamWriter &w) {
        for (const auto &row : rows) {
            // The attributes that follow belong to this element, and no end tag is to be written
            // for it.
            w.writeEmptyElement(rowElementName);
            for (std::size_t i = 0; i < fields.size() && i < row.size(); ++i)
                if (!row[i].isNull())
                    w.writeAttribute(fields[i].name.toLower(), xmlSafe(valueXmlText(fields[i], row[i])));
        }
    });
}

std::optional<std::vector<std::vector<Value>>> readAttributeXml(const QString &xml,
                                                                const std::vector<FieldDef> &fields,
                                                                QString *error)
{
    // An empty text means no rows here, whereas the element readers treat it as an error.
    if (xml.trimmed().isEmpty()) return std::vector<std::vector<Value>>{};
    QXmlStreamReader r(xml);
    if (!openDocument(r, error)) return std::nullopt;
    std::vector<RawRow> raw;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) break; // end of the document element
        if (!r.isStartElement()) continue;
        RawRow row;
        // An attribute has no nil mark, so a field that is absent becomes blank below, also when
        // it is nullable.
        for (const QXmlStreamAttribute &a : r.attributes())
            row.insert(a.name().toString().toLower(), RawCell{a.value().toString(), false});
        raw.push_back(std::move(row));
        // Consumes any content and the end tag of the row, so that the end tag tested above is
        // that of the document element.
        r.skipCurrentElement();
    }
    if (readFailed(r, error) || !closeDocument(r, error)) return std::nullopt;
    return allRowValues(raw, fields, false, error);
}

} // namespace engine
