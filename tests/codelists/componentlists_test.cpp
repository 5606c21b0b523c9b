// The code-list components as the menu opens them, by keys on both engines: each module's
// browser and editor with their captions, the browsers' columns and orders, the second factory
// of the countries, the lookup rows' browser without New and Edit, the control result codes'
// trapped build fault, the customs office code's mask, the firm's editor always on its first
// page, and the seat address filling the business address in the partner's and the firm's
// editors.

#include "codelisttestsupport.h"

#include "codelists/partycomponents.h"
#include "codelists/rivoracomponent.h"
#include "codelists/codelists.h"
#include "component/appcmdbars.h"
#include "forms/grid.h"
#include "forms/lookupformsetwindow.h"

#include <QAbstractButton>
#include <QPointer>

#include <memory>
#include <stdexcept>

using namespace apptest;

namespace {

// The tests press keys in real browsers and editors, then compare what the boxes show with what
// the tables hold. Three helpers serve the two forwarder tests and run in a fixed order:
// partnersWithForwarderLookup stores the partners and the lookup settings, editAdriasForwarder
// opens the editor on them, and expectForwarderSaved presses Ctrl+S and reads the row back. The
// partners must exist before the browser opens, because the helper edits the row the browser
// stands on when it is first shown.
class ComponentLists : public cltest::CodeListTest {
protected:
    /// Three partners, and the partner's forwarder field looking partners up by the `lookup` row
    /// "RIVORA" given, returning the code.
    std::unique_ptr<comptest::LookupSetup> partnersWithForwarderLookup(const comptest::LookupRow &row)
    {
        // The partners go in as ZGT, ADR, MUC, while by name they run Adria, Spedition, Zagreb. A
        // browser that ignored its order would therefore open on ZGT and not on Adria. The names
        // are read as UTF-8 because of the "ü" in München.
        for (const auto &[code, name] : {std::pair{"ZGT", "Zagreb Trans d.o.o."}, std::pair{"ADR", "Adria Cargo d.o.o."},
                                         std::pair{"MUC", "Spedition München GmbH"}})
            insertRow(QStringLiteral("rivora"), {{QStringLiteral("skr_naziv"), engine::Value::text(QString::fromUtf8(code))},
                                                 {QStringLiteral("naziv"), engine::Value::text(QString::fromUtf8(name))}});
        // Held by pointer so that the field settings can be added before the setup is handed to
        // the test. The second list, the lookup templates, is left empty since the forwarder field
        // names no template.
        auto lookups = std::make_unique<comptest::LookupSetup>(std::vector<comptest::LookupRow>{row},
                                                               std::vector<std::pair<QString, QString>>{});
        // Two settings tie the field to the lookup: lookup_id names the row and must match the id
        // "RIVORA" of the row passed in, and lookup_retfld below names the column whose value
        // lands in the box. With skr_naziv there, choosing München gives "MUC" and not the row's
        // key or full name.
        lookups->addField(QStringLiteral("rivora"), QStringLiteral("id_otpr"), QStringLiteral("lookup_id"), QStringLiteral("RIVORA"),
                          QStringLiteral("C"));
        lookups->addField(QStringLiteral("rivora"), QStringLiteral("id_otpr"), QStringLiteral("lookup_retfld"),
                          QStringLiteral("skr_naziv"), QStringLiteral("C"));
        return lookups;
    }

