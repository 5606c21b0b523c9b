#pragma once

// Fixture of the code-list components' tests: the application's schema on each engine, every
// code-list library registered as the program registers it, the framework's error reports and
// message boxes caught, and helpers that open a library's browser and editor as the menu does.

#include "../component/apptestsupport.h"
#include "../component/boundcontrolfixtures.h"

#include "codelists/codelistcomponent.h"
#include "component/appcontrollers.h"
#include "component/xgrdstd2.h"
#include "shell/classregistry.h"

#include <memory>

namespace cltest {

class CodeListTest : public comptest::ComponentDbTest {
protected:
    void SetUp() override
    {
        ComponentDbTest::SetUp();
        if (HasFatalFailure()) return;
        codelists::registerComponentCodeLists();
        previousHandler_ = engine::setRuntimeErrorHandler([this](const QString &m) { reported << m; });
        previousAnswerer_ = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            messages << r.message;
            return answer;
        });
    }
    void TearDown() override
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::setDialogAnswerer(previousAnswerer_);
        engine::setRuntimeErrorHandler(previousHandler_);
        ComponentDbTest::TearDown();
    }

    /// The factory a module's name gives, as the menu's doCompFactory asks for it.
    static std::unique_ptr<component::factory> factoryOf(const QString &module)
    {
        QObject *made = shell::ClassRegistry::createObject(module, QStringLiteral("factory"));
        auto *f = dynamic_cast<component::factory *>(made);
        if (!f) delete made;
        return std::unique_ptr<component::factory>(f);
    }
    /// A module's browser, shown.
    static std::unique_ptr<component::browsercontroler> openViewer(const QString &module)
    {
        auto f = factoryOf(module);
        if (!f) return nullptr;
        auto viewer = std::unique_ptr<component::browsercontroler>(
            dynamic_cast<component::browsercontroler *>(f->create(QStringLiteral("viewer"))));
        if (viewer) {
            viewer->show();
            QApplication::processEvents();
        }
        return viewer;
    }
    /// The editor a browser opened under a key ("new" or "edit").
    static component::editorcontroler *editorOf(component::browsercontroler &viewer, const QString &key)
    {
        const auto *entry = viewer.linkedobjects().find(key);
        return entry ? dynamic_cast<component::editorcontroler *>(entry->object.data()) : nullptr;
    }
    /// The headers of a grid's visible columns, in their order.
    static QStringList headers(component::xgrdstd2 &grid)
    {
        QStringList out;
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (!grid.isColumnHidden(c)) out << grid.model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    /// The texts of one visible column of a grid, row by row, trimmed.
    static QStringList column(component::xgrdstd2 &grid, const QString &header)
    {
        QStringList out;
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (grid.model()->headerData(c, Qt::Horizontal).toString() == header)
                for (int r = 0; r < grid.model()->rowCount(); ++r)
                    out << grid.model()->index(r, c).data().toString().trimmed();
        return out;
    }
    /// Every grid cell's text, for tests that a value is shown nowhere.
    static QString allCells(component::xgrdstd2 &grid)
    {
        QStringList out;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            for (int c = 0; c < grid.model()->columnCount(); ++c) out << grid.model()->index(r, c).data().toString();
        return out.join(QLatin1Char('|'));
    }
    /// Inserts a row with its key from the table's key source and a client key.
    void insertRow(const QString &table, const std::vector<std::pair<QString, engine::Value>> &fields)
    {
        const auto drawn = conn().nextKey(table, QStringLiteral("uq_id"));
        ASSERT_TRUE(drawn) << conn().lastError().toStdString();
        QStringList names{QStringLiteral("uq_id"), QStringLiteral("cguid")};
        QStringList marks{QStringLiteral("?"), QStringLiteral("?")};
        std::vector<engine::Value> values{engine::Value::integer(int(*drawn)),
                                          engine::Value::text(QStringLiteral("T%1").arg(*drawn))};
        for (const auto &[n, v] : fields) {
            names << n;
            marks << QStringLiteral("?");
            values.push_back(v);
        }
        run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
    }
    QString log() const { return (reported + messages).join(QLatin1Char('\n')); }

    QStringList reported;
    QStringList messages;
    int answer = 1;

private:
    engine::RuntimeErrorHandler previousHandler_;
    shell::DialogAnswerer previousAnswerer_;
};

/// The user puts the keyboard into a control: its window becomes the active one.
inline void focusOn(QWidget *w)
{
    QApplication::processEvents();
    w->window()->activateWindow();
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::MouseFocusReason);
}

/// Leaves a widget's picture under `name` beside the test program, in the build folder.
inline bool savePicture(QWidget &w, const QString &name)
{
    QApplication::processEvents();
    return w.grab().save(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
}

} // namespace cltest
