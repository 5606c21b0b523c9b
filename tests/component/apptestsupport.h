#pragma once

// A table component as a table library declares it, over the fixture table `osobe`: its
// factory, its edit view with one bound text box, and a browse controller that records the
// tasks it is asked for and writes its exports to a file the test chooses. The fixture fills
// the table and the data dictionary's captions.

#include "componenttestsupport.h"

#include "component/appcontrollers.h"
#include "component/appfactory.h"
#include "component/appviews.h"
#include "component/xgrdstd2.h"
#include "component/xtxtstd2.h"

#include "engine/cursor.h"
#include "engine/runtimeerror.h"
#include "shell/dialoganswerer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace apptest {

inline const QString kModule = QStringLiteral("test_osobe");

class osobefactory : public component::factory {
    Q_OBJECT
public:
    explicit osobefactory(QObject *parent = nullptr) : component::factory(parent)
    {
        tablename = QStringLiteral("osobe");
        modulename = kModule;
        caption = QStringLiteral("Osobe");
        order = QStringLiteral("prezime");
    }
    /// The viewer runs on the library's own browse controller.
    void initsect1() override
    {
        component::factory::initsect1();
        components.find(QStringLiteral("viewer"))->controler.classname = QStringLiteral("browser");
        components.find(QStringLiteral("viewer"))->controler.modulename = kModule;
    }
};

class osobeeditorview : public component::editorview {
    Q_OBJECT
public:
    explicit osobeeditorview(QWidget *parent = nullptr) : component::editorview(parent)
    {
        prezime = new component::xtxtstd2(this);
        prezime->setObjectName(QStringLiteral("txtprezime"));
        prezime->ControlSource = QStringLiteral("ca__osobe.prezime");
        prezime->Init();
        prezime->setGeometry(10, 10, 280, 24);
        resize(300, 120);
    }
    component::xtxtstd2 *prezime = nullptr;
};

/// The library's browse controller: records its tasks; exports go to `exportfile`.
class browser : public component::browsercontroler {
    Q_OBJECT
public:
    explicit browser(QWidget *parent = nullptr) : component::browsercontroler(parent) {}
    void taskdispatch(const QString &taskname, component::ParamRef &taskparams) override
    {
        tasks << taskname;
        component::browsercontroler::taskdispatch(taskname, taskparams);
    }
    QStringList tasks;
    static inline QString exportfile;

protected:
    QString exportfilename() override { return exportfile; }
};

inline void registerLibrary()
{
    component::registertablecomponent<osobefactory, osobeeditorview>(kModule);
    shell::ClassRegistry::addWidget(kModule, QStringLiteral("browser"), [](QWidget *p) { return new browser(p); });
}

/// Sends a key to a widget as the user's keyboard would (through the application's filters).
inline void key(QWidget *target, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(target, &release);
}

/// Types a text into a widget character by character.
inline void type(QWidget *target, const QString &text)
{
    for (QChar c : text) {
        const QChar u = c.toUpper();
        const bool ascii = u.unicode() >= 'A' && u.unicode() <= 'Z';
        key(target, ascii ? Qt::Key_A + (u.unicode() - 'A') : Qt::Key_unknown, Qt::NoModifier, QString(c));
    }
}

/// A mouse click as the user's mouse gives it: press (which moves the focus) and release.
inline void click(QWidget *target)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    const QPointF global = target->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

/// Types into a box as a typist does: enters it, selects what stands there, types over it.
inline void typeInto(component::xtxtstd2 *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    key(box, Qt::Key_Delete);
    type(box, text);
}

/// A key where the user's keyboard sends it in a window: its focused control, else the window.
inline void keyAt(QWidget &window, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *focus = window.focusWidget();
    key(focus ? focus : &window, k, mods);
}

/// Clicks the first visible cell of a grid row (0-based) with the mouse.
inline void clickRow(component::xgrdstd2 &grid, int row)
{
    QModelIndex at;
    for (int col = 0; col < grid.model()->columnCount() && !at.isValid(); ++col)
        if (!grid.isColumnHidden(col)) at = grid.model()->index(row, col);
    const QRect r = grid.visualRect(at);
    const QPointF p = r.center();
    QMouseEvent press(QEvent::MouseButtonPress, p, grid.viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, grid.viewport()->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &release);
}

