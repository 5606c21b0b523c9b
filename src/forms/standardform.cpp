#include "standardform.h"

#include "addrecord.h"
#include "aliaslist.h"
#include "formsetlink.h"
#include "formview.h"
#include "gridmemo.h"
#include "writeerror.h"

#include "base/appset.h"
#include "engine/connection.h"
#include "shell/app.h"
#include "shell/messagebox2.h"

#include <QWidget>

namespace forms {

using engine::Value;

namespace {
const QString kLinked = QStringLiteral("oLinkedObject");
const QString kSearch = QStringLiteral("oSearchObject");
const QString kPrint = QStringLiteral("oPrintObject");
} // namespace

StandardForm::StandardForm(QObject *parent) : QObject(parent)
{
    shell::env::applyTo(session_);
    for (const QString &name : {QStringLiteral("cdatasource"), QStringLiteral("cobrasci"), QStringLiteral("startmode"),
                                QStringLiteral("cLinkMode"), QStringLiteral("ccurrenttaskname")})
        props_.setValue(name, Value::text(QString()));
    for (const QString &slot : {QStringLiteral("Caller_ID"), kLinked, kSearch, kPrint}) props_.setObject(slot, nullptr);
}

StandardForm::~StandardForm() { destroy(); }

engine::DataSession &StandardForm::session()
{
    engine::DataSession *shared = formset_ ? formset_->dataSession() : nullptr;
    return shared ? *shared : session_;
}

const engine::DataSession &StandardForm::session() const
{
    const engine::DataSession *shared = formset_ ? formset_->dataSession() : nullptr;
    return shared ? *shared : session_;
}

void StandardForm::setConnection(engine::Connection *conn) { conn_ = conn; }

engine::Connection *StandardForm::connection() const
{
    // A connection given to this object that has closed since is no connection, not the run's.
    if (conn_.ended()) return nullptr;
    return conn_ ? conn_.get() : base::oappset().connection.get();
}

void StandardForm::setCaption(const QString &caption)
{
    caption_ = caption;
    if (view_) view_->showCaption(caption_);
}

void StandardForm::markUserChange(const QString &alias)
{
    setLupdated(true);
    if (!formset_ || alias.isEmpty()) return;
    const engine::Value mode = formset_->getdatasourceprop(alias, QStringLiteral("ndatamanmode"));
    if (mode.isNumber() && mode.toNumber() == 0.0) {
        formset_->setdatasourceprop(alias, QStringLiteral("ndatamanmode"), engine::Value::integer(1));
        formset_->setdatasourceprop(alias, QStringLiteral("lcannavigate"), engine::Value::logical(false));
    }
}

void StandardForm::setLupdated(bool value)
{
    if (value && !lupdated_)
        caption_ = QStringLiteral("* ") + caption_;
    else if (!value && lupdated_ && caption_.startsWith(QLatin1String("* ")))
        caption_.remove(0, 2);
    if (view_) view_->showCaption(caption_);
    if (formset_ && formset_->lmultiform()) {
        for (StandardForm *form : formset_->forms()) {
            if (!form) continue;
            form->enabled_ = !value || form == this;
            if (form->view_) form->view_->enableWindow(form->enabled_);
        }
    }
    lupdated_ = value;
    typed_ = value;
}

void StandardForm::markNewEntry()
{
    setLupdated(true);
    typed_ = false;
}

bool StandardForm::setproperty(const QString &name, const Value &value)
{
    const QString key = name.trimmed().toUpper();
    if (key == QLatin1String("LUPDATED"))
        setLupdated(value.toBool());
    else
        props_.setValue(key, value);
    return true;
}

QString StandardForm::linkSlot(const QString &linkMode)
{
    const QString mode = linkMode.trimmed().toUpper();
    if (mode == QLatin1String("LINKED")) return kLinked;
    if (mode == QLatin1String("LOOKUP")) return QStringLiteral("oLookUpObject");
    if (mode == QLatin1String("PRINT")) return kPrint;
    if (mode == QLatin1String("SEARCH")) return kSearch;
    if (mode == QLatin1String("UNDERLAY")) return QStringLiteral("oUnderlayObject");
    return QString();
}

// --- wrappers ---------------------------------------------------------------------------------

bool StandardForm::saveform(const std::optional<QString> &aliases)
{
    // Asked for while the formset runs a task (a header saved from a line's after-save step),
    // the form's own steps run all the same, its memo grids writing into their memo fields;
    // only the formset's save refuses, and the form's failure hook follows.
    engine::SessionGuard guard(session());
    const QStringList list = wrapperAliasList(aliases, cdatasource());
    for (const QString &alias : list)
        if (!beforesave(alias)) return false;
    // The rows of the memo grids go into their memo fields before those are written.
    bool ok = writeMemoGrids(this);
    if (!ok) reportError(QStringLiteral("Podaci nisu spremljeni: stavke tablice nemaju zapis u koji bi se upisale."));
    ok = ok && (formset_ ? formset_->saveform(aliases) : datasave(aliases ? *aliases : cdatasource()));
    if (ok) {
        setproperty(QStringLiteral("LUPDATED"), Value::logical(false));
        for (const QString &alias : list)
            if (!aftersave(alias)) return false;
        return true;
    }
    for (const QString &alias : list) afterfailsave(alias);
    return false;
}

bool StandardForm::revertform(const std::optional<QString> &aliases)
{
    engine::SessionGuard guard(session());
    const QStringList list = wrapperAliasList(aliases, cdatasource());
    for (const QString &alias : list)
        if (!beforerevert(alias)) return false;
    readMemoGrids(this);
    bool ok = true;
    if (formset_) {
        ok = formset_->revertform(aliases);
    } else {
        for (const QString &alias : list)
            if (!(ok = datarevert(alias))) break;
    }
    // The memo fields may have gone back to their saved text: the grids show that text.
    if (ok) readMemoGrids(this);
    if (ok) {
        for (const QString &alias : list)
            if (!(ok = afterrevert(alias))) break;
    }
    setproperty(QStringLiteral("LUPDATED"), Value::logical(false));
    return ok;
}

bool StandardForm::add(const std::optional<QString> &aliases)
{
    engine::SessionGuard guard(session());
    const QStringList list = wrapperAliasList(aliases, cdatasource());
    bool ok = true;
    for (const QString &alias : list)
        if (!(ok = AddBefore(alias))) break;
    if (ok) {
        if (formset_) {
            ok = formset_->add(aliases);
        } else {
            for (const QString &alias : list) {
                const QString previous = session().selectedAlias();
                engine::Cursor *c = aliasCursor(alias);
                QString error;
                if (!c) {
                    error = QStringLiteral("Tablica \"%1\" nije otvorena.").arg(alias);
                } else {
                    appendPreparedRow(*c, [&](engine::PropertyBag &record) { adddataprepare(alias, record); }, &error);
                }
                session().select(previous);
                if (!error.isEmpty()) {
                    // A half-prepared row must not stay behind for a later save.
                    if (c && c->rowState(c->recno()) == engine::RowState::Appended) c->revertRow(c->recno());
                    reportError(userAddReport(error));
                    ok = false;
                    break;
                }
                if (!(ok = refreshform())) break;
            }
        }
    }
    if (ok) {
        for (const QString &alias : list)
            if (!addafterbeforesuccess(alias)) return false;
        return true;
    }
    for (const QString &alias : list) addafterbeforefailed(alias);
    return false;
}

bool StandardForm::deleteform(const std::optional<QString> &aliases, const std::optional<QString> &conditions)
{
    engine::SessionGuard guard(session());
    const QStringList list = wrapperAliasList(aliases, cdatasource());
    QStringList conds = conditions ? conditions->split(QLatin1Char('\n')) : QStringList();
    for (QString &c : conds) c = c.trimmed();
    while (conds.size() < list.size()) conds << QString();
    for (const QString &alias : list)
        if (!beforedelete(alias)) return false;
    bool ok = true;
    if (formset_) {
        ok = formset_->deleteform(aliases, conditions);
    } else {
        for (int i = 0; i < list.size() && ok; ++i) ok = datadelete(list.at(i), conds.at(i));
    }
    if (ok) {
        setLupdated(false);
        for (const QString &alias : list) {
            if (!(ok = afterdelete(alias))) break;
            refreshform();
        }
    } else {
        for (const QString &alias : list) {
            afterfaildelete(alias);
            refreshform();
        }
    }
    return ok;
}

bool StandardForm::refreshform()
{
    QWidget *window = view_ ? qobject_cast<QWidget *>(dynamic_cast<QObject *>(view_.get())) : nullptr;
    if (window) window->setUpdatesEnabled(false);
    const bool ok = BeforeRefresh();
    if (ok) {
        readMemoGrids(this);
        if (view_) view_->refreshWindow();
        AfterRefresh();
    }
    if (window) window->setUpdatesEnabled(true);
    return ok;
}

// --- start, link slots and end -----------------------------------------------------------------

void StandardForm::parseparam(const std::vector<ParamRow> &rows)
{
    engine::SessionGuard guard(session());
    forms::parseparam(props_, rows, templates_);
    // Rows may name the form's own flag; it keeps its assignment rules.
    if (props_.has(QStringLiteral("lupdated"))) {
        const bool value = props_.value(QStringLiteral("lupdated")).toBool();
        setLupdated(value);
    }
}

void StandardForm::show(bool visible)
{
    shown_ = visible;
    if (view_) view_->showWindow(visible);
}

bool StandardForm::setstartmode()
{
    if (startmode().trimmed().toUpper() == QLatin1String("STEALTH")) {
        show(false);
    } else {
        show(true);
        refreshform();
    }
    return true;
}

void StandardForm::init(const std::vector<ParamRow> &ctrlArray)
{
    initsect1();
    if (!formset_ && !ctrlArray.empty()) parseparam(ctrlArray);
    initsect2();
    if (!formset_) setstartmode();
    initsect3();
    if (!formset_) {
        const QString slot = linkSlot(cLinkMode());
        if (Properties *caller = propertiesOf(callerId()); caller && !slot.isEmpty()) caller->setObject(slot, this);
    }
    initsect4();
    if (view_) view_->refreshWindow();
}

bool StandardForm::releaselinkedobject()
{
    if (view_) view_->releaseControlLinks();
    for (const QString &slot : {kLinked, kSearch, kPrint}) {
        QObject *linked = props_.object(slot);
        if (!linked) continue;
        if (auto *form = qobject_cast<StandardForm *>(linked))
            form->release();
        else if (auto *widget = qobject_cast<QWidget *>(linked)) {
            widget->close();
            widget->deleteLater();
        }
        props_.setObject(slot, nullptr);
    }
    return true;
}

bool StandardForm::queryUnload()
{
    if (lupdated_) return false;
    if (formset_) {
        show(false);
        bool anyVisible = false;
        for (StandardForm *form : formset_->forms())
            if (form && form->isShown()) anyVisible = true;
        if (anyVisible || formset_->hasCaller()) return false;
        formset_->release();
        return false;
    }
    return true;
}

void StandardForm::destroy()
{
    if (destroyed_) return;
    destroyed_ = true;
    releaselinkedobject();
    // The caller's slot is emptied only while it still holds this form: a later window of the
    // same mode may have taken it since.
    const QString slot = linkSlot(cLinkMode());
    if (Properties *caller = propertiesOf(callerId()); caller && !slot.isEmpty() && caller->object(slot) == this)
        caller->setObject(slot, nullptr);
}

void StandardForm::release()
{
    if (released_) return;
    released_ = true;
    destroy();
    shown_ = false;
    if (view_) view_->closeWindow();
}

QPoint StandardForm::keepInsideUsableArea(const QPoint &topLeft)
{
    return QPoint(std::max(topLeft.x(), shell::oenv().nuileft), std::max(topLeft.y(), shell::oenv().nuitop));
}

void StandardForm::reportError(const QString &text) { shell::messagebox2(text, 16, caption_); }

void StandardForm::tellUser(const QString &text) { shell::messagebox2(text, 64, caption_); }

void StandardForm::tellChangesKeepItOpen()
{
    tellUser(QStringLiteral("Podaci su promijenjeni i nisu spremljeni. Spremite ih (Ctrl+W) ili odustanite (Esc)."));
}

} // namespace forms