    /// The partners' browser, and the editor of the first partner by name (Adria) opened by Ctrl+I
    /// with the keyboard in its forwarder field.
    struct ForwarderEdit {
        // Declared before the editor on purpose: members are destroyed in reverse order, so the
        // editor goes before the browser that opened it.
        std::unique_ptr<component::browsercontroler> viewer;
        std::unique_ptr<component::editorcontroler> editor;
        // Borrowed from the editor and valid only while the editor lives. It stays null when a
        // step of the opening failed, so a test asserts it before touching a control.
        codelists::rivoraeditorview *view = nullptr;
    };
    ForwarderEdit editAdriasForwarder()
    {
        // A failing step returns what was built so far instead of asserting, because a fatal
        // assertion cannot be used in a function that returns a value. The caller finds out from
        // the null view.
        ForwarderEdit e;
        e.viewer = openViewer(codelists::kRivoraModule);
        if (!e.viewer) return e;
        keyAt(*e.viewer, Qt::Key_I, Qt::ControlModifier);
        // editorOf only looks the editor up under the browser's "edit" key; taking it into the
        // unique_ptr makes this struct responsible for destroying it.
        e.editor.reset(editorOf(*e.viewer, QStringLiteral("edit")));
        e.view = e.editor ? dynamic_cast<codelists::rivoraeditorview *>(e.editor->view()) : nullptr;
        if (e.view) cltest::focusOn(e.view->id_otpr);
        return e;
    }
    /// Ctrl+S in the editor stores Adria's forwarder as `code`.
    void expectForwarderSaved(const ForwarderEdit &e, const QString &code)
    {
        // The key goes to the forwarder box itself, so the save starts while the box still has the
        // keyboard and its value has not been left by Tab.
        key(e.view->id_otpr, Qt::Key_S, Qt::ControlModifier);
        const auto saved = rows(QStringLiteral("SELECT id_otpr FROM rivora WHERE skr_naziv = 'ADR'"));
        // A fatal assertion here ends only this helper, not the calling test. It guards the access
        // to saved[0] below.
        ASSERT_EQ(saved.size(), 1u);
        // Trailing blanks are cut before the comparison, so a value padded to its column's width
        // still equals the bare code.
        EXPECT_EQ(engine::rtrim(saved[0][0].toText()), code) << log().toStdString();
    }
};

// One pass per module: open the browser, compare its title, look for the two buttons, press
// Ctrl+N, then check and picture the editor. A module without an editor goes through the same
// steps with the opposite expectations.
TEST_P(ComponentLists, EveryModuleOpensItsBrowserAndItsEditorWithItsCaption)
{
    struct Case {
        const char *module;
        const char *caption;
        bool editor;
    };
    // The caption is the editor's whole title and the beginning of the browser's: "Partneri" gives
    // the browser "Partneri - pregled". The flag says whether New, Edit and an editor are
    // expected, and only the "lookup" row has it off.
    const std::vector<Case> cases = {
        {"rivora", "Partneri", true},
        {"operateri", "Korisnici", true},
        {"poslovnice", "Poslovnice", true},
        {"company", "Podaci o poduzeću", true},
        {"gdpackageskind", "Vrste pakiranja", true},
        {"gdctrlrescodes", "Kontrolni kodovi", true},
        {"gddoctype", "Vrste dokumenata", true},
        {"gdguatype", "Vrste garancija", true},
        {"gdtransmean", "Vrste prijevoznih sredstava", true},
        {"gdtransmode", "Vrste prometa", true},
        {"g2bmsgcodes", "Vrste IE poruka", true},
        {"ntarules", "Uvjeti i pravila", true},
        {"gua", "Garancije", true},
        {"sensgoods", "Osjetljiva roba", true},
        {"custtariffquote", "Carinske kvote", true},
        {"lookup", "Lookup", false},
    };
    // The modules run one after another in a single test, so each one has to be closed completely
    // before the next opens. A browser that does not open stops the loop, while a wrong caption is
    // noted and the loop goes on.
    for (const Case &c : cases) {
        auto viewer = openViewer(QString::fromLatin1(c.module));
        ASSERT_TRUE(viewer) << c.module << "\n" << log().toStdString();
        EXPECT_EQ(viewer->windowTitle(), QString::fromUtf8(c.caption) + QStringLiteral(" - pregled")) << c.module;
        // The command bar offers New and Edit where an editor exists.
        for (const char *button : {"cmdnew", "cmdedit"})
            EXPECT_EQ(viewer->cmdbar->findChild<QAbstractButton *>(QString::fromLatin1(button)) != nullptr, c.editor)
                << c.module << " " << button;
        // Ctrl+N is pressed for "lookup" too. This shows that the keyboard opens no editor there
        // either, not merely that the button is absent.
        keyAt(*viewer, Qt::Key_N, Qt::ControlModifier);
        component::editorcontroler *editor = editorOf(*viewer, QStringLiteral("new"));
        EXPECT_EQ(editor != nullptr, c.editor) << c.module << "\n" << log().toStdString();
        if (editor) {
            EXPECT_EQ(editor->windowTitle(), QString::fromUtf8(c.caption)) << c.module;
            EXPECT_TRUE(cltest::savePicture(*editor, QString::fromLatin1(c.module) + QStringLiteral("-editor.png")));
            // editorOf returns a plain pointer and nothing else in the test holds the editor, so
            // it is deleted by hand, ahead of the browser it came from.
            delete editor;
        }
        EXPECT_TRUE(cltest::savePicture(*viewer, QString::fromLatin1(c.module) + QStringLiteral("-viewer.png")));
        viewer.reset();
        // Objects released with deleteLater wait in the event queue. Sending those events now
        // removes them before the next module is opened.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Looked at once after the loop: a run-time error reported by any of the modules fails the
    // test, even when its windows looked right.
    EXPECT_TRUE(reported.isEmpty()) << log().toStdString();
}

TEST_P(ComponentLists, BrowsersShowTheirColumnsInTheirOrder)
{
    // The rows of the three tables are stored in an order that differs from the sorted one, so the
    // checks below can tell a sorted browser from an unsorted one. The short name is the first
    // five characters of the name, "Zagre" and "Adria".
    for (const char *name : {"Zagreb Trans d.o.o.", "Adria Cargo d.o.o."})
        insertRow(QStringLiteral("rivora"), {{QStringLiteral("naziv"), engine::Value::text(QString::fromUtf8(name))},
                                             {QStringLiteral("skr_naziv"), engine::Value::text(QString::fromUtf8(name).left(5))}});
    // Stored as 978, 191, 840 and expected as 191, 840, 978. The codes have three digits each, so
    // sorting them as text or as numbers gives the same result.
    for (const char *code : {"978", "191", "840"})
        insertRow(QStringLiteral("valuta"), {{QStringLiteral("sifra"), engine::Value::text(QString::fromLatin1(code))}});
    // Sorted, these would read C506, N380, N935. The browser is expected to show them as they were
    // stored, which proves that no order is applied.
    for (const char *code : {"N935", "C506", "N380"})
        insertRow(QStringLiteral("gddoctype"), {{QStringLiteral("sifra"), engine::Value::text(QString::fromLatin1(code))}});

    auto partners = openViewer(codelists::kRivoraModule);
    ASSERT_TRUE(partners) << log().toStdString();
    // Lower-cased before comparing, so the check covers which columns are visible and their
    // sequence but not how the headers are capitalised.
    EXPECT_EQ(headers(*partners->grid1()).join("|").toLower(), QStringLiteral("skr_naziv|naziv|oib|sjedadr|sjedmje|drzava"))
        << "six columns in the table's order";
    // The header is taken from the grid itself, because column() compares headers exactly.
    // Position 1 is the second visible column, naziv.
    EXPECT_EQ(column(*partners->grid1(), headers(*partners->grid1()).value(1)),
              QStringList({QStringLiteral("Adria Cargo d.o.o."), QStringLiteral("Zagreb Trans d.o.o.")}))
        << "ordered by name";

    auto currencies = openViewer(QStringLiteral("valuta"));
    ASSERT_TRUE(currencies) << log().toStdString();
    EXPECT_EQ(column(*currencies->grid1(), headers(*currencies->grid1()).value(0)), QStringList({"191", "840", "978"}))
        << "ordered by the numeric code";

    auto documents = openViewer(QStringLiteral("gddoctype"));
    ASSERT_TRUE(documents) << log().toStdString();
    EXPECT_EQ(headers(*documents->grid1()).join("|").toLower(), QStringLiteral("sifra|opis|en_opis"));
    EXPECT_EQ(column(*documents->grid1(), headers(*documents->grid1()).value(0)), QStringList({"N935", "C506", "N380"}))
        << "in the table's order";
}

// The fault is planted by registering an editor view that throws, and removed by registering the
// code lists again. The registry is reached through static calls and is not bound to one factory,
// so the broken view would otherwise stay for whoever asks next.
TEST_P(ComponentLists, TheRateListsLibraryGivesTheCountriesAndTheControlCodesTrapABuildFault)
{
    // "teclist" names the countries' library, whose browser, editor and data component serve it.
    auto countries = factoryOf(QStringLiteral("teclist"));
    ASSERT_TRUE(countries);
    // The factory was asked for as "teclist", yet it carries the names of "drzave". Code that goes
    // on from the factory must use these members and not the name it was requested by.
    EXPECT_EQ(countries->caption, QStringLiteral("Države"));
    EXPECT_EQ(countries->modulename, QStringLiteral("drzave"));
    EXPECT_EQ(countries->tablename, QStringLiteral("drzave"));
    EXPECT_EQ(countries->order, QStringLiteral("naziv"));

    // An edit view that cannot be built: the control codes' factory gives no component, while
    // a member without the trap reports the fault and builds what it can.
    for (const char *module : {"gdctrlrescodes", "gddoctype"})
        shell::ClassRegistry::addWidget(QString::fromLatin1(module), QStringLiteral("editorview"),
                                        [](QWidget *) -> QWidget * { throw std::runtime_error("the view is broken"); });
    // Making the factory succeeds even with the broken view; the exception is thrown only when
    // create builds the editor.
    auto trapped = factoryOf(QStringLiteral("gdctrlrescodes"));
    ASSERT_TRUE(trapped);
    QObject *none = trapped->create(QStringLiteral("editor"));
    EXPECT_EQ(none, nullptr);
    // Does nothing for the expected null. Should the expectation above fail, it frees the
    // component that was built after all.
    delete none;
    auto plain = factoryOf(QStringLiteral("gddoctype"));
    ASSERT_TRUE(plain);
    std::unique_ptr<QObject> built(plain->create(QStringLiteral("editor")));
    EXPECT_TRUE(built) << "the template goes on after a fault";
    // Without the fault the control codes' editor is built.
    codelists::registerComponentCodeLists();
    // The factory is a temporary that is destroyed at the end of this statement, so the editor it
    // built has to live on without it.
    std::unique_ptr<QObject> whole(factoryOf(QStringLiteral("gdctrlrescodes"))->create(QStringLiteral("editor")));
    EXPECT_TRUE(whole);
}

TEST_P(ComponentLists, TheCustomsOfficeCodeTakesDigitsOnly)
{
    // The customs offices' table comes with the first code lists; where it is not installed yet
    // the test gives it the fields the component binds.
    if (!conn().tableExists(QStringLiteral("carine")).value_or(false)) {
        // The schema is put together anew in rising versions: the application's folder, then the
        // fixture's tables, then carine one version higher. A failed query for the table counts as
        // "not there" and leads here as well.
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.loadFolder(appSchemaFolder(), &error)) << error.toStdString();
        ASSERT_TRUE(schema.addChangeText(comptest::kFixtureVersion, QString::fromUtf8(comptest::kFixtureTables), &error));
        ASSERT_TRUE(schema.addChangeText(comptest::kFixtureVersion + 1,
                                         QStringLiteral("TABLE carine\nuq_id I NOT NULL\ncguid C(32)\nsifra C(5)\noffcode C(8)\n"
                                                        "tekst C(40)\nKEY uq_id\n"),
                                         &error))
            << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn(), &error)) << error.toStdString();
        // The catalogue is read again after the migration, before the browser asks for the new
        // table.
        conn().reloadCatalogue();
    }
    auto viewer = openViewer(QStringLiteral("carine"));
    ASSERT_TRUE(viewer) << log().toStdString();
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Carinarnice - pregled"));
    keyAt(*viewer, Qt::Key_N, Qt::ControlModifier);
    // Declared after the browser, so it is destroyed first when the test ends or an assertion
    // leaves it early.
    std::unique_ptr<component::editorcontroler> editor(editorOf(*viewer, QStringLiteral("new")));
    ASSERT_TRUE(editor) << log().toStdString();
    auto *view = dynamic_cast<codelists::codelisteditorview *>(editor->view());
    ASSERT_TRUE(view);
    // A view without a heading gives an empty text here, so the test fails on the comparison and
    // not on a null pointer.
    EXPECT_EQ(view->heading ? view->heading->lblTitle->text() : QString(), QStringLiteral("Šifra"));
    auto *code = qobject_cast<component::xtxtstd2 *>(view->control(QStringLiteral("sifra")));
    auto *eu = qobject_cast<component::xtxtstd2 *>(view->control(QStringLiteral("offcode")));
    ASSERT_TRUE(code && eu);
    cltest::focusOn(code);
    // Home puts the cursor at the start of the box, so that the first digit typed takes the first
    // place.
    key(code, Qt::Key_Home);
    // The letters a, B, x and y are dropped and 1, 2, 3, 4, 5 fill the five places. The final 6
    // finds no room, which leaves "12345".
    type(code, QStringLiteral("1a2B3x45y6"));
    EXPECT_EQ(code->text().trimmed(), QStringLiteral("12345")) << "letters are refused, a sixth digit too";
    cltest::focusOn(eu);
    // Nine characters for eight places: "HR001234" fits and the X is refused. Letters are accepted
    // here, unlike in the box before.
    type(eu, QStringLiteral("HR001234X"));
    EXPECT_EQ(eu->text().trimmed(), QStringLiteral("HR001234")) << "eight characters of any kind";
    key(eu, Qt::Key_S, Qt::ControlModifier);
    const auto saved = rows(QStringLiteral("SELECT sifra, offcode FROM carine"));
    // Exactly one row proves that Ctrl+S stored the new record once. It also relies on the table
    // being empty when the test starts.
    ASSERT_EQ(saved.size(), 1u) << log().toStdString();
    EXPECT_EQ(engine::rtrim(saved[0][0].toText()), QStringLiteral("12345"));
    EXPECT_EQ(engine::rtrim(saved[0][1].toText()), QStringLiteral("HR001234"));
}

