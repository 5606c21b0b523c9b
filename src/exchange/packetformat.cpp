/*
 * Builds and reads a packet: an outer XML file in Windows-1250 whose rows each hold another XML
 * document, escaped, in one CDATA section. On the way out innerDocument writes a block's records,
 * escapeInner turns its angle brackets into bare marks, and writePacket sets the result into a
 * row. On the way in readPacket returns the rows with that text unchanged, unescapeInner restores
 * the brackets, and readInnerDocument turns the text into records. The round trip rests on one
 * rule: values inside an inner document hold "<", ">" and "&" only as numeric references.
 */
#include "packetformat.h"

#include "engine/cursorxml.h"

#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <array>
#include <memory>

namespace exchange {

using engine::FieldDef;
using engine::Type;
using engine::Value;

namespace {

const QString kXsdNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");

/// The longest text node libxml2 takes without its "huge" option.
constexpr int kMaxXmlText = 10000000;

/// The characters of Windows-1250's 256 bytes.
const QSet<char32_t> &windows1250Set()
{
    // Built once, on the first call, by decoding the bytes one at a time, so the set follows Qt's
    // own decoder and not a table kept here.
    static const QSet<char32_t> set = [] {
        QSet<char32_t> s;
        QStringDecoder decode("windows-1250");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString c = decode(QByteArrayView(&byte, 1));
            // A byte that decodes to U+FFFD has no character of its own; if it were kept, U+FFFD
            // itself would pass for a character of the code page.
            if (c.size() == 1 && c.at(0) != QChar(0xFFFD)) s.insert(c.at(0).unicode());
        }
        return s;
    }();
    return set;
}

bool xmlCarries(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Decimal form: U+003C gives "&#60;". The result is plain ASCII, so it fits any code page, and it
// never contains the "&lt" or "&gt" that unescapeInner looks for.
QString charRef(char32_t c) { return QStringLiteral("&#%1;").arg(quint32(c)); }

/// A value's text as element content: the characters a packet must not hold literally as
/// character references, characters XML cannot carry at all left out.
QString textContent(const QString &text, int *leftOut = nullptr)
{
    QString out;
    out.reserve(text.size());
    // Walking code points keeps a character beyond U+FFFF whole: it is tested once and written as
    // one reference, not as two surrogate halves that XML refuses.
    for (char32_t c : text.toUcs4()) {
        if (!xmlCarries(c)) {
            if (leftOut) ++*leftOut;
            continue;
        }
        // CR needs a reference because an XML parser turns a literal CR LF into LF. "&" needs one
        // because a value with the text "&lt" must leave as "&#38;lt", which unescapeInner does
        // not take for a bracket.
        if (c == '<' || c == '>' || c == '&' || c == '\r' || !inWindows1250(c)) out += charRef(c);
        else out += QString::fromUcs4(&c, 1);
    }
    return out;
}

/// A memo's text as CDATA sections, split around the characters written as references.
QString memoContent(const QString &text, int *leftOut)
{
    QString out, run;
    // An empty run writes nothing, so references that follow one another get no empty sections
    // between them.
    const auto flush = [&] {
        if (run.isEmpty()) return;
        out += QStringLiteral("<![CDATA[") + run + QStringLiteral("]]>");
        run.clear();
    };
    for (char32_t c : text.toUcs4()) {
        if (!xmlCarries(c)) {
            if (leftOut) ++*leftOut;
            continue;
        }
        // A reference is not recognised inside CDATA, so the open run is closed first: "a<b"
        // becomes "<![CDATA[a]]>&#60;<![CDATA[b]]>". Since ">" never enters a run, the end marker
        // "]]>" cannot occur within one.
        if (c == '<' || c == '>' || c == '&' || c == '\r' || !inWindows1250(c)) {
            flush();
            out += charRef(c);
        } else {
            run += QString::fromUcs4(&c, 1);
        }
    }
    // Writes the text after the last reference, which would otherwise be lost.
    flush();
    return out;
}

// Frees the whole tree, so node pointers taken from a DocPtr are valid only as long as it lives.
struct DocFree {
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

/// Parses without network access, DTD loading or entity expansion; a document with a DTD is
/// refused. `encoding` overrides the declaration when given.
DocPtr parseXml(const QByteArray &bytes, const char *encoding, QString *error)
{
    // libxml2 keeps its last error between calls; clearing it keeps an older failure from being
    // reported for this document.
    xmlResetLastError();
    DocPtr doc(xmlReadMemory(bytes.constData(), int(bytes.size()), "packet.xml", encoding,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        const xmlError *e = xmlGetLastError();
        if (!error) return nullptr;
        const QString detail = e && e->message ? QString::fromUtf8(e->message).trimmed() : QString();
        // The parser takes no text of more than 10 MB: a limit, not a fault of the file's form.
        const bool tooLong = detail.contains(QLatin1String("huge"), Qt::CaseInsensitive)
                             || detail.contains(QLatin1String("too big"), Qt::CaseInsensitive);
        // tooLong is true only when detail has text, and detail has text only when e and its
        // message exist, so this branch reads e->line without testing e.
        if (tooLong)
            *error = QStringLiteral("tekst u datoteci (redak %1) dulji je od %2 znakova (10 MB), koliko se najviše prima "
                                    "(čitač XML-a: %3)")
                         .arg(e->line)
                         .arg(QLocale(QLocale::Croatian).toString(kMaxXmlText))
                         .arg(detail);
        else if (e && e->message)
            *error = QStringLiteral("XML nije ispravan (redak %1; čitač XML-a: %2)").arg(e->line).arg(detail);
        else
            *error = QStringLiteral("XML nije ispravan");
        return nullptr;
    }
    // A DTD written inside the document is recorded as its internal subset even though nothing
    // external was loaded, so it is caught here too.
    if (doc->intSubset || doc->extSubset) {
        if (error) *error = QStringLiteral("XML s definicijom tipa dokumenta (DTD) se ne prihvaća");
        return nullptr;
    }
    if (!xmlDocGetRootElement(doc.get())) {
        if (error) *error = QStringLiteral("XML bez korijenskog elementa");
        return nullptr;
    }
    return doc;
}

QString nodeName(const xmlNode *n) { return QString::fromUtf8(reinterpret_cast<const char *>(n->name)); }

// The content comes joined from all text, CDATA and character references below the node, which
// puts a memo split by memoContent together again. libxml2 hands over an allocated copy that must
// be released with xmlFree.
QString nodeText(xmlNode *n)
{
    xmlChar *c = xmlNodeGetContent(n);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(c));
    xmlFree(c);
    return text;
}

bool isXsd(const xmlNode *n)
{
    return n->ns && n->ns->href && QString::fromUtf8(reinterpret_cast<const char *>(n->ns->href)) == kXsdNs;
}

} // namespace

// ASCII is answered without the set, which is the common case in the loops over each character of
// a value.
bool inWindows1250(char32_t c) { return c < 0x80 || windows1250Set().contains(c); }

const std::vector<FieldDef> &packetFields()
{
    static const std::vector<FieldDef> fields = [] {
        auto f = engine::parseFieldList(QStringLiteral(
            "lselected L, doctypeid C(20), uq_id C(10), ozn_dok C(20), docdate D, docdata M, lv_id C(1)"));
        for (FieldDef &d : *f) d.nullable = false;
        return *f;
    }();
    return fields;
}

// `leftOut` is added to and not reset, so one counter can run over several documents and the
// caller must give it a starting value. The result is still a QString: the encoding it declares
// becomes true only when writePacket encodes the file around it.
QString innerDocument(const std::vector<FieldDef> &fields, const std::vector<std::vector<Value>> &rows,
                      const QString &rowElement, int *leftOut)
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\n");
    // A block without records still gets a root element, so readInnerDocument returns zero rows
    // for it and not an error.
    if (rows.empty()) return out + QStringLiteral("<blok/>\n");
    out += QStringLiteral("<blok>\n");
    for (const auto &row : rows) {
        out += QStringLiteral("<") + rowElement + QStringLiteral(">\n");
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const FieldDef &f = fields[i];
            const QString name = f.name.toLower();
            // A row shorter than the field list is filled up with the blank value of each missing
            // field.
            const Value v = i < row.size() ? row[i] : f.blank();
            const QString text = engine::elementValueText(f, v);
            out += QStringLiteral("<") + name + QStringLiteral(">");
            out += f.type == Type::Memo ? memoContent(text, leftOut) : textContent(text, leftOut);
            out += QStringLiteral("</") + name + QStringLiteral(">\n");
        }
        out += QStringLiteral("</") + rowElement + QStringLiteral(">\n");
    }
    return out + QStringLiteral("</blok>\n");
}

