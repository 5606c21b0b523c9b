// The partner's code through the partners' editor, typed by keys on both engines: a partner
// saved with a blank code gets the first free generated one; a typed code is stored as typed,
// and one another partner holds is refused with its message, the typing kept.

#include "codelisttestsupport.h"

#include "codelists/rivoracomponent.h"

#include <QThread>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

using namespace apptest;

namespace {

// The one message expected for a taken code, whether the dictionary's rule or the table's unique
// index refuses it.
const QString kTaken = QStringLiteral("Šifra partnera već postoji.");

// The tests put partners into the table directly, then work the editor by keys as a user would,
// and compare three things: the stored codes, what the boxes show and the editor's title, where a
// leading asterisk marks changes not yet saved.
class PartnerCode : public cltest::CodeListTest {
protected:
    void addPartner(const QString &code, const QString &name)
    {
        // Goes past the editor, so no code is generated or tested here and the row holds just the
        // code the test names.
        insertRow(QStringLiteral("rivora"), {{QStringLiteral("skr_naziv"), engine::Value::text(code)},
                                             {QStringLiteral("naziv"), engine::Value::text(name)}});
    }
    /// The stored codes of the partners of a name, by key.
    QStringList storedCodes(const QString &name)
    {
        // Ordered by key, so a partner saved later through the editor is expected behind the rows
        // inserted before it. Trailing blanks are cut to let a code compare with the plain text.
        QStringList out;
        for (const auto &r : rows(QStringLiteral("SELECT skr_naziv FROM rivora WHERE naziv = ? ORDER BY uq_id"),
                                  {engine::Value::text(name)}))
            out << engine::rtrim(r[0].toText());
        return out;
    }
    static codelists::rivoraeditorview *viewOf(component::editorcontroler &editor)
    {
        // Null when the editor shows another kind of view. typeNewPartner tests for that, while
        // most tests use the result at once, since the editor they hold has come through
        // typeNewPartner.
        return dynamic_cast<codelists::rivoraeditorview *>(editor.view());
    }
    /// A new partner typed into the editor the browser's Ctrl+N opens, saved by Ctrl+S; the
    /// editor stays open for the test to look at.
    component::editorcontroler *typeNewPartner(component::browsercontroler &viewer, const QString &name, const QString &code)
    {
        keyAt(viewer, Qt::Key_N, Qt::ControlModifier);
        // Null is returned only if the editor or its view is not there. A refused save still
        // returns the editor, so callers must look at the table or the messages to learn how the
        // save ended.
        component::editorcontroler *editor = editorOf(viewer, QStringLiteral("new"));
        if (!editor) return nullptr;
        codelists::rivoraeditorview *view = viewOf(*editor);
        if (!view) return nullptr;
        // For a blank code the box is not touched at all, the state in which the save has to
        // generate one.
        if (!code.isEmpty()) typeInto(view->skr_naziv, code);
        typeInto(view->naziv, name);
        key(view->naziv, Qt::Key_S, Qt::ControlModifier);
        return editor;
    }
};

TEST_P(PartnerCode, ABlankCodeBecomesTheFirstFreeCandidate)
{
    const QString n38 = QStringLiteral("Međunarodna špedicija i logistika d.d.").left(38);
    // The lengths decide the last two cases, so a change to the name's text must fail here and not
    // quietly test something else.
    ASSERT_EQ(n38.size(), 38);
    const QString n40 = n38 + QStringLiteral("xy");
    const QString b38 = QString(n38).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString b40 = QString(n40).replace(QLatin1Char(' '), QLatin1Char('_'));
    // The names must differ from case to case, because storedCodes finds a case's rows by the name
    // alone.
    struct Case {
        const char *what;
        QString name;
        QStringList stored;                // codes other partners of the name hold already
        std::optional<QString> generated;  // nullopt: the save is refused
    };
    // A code ends at 40 characters. With a base of 38, _1 makes 40 and still fits; with a base of
    // 40, base_1 is cut to 40 and is the taken base again, as is base_2, so no candidate is ever
    // free.
    const std::vector<Case> cases = {
        {"blanks trimmed, each inner blank one underscore", QStringLiteral("  Beta  Cargo "), {}, QStringLiteral("Beta__Cargo")},
        {"the worked example", QStringLiteral("Alfa Trans d.o.o."), {}, QStringLiteral("Alfa_Trans_d.o.o.")},
        {"the base taken", QStringLiteral("Gama"), {QStringLiteral("Gama")}, QStringLiteral("Gama_1")},
        {"the base and _1 taken", QStringLiteral("Delta"), {QStringLiteral("Delta"), QStringLiteral("Delta_1")}, QStringLiteral("Delta_2")},
        {"the lowest free number first", QStringLiteral("Eta"), {QStringLiteral("Eta"), QStringLiteral("Eta_2")}, QStringLiteral("Eta_1")},
        {"letter case counts", QStringLiteral("Zeta"), {QStringLiteral("ZETA")}, QStringLiteral("Zeta")},
        {"38 characters: _1 still fits", n38, {b38}, b38 + QStringLiteral("_1")},
        {"40 characters: every candidate is cut back to the taken base", n40, {b40}, std::nullopt},
    };
    // The rows of all the cases are stored before the browser opens, so one browser serves the
    // whole table.
    for (const Case &c : cases)
        for (const QString &code : c.stored) addPartner(code, c.name);

    auto viewer = openViewer(codelists::kRivoraModule);
    ASSERT_TRUE(viewer) << log().toStdString();
    for (const Case &c : cases) {
        messages.clear();
        component::editorcontroler *editor = typeNewPartner(*viewer, c.name, QString());
        ASSERT_TRUE(editor) << c.what << "\n" << log().toStdString();
        // The generated code goes last, as the new row is expected to have the highest key. For
        // the refused case the list stays as it was, which also proves that nothing was stored.
        QStringList expected = c.stored;
        if (c.generated) expected << *c.generated;
        EXPECT_EQ(storedCodes(c.name), expected) << c.what << "\n" << log().toStdString();
        // After a save the box shows the code that was generated; after a refusal it is blank
        // again, not left with the last candidate tried.
        EXPECT_EQ(viewOf(*editor)->skr_naziv->text().trimmed(), c.generated.value_or(QString())) << c.what;
        EXPECT_EQ(editor->windowTitle(), c.generated ? QStringLiteral("Partneri") : QStringLiteral("* Partneri")) << c.what;
        // A refused one is discarded by Esc and the answer "no".
        if (!c.generated) {
            EXPECT_TRUE(messages.join("\n").contains(QStringLiteral("Šifra partnera %1 već postoji: promijenite naziv ili upišite šifru.").arg(b40)))
                << c.what << "\n" << log().toStdString();
            answer = 7;
            key(viewOf(*editor)->naziv, Qt::Key_Escape);
            // Back to the usual answer, or the next case's questions would be answered "no" as
            // well.
            answer = 1;
        }
        // An object given to deleteLater goes only when its event is delivered, and the test does
        // not return to an event loop between cases.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(PartnerCode, APartnerWithoutANameIsRefusedWithItsMessage)
{
    auto viewer = openViewer(codelists::kRivoraModule);
    ASSERT_TRUE(viewer) << log().toStdString();
    // Counted over the whole table, since a partner without a name could not be looked up by it.
    const std::size_t before = rows(QStringLiteral("SELECT uq_id FROM rivora")).size();
    // Two ways to a blank name: one of blanks only, and one typed and then wiped, which the loop
    // does for "x".
    for (const QString &name : {QStringLiteral("   "), QStringLiteral("x")}) {
        messages.clear();
        keyAt(*viewer, Qt::Key_N, Qt::ControlModifier);
        component::editorcontroler *editor = editorOf(*viewer, QStringLiteral("new"));
        ASSERT_TRUE(editor) << log().toStdString();
        codelists::rivoraeditorview *view = viewOf(*editor);
        ASSERT_TRUE(view);
        typeInto(view->naziv, name);
        // A name typed and wiped again leaves it blank, as one never typed does.
        if (name == QLatin1String("x")) typeInto(view->naziv, QString());
        key(view->naziv, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(messages.join("\n").contains(QStringLiteral("Upišite naziv partnera."))) << log().toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT uq_id FROM rivora")).size(), before) << "nothing stored";
        answer = 7;
        key(view->naziv, Qt::Key_Escape);
        answer = 1;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(PartnerCode, AfterAThousandNumbersTheSaveIsRefused)
{
    const QString name = QStringLiteral("Kappa");
    // The base and _1 to _1000 make 1001 rows, every candidate the save is ready to try.
    for (int n = 0; n <= 1000; ++n) addPartner(n == 0 ? name : name + QStringLiteral("_%1").arg(n), name);
    auto viewer = openViewer(codelists::kRivoraModule);
    ASSERT_TRUE(viewer) << log().toStdString();
    component::editorcontroler *editor = typeNewPartner(*viewer, name, QString());
    ASSERT_TRUE(editor) << log().toStdString();
    EXPECT_EQ(storedCodes(name).size(), 1001) << "nothing stored";
    // The box must be blank for the next save to generate again; a candidate left in it would
    // count as a typed code.
    EXPECT_EQ(viewOf(*editor)->skr_naziv->text().trimmed(), QString()) << "the code is blank again";
    EXPECT_EQ(viewOf(*editor)->naziv->text(), name) << "the typing stays";
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("* Partneri"));

    // With one number freed, the same editor's next save takes it.
    run(QStringLiteral("DELETE FROM rivora WHERE skr_naziv = 'Kappa_777'"));
    key(viewOf(*editor)->naziv, Qt::Key_S, Qt::ControlModifier);
    const QStringList codes = storedCodes(name);
    ASSERT_EQ(codes.size(), 1001);
    // The new row has the highest key and so comes last, though its number is lower than that of
    // many others.
    EXPECT_EQ(codes.back(), QStringLiteral("Kappa_777"));
}

TEST_P(PartnerCode, APartnersOwnStoredCodeIsFreeForItAndATypedCodeIsStoredAsTyped)
{
    // The stored code is just what the name generates, so the search meets the partner's own row.
    // Counted as taken, it would turn the code into Alfa_Trans_d.o.o._1 on a plain save.
    addPartner(QStringLiteral("Alfa_Trans_d.o.o."), QStringLiteral("Alfa Trans d.o.o."));
    auto viewer = openViewer(codelists::kRivoraModule);
    ASSERT_TRUE(viewer) << log().toStdString();

    // Its code cleared in the editor, the partner gets its own code back.
    keyAt(*viewer, Qt::Key_I, Qt::ControlModifier);
    component::editorcontroler *editor = editorOf(*viewer, QStringLiteral("edit"));
    ASSERT_TRUE(editor) << log().toStdString();
    codelists::rivoraeditorview *view = viewOf(*editor);
    // Shows that the box held the code before it is cleared; otherwise the save below would prove
    // nothing about clearing it.
    ASSERT_EQ(view->skr_naziv->text().trimmed(), QStringLiteral("Alfa_Trans_d.o.o."));
    view->skr_naziv->setFocus();
    key(view->skr_naziv, Qt::Key_A, Qt::ControlModifier);
    key(view->skr_naziv, Qt::Key_Delete);
    key(view->skr_naziv, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(storedCodes(QStringLiteral("Alfa Trans d.o.o.")), QStringList({QStringLiteral("Alfa_Trans_d.o.o.")})) << log().toStdString();

    // A typed code is not replaced by a generated one, whatever the name.
    component::editorcontroler *added = typeNewPartner(*viewer, QStringLiteral("Alfa Trans d.o.o."), QStringLiteral("ALFA2"));
    ASSERT_TRUE(added);
    EXPECT_EQ(storedCodes(QStringLiteral("Alfa Trans d.o.o.")), QStringList({QStringLiteral("Alfa_Trans_d.o.o."), QStringLiteral("ALFA2")}))
        << log().toStdString();
    // Covers both saves: neither the code given back nor the typed one may bring up a message.
    EXPECT_TRUE(messages.isEmpty()) << log().toStdString();
}

TEST_P(PartnerCode, ATypedCodeAnotherPartnerHoldsIsRefusedWithItsMessageAndTheTypingKept)
{
    addPartner(QStringLiteral("LOGI"), QStringLiteral("Logistika d.o.o."));
    // Refused by the box's must-be-unique rule of the dictionary, or without it by the index.
    for (const bool rule : {true, false}) {
        // Declared outside the if so that the rule lasts for the whole round, and before the
        // viewer so that it outlives it. It goes at the end of the round, and the second one then
        // runs without the rule.
        std::unique_ptr<comptest::LookupSetup> dictionary;
        if (rule) {
            dictionary = std::make_unique<comptest::LookupSetup>(std::vector<comptest::LookupRow>{},
                                                                 std::vector<std::pair<QString, QString>>{});
            dictionary->addField(QStringLiteral("rivora"), QStringLiteral("skr_naziv"), QStringLiteral("mustbeunique"),
                                 QStringLiteral(".T."), QStringLiteral("L"));
        }
        // A name for each round, as the first round ends with its partner stored and the second
        // must start with none.
        const QString name = rule ? QStringLiteral("Druga logistika") : QStringLiteral("Treća logistika");
        messages.clear();
        auto viewer = openViewer(codelists::kRivoraModule);
        ASSERT_TRUE(viewer) << log().toStdString();
        component::editorcontroler *editor = typeNewPartner(*viewer, name, QStringLiteral("LOGI"));
        ASSERT_TRUE(editor) << log().toStdString();
        EXPECT_EQ(storedCodes(name), QStringList()) << "nothing stored; rule " << rule;
        EXPECT_TRUE(messages.join("\n").contains(kTaken)) << "rule " << rule << "\n" << log().toStdString();
        codelists::rivoraeditorview *view = viewOf(*editor);
        EXPECT_EQ(view->skr_naziv->text().trimmed(), QStringLiteral("LOGI")) << "the typed code stays";
        EXPECT_EQ(view->naziv->text(), name);
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("* Partneri"));

        // Mended, the same typing saves.
        cltest::focusOn(view->skr_naziv);
        // The cursor goes behind LOGI first, so the digit is added to the code. The rounds add
        // different digits because LOGI2 is already stored when the second one runs.
        key(view->skr_naziv, Qt::Key_End);
        type(view->skr_naziv, rule ? QStringLiteral("2") : QStringLiteral("3"));
        key(view->skr_naziv, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(storedCodes(name), QStringList({rule ? QStringLiteral("LOGI2") : QStringLiteral("LOGI3")})) << log().toStdString();
        // The browser is closed while the dictionary it was opened under still exists.
        viewer.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

COMPONENT_TEST_ON_BOTH_ENGINES(PartnerCode);

/// Two workstations at once, on the server: the other one's row is written but not yet
/// committed when this one tests its candidate, so the test finds the code free and the unique
/// index refuses it once the other commits.
class PartnerCodeRace : public PartnerCode {};

TEST_P(PartnerCodeRace, TwoSavesOfOneNameAtOnceGetTheBaseAndTheFirstNumber)
{
    const auto schema = rows(QStringLiteral("SELECT current_schema()"));
    ASSERT_EQ(schema.size(), 1u);
    // The second connection must work in this test's own schema, or its row would land in another
    // table and never collide. The setting is appended as it is, so the text of the variable has
    // to end with a semicolon.
    const QString text = QString::fromUtf8(qgetenv("NCTS_TEST_ODBC"))
                         + QStringLiteral("ConnSettings={SET search_path TO %1};").arg(engine::rtrim(schema[0][0].toText()));
    auto viewer = openViewer(codelists::kRivoraModule);
    ASSERT_TRUE(viewer) << log().toStdString();

    // Tells the test when the other row is written: an empty text for success, otherwise the
    // error. The test waits for it before it starts typing.
    std::promise<QString> written;
    std::future<QString> writtenNow = written.get_future();
    std::atomic<bool> committed{false};
    std::thread other([&] {
        engine::Connection c;
        if (!c.openOdbc(text)) return written.set_value(c.lastError());
        if (!c.begin()
            || !c.exec(QStringLiteral("INSERT INTO rivora (uq_id, cguid, skr_naziv, naziv) VALUES (900000, 'OTHER', 'Omega', 'Omega')")))
            return written.set_value(c.lastError());
        written.set_value(QString());
        // Keeps the row uncommitted while the editor below looks for its code and tries to insert
        // it. Should the save start later than that, it would see Omega taken and still end with
        // Omega_1, without having met the collision.
        QThread::msleep(700);
        committed = c.commit();
        c.close();
    });
    const QString failure = writtenNow.get();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    component::editorcontroler *editor = typeNewPartner(*viewer, QStringLiteral("Omega"), QString());
    // Only after the join are the other's commit and both rows certain to be there to compare.
    other.join();
    ASSERT_TRUE(committed);
    ASSERT_TRUE(editor);
    QStringList codes = storedCodes(QStringLiteral("Omega"));
    // Sorted by code, because the other row's key was set by hand and the order by key says
    // nothing about which was saved first.
    codes.sort();
    EXPECT_EQ(codes, QStringList({QStringLiteral("Omega"), QStringLiteral("Omega_1")})) << log().toStdString();
    EXPECT_EQ(viewOf(*editor)->skr_naziv->text().trimmed(), QStringLiteral("Omega_1"));
    // The index's refusal must lead to the next number within the same save, without the user
    // being told.
    EXPECT_TRUE(messages.isEmpty()) << log().toStdString();
}

// Only the server takes part: the test asks for its schema and opens a second connection to it.
// The class of its own exists so that it can be instantiated apart from PartnerCode.
INSTANTIATE_TEST_SUITE_P(Server, PartnerCodeRace, ::testing::Values(std::string("odbc")), dbtest::engineCaseName);

} // namespace