// The same browser opens the editor twice. Round 0 leaves it on the second page, and round 1 shows
// whether that choice carried over into the newly opened editor.
TEST_P(ComponentLists, TheFirmsEditorOpensOnItsFirstPageAfterEndingOnTheSecond)
{
    insertRow(QStringLiteral("company"), {{QStringLiteral("naziv"), engine::Value::text(QStringLiteral("Demo špedicija d.o.o."))}});
    auto viewer = openViewer(QStringLiteral("company"));
    ASSERT_TRUE(viewer) << log().toStdString();
    for (int round = 0; round < 2; ++round) {
        keyAt(*viewer, Qt::Key_I, Qt::ControlModifier);
        std::unique_ptr<component::editorcontroler> editor(editorOf(*viewer, QStringLiteral("edit")));
        ASSERT_TRUE(editor) << log().toStdString();
        auto *view = dynamic_cast<codelists::companyeditorview *>(editor->view());
        ASSERT_TRUE(view);
        // Asserted, not merely expected, because the steps below address the second page by its
        // index 1.
        ASSERT_EQ(view->pages->count(), 2);
        EXPECT_EQ(view->pages->tabText(view->pages->currentIndex()), QStringLiteral("Osnovni podaci")) << "round " << round;
        EXPECT_EQ(view->pages->tabText(1), QStringLiteral("Ostalo"));
        if (round == 0) {
            EXPECT_TRUE(cltest::savePicture(*editor, QStringLiteral("company-editor-osnovni.png")));
        }
        // The user ends on "Ostalo" by Ctrl+Tab in the page frame.
        view->pages->setFocus();
        // The key is sent to the page frame after it was given the keyboard, since Ctrl+Tab is
        // meant to turn the frame's pages and not to move between the boxes.
        key(view->pages, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(view->pages->currentIndex(), 1);
        if (round == 0) {
            EXPECT_TRUE(cltest::savePicture(*editor, QStringLiteral("company-editor-ostalo.png")));
        }
        // The editor is destroyed and pending deletions are carried out before the next Ctrl+I, so
        // round 1 starts without the first editor.
        editor.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The fill happens when the seat box is left, so each case types, presses Tab and only then reads
// the business box. It then clears the seat box and saves, to show that the copy works in one
// direction and is not undone.
TEST_P(ComponentLists, ASeatValueFillsOnlyAnEmptyBusinessField)
{
    // Each case: the business value already stored, the seat value typed, the business value then.
    struct Case {
        const char *seat;
        const char *business;
        const char *stored;
        const char *typed;
        const char *expected;
    };
    // The first two rows are the pair to compare: typing "Rijeka" over an empty dostmje gives
    // "Rijeka", while a stored "Zagreb" stays. The other two repeat this for the postal number,
    // filled, and the district, kept.
    const std::vector<Case> cases = {
        {"sjedmje", "dostmje", "", "Rijeka", "Rijeka"},
        {"sjedmje", "dostmje", "Zagreb", "Rijeka", "Zagreb"},
        {"sjedpb", "dostpb", "", "51000", "51000"},
        {"sjedpokr", "dostpokr", "Grad Zagreb", "Primorje", "Grad Zagreb"},
    };
    for (const char *module : {"rivora", "company"}) {
        for (const Case &c : cases) {
            // Each case starts with an empty table, so the inserted row is the one the browser
            // stands on and the only one the later SELECT can return.
            run(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(module)));
            insertRow(QString::fromLatin1(module), {{QStringLiteral("naziv"), engine::Value::text(QStringLiteral("Partner"))},
                                                    {QString::fromLatin1(c.business), engine::Value::text(QString::fromLatin1(c.stored))}});
            auto viewer = openViewer(QString::fromLatin1(module));
            ASSERT_TRUE(viewer) << log().toStdString();
            keyAt(*viewer, Qt::Key_I, Qt::ControlModifier);
            std::unique_ptr<component::editorcontroler> editor(editorOf(*viewer, QStringLiteral("edit")));
            ASSERT_TRUE(editor) << log().toStdString();
            // The boxes carry the object name "fld" plus the column, for example "fldsjedmje".
            // Renaming a control in either view makes this search return null and the assertion
            // below fail.
            auto *seat = editor->view()->findChild<component::xtxtstd2 *>(QStringLiteral("fld") + QString::fromLatin1(c.seat));
            auto *business = editor->view()->findChild<component::xtxtstd2 *>(QStringLiteral("fld") + QString::fromLatin1(c.business));
            ASSERT_TRUE(seat && business) << module << " " << c.seat;
            cltest::focusOn(seat);
            type(seat, QString::fromLatin1(c.typed));
            key(seat, Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), seat) << "the seat box is left";
            EXPECT_EQ(business->text().trimmed(), QString::fromLatin1(c.expected)) << module << " " << c.seat << " over '" << c.stored << "'";
            // Clearing the seat value leaves its twin as it is; the save stores both.
            cltest::focusOn(seat);
            key(seat, Qt::Key_End);
            // Ten presses are enough for the longest text typed in the cases, "Primorje" with
            // eight characters. A longer case needs a higher count, or a remainder stays in the
            // box.
            for (int n = 0; n < 10; ++n) key(seat, Qt::Key_Backspace);
            key(seat, Qt::Key_Tab);
            EXPECT_EQ(business->text().trimmed(), QString::fromLatin1(c.expected)) << module << " " << c.seat << " cleared";
            // Sent to whichever control Tab moved to, so the save is made from outside the seat
            // box, after its value was taken over.
            key(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
            const auto saved = rows(QStringLiteral("SELECT %1, %2 FROM %3").arg(QString::fromLatin1(c.seat), QString::fromLatin1(c.business),
                                                                           QString::fromLatin1(module)));
            ASSERT_EQ(saved.size(), 1u);
            // The cleared seat value must reach the table too. In the first case the row ends with
            // a blank sjedmje and "Rijeka" in dostmje.
            EXPECT_EQ(engine::rtrim(saved[0][0].toText()), QString()) << module << " " << c.seat << "\n" << log().toStdString();
            EXPECT_EQ(engine::rtrim(saved[0][1].toText()), QString::fromLatin1(c.expected)) << module << " " << c.seat;
            editor.reset();
            viewer.reset();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_P(ComponentLists, ALookedUpCountryReplacesTheNameAndACodeNotFoundLeavesIt)
{
    // The countries' table comes with the first code lists; where it is not installed yet the
    // test gives it the fields the component binds.
    if (!conn().tableExists(QStringLiteral("drzave")).value_or(false)) {
        // Built up as for the customs offices: application folder, fixture tables, then drzave one
        // version above them, followed by a fresh read of the catalogue.
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.loadFolder(appSchemaFolder(), &error)) << error.toStdString();
        ASSERT_TRUE(schema.addChangeText(comptest::kFixtureVersion, QString::fromUtf8(comptest::kFixtureTables), &error));
        ASSERT_TRUE(schema.addChangeText(comptest::kFixtureVersion + 1,
                                         QStringLiteral("TABLE drzave\nuq_id I NOT NULL\ncguid C(32)\nison3 C(3)\nisoa3 C(3)\n"
                                                        "isoa2 C(2)\nnaziv C(40)\nug_slob_tr L\nwto L\neu L\nKEY uq_id\n"),
                                         &error))
            << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn(), &error)) << error.toStdString();
        conn().reloadCatalogue();
    }
    // Germany is stored before Austria, although Austria comes first by name. The part with F5
    // below depends on this difference between stored and sorted order.
    insertRow(QStringLiteral("drzave"), {{QStringLiteral("ison3"), engine::Value::text(QStringLiteral("276"))},
                                         {QStringLiteral("isoa2"), engine::Value::text(QStringLiteral("DE"))},
                                         {QStringLiteral("naziv"), engine::Value::text(QStringLiteral("Njemačka"))}});
    insertRow(QStringLiteral("drzave"), {{QStringLiteral("ison3"), engine::Value::text(QStringLiteral("040"))},
                                         {QStringLiteral("isoa2"), engine::Value::text(QStringLiteral("AT"))},
                                         {QStringLiteral("naziv"), engine::Value::text(QStringLiteral("Austrija"))}});
    // The lookup row points to the countries' component by module and class and leaves the window
    // name blank. The second list defines the template "DRZAVE", which the fields refer to through
    // lookup_template.
    comptest::LookupSetup lookups({{QStringLiteral("DRZAVE_ID"), QString(), QStringLiteral("drzave"), QStringLiteral("factory"),
                                    QStringLiteral("drzave")}},
                                  {{QStringLiteral("DRZAVE"), QStringLiteral("RetMode=RC")}});
    for (const char *table : {"rivora", "company"}) {
        // The same three settings are given to both tables, since the partner's and the firm's
        // editors each have their own country box. The value returned is ison3, the three-digit
        // code.
        lookups.addField(QString::fromLatin1(table), QStringLiteral("sif_drzave"), QStringLiteral("lookup_id"), QStringLiteral("DRZAVE_ID"),
                         QStringLiteral("C"));
        lookups.addField(QString::fromLatin1(table), QStringLiteral("sif_drzave"), QStringLiteral("lookup_retfld"), QStringLiteral("ison3"),
                         QStringLiteral("C"));
        lookups.addField(QString::fromLatin1(table), QStringLiteral("sif_drzave"), QStringLiteral("lookup_template"), QStringLiteral("DRZAVE"),
                         QStringLiteral("C"));
    }
    struct Case {
        const char *stored; // the name before
        const char *typed;  // the code typed
        const char *shown;  // the name after
    };
    // "276" fills an empty name, "040" replaces an old one, and "999", which matches no country,
    // leaves "Stari naziv" alone. An unknown code must not blank a name the user already had.
    const std::vector<Case> cases = {
        {"", "276", "Njemačka"},
        {"Stari naziv", "040", "Austrija"},
        {"Stari naziv", "999", "Stari naziv"},
    };
    for (const char *module : {"rivora", "company"}) {
        for (const Case &c : cases) {
            run(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(module)));
            insertRow(QString::fromLatin1(module), {{QStringLiteral("naziv"), engine::Value::text(QStringLiteral("Partner"))},
                                                    {QStringLiteral("drzava"), engine::Value::text(QString::fromUtf8(c.stored))}});
            auto viewer = openViewer(QString::fromLatin1(module));
            ASSERT_TRUE(viewer) << log().toStdString();
            keyAt(*viewer, Qt::Key_I, Qt::ControlModifier);
            std::unique_ptr<component::editorcontroler> editor(editorOf(*viewer, QStringLiteral("edit")));
            ASSERT_TRUE(editor) << log().toStdString();
            auto *code = editor->view()->findChild<component::xtxtstd2 *>(QStringLiteral("fldsif_drzave"));
            auto *name = editor->view()->findChild<component::xtxtstd2 *>(QStringLiteral("flddrzava"));
            ASSERT_TRUE(code && name) << module;
            cltest::focusOn(code);
            type(code, QString::fromLatin1(c.typed));
            // Leaving the box is what starts the search for the code, so the name is compared only
            // after Tab.
            key(code, Qt::Key_Tab);
            EXPECT_EQ(name->text().trimmed(), QString::fromUtf8(c.shown)) << module << " " << c.typed << "\n" << log().toStdString();
            editor.reset();
            viewer.reset();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // F5 in the partner's country code: the countries' browser, ordered by name, on the box's
    // value; Down and Enter hand the next country back, code and name.
    run(QStringLiteral("DELETE FROM rivora"));
    insertRow(QStringLiteral("rivora"), {{QStringLiteral("naziv"), engine::Value::text(QStringLiteral("Partner"))}});
    auto viewer = openViewer(codelists::kRivoraModule);
    ASSERT_TRUE(viewer);
    keyAt(*viewer, Qt::Key_I, Qt::ControlModifier);
    std::unique_ptr<component::editorcontroler> editor(editorOf(*viewer, QStringLiteral("edit")));
    ASSERT_TRUE(editor);
    auto *code = editor->view()->findChild<component::xtxtstd2 *>(QStringLiteral("fldsif_drzave"));
    auto *name = editor->view()->findChild<component::xtxtstd2 *>(QStringLiteral("flddrzava"));
    ASSERT_TRUE(code && name);
    cltest::focusOn(code);
    // The code is typed but the box is not left: F5 is pressed while "040" is still being edited,
    // and the browser has to start from that text.
    type(code, QStringLiteral("040"));
    key(code, Qt::Key_F5);
    // A guarded pointer, because the browser may be destroyed once it has handed its row back; the
    // pointer then turns null instead of dangling.
    QPointer<component::browsercontroler> countries = dynamic_cast<component::browsercontroler *>(code->linkObject(component::kLookupView));
    ASSERT_TRUE(countries) << log().toStdString();
    EXPECT_EQ(countries->windowTitle(), QStringLiteral("Države - pregled"));
    component::xgrdstd2 *grid = countries->grid1();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->currentIndex().row(), 0) << "Austrija, the box's country, first by name";
    cltest::focusOn(grid);
    // Down moves from row 0, Austrija, to row 1, Njemačka, and Enter returns that row. Code and
    // name have to change together, from 040 to 276 and Njemačka.
    key(grid, Qt::Key_Down);
    key(grid, Qt::Key_Return);
    EXPECT_EQ(code->text().trimmed(), QStringLiteral("276"));
    EXPECT_EQ(name->text().trimmed(), QStringLiteral("Njemačka")) << log().toStdString();
    key(code, Qt::Key_S, Qt::ControlModifier);
    const auto saved = rows(QStringLiteral("SELECT sif_drzave, drzava FROM rivora"));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(engine::rtrim(saved[0][0].toText()), QStringLiteral("276"));
    EXPECT_EQ(engine::rtrim(saved[0][1].toText()), QStringLiteral("Njemačka"));
}

TEST_P(ComponentLists, F5InThePartnersForwarderListsThePartnersByNameAndEnterTakesTheCode)
{
    // This lookup row names the component's module and class, so F5 opens a browser of the new
    // kind. It is declared before the editor and therefore outlives it.
    const auto lookups = partnersWithForwarderLookup(
        {QStringLiteral("RIVORA"), QString(), QStringLiteral("rivora"), QStringLiteral("factory"), QStringLiteral("rivora")});
    // The first partner by name (Adria) is edited; its forwarder is chosen from the list.
    const ForwarderEdit edit = editAdriasForwarder();
    ASSERT_TRUE(edit.view);
    auto *view = edit.view;
    // Confirms that the browser really opened on Adria, because the save is checked on the row
    // with the code ADR.
    ASSERT_EQ(view->skr_naziv->text().trimmed(), QStringLiteral("ADR"));
    key(view->id_otpr, Qt::Key_F5);
    QPointer<component::browsercontroler> partners =
        dynamic_cast<component::browsercontroler *>(view->id_otpr->linkObject(component::kLookupView));
    ASSERT_TRUE(partners) << log().toStdString();
    EXPECT_EQ(partners->windowTitle(), QStringLiteral("Partneri - pregled"));
    EXPECT_EQ(column(*partners->grid1(), headers(*partners->grid1()).value(1)),
              QStringList({"Adria Cargo d.o.o.", "Spedition München GmbH", "Zagreb Trans d.o.o."}));
    cltest::focusOn(partners->grid1());
    // The partners run Adria, Spedition München, Zagreb, and Adria's forwarder is still empty. One
    // step down from the first row therefore reaches München, whose code is MUC.
    key(partners->grid1(), Qt::Key_Down);
    key(partners->grid1(), Qt::Key_Return);
    EXPECT_EQ(view->id_otpr->text().trimmed(), QStringLiteral("MUC"));
    expectForwarderSaved(edit, QStringLiteral("MUC"));
}

TEST_P(ComponentLists, F5InThePartnersForwarderFindsThePartnersThroughThePartnersWindow)
{
    // As the installation configures it: the lookup row of the partners names the first-generation
    // window, which the editor's control opens and whose row Enter hands back.
    codelists::registerCodeListWindows();
    // Only the window name "Rivora" is filled in, so the same F5 leads to a window and not to a
    // component. The windows have to be registered before the key is pressed.
    const auto lookups = partnersWithForwarderLookup({QStringLiteral("RIVORA"), QStringLiteral("Rivora"), QString(), QString(), QString()});
    ForwarderEdit edit = editAdriasForwarder();
    ASSERT_TRUE(edit.view);
    auto *view = edit.view;
    ASSERT_EQ(view->skr_naziv->text().trimmed(), QStringLiteral("ADR"));
    key(view->id_otpr, Qt::Key_F5);
    QPointer<forms::LookupFormsetWindow> partners;
    // The window is searched for among the application's top-level widgets by type, object name
    // and visibility. A hidden window of the same name does not count.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *list = qobject_cast<forms::LookupFormsetWindow *>(w); list && list->objectName() == QLatin1String("Rivora") && list->isVisible())
            partners = list;
    ASSERT_TRUE(partners) << "the partners' window is shown\n" << log().toStdString();
    forms::xgrdstd *grid = partners->browsegrid();
    int codeColumn = -1;
    // The column is recognised by the end of its control source, whatever the alias in front of
    // the dot, so the test does not depend on the column's position in the grid.
    for (forms::xclmnstd *c : grid->columns())
        if (c->controlsource().endsWith(QLatin1String(".skr_naziv"), Qt::CaseInsensitive)) codeColumn = c->index();
    ASSERT_GE(codeColumn, 0);
    const auto currentCode = [&] { return grid->model()->index(grid->currentIndex().row(), codeColumn).data().toString().trimmed(); };
    cltest::focusOn(grid);
    // Three partners are stored, so three steps are enough to pass over the list, and the loop
    // stops early on MUC. The assertion after it catches a list that never reached the row.
    for (int i = 0; i < 3 && currentCode() != QLatin1String("MUC"); ++i) key(grid, Qt::Key_Down);
    ASSERT_EQ(currentCode(), QStringLiteral("MUC"));
    key(grid, Qt::Key_Return);
    EXPECT_EQ(view->id_otpr->text().trimmed(), QStringLiteral("MUC")) << log().toStdString();
    // Passes both when the window was destroyed, which makes the guarded pointer null, and when it
    // was merely hidden.
    EXPECT_FALSE(partners && partners->isVisible()) << "the list goes once it has answered";
    expectForwarderSaved(edit, QStringLiteral("MUC"));
    // Taken down by hand in the order of dependence: the editor, then its browser, and last the
    // window if it was only hidden and still exists.
    edit.editor.reset();
    edit.viewer.reset();
    if (partners) delete partners.data();
}

// Tests written with TEST_P run only for the parameters they are instantiated with; this line
// supplies the two engines.
COMPONENT_TEST_ON_BOTH_ENGINES(ComponentLists);

} // namespace
