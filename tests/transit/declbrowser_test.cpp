// The declarations' browse window on each engine over a small fixture: newest first, the
// answers grid following the declaration the user moves to by keys (the LRN's answers without
// an MRN and the MRN's answers, never the LRN's under another MRN, with values bound), the
// commands that are not built yet, and the delete with its question.

#include "transittestsupport.h"

#include "transit/declbrowser.h"

#include "component/xgrdstd2.h"
#include "shell/messageboxmodel.h"

#include <QDate>
#include <QKeyEvent>

using engine::Value;

namespace {

// The second declaration's LRN holds an apostrophe: it reaches the query only bound.
const QString L1 = QStringLiteral("6958306241122DS0000001");
const QString L2 = QStringLiteral("6958306241122DS00'0002");
const QString L3 = QStringLiteral("6958306241122DS0000003");
// M1 goes with L1 and M3 with L3; there is no M2 because the second declaration has no MRN.
const QString M1 = QStringLiteral("22HR010007000001A4");
const QString M3 = QStringLiteral("22HR020003000007B1");

// Fills the tables with three declarations, three items and eight answers, then lets each test
// drive the window. Whatever a test adds to the database goes in before open(), which sets
// browser, grid and answers; the helpers that read or move in the grids depend on those pointers.
// TearDown closes the window before the base cleans up.
class DeclarationBrowser : public transittest::TransitTest {
protected:
    void SetUp() override
    {
        TransitTest::SetUp();
        if (HasFatalFailure()) return;
        // Dates rise with the keys, so newest first is the reverse of the insert order and a list
        // left in key order would fail.
        header(QStringLiteral("0700000001"), L1, M1, QDate(2022, 12, 12), QStringLiteral("Podravka d.d."));
        header(QStringLiteral("0700000002"), L2, QString(), QDate(2022, 12, 19), QStringLiteral("Robert Bosch GmbH"));
        header(QStringLiteral("0700000003"), L3, M3, QDate(2022, 12, 28), QStringLiteral("Konzum plus d.o.o."));
        // Two items under the first declaration, one under the second, none under the third:
        // deleting the first must leave exactly one.
        item(QStringLiteral("0700000011"), QStringLiteral("0700000001"));
        item(QStringLiteral("0700000012"), QStringLiteral("0700000001"));
        item(QStringLiteral("0700000013"), QStringLiteral("0700000002"));
        answer_(1, QStringLiteral("CC015"), L1, QString());
        answer_(2, QStringLiteral("CC028"), L1, M1);
        answer_(3, QStringLiteral("DM101"), QString(), M1);
        // Carries no LRN, so only a match on the MRN can find it.
        answer_(4, QStringLiteral("CC906"), L1, QStringLiteral("22HR010007000099X1")); // the LRN under another MRN
        answer_(5, QStringLiteral("CC015"), L2, QString());
        answer_(6, QStringLiteral("CC917"), L2, QStringLiteral("22HR010007000098X2"));
        answer_(7, QStringLiteral("CC906"), QString(), QString()); // names no declaration
        answer_(8, QStringLiteral("CC015"), L3, QString());
    }
    // The cguid is "H" plus the key; item() builds the same value for its parent link, so the two
    // must change together.
    void header(const QString &key, const QString &lrn, const QString &mrn, const QDate &date, const QString &consignor)
    {
        run(QStringLiteral("INSERT INTO gdhead (uq_id, cguid, locrefnum, movrefnum, decldate, consignorname, depcustoffrefnum) "
                           "VALUES (?, ?, ?, ?, ?, ?, 'HR010007')"),
            {Value::text(key), Value::text(QStringLiteral("H") + key), Value::text(lrn), Value::text(mrn), Value::date(date),
             Value::text(consignor)});
    }
    // Links to its header twice, by puq_id and by pcguid: head 0700000001 gives pcguid
    // H0700000001.
    void item(const QString &key, const QString &head)
    {
        run(QStringLiteral("INSERT INTO gditem (uq_id, cguid, puq_id, pcguid, itemnum, guaamtcalc) VALUES (?, ?, ?, ?, '1', "
                           "'<row tar_br=\"2204210000\" fakvrido=\"100\"/>')"),
            {Value::text(key), Value::text(QStringLiteral("I") + key), Value::text(head), Value::text(QStringLiteral("H") + head)});
    }
    // The trailing underscore keeps the name from hiding the inherited answer, which the tests set
    // to choose the button pressed.
    void answer_(int key, const QString &doctype, const QString &lrn, const QString &mrn)
    {
        run(QStringLiteral("INSERT INTO g2bmsg (uq_id, cguid, doctype, msgname, locrefnum, movrefnum) VALUES (?, ?, ?, ?, ?, ?)"),
            {Value::integer(key), Value::text(QStringLiteral("G%1").arg(key)), Value::text(doctype),
             Value::text(QStringLiteral("Poruka ") + doctype), Value::text(lrn), Value::text(mrn)});
    }