inline const QString ALIAS = QStringLiteral("CA__OSOBE");

class AppComponentTest : public comptest::ComponentDbTest {
protected:
    void SetUp() override
    {
        ComponentDbTest::SetUp();
        if (HasFatalFailure()) return;
        registerLibrary();
        const char *names[] = {"Horvat", "Čakovec", "Babić", "Kovač", "a'(b%x", "Novosel"};
        int key = 0;
        for (const char *n : names) {
            // Keys from the table's own key source, so rows the components append get later ones.
            const auto drawn = conn().nextKey(QStringLiteral("osobe"), QStringLiteral("uq_id"));
            ASSERT_TRUE(drawn) << conn().lastError().toStdString();
            key = int(*drawn);
            run(QStringLiteral("INSERT INTO osobe (uq_id, cguid, prezime, iznos, aktivan) VALUES (?, ?, ?, ?, ?)"),
                {engine::Value::integer(key), engine::Value::text(QStringLiteral("G%1").arg(key)),
                 engine::Value::text(QString::fromUtf8(n)), engine::Value::number(key * 10.5, 2),
                 engine::Value::logical(key % 2 == 0)});
        }
        run(QStringLiteral("INSERT INTO datadictionary (uq_id, objpath, objname, objtype, attrname, attrtxt, attrtype) "
                           "VALUES (1, 'DATA!OSOBE', 'PREZIME', 'FIELD', 'CAPTION', 'Prezime osobe', 'C')"));
        run(QStringLiteral("INSERT INTO datadictionary (uq_id, objpath, objname, objtype, attrname, attrtxt, attrtype) "
                           "VALUES (2, 'DATA!OSOBE', 'IZNOS', 'FIELD', 'CAPTION', '', 'C')"));
        previousHandler_ = engine::setRuntimeErrorHandler([this](const QString &m) { reported << m; });
        previousAnswerer_ = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            questions << r.message;
            return answer;
        });
    }
    void TearDown() override
    {
        shell::setDialogAnswerer(previousAnswerer_);
        engine::setRuntimeErrorHandler(previousHandler_);
        ComponentDbTest::TearDown();
    }

    /// A component of the library, owned by the test.
    template <class T = QObject> std::unique_ptr<T> build(const QString &id, const engine::PropertyBag &params = {})
    {
        osobefactory f;
        f.setParameters(params);
        QObject *made = f.create(id);
        T *typed = dynamic_cast<T *>(made);
        if (!typed) delete made;
        return std::unique_ptr<T>(typed);
    }

    /// The viewer of a library's factory, shown.
    template <class Factory = osobefactory> std::unique_ptr<browser> openViewerOf()
    {
        Factory f;
        auto viewer = std::unique_ptr<browser>(dynamic_cast<browser *>(f.create(QStringLiteral("viewer"))));
        if (viewer) {
            viewer->show();
            QApplication::processEvents();
        }
        return viewer;
    }
    /// The editor a viewer holds under a key ("new" or "edit").
    static component::editorcontroler *editorOf(browser &viewer, const QString &key)
    {
        const auto *entry = viewer.linkedobjects().find(key);
        return entry ? dynamic_cast<component::editorcontroler *>(entry->object.data()) : nullptr;
    }

    /// The cursor of the component in the controller's own data session.
    static engine::Cursor *cursorOf(component::ControllerBase &c, const QString &alias = ALIAS)
    {
        return c.datasession().cursor(alias);
    }
    static int currentKey(component::ControllerBase &c)
    {
        engine::Cursor *cur = cursorOf(c);
        return cur && !cur->eof() ? int(cur->value(QStringLiteral("uq_id")).value_or(engine::Value()).toNumber()) : 0;
    }
    /// The trimmed surnames the cursor shows, in its order.
    static QStringList shown(engine::Cursor &c)
    {
        QStringList out;
        const int f = c.fieldIndex(QStringLiteral("prezime"));
        for (int r : c.visibleRows()) out << engine::rtrim(c.valueAt(r, f).toText());
        return out;
    }

    QStringList reported;
    QStringList questions;
    int answer = 6; // yes

private:
    engine::RuntimeErrorHandler previousHandler_;
    shell::DialogAnswerer previousAnswerer_;
};

} // namespace apptest
