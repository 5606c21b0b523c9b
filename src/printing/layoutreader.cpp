/*
 * Reads a report or label layout from XML into a `ReportLayout`, checking it strictly on the way.
 * `loadLayout` reads the file's bytes, `parseLayout` has libxml2 build the tree, and `Reader`
 * walks the tree element by element. `Reader` stops at the first mistake by throwing
 * `LayoutError`, which `parseLayout` catches and turns into the error text and an empty result. A
 * caller thus gets a whole layout or none, never a half-filled one.
 */
#include "reportlayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <set>

namespace printing {

// The pointers lead into this layout's own vectors, so they hold only while the layout lives and
// its bands are not changed. The order is that of the calls below, not of the page: each group's
// footer follows its header directly, before the detail band.
std::vector<const ReportItem *> ReportLayout::allItems() const
{
    std::vector<const ReportItem *> out;
    auto add = [&out](const Band &b) {
        for (const ReportItem &i : b.items) out.push_back(&i);
    };
    add(title);
    add(pageHeader);
    for (const ReportGroup &g : groups) {
        add(g.header);
        add(g.footer);
    }
    add(detail);
    // Both lists have the same type, so one loop takes all the child walks first and then the
    // summary rows.
    for (const auto *walks : {&children, &summaryRows})
        for (const ChildWalk &w : *walks) {
            add(w.header);
            add(w.detail);
        }
    add(pageFooter);
    add(summary);
    return out;
}

namespace {

// Names must match one of these exactly, letter case included; `font` refuses any other family.
const QStringList kFamilies{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
                            QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Sans Condensed"),
                            QStringLiteral("DejaVu Serif Condensed")};

// Carries the finished message from `Reader::fail` up to `parseLayout`.
struct LayoutError {
    QString message;
};

// libxml2 gives UTF-8 text or null; null becomes an empty string, so callers need no check of
// their own.
QString fromXml(const xmlChar *s) { return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString(); }

QString nameOf(const xmlNode *n) { return fromXml(n->name); }

bool isElement(const xmlNode *n) { return n->type == XML_ELEMENT_NODE; }

// Builds a layout from the document, throwing LayoutError with the file and the item named.
class Reader {
public:
    Reader(QString file) : file_(std::move(file)) {}

