/*
 * Turns a click on a command bar or toolbar button into a named task for a window. A button asks
 * its own class for the task and parameters and hands them to its parent in the tree; a command
 * bar passes them on to its own parent unchanged. The browse toolbar takes another way: it finds
 * the active window at the moment of the click, and can run the focused control's validation
 * before the task and a refresh after it. Pictures come from a chain of sources that ends in the
 * style's standard icons.
 */
#include "appcmdbars.h"

#include "treeops.h"

#include "shell/classregistry.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QPointer>
#include <QStandardPaths>
#include <QStyle>

namespace component {

namespace {

// The height of a button and its least width; childrenBounds also uses it as the least height of a
// bar.
constexpr int kButtonSize = 28;
constexpr int kPictureSize = 20;

/// The freedesktop icon name standing in for a picture file of the graphics folder.
QString themeIconName(const QString &fileName)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("filenew"), QStringLiteral("document-new")},
        {QStringLiteral("fileopen"), QStringLiteral("document-open")},
        {QStringLiteral("cancel"), QStringLiteral("edit-delete")},
        {QStringLiteral("filesave"), QStringLiteral("document-save")},
        {QStringLiteral("revert"), QStringLiteral("edit-undo")},
        {QStringLiteral("fileprint"), QStringLiteral("document-print")},
        {QStringLiteral("reload"), QStringLiteral("view-refresh")},
        {QStringLiteral("pr_search"), QStringLiteral("edit-find")},
        {QStringLiteral("pr_top"), QStringLiteral("go-first")},
        {QStringLiteral("pr_previous"), QStringLiteral("go-previous")},
        {QStringLiteral("pr_next"), QStringLiteral("go-next")},
        {QStringLiteral("pr_bottom"), QStringLiteral("go-last")},
        {QStringLiteral("viewmag"), QStringLiteral("system-search")},
    };
    // The key is the file name without folder and last extension, in lower case, so "PR_TOP.bmp"
    // and "pr_top.png" both give "go-first". An unlisted name gives an empty string, which makes
    // buttonPicture skip the themes.
    return names.value(QFileInfo(fileName).completeBaseName().toLower());
}

