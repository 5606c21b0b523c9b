/*
 * Reads dashboard XML with libxml2 into a DashboardDef. loadDashboardFile hands the bytes of a
 * file to loadDashboardText, which parses them, refuses malformed text, a DOCTYPE or a missing
 * root, and gives the root to Loader. Loader walks down the tree, and resolveHandler decides from
 * an element's class or tag which load method reads it. Problems have two levels: a refused
 * document gives status Failed and an error text, while an ElementError is caught by the nearest
 * guarded(), becomes a note, and loading goes on with the next element.
 */
#include "dashboardloader.h"

#include "engine/value.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace shell {

namespace {

/// The handler classes an element can name, by module and class.
enum class Handler { None, Dashboard, Menu, Toolbar, Pad, Item, Navigator, Folder, FolderItem,
                     NavToolbar };
// The module in which a class attribute without a "." is looked up.
enum class Module { Xmlrsc, Genclass };

// Both names are lowered to match the lower-case table, so letter case in the file does not
// matter. A pair that is not in the table gives None.
Handler knownHandler(const QString &module, const QString &className)
{
    struct Entry { const char *module; const char *className; Handler handler; };
    static const Entry entries[] = {
        {"xmlrsc", "menu_handler", Handler::Menu},
        {"xmlrsc", "toolbar_handler", Handler::Toolbar},
        {"xmlrsc", "pad_handler", Handler::Pad},
        {"xmlrsc", "item_handler", Handler::Item},
        {"genclass_xmlrsc", "navigator_folderitem_handler", Handler::FolderItem},
        {"genclass_xmlrsc", "navigator_folder_handler", Handler::Folder},
        {"genclass_xmlrsc", "xtbrstdmanagednav_handler", Handler::NavToolbar},
        {"genclass_xmlrsc", "navigator_handler", Handler::Navigator},
        {"genclass_xmlrsc", "dashboard_handler", Handler::Dashboard},
    };
    const QString m = module.toLower();
    const QString c = className.toLower();
    for (const Entry &e : entries)
        if (m == QLatin1String(e.module) && c == QLatin1String(e.className))
            return e.handler;
    return Handler::None;
}

/// The handler of an element: named by its class attribute ("module.class" or a class of the
/// looking module), or by `lookupName` + "_handler" in module xmlrsc when it has none.
Handler resolveHandler(const QString &lookupName, const std::optional<QString> &classValue,
                       Module lookingModule)
{
    // A missing attribute and an empty one differ here: an empty class goes on as the name
    // "_handler", which matches nothing.
    if (!classValue)
        return knownHandler(QStringLiteral("xmlrsc"), lookupName + QStringLiteral("_handler"));
    // The last "." divides module from class: "genclass.navigator" is looked up as
    // "genclass_xmlrsc" and "navigator_handler" and gives Navigator.
    const qsizetype dot = classValue->lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        return knownHandler(classValue->left(dot) + QStringLiteral("_xmlrsc"),
                            classValue->mid(dot + 1) + QStringLiteral("_handler"));
    return knownHandler(lookingModule == Module::Xmlrsc ? QStringLiteral("xmlrsc")
                                                        : QStringLiteral("genclass_xmlrsc"),
                        *classValue + QStringLiteral("_handler"));
}

QString fromXml(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

const xmlChar *xmlText(const char *s)
{
    return reinterpret_cast<const xmlChar *>(s);
}

QString tagName(const xmlNode *node)
{
    const QString local = fromXml(node->name);
    // The prefix stays in front, so "x:Menu" does not pass the tests for tags that start with
    // "Menu".
    if (node->ns && node->ns->prefix)
        return fromXml(node->ns->prefix) + QLatin1Char(':') + local;
    return local;
}

/// An attribute without namespace, by its exact (case-sensitive) name.
std::optional<QString> attribute(xmlNode *node, const char *name)
{
    xmlChar *value = xmlGetNoNsProp(node, xmlText(name));
    if (!value)
        return std::nullopt;
    // libxml2 returns an allocated copy that the caller must free, so the text is taken into a
    // QString before xmlFree.
    QString text = fromXml(value);
    xmlFree(value);
    return text;
}

QString attributeText(xmlNode *node, const char *name)
{
    return attribute(node, name).value_or(QString());
}

QString trimmedAttribute(xmlNode *node, const char *name)
{
    return engine::alltrim(attributeText(node, name));
}

bool isTextNode(const xmlNode *node)
{
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE;
}

/// Text that is more than white space: the only node besides elements that counts.
bool isStrayText(const xmlNode *node)
{
    return isTextNode(node) && !fromXml(node->content).trimmed().isEmpty();
}

bool isMemberName(const QString &name)
{
    // Accepts "nav_1" but neither "1nav" nor an empty name, so callers need no separate test for a
    // missing name.
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return rule.match(name).hasMatch();
}

/// An error in an element: its message goes to the notes and the rest of the element is skipped.
struct ElementError {
    QString message;
};

// Builds one DashboardDef from the root down. Most load methods check their own attributes first,
// append the new definition to the parent's list and only then visit the children, so a bad child
// leaves its parent and earlier siblings in the result.
class Loader {
public:
    explicit Loader(QString source) : source_(std::move(source)) {}

    DashboardLoad load(xmlNode *root)
    {
        DashboardLoad result;
        const QString tag = tagName(root);
        // The tag alone is not enough: without a class the lookup goes to module xmlrsc, which has
        // no dashboard handler. The root needs class "genclass.dashboard", in any letter case.
        if (!tag.startsWith(QLatin1String("Dashboard"))
            || resolveHandler(tag, attribute(root, "class"), Module::Xmlrsc)
                   != Handler::Dashboard) {
            result.status = DashboardLoad::Status::NoDashboard;
            return result;
        }
        for (xmlNode *child = root->children; child; child = child->next) {
            if (isStrayText(child)) {
                // Stray text directly under the root refuses the whole document. A fresh result is
                // returned, so the parts and notes collected so far are dropped with it.
                DashboardLoad failure;
                failure.status = DashboardLoad::Status::Failed;
                failure.error = strayTextMessage(child, tag);
                return failure;
            }
            if (child->type != XML_ELEMENT_NODE)
                continue;
            loadDashboardChild(child, result.dashboard);
        }
        result.status = DashboardLoad::Status::Loaded;
        return result;
    }

private:
    QString where(const xmlNode *node, const QString &tag) const
    {
        // Gives for example "menu.xml, redak 12: Item", the common beginning of the notes and of
        // stray text errors.
        return QStringLiteral("%1, redak %2: %3").arg(source_).arg(xmlGetLineNo(node)).arg(tag);
    }

    QString strayTextMessage(const xmlNode *text, const QString &parentTag) const
    {
        // Line breaks and runs of blanks shrink to single spaces before the text is cut at 40
        // characters, so a message stays on one line.
        QString shown = fromXml(text->content).simplified();
        if (shown.size() > 40)
            shown = shown.left(40) + QStringLiteral("...");
        return QStringLiteral("%1 – neočekivani tekst \"%2\"").arg(where(text, parentTag), shown);
    }

    /// Runs one element's handler; an error in it becomes a note and ends that element only.
    template<typename Fn>
    void guarded(DashboardDef &dashboard, Fn &&fn)
    {
        // What the handler appended before the throw stays in the dashboard. Guards nest, and the
        // innermost one ends the error, so the siblings of a faulty element are still read.
        try {
            fn();
        } catch (const ElementError &e) {
            dashboard.notes << e.message;
        }
    }

    // It throws, so callers need no return after it, but they must run inside guarded(), or the
    // exception would leave the loader.
    [[noreturn]] void fail(const xmlNode *node, const QString &problem) const
    {
        throw ElementError{QStringLiteral("%1 – %2").arg(where(node, tagName(node)), problem)};
    }

    /// Visits the element children of a node in order; stray text among them is an error of
    /// `owner` that ends the visit (the children before it stay built).
    template<typename Fn>
    void forEachChildElement(xmlNode *owner, Fn &&fn) const
    {
        for (xmlNode *child = owner->children; child; child = child->next) {
            if (isStrayText(child))
                throw ElementError{strayTextMessage(child, tagName(owner))};
            if (child->type == XML_ELEMENT_NODE)
                fn(child);
        }
    }

    // Stray text counts as a child, so a line holding nothing but text is treated as a submenu,
    // and the visit of its children then reports that text. Comments and white space do not count.
    bool hasChildren(const xmlNode *node) const
    {
        for (const xmlNode *child = node->children; child; child = child->next)
            if (child->type == XML_ELEMENT_NODE || isStrayText(child))
                return true;
        return false;
    }

    void loadDashboardChild(xmlNode *node, DashboardDef &dashboard)
    {
        const QString tag = tagName(node);
        // Tags are matched by their beginning, so "Menu1" passes too, but it needs a class
        // attribute, as "menu1_handler" is not in the table. Other tags are passed over without a
        // note.
        static const char *const expected[] = {"Menu", "Toolbar", "Object", "Navigator"};
        bool known = false;
        for (const char *name : expected)
            known = known || tag.startsWith(QLatin1String(name));
        if (!known)
            return;
        // From here the handler decides and not the tag: an Object element with class "navigator"
        // gives a side bar, while a Navigator element without a class gives nothing.
        switch (resolveHandler(tag, attribute(node, "class"), Module::Genclass)) {
        case Handler::Menu:
            guarded(dashboard, [&] { loadMenuBar(node, dashboard); });
            break;
        case Handler::Navigator:
            guarded(dashboard, [&] { loadSideBar(node, dashboard); });
            break;
        case Handler::NavToolbar:
            guarded(dashboard, [&] { loadToolbar(node, dashboard); });
            break;
        default: // a Toolbar element, or no handler: nothing is built
            break;
        }
    }

    void loadMenuBar(xmlNode *node, DashboardDef &dashboard)
    {
        MenuBarDef bar;
        bar.name = attributeText(node, "name");
        if (bar.name.isEmpty())
            fail(node, QStringLiteral("nije zadan naziv (name)"));
        dashboard.menuBars.push_back(bar);
        // The reference holds only while nothing more is appended to menuBars; the handlers below
        // add just to the bar's pads, their lines and the notes.
        MenuBarDef &added = dashboard.menuBars.back();
        guarded(dashboard, [&] {
            forEachChildElement(node, [&](xmlNode *child) {
                const QString tag = tagName(child);
                if (tag.startsWith(QLatin1String("Pad"))
                    && resolveHandler(tag, attribute(child, "class"), Module::Xmlrsc)
                           == Handler::Pad)
                    guarded(dashboard, [&] { loadPad(child, added, dashboard); });
            });
        });
    }

    void loadPad(xmlNode *node, MenuBarDef &bar, DashboardDef &dashboard)
    {
        MenuPad pad;
        pad.name = attributeText(node, "name");
        pad.prompt = trimmedAttribute(node, "prompt");
        // The pad goes in with no lines, and loadLines fills the stored copy, since the local
        // `pad` is no longer connected with it.
        bar.pads.push_back(pad);
        loadLines(node, bar.pads.back().lines, dashboard);
    }

    /// The Item children of a pad or of a line with a submenu.
    void loadLines(xmlNode *node, std::vector<MenuLine> &lines, DashboardDef &dashboard)
    {
        guarded(dashboard, [&] {
            forEachChildElement(node, [&](xmlNode *child) {
                const QString tag = tagName(child);
                if (tag.startsWith(QLatin1String("Item"))
                    && resolveHandler(tag, attribute(child, "class"), Module::Xmlrsc)
                           == Handler::Item)
                    guarded(dashboard, [&] { loadLine(child, lines, dashboard); });
            });
        });
    }

    void loadLine(xmlNode *node, std::vector<MenuLine> &lines, DashboardDef &dashboard)
    {
        MenuLine line;
        const QString idText = attributeText(node, "id");
        // The fraction is dropped before the test, so 12.7 counts as 12 and 0.9 as 0, which is
        // refused. The range is tested on the double because converting a value too large for int
        // is undefined.
        const double id = std::trunc(engine::leadingNumber(idText, QLatin1Char('.')));
        if (id < 1 || id > std::numeric_limits<int>::max())
            fail(node, QStringLiteral("neispravan broj stavke (id) \"%1\"").arg(idText));
        line.id = int(id);
        line.name = attributeText(node, "name");
        line.prompt = trimmedAttribute(node, "prompt");
        line.image = trimmedAttribute(node, "image");
        line.keyName = trimmedAttribute(node, "keyName");
        line.keyLabel = trimmedAttribute(node, "keyLabel");
        line.message = trimmedAttribute(node, "message");
        // This decides whether the command is read at all: a line with children keeps an empty
        // one, even if the attribute is there.
        line.hasSubmenu = hasChildren(node);
        if (!line.hasSubmenu)
            line.command = trimmedAttribute(node, "command");

        // A line number defined again in the same list redefines that line in its place.
        MenuLine *slot = nullptr;
        for (MenuLine &existing : lines)
            if (existing.id == line.id)
                slot = &existing;
        // Ids 1, 2, 1 leave two lines, the second definition of 1 in first place and then 2.
        // `line` has no children yet, so the assignment also clears the submenu of the earlier
        // definition.
        if (slot)
            *slot = line;
        else
            lines.push_back(line);
        if (line.hasSubmenu) {
            // Children must go into the stored line, as `line` was only copied there. The
            // recursion appends to defined.lines and not to `lines`, so the reference stays valid.
            MenuLine &defined = slot ? *slot : lines.back();
            loadLines(node, defined.lines, dashboard);
        }
    }

    void loadSideBar(xmlNode *node, DashboardDef &dashboard)
    {
        SideBarDef bar;
        bar.name = attributeText(node, "name");
        if (!isMemberName(bar.name))
            fail(node, QStringLiteral("neispravan naziv (name) \"%1\"").arg(bar.name));
        // A bar with a bad name never gets here: fail() has thrown, and its folders are skipped
        // with it.
        dashboard.sideBars.push_back(bar);
        SideBarDef &added = dashboard.sideBars.back();
        guarded(dashboard, [&] {
            forEachChildElement(node, [&](xmlNode *child) {
                // "FolderItem" starts with "Folder" too, so a button placed straight under the
                // side bar passes this test and can be reported below.
                if (!tagName(child).startsWith(QLatin1String("Folder")))
                    return;
                // Without a class the lookup goes to module xmlrsc, which knows no folder, so such
                // an element is passed over without a note. Class "navigator_folder" or
                // "genclass.navigator_folder" is found.
                const Handler handler = resolveHandler(QStringLiteral("Navigator_Folder"),
                                                       attribute(child, "class"), Module::Genclass);
                if (handler == Handler::Folder)
                    guarded(dashboard, [&] { loadFolder(child, added, dashboard); });
                else if (handler == Handler::FolderItem)
                    guarded(dashboard, [&] { fail(child, noFolderProblem()); });
            });
        });
    }

    // Both the tag and the class must fit; as with folders, a FolderItem without a class is not
    // recognised.
    static bool isFolderItem(xmlNode *node)
    {
        return tagName(node).startsWith(QLatin1String("FolderItem"))
            && resolveHandler(QStringLiteral("Navigator_FolderItem"), attribute(node, "class"),
                              Module::Genclass)
                   == Handler::FolderItem;
    }

    static QString noFolderProblem() { return QStringLiteral("gumb nije unutar mape (Folder)"); }

    void loadFolder(xmlNode *node, SideBarDef &bar, DashboardDef &dashboard)
    {
        SideBarFolder folder;
        folder.name = attributeText(node, "name");
        folder.prompt = trimmedAttribute(node, "prompt");
        if (!isMemberName(folder.name))
            fail(node, QStringLiteral("neispravan ključ mape (name) \"%1\"").arg(folder.name));
        // The builder addresses folders by name when it adds buttons, so a name may occur once in
        // a bar. "Main" and "MAIN" count as the same, and the second is refused together with its
        // buttons.
        for (const SideBarFolder &existing : bar.folders)
            if (existing.name.compare(folder.name, Qt::CaseInsensitive) == 0)
                fail(node, QStringLiteral("mapa \"%1\" već postoji").arg(folder.name));
        bar.folders.push_back(folder);
        SideBarFolder &added = bar.folders.back();
        guarded(dashboard, [&] {
            forEachChildElement(node, [&](xmlNode *child) {
                if (isFolderItem(child))
                    guarded(dashboard, [&] { loadButton(child, added, dashboard); });
            });
        });
    }

    void loadButton(xmlNode *node, SideBarFolder &folder, DashboardDef &dashboard)
    {
        SideBarButton button;
        button.prompt = trimmedAttribute(node, "prompt");
        button.image = trimmedAttribute(node, "image");
        button.message = trimmedAttribute(node, "message");
        button.command = trimmedAttribute(node, "command");
        // No attribute is checked, so a button without prompt or command is kept as it is. It is
        // stored before the visit below, and an error in its content does not remove it.
        folder.buttons.push_back(button);
        // Buttons nested in a button belong to no folder.
        guarded(dashboard, [&] {
            forEachChildElement(node, [&](xmlNode *child) {
                if (isFolderItem(child))
                    guarded(dashboard, [&] { fail(child, noFolderProblem()); });
            });
        });
    }

    void loadToolbar(xmlNode *node, DashboardDef &dashboard)
    {
        ToolbarDef toolbar;
        toolbar.name = attributeText(node, "name");
        if (!isMemberName(toolbar.name))
            fail(node, QStringLiteral("neispravan naziv (name) \"%1\"").arg(toolbar.name));
        // Only the name is read. Children of a toolbar element are not visited, so text or
        // elements inside it give no note.
        dashboard.toolbars.push_back(toolbar);
    }

    QString source_;
};

// Deleters for unique_ptr, so that the document and the parser context are released on each early
// return of loadDashboardText.
struct DocFree {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
struct CtxtFree {
    void operator()(xmlParserCtxt *ctxt) const { xmlFreeParserCtxt(ctxt); }
};

/// The first error the parser reports (later ones follow from it).
struct FirstError {
    bool seen = false;
    int line = 0;
    QString message;
};

// libxml2 passes the parser context as user data, and its _private field leads to the FirstError
// of this parse. Warnings lie below XML_ERR_ERROR and do not count as errors.
void keepFirstError(void *userData, xmlErrorPtr error)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(userData);
    auto *first = static_cast<FirstError *>(ctxt->_private);
    if (!first || first->seen || !error || error->level < XML_ERR_ERROR)
        return;
    first->seen = true;
    first->line = error->line;
    // libxml2 ends its messages with a line break, which trimming removes before the text is put
    // into a sentence.
    first->message = error->message ? QString::fromUtf8(error->message).trimmed() : QString();
}

DashboardLoad failed(const QString &error)
{
    DashboardLoad result;
    result.status = DashboardLoad::Status::Failed;
    result.error = error;
    return result;
}

} // namespace

DashboardLoad loadDashboardText(const QByteArray &xml, const QString &source)
{
    xmlInitParser();
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        return failed(QStringLiteral("%1: nema memorije za čitanje XML-a.").arg(source));
    FirstError first;
    // Both must be set before the parse starts, as the handler is called during it; `first` lives
    // in this function and so outlasts the parse.
    ctxt->_private = &first;
    ctxt->sax->serror = keepFirstError;
    const QByteArray url = source.toUtf8();
    // NONET forbids fetching anything over the network. The other two options stop libxml2 from
    // printing its messages, which keepFirstError collects instead.
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlCtxtReadMemory(ctxt.get(), xml.constData(), int(xml.size()), url.constData(), nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    // A document alone does not prove success: libxml2 also returns one after errors that leave it
    // well-formed, such as namespace errors, and these are refused too.
    if (!doc || !first.message.isEmpty()) {
        if (first.message.isEmpty())
            first.message = QStringLiteral("nepoznata greška");
        return failed(QStringLiteral("%1 nije ispravan XML (redak %2): %3")
                          .arg(source)
                          .arg(first.line)
                          .arg(first.message));
    }
    // A DOCTYPE leaves a subset in the document even when it declares nothing, so its presence is
    // enough to refuse the text.
    if (doc->intSubset || doc->extSubset)
        return failed(QStringLiteral("%1: deklaracija DOCTYPE nije dopuštena.").arg(source));
    xmlNode *root = xmlDocGetRootElement(doc.get());
    if (!root)
        return failed(QStringLiteral("%1 nema korijenski element.").arg(source));
    // The tree is freed on return. The loader has copied its texts into QStrings by then, so the
    // result holds no pointer into it.
    return Loader(source).load(root);
}

// Lets a program do libxml2's global set-up early, before other threads parse; later calls do no
// further work.
void prepareDashboardParser() { xmlInitParser(); }

DashboardLoad loadDashboardFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return failed(QStringLiteral("Datoteka %1 ne postoji.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("Datoteku %1 nije moguće pročitati: %2")
                          .arg(path, file.errorString()));
    // Messages name the file without its directory, as only the file name is passed on as the
    // source.
    return loadDashboardText(file.readAll(), QFileInfo(path).fileName());
}

} // namespace shell
