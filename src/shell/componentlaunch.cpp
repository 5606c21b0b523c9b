#include "componentlaunch.h"

#include "base/notices.h"
#include "classregistry.h"
#include "commandregistry.h"
#include "context.h"
#include "dashboard.h"
#include "engine/runtimeerror.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

namespace shell {

namespace {

using engine::PropertyBag;
using engine::Value;

struct HeldForm {
    QPointer<QWidget> form;
    bool linked = false;
};

QHash<QString, HeldForm> &holders() // key: lower-case holder name
{
    static QHash<QString, HeldForm> map;
    return map;
}

DocumentWindowHost &documentHost()
{
    static DocumentWindowHost host;
    return host;
}

WorkArea &workArea()
{
    static WorkArea area;
    return area;
}

void closeLinked(const HeldForm &held)
{
    if (held.linked && held.form) {
        held.form->hide();
        held.form->deleteLater();
    }
}

/// A new window of a registered class, shown and freed when it closes; nullptr (reported)
/// when the class is unknown.
QWidget *openWindow(const QString &module, const QString &className, const QString &what)
{
    QWidget *window = ClassRegistry::createWidget(module, className);
    if (!window) {
        engine::RuntimeError e(QStringLiteral("%1 \"%2\" ne postoji (modul \"%3\").").arg(what, className, module));
        e.operation = QStringLiteral("Otvaranje prozora");
        e.object = QStringLiteral("klasa \"%1\" modula \"%2\"").arg(className, module);
        engine::reportRuntimeError(e);
        return nullptr;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

QString &currentOpeningCaption()
{
    static QString caption;
    return caption;
}

QHash<QString, QString> &formCaptions() // key: lower-case form name
{
    static QHash<QString, QString> map;
    return map;
}

QWidget *openForm(const QString &formName, const QString &holderName, bool linked)
{
    const QString name = formName.trimmed();
    if (name.isEmpty())
        return nullptr;
    const OpeningCaption caption(openingCaption().isEmpty() ? menuCaptionOfForm(name) : openingCaption());
    QWidget *form = openWindow(QString::fromLatin1(kFormModule), name, QStringLiteral("Prozor"));
    if (!form)
        return nullptr;
    const QString holder = holderName.trimmed();
    if (!holder.isEmpty()) {
        releaseHeldForm(holder);
        holders().insert(holder.toLower(), HeldForm{form, linked});
    }
    showDocumentWindow(form);
    return form;
}

void badArguments(const QString &command)
{
    base::messageBox(QStringLiteral("Naredba \"%1\" ima neispravne argumente.").arg(command));
}

/// The arguments as texts when there are `min` to `max` of them and each is a text.
std::optional<QStringList> textArguments(const std::vector<Value> &args, std::size_t min,
                                         std::size_t max)
{
    if (args.size() < min || args.size() > max)
        return std::nullopt;
    QStringList texts;
    for (const Value &v : args) {
        if (!v.isText())
            return std::nullopt;
        texts << engine::alltrim(v.toText());
    }
    return texts;
}

} // namespace

QObject *doCompFactory(const QString &componentId, const QString &factoryClass,
                       const QString &module, const PropertyBag &parameters)
{
    const QString className = factoryClass.trimmed();
    const QString moduleName = module.trimmed();
    // A failure names the component and the factory that was to make it.
    auto refuse = [&](const QString &message) {
        engine::RuntimeError e(message);
        e.operation = QStringLiteral("Izrada komponente");
        e.object = QStringLiteral("komponenta \"%1\", tvornica \"%2\" modula \"%3\"").arg(componentId, className, moduleName);
        engine::reportRuntimeError(e);
        return nullptr;
    };
    std::unique_ptr<QObject> object(ClassRegistry::createObject(moduleName, className));
    if (!object)
        return refuse(QStringLiteral("Komponenta \"%1\" nije dostupna: klasa \"%2\" modula \"%3\" ne postoji.")
                          .arg(componentId, className, moduleName));
    auto *factory = qobject_cast<ComponentFactory *>(object.get());
    if (!factory)
        return refuse(QStringLiteral("Klasa \"%1\" modula \"%2\" nije tvornica komponenti.").arg(className, moduleName));
    factory->setParameters(parameters);
    QObject *component = factory->create(componentId);
    if (!component)
        return refuse(QStringLiteral("Tvornica \"%1\" modula \"%2\" ne izrađuje komponentu \"%3\".")
                          .arg(className, moduleName, componentId));
    // The factory goes; what it made stays with the caller.
    if (component == factory)
        return object.release();
    if (component->parent() == factory)
        component->setParent(nullptr);
    return component;
}

DocumentWindowHost setDocumentWindowHost(DocumentWindowHost host)
{
    return std::exchange(documentHost(), std::move(host));
}

bool hasDocumentWindowHost() { return bool(documentHost()); }

void showDocumentWindow(QWidget *window)
{
    if (!window)
        return;
    if (documentHost())
        documentHost()(window);
    else
        window->show();
}

QString openingCaption() { return currentOpeningCaption(); }

OpeningCaption::OpeningCaption(const QString &caption)
    : previous_(std::exchange(currentOpeningCaption(), caption))
{
}

OpeningCaption::~OpeningCaption() { currentOpeningCaption() = previous_; }

void rememberMenuCaption(const QString &command, const QString &text)
{
    // doForm("name" …): the form's name is the first quoted text.
    static const QRegularExpression form(QStringLiteral("^\\s*doform\\s*\\(\\s*[\"']([^\"']+)[\"']"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(command);
    const QString caption = text.trimmed();
    if (m.hasMatch() && !caption.isEmpty() && !formCaptions().contains(m.captured(1).trimmed().toLower()))
        formCaptions().insert(m.captured(1).trimmed().toLower(), caption);
}

QString menuCaptionOfForm(const QString &formName) { return formCaptions().value(formName.trimmed().toLower()); }

void forgetMenuCaptions() { formCaptions().clear(); }

WorkArea setWorkArea(WorkArea area) { return std::exchange(workArea(), std::move(area)); }

QWidget *placeInWorkArea(QWidget *window)
{
    if (!window || !workArea()) return window;
    QWidget *frame = workArea()(window);
    return frame ? frame : window;
}

QWidget *doForm(const QString &formName, const QString &holderName, bool linked)
{
    QWidget *form = openForm(formName, holderName, linked);
    return holderName.trimmed().isEmpty() ? nullptr : form;
}

QWidget *heldForm(const QString &holderName)
{
    const auto it = holders().constFind(holderName.trimmed().toLower());
    return it == holders().constEnd() ? nullptr : it->form.data();
}

void releaseHeldForm(const QString &holderName)
{
    const auto it = holders().find(holderName.trimmed().toLower());
    if (it == holders().end())
        return;
    const HeldForm held = *it;
    holders().erase(it);
    closeLinked(held);
}

QObject *doDashboardPanel(Dashboard &dashboard, QObject *panel)
{
    if (!panel)
        return nullptr;
    dashboard.addPanel(panel);
    if (auto *window = qobject_cast<QWidget *>(panel))
        showDocumentWindow(window);
    return panel;
}

bool dbgetLookupRec(const QString &lookupId, const QString &searchField, const Value &searchValue,
                    PropertyBag &result)
{
    const PropertyBag config = dbGetLookupConfig(lookupId);
    if (!config.has(QStringLiteral("lookup_id")))
        return false;

    const QString factoryClass = config.value(QStringLiteral("factoryclass")).toText();
    const QString module = config.value(QStringLiteral("module")).toText();
    std::unique_ptr<QObject> component(doCompFactory(QStringLiteral("data"), factoryClass, module));
    if (!component)
        return false;
    auto *data = dynamic_cast<DataController *>(component.get());
    if (!data) {
        engine::reportRuntimeError(
            QStringLiteral("Komponenta \"data\" pretraživanja \"%1\" ne traži zapise.").arg(lookupId));
        return false;
    }

    PropertyBag search;
    search.set(QStringLiteral("alias"), Value::text(QString()));
    search.set(QStringLiteral("searchmode"), Value::text(QStringLiteral("FLD")));
    search.set(QStringLiteral("searchfld"), Value::text(searchField));
    search.set(QStringLiteral("searchval"), searchValue);
    data->filterdata(search);
    data->exectask(QStringLiteral("RELOAD"));
    if (!data->finddata(search))
        return false;

    PropertyBag request;
    request.set(QStringLiteral("alias"), Value::text(QString()));
    request.set(QStringLiteral("fldname"), Value::text(QString()));
    request.set(QStringLiteral("retmode"), Value::text(QStringLiteral("RC")));
    data->getdata(request, result);
    return true;
}

QString dbgetlookupfld(const QString &, const QString &, const Value &, const QString &)
{
    return QString();
}

void registerLaunchCommands(CommandRegistry &commands, std::function<Dashboard *()> dashboard)
{
    commands.add(QStringLiteral("doForm"), [](const std::vector<Value> &args) {
        const bool linkedGiven = args.size() == 3;
        const std::vector<Value> texts(args.begin(), args.begin() + (linkedGiven ? 2 : args.size()));
        const auto names = textArguments(texts, 1, 2);
        if (!names || (linkedGiven && !args[2].isLogical())) {
            badArguments(QStringLiteral("doForm"));
            return false;
        }
        return openForm(names->value(0), names->value(1), linkedGiven && args[2].toBool()) != nullptr;
    });
    commands.add(QStringLiteral("doCompFactory"), [](const std::vector<Value> &args) {
        const auto names = textArguments(args, 3, 3);
        if (!names) {
            badArguments(QStringLiteral("doCompFactory"));
            return false;
        }
        QObject *component = doCompFactory(names->at(0), names->at(1), names->at(2));
        if (!component)
            return false;
        // What the command opens is the user's: a window shows in the work area and ends when
        // it is closed; a component without a window has nothing to show and goes again.
        if (auto *window = qobject_cast<QWidget *>(component)) {
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            showDocumentWindow(window);
        } else {
            component->deleteLater();
        }
        return true;
    });
    commands.add(QStringLiteral("doDashboardPanel"), [dashboard](const std::vector<Value> &args) {
        const auto names = textArguments(args, 2, 2);
        if (!names) {
            badArguments(QStringLiteral("doDashboardPanel"));
            return false;
        }
        Dashboard *board = dashboard ? dashboard() : nullptr;
        if (!board) {
            base::messageBox(QStringLiteral("Nadzorna ploča nije otvorena."));
            return false;
        }
        QWidget *panel = openWindow(names->at(0), names->at(1), QStringLiteral("Panel"));
        return panel && doDashboardPanel(*board, panel) != nullptr;
    });
    commands.add(QStringLiteral("dbgetlookupfld"), [](const std::vector<Value> &args) {
        if (args.size() != 4 || !args[0].isText() || !args[1].isText() || !args[3].isText()) {
            badArguments(QStringLiteral("dbgetlookupfld"));
            return false;
        }
        return !dbgetlookupfld(args[0].toText(), args[1].toText(), args[2], args[3].toText()).isEmpty();
    });
}

} // namespace shell
