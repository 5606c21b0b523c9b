// Every kind of first-generation window that holds grids and bound controls, closed in each
// order a user can cause: the close box, Esc, the work area going with the windows still open
// (the program's end), and the connection ending before the windows (an error that ends the
// program). Under the sanitizers a pointer left behind by any of them ends the test.

#include "dataformsettestsupport.h"
#include "dataentrytestsupport.h"
#include "gridtestsupport.h"
#include "recordingform.h"

#include "../shell/schematestsupport.h"

#include "base/appset.h"
#include "base/cursormodel.h"
#include "engine/connection.h"
#include "forms/dataentrybox.h"
#include "forms/dataformsetwindow.h"
#include "forms/grid.h"
#include "forms/gridmemo.h"
#include "forms/lookupformset.h"
#include "forms/lookupformsetwindow.h"
#include "forms/standardformwidget.h"
#include "shell/dialoganswerer.h"
#include "shell/tableaccess.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Value;

enum class Road { CloseBox, Esc, WorkAreaGoes, ConnectionGoesFirst };

const char *roadName(Road r)
{
    switch (r) {
    case Road::CloseBox: return "close box";
    case Road::Esc: return "Esc";
    case Road::WorkAreaGoes: return "work area goes";
    case Road::ConnectionGoesFirst: return "connection goes first";
    }
    return "";
}

constexpr Road kRoads[] = {Road::CloseBox, Road::Esc, Road::WorkAreaGoes, Road::ConnectionGoesFirst};

/// Lets deferred deletes and posted events run, as the event loop would between two keys.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

/// The currency list over a connection of the test's own.
class Currencies : public forms::xfrmsetdatalookup {
public:
    explicit Currencies(engine::Connection &conn) : conn_(conn) { setCaption(QStringLiteral("Valute")); }
    bool load() override { return shell::DBOpenAlias(conn_, QStringLiteral("data!valuta"), QStringLiteral("valuta")); }
    void unload() override { shell::DBCloseAlias(QStringLiteral("valuta")); }

private:
    engine::Connection &conn_;
};

class CloseOrderTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        if (HasFatalFailure()) return;
        addTestTables(QString::fromUtf8(dfs::kTables));
        if (HasFatalFailure()) return;
        run(QStringLiteral("INSERT INTO dfs_head (uq_id, opis, stavke) VALUES (1, 'prvi', ?)"),
            {Value::memo(QStringLiteral("A1/10.00/"))});
        run(QStringLiteral("INSERT INTO dfs_line (uq_id, id_parent, opis, kol) VALUES (1, 1, 'red', 2)"));
        run(QStringLiteral("INSERT INTO valuta (uq_id, sifra, tekst, imeval, kozn) VALUES (1, '978', 'EUR', 'Euro', 'EUR')"));
        previousAnswerer_ = shell::setDialogAnswerer([](const shell::DialogRequest &) { return 2; });
    }
    void TearDown() override
    {
        shell::setDialogAnswerer(previousAnswerer_);
        base::appset();
        AppSchemaTest::TearDown();
    }

    /// A connection of the windows' own on the test database, which a road may end early.
    bool openOwnConnection()
    {
        own = std::make_unique<engine::Connection>();
        if (!db_->open(*own)) return false;
        base::appset().connection = own.get();
        return true;
    }

    /// Puts a window into the work area of a main window, as the program shows its documents.
    QMdiSubWindow *place(QWidget *window)
    {
        if (!main) {
            main = new QMainWindow;
            main->setCentralWidget(new QMdiArea);
            main->resize(900, 700);
            main->show();
        }
        QMdiSubWindow *sub = static_cast<QMdiArea *>(main->centralWidget())->addSubWindow(window);
        sub->show();
        return sub;
    }

    /// Types into a box as the user does: focus, then the keys.
    static void typeInto(QWidget *box, const QString &text)
    {
        QApplication::setActiveWindow(box->window());
        box->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        typeText(box, text);
    }

    /// Ends the road's last step: the main window with whatever is still in it, then the
    /// connection, then what the test holds.
    void finish()
    {
        delete main.data();
        settle();
        own.reset();
        settle();
    }

    std::unique_ptr<engine::Connection> own;
    QPointer<QMainWindow> main;

