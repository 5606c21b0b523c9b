#pragma once
// The main window as the program wires it, over a fresh database of the application's schema on
// each engine: the work area and the document host installed, the navigation toolbar docked,
// the code lists registered, the currency lookup configured, a few currencies stored, and a
// second workstation's connection onto the same database. Keys go in as the window system
// sends them (Qt Test), so that shortcuts see them too.

#include "apptestsupport.h"
#include "demodata.h"
#include "hosteddocument.h"
#include "mainwindow.h"

#include "../shell/schematestsupport.h"

#include "base/appset.h"
#include "codelists/codelists.h"
#include "engine/array.h"
#include "forms/codelistwindow.h"
#include "forms/dataentrybox.h"
#include "forms/grid.h"
#include "forms/lookupformset.h"
#include "forms/navigationtoolbar.h"
#include "shell/app.h"
#include "shell/commandregistry.h"
#include "shell/context.h"
#include "shell/componentlaunch.h"
#include "shell/datadictionary.h"
#include "shell/dialoganswerer.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <memory>
#include <optional>
#include <vector>

/// A data-entry box whose rules keep the record its lookup hands back.
class RecordBox : public forms::DataEntryBox {
public:
    using DataEntryBox::DataEntryBox;
    engine::Array record;
    bool updateruledobjects(engine::Array &result) override
    {
        record = result;
        return true;
    }
    /// A field of the record, trimmed; "<none>" when the record has no such field.
    std::string field(const char *name) const
    {
        const auto v = forms::lookupResultValue(record, QString::fromLatin1(name));
        return v ? v->toText().trimmed().toStdString() : "<none>";
    }
};

class WorkAreaTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        if (HasFatalFailure()) return;
        addTestTables(QString::fromUtf8(hosted::kTables));
        if (HasFatalFailure()) return;
        ASSERT_TRUE(db_->open(other)) << db_->error().toStdString();
        base::appset().connection = &conn;
        dictionary_ = std::make_unique<shell::DataDictionary>(conn, dictionarySession_);
        previousDictionary_ = shell::setDataDictionary(dictionary_.get());
        previousAnswerer_ = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            messages << r.message;
            return answer;
        });
        main = std::make_unique<ncts::MainWindow>();
        // Hosted as the program hosts its windows.
        previousHost_ = shell::setDocumentWindowHost([this](QWidget *w) { main->addDocumentWindow(w); });
        previousArea_ = shell::setWorkArea([this](QWidget *w) -> QWidget * { return main->addDocumentWindow(w, false); });
        toolbar = new forms::NavigationToolbar(main.get());
        main->addToolBar(toolbar);
        main->show();
        QApplication::setActiveWindow(main.get());
        codelists::registerCodeListWindows();
        shell::registerLaunchCommands(commands);

        run(QStringLiteral("INSERT INTO lookup (uq_id, lookup_id, formsetname) VALUES (?, 'VALUTA', 'valute')"),
            {engine::Value::integer(*conn.nextKey(QStringLiteral("lookup"), QStringLiteral("uq_id")))});
        run(QStringLiteral("INSERT INTO looktmpl (uq_id, lookup_id, templatename, templatedata) VALUES (?, 'VALUTA', 'CVALUTA', ?)"),
            {engine::Value::integer(*conn.nextKey(QStringLiteral("looktmpl"), QStringLiteral("uq_id"))),
             engine::Value::memo(QStringLiteral("RetMode=RC"))});
        for (auto [sifra, tekst, imeval] : {std::tuple{"191", "HRK", "Hrvatska kuna"}, std::tuple{"978", "EUR", "Euro"},
                                            std::tuple{"840", "USD", "Američki dolar"}, std::tuple{"036", "AUD", "Australski dolar"}})
            currency(conn, sifra, tekst, imeval);
    }
    void TearDown() override
    {
        main.reset();
        for (int i = 0; i < 3; ++i) QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::setWorkArea(previousArea_);
        shell::setDocumentWindowHost(previousHost_);
        shell::setDialogAnswerer(previousAnswerer_);
        shell::setDataDictionary(previousDictionary_);
        base::appset().connection = nullptr;
        other.close();
        AppSchemaTest::TearDown();
    }

    /// A currency stored by a workstation.
    void currency(engine::Connection &c, const char *sifra, const char *tekst, const char *imeval)
    {
        const auto key = c.nextKey(QStringLiteral("valuta"), QStringLiteral("uq_id"));
        ASSERT_TRUE(key) << c.lastError().toStdString();
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO valuta (uq_id, sifra, tekst, imeval, kozn) VALUES (?, ?, ?, ?, ?)"),
                           {engine::Value::integer(*key), engine::Value::text(QString::fromUtf8(sifra)),
                            engine::Value::text(QString::fromUtf8(tekst)), engine::Value::text(QString::fromUtf8(imeval)),
                            engine::Value::text(QString::fromUtf8(tekst))}))
            << c.lastError().toStdString();
    }
    /// The first column of a query's rows, trimmed, joined by blanks.
    std::string column(const QString &sql)
    {
        const auto rows = conn.query(sql);
        EXPECT_TRUE(rows) << conn.lastError().toStdString();
        QStringList out;
        if (rows)
            for (const auto &row : rows->rows) out << engine::rtrim(engine::valueText(row.front()));
        return out.join(QLatin1Char(' ')).toStdString();
    }

    /// Gives a control the focus, as a click would.
    static void focus(QWidget *w)
    {
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    /// Presses a key in `w` (given the focus first when it has not) as the window system
    /// delivers it: through its window, to the focused control, shortcuts looked at first.
    static void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        if (QApplication::focusWidget() != w && !w->isWindow()) focus(w);
        QTest::keyClick(w->window()->windowHandle(), k, mods);
        QApplication::processEvents();
    }
    /// The question an entry form holding typing asks on Esc, as closing the window asks.
    static QString escQuestion() { return QStringLiteral("Podaci su promijenjeni i nisu spremljeni. Želite li ih spremiti?"); }
    /// Esc in an entry form that holds typing: the form must ask first; the answer is
    /// "Odbaci promjene", so the typing goes. The question is checked and taken off `messages`,
    /// which then reads as the messages of the rest of the road.
    void escDiscarding(QWidget *w)
    {
        const int kept = answer;
        const qsizetype before = messages.size();
        answer = 2;
        key(w, Qt::Key_Escape);
        answer = kept;
        EXPECT_EQ(messages.mid(before), QStringList{escQuestion()}) << "Esc asks before it drops the typing";
        messages.resize(before);
    }
    /// Types a text into `w`, key by key (also letters beyond ASCII).
    static void type(QWidget *w, const QString &text)
    {
        if (QApplication::focusWidget() != w) focus(w);
        QWindow *window = w->window()->windowHandle();
        for (QChar ch : text) {
            if (ch.unicode() < 128)
                QTest::keyClick(window, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, window, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
        }
        QApplication::processEvents();
    }
    /// Types over the whole text of a box.
    static void retype(QWidget *w, const QString &text)
    {
        focus(w);
        if (auto *line = qobject_cast<QLineEdit *>(w)) line->selectAll();
        type(w, text);
    }
    /// The control that has the focus.
    static QWidget *focused() { return QApplication::focusWidget(); }

    /// Opens the currency list as its menu line does; the window in the work area.
    forms::LookupFormsetWindow *openList()
    {
        EXPECT_TRUE(commands.run(R"(doForm("valute"))"));
        QApplication::processEvents();
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            if (auto *w = qobject_cast<forms::LookupFormsetWindow *>(sub->widget())) return w;
        ADD_FAILURE() << "no currency list in the work area";
        return nullptr;
    }
    /// Clicks a button of the navigation toolbar with the mouse.
    void clickToolbar(const char *member)
    {
        for (QAction *action : toolbar->actions())
            if (action->objectName() == QLatin1String(member)) {
                QTest::mouseClick(toolbar->widgetForAction(action), Qt::LeftButton);
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no toolbar button " << member;
    }
    /// The grid column bound to a field of its table.
    static int columnOf(forms::xgrdstd *grid, const char *field)
    {
        for (forms::xclmnstd *c : grid->columns())
            if (c->controlsource().endsWith(QLatin1Char('.') + QString::fromLatin1(field), Qt::CaseInsensitive)) return c->index();
        return -1;
    }

    /// The sub-windows of the work area that are shown, by title.
    QStringList shownDocuments() const
    {
        QStringList titles;
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            if (!sub->isHidden()) titles << sub->windowTitle();
        return titles;
    }

    engine::Connection other;
    std::unique_ptr<ncts::MainWindow> main;
    forms::NavigationToolbar *toolbar = nullptr;
    shell::CommandRegistry commands;
    QStringList messages; ///< the texts of the message boxes shown
    int answer = 6;

private:
    engine::DataSession dictionarySession_;
    std::unique_ptr<shell::DataDictionary> dictionary_;
    shell::DataDictionary *previousDictionary_ = nullptr;
    shell::DialogAnswerer previousAnswerer_;
    shell::DocumentWindowHost previousHost_;
    shell::WorkArea previousArea_;
};

/// The work area over the demo rows of the code lists (their field dictionary and lookups included).
class CodeListDemoTest : public WorkAreaTest {
protected:
    void SetUp() override
    {
        WorkAreaTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(demoRowsInserted({"demo/codelists.rows"}));
    }
    /// Writes the demo rows of `files` (paths under data/, in their order) into the test database.
    ::testing::AssertionResult demoRowsInserted(const std::vector<const char *> &files)
    {
        for (const char *file : files) {
            QString error;
            if (!ncts::insertDemoRows(conn, QStringLiteral(NCTS_DATA_DIR), QString::fromLatin1(file), &error))
                return ::testing::AssertionFailure() << file << ": " << error.toStdString();
        }
        return ::testing::AssertionSuccess();
    }
    void TearDown() override
    {
        if (previousCompany_) shell::oapp().company = *previousCompany_;
        WorkAreaTest::TearDown();
    }
    /// Makes the demo firm "Demo Špedicija d.o.o." in Zagreb, with this OIB, street and account,
    /// the program's company, whose header the print forms show (the previous one comes back when
    /// the test ends, also after a failed assertion).
    void useCompany(const QString &oib, const QString &street, const QString &account = {})
    {
        auto company = std::make_shared<shell::Company>();
        run(QStringLiteral("INSERT INTO company (uq_id, naziv, oib, sjedadr, sjedpb, sjedmje, zirorn) "
                           "VALUES (1, 'Demo Špedicija d.o.o.', ?, ?, '10000', 'Zagreb', ?)"),
            {engine::Value::text(oib), engine::Value::text(street), engine::Value::text(account)});
        ASSERT_TRUE(company->loadData(conn));
        if (!previousCompany_) previousCompany_ = shell::oapp().company;
        shell::oapp().company = company;
    }
    /// The firm the shipment print forms show.
    void useDemoCompany() { useCompany(QStringLiteral("69583062411"), QStringLiteral("Ulica grada Vukovara 1")); }
    /// The firm the invoice print forms show, with its account.
    void useInvoicingCompany()
    {
        useCompany(QStringLiteral("12345678903"), QStringLiteral("Savska 41"), QStringLiteral("2360000-1101234567"));
    }

private:
    std::optional<std::shared_ptr<shell::Company>> previousCompany_;
};
