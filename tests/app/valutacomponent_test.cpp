// The currencies' table component in the running program: opened from the menu "Šifarnici"
// and from the side bar, its browser and editor are document windows of the main window's work
// area; a changed editor holds the program open as any document window does. The windows are
// saved as pictures in the build folder.

#include "startuptestsupport.h"

#include "mainwindow.h"

#include "codelists/valutacomponent.h"
#include "component/appcontrollers.h"
#include "component/xgrdstd2.h"
#include "shell/commandregistry.h"
#include "shell/dashboard.h"
#include "shell/navigatorwindow.h"

#include <QAction>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBox>
#include <QToolButton>

using namespace ncts;

namespace {

/// The menu line of a pad by its caption's beginning (without the access-key marks).
QAction *menuLine(MainWindow &window, const QString &pad, const QString &line)
{
    for (QAction *p : window.menuBar()->actions())
        if (p->menu() && QString(p->text()).remove(QLatin1Char('&')) == pad)
            for (QAction *a : p->menu()->actions())
                if (QString(a->text()).remove(QLatin1Char('&')).startsWith(line)) return a;
    return nullptr;
}

/// The component windows in the work area, with their sub-windows.
template <class T> QList<T *> documents(MainWindow &window)
{
    QList<T *> out;
    for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
        if (auto *w = qobject_cast<T *>(sub->widget())) out << w;
    return out;
}

bool savePicture(QWidget *w, const char *name)
{
    QApplication::processEvents();
    return w->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/") + QString::fromLatin1(name));
}

class ValutaComponentTest : public StartupTest {};

TEST_F(ValutaComponentTest, TheMenuAndTheSideBarOpenTheBrowserAndItsEditorInTheWorkArea)
{
    const FakeG2bModule module;
    DialogLog dialogs(2); // Esc with changes: discard them
    Startup startup(dir.path(), hooks());
    loop = [&] {
        MainWindow &window = *startup.mainWindow();
        window.resize(1100, 720);
        QAction *line = menuLine(window, QStringLiteral("Šifarnici"), QStringLiteral("Valute - pregled"));
        ASSERT_TRUE(line) << "the menu line of the currencies' browser";
        line->trigger();
        QApplication::processEvents();
        auto viewers = documents<component::browsercontroler>(window);
        ASSERT_EQ(viewers.size(), 1) << reports.join("\n").toStdString();
        component::browsercontroler *viewer = viewers.front();
        EXPECT_EQ(viewer->windowTitle(), "Valute - pregled");
        EXPECT_TRUE(viewer->isVisible());
        component::xgrdstd2 *grid = viewer->grid1();
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->model()->rowCount(), 10) << "the demo currencies";
        // Ordered by the numeric code.
        QStringList codes;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (grid->model()->headerData(c, Qt::Horizontal).toString() == "Šifra")
                    codes << grid->model()->index(r, c).data().toString().trimmed();
        EXPECT_EQ(codes, QStringList({"191", "203", "348", "756", "826", "840", "941", "977", "978", "985"}));

        // Down and Ctrl+I: the editor, another document window, shows the second currency.
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        press(grid, Qt::Key_Down);
        press(grid, Qt::Key_I, QString(), Qt::ControlModifier);
        auto editors = documents<component::editorcontroler>(window);
        ASSERT_EQ(editors.size(), 1) << reports.join("\n").toStdString();
        component::editorcontroler *editor = editors.front();
        EXPECT_EQ(editor->windowTitle(), "Valute");
        auto *view = qobject_cast<codelists::valutaeditorview *>(editor->view());
        ASSERT_TRUE(view);
        EXPECT_EQ(view->sifra->text(), "203");
        EXPECT_EQ(view->tekst->text(), "CZK");
        EXPECT_EQ(view->imeval->text(), "Češka kruna");
        EXPECT_EQ(view->kozn->text(), "CZK");
        EXPECT_EQ(view->sifraBlock->lblTitle->text(), "Šifra");
        EXPECT_TRUE(savePicture(&window, "valuta-mainwindow.png"));
        EXPECT_TRUE(savePicture(viewer, "valuta-viewer.png"));
        EXPECT_TRUE(savePicture(editor, "valuta-editor.png"));

        // A change: the caption is marked, and neither Ctrl+Q nor the main window's close box
        // ends the program while the editor holds it.
        view->imeval->setFocus();
        press(view->imeval, Qt::Key_End);
        type(view->imeval, QStringLiteral(" (CZ)"));
        EXPECT_EQ(editor->windowTitle(), "* Valute");
        QAction *quit = menuLine(window, QStringLiteral("Datoteka"), QStringLiteral("Izlaz"));
        ASSERT_TRUE(quit);
        EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        quit->trigger();
        EXPECT_FALSE(window.close());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(documents<component::editorcontroler>(window).size(), 1) << "the editor stays as it is";
        EXPECT_EQ(view->imeval->text(), "Češka kruna (CZ)");
        // The editor's own close box is refused too; Esc asks, and the discard closes it.
        editor->parentWidget()->close();
        EXPECT_EQ(documents<component::editorcontroler>(window).size(), 1);
        press(view->imeval, Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_TRUE(documents<component::editorcontroler>(window).isEmpty());

        // The side bar's button opens a second browser; with both closed the program may end.
        auto *nav = window.findChild<shell::NavigatorWindow *>();
        ASSERT_TRUE(nav);
        QToolButton *button = sideBarButton(window, QString::fromUtf8("Valute - pregled"));
        ASSERT_TRUE(button) << "the side bar's button";
        button->click();
        QApplication::processEvents();
        EXPECT_EQ(documents<component::browsercontroler>(window).size(), 2);
        for (component::browsercontroler *v : documents<component::browsercontroler>(window)) v->parentWidget()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_EQ(window.openWindowCount(), 1) << "the navigator alone";
        EXPECT_TRUE(window.close());
    };
    EXPECT_EQ(startup.run(), 0);
    EXPECT_EQ(dialogs.messages(), QStringList({"Prije izlaska iz aplikacije morate zatvoriti sve prozore !",
                                               "Prije izlaska iz aplikacije morate zatvoriti sve prozore !",
                                               "Podaci su promijenjeni i nisu spremljeni. Želite li ih spremiti?"}));
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    // Nothing was saved: the discard left the stored row as it was.
}

} // namespace