    ReportLayout read(xmlNode *root)
    {
        ReportLayout layout;
        layout.file = file_;
        const QString rootName = nameOf(root);
        if (rootName == QLatin1String("labels"))
            layout.labels = true;
        else if (rootName != QLatin1String("report"))
            fail(root, QStringLiteral("korijenski element mora biti <report> ili <labels>"));
        // Only these two endings are held against the root element: "a.LBL" with <report> is
        // refused, while a file with another ending may hold either kind.
        const QString suffix = QFileInfo(file_).suffix().toLower();
        if ((suffix == QLatin1String("lbl") && !layout.labels) || (suffix == QLatin1String("rpt") && layout.labels))
            fail(root, QStringLiteral("datoteka .rpt sadrži <report>, datoteka .lbl <labels>"));
        // The result is not needed; the call is made for its check, which here refuses any
        // attribute on the root.
        attributes(root, {});
        // Names of the elements met so far. Groups, child walks and summary rows may repeat and
        // never enter the set, because the conditions before `insert` already stop the test for
        // them.
        std::set<QString> seen;
        for (xmlNode *c = root->children; c; c = c->next) {
            if (!isElement(c)) {
                checkBlank(c);
                continue;
            }
            const QString name = nameOf(c);
            if (name != QLatin1String("group") && name != QLatin1String("children") &&
                name != QLatin1String("summaryrows") && !seen.insert(name).second)
                fail(c, QStringLiteral("<%1> smije stajati samo jednom").arg(name));
            // An element that belongs to the other kind of layout falls through to the last
            // branch: <detail> on a label sheet is reported as unknown, just like a misspelt name.
            if (name == QLatin1String("header"))
                header(c, layout);
            else if (name == QLatin1String("page"))
                page(c, layout);
            else if (layout.labels && name == QLatin1String("label"))
                label(c, layout);
            else if (!layout.labels && name == QLatin1String("title"))
                layout.title = band(c);
            else if (!layout.labels && name == QLatin1String("pageheader"))
                layout.pageHeader = band(c);
            else if (!layout.labels && name == QLatin1String("group"))
                layout.groups.push_back(group(c));
            else if (!layout.labels && name == QLatin1String("detail"))
                layout.detail = band(c);
            else if (!layout.labels && name == QLatin1String("children"))
                layout.children.push_back(walk(c, QStringLiteral("childheader"), QStringLiteral("childdetail")));
            else if (!layout.labels && name == QLatin1String("summaryrows"))
                layout.summaryRows.push_back(walk(c, QStringLiteral("rowsheader"), QStringLiteral("rowsdetail")));
            else if (!layout.labels && name == QLatin1String("pagefooter"))
                layout.pageFooter = band(c);
            else if (!layout.labels && name == QLatin1String("summary"))
                layout.summary = band(c);
            else if (!layout.labels && name == QLatin1String("columns"))
                columns(c, layout);
            else
                fail(c, QStringLiteral("nepoznat element <%1>").arg(name));
        }
        // These checks wait for the end of the loop because the elements may stand in any order. A
        // label sheet always gets its detail band from <label>; a report may do without one.
        if (layout.labels && !layout.detail.present) fail(root, QStringLiteral("arak naljepnica treba <label>"));
        if (!layout.children.empty() && !layout.detail.present)
            fail(root, QStringLiteral("<children> slijedi pojas <detail>: izvještaj ga mora imati"));
        // Together with the check above, this also keeps <columns> and <children> apart, since
        // <children> needs the detail band that <columns> forbids.
        if (layout.columns.present && layout.detail.present)
            fail(root, QStringLiteral("izvještaj sa <columns> nema <detail>: stupci su njegovi redovi"));
        return layout;
    }

private:
    // Never returns, which is why `flag` and `align` can end in a call to it without a return
    // value. The line number comes from the node, as in "a.rpt, redak 12: ...".
    [[noreturn]] void fail(const xmlNode *n, const QString &what) const
    {
        throw LayoutError{QStringLiteral("%1, redak %2: %3").arg(file_).arg(xmlGetLineNo(n)).arg(what)};
    }

    // The parser keeps the indentation between elements as text nodes; blank ones pass here, and a
    // text node with anything else in it is refused. Comments are not text nodes and pass too.
    void checkBlank(const xmlNode *n) const
    {
        if (n->type == XML_TEXT_NODE && !fromXml(n->content).trimmed().isEmpty())
            fail(n, QStringLiteral("tekst izvan stavke: \"%1\"").arg(fromXml(n->content).trimmed()));
    }

    // The element's attributes; any not in `allowed` is an error.
    std::map<QString, QString> attributes(const xmlNode *n, const std::set<QString> &allowed) const
    {
        std::map<QString, QString> out;
        for (const xmlAttr *a = n->properties; a; a = a->next) {
            const QString name = fromXml(a->name);
            if (!allowed.count(name)) fail(n, QStringLiteral("<%1> nema atribut %2").arg(nameOf(n), name));
            // libxml2 allocates this text and leaves it to the caller, so it is copied into the
            // result and then released with `xmlFree`.
            xmlChar *v = xmlNodeListGetString(n->doc, a->children, 1);
            out[name] = fromXml(v);
            xmlFree(v);
        }
        return out;
    }

    // The content of a node includes the text of everything below it. The callers run `noChildren`
    // first, so what they get is the element's own text.
    QString text(const xmlNode *n) const
    {
        xmlChar *v = xmlNodeGetContent(n);
        QString s = fromXml(v);
        xmlFree(v);
        return s;
    }

    // Looks at child elements only, because <text>, <environment> and the setup elements pass
    // through here and carry text of their own.
    void noChildren(const xmlNode *n) const
    {
        for (const xmlNode *c = n->children; c; c = c->next)
            if (isElement(c)) fail(c, QStringLiteral("<%1> ne sadrži <%2>").arg(nameOf(n), nameOf(c)));
    }

