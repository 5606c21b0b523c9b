/*
 * Turns the bytes of a B2GDocument into a map of column values with a document type, a message
 * type and an acknowledgement flag. readG2bDocument() first refuses input that is too large,
 * declares a DTD, is not well-formed or has another root, and bad() carries the reason back. It
 * then chooses the headers to read by folder and document type, and take() converts each element
 * it finds through g2bTextToValue(). Since take() skips missing elements and replaces earlier
 * values, the order of the calls decides which value stays when two elements feed one column.
 */
#include "g2bdocument.h"

#include <QDate>
#include <QDateTime>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <memory>

namespace customs {

namespace {

QString localName(const xmlNode *n) { return QString::fromUtf8(reinterpret_cast<const char *>(n->name)); }

/// The first element child of `parent` whose local name is `name`, or nullptr.
const xmlNode *child(const xmlNode *parent, const char *name)
{
    // A null parent gives null, so lookups can be nested without a test at each level.
    if (!parent) return nullptr;
    // libxml2 keeps the prefix apart from the name, so an element matches under any namespace
    // prefix.
    for (const xmlNode *c = parent->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, reinterpret_cast<const xmlChar *>(name)) == 0) return c;
    return nullptr;
}

// The temporary UTF-8 array lives until the call returns, which is as long as its pointer is used.
const xmlNode *child(const xmlNode *parent, const QString &name) { return child(parent, name.toUtf8().constData()); }

QString content(const xmlNode *n)
{
    // libxml2 allocates this string for the caller, who has to release it with xmlFree(). It
    // includes the text of nested elements.
    xmlChar *text = xmlNodeGetContent(n);
    const QString out = QString::fromUtf8(reinterpret_cast<const char *>(text));
    xmlFree(text);
    return out;
}

/// `tagtoprop`: the element's text converted becomes the value `column`; without the element
/// the values stay as they are.
void take(G2bValues &values, const QString &column, const xmlNode *element, QChar typeLetter = QLatin1Char('C'))
{
    // A missing element and an empty one differ: the empty one is converted and stored, for
    // example as a blank date.
    if (element) values.insert(column, g2bTextToValue(content(element), typeLetter));
}

/// The values of a technical header.
void technicalHeader(G2bValues &values, const xmlNode *header)
{
    if (!header) return;
    take(values, QStringLiteral("msgsend"), child(header, "MessageSender"));
    take(values, QStringLiteral("msgrcp"), child(header, "MessageRecipient"));
    take(values, QStringLiteral("dateofprep"), child(header, "DateOfPreparation"), QLatin1Char('D'));
    take(values, QStringLiteral("timeofprep"), child(header, "TimeOfPreparation"));
    take(values, QStringLiteral("intctlref"), child(header, "InterchangeControlReference"));
    take(values, QStringLiteral("testind"), child(header, "TestIndicator"), QLatin1Char('L'));
    take(values, QStringLiteral("msgid"), child(header, "MessageIdentification"));
    take(values, QStringLiteral("msgtype"), child(header, "MessageType"));
}

void businessHeader(G2bValues &values, const xmlNode *header)
{
    if (!header) return;
    take(values, QStringLiteral("locrefnum"), child(header, "ReferenceNumber"));
    take(values, QStringLiteral("movrefnum"), child(header, "DocumentReferenceNumber"));
}

/// Whether the bytes declare a document type before their root element: such a document is
/// refused before it is parsed (an internal subset can define entities that expand without end).
bool declaresDtd(const QByteArray &bytes)
{
    // A UTF-8 byte order mark takes three bytes and is stepped over, or it would pass for text and
    // end the scan.
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        const char c = bytes[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '<') return false;
        if (bytes.mid(i, 2) == "<?") {
            const qsizetype end = bytes.indexOf("?>", i + 2);
            // An unclosed instruction or comment is left to the parser, which refuses it as
            // malformed.
            if (end < 0) return false;
            // A "?>" found at offset 36 moves the scan to offset 38, just behind it.
            i = end + 2;
        } else if (bytes.mid(i, 4) == "<!--") {
            const qsizetype end = bytes.indexOf("-->", i + 4);
            if (end < 0) return false;
            i = end + 3;
        } else {
            // The first markup that is neither an instruction nor a comment decides: it is the
            // document type or already the root element.
            return bytes.mid(i, 9).toUpper() == "<!DOCTYPE";
        }
    }
    return false;
}

