#include "xfrmstd2.h"

#include "model.h"
#include "xcastd2.h"
#include "xpgfstd2.h"

#include "base/entryrefusal.h"
#include "base/filedialog.h"
#include "base/notices.h"
#include "base/usermessage.h"
#include "engine/array.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "forms/writeerror.h"
#include "shell/app.h"
#include "shell/classregistry.h"
#include "shell/context.h"
#include "shell/messagebox2.h"
#include "shell/messagedialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QSaveFile>
#include <QTimer>

namespace component {

namespace {

const QString kChangedMark = QStringLiteral("* ");


/// The object's invokable operation of that name without arguments (the most derived class's
/// when several declare one); -1 when it has none.
int operationIndex(const QObject *object, const char *name)
{
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod m = meta->method(i);
            if (m.parameterCount() == 0 && m.name().compare(name, Qt::CaseInsensitive) == 0) return i;
        }
    }
    return -1;
}

/// The value of a logical setting of an object; nullopt when it has none of that name.
std::optional<bool> logicalSetting(QObject *object, const QString &name)
{
    if (FrameworkObject *fo = frameworkObject(object)) {
        if (fo->hasNamedProperty(name)) return fo->propertyValue(name).value_or(engine::Value()).toBool();
        return std::nullopt;
    }
    const QVariant v = object->property(name.toLatin1().constData());
    if (v.isValid()) return v.toBool();
    return std::nullopt;
}

} // namespace

/// Key preview for every controller window: one filter of the application hands each key press
/// to the controller the receiving control stands in. One filter for all windows, installed
/// once: a filter installed while a key is being handled (a window opened by a task) would
/// make Qt hand that same key to the filters after it a second time.
class KeyPreview : public QObject {
public:
    using QObject::QObject;
    static void install()
    {
        static KeyPreview *preview = nullptr;
        if (preview) return;
        preview = new KeyPreview(qApp);
        qApp->installEventFilter(preview);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        for (QWidget *w = static_cast<QWidget *>(watched); w; w = w->parentWidget())
            if (auto *controller = qobject_cast<xfrmstd2 *>(w)) return controller->eventFilter(watched, event);
        return false;
    }
};