    double number(const xmlNode *n, const std::map<QString, QString> &a, const QString &key, double fallback,
                  bool required = false) const
    {
        // A missing attribute returns the fallback without a range check, or fails when `required`
        // is set.
        const auto it = a.find(key);
        if (it == a.end()) {
            if (required) fail(n, QStringLiteral("<%1> treba atribut %2").arg(nameOf(n), key));
            return fallback;
        }
        bool ok = false;
        // Reads numbers with a decimal point in every locale: "12.5" passes and "12,5" is refused.
        // The limits -10000 and 10000 are themselves allowed.
        const double v = it->second.trimmed().toDouble(&ok);
        if (!ok || v < -10000 || v > 10000)
            fail(n, QStringLiteral("%1=\"%2\" nije broj milimetara").arg(key, it->second));
        return v;
    }

    bool flag(const xmlNode *n, const std::map<QString, QString> &a, const QString &key) const
    {
        // A missing flag counts as false. The two words must be written exactly so; "True" or "1"
        // is an error and not a silent false.
        const auto it = a.find(key);
        if (it == a.end()) return false;
        if (it->second == QLatin1String("true")) return true;
        if (it->second == QLatin1String("false")) return false;
        fail(n, QStringLiteral("%1 je \"true\" ili \"false\"").arg(key));
    }

    void header(xmlNode *n, ReportLayout &layout) const
    {
        attributes(n, {});
        for (xmlNode *c = n->children; c; c = c->next) {
            if (!isElement(c)) {
                checkBlank(c);
                continue;
            }
            const QString name = nameOf(c);
            attributes(c, {});
            noChildren(c);
            if (name == QLatin1String("environment")) {
                // Cleared first, so a repeated <environment> replaces the earlier lines and does
                // not add to them.
                layout.environment.clear();
                for (const QString &l : text(c).split(QLatin1Char('\n'))) {
                    // Each line is trimmed and blank ones are dropped, so the indentation of the
                    // XML does not get into the settings.
                    const QString t = l.trimmed();
                    if (!t.isEmpty()) layout.environment.append(t);
                }
            } else if (name == QLatin1String("setup") || name == QLatin1String("setup2")) {
                // Trimming takes off the line breaks around the text before decoding, which stops
                // at the first character that is not base64 and does not skip it.
                const auto decoded = QByteArray::fromBase64Encoding(text(c).trimmed().toLatin1(),
                                                                    QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded) fail(c, QStringLiteral("<%1> ne sadrži tekst u zapisu base64").arg(name));
                (name == QLatin1String("setup") ? layout.setup : layout.setup2) = *decoded;
            } else {
                fail(c, QStringLiteral("nepoznat element <%1>").arg(name));
            }
        }
    }

    void page(xmlNode *n, ReportLayout &layout) const
    {
        const auto a = attributes(n, {QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("right"),
                                      QStringLiteral("bottom")});
        noChildren(n);
        // Each side has its own default: a <page> that gives only left="15" keeps 10 on the other
        // three. The order is the one QMarginsF takes: left, top, right, bottom.
        layout.margins = QMarginsF(number(n, a, QStringLiteral("left"), 10), number(n, a, QStringLiteral("top"), 10),
                                   number(n, a, QStringLiteral("right"), 10), number(n, a, QStringLiteral("bottom"), 10));
    }

    void label(xmlNode *n, ReportLayout &layout) const
    {
        const auto a = attributes(n, {QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("columns"),
                                      QStringLiteral("column-gap"), QStringLiteral("row-gap")});
        LabelSpec &s = layout.label;
        s.width = number(n, a, QStringLiteral("width"), 0, true);
        s.height = number(n, a, QStringLiteral("height"), 0, true);
        // The count goes through `number` and loses its fraction: "2.9" gives 2, and "0.5" gives
        // 0, which the check below refuses.
        s.columns = int(number(n, a, QStringLiteral("columns"), 1));
        s.columnGap = number(n, a, QStringLiteral("column-gap"), 0);
        s.rowGap = number(n, a, QStringLiteral("row-gap"), 0);
        if (s.width <= 0 || s.height <= 0 || s.columns < 1)
            fail(n, QStringLiteral("naljepnica treba pozitivnu širinu i visinu i barem jedan stupac"));
        // A label's content is stored as the detail band, with the label's height as the band's
        // height. It is in no group, so its sums and counts do not start again per group.
        layout.detail = items(n, s.height, false);
    }