private:
    shell::DialogAnswerer previousAnswerer_;
};

// --- a standard form with a grid, a memo grid and a bound box --------------------------------

struct FormWindow {
    QPointer<forms::StandardFormWidget> widget;
    QPointer<forms::DataEntryBox> box;
    QPointer<forms::xgrdstd> grid;
    QPointer<forms::xgrdstdmemo> memo;
};

FormWindow openForm(engine::Connection &conn)
{
    FormWindow w;
    auto *form = new RecordingForm;
    w.widget = new forms::StandardFormWidget(form);
    form->setConnection(&conn);
    form->setCdatasource(QStringLiteral("dfs_head"));
    {
        engine::SessionGuard g(form->session());
        EXPECT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!dfs_head"), QStringLiteral("dfs_head")));
        form->session().create(QStringLiteral("dfs_stavke"), QStringLiteral("sifra C(8), iznos N(10,2)"));
        form->session().select(QStringLiteral("dfs_head"));
    }
    auto *layout = new QVBoxLayout(w.widget);
    w.box = new forms::DataEntryBox;
    w.box->setControlSource(QStringLiteral("dfs_head.opis"));
    layout->addWidget(w.box);
    w.grid = new forms::xgrdstd;
    layout->addWidget(w.grid);
    w.grid->setRecordSource(QStringLiteral("dfs_head"), &form->session());
    EXPECT_TRUE(w.grid->init());
    w.memo = new forms::xgrdstdmemo;
    layout->addWidget(w.memo);
    w.memo->setRecordSource(QStringLiteral("dfs_stavke"), &form->session());
    w.memo->cdatasource = QStringLiteral("dfs_head.stavke");
    w.memo->cflddelimiter = QStringLiteral("/");
    EXPECT_TRUE(w.memo->init());
    {
        engine::SessionGuard g(form->session());
        w.box->init(QString());
    }
    form->init();
    w.widget->resize(520, 320);
    return w;
}

TEST_P(CloseOrderTest, AStandardFormWithGridsAndABoundBox)
{
    for (Road road : kRoads) {
        SCOPED_TRACE(roadName(road));
        ASSERT_TRUE(openOwnConnection()) << own->lastError().toStdString();
        FormWindow w = openForm(*own);
        ASSERT_TRUE(w.widget && w.grid && w.memo);
        QMdiSubWindow *sub = place(w.widget);
        settle();
        EXPECT_EQ(w.memo->cursorModel()->rowCount(), 1) << "the memo's line is shown";
        w.widget->form().exectask(QStringLiteral("EDIT"));
        typeInto(w.box, QStringLiteral("x"));
        switch (road) {
        case Road::CloseBox:
            // Saved first (a plain work area's sub-window keeps Ctrl+W as its own close key).
            EXPECT_TRUE(w.widget->form().exectask(QStringLiteral("SAVE")));
            settle();
            EXPECT_FALSE(w.widget->form().lupdated());
            EXPECT_TRUE(sub->close());
            break;
        case Road::Esc:
            pressKey(w.box, Qt::Key_Escape);
            settle();
            if (w.widget) pressKey(w.widget, Qt::Key_Escape);
            break;
        case Road::WorkAreaGoes:
            break;
        case Road::ConnectionGoesFirst:
            own.reset();
            settle();
            break;
        }
        settle();
        finish();
        EXPECT_FALSE(w.widget);
    }
}

// --- the windows of a data formset --------------------------------------------------------------