xfrmstd2::xfrmstd2(QWidget *parent) : QWidget(parent), session_(&engine::DataSession::current())
{
    setWindowTitle(QStringLiteral("xfrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMinimized);
    // Key preview: the window sees every key before the focused control.
    KeyPreview::install();
}

xfrmstd2::~xfrmstd2()
{
    Destroy();
    // The view's grids and the model's adapters let go of their cursors in the window's data
    // session, so they go while it is still there: the view first, as it shows the model's
    // cursors, then the model, then whatever else the window holds (QWidget would delete the
    // children only after the session, a member of this class, is gone).
    delete view();
    delete model();
    while (!children().isEmpty()) delete children().constFirst();
}

void xfrmstd2::setPrivateDataSession()
{
    ownSession_ = std::make_unique<engine::DataSession>();
    session_ = ownSession_.get();
}

engine::DataSession &xfrmstd2::datasession() { return *session_; }

void xfrmstd2::setmodel(xdestd2 *model)
{
    if (model && model->parent() != this) model->setParent(this);
    if (model) model->setObjectName(QStringLiteral("model"));
    ControllerBase::setmodel(model);
}

void xfrmstd2::setLupdated(bool value)
{
    const bool stored = lupdated();
    QString title = windowTitle();
    if (value && !stored) setWindowTitle(kChangedMark + title);
    else if (!value && stored && title.startsWith(kChangedMark)) setWindowTitle(title.mid(kChangedMark.size()));
    if (value) setEnabled(true);
    ControllerBase::setLupdated(value);
}

// --- tasks -------------------------------------------------------------------------------------

void xfrmstd2::taskdispatch(const QString &taskname, ParamRef &taskparams)
{
    const QString a = model() ? model()->getdefaultalias() : QString();
    if (!taskparams) taskparams = ParamObject::create();
    const QString &t = taskname;
    if (t == QLatin1String("SAVE")) {
        if (!saveform(a)) tellrefusedsave(a);
        refreshform();
    } else if (t == QLatin1String("NEW")) {
        addform(a);
    } else if (t == QLatin1String("EDIT")) {
        editform(a, taskparams);
    } else if (t == QLatin1String("DELETE")) {
        deleteform(a, taskparams);
    } else if (t == QLatin1String("REVERT")) {
        revertform(a);
        refreshform();
    } else if (t == QLatin1String("RELOAD")) {
        notifychildren(this, notename::RELOAD_START, nullptr);
        reloadform(a);
        notifychildren(this, notename::RELOAD_DONE, nullptr);
        refreshform();
    } else if (t == QLatin1String("EXPORT")) {
        exportform(a, taskparams);
    } else if (t == QLatin1String("PRINT")) {
        printform(a, taskparams);
    } else if (t == QLatin1String("EXIT")) {
        exitRequested_ = confirmexit();
    } else if (t == QLatin1String("RETRESULT")) {
        returnresult();
    } else if (t == QLatin1String("MOVEFIRST")) {
        movefirst(a);
        refreshform();
    } else if (t == QLatin1String("MOVEPREV")) {
        moveprev(a);
        refreshform();
    } else if (t == QLatin1String("MOVENEXT")) {
        movenext(a);
        refreshform();
    } else if (t == QLatin1String("MOVELAST")) {
        movelast(a);
        refreshform();
    } else if (t == QLatin1String("FINDFIRST")) {
        finddata(*taskparams);
        refreshform();
    } else if (t == QLatin1String("FINDNEXT")) {
        findnextdata(*taskparams);
        refreshform();
    } else if (t == QLatin1String("FILTER")) {
        filterdata(*taskparams);
    }
    // SELECTIONDONE, SEARCH, FILTERADD, FILTERRMV, ORDERSET and any other name: nothing here;
    // the report to the caller is what counts.
}

void xfrmstd2::preparetask(const QString &taskname)
{
    // EXIT too: its question may save what is being typed.
    static const QStringList committing{QStringLiteral("SAVE"), QStringLiteral("NEW"), QStringLiteral("EDIT"),
                                        QStringLiteral("DELETE"), QStringLiteral("REVERT"), QStringLiteral("EXIT")};
    if (!committing.contains(taskname)) return;
    // The control being typed in has not been left: validate it as leaving it would.
    QWidget *focus = focusWidget();
    if (!focus || !isAncestorOf(focus)) return;
    for (QObject *o = focus; o && o != this; o = o->parent()) {
        const int index = operationIndex(o, "Valid");
        if (index < 0) continue;
        o->metaObject()->method(index).invoke(o, Qt::DirectConnection);
        return;
    }
}

void xfrmstd2::aftertask(const QString &)
{
    if (!exitRequested_) return;
    exitRequested_ = false;
    closing_ = true;
    close();
}

bool xfrmstd2::confirmexit()
{
    if (!lupdated()) return true;
    const QString a = model() ? model()->getdefaultalias() : QString();
    const QString title = caption().startsWith(kChangedMark) ? caption().mid(kChangedMark.size()) : caption();
    const int answer = shell::dialog(QStringLiteral("Podaci su promijenjeni i nisu spremljeni. Želite li ih spremiti?"),
                                     title.isEmpty() ? std::nullopt : std::optional<QString>(title), QStringLiteral("Spremi"),
                                     QStringLiteral("Odbaci promjene"), QStringLiteral("Ostani u prozoru"));
    if (answer == 1) {
        const bool saved = saveform(a);
        if (!saved) tellrefusedsave(a);
        refreshform();
        // The caller hears of the save as of one by key, so a browser shows the saved row.
        if (saved) docallback(QStringLiteral("SAVE"), reportalias(nullptr));
        return saved && !lupdated();
    }
    if (answer == 2) {
        // Discarding leaves the window whatever the revert answers: the changes go with it.
        guard([&] { revertform(a); });
        return true;
    }
    return false;
}

void xfrmstd2::tellrefusedsave(const QString &alias)
{
    // A control whose typing cannot be written into its field says why; one refused by its
    // rules or lookup shows it in red itself; otherwise the database refused the write.
    if (const QString why = base::refusalAmong(this); !why.isEmpty()) {
        shell::messagebox2(QStringLiteral("Podaci nisu spremljeni: ") + why, 48, QStringLiteral("Spremanje"));
        return;
    }
    if (model() && !model()->saverefusal.isEmpty()) {
        shell::messagebox2(QStringLiteral("Podaci nisu spremljeni: ") + model()->saverefusal, 48, QStringLiteral("Spremanje"));
        return;
    }
    // The save writes the alias and, through the rules, the slaves it updates (a document's
    // items): the first of them that the database refused gives the reason.
    QString reason;
    if (model()) {
        QStringList written{alias.trimmed().toUpper()};
        for (qsizetype i = 0; i < written.size() && reason.isEmpty(); ++i) {
            const datasourceentry *e = model()->entry(written.at(i));
            if (e && e->adapter) reason = e->adapter->lastError();
            for (const refintrule &rule : model()->RefIntRules)
                if (rule.Update && rule.Master == written.at(i) && !written.contains(rule.Slave)) written << rule.Slave;
        }
    }
    if (reason.isEmpty()) return;
    const bool conflict = reason.contains(QLatin1String("another user"));
    // A busy native database is told as every busy write is told.
    const QString refusal = base::isBusyDetail(reason) ? forms::userWriteError(reason)
                                                       : QStringLiteral("baza podataka nije prihvatila promjene.");
    const QString text = conflict ? QStringLiteral("Podaci nisu spremljeni: drugi korisnik je u međuvremenu promijenio ili obrisao "
                                                   "ovaj zapis. Vaše promjene su ostale u prozoru; da biste vidjeli spremljene "
                                                   "podatke, zatvorite prozor bez spremanja i ponovno otvorite zapis.")
                                  : QStringLiteral("Podaci nisu spremljeni: %1 Vaše promjene su ostale u prozoru.\n\n(%2)")
                                        .arg(refusal, reason);
    shell::messagebox2(text, 48, QStringLiteral("Spremanje"));
}

bool xfrmstd2::confirmdelete()
{
    const int answer = shell::messagebox2(QStringLiteral("Želite obrisati podatak ?"), 4 + 32 + 256, QStringLiteral("Brisanje"));
    return answer == shell::MbYes;
}

void xfrmstd2::showrow()
{
    for (QObject *member : memberobjects())
        if (member != model())
            if (auto *s = treeAs<TreeStatus>(member)) guard([&] { s->setupdatedstatus(false, this); });
    refreshform();
}

// --- reports of the externals ------------------------------------------------------------------

void xfrmstd2::callback(ParamRef report)
{
    if (!report) return;
    const QString key = report->value(QStringLiteral("key")).toText().trimmed().toUpper();
    const QString task = report->value(QStringLiteral("task")).toText().trimmed().toUpper();
    if (key != QLatin1String("NEW") && key != QLatin1String("EDIT") && key != QLatin1String("DELETE")) return;
    const QString alias = report->value(QStringLiteral("Alias")).toText();
    auto findObject = [this, &alias](ParamRef id) {
        ParamRef sp = ParamObject::create();
        sp->set(QStringLiteral("searchmode"), engine::Value::text(QStringLiteral("OBJID")));
        sp->set(QStringLiteral("Alias"), engine::Value::text(alias));
        sp->setObject(QStringLiteral("ObjId"), id ? id : ParamObject::create());
        guard([&] { finddata(*sp); });
    };
    if (task == QLatin1String("SAVE")) {
        exectask(QStringLiteral("RELOAD"));
        findObject(report->object(QStringLiteral("ObjId")));
    } else if (task == QLatin1String("DELETE")) {
        guard([&] { moveprev(alias, false); });
        const ParamRef before = currentobjid(alias);
        // A data component reports while this window is still inside its own DELETE task,
        // where a RELOAD task would be dropped: reload directly then.
        QObject *reporter = report->ref(QStringLiteral("id"));
        if (reporter && reporter->isWidgetType()) exectask(QStringLiteral("RELOAD"));
        else reloadform(alias);
        findObject(before);
    }
}

// --- links -------------------------------------------------------------------------------------

bool xfrmstd2::releaselinkedobject(QObject *object)
{
    if (object) {
        forgetlinks(object);
        return true;
    }
    releaselinks();
    for (QObject *child : treeChildren(this))
        if (auto *l = treeAs<TreeLinks>(child)) guard([&] { l->releaselinkedobject(); });
    return true;
}

bool xfrmstd2::chkisunique(const ParamObject &searchparams) { return model() && model()->chkisunique(searchparams); }

// --- operations of the window ------------------------------------------------------------------

bool xfrmstd2::chkstatus(const QString &name, QObject *object)
{
    if (!object) object = this;
    for (QObject *member : object->children()) {
        if (!chkstatus(name, member)) return false;
        if (const auto value = logicalSetting(member, name); value && !*value) return false;
    }
    return true;
}

bool xfrmstd2::printform(const QString &alias, ParamRef taskparams)
{
    // The print chooser is opened only when its library is there; otherwise the window's own
    // print step runs, and a window that offers no print form answers "Ispis nije implementiran".
    bool chooserThere = false;
    if (const ParamRef *def = externals().find(externalkey::PRINTMAN); def && *def)
        if (const ParamRef f = (*def)->object(QStringLiteral("factory")))
            chooserThere = shell::ClassRegistry::hasObject(f->value(QStringLiteral("module")).toText().trimmed(),
                                                           f->value(QStringLiteral("class")).toText().trimmed());
    if (chooserThere || haslink(externalkey::PRINTMAN)) {
        QObject *external = linkedcomponent(externalkey::PRINTMAN);
        if (haslink(externalkey::PRINTMAN)) {
            if (external) {
                QPointer<QObject> c = external;
                guard([&] { sendtask(c, QStringLiteral("VIEW"), currentobjid(alias)); });
                if (c) showcomponent(c);
            }
            return true;
        }
    }
    if (lupdated()) return true;
    if (datamanmode(alias) != 0) return false;
    bool ok = step([&] { return beforeprint(alias); });
    if (ok) {
        ok = step([&] { return dataprint(alias, taskparams); });
        guard([&] { afterprint(alias, ok); });
    }
    return ok;
}

bool xfrmstd2::dataprint(const QString &, ParamRef)
{
    // A component without the print chooser prints nothing in place, as its F2 says.
    base::showForASecond(QStringLiteral("Ispis nije implementiran"));
    return false;
}

QString xfrmstd2::savefiledialog()
{
    base::CommonGetFileDialog dialog;
    dialog.ctitlebartext = QStringLiteral("Unesite naziv datoteke");
    dialog.cfilename = QStringLiteral("C0015B");
    dialog.cdefaultextension = QStringLiteral("xml");
    dialog.ClearFilters(true);
    dialog.AddFilter(QStringLiteral("XML"), QStringLiteral("*.xml"));
    if (dialog.GetSaveFileName() != 1) return QString();
    return dialog.cfilename;
}

QString xfrmstd2::exportfilename()
{
    const QString file = savefiledialog();
    if (file.trimmed().isEmpty()) return QString();
    if (QFileInfo::exists(file)) {
        const int answer = shell::messagebox2(QStringLiteral("Datoteka %1 već postoji. Želite li je zamijeniti?").arg(file),
                                              4 + 32 + 256, QStringLiteral("Izvoz"));
        if (answer != shell::MbYes) return QString();
    }
    return file;
}

bool xfrmstd2::exportform(const QString &alias, ParamRef)
{
    QObject *external = linkedcomponent(externalkey::EXPORT);
    auto *data = dynamic_cast<ControllerBase *>(external);
    if (!data) return true;
    const ParamRef id = currentobjid(alias);
    // Without a current row there is no object, and a read without a key would take every row.
    if (!namesanobject(*id)) {
        shell::messagebox2(QStringLiteral("Nema podatka za izvoz."), 48, QStringLiteral("Izvoz"));
        return false;
    }
    const QString file = exportfilename();
    // Nothing is read for a file that will not be written.
    if (file.isEmpty()) return true;
    ParamRef request = ParamObject::create();
    request->set(QStringLiteral("format"), engine::Value::text(QStringLiteral("XML")));
    ParamRef result = ParamObject::create();
    // The data component still holds what it read before: only the object read now, and
    // found, is written (a row not saved yet is not in the table).
    bool read = step([&] { return data->dataread(alias, *id); });
    const engine::Cursor *found = read && data->model() ? data->model()->cursorOf(alias) : nullptr;
    read = found && found->visibleCount() > 0 && step([&] { return data->getdata(*request, *result) > 0; });
    if (!read) {
        shell::messagebox2(QStringLiteral("Nema podatka za izvoz: podatak nije pročitan (je li spremljen?). Datoteka %1 nije zapisana.")
                               .arg(file),
                           48, QStringLiteral("Izvoz"));
        return false;
    }
    // The file is replaced only once the whole text is written.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(result->value(QStringLiteral("data")).toText().toUtf8()) < 0
        || !out.commit()) {
        fault(QStringLiteral("Datoteka %1 se ne može zapisati: %2").arg(file, out.errorString()));
        return false;
    }
    return true;
}

bool xfrmstd2::refreshform()
{
    setUpdatesEnabled(false);
    const bool ok = step([&] { return beforerefresh(); });
    if (ok) {
        const QList<QObject *> children = treeChildren(this);
        for (QObject *child : children)
            if (auto *frame = qobject_cast<xpgfstd2 *>(child)) guard([&] { frame->Refresh(); });
        for (QObject *child : children)
            if (auto *r = treeAs<TreeRefresh>(child); r && !qobject_cast<xpgfstd2 *>(child)) guard([&] { r->Refresh(); });
        update();
        guard([&] { afterrefresh(); });
    }
    setUpdatesEnabled(true);
    return ok;
}

void xfrmstd2::savesettings()
{
    const auto &store = shell::oapp().ousrsettings;
    if (!store) return;
    engine::Array pairs;
    pairs.resize(5, 2);
    const std::pair<const char *, engine::Value> values[] = {
        {"Top", engine::Value::integer(y())},       {"Left", engine::Value::integer(x())},
        {"Height", engine::Value::integer(height())}, {"Width", engine::Value::integer(width())},
        {"Visible", engine::Value::logical(isVisible())},
    };
    for (int i = 0; i < 5; ++i) {
        pairs.at(i, 0) = engine::Value::text(QString::fromLatin1(values[i].first));
        pairs.at(i, 1) = values[i].second;
    }
    const QString path = objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName();
    store->putsettings(path, &pairs);
}

void xfrmstd2::Destroy()
{
    if (destroyed_) return;
    destroyed_ = true;
    guard([&] { savesettings(); });
    guard([&] { releaselinkedobject(); });
}

// --- window events -----------------------------------------------------------------------------

bool xfrmstd2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto *receiver = static_cast<QWidget *>(watched);
    if (receiver != this && !isAncestorOf(receiver)) return false;
    // The key is taken once, where it first arrives: at the focused control, or at the
    // window when nothing in it has the focus; not again on its way up to the parents.
    QWidget *focus = focusWidget();
    if (focus && isAncestorOf(focus) ? receiver != focus : receiver != this) return false;
    return KeyPress(static_cast<QKeyEvent *>(event));
}