    void columns(xmlNode *n, ReportLayout &layout) const
    {
        const auto a = attributes(n, {QStringLiteral("height"), QStringLiteral("header-height"), QStringLiteral("font"),
                                      QStringLiteral("size"), QStringLiteral("bold"), QStringLiteral("italic")});
        noChildren(n);
        ColumnList &c = layout.columns;
        // Marks the element as given, since the heights and the font alone could not tell it from
        // defaults; `read` tests this mark against the detail band.
        c.present = true;
        c.sourceLine = xmlGetLineNo(n);
        c.rowHeight = number(n, a, QStringLiteral("height"), 5);
        c.headerHeight = number(n, a, QStringLiteral("header-height"), 6);
        c.font = font(n, a);
        // A header height of 0 is allowed, a row height of 0 is not.
        if (c.rowHeight <= 0 || c.headerHeight < 0) fail(n, QStringLiteral("<columns> treba pozitivnu visinu"));
    }

    // `inGroup` is true for the bands of a <group> alone and goes on to the items, where it
    // decides how their sums and counts start again.
    Band band(xmlNode *n, bool inGroup = false) const
    {
        const auto a = attributes(n, {QStringLiteral("height")});
        const double h = number(n, a, QStringLiteral("height"), 0, true);
        // A height of 0 passes; only a negative one is refused.
        if (h < 0) fail(n, QStringLiteral("visina pojasa ne može biti negativna"));
        return items(n, h, inGroup);
    }

    ReportGroup group(xmlNode *n) const
    {
        const auto a = attributes(n, {QStringLiteral("expr")});
        ReportGroup g;
        g.sourceLine = xmlGetLineNo(n);
        const auto it = a.find(QStringLiteral("expr"));
        if (it == a.end()) fail(n, QStringLiteral("<group> treba atribut expr"));
        // Parsed before the bands are read, so a bad group expression is reported ahead of
        // mistakes inside the group.
        g.expr = expression(n, it->second);
        // Header and footer may come in either order, and both may be missing. A second one of the
        // same kind fails the `present` test and ends in the error branch.
        for (xmlNode *c = n->children; c; c = c->next) {
            if (!isElement(c)) {
                checkBlank(c);
                continue;
            }
            const QString name = nameOf(c);
            if (name == QLatin1String("groupheader") && !g.header.present)
                g.header = band(c, true);
            else if (name == QLatin1String("groupfooter") && !g.footer.present)
                g.footer = band(c, true);
            else
                fail(c, QStringLiteral("nepoznat element <%1> u <group>").arg(name));
        }
        return g;
    }

    // A walk's element: `alias` and the bands `headerName` (optional) and `detailName`.
    ChildWalk walk(xmlNode *n, const QString &headerName, const QString &detailName) const
    {
        // Kept for the messages, because this method serves both <children> and <summaryrows>.
        const QString element = nameOf(n);
        const auto a = attributes(n, {QStringLiteral("alias")});
        ChildWalk w;
        w.sourceLine = xmlGetLineNo(n);
        const auto it = a.find(QStringLiteral("alias"));
        if (it == a.end() || it->second.trimmed().isEmpty())
            fail(n, QStringLiteral("<%1> treba atribut alias").arg(element));
        w.alias = it->second.trimmed();
        // The bands are matched against the names the caller passed, so <childdetail> inside
        // <summaryrows> is an unknown element.
        for (xmlNode *c = n->children; c; c = c->next) {
            if (!isElement(c)) {
                checkBlank(c);
                continue;
            }
            const QString name = nameOf(c);
            if (name == headerName && !w.header.present)
                w.header = band(c);
            else if (name == detailName && !w.detail.present)
                w.detail = band(c);
            else
                fail(c, QStringLiteral("nepoznat element <%1> u <%2>").arg(name, element));
        }
        if (!w.detail.present) fail(n, QStringLiteral("<%1> treba <%2>").arg(element, detailName));
        // Runs once both bands are complete, and reports the line of the walk's element and not
        // that of the field.
        for (const Band *b : {&w.header, &w.detail})
            for (const ReportItem &i : b->items)
                if (i.calc != ReportItem::Calc::None) fail(n, QStringLiteral("u <%1> se ne zbraja i ne broji").arg(element));
        return w;
    }

