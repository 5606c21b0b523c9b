// The code-list components on the demo database as the user opens them: every line of the menu
// "Šifarnici" and every button of the side bar's folder of the same name opens its browser in
// the main window's work area over the demo rows; Ctrl+N in it opens the editor. The windows
// are saved as pictures in the build folder.

#include "menutestsupport.h"

#include "mainwindow.h"

#include "component/appcontrollers.h"
#include "component/model.h"
#include "component/xgrdstd2.h"
#include "shell/navigatorwindow.h"

#include <QAction>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

using namespace ncts;

namespace {

// Walks a table of code lists through one running main window and opens each list twice, first by
// its menu action and then by its side bar button. documents() picks the open browsers or editors
// out of the work area by widget type, and headers() reads what the browser's grid shows.
// closeDocuments() must run after each opening, because the next one expects to find exactly one
// browser. The editor is tried on the menu's round only, while the browser is still open.
template <class T> QList<T *> documents(MainWindow &window)
{
    // qobject_cast also accepts subclasses of T; windows of other types are skipped, so the list
    // is empty when none is open.
    QList<T *> out;
    for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
        if (auto *w = qobject_cast<T *>(sub->widget())) out << w;
    return out;
}

void closeDocuments(MainWindow &window)
{
    // The navigator is itself a subwindow of the work area and has to stay, since the buttons of
    // the later cases are looked up in the side bar. subWindowList() returns a list of its own, so
    // closing windows does not disturb the loop.
    for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
        if (!qobject_cast<shell::NavigatorWindow *>(sub->widget())) sub->close();
    // processEvents() alone does not carry out deleteLater() requests made at this loop level.
    // Without this call a closed window could still be in the work area and be counted by the next
    // documents().
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

/// The headers of a grid's visible columns, joined by "|".
QString headers(component::xgrdstd2 &grid)
{
    QStringList out;
    // Columns are read in the model's order, so a column moved on screen keeps its place in the
    // result.
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        if (!grid.isColumnHidden(c)) out << grid.model()->headerData(c, Qt::Horizontal).toString();
    return out.join(QLatin1Char('|'));
}

class ComponentListMenuTest : public MenuTest {};

TEST_F(ComponentListMenuTest, EveryCodeListOfTheMenuAndTheSideBarOpensOverTheDemoRows)
{
    // Menu line, browser caption, editor caption, demo rows at least.
    struct Case {
        const char *line;
        const char *caption;
        const char *editor; // empty: the browser offers no editor
        // A lower bound, compared with EXPECT_GE, so further demo rows do not break the case.
        int rows;
        // Cases that leave this out get the empty string, and the header comparison is skipped for
        // them.
        const char *headers = ""; // the visible columns' headers, where the dictionary names them
    };
    const std::vector<Case> cases = {
        {"Partneri", "Partneri", "Partneri", 8, "Šifra|Naziv|OIB|Adresa|Mjesto|Država"},
        {"Korisnici", "Korisnici", "Korisnici", 2},
        {"Poslovnice", "Poslovnice", "Poslovnice", 2},
        {"Podaci o poduzeću", "Podaci o poduzeću", "Podaci o poduzeću", 1},
        {"Vrste pakiranja", "Vrste pakiranja", "Vrste pakiranja", 6},
        {"Kontrolni kodovi", "Kontrolni kodovi", "Kontrolni kodovi", 4},
        {"Vrste dokumenata", "Vrste dokumenata", "Vrste dokumenata", 5, "Šifra|Opis|EN opis"},
        {"Vrste garancija", "Vrste garancija", "Vrste garancija", 5},
        {"Vrste prijevoznih sredstava", "Vrste prijevoznih sredstava", "Vrste prijevoznih sredstava", 6},
        {"Vrste prometa", "Vrste prometa", "Vrste prometa", 6},
        {"Vrste IE poruka", "Vrste IE poruka", "Vrste IE poruka", 11},
        {"Uvjeti i pravila", "Uvjeti i pravila", "Uvjeti i pravila", 4},
        {"Garancije", "Garancije", "Garancije", 2, "GRN|Vrsta|Opis"},
        {"Osjetljiva roba", "Osjetljiva roba", "Osjetljiva roba", 4},
        {"Carinske kvote", "Carinske kvote", "Carinske kvote", 3},
        {"Lookup", "Lookup", "", 1},
        {"Države - pregled", "Države", "Države", 9},
        {"Tečajna lista", "Tečajna lista", "Tečajna lista", 16},
        {"Carinarnice - pregled", "Carinarnice", "Carinarnice", 3},
        {"Carinska tarifa", "Carinska tarifa", "", 31, "Tarifni broj|Naziv robe|JM|Mjera|Carinska stopa"},
    };
    inProgram([&](MainWindow &window) {
        window.resize(1200, 760);
        auto *nav = window.findChild<shell::NavigatorWindow *>();
        // An ASSERT in here returns from the lambda only; the remaining code lists and the closing
        // of the window are then skipped.
        ASSERT_TRUE(nav);
        for (const Case &c : cases) {
            const QString line = QString::fromUtf8(c.line);
            QAction *action = menuLine(window, QStringLiteral("Šifarnici"), line);
            ASSERT_TRUE(action) << c.line;
            QToolButton *button = sideBarButton(window, line);
            ASSERT_TRUE(button) << "the side bar's button " << c.line;

            // Road 0 is the menu line, road 1 the side bar's button.
            for (int road = 0; road < 2; ++road) {
                if (road == 0) action->trigger();
                else button->click();
                QApplication::processEvents();
                const auto viewers = documents<component::browsercontroler>(window);
                // None means the command opened nothing, two that an earlier browser was left
                // open. Stopping here also protects front() below.
                ASSERT_EQ(viewers.size(), 1) << c.line << "\n" << reports.join("\n").toStdString();
                component::browsercontroler *viewer = viewers.front();
                // The caption is the title without its suffix: the menu line "Države - pregled"
                // has the caption "Države", and its browser's title is "Države - pregled" again.
                EXPECT_EQ(viewer->windowTitle(), QString::fromUtf8(c.caption) + QStringLiteral(" - pregled"));
                ASSERT_TRUE(viewer->grid1());
                EXPECT_GE(viewer->grid1()->model()->rowCount(), c.rows) << c.line;
                if (*c.headers) {
                    EXPECT_EQ(headers(*viewer->grid1()), QString::fromUtf8(c.headers)) << c.line;
                }
                if (road == 1) {
                    closeDocuments(window);
                    continue;
                }
                // A widget gets the keyboard focus only in the active window, so activation comes
                // before setFocus().
                QApplication::setActiveWindow(&window);
                viewer->grid1()->setFocus();
                press(viewer->grid1(), Qt::Key_N, QString(), Qt::ControlModifier);
                const auto editors = documents<component::editorcontroler>(window);
                if (*c.editor) {
                    ASSERT_EQ(editors.size(), 1) << c.line << "\n" << reports.join("\n").toStdString();
                    EXPECT_EQ(editors.front()->windowTitle(), QString::fromUtf8(c.editor));
                } else {
                    // For "Lookup" and "Carinska tarifa" Ctrl+N must leave the work area without
                    // an editor.
                    EXPECT_TRUE(editors.isEmpty()) << c.line;
                }
                QApplication::processEvents();
                // The name takes the line's first 12 characters with spaces replaced: "Vrste
                // pakiranja" gives menu-Vrste_pakira.png. Two lines alike in those 12 characters
                // would overwrite each other's picture.
                EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/menu-%1.png").arg(QString::fromUtf8(c.line).left(12).replace(QLatin1Char(' '), QLatin1Char('_')))));
                closeDocuments(window);
            }
        }
        EXPECT_TRUE(window.close());
    });
}

} // namespace
