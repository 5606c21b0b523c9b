#include "g2banswer.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace customs {

namespace {

struct DocFree {
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

const xmlChar *x(const char *s) { return reinterpret_cast<const xmlChar *>(s); }

Doc parse(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.trimmed().isEmpty()) return nullptr;
    // No network, no DTD loading, no entity expansion: the stored text is the customs' document.
    return Doc(xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

/// Whether `n` is the element `local` of the customs' prefix `prefix`: its local name, and its
/// namespace that of the prefix where the document binds the prefix in scope.
bool named(const xmlNode *n, const char *local, const char *prefix)
{
    if (!n || n->type != XML_ELEMENT_NODE || xmlStrcmp(n->name, x(local)) != 0) return false;
    const xmlNs *bound = xmlSearchNs(n->doc, const_cast<xmlNode *>(n), x(prefix));
    if (!bound) return true;
    return n->ns && xmlStrEqual(n->ns->href, bound->href);
}

const xmlNode *child(const xmlNode *parent, const char *local, const char *prefix)
{
    if (!parent) return nullptr;
    for (const xmlNode *c = parent->children; c; c = c->next)
        if (named(c, local, prefix)) return c;
    return nullptr;
}

QString content(const xmlNode *n)
{
    if (!n) return QString();
    xmlChar *text = xmlNodeGetContent(n);
    const QString out = QString::fromUtf8(reinterpret_cast<const char *>(text));
    xmlFree(text);
    return out;
}

/// The data element of the document: root / Content / Data.
const xmlNode *dataElement(xmlDoc *doc)
{
    const xmlNode *root = doc ? xmlDocGetRootElement(doc) : nullptr;
    return child(child(root, "Content", "b2g"), "Data", "b2g");
}

/// The message: the first element below the data element.
const xmlNode *message(xmlDoc *doc)
{
    const xmlNode *data = dataElement(doc);
    if (!data) return nullptr;
    for (const xmlNode *c = data->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return c;
    return nullptr;
}

/// The digits of a head part "XXX(n)" from its 5th character on, with every ")" removed; with
/// `two`, only the 5th and 6th character.
QString number(const QString &head, bool two)
{
    QString n = two ? head.mid(4, 2) : head.mid(4);
    return n.remove(QLatin1Char(')'));
}

} // namespace

std::vector<FunctionalError> functionalErrors(const QString &g2bdata)
{
    std::vector<FunctionalError> out;
    const Doc doc = parse(g2bdata);
    const xmlNode *msg = message(doc.get());
    if (!named(msg, "CC906A", "CC906A")) return out;
    for (const xmlNode *c = msg->children; c; c = c->next) {
        if (!named(c, "FunctionalError", "CC906A")) continue;
        FunctionalError e;
        e.type = content(child(c, "ErrorType", "ct"));
        e.pointer = content(child(c, "ErrorPointer", "ct"));
        e.reason = content(child(c, "ErrorReason", "ct"));
        out.push_back(e);
    }
    return out;
}

std::optional<QByteArray> accompanyingDocument(const QString &g2bdata)
{
    const Doc doc = parse(g2bdata);
    const xmlNode *document = child(child(dataElement(doc.get()), "DM101A", "DM101A"), "AccompanyingDocument", "DM101A");
    if (!document) return std::nullopt;
    // Base64 in XML is often broken into lines; the line breaks are no part of it.
    QByteArray text = content(document).toLatin1();
    text.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\r', QByteArray()).replace('\t', QByteArray());
    if (text.isEmpty()) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    return decoded.decoded;
}

QString decodeErrorPointer(const QString &pointer)
{
    const QString head = pointer.section(QLatin1Char('.'), 0, 0);
    const QString rest = pointer.contains(QLatin1Char('.')) ? decodeErrorPointer(pointer.section(QLatin1Char('.'), 1, 1)) : QString();
    const QString arrow = QStringLiteral(" => ") + rest;
    if (head == QLatin1String("HEA")) return QStringLiteral("ZAGLAVLJE") + arrow;
    // Items and parties are named by their whole number: an item 123 is not item 12.
    if (head.startsWith(QLatin1String("GDS("))) return QStringLiteral("STAVKA") + number(head, false) + arrow;
    if (head.startsWith(QLatin1String("AR2(")) || head.startsWith(QLatin1String("GS2(")))
        return head + number(head, true) + QStringLiteral(")") + arrow;
    if (head.startsWith(QLatin1String("CE2("))) return QStringLiteral("PRIMATELJ") + number(head, false) + QStringLiteral(")") + arrow;
    if (head.startsWith(QLatin1String("CO2(")))
        return QStringLiteral("POŠILJATELJ") + number(head, false) + QStringLiteral(")") + arrow;
    if (head.startsWith(QLatin1String("CTC"))) return QStringLiteral("PRIJEVOZNIK") + arrow;
    return pointer;
}

QString ruleKey(const QString &code) { return code.toUpper().leftJustified(10, QLatin1Char(' '), true); }

} // namespace customs
