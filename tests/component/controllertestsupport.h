#pragma once

// Fixture of the controller tests: a small component over the fixture table `osobe` built by a
// factory of the tests' own (a window controller that records its hooks, a view with one field
// and a row of task buttons, a model that records its notes, the data component), five people
// in the table, the questions of the message dialogs answered from a queue, faults counted.

#include "componenttestsupport.h"

#include "component/model.h"
#include "component/multimvcfactory2.h"
#include "component/xcastd2.h"
#include "component/xcntstd2.h"
#include "component/xfrmstd2.h"
#include "component/xsesstd2.h"

#include "engine/cursor.h"
#include "engine/runtimeerror.h"
#include "shell/classregistry.h"
#include "shell/componentlaunch.h"
#include "shell/dialoganswerer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>

namespace ctltest {

inline const QString kModule = QStringLiteral("ctltest");
inline const QString OSOBE = QStringLiteral("CA__OSOBE");
/// The answers of a yes/no message box.
constexpr int kYes = 6;
constexpr int kNo = 7;

using component::ParamObject;
using component::ParamRef;

/// A text field bound to `ControlSource`: its first edit marks the window changed; `Valid`
/// commits the typed text into the field of the current row, and "!" is an invalid value.
class TestField : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString ControlSource MEMBER ControlSource)
    Q_PROPERTY(bool valueisvalid MEMBER valueisvalid)
public:
    explicit TestField(QWidget *parent = nullptr) : QLineEdit(parent)
    {
        connect(this, &QLineEdit::textEdited, this, [this] {
            if (auto *c = controller()) c->setupdatedstatus(true, this);
        });
    }
    QString ControlSource;
    bool valueisvalid = true;
    int validcalls = 0;

    Q_INVOKABLE bool Valid()
    {
        ++validcalls;
        valueisvalid = text() != QLatin1String("!");
        if (!valueisvalid || !isModified()) return valueisvalid;
        auto *c = controller();
        const QString alias = ControlSource.section(QLatin1Char('.'), 0, 0);
        if (engine::Cursor *cursor = c && c->model() ? c->model()->cursorOf(alias) : nullptr)
            cursor->replace(ControlSource.section(QLatin1Char('.'), 1), engine::Value::text(text()));
        setModified(false);
        return true;
    }
    component::ControllerBase *controller() const { return dynamic_cast<component::ControllerBase *>(window()); }
};

/// The view: the surname field and one button per task, buttons that take no focus, as on a
/// command bar.
class TestView : public QWidget {
    Q_OBJECT
public:
    explicit TestView(QWidget *parent = nullptr) : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        prezime = new TestField(this);
        prezime->setObjectName(QStringLiteral("txtprezime"));
        prezime->ControlSource = QStringLiteral("CA__OSOBE.prezime");
        layout->addWidget(prezime);
        auto *row = new QHBoxLayout;
        for (const char *task : {"SAVE", "REVERT", "NEW", "EDIT", "DELETE"}) {
            auto *b = new QPushButton(QString::fromLatin1(task), this);
            b->setObjectName(QStringLiteral("cmd") + QString::fromLatin1(task).toLower());
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QPushButton::clicked, this, [this, task] {
                if (auto *c = dynamic_cast<component::ControllerBase *>(window())) c->exectask(QString::fromLatin1(task));
            });
            row->addWidget(b);
        }
        layout->addLayout(row);
    }
    QPushButton *button(const char *task) const
    {
        return findChild<QPushButton *>(QStringLiteral("cmd") + QString::fromLatin1(task).toLower());
    }
    TestField *prezime = nullptr;
};

/// A model that records the notes it is sent.
class NoteModel : public component::xdestd2 {
    Q_OBJECT
public:
    explicit NoteModel(QObject *parent = nullptr) : component::xdestd2(parent) {}
    void notifychildren(QObject *sender, const QString &note, ParamRef para) override
    {
        notes << note;
        component::xdestd2::notifychildren(sender, note, para);
    }
    QStringList notes;
};

/// Records the calls of the hooks; `onhook` runs inside each before-hook and may throw.
template <class Base> class Recording : public Base {
public:
    using Base::Base;
    QStringList calls;
    std::function<void(const QString &hook)> onhook;
    QStringList vetoes;

protected:
    bool say(const char *hook, const QString &alias)
    {
        const QString name = QString::fromLatin1(hook);
        calls << name + QLatin1Char(' ') + alias;
        if (onhook) onhook(name);
        return !vetoes.contains(name);
    }
    void after(const char *hook, bool ok) { calls << QString::fromLatin1(hook) + (ok ? QStringLiteral(" 1") : QStringLiteral(" 0")); }
    bool beforesave(const QString &a) override { return say("beforesave", a); }
    void aftersave(const QString &, bool ok) override { after("aftersave", ok); }
    bool beforedelete(const QString &a) override { return say("beforedelete", a); }
    void afterdelete(const QString &, bool ok) override { after("afterdelete", ok); }
    bool beforereload(const QString &a) override { return say("beforereload", a); }
    bool beforeedit(const QString &a) override { return say("beforeedit", a); }
    bool beforeadd(const QString &a) override { return say("beforeadd", a); }
    bool afterrevert(const QString &a) override { return say("afterrevert", a); }
};