struct DocFree {
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};

QString rootAsXml(xmlDoc *doc, xmlNode *root)
{
    xmlBuffer *buffer = xmlBufferCreate();
    // Level 0 and format 0 add no indentation, so the whitespace of the document stays as it was
    // parsed.
    xmlNodeDump(buffer, doc, root, 0, 0);
    // The text is copied into the QString before the buffer that owns it is freed.
    const QString out = QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return out;
}

G2bDocument bad(const QString &reason)
{
    // A refused document carries no values; its non-empty badReason tells it from one that was
    // read.
    G2bDocument d;
    d.badReason = reason;
    return d;
}

} // namespace

QString G2bDocument::text(const QString &column) const
{
    const auto it = values.constFind(column);
    // A missing column and a value of another type, such as a date, both give an empty string.
    if (it == values.constEnd() || !it->isText()) return QString();
    return engine::rtrim(it->toText());
}

engine::Value g2bTextToValue(const QString &text, QChar typeLetter)
{
    switch (typeLetter.toUpper().unicode()) {
    case 'D': {
        // Ten characters are the length of an ISO year-month-day date, so a time or zone behind it
        // is dropped.
        const QDate d = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
        return d.isValid() ? engine::Value::date(d) : engine::Value::blank(engine::Type::Date);
    }
    case 'L': {
        const QString t = text.trimmed().toUpper();
        // "1" and "true" in any letter case give true; other text, the empty one included, gives
        // false.
        return engine::Value::logical(t == QLatin1String("1") || t == QLatin1String("TRUE"));
    }
    case 'T': {
        QString t = text.trimmed();
        // With its final Z the time would be marked as UTC. Without it the same digits are read as
        // local time and stay as written.
        if (t.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive)) t.chop(1);
        QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!dt.isValid()) dt = QDateTime::fromString(t, Qt::ISODate);
        if (!dt.isValid()) return engine::Value::blank(engine::Type::DateTime);
        return engine::Value::dateTime(dt);
    }
    // The text is stored untrimmed; G2bDocument::text() cuts trailing blanks when it is read.
    default: return engine::Value::text(text);
    }
}