    // Expressions are parsed while the layout loads, so a mistake in one shows up with its file
    // and line before any printing starts. `why` carries the parser's own explanation into the
    // message.
    engine::Expression expression(const xmlNode *n, const QString &text) const
    {
        QString why;
        auto e = engine::Expression::parse(text, &why);
        if (!e) fail(n, QStringLiteral("<%1 expr=\"%2\">: %3").arg(nameOf(n), text, why));
        return *e;
    }

    FontSpec font(const xmlNode *n, const std::map<QString, QString> &a) const
    {
        // Attributes that are not given leave the family and size at the defaults of `FontSpec`.
        // Sizes from 2 to 200 are accepted, both ends included.
        FontSpec f;
        if (const auto it = a.find(QStringLiteral("font")); it != a.end()) {
            if (!kFamilies.contains(it->second))
                fail(n, QStringLiteral("nepoznat font \"%1\" (samo obitelji DejaVu)").arg(it->second));
            f.family = it->second;
        }
        if (const auto it = a.find(QStringLiteral("size")); it != a.end()) {
            bool ok = false;
            f.size = it->second.toDouble(&ok);
            if (!ok || f.size < 2 || f.size > 200) fail(n, QStringLiteral("size=\"%1\" nije veličina fonta").arg(it->second));
        }
        f.bold = flag(n, a, QStringLiteral("bold"));
        f.italic = flag(n, a, QStringLiteral("italic"));
        return f;
    }

    ReportItem::Align align(const xmlNode *n, const std::map<QString, QString> &a) const
    {
        // A missing attribute means left; an unknown word is an error and does not fall back to
        // left.
        const auto it = a.find(QStringLiteral("align"));
        if (it == a.end() || it->second == QLatin1String("left")) return ReportItem::Align::Left;
        if (it->second == QLatin1String("center")) return ReportItem::Align::Center;
        if (it->second == QLatin1String("right")) return ReportItem::Align::Right;
        fail(n, QStringLiteral("align je left, center ili right"));
    }

    QRectF rect(const xmlNode *n, const std::map<QString, QString> &a) const
    {
        // All four values are required. The position may be negative, and a width or height of 0
        // passes.
        const QRectF r(number(n, a, QStringLiteral("x"), 0, true), number(n, a, QStringLiteral("y"), 0, true),
                       number(n, a, QStringLiteral("width"), 0, true), number(n, a, QStringLiteral("height"), 0, true));
        if (r.width() < 0 || r.height() < 0) fail(n, QStringLiteral("širina i visina stavke ne mogu biti negativne"));
        return r;
    }