/// The window controller of the tests: a private data session, hooks recorded, the export's
/// file dialog answered by `chosenfile`.
class TestWindow : public Recording<component::xfrmstd2> {
    Q_OBJECT
public:
    explicit TestWindow(QWidget *parent = nullptr) : Recording<component::xfrmstd2>(parent)
    {
        setPrivateDataSession();
        resize(420, 200);
    }
    TestView *testview() const { return findChild<TestView *>(QStringLiteral("view")); }
    QString chosenfile;
    int filedialogs = 0;

protected:
    QString savefiledialog() override
    {
        ++filedialogs;
        return chosenfile;
    }
};

/// The data component of the tests.
class TestData : public Recording<component::xsesstd2> {
    Q_OBJECT
public:
    explicit TestData(QObject *parent = nullptr) : Recording<component::xsesstd2>(parent) {}
};

/// The adapter description of `osobe`, ordered by key, configured as it is created.
inline component::adapterdef osobeAdapter()
{
    auto c = ParamObject::create();
    c->set(QStringLiteral("Alias"), engine::Value::text(QStringLiteral("ca__osobe")));
    c->set(QStringLiteral("DataSourceType"), engine::Value::text(QStringLiteral("Native")));
    c->set(QStringLiteral("SelectCmd"), engine::Value::text(QStringLiteral("select * from osobe order by uq_id")));
    c->set(QStringLiteral("KeyFieldList"), engine::Value::text(QStringLiteral("UQ_ID")));
    c->set(QStringLiteral("ClientKeyFieldList"), engine::Value::text(QStringLiteral("CGUID")));
    c->set(QStringLiteral("KeyFieldValueRetreiveMode"), engine::Value::text(QStringLiteral("C")));
    c->set(QStringLiteral("Tables"), engine::Value::text(QStringLiteral("osobe")));
    c->set(QStringLiteral("Nodata"), engine::Value::logical(false));
    component::adapterdef a;
    a.classname = QStringLiteral("xcastd2");
    a.parameters = ParamObject::create();
    a.parameters->setObject(QStringLiteral("configdata"), c);
    a.parameters->set(QStringLiteral("Autoconfig"), engine::Value::logical(true));
    return a;
}

/// Describes "viewer" and "editor" (test windows) and "data" (the data component).
class TestFactory : public component::multimvcfactory2 {
    Q_OBJECT
public:
    explicit TestFactory(QObject *parent = nullptr) : component::multimvcfactory2(parent) {}
    void initsect1() override
    {
        for (const char *id : {"viewer", "editor", "data"}) {
            const bool data = QLatin1String(id) == QLatin1String("data");
            component::componentdef def;
            def.controler = {data ? QStringLiteral("testdata") : QStringLiteral("testwindow"), kModule, ParamObject::create()};
            def.model.classname = QStringLiteral("notemodel");
            def.model.modulename = kModule;
            def.model.adapters.set(OSOBE, osobeAdapter());
            def.view = {data ? QStringLiteral("xcntstd2") : QStringLiteral("testview"), data ? QString() : kModule, nullptr};
            components.set(QString::fromLatin1(id), def);
        }
    }
    /// The component with its rows read, as the application's factory opens its tables.
    QObject *create(const QString &componentId) override
    {
        QObject *made = component::multimvcfactory2::create(componentId);
        if (auto *c = dynamic_cast<component::ControllerBase *>(made)) c->reloadform(OSOBE);
        return made;
    }
};

inline void registerClasses()
{
    component::registerComponentClasses();
    using shell::ClassRegistry;
    ClassRegistry::addObject(kModule, QStringLiteral("factory"), [](QObject *p) { return new TestFactory(p); });
    ClassRegistry::addWidget(kModule, QStringLiteral("testwindow"), [](QWidget *p) { return new TestWindow(p); });
    ClassRegistry::addWidget(kModule, QStringLiteral("testview"), [](QWidget *p) { return new TestView(p); });
    ClassRegistry::addObject(kModule, QStringLiteral("testdata"), [](QObject *p) { return new TestData(p); });
    ClassRegistry::addObject(kModule, QStringLiteral("notemodel"), [](QObject *p) { return new NoteModel(p); });
}

/// Stands in for the opener of a component: links it, and keeps the reports it sends back.
class Opener : public QObject, public component::TreeCallback, public component::TreeLinks {
    Q_OBJECT
public:
    void callback(ParamRef report) override
    {
        reports << report;
        tasks << report->value(QStringLiteral("task")).toText();
    }
    component::LinkedObjects &linkedobjects() override { return links; }
    bool releaselinkedobject(QObject *) override { return true; }
    /// Becomes the component's caller under `key` (and holds it there), as `docomp` links it.
    void link(component::ControllerBase &c, const QString &key, bool withCallback = true)
    {
        auto p = ParamObject::create();
        p->setRef(QStringLiteral("caller_id"), this);
        if (withCallback) p->set(QStringLiteral("caller_callback"), engine::Value::text(QStringLiteral("callback")));
        p->set(QStringLiteral("caller_key"), engine::Value::text(key));
        c.parseparam(*p);
        links.set(key, component::LinkEntry{QString(), c.asObject(), QString()});
    }
    QList<ParamRef> reports;
    QStringList tasks;
    component::LinkedObjects links;
};

