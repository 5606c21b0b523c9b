/*
 * Checks the form that lists scripts from the table skripta and runs the chosen one. The fixture
 * stores three rows, opens the table as an alias and installs a recorder as script source, so
 * running a script leaves nothing but its id in `asked`. The test sets the filter, picks rows in
 * the grid by mouse, presses the start button and compares the recorded ids.
 */
#include "../shell/schematestsupport.h"
#include "screenshot.h"

#include "auxui/runscript.h"
#include "auxui/sgrid.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/scripts.h"
#include "shell/tableaccess.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using engine::Value;

const char *kTable = R"(
TABLE skripta
skriptaid I NOT NULL
idskripte C(20)
opis C(60)
showprg C(20)
exeprg C(20)
korisnik C(8)
datum_upd T
tip_upd C(1)
KEY skriptaid
)";

// Records the ids Runscript asks for; every script is empty.
struct Recorder : shell::ScriptSource {
    QStringList asked;
    // Returns a filled optional with an empty string, not an empty optional: the script counts as
    // found and has no text.
    std::optional<QString> find(const QString &id, QString *) override
    {
        asked << id;
        return QString();
    }
};

class RunscriptTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        if (HasFatalFailure()) return;
        addTestTables(QString::fromUtf8(kTable));
        if (HasFatalFailure()) return;
        int key = 0;
        // The blanks around izvoz_a and the lower case let the test see the id being trimmed and
        // raised. The two rows of ana lie on either side of ivo's, so a filtered list has zbroj_c
        // second, where an unfiltered one would have uvoz_b.
        for (auto [id, opis, korisnik] : {std::tuple{" izvoz_a ", "Izvoz A", "ana"}, std::tuple{"uvoz_b", "Uvoz B", "ivo"},
                                          std::tuple{"zbroj_c", "Zbroj C", "ana"}})
            run(QStringLiteral("INSERT INTO skripta (skriptaid, idskripte, opis, korisnik, tip_upd) VALUES (?, ?, ?, ?, 'U')"),
                {Value::integer(++key), Value::text(QString::fromLatin1(id)), Value::text(QString::fromLatin1(opis)),
                 Value::text(QString::fromLatin1(korisnik))});
        guard = std::make_unique<engine::SessionGuard>(session);
        ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!skripta"), QStringLiteral("skripta")));
        previous = shell::setScriptSource(&recorder);
    }
    void TearDown() override
    {
        // The source points into this fixture, so the previous one is put back before the recorder
        // is destroyed.
        shell::setScriptSource(previous);
        session.closeAll();
        guard.reset();
        AppSchemaTest::TearDown();
    }
    engine::DataSession session;
    std::unique_ptr<engine::SessionGuard> guard;
    Recorder recorder;
    shell::ScriptSource *previous = nullptr;
};

} // namespace

TEST_P(RunscriptTest, TheDefaultListsNothingAndAConditionWithBoundValuesLists)
{
    auxui::runscript form;
    form.show();
    engine::Cursor *list = session.cursor(QStringLiteral("cskripta"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->visibleCount(), 0);
    QTest::mouseClick(form.kreniButton, Qt::LeftButton);
    EXPECT_TRUE(recorder.asked.isEmpty()) << "nothing to run";

    // The condition carries a question mark and its value travels separately in the list, bound
    // rather than written into the text.
    form.cskriptfilter = {QStringLiteral("korisnik = ?"), {Value::text(QStringLiteral("ana"))}};
    ASSERT_TRUE(form.filter());
    // `list` was fetched before filter() ran, so the form has to refill the cursor cskripta in
    // place; a newly created cursor would leave this pointer behind.
    EXPECT_EQ(list->visibleCount(), 2);
    EXPECT_EQ(form.Sgrid1->headerText(0), QStringLiteral("Naziv Skripte"));
    saveScreenshot(form, QStringLiteral("runscript"));
    // The second row by mouse, then "Kreni >>": its id, trimmed and in upper case.
    const QModelIndex second = form.Sgrid1->model()->index(1, 0);
    QTest::mouseClick(form.Sgrid1->viewport(), Qt::LeftButton, {}, form.Sgrid1->visualRect(second).center());
    QTest::mouseClick(form.kreniButton, Qt::LeftButton);
    EXPECT_EQ(recorder.asked, QStringList{QStringLiteral("ZBROJ_C")});
    QTest::mouseClick(form.Sgrid1->viewport(), Qt::LeftButton, {}, form.Sgrid1->visualRect(form.Sgrid1->model()->index(0, 0)).center());
    QTest::mouseClick(form.kreniButton, Qt::LeftButton);
    // value(1) gives an empty string when there is no second entry, so a run that never happened
    // is reported as a mismatch and not as an index out of range.
    EXPECT_EQ(recorder.asked.value(1), QStringLiteral("IZVOZ_A"));
    EXPECT_TRUE(form.isVisible()) << "the form stays open";
    QTest::mouseClick(form.odustajemButton, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

DBTEST_ON_BOTH_ENGINES(RunscriptTest);