QString escapeInner(const QString &document)
{
    // Neither replacement produces a character the other looks for, so their order is free.
    // "<uq_id>" becomes "&ltuq_id&gt", while a reference such as "&#60;" inside a value stays as
    // it is.
    QString out = document;
    out.replace(QLatin1Char('<'), QStringLiteral("&lt"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt"));
    return out;
}

QString unescapeInner(const QString &docdata)
{
    QString out = docdata;
    // Must run before the XML is parsed: at this point a "<" that belongs to a value is still
    // "&#60;" and cannot be confused with markup.
    out.replace(QStringLiteral("&lt"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt"), QStringLiteral(">"));
    return out;
}

std::optional<InnerBlock> readInnerDocument(const QString &document, const std::vector<FieldDef> &fields, QString *error)
{
    // The text declares Windows-1250 but is handed over as UTF-8, so the declaration has to be
    // overridden; otherwise each byte of a two-byte letter such as "č" would be read as a
    // character of its own.
    DocPtr doc = parseXml(document.toUtf8(), "UTF-8", error);
    if (!doc) return std::nullopt;
    InnerBlock block;
    int rowNo = 0;
    for (xmlNode *row = xmlDocGetRootElement(doc.get())->children; row; row = row->next) {
        if (row->type != XML_ELEMENT_NODE) continue;
        // Counts elements only, not the line breaks between them, so the number in an error
        // message is the record's place in the block, from 1. The element's name is not checked.
        ++rowNo;
        for (xmlNode *cell = row->children; cell; cell = cell->next) {
            if (cell->type != XML_ELEMENT_NODE) continue;
            const QString name = nodeName(cell).toLower();
            const int f = engine::fieldIndex(fields, name);
            if (f < 0) continue;
            // The set is a union over all records: a field that a single record carries counts as
            // carried for the whole block.
            block.carried.insert(name);
            const FieldDef &def = fields[std::size_t(f)];
            if (def.type != Type::Character) continue;
            QString text = nodeText(cell);
            while (!text.isEmpty() && text.back() == QLatin1Char(' ')) text.chop(1);
            // Trailing blanks are already cut and code points are counted, not UTF-16 units. With
            // width 3, "ABC" and two blanks pass, while "ABCD" refuses the whole document.
            if (text.toUcs4().size() > def.width) {
                if (error)
                    *error = QStringLiteral("zapis %1: vrijednost polja %2 je duža od %3 znakova")
                                 .arg(rowNo)
                                 .arg(name)
                                 .arg(def.width);
                return std::nullopt;
            }
        }
    }
    QString why;
    // The values come from this second reading of the same text; the walk above only checks widths
    // and collects the field names.
    auto rows = engine::readElementXmlInto(document, fields, &why);
    if (!rows) {
        if (error) *error = why;
        return std::nullopt;
    }
    block.rows = std::move(*rows);
    return block;
}

QByteArray writePacket(const std::vector<PacketRow> &rows)
{
    // The schema as the engine writes it for a cursor of the packet's fields.
    const QString empty = engine::writeElementXml(packetFields(), {}, QStringLiteral("coutputdocdata"), true,
                                                  QStringLiteral("paket"));
    // Cuts the schema out of a document without rows, both tags included. If it starts at 40 and
    // the 13-character end tag starts at 500, 500 + 13 - 40 = 473 characters are taken.
    const qsizetype from = empty.indexOf(QStringLiteral("<xsd:schema"));
    const QString endTag = QStringLiteral("</xsd:schema>");
    const qsizetype to = empty.indexOf(endTag);
    const QString schema = empty.mid(from, to + endTag.size() - from);

    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\n<paket>\n");
    out += schema + QLatin1Char('\n');
    // Writes `content` as given, so the caller must have escaped it. arg() is applied to the tags
    // alone, which leaves a "%1" inside the content untouched.
    const auto field = [&](const char *name, const QString &content) {
        out += QStringLiteral("<%1>").arg(QLatin1String(name)) + content + QStringLiteral("</%1>\n").arg(QLatin1String(name));
    };
    // Pads with blanks or cuts to the field's width before escaping, so a character that turns
    // into a longer reference still counts as one.
    const auto text = [](const QString &value, int width) { return textContent(value.leftJustified(width, QLatin1Char(' '), true)); };
    for (const PacketRow &r : rows) {
        out += QStringLiteral("<coutputdocdata>\n");
        field("lselected", r.selected ? QStringLiteral("true") : QStringLiteral("false"));
        field("doctypeid", text(r.doctypeid, 20));
        field("uq_id", text(r.uq_id, 10));
        field("ozn_dok", text(r.ozn_dok, 20));
        // An invalid date becomes an empty element, which readPacket turns back into an invalid
        // date.
        field("docdate", r.docdate.isValid() ? r.docdate.toString(QStringLiteral("yyyy-MM-dd")) : QString());
        // The escaped inner document holds no "<" or ">", hence no CDATA end marker, and only
        // characters of Windows-1250.
        field("docdata", QStringLiteral("<![CDATA[") + r.docdata + QStringLiteral("]]>"));
        field("lv_id", text(r.lv_id, 1));
        out += QStringLiteral("</coutputdocdata>\n");
    }
    out += QStringLiteral("</paket>\n");
    // Encoding comes last, over the finished text. textContent has already replaced what the code
    // page lacks; docdata is inserted as it stands, so it must come from innerDocument and
    // escapeInner.
    QStringEncoder encode("windows-1250");
    return encode(out);
}

std::optional<std::vector<PacketRow>> readPacket(const QByteArray &bytes, QString *error)
{
    DocPtr doc = parseXml(bytes, nullptr, error);
    if (!doc) return std::nullopt;
    // Bytes read under another code page than the one they were written in give other letters
    // without any parse error: only the format's own declaration is taken.
    const QString declared = doc->encoding ? QString::fromUtf8(reinterpret_cast<const char *>(doc->encoding)) : QString();
    // Declarations that differ only in case are accepted. A missing one is refused as well, since
    // the parser would then assume UTF-8.
    if (declared.compare(QLatin1String("Windows-1250"), Qt::CaseInsensitive) != 0) {
        if (error)
            *error = declared.isEmpty()
                         ? QStringLiteral("datoteka ne navodi kodnu stranicu; paket se piše u kodnoj stranici Windows-1250")
                         : QStringLiteral("datoteka je zapisana u kodnoj stranici \"%1\", a paket se piše u kodnoj "
                                          "stranici Windows-1250")
                               .arg(declared);
        return std::nullopt;
    }
    std::vector<PacketRow> rows;
    bool schema = false;
    for (xmlNode *n = xmlDocGetRootElement(doc.get())->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        // The schema is not interpreted, only noted: it lets a packet without rows be told from
        // some other XML file.
        if (isXsd(n) && nodeName(n) == QLatin1String("schema")) {
            schema = true;
            continue;
        }
        if (nodeName(n).compare(QLatin1String("coutputdocdata"), Qt::CaseInsensitive) != 0) continue;
        PacketRow row;
        for (xmlNode *c = n->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            const QString name = nodeName(c).toLower();
            // The other fields are trimmed below to undo the padding of writePacket, because keys
            // and kinds are later compared for equality. docdata alone is kept exactly as read.
            const QString value = nodeText(c);
            // Only the word "false" unticks a row; an empty element leaves it selected.
            if (name == QLatin1String("lselected")) row.selected = value.trimmed().toLower() != QLatin1String("false");
            else if (name == QLatin1String("doctypeid")) row.doctypeid = value.trimmed();
            else if (name == QLatin1String("uq_id")) row.uq_id = value.trimmed();
            else if (name == QLatin1String("ozn_dok")) row.ozn_dok = value.trimmed();
            else if (name == QLatin1String("docdate")) row.docdate = QDate::fromString(value.trimmed().left(10), Qt::ISODate);
            else if (name == QLatin1String("docdata")) row.docdata = value;
            else if (name == QLatin1String("lv_id")) row.lv_id = value.trimmed().toUpper();
        }
        rows.push_back(std::move(row));
    }
    // Either sign is enough: rows without a schema are accepted, and so is a schema without rows,
    // which gives an empty list.
    if (!schema && rows.empty()) {
        if (error) *error = QStringLiteral("datoteka nije paket podataka");
        return std::nullopt;
    }
    return rows;
}

} // namespace exchange