    // viewer_ owns the window and browser is only a typed view of it, null if the build gave
    // nothing or another type. The grid pointers belong to the window and end with it.
    void open()
    {
        viewer_ = build(QStringLiteral("viewer"));
        browser = qobject_cast<ncts::browsercontroler *>(viewer_.get());
        ASSERT_NE(browser, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
        browser->show();
        QApplication::processEvents();
        grid = browser->grid1();
        answers = browser->gridg2bmsg();
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(answers, nullptr);
    }
    void TearDown() override
    {
        if (browser) browser->close();
        viewer_.release(); // the window deletes itself once it has closed
        // Carries out pending deferred deletes now, so that a window waiting for one is gone
        // before the base teardown.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TransitTest::TearDown();
    }
    // The display texts, top to bottom, of the visible column with this caption. An unknown
    // caption gives an empty list, so a comparison with expected values fails instead of crashing.
    static QStringList column(component::xgrdstd2 &g, const QString &header)
    {
        QStringList out;
        for (int c = 0; c < g.model()->columnCount(); ++c)
            if (!g.isColumnHidden(c) && g.model()->headerData(c, Qt::Horizontal).toString() == header)
                for (int r = 0; r < g.model()->rowCount(); ++r) out << g.model()->index(r, c).data().toString().trimmed();
        return out;
    }
    static QStringList headers(component::xgrdstd2 &g)
    {
        QStringList out;
        for (int c = 0; c < g.model()->columnCount(); ++c)
            if (!g.isColumnHidden(c)) out << g.model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    QStringList shownAnswers() { return column(*answers, QStringLiteral("Vrsta")); }
    // Moves by a real key press, so the answers grid has to follow the same way as for a user;
    // events are processed before anything is read.
    void down()
    {
        grid->setFocus();
        transittest::key(grid, Qt::Key_Down);
        QApplication::processEvents();
    }

    std::unique_ptr<QObject> viewer_;
    ncts::browsercontroler *browser = nullptr;
    component::xgrdstd2 *grid = nullptr;
    component::xgrdstd2 *answers = nullptr;
};

TEST_P(DeclarationBrowser, ListsTheDeclarationsNewestFirstAndTheAnswersFollowTheKeys)
{
    open();
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("NCTS - pregled"));
    // The columns come in the table's field order, headed by the fields' captions.
    EXPECT_EQ(headers(*grid), (QStringList{QStringLiteral("LRN"), QStringLiteral("MRN"), QStringLiteral("Datum"),
                                           QStringLiteral("Otpremna carinarnica"), QStringLiteral("53. odredišna carinarnica"),
                                           QStringLiteral("Pošiljatelj"), QStringLiteral("Primatelj")}));
    EXPECT_EQ(column(*grid, QStringLiteral("LRN")), (QStringList{L3, L2, L1}));
    EXPECT_EQ(column(*grid, QStringLiteral("Datum")),
              (QStringList{QStringLiteral("28.12.2022"), QStringLiteral("19.12.2022"), QStringLiteral("12.12.2022")}));
    EXPECT_EQ(headers(*answers),
              (QStringList{QStringLiteral("Vrsta"), QStringLiteral("LRN"), QStringLiteral("MRN"), QStringLiteral("Poruka")}));
    // At once the newest declaration's answers.
    EXPECT_EQ(shownAnswers(), QStringList{QStringLiteral("CC015")});
    // Each declaration has a CC015, so the type alone would not show whose answer this is; the LRN
    // does.
    EXPECT_EQ(column(*answers, QStringLiteral("LRN")), QStringList{L3});

    // No MRN yet: the LRN's answers without an MRN, not the one under another MRN.
    down();
    // Answer 5 is shown; answer 6 has the same LRN but a foreign MRN and stays out.
    EXPECT_EQ(column(*answers, QStringLiteral("LRN")), QStringList{L2});
    EXPECT_EQ(shownAnswers(), QStringList{QStringLiteral("CC015")});

    // With an MRN: the LRN's answers without one and every answer of the MRN.
    down();
    // Sorted because the order of the answers is not under test. Answers 1, 2 and 3 belong here;
    // answer 4 has L1 but another MRN.
    QStringList d1 = shownAnswers();
    d1.sort();
    EXPECT_EQ(d1, (QStringList{QStringLiteral("CC015"), QStringLiteral("CC028"), QStringLiteral("DM101")}));

    // Going back must filter again: L2's single answer replaces the three of L1.
    transittest::key(grid, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(column(*answers, QStringLiteral("LRN")), QStringList{L2});
    EXPECT_TRUE(transittest::savePicture(*browser, QStringLiteral("transit-browser-%1.png").arg(QString::fromStdString(GetParam()))));
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_P(DeclarationBrowser, DeleteAsksNamingTheMrnAndTakesHeaderItemsAndListsButNotTheAnswers)
{
    open();
    down();
    down(); // the declaration with an MRN and two items
    // Makes sure the cursor stands on L1 before anything is deleted; the counts below hold only
    // for that declaration.
    ASSERT_EQ(transittest::text(*browser->model()->cursorOf(QStringLiteral("CA__GDHEAD")), "locrefnum"), L1);

    // "Ne" keeps everything; the question names the MRN and preselects "Ne".
    answer = shell::MbNo;
    browser->exectask(QStringLiteral("DELETE"), component::ParamObject::create());
    QApplication::processEvents();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].message.contains(M1)) << questions[0].message.toStdString();
    EXPECT_TRUE(questions[0].message.contains(QStringLiteral("Želite obrisati podatak ?")));
    // Asserted, not expected, because the next line dereferences the optional.
    ASSERT_TRUE(questions[0].defaultIndex.has_value());
    EXPECT_EQ(questions[0].captions.value(*questions[0].defaultIndex), QStringLiteral("Ne"));
    EXPECT_EQ(count(QStringLiteral("gdhead")), 3);
    EXPECT_EQ(count(QStringLiteral("gditem")), 3);

    // The refused delete left the same row current, so the second command meets the same
    // declaration.
    answer = shell::MbYes;
    browser->exectask(QStringLiteral("DELETE"), component::ParamObject::create());
    QApplication::processEvents();
    EXPECT_EQ(count(QStringLiteral("gdhead"), QStringLiteral("uq_id = '0700000001'")), 0);
    EXPECT_EQ(count(QStringLiteral("gditem"), QStringLiteral("puq_id = '0700000001'")), 0);
    EXPECT_EQ(count(QStringLiteral("gdhead")), 2);
    EXPECT_EQ(count(QStringLiteral("gditem")), 1);
    // All eight remain, including those that carry the deleted declaration's LRN or MRN.
    EXPECT_EQ(count(QStringLiteral("g2bmsg")), 8);
    // The open grid must drop the row by itself; the window is not reopened.
    EXPECT_EQ(column(*grid, QStringLiteral("LRN")), (QStringList{L3, L2}));

    // A declaration without an MRN is asked about without one.
    questions.clear();
    // Questions were cleared, so the count covers this command alone. The current row must now be
    // L2, the one without an MRN, and "Ne" leaves it stored.
    answer = shell::MbNo;
    browser->exectask(QStringLiteral("DELETE"), component::ParamObject::create());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_FALSE(questions[0].message.contains(QStringLiteral("MRN")));
}

TEST_P(DeclarationBrowser, AFailedDeleteKeepsHeaderAndItems)
{
    // The database refuses to delete items: the header's delete goes back with them.
    if (isSqlite()) {
        // ABORT undoes only the failing statement and leaves an open transaction standing, so a
        // header already deleted in it comes back only if the transaction is rolled back.
        run(QStringLiteral("CREATE TRIGGER refuse_item_delete BEFORE DELETE ON gditem BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    } else {
        // PostgreSQL triggers call a function, so this takes two statements; the $f$ quoting lets
        // the body hold its own apostrophes.
        run(QStringLiteral("CREATE FUNCTION refuse_item_delete() RETURNS trigger AS $f$ BEGIN RAISE EXCEPTION 'refused'; END $f$ "
                           "LANGUAGE plpgsql"));
        run(QStringLiteral("CREATE TRIGGER refuse_item_delete BEFORE DELETE ON gditem FOR EACH ROW EXECUTE FUNCTION refuse_item_delete()"));
    }
    open();
    down();
    down();
    // Answering yes gets past the question, so that the refusal comes from the database.
    answer = shell::MbYes;
    browser->exectask(QStringLiteral("DELETE"), component::ParamObject::create());
    QApplication::processEvents();
    EXPECT_EQ(count(QStringLiteral("gdhead")), 3);
    EXPECT_EQ(count(QStringLiteral("gditem")), 3);
    // The totals count rows only; this checks that the declaration chosen for deletion is among
    // them.
    EXPECT_EQ(count(QStringLiteral("gdhead"), QStringLiteral("uq_id = '0700000001'")), 1);
}

} // namespace

COMPONENT_TEST_ON_BOTH_ENGINES(DeclarationBrowser);