    Band items(xmlNode *n, double height, bool inGroup) const
    {
        // Shared by <text> and <field>; <field> works on a copy to which it adds its own four
        // names, so this set stays as it is.
        static const std::set<QString> textAttrs{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                                                 QStringLiteral("height"), QStringLiteral("align"), QStringLiteral("font"),
                                                 QStringLiteral("size"), QStringLiteral("bold"), QStringLiteral("italic"),
                                                 QStringLiteral("grow")};
        Band b;
        b.present = true;
        b.height = height;
        // Items are stored in the order of the file.
        for (xmlNode *c = n->children; c; c = c->next) {
            if (!isElement(c)) {
                checkBlank(c);
                continue;
            }
            const QString name = nameOf(c);
            ReportItem it;
            it.sourceLine = xmlGetLineNo(c);
            if (name == QLatin1String("text")) {
                const auto a = attributes(c, textAttrs);
                noChildren(c);
                it.kind = ReportItem::Kind::Text;
                it.rect = rect(c, a);
                // The text is trimmed at both ends, so it may stand on a line of its own in the
                // XML; blanks wanted at an end are lost.
                it.text = text(c).trimmed();
                it.align = align(c, a);
                it.font = font(c, a);
                it.grow = flag(c, a, QStringLiteral("grow"));
                // The label only identifies the item and holds at most the first 30 characters;
                // `it.text` keeps the whole text.
                it.label = QStringLiteral("tekst \"%1\"").arg(it.text.left(30));
            } else if (name == QLatin1String("field")) {
                std::set<QString> allowed = textAttrs;
                allowed.insert({QStringLiteral("expr"), QStringLiteral("format"), QStringLiteral("calc"), QStringLiteral("reset")});
                const auto a = attributes(c, allowed);
                noChildren(c);
                it.kind = ReportItem::Kind::Field;
                it.rect = rect(c, a);
                const auto e = a.find(QStringLiteral("expr"));
                if (e == a.end()) fail(c, QStringLiteral("<field> treba atribut expr"));
                it.expr = expression(c, e->second);
                // Taken over as written; the format is not checked here.
                if (const auto f = a.find(QStringLiteral("format")); f != a.end()) it.format = f->second;
                it.align = align(c, a);
                it.font = font(c, a);
                it.grow = flag(c, a, QStringLiteral("grow"));
                it.label = QStringLiteral("polje %1").arg(e->second);
                calc(c, a, inGroup, it);
            } else if (name == QLatin1String("line")) {
                const auto a = attributes(c, {QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2"),
                                              QStringLiteral("y2"), QStringLiteral("pen")});
                noChildren(c);
                it.kind = ReportItem::Kind::Line;
                // The end points need no order, so a line may run to the left or upwards, unlike a
                // box, whose width and height must not be negative.
                it.line = QLineF(number(c, a, QStringLiteral("x1"), 0, true), number(c, a, QStringLiteral("y1"), 0, true),
                                 number(c, a, QStringLiteral("x2"), 0, true), number(c, a, QStringLiteral("y2"), 0, true));
                it.pen = number(c, a, QStringLiteral("pen"), 0.2);
                it.label = QStringLiteral("crta");
            } else if (name == QLatin1String("box")) {
                const auto a = attributes(c, {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                                              QStringLiteral("height"), QStringLiteral("pen"), QStringLiteral("fill")});
                noChildren(c);
                it.kind = ReportItem::Kind::Box;
                it.rect = rect(c, a);
                it.pen = number(c, a, QStringLiteral("pen"), 0.2);
                if (const auto f = a.find(QStringLiteral("fill")); f != a.end()) {
                    // Takes the forms QColor knows, such as "#ff0000" or "red". Without the
                    // attribute the item keeps its default fill.
                    it.fill = QColor::fromString(f->second);
                    if (!it.fill.isValid()) fail(c, QStringLiteral("fill=\"%1\" nije boja").arg(f->second));
                }
                it.label = QStringLiteral("okvir");
            } else if (name == QLatin1String("image")) {
                const auto a = attributes(c, {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                                              QStringLiteral("height"), QStringLiteral("file")});
                noChildren(c);
                it.kind = ReportItem::Kind::Image;
                it.rect = rect(c, a);
                const auto f = a.find(QStringLiteral("file"));
                if (f == a.end()) fail(c, QStringLiteral("<image> treba atribut file"));
                // A relative name counts from the folder of the layout file and not from the
                // working directory: "logo.png" in "/forms/a.rpt" is read from "/forms/logo.png".
                const QString path = QFileInfo(f->second).isAbsolute()
                                         ? f->second
                                         : QFileInfo(file_).absoluteDir().filePath(f->second);
                // The picture is loaded together with the layout, so a missing or unreadable one
                // makes the whole layout fail.
                if (!it.image.load(path)) fail(c, QStringLiteral("slika %1 ne može se pročitati").arg(f->second));
                it.label = QStringLiteral("slika %1").arg(f->second);
            } else {
                fail(c, QStringLiteral("nepoznat element <%1>").arg(name));
            }
            // `it` is moved away here, and each pass starts with a new item, so no setting of one
            // item reaches the next.
            b.items.push_back(std::move(it));
        }
        return b;
    }