/// A key press and release sent where the window sees it first: its focused control, else the
/// window itself.
inline void pressKey(QWidget *window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
{
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

/// Types a text into a field, key by key.
inline void typeText(QWidget *field, const QString &text)
{
    field->setFocus();
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
    }
}

/// A left-button click in the middle of a button.
inline void click(QWidget *button)
{
    const QPointF at = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
}

/// Runs the deletions that closed windows and released components have asked for.
inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class ControllerTest : public comptest::ComponentDbTest {
protected:
    void SetUp() override
    {
        ComponentDbTest::SetUp();
        if (HasFatalFailure()) return;
        registerClasses();
        const char *names[] = {"Horvat", "Babić", "Kovač", "Novak", "Jurić"};
        for (int key = 1; key <= 5; ++key)
            run(QStringLiteral("INSERT INTO osobe (uq_id, cguid, prezime) VALUES (?, ?, ?)"),
                {engine::Value::integer(key), engine::Value::text(QStringLiteral("G%1").arg(key)),
                 engine::Value::text(QString::fromUtf8(names[key - 1]))});
        // The rows above were given their keys by hand; the sequence hands out keys above them.
        if (!isSqlite()) rows(QStringLiteral("SELECT setval('sq_osobe_uq_id', 500)"));
        previousHandler_ = engine::setRuntimeErrorHandler([this](const QString &m) { reported << m; });
        previousAnswerer_ = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            questions << r;
            if (answers.empty()) return r.kind == shell::DialogRequest::Kind::Dialog ? 1 : -1;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
    }

    void TearDown() override
    {
        for (QPointer<QObject> &o : built)
            if (o) delete o.data();
        flushDeletes();
        shell::setDialogAnswerer(previousAnswerer_);
        engine::setRuntimeErrorHandler(previousHandler_);
        ComponentDbTest::TearDown();
    }

    /// A component of the test factory, built the way the launcher builds it.
    template <class T> T *build(const QString &id)
    {
        QObject *made = shell::doCompFactory(id, QStringLiteral("factory"), kModule);
        built << made;
        auto *c = dynamic_cast<T *>(made);
        EXPECT_NE(c, nullptr) << id.toStdString();
        if (c) {
            EXPECT_EQ(cursor(*c).visibleCount(), 5);
        }
        return c;
    }
    /// A window of the test factory, shown in its normal state.
    TestWindow *window(const QString &id = QStringLiteral("viewer"))
    {
        TestWindow *w = build<TestWindow>(id);
        if (!w) return nullptr;
        w->showNormal();
        w->calls.clear();
        return w;
    }
    /// A viewer that opens the editor for "new" and "edit" and hands deletions and exports to
    /// the data component.
    TestWindow *browser()
    {
        TestWindow *w = window();
        if (!w) return nullptr;
        auto ext = [](const char *id) {
            return component::externaldef(component::factoryref(QStringLiteral("factory"), kModule, QString::fromLatin1(id)));
        };
        w->externals().set(QStringLiteral("new"), ext("editor"));
        w->externals().set(QStringLiteral("edit"), ext("editor"));
        w->externals().set(QStringLiteral("delete"), ext("data"));
        w->externals().set(QStringLiteral("export"), ext("data"));
        return w;
    }

    static engine::Cursor &cursor(component::ControllerBase &c)
    {
        engine::Cursor *cur = c.model()->cursorOf(OSOBE);
        if (!cur) throw std::runtime_error("no cursor");
        return *cur;
    }
    static int currentKey(component::ControllerBase &c) { return int(cursor(c).value(QStringLiteral("uq_id"))->toInteger()); }
    static QString currentName(component::ControllerBase &c) { return engine::rtrim(cursor(c).value(QStringLiteral("prezime"))->toText()); }
    static int mode(component::ControllerBase &c) { return int(c.getdatasourceprop(OSOBE, QStringLiteral("DATAMANMODE")).toNumber()); }
    static bool navigates(component::ControllerBase &c) { return c.getdatasourceprop(OSOBE, QStringLiteral("CANNAVIGATE")).toBool(); }
    static ParamRef objid(int key)
    {
        auto p = ParamObject::create();
        p->set(QStringLiteral("UQ_ID"), engine::Value::integer(key));
        return p;
    }
    QStringList namesInTable()
    {
        QStringList out;
        for (const auto &r : rows(QStringLiteral("SELECT prezime FROM osobe ORDER BY uq_id"))) out << engine::rtrim(r.front().toText());
        return out;
    }

    QStringList reported;
    QList<shell::DialogRequest> questions;
    std::deque<int> answers;
    QList<QPointer<QObject>> built;

private:
    engine::RuntimeErrorHandler previousHandler_;
    shell::DialogAnswerer previousAnswerer_;
};

} // namespace ctltest