// The last source of a picture, keyed like themeIconName. Both maps hold the same names, so a new
// picture file needs an entry in each to have a matching theme icon and a matching standard icon.
QStyle::StandardPixmap fallbackPicture(const QString &fileName)
{
    static const QHash<QString, QStyle::StandardPixmap> icons{
        {QStringLiteral("filenew"), QStyle::SP_FileIcon},
        {QStringLiteral("fileopen"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("cancel"), QStyle::SP_TrashIcon},
        {QStringLiteral("filesave"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("revert"), QStyle::SP_DialogResetButton},
        {QStringLiteral("fileprint"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("reload"), QStyle::SP_BrowserReload},
        {QStringLiteral("pr_search"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("pr_top"), QStyle::SP_MediaSkipBackward},
        {QStringLiteral("pr_previous"), QStyle::SP_ArrowLeft},
        {QStringLiteral("pr_next"), QStyle::SP_ArrowRight},
        {QStringLiteral("pr_bottom"), QStyle::SP_MediaSkipForward},
        {QStringLiteral("viewmag"), QStyle::SP_FileDialogContentsView},
    };
    // An unlisted name still gets a general icon, so a button that names a picture is not left
    // without one.
    return icons.value(QFileInfo(fileName).completeBaseName().toLower(), QStyle::SP_CommandLink);
}

/// Calls a method without arguments by name (letter case ignored) when the object has one; the
/// most derived class's when several classes of its family declare one.
bool callByName(QObject *object, const char *name)
{
    if (!object) return false;
    // The walk goes from the object's own class towards the base and looks only at the methods
    // each class adds itself, starting at methodOffset. That is what makes the most derived
    // declaration win. Only methods known to the meta-object (signals, slots, invokables) can be
    // found.
    for (const QMetaObject *mo = object->metaObject(); mo; mo = mo->superClass()) {
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
            const QMetaMethod m = mo->method(i);
            // Overloads with parameters are passed over, so the search goes on until a version
            // without arguments turns up. The direct connection runs it before callByName returns,
            // which clickMember relies on for its order of steps.
            if (m.parameterCount() == 0 && QString::fromLatin1(m.name()).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return m.invoke(object, Qt::DirectConnection);
        }
    }
    return false;
}

// The size from the bar's top left corner that covers its direct children. An empty bar gives
// width 0 and height 28.
QSize childrenBounds(const QWidget *bar)
{
    int right = 0;
    int bottom = kButtonSize;
    for (const QWidget *w : bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // QRect::right() is the last pixel inside, one less than left plus width: a button at 28
        // that is 28 wide has right() 55, and the bar must be 56 wide.
        right = std::max(right, w->geometry().right() + 1);
        bottom = std::max(bottom, w->geometry().bottom() + 1);
    }
    return {right, bottom};
}

// The shared step of both command bars. Each passes itself twice: as the owner, which reports the
// faults, and as the place in the tree from which the parent is looked up.
void passTask(FrameworkObject &owner, QObject *self, const QString &taskname, ParamRef taskparams)
{
    auto *parent = treeAs<TreeTasks>(treeParent(self));
    if (!parent) {
        owner.fault(QStringLiteral("exectask: the command bar has no parent that takes tasks"));
        return;
    }
    // The name alone stays alone, so the receiver fills in its own parameters.
    treeops::guarded(owner, [&] { parent->exectask(taskname, std::move(taskparams)); });
}

} // namespace

QString graphicsFolder()
{
    // The path starts from the folder of the executable, not from the working directory, so it
    // does not depend on where the program was started. Nothing here checks that the folder
    // exists.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../other/other files/graphics"));
}

QIcon buttonPicture(const QString &fileName)
{
    if (fileName.isEmpty()) return {};
    const QString own = QDir(graphicsFolder()).filePath(fileName);
    // A file in the graphics folder wins over the themes, so putting one there replaces the
    // picture without a change in the code.
    if (QFileInfo::exists(own)) return QIcon(own);
    const QString name = themeIconName(fileName);
    if (!name.isEmpty()) {
        // The colour pictures of the Adwaita theme (package adwaita-icon-theme), else Tango's.
        QIcon icon;
        const struct {
            const char *theme;
            const char *folder;
        } sources[] = {{"Adwaita", "legacy"}, {"Tango", "actions"}};
        // The sizes found in one theme are gathered into a single icon, from which Qt picks the
        // best fit. The second theme is tried only when the first gave no file, so an icon does
        // not mix the two styles.
        for (const auto &source : sources) {
            for (const char *size : {"16x16", "22x22", "24x24", "32x32", "48x48"}) {
                const QString file = QStandardPaths::locate(
                    QStandardPaths::GenericDataLocation,
                    QStringLiteral("icons/%1/%2/%3/%4.png")
                        .arg(QLatin1String(source.theme), QLatin1String(size), QLatin1String(source.folder), name));
                // locate returns an empty string for a size that is not installed; such a size is
                // left out.
                if (!file.isEmpty()) icon.addFile(file);
            }
            if (!icon.isNull()) return icon;
        }
    }
    return QApplication::style()->standardIcon(fallbackPicture(fileName));
}

ParamRef exportParams(const QString &dataformat, const QString &scheme)
{
    // The object is built anew on each call, so the parameters of one click are not shared with
    // the next through this function.
    ParamRef p = ParamObject::create();
    p->set(QStringLiteral("dataformat"), engine::Value::text(dataformat));
    p->set(QStringLiteral("scheme"), engine::Value::text(scheme));
    return p;
}

// ------------------------------------------------------------------------------ command bars

browsercmdbar::browsercmdbar(QWidget *parent) : xcgrstd2(parent) { setFrameShape(QFrame::NoFrame); }

void browsercmdbar::exectask(const QString &taskname, ParamRef taskparams)
{
    passTask(*this, this, taskname, std::move(taskparams));
}

// Computed from the children on each call, so buttons added or moved later are counted the next
// time a layout or caller asks.
QSize browsercmdbar::sizeHint() const { return childrenBounds(this); }

editorcmdbar::editorcmdbar(QWidget *parent) : xcgrstd2(parent) { setFrameShape(QFrame::NoFrame); }

void editorcmdbar::exectask(const QString &taskname, ParamRef taskparams)
{
    passTask(*this, this, taskname, std::move(taskparams));
}

QSize editorcmdbar::sizeHint() const { return childrenBounds(this); }

// ------------------------------------------------------------------------------ buttons

cmdtaskbutton::cmdtaskbutton(QWidget *parent, const QString &picture, const QString &tooltip, const QString &caption)
    : xcmdcbar(parent)
{
    // The click leaves the focus where it was, so the control being worked in still names
    // the alias of a task sent by name alone and is the one validated before it.
    setFocusPolicy(Qt::NoFocus);
    // With an empty picture name no icon is set, and fitSize then measures the caption alone.
    if (!picture.isEmpty()) {
        setIcon(buttonPicture(picture));
        setIconSize(QSize(kPictureSize, kPictureSize));
    }
    if (!tooltip.isEmpty()) setToolTip(tooltip);
    setText(caption);
    // This comes last because the width depends on both the icon and the text set above.
    fitSize();
}

void cmdtaskbutton::fitSize()
{
    int width = kButtonSize;
    // A caption gets 16 pixels of padding, and 24 more (20 for the picture, 4 for the gap) when
    // there is an icon. A caption 40 wide gives 56 without a picture and 80 with one; one 10 wide
    // gives 26, which is raised to 28.
    if (!text().isEmpty())
        width = std::max(kButtonSize, fontMetrics().horizontalAdvance(text()) + 16 + (icon().isNull() ? 0 : kPictureSize + 4));
    setFixedSize(width, kButtonSize);
}

void cmdtaskbutton::onclick()
{
    // The receiver is looked up at the click and not kept from the constructor, so a button moved
    // to another parent sends its task there.
    auto *parent = treeAs<TreeTasks>(treeParent(this));
    if (!parent) {
        fault(QStringLiteral("exectask: the button has no parent that takes tasks"));
        return;
    }
    parent->exectask(task(), taskparams());
}

// Defines the members declared by COMPONENT_TASK_BUTTON. The first constructor uses the class's
// own picture, tooltip and caption; the second lets a derived class, such as cmdexpg2b_ie014, pass
// its own through. The tooltip is handed over as a whole expression so that it can be QString(),
// and `params` is evaluated on each call of taskparams(), not once for the class.
#define TASK_BUTTON(cls, base, picture, tooltip, caption, taskName, params)                                \
    cls::cls(QWidget *parent) : base(parent, QStringLiteral(picture), tooltip, QStringLiteral(caption)) {} \
    cls::cls(QWidget *parent, const QString &pic, const QString &tip, const QString &cap)                  \
        : base(parent, pic, tip, cap)                                                                      \
    {                                                                                                      \
    }                                                                                                      \
    QString cls::task() const { return QStringLiteral(taskName); }                                         \
    ParamRef cls::taskparams() const { return params; }

// An empty picture name makes a caption button, and nullptr sends the task name alone; cmdprint
// instead sends an empty parameter object. The buttons that send EXPORT_G2B share the data format
// and differ in `scheme`, which is empty for cmdexpg2b itself.
TASK_BUTTON(cmdnew, cmdtaskbutton, "filenew.png", QStringLiteral("Unos ( Ctrl + N )"), "", "NEW", nullptr)
TASK_BUTTON(cmdedit, cmdtaskbutton, "fileopen.png", QStringLiteral("Ispravak ( Ctrl + I )"), "", "EDIT", nullptr)
TASK_BUTTON(cmddelete, cmdtaskbutton, "cancel.bmp", QStringLiteral("Brisanje"), "", "DELETE", nullptr)
TASK_BUTTON(cmdsave, cmdtaskbutton, "filesave.png", QStringLiteral("Snimi (Ctrl + S )"), "", "SAVE", nullptr)
TASK_BUTTON(cmdrevert, cmdtaskbutton, "revert.png", QStringLiteral("Odbaci"), "", "REVERT", nullptr)
TASK_BUTTON(cmdprint, cmdtaskbutton, "fileprint.png", QStringLiteral("Ispis ( Ctrl + P )"), "", "PRINT", ParamObject::create())
TASK_BUTTON(cmdreload, cmdtaskbutton, "reload.png", QStringLiteral("Obnovi prikaz"), "", "RELOAD", nullptr)
TASK_BUTTON(cmdfind, cmdtaskbutton, "pr_search.bmp", QStringLiteral("Traži ( Ctrl + F )"), "", "SEARCH", nullptr)
TASK_BUTTON(cmdfirst, cmdtaskbutton, "pr_top.bmp", QString(), "", "MOVEFIRST", nullptr)
TASK_BUTTON(cmdprev, cmdtaskbutton, "pr_previous.bmp", QString(), "", "MOVEPREV", nullptr)
TASK_BUTTON(cmdnext, cmdtaskbutton, "pr_next.bmp", QString(), "", "MOVENEXT", nullptr)
TASK_BUTTON(cmdlast, cmdtaskbutton, "pr_bottom.bmp", QString(), "", "MOVELAST", nullptr)
TASK_BUTTON(cmdexpxml, cmdtaskbutton, "", QString(), "-> XML", "EXPORT", exportParams(QStringLiteral("XML"), QString()))
TASK_BUTTON(cmdexpg2b, cmdtaskbutton, "",
            QStringLiteral("Pošalji Podatke o deklaraciji (IE015) ili Zahtjev za izmjenom (IE013) u G2B Carinski klijent"),
            "-> G2B", "EXPORT_G2B", exportParams(QStringLiteral("G2B"), QString()))
TASK_BUTTON(cmdexpg2b_ie014, cmdexpg2b, "",
            QStringLiteral("Pošalji Zahtjev za poništenjem (IE014)  u G2B Carinski klijent"), "X -> G2B",
            "EXPORT_G2B", exportParams(QStringLiteral("G2B"), QStringLiteral("CC014A")))
TASK_BUTTON(cmdexpg2b_ie007, cmdexpg2b, "",
            QStringLiteral("Pošalji Obavijest o dolasku (IE007) u G2B Carinski klijent"), "-> G2B", "EXPORT_G2B",
            exportParams(QStringLiteral("G2B"), QStringLiteral("CC007A")))
TASK_BUTTON(cmdexpg2b_ie044, cmdexpg2b, "",
            QStringLiteral("Pošalji Napomene o istovaru (IE044) u G2B Carinski klijent"), "-> G2B", "EXPORT_G2B",
            exportParams(QStringLiteral("G2B"), QStringLiteral("CC044A")))
TASK_BUTTON(cmdg2bmsgview, cmdtaskbutton, "viewmag.png", QStringLiteral("Vidi opis poruke (samo za IE906)"), "G2B",
            "G2BMSGSHOW", exportParams(QStringLiteral("G2B"), QString()))

#undef TASK_BUTTON

// ------------------------------------------------------------------------------ toolbar

const std::vector<browsertoolbarbutton> &browsertoolbar::buttons()
{
    // The two flags that end an entry are validateFirst and refreshAfter. The tasks that work on
    // the record, NEW to DELETE, ask for validation first. The list is static, so pointers to its
    // entries, like the one clickMember holds, stay valid while the program runs.
    static const std::vector<browsertoolbarbutton> members{
        {QStringLiteral("cmdAdd"), QStringLiteral("filenew.bmp"), QStringLiteral("NEW"), QStringLiteral("Novi zapis (Ctrl+N)"), true, false},
        {QStringLiteral("Xtbrbuttstd1"), QStringLiteral("fileopen.ico"), QStringLiteral("EDIT"), QStringLiteral("Izmjena (Ctrl+I)"), true, false},
        {QStringLiteral("cmdSave"), QStringLiteral("filesave.png"), QStringLiteral("SAVE"), QStringLiteral("Spremi (Ctrl+S)"), true, false},
        {QStringLiteral("cmdUndo"), QStringLiteral("revert.png"), QStringLiteral("REVERT"), QStringLiteral("Odustani (Ctrl+R)"), true, false},
        {QStringLiteral("cmdDelete"), QStringLiteral("cancel.bmp"), QStringLiteral("DELETE"), QStringLiteral("Obriši (Ctrl+B)"), true, false},
        {QStringLiteral("cmdFind"), QStringLiteral("pr_search.bmp"), QStringLiteral("SEARCH"), QStringLiteral("Traži (Ctrl+F)"), false, false},
        {QStringLiteral("Xtbrbuttstd3"), QStringLiteral("pr_top.bmp"), QStringLiteral("MOVEFIRST"), QStringLiteral("Prvi"), false, false},
        {QStringLiteral("cmdNext"), QStringLiteral("pr_next.bmp"), QStringLiteral("MOVENEXT"), QStringLiteral("Sljedeći"), false, true},
        {QStringLiteral("Xtbrbuttstd2"), QStringLiteral("pr_bottom.bmp"), QStringLiteral("MOVELAST"), QStringLiteral("Zadnji"), false, true},
        {QStringLiteral("cmdBack"), QStringLiteral("pr_previous.bmp"), QStringLiteral("MOVEPREV"), QStringLiteral("Prethodni"), false, true},
    };
    return members;
}

browsertoolbar::browsertoolbar(QWidget *parent) : QToolBar(parent)
{
    setIconSize(QSize(kPictureSize, kPictureSize));
    for (const browsertoolbarbutton &b : buttons()) {
        // The action has no text, only a picture and a tooltip; its object name is what member()
        // searches for.
        QAction *action = addAction(buttonPicture(b.picture), QString());
        action->setObjectName(b.member);
        action->setToolTip(b.tooltip);
        // The toolbar leaves the focus on the window's control, whose value is taken first.
        if (QWidget *w = widgetForAction(action)) w->setFocusPolicy(Qt::NoFocus);
        // The name is copied into the lambda, which runs long after this loop has ended, and
        // clickMember looks the entry up again by it.
        const QString name = b.member;
        connect(action, &QAction::triggered, this, [this, name] { clickMember(name); });
    }
}

QAction *browsertoolbar::member(const QString &name) const
{
    for (QAction *a : actions())
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0) return a;
    return nullptr;
}

// Looks for the MDI area at any depth below the active window. The result is the widget inside the
// sub-window, not the frame around it, because the content is what may take tasks. With no active
// sub-window the outer window is used.
QWidget *browsertoolbar::activeTaskWindow()
{
    QWidget *window = QApplication::activeWindow();
    if (!window) return nullptr;
    if (auto *mdi = window->findChild<QMdiArea *>())
        if (QMdiSubWindow *sub = mdi->activeSubWindow(); sub && sub->widget()) return sub->widget();
    return window;
}

void browsertoolbar::clickMember(const QString &name)
{
    const browsertoolbarbutton *found = nullptr;
    for (const browsertoolbarbutton &b : buttons())
        if (b.member.compare(name, Qt::CaseInsensitive) == 0) found = &b;
    if (!found) return;
    // Validation or the task itself can close the window, so it is held by a QPointer, which turns
    // null when the window is deleted. `tasks` is a plain pointer to the same object and is good
    // only as long as `window` is not null.
    QPointer<QWidget> window = activeTaskWindow();
    auto *tasks = treeAs<TreeTasks>(window.data());
    // A window that takes no tasks, or no window at all, ends the click without a message.
    if (!tasks) return;
    treeops::guarded(*this, [&] {
        // A value being typed is validated before the task sees the record.
        if (found->validateFirst) callByName(window->focusWidget(), "Valid");
        // Has to come between validation and task: if the window went away during validation,
        // `tasks` points to a deleted object.
        if (!window) return;
        tasks->exectask(found->task);
        // Checked once more because the task may have closed the window. A window without a
        // `refreshform` method is left as it is, since callByName then just returns false.
        if (found->refreshAfter && window) callByName(window, "refreshform");
    });
}

void browsertoolbar::notifyparent(QObject *sender, const QString &note, ParamRef para)
{
    treeops::notifyparent(*this, this, sender, note, std::move(para));
}

void browsertoolbar::notifychildren(QObject *sender, const QString &note, ParamRef para)
{
    treeops::notifychildren(*this, this, sender, note, std::move(para));
}

// ------------------------------------------------------------------------------ registry

void registerCommandBarClasses()
{
    // The flag lasts as long as the program, so a second call adds nothing again.
    static bool done = false;
    if (done) return;
    done = true;
    const QString module = QStringLiteral("appclass");
    // Each factory gets the parent for the new widget, which by Qt's rules then owns it. The names
    // are written out because the task buttons have no meta-object of their own to take a class
    // name from.
    auto add = [&](const char *name, shell::ClassRegistry::WidgetFactory f) {
        shell::ClassRegistry::addWidget(module, QString::fromLatin1(name), std::move(f));
    };
    add("browsercmdbar", [](QWidget *p) { return new browsercmdbar(p); });
    add("editorcmdbar", [](QWidget *p) { return new editorcmdbar(p); });
    add("browsertoolbar", [](QWidget *p) { return new browsertoolbar(p); });
    // The task buttons follow in the order of their definitions above. A new one needs a line here
    // as well as its declaration and definition, or this function does not register it.
    add("cmdnew", [](QWidget *p) { return new cmdnew(p); });
    add("cmdedit", [](QWidget *p) { return new cmdedit(p); });
    add("cmddelete", [](QWidget *p) { return new cmddelete(p); });
    add("cmdsave", [](QWidget *p) { return new cmdsave(p); });
    add("cmdrevert", [](QWidget *p) { return new cmdrevert(p); });
    add("cmdprint", [](QWidget *p) { return new cmdprint(p); });
    add("cmdreload", [](QWidget *p) { return new cmdreload(p); });
    add("cmdfind", [](QWidget *p) { return new cmdfind(p); });
    add("cmdfirst", [](QWidget *p) { return new cmdfirst(p); });
    add("cmdprev", [](QWidget *p) { return new cmdprev(p); });
    add("cmdnext", [](QWidget *p) { return new cmdnext(p); });
    add("cmdlast", [](QWidget *p) { return new cmdlast(p); });
    add("cmdexpxml", [](QWidget *p) { return new cmdexpxml(p); });
    add("cmdexpg2b", [](QWidget *p) { return new cmdexpg2b(p); });
    add("cmdexpg2b_ie014", [](QWidget *p) { return new cmdexpg2b_ie014(p); });
    add("cmdexpg2b_ie007", [](QWidget *p) { return new cmdexpg2b_ie007(p); });
    add("cmdexpg2b_ie044", [](QWidget *p) { return new cmdexpg2b_ie044(p); });
    add("cmdg2bmsgview", [](QWidget *p) { return new cmdg2bmsgview(p); });
}

} // namespace component