TEST_P(CloseOrderTest, TheWindowsOfADataFormset)
{
    for (Road road : kRoads) {
        SCOPED_TRACE(roadName(road));
        ASSERT_TRUE(openOwnConnection()) << own->lastError().toStdString();
        auto *doc = new dfs::DocFormset;
        doc->setConnection(own.get());
        {
            engine::SessionGuard guard(doc->session());
            for (const dfs::DocTable &table : dfs::kDocTables) {
                const QString alias = QString::fromLatin1(table.alias);
                ASSERT_TRUE(shell::DBOpenAlias(*own, QStringLiteral("data!") + alias, alias));
                if (*table.filter) { ASSERT_TRUE(doc->session().cursor(alias)->setFilter(QString::fromLatin1(table.filter))); }
            }
            doc->session().create(QStringLiteral("dfs_stavke"), QStringLiteral("sifra C(8), iznos N(10,2)"));
        }
        auto *windows = new forms::DataFormsetWindows(*doc);
        QPointer<forms::StandardFormWidget> entry = windows->window(QStringLiteral("frmData"));
        QPointer<forms::StandardFormWidget> list = windows->window(QStringLiteral("frmBrowse"));
        ASSERT_TRUE(entry && list);
        auto *layout = new QVBoxLayout(entry);
        auto *box = new forms::DataEntryBox;
        box->setControlSource(QStringLiteral("dfs_head.opis"));
        layout->addWidget(box);
        box->init(QString());
        auto *grid = new forms::xgrdstdmemo;
        layout->addWidget(grid);
        grid->setRecordSource(QStringLiteral("dfs_stavke"), &doc->session());
        grid->cdatasource = QStringLiteral("dfs_head.stavke");
        grid->cflddelimiter = QStringLiteral("/");
        ASSERT_TRUE(grid->init());
        doc->Init();
        doc->refreshform();
        QMdiSubWindow *listSub = place(list);
        QMdiSubWindow *entrySub = place(entry);
        settle();
        doc->frmBrowse()->exectask(QStringLiteral("EDIT"));
        typeInto(box, QStringLiteral("x"));
        bool docGone = false;
        switch (road) {
        case Road::CloseBox:
            // The entry window first, after a save; then the list.
            doc->frmBrowse()->exectask(QStringLiteral("SAVE"));
            settle();
            entrySub->close();
            settle();
            if (list) listSub->close();
            break;
        case Road::Esc:
            pressKey(box, Qt::Key_Escape);
            settle();
            if (list) pressKey(list, Qt::Key_Escape);
            break;
        case Road::WorkAreaGoes:
            // The windows go with the main window, the formset after them.
            break;
        case Road::ConnectionGoesFirst:
            own.reset();
            settle();
            // The formset goes before its windows' sub-windows do.
            delete doc;
            docGone = true;
            break;
        }
        settle();
        finish();
        if (!docGone) delete doc;
        settle();
        EXPECT_FALSE(entry);
        EXPECT_FALSE(list);
    }
}

// --- a lookup window ------------------------------------------------------------------------------

TEST_P(CloseOrderTest, ALookupWindow)
{
    const std::vector<forms::EntryField> fields = {{QStringLiteral("Šifra"), QStringLiteral("sifra"), 3},
                                                   {QStringLiteral("Oznaka"), QStringLiteral("tekst"), 3}};
    for (Road road : kRoads) {
        SCOPED_TRACE(roadName(road));
        ASSERT_TRUE(openOwnConnection()) << own->lastError().toStdString();
        auto *formset = new Currencies(*own);
        ASSERT_TRUE(formset->Load());
        QPointer<forms::LookupFormsetWindow> window = new forms::LookupFormsetWindow(formset, QStringLiteral("valuta"), fields);
        formset->start({});
        QMdiSubWindow *sub = place(window);
        settle();
        ASSERT_TRUE(window->browsegrid());
        EXPECT_EQ(window->browsegrid()->model()->rowCount(), 1);
        forms::DataEntryBox *box = window->entryBox(QStringLiteral("tekst"));
        ASSERT_TRUE(box);
        switch (road) {
        case Road::CloseBox:
            sub->close();
            break;
        case Road::Esc:
            pressKey(window->browsegrid(), Qt::Key_Escape);
            break;
        case Road::WorkAreaGoes:
            break;
        case Road::ConnectionGoesFirst:
            own.reset();
            settle();
            break;
        }
        settle();
        finish();
        delete window.data();
        settle();
    }
}

DBTEST_ON_BOTH_ENGINES(CloseOrderTest);

} // namespace