bool xfrmstd2::KeyPress(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_N: exectask(QStringLiteral("NEW")); break;
        case Qt::Key_I: exectask(QStringLiteral("EDIT")); break;
        case Qt::Key_B: exectask(QStringLiteral("DELETE")); break;
        case Qt::Key_S: exectask(QStringLiteral("SAVE")); break;
        case Qt::Key_R: exectask(QStringLiteral("REVERT")); break;
        case Qt::Key_P: base::showForASecond(QStringLiteral("Ispis nije implementiran")); break;
        default: break;
        }
        return false;
    }
    if (key == Qt::Key_Escape) {
        QWidget *focus = focusWidget();
        if (focus && focus->objectName().toUpper() == QLatin1String("SEARCHBOX")) return false;
        exectask(QStringLiteral("EXIT"));
        return false;
    }
    if (mods == Qt::AltModifier && key == Qt::Key_W) {
        base::showForASecond(QStringLiteral("Snimanje predloška nije implementirano"));
        return false;
    }
    if (mods != Qt::NoModifier) return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (collabmode.trimmed().toUpper() == QLatin1String("L")) exectask(QStringLiteral("SELECTIONDONE"));
        break;
    case Qt::Key_F2: base::showForASecond(QStringLiteral("Ispis nije implementiran")); break;
    case Qt::Key_F3: base::showForASecond(QStringLiteral("Info nije implementiran")); break;
    case Qt::Key_F4: base::showForASecond(QStringLiteral("Učitavanje predloška nije implementirano")); break;
    case Qt::Key_F7: base::showForASecond(QStringLiteral("Traženje nije implementirano")); break;
    case Qt::Key_F8: exectask(QStringLiteral("FINDNEXT"), ParamObject::create()); break;
    default: break;
    }
    return false;
}

void xfrmstd2::closeEvent(QCloseEvent *event)
{
    // The close box is refused while changes are pending; EXIT has decided already.
    if (!closing_ && lupdated()) {
        event->ignore();
        return;
    }
    closing_ = false;
    event->accept();
    Destroy();
}

void xfrmstd2::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!isWindow()) return;
    const auto &env = shell::oenv();
    const int left = qMax(x(), env.nuileft);
    const int top = qMax(y(), env.nuitop);
    if (left != x() || top != y()) move(left, top);
}

// --- dialog controller -------------------------------------------------------------------------

xfrmstddlg2::xfrmstddlg2(QWidget *parent) : xfrmstd2(parent) {}

void xfrmstddlg2::Init(const ParamObject *params)
{
    ParamObject own;
    own.setObject(QStringLiteral("retvalobject"), ParamObject::create());
    readAddAll(own);
    xfrmstd2::Init(params);
}

} // namespace component