    void calc(const xmlNode *n, const std::map<QString, QString> &a, bool inGroup, ReportItem &it) const
    {
        const auto c = a.find(QStringLiteral("calc"));
        const auto r = a.find(QStringLiteral("reset"));
        // A field without `calc` is a plain one; `reset` on it would have no effect, so it is
        // refused.
        if (c == a.end()) {
            if (r != a.end()) fail(n, QStringLiteral("reset pripada polju s atributom calc"));
            return;
        }
        if (c->second == QLatin1String("sum"))
            it.calc = ReportItem::Calc::Sum;
        else if (c->second == QLatin1String("count"))
            it.calc = ReportItem::Calc::Count;
        else
            fail(n, QStringLiteral("calc je sum ili count"));
        // The band sets the default: in a group's header or footer the value starts again per
        // group, elsewhere it runs over the report. In a <groupfooter>, reset="report" turns this
        // true into false; in a <summary>, reset="group" is an error.
        it.resetPerGroup = inGroup;
        if (r != a.end()) {
            if (r->second == QLatin1String("report"))
                it.resetPerGroup = false;
            else if (r->second == QLatin1String("group") && inGroup)
                it.resetPerGroup = true;
            else
                fail(n, QStringLiteral("reset je \"report\", ili \"group\" u pojasu grupe"));
        }
    }

    // Names the file in every message, and also gives the ending that `read` checks and the folder
    // that relative pictures are looked up in.
    QString file_;
};

// What libxml2 allocates must go back through its own functions and not through `delete`; these
// two types let `unique_ptr` do that on every way out.
struct DocFree {
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
struct CtxtFree {
    void operator()(xmlParserCtxt *c) const { xmlFreeParserCtxt(c); }
};

} // namespace

// `error` may be null, in which case the failure shows in the empty result alone. On success it is
// left untouched.
std::optional<ReportLayout> parseLayout(const QByteArray &xml, const QString &file, QString *error)
{
    // Declared before the document, so it is destroyed after it; it must also outlive the failed
    // read, because the error position is taken from it.
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt) {
        if (error) *error = QStringLiteral("%1: nema dovoljno memorije").arg(file);
        return std::nullopt;
    }
    // A named variable, because the call below gets a bare pointer into these bytes.
    const QByteArray url = file.toUtf8();
    // No network, no DTD, no entity expansion: a layout is plain data.
    std::unique_ptr<xmlDoc, DocFree> doc(xmlCtxtReadMemory(ctxt.get(), xml.constData(), int(xml.size()), url.constData(),
                                                           nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        // The error record may be missing, and then line and column are given as 0. libxml2 keeps
        // the column in `int2`.
        const xmlError *e = xmlCtxtGetLastError(ctxt.get());
        if (error)
            *error = QStringLiteral("%1, redak %2, stupac %3: XML nije ispravno napisan")
                         .arg(file)
                         .arg(e ? e->line : 0)
                         .arg(e ? e->int2 : 0);
        return std::nullopt;
    }
    // A DOCTYPE creates the internal subset even when it declares nothing, so this test finds
    // every such declaration. It comes after parsing, because the parser itself accepts one.
    if (doc->intSubset || doc->extSubset) {
        if (error) *error = QStringLiteral("%1: obrazac ne smije imati deklaraciju vrste dokumenta (DOCTYPE)").arg(file);
        return std::nullopt;
    }
    // The layout holds copies of all texts and no libxml2 pointers, so the tree can be freed on
    // return. A document that parsed has a root element, so `read` does not get null.
    try {
        return Reader(file).read(xmlDocGetRootElement(doc.get()));
    } catch (const LayoutError &e) {
        if (error) *error = e.message;
        return std::nullopt;
    }
}

std::optional<ReportLayout> loadLayout(const QString &path, QString *error)
{
    QFile f(path);
    // The file's existence is asked only after the open has failed, to choose between the two
    // messages.
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QFileInfo::exists(path) ? QStringLiteral("%1: datoteka se ne može otvoriti").arg(path)
                                             : QStringLiteral("%1: datoteka ne postoji").arg(path);
        return std::nullopt;
    }
    // The bytes go over undecoded, so the encoding named in the XML declaration holds. `path`
    // serves both as the name in messages and as the base for pictures.
    return parseLayout(f.readAll(), path, error);
}

} // namespace printing