G2bDocument readG2bDocument(const QByteArray &bytes, G2bFolder folder, qint64 sizeLimit)
{
    // Tested before any scan or parse, and a document of exactly sizeLimit bytes passes. The
    // parser takes its length as an int, so the limit has to lie within that range.
    if (bytes.size() > sizeLimit) return bad(QStringLiteral("veći od %1 bajtova").arg(sizeLimit));
    if (declaresDtd(bytes)) return bad(QStringLiteral("sadrži DTD"));
    // No encoding is passed, so the parser takes it from the document. NOCDATA turns CDATA
    // sections into ordinary text, which rootAsXml() therefore writes out escaped.
    const std::unique_ptr<xmlDoc, DocFree> doc(
        xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA));
    if (!doc) return bad(QStringLiteral("nije ispravan XML"));
    if (doc->intSubset || doc->extSubset) return bad(QStringLiteral("sadrži DTD"));
    xmlNode *root = xmlDocGetRootElement(doc.get());
    if (!root || localName(root) != QLatin1String("B2GDocument")) return bad(QStringLiteral("nije B2G dokument"));

    G2bDocument d;
    G2bValues &v = d.values;
    const xmlNode *request = child(root, "RequestHeader");
    const xmlNode *response = child(root, "ResponseHeader");
    const xmlNode *contentNode = child(root, "Content");
    const xmlNode *docType = child(contentNode, "DocType");
    const xmlNode *data = child(contentNode, "Data");
    if (docType) {
        d.docType = content(docType).trimmed();
        // The column takes five characters while d.docType keeps them all: "CC917A" is stored as
        // "CC917", and the choice of branch below still sees the sixth.
        v.insert(QStringLiteral("doctype"), engine::Value::text(d.docType.left(5)));
    }
    // The message element is named by the part of the DocType before its first "-".
    const QString t = d.docType.section(QLatin1Char('-'), 0, 0);
    const xmlNode *message = t.isEmpty() ? nullptr : child(data, t);

    // The folder is tested before the ResponseHeader, so a document from the Sent folder is not
    // marked as an acknowledgement even if it has one.
    if (folder == G2bFolder::Sent) {
        take(v, QStringLiteral("tradermsgid"), child(request, "TraderMsgId"));
        take(v, QStringLiteral("traderid"), child(request, "TraderId"));
        technicalHeader(v, child(message, "TechnicalHeader"));
        businessHeader(v, child(message, "BusinessHeader"));
        v.insert(QStringLiteral("g2bstatus"), engine::Value::text(QStringLiteral("ZAPRIMLJEN")));
    } else if (response) {
        // No technical header is read for an acknowledgement, so its messageType stays empty.
        d.acknowledgement = true;
        take(v, QStringLiteral("tradermsgid"), child(request, "TraderMsgId"));
        take(v, QStringLiteral("traderid"), child(request, "TraderId"));
        take(v, QStringLiteral("docuuid"), child(response, "DocUuid"));
        take(v, QStringLiteral("rcvtstmp"), child(response, "ReceiveTimestamp"), QLatin1Char('T'));
    } else {
        take(v, QStringLiteral("docuuid"), child(request, "DocUuid"));
        take(v, QStringLiteral("traderid"), child(request, "TraderId"));
        const QString kind = d.docType.left(6).toUpper();
        if (kind == QLatin1String("CC917A")) {
            // The row carries the ids of the document the CC917A refers to.
            const xmlNode *info = child(child(child(data, "CC917A"), "B2GDocumentInfo"), "RequestHeader");
            // docuuid and traderid were already taken from the document's own header. The ids
            // found here replace them, and where one is missing the earlier value stays.
            take(v, QStringLiteral("docuuid"), child(info, "DocUuid"));
            take(v, QStringLiteral("traderid"), child(info, "TraderId"));
            take(v, QStringLiteral("tradermsgid"), child(info, "TraderMsgId"));
        } else if (kind == QLatin1String("CC906A")) {
            const xmlNode *technical = child(message, "TechnicalHeader");
            technicalHeader(v, technical);
            const xmlNode *original = child(message, "OriginalMessageIdentification");
            // The element directly below the message wins; the one in the technical header is used
            // when the first is missing.
            take(v, QStringLiteral("origmsgid"), original ? original : child(technical, "OriginalMessageIdentification"));
        } else if (kind == QLatin1String("DM101A")) {
            take(v, QStringLiteral("movrefnum"), child(message, "DocumentReferenceNumber"));
        } else {
            technicalHeader(v, child(message, "TechnicalHeader"));
            businessHeader(v, child(message, "BusinessHeader"));
        }
    }
    // Serialised while doc still owns the tree. For the other folders the values hold no g2bdata.
    if (folder == G2bFolder::Inbox) v.insert(QStringLiteral("g2bdata"), engine::Value::memo(rootAsXml(doc.get(), root)));
    // Has to follow the header reading above, which supplies msgtype. It stays empty for CC917A
    // and DM101A, whose branches read no technical header.
    d.messageType = d.text(QStringLiteral("msgtype")).trimmed();
    return d;
}

} // namespace customs
