// The code lists in the running program on the demo database: every list opens from its menu
// line under "Šifarnici" and from its side-bar button as a window of the work area, showing the
// demo rows under the captions of its forms. Each window is left as a picture in the build
// folder.

#include "menutestsupport.h"

#include "mainwindow.h"

#include "base/appset.h"
#include "component/appcontrollers.h"
#include "component/model.h"
#include "component/xgrdstd2.h"
#include "engine/connection.h"
#include "forms/dataentrybox.h"
#include "forms/grid.h"
#include "forms/lookupformset.h"
#include "forms/lookupformsetwindow.h"
#include "forms/standardformwidget.h"
#include "shell/navigatorwindow.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

using namespace ncts;

namespace {

/// The code-list windows the main window holds: in the work area, or kept for forms that are
/// windows of their own.
QList<forms::LookupFormsetWindow *> codeLists(MainWindow &window)
{
    // The search goes through the whole object tree and also returns hidden windows, so a list
    // whose forms are windows of their own is found although it is not visible itself. A list that
    // has been closed but not yet deleted would be counted too.
    return window.findChildren<forms::LookupFormsetWindow *>();
}

std::string captionOf(forms::LookupFormsetWindow *list, const char *member)
{
    forms::StandardFormWidget *form = list->memberWindow(QString::fromLatin1(member));
    // A form that is a window of its own shows its caption in its title bar.
    if (form && form->isWindow()) return form->windowTitle().toStdString();
    // The label is searched from the form's parent, because the caption sits beside the form and
    // not inside it. The parent cannot be null here, since a widget without a parent is a window
    // and has already returned above.
    auto *label = form ? form->parentWidget()->findChild<QLabel *>(QStringLiteral("caption")) : nullptr;
    return label ? label->text().toStdString() : "<none>";
}

/// Closes the code-list windows, in the work area or of their own.
void closeCodeLists(MainWindow &window)
{
    // codeLists returns a list of its own, so closing windows does not disturb the loop.
    for (forms::LookupFormsetWindow *w : codeLists(window)) {
        // In the work area the list is the content of a sub-window, and the frame has to be closed
        // with it. A list with any other parent is closed directly.
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        if (sub) sub->close();
        else w->close();
    }
    // processEvents alone does not deliver deferred deletions. Without this call a closed list
    // could stay a child of the main window, and the next check for exactly one open list would
    // count it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

class CodeListMenuTest : public MenuTest {};

// Each list is opened twice, first from the menu with the full set of checks, then from the side
// bar with name and caption only. It is closed in between, so the second opening is proved to come
// from the button.
TEST_F(CodeListMenuTest, EveryListOpensFromTheMenuAndTheSideBarWithItsDemoRows)
{
    // The last three members have defaults, so a table row may stop after the row count. To set a
    // later one, those before it must be written out, as with the nullptr heading of "Pariteti"
    // and the false before true of "Sheme knjiženja".
    struct List {
        const char *menu;    ///< the menu line and the side-bar button
        const char *name;    ///< the window
        const char *caption; ///< the list form's caption
        int rows;            ///< the demo rows it shows
        const char *heading = nullptr; ///< a heading its entry form shows
        bool topLevel = false;         ///< each form a window of its own, outside the work area
        bool maximized = false;        ///< opens maximised in the work area
    };
    // The row counts are tied to the demo database, so adding or removing a demo row there means
    // changing the number here.
    const List lists[] = {
        {"Usluge", "usluge", "Usluge - pregled", 11, "Komercijalni uvjeti (za stranke s kojima ne postoji ugovor)"},
        {"Vrste poreza", "porezi", "Vrste poreza - pregled", 2},
        {"Porezna tarifa", "por_tarifa", "Porezna tarifa - pregled", 4},
        {"Oslobođenja od davanja", "osl_dav", "Oslobođenja od davanja - pregled", 3},
        {"Sheme knjiženja", "sch_knj", "Sheme knjiženja dokumenata - pregled", 2, "Kontiranje:", false, true},
        {"Banke", "banke", "Banke - pregled", 2},
        {"Tečaji", "tecaji", "Tečaji - pregled", 16},
        {"Vozači", "vozac", "Vozači - pregled", 3, "Podaci o vozilu"},
        {"Carinarnice", "carinarnice", "Carinarnice - pregled", 4},
        {"Pariteti", "paritet", "Pariteti - pregled", 7, nullptr, true},
        {"Vrste prijevoza", "vrst_pro", "Vrste prijevoza - pregled", 4},
        {"Države", "drzave", "Države - pregled", 9},
        {"Jedinice mjere", "jedmje", "Jedinice mjere - pregled", 4},
        {"Osnovice", "osnovice", "Osnovice - pregled", 3},
        {"Mjesta", "mjesta", "Mjesta - pregled", 3},
        {"Distance", "distance", "Distance - pregled", 2},
        {"Jezici", "language", "Jezici - pregled", 3},
        {"Imenik partnera", "Rivora", "Imenik partnera - pregled", 8},
        {"Korisnici aplikacije", "operateri", "Korisnici aplikacije - pregled", 2},
        {"Profili", "profiles", "Profili - pregled", 2},
        {"Šifarnik poslovnica", "poslovnice", "Poslovnice - pregled", 2},
    };
    // A failing ASSERT returns from this lambda only. The remaining lists and the final close are
    // then skipped and control goes back to inProgram.
    inProgram([&](MainWindow &window) {
        window.resize(1280, 800);
        // Only the presence of the side bar is checked here; the clicks below go through the main
        // window.
        auto *nav = window.findChild<shell::NavigatorWindow *>();
        ASSERT_TRUE(nav);
        for (const List &l : lists) {
            SCOPED_TRACE(l.name);
            const QString menu = QString::fromUtf8(l.menu);
            ASSERT_TRUE(chooseMenuLine(window, QStringLiteral("Šifarnici"), menu));
            QList<forms::LookupFormsetWindow *> open = codeLists(window);
            // Exactly one list proves both that the menu line opened something and that the
            // previous round left nothing behind. On failure the collected reports are printed.
            ASSERT_EQ(open.size(), 1) << reports.join("\n").toStdString();
            forms::LookupFormsetWindow *list = open.front();
            EXPECT_EQ(list->objectName().toStdString(), l.name);
            forms::StandardFormWidget *browse = list->memberWindow(QStringLiteral("frmBrowse"));
            forms::StandardFormWidget *entry = list->memberWindow(QStringLiteral("frmData"));
            if (l.topLevel) {
                // Two windows of their own on the desktop; nothing of them in the work area.
                EXPECT_FALSE(list->isVisible());
                for (forms::StandardFormWidget *form : {browse, entry}) {
                    EXPECT_TRUE(form->isWindow());
                    EXPECT_TRUE(form->isVisible());
                    EXPECT_FALSE(window.isAncestorOf(form));
                }
                // The frame geometry includes title bar and borders, so not even the window
                // decorations may overlap.
                EXPECT_FALSE(browse->frameGeometry().intersects(entry->frameGeometry()))
                    << "side by side: " << browse->frameGeometry().x() << "+" << browse->frameGeometry().width() << ", "
                    << entry->frameGeometry().x();
            } else {
                EXPECT_TRUE(list->isVisible());
                // The maximised state belongs to the sub-window around the list. Comparing with
                // the flag also checks that the other lists in the work area do not open
                // maximised.
                EXPECT_EQ(list->parentWidget()->isMaximized(), l.maximized);
            }
            EXPECT_EQ(captionOf(list, "frmBrowse"), l.caption);
            // The entry form's caption is derived from the list's by swapping the ending: "Banke -
            // pregled" becomes "Banke - unos/izmjena".
            EXPECT_EQ(captionOf(list, "frmData"),
                      QString::fromUtf8(l.caption).replace(QStringLiteral(" - pregled"), QStringLiteral(" - unos/izmjena")).toStdString());
            EXPECT_EQ(list->browsegrid()->model()->rowCount(), l.rows) << "the demo rows";
            if (l.heading) {
                bool shown = false;
                for (QLabel *label : list->memberWindow(QStringLiteral("frmData"))->findChildren<QLabel *>())
                    shown = shown || (label->text() == QString::fromUtf8(l.heading) && label->isVisible());
                EXPECT_TRUE(shown) << "the heading " << l.heading;
            }
            // This must follow the checks on placement and maximised state, because it sets the
            // geometry by hand for the picture.
            list->parentWidget()->move(0, 0);
            list->parentWidget()->resize(1200, 560);
            // Lets the new size reach layout and painting before anything is grabbed.
            QApplication::processEvents();
            const QString picture = QStringLiteral(NCTS_TEST_OUTPUT_DIR "/codelist-%1.png").arg(QString::fromLatin1(l.name));
            if (l.topLevel) {
                // The picture is as wide as both forms plus a gap of 8 pixels and as high as the
                // taller one: forms of 600x400 and 500x300 give 1108x400.
                QImage both(browse->width() + entry->width() + 8, std::max(browse->height(), entry->height()), QImage::Format_RGB32);
                // A new QImage holds undefined pixels; the fill covers the gap and the area below
                // the shorter form.
                both.fill(Qt::gray);
                QPainter painter(&both);
                painter.drawPixmap(0, 0, browse->grab());
                painter.drawPixmap(browse->width() + 8, 0, entry->grab());
                painter.end();
                EXPECT_TRUE(both.save(picture));
            } else {
                // The whole window, also where it reaches beyond the work area.
                EXPECT_TRUE(list->parentWidget()->grab().save(picture));
            }
            // Needed before the side-bar click, as the check after it again expects a single list.
            closeCodeLists(window);

            ASSERT_TRUE(clickSideBar(window, menu));
            open = codeLists(window);
            ASSERT_EQ(open.size(), 1);
            EXPECT_EQ(open.front()->objectName().toStdString(), l.name);
            EXPECT_EQ(captionOf(open.front(), "frmBrowse"), l.caption) << "opened by the side bar";
            closeCodeLists(window);
        }
        EXPECT_TRUE(window.close());
    });
}

/// A key as the window system delivers it: through the window of `w`, to its focused control.
void keyIn(QWidget *w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The key goes to whatever control has the focus, not to w as such, so w must hold the focus
    // first. If it already does, it is left alone between repeated keys.
    if (QApplication::focusWidget() != w) focusOn(w);
    QTest::keyClick(w->window()->windowHandle(), k, mods);
    // Handles what the key has set off, so callers can read the new state at once.
    QApplication::processEvents();
}

/// The trimmed text a list grid shows in the current row under a field's column.
QString currentCell(forms::xgrdstd *grid, const char *field)
{
    // The dot in the comparison makes the whole field name count: for "skr_naziv" a source ending
    // in ".SKR_NAZIV" matches, one ending in ".x_skr_naziv" does not.
    for (forms::xclmnstd *c : grid->columns())
        if (c->controlsource().endsWith(QLatin1Char('.') + QString::fromLatin1(field), Qt::CaseInsensitive))
            return grid->model()->index(grid->currentIndex().row(), c->index()).data().toString().trimmed();
    // A text of its own tells a missing column from an empty cell in the failure message.
    return QStringLiteral("<no column>");
}

// The steps build on each other: find the partner, replace its forwarder, replace its country,
// save, then read the row back from the database. The demo row of PODRAVKA is changed by this.
TEST_F(CodeListMenuTest, ThePartnersWindowLooksUpForwardersAndCountriesAsInstalled)
{
    inProgram([&](MainWindow &window) {
        ASSERT_TRUE(chooseMenuLine(window, QStringLiteral("Šifarnici"), QStringLiteral("Imenik partnera")));
        ASSERT_EQ(codeLists(window).size(), 1);
        forms::LookupFormsetWindow *partners = codeLists(window).front();
        forms::xgrdstd *grid = partners->browsegrid();
        focusOn(grid);
        // The limit of 8 matches the demo partners and ends the search if the name is absent; the
        // ASSERT below then reports it. Only Down is pressed, so the row must be the current one
        // or lie below it.
        for (int i = 0; i < 8 && currentCell(grid, "skr_naziv") != QLatin1String("PODRAVKA"); ++i) keyIn(grid, Qt::Key_Down);
        ASSERT_EQ(currentCell(grid, "skr_naziv"), QStringLiteral("PODRAVKA"));

        // The forwarder: F5 opens a second partners' window on the stored forwarder; the user
        // goes to DHL and takes it.
        auto *forwarder = partners->entryBox(QStringLiteral("id_otpr"));
        ASSERT_TRUE(forwarder);
        EXPECT_EQ(forwarder->text().trimmed(), QStringLiteral("INTEREUROPA_ZG"));
        keyIn(forwarder, Qt::Key_F5);
        forms::LookupFormsetWindow *lookup = nullptr;
        // The lookup is of the same class as the window it was opened from, so that window is
        // excluded by its pointer and hidden ones are skipped.
        for (forms::LookupFormsetWindow *w : codeLists(window))
            if (w != partners && w->isVisible()) lookup = w;
        ASSERT_TRUE(lookup) << "a partners' window for the lookup";
        EXPECT_EQ(lookup->objectName(), QStringLiteral("Rivora"));
        EXPECT_EQ(currentCell(lookup->browsegrid(), "skr_naziv"), QStringLiteral("INTEREUROPA_ZG"));
        focusOn(lookup->browsegrid());
        // The search starts on the stored forwarder, so DHL_DE has to come after INTEREUROPA_ZG in
        // the grid's order.
        for (int i = 0; i < 8 && currentCell(lookup->browsegrid(), "skr_naziv") != QLatin1String("DHL_DE"); ++i)
            keyIn(lookup->browsegrid(), Qt::Key_Down);
        ASSERT_EQ(currentCell(lookup->browsegrid(), "skr_naziv"), QStringLiteral("DHL_DE"));
        keyIn(lookup->browsegrid(), Qt::Key_Return);
        EXPECT_EQ(forwarder->text().trimmed(), QStringLiteral("DHL_DE"));

        // The country: F5 opens the countries' component on the stored code; Njemačka is taken
        // and names itself beside the code.
        auto *country = partners->entryBox(QStringLiteral("sif_drzave"));
        ASSERT_TRUE(country);
        keyIn(country, Qt::Key_F5);
        component::browsercontroler *countries = nullptr;
        // This lookup is not a LookupFormsetWindow, so codeLists cannot find it; all widgets of
        // the application are searched for a visible one.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *b = qobject_cast<component::browsercontroler *>(w); b && b->isVisible()) countries = b;
        ASSERT_TRUE(countries) << reports.join("\n").toStdString();
        EXPECT_EQ(countries->windowTitle(), QStringLiteral("Države - pregled"));
        component::xgrdstd2 *rows = countries->grid1();
        int nameColumn = -1;
        // The column is found by its heading, not by a fixed position. With no match nameColumn
        // stays -1 and the ASSERT stops the test before it is used.
        for (int c = 0; c < rows->model()->columnCount(); ++c)
            if (rows->model()->headerData(c, Qt::Horizontal).toString().contains(QStringLiteral("Naziv"))) nameColumn = c;
        ASSERT_GE(nameColumn, 0);
        // Reads the current row anew at each call, so the loop below sees every move.
        const auto shownName = [&] { return rows->model()->index(rows->currentIndex().row(), nameColumn).data().toString().trimmed(); };
        focusOn(rows);
        for (int i = 0; i < 12 && shownName() != QStringLiteral("Njemačka"); ++i) keyIn(rows, Qt::Key_Down);
        ASSERT_EQ(shownName(), QStringLiteral("Njemačka"));
        keyIn(rows, Qt::Key_Return);
        // One Return fills two fields of the entry form, the code here and the country's name in
        // the next check.
        EXPECT_EQ(country->text().trimmed(), QStringLiteral("276"));
        EXPECT_EQ(partners->entryBox(QStringLiteral("drzava"))->text().trimmed(), QStringLiteral("Njemačka"));

        // Has to come before the query, which expects the new values in the table and not just in
        // the form.
        keyIn(country, Qt::Key_W, Qt::ControlModifier);
        engine::Connection &conn = *base::oappset().connection;
        // Uses the program's own connection and reads the table directly, so the result does not
        // depend on what the form shows. The result columns follow the order of the SELECT.
        const auto saved = conn.query(QStringLiteral("SELECT id_otpr, sif_drzave, drzava FROM rivora WHERE skr_naziv = 'PODRAVKA'"));
        ASSERT_TRUE(saved && saved->rows.size() == 1) << conn.lastError().toStdString();
        EXPECT_EQ(engine::rtrim(saved->rows[0][0].toText()), QStringLiteral("DHL_DE"));
        EXPECT_EQ(engine::rtrim(saved->rows[0][1].toText()), QStringLiteral("276"));
        EXPECT_EQ(engine::rtrim(saved->rows[0][2].toText()), QStringLiteral("Njemačka"));
        closeCodeLists(window);
        EXPECT_TRUE(window.close());
    });
}

// This list opens as a plain form in the work area and not as a LookupFormsetWindow, so shownForms
// and closeAll take the place of codeLists and closeCodeLists.
TEST_F(CodeListMenuTest, TheRateListsOpenFromTheMenuAndTheSideBarOnTheDemoLists)
{
    inProgram([&](MainWindow &window) {
        window.resize(1280, 800);
        ASSERT_TRUE(chooseMenuLine(window, QStringLiteral("Šifarnici"), QStringLiteral("Tečajne liste")));
        // Comparing the whole list of captions also fails if a second form opens along with the
        // browse.
        EXPECT_EQ(shownForms(window), QStringList{QStringLiteral("Tečajne liste - pregled")}) << "the list browse alone";
        forms::xgrdstd *grid = nullptr;
        for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
            if (!sub->isHidden() && qobject_cast<forms::StandardFormWidget *>(sub->widget())) {
                // The check above allows one shown form only, so the grid found here is that of
                // the browse.
                grid = sub->widget()->findChild<forms::xgrdstd *>();
                sub->move(0, 0);
                sub->resize(900, 400);
            }
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->model()->rowCount(), 2) << "the two demo lists";
        QApplication::processEvents();
        EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/codelist-teclist.png")));
        closeAll(window);
        // Proves the work area is empty, so the form seen after the side-bar click was opened by
        // that click.
        EXPECT_TRUE(shownForms(window).isEmpty());

        auto *nav = window.findChild<shell::NavigatorWindow *>();
        ASSERT_TRUE(nav);
        ASSERT_TRUE(clickSideBar(window, QStringLiteral("Tečajne liste")));
        EXPECT_EQ(shownForms(window), QStringList{QStringLiteral("Tečajne liste - pregled")});
        closeAll(window);
        EXPECT_TRUE(window.close());
    });
}

} // namespace
