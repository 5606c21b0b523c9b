// The print manager of the first-generation windows: opened by F2's print request of a window
// (a form on its own, or a data formset), it lists the window's print forms and prints the
// ticked ones with the workstation's settings, over the run's database on each engine.

#include "printdbtestsupport.h"

#include "printing/printlistmodel.h"
#include "printing/printmanager.h"
#include "printing/printmanagerwindow.h"

#include "engine/cursor.h"
#include "forms/dataformset.h"
#include "shell/tableaccess.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace printing;
using engine::Value;

namespace {

/// A document window on its own: it prints its table `dokumenti` and records the print hooks.
class DocForm : public forms::StandardForm {
public:
    DocForm()
    {
        setCaption(QStringLiteral("Dokumenti"));
        {
            // DBOpenAlias works on the current data session, so the form's own is made current for
            // this block only. EXPECT is used since ASSERT cannot return from a constructor.
            engine::SessionGuard in(session());
            EXPECT_TRUE(shell::DBOpenAlias(QStringLiteral("data!dokumenti"), QStringLiteral("dokumenti")));
        }
        // The window stands on its table, as a window's load leaves it.
        session().select(QStringLiteral("dokumenti"));
    }
    bool openprintdata(const QString &id) override
    {
        // The id is logged as it comes, with its padding, so a test can check what the hook
        // receives; the lookup trims it, as refuse holds bare ids. False tells the manager not to
        // print this form.
        calls << QStringLiteral("open:") + id;
        return !refuse.contains(id.trimmed());
    }
    bool closeprintdata(const QString &id) override
    {
        calls << QStringLiteral("close:") + id;
        return true;
    }
    QStringList calls;
    QStringList refuse;
};

/// A data formset over `dokumenti`.
class DocFormset : public forms::xfrmsetdatastd {
public:
    DocFormset() { setCaption(QStringLiteral("Dokumenti")); }
    // Unlike DocForm, which opens its table in the constructor, the formset opens it in load, so
    // the test calls Load() before it prints. unload closes the same alias again.
    bool load() override { return shell::DBOpenAlias(QStringLiteral("data!dokumenti"), QStringLiteral("dokumenti")); }
    void unload() override { shell::DBCloseAlias(QStringLiteral("dokumenti")); }
};

// Two documents and three forms for the tests; no layouts and no settings rows, which the tests
// that print add themselves. RACUN has 3 copies and the others 1, so the copies of a captured job
// can tell which form it came from.
class PrintManagerTest : public printdb::PrintDbTest {
protected:
    void SetUp() override
    {
        PrintDbTest::SetUp();
        if (HasFatalFailure()) return;
        addDocument(QStringLiteral("0001"), QStringLiteral("Alfa d.o.o."), 100);
        addDocument(QStringLiteral("0002"), QStringLiteral("Beta d.d."), 250.5);
        addForm(QStringLiteral("RACUN"), QStringLiteral("Račun"), 3);
        addForm(QStringLiteral("OTPR"), QStringLiteral("Otpremnica"));
        addForm(QStringLiteral("DEFAULT"), QStringLiteral("Popis"));
    }

    // The manager is found through the property its caller holds it in. Null means that there is
    // none, also after a close, so the tests use it both to reach the manager and to see that it
    // has gone.
    static xfrmstdprint *managerOf(forms::PropertyOwner &caller)
    {
        return qobject_cast<xfrmstdprint *>(caller.properties().object(QStringLiteral("oPrintObject")));
    }
    // Null in gives null out, so windowOf(managerOf(...)) can be chained and checked once.
    static PrintManagerWindow *windowOf(xfrmstdprint *m) { return m ? dynamic_cast<PrintManagerWindow *>(m->view()) : nullptr; }
    /// The grid's rows as the user sees them: "tick|title|copies".
    static QStringList shown(PrintManagerWindow &w)
    {
        QStringList out;
        // Reads the model, not the painted cells: column 0 by its check state, 1 and 2 as text. A
        // ticked RACUN row gives "x|Račun|3", an unticked one " |Račun|3".
        QAbstractItemModel *m = w.grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << QStringLiteral("%1|%2|%3")
                       .arg(m->data(m->index(r, 0), Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("x") : QStringLiteral(" "),
                            m->data(m->index(r, 1)).toString(), m->data(m->index(r, 2)).toString());
        return out;
    }
    /// Types copies into a row's "Br. prim." cell, as the user does.
    static void typeCopies(PrintManagerWindow &w, int row, const QString &copies)
    {
        // Key presses go where the focus is, and focus needs an active window. Column 2 holds the
        // copies; typing into it opens the cell's editor.
        QApplication::setActiveWindow(w.window());
        w.grid()->setFocus();
        w.grid()->setCurrentIndex(w.grid()->model()->index(row, 2));
        QTest::keyClicks(w.grid(), copies);
        // The cell's editor has the keys now; Enter ends the cell.
        QWidget *editor = w.grid()->findChild<QAbstractSpinBox *>();
        // A failed ASSERT leaves only this helper; the calling test runs on and fails later on the
        // wrong copies.
        ASSERT_NE(editor, nullptr) << "typing opened no editor";
        QTest::keyClick(editor, Qt::Key_Return);
        // The view takes the cell's value once the key has been handled.
        QApplication::processEvents();
    }
    static void untick(PrintManagerWindow &w, int row)
    {
        QApplication::setActiveWindow(w.window());
        w.grid()->setFocus();
        w.grid()->setCurrentIndex(w.grid()->model()->index(row, 0));
        // Space toggles the tick, so this unticks only a row that is ticked now. Rows start
        // ticked.
        QTest::keyClick(w.grid(), Qt::Key_Space);
    }
};

TEST_P(PrintManagerTest, F2ListsTheWindowsFormsThatExistInTheirOrder)
{
    // The rows beyond the plain first one: blanks around an id do not count and an unknown id is
    // dropped; a repeated id is listed twice; no ids at all list the form DEFAULT, titled "Popis";
    // and "racun" in lower case matches nothing, yet the window opens with an empty list.
    const struct {
        const char *ids;
        QStringList rows;
    } cases[] = {
        {"RACUN;OTPR", {QStringLiteral("x|Račun|3"), QStringLiteral("x|Otpremnica|1")}},
        {" RACUN ; NEMA ;OTPR", {QStringLiteral("x|Račun|3"), QStringLiteral("x|Otpremnica|1")}},
        {"OTPR;RACUN;OTPR", {QStringLiteral("x|Otpremnica|1"), QStringLiteral("x|Račun|3"), QStringLiteral("x|Otpremnica|1")}},
        {"", {QStringLiteral("x|Popis|1")}},
        {"racun;NEMA", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ids);
        DocForm form;
        form.properties().setValue(QStringLiteral("cobrasci"), Value::text(QString::fromUtf8(c.ids)));
        ASSERT_TRUE(form.printform(form.cobrasci()));
        xfrmstdprint *m = managerOf(form);
        PrintManagerWindow *w = windowOf(m);
        ASSERT_NE(w, nullptr) << "F2 opened no print manager";
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Ispis obrazaca"));
        EXPECT_EQ(shown(*w), c.rows);
        // The list lives in the window's data session, beside its tables.
        EXPECT_TRUE(form.session().isOpen(xfrmstdprint::listAlias()));
        EXPECT_EQ(form.session().selectedAlias(), QStringLiteral("dokumenti"));
        // Closing must undo what the opening did in the window's session: the property is emptied,
        // the list alias closed and the three tables closed, or open tables would pile up from one
        // print request to the next.
        m->close();
        EXPECT_EQ(managerOf(form), nullptr);
        EXPECT_FALSE(form.session().isOpen(xfrmstdprint::listAlias()));
        for (const char *table : {"obrasci", "obl_obr", "prn_path"}) {
            engine::SessionGuard in(form.session());
            EXPECT_EQ(shell::DBAliasOpenCount(QString::fromLatin1(table)), 0) << table;
        }
        // deleteLater() acts when its DeferredDelete event is delivered. The test runs no event
        // loop of its own here, so the event is delivered by hand, before the next case opens a
        // new manager.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(PrintManagerTest, EachTickedFormIsPreparedPrintedAndReleasedInListOrder)
{
    const QString file = writeReport(unique(QStringLiteral("racun")), QStringLiteral("RAČUN"), QStringLiteral("broj"), QStringLiteral("partner"));
    addLayout(QStringLiteral("RACUN"), QStringLiteral("ETALON1"), QStringLiteral("GREPORT"), file);
    addLayout(QStringLiteral("OTPR"), QStringLiteral("ETALON1"), QStringLiteral("GREPORT"), file);
    // The rows are there in advance because a form without one prints nothing the first time, as
    // the next test shows. Layout and printer are left empty, which stands for ETALON1 and the
    // default printer, NCTS_A.
    for (const char *f : {"RACUN", "OTPR", "DEFAULT"}) addSettings(printdb::kWorkstation, QStringLiteral("M"), QString::fromLatin1(f), QString(), QString());
    DocForm form;
    form.refuse = QStringList{QStringLiteral("OTPR")};
    ASSERT_TRUE(form.printform(QStringLiteral("RACUN;OTPR;DEFAULT")));
    PrintManagerWindow *w = windowOf(managerOf(form));
    ASSERT_NE(w, nullptr);
    untick(*w, 2);
    EXPECT_EQ(shown(*w), (QStringList{QStringLiteral("x|Račun|3"), QStringLiteral("x|Otpremnica|1"), QStringLiteral(" |Popis|1")}));
    QTest::mouseClick(w->printButton(), Qt::LeftButton);
    // The ids as stored, padded to 20; a refused form is still released; an unticked one is
    // neither prepared nor released.
    EXPECT_EQ(form.calls, (QStringList{QStringLiteral("open:RACUN               "), QStringLiteral("close:RACUN               "),
                                       QStringLiteral("open:OTPR                "), QStringLiteral("close:OTPR                ")}));
    EXPECT_TRUE(answers.asked.empty());
    const auto job = printtest::waitForJob(QStringLiteral("NCTS_A"), file);
    ASSERT_TRUE(job) << "the ticked form was not printed";
    // RACUN and OTPR share the report file, and so the title the queue is searched by. The 3
    // copies show that this job is RACUN's; OTPR's would have 1.
    EXPECT_EQ(job->copies(), QStringLiteral("3")) << "the copies of the list";
    const QString page = printtest::flat(printtest::pdfPages(job->document).at(0));
    EXPECT_TRUE(page.contains(QStringLiteral("RAČUN0001Alfad.o.o.0002Betad.d."))) << "the window's table: " << page.toStdString();
    // The manager stays open, on its first row, with the window's selection as it was.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->grid()->currentIndex().row(), 0);
    EXPECT_EQ(form.session().selectedAlias(), QStringLiteral("dokumenti"));
    EXPECT_TRUE(w->printButton()->isEnabled());
}

TEST_P(PrintManagerTest, TheWorkstationsRowOfTypeMGivesLayoutAndPrinterAndAMissingOneIsWrittenAndSaid)
{
    const QString told = QStringLiteral("Za obrazac \"Račun\" na ovom računalu nije bilo postavki ispisa. Upisane su (oblik ETALON1, "
                                        "zadani pisač); ponovite ispis.");
    // The row the print writes has an empty layout and printer, although the message names ETALON1
    // and the default printer: empty fields are read as those two.
    const QString written = printdb::kWorkstation + QStringLiteral("|M|RACUN||");
    struct Case {
        QStringList rows;     ///< "owner|type|layout|printer" before the print
        const char *printsOn; ///< the queue the first "Ispis" prints on; empty: none
        const char *layout;   ///< the layout it prints
    };
    // The first three rows have nothing that counts: no row at all, one of type U, one of another
    // computer. The fourth matches and names both layout and printer. The last matches with both
    // empty, so ETALON1 goes to the default queue NCTS_A.
    const Case cases[] = {
        {{}, "", ""},
        {{printdb::kWorkstation + QStringLiteral("|U|LASER|NCTS_B")}, "", ""},
        {{QStringLiteral("DRUGI-PC|M|LASER|NCTS_B")}, "", ""},
        {{printdb::kWorkstation + QStringLiteral("|M|LASER|NCTS_B")}, "NCTS_B", "LASER"},
        {{printdb::kWorkstation + QStringLiteral("|M||")}, "NCTS_A", "ETALON1"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows.join(QLatin1Char(',')).toStdString());
        ++n;
        run(QStringLiteral("DELETE FROM prn_path"));
        run(QStringLiteral("DELETE FROM obl_obr"));
        QString files[2];
        const char *layouts[] = {"ETALON1", "LASER"};
        for (int i = 0; i < 2; ++i) {
            // The counter n goes into the file name, so a job left from an earlier case cannot be
            // taken for this one's.
            files[i] = writeReport(unique(QStringLiteral("%1_%2").arg(QString::fromLatin1(layouts[i])).arg(n)),
                                   QStringLiteral("OBLIK %1").arg(QString::fromLatin1(layouts[i])), QStringLiteral("broj"),
                                   QStringLiteral("partner"));
            addLayout(QStringLiteral("RACUN"), QString::fromLatin1(layouts[i]), QStringLiteral("GREPORT"), files[i]);
        }
        for (const QString &r : c.rows) {
            // split keeps empty pieces: "RADNA-1|M||" gives four, the last two empty, so p[2] and
            // p[3] exist there too.
            const QStringList p = r.split(QLatin1Char('|'));
            addSettings(p[0], p[1], QStringLiteral("RACUN"), p[2], p[3]);
        }
        answers.asked.clear();
        DocForm form;
        ASSERT_TRUE(form.printform(QStringLiteral("RACUN")));
        PrintManagerWindow *w = windowOf(managerOf(form));
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->printButton(), Qt::LeftButton);
        QStringList expected = c.rows;
        // The cases leave the form out, while storedSettings returns it as the third cell. The
        // expression puts it after the second: "RADNA-1|M|LASER|NCTS_B" becomes
        // "RADNA-1|M|RACUN|LASER|NCTS_B".
        for (QString &r : expected) r.replace(QRegularExpression(QStringLiteral("^([^|]*\\|[^|]*)\\|")), QStringLiteral("\\1|RACUN|"));
        if (!*c.printsOn) {
            // Nothing printed this time; the row is written at once, and the user is told.
            ASSERT_EQ(answers.asked.size(), 1u);
            EXPECT_EQ(answers.asked[0], told);
            expected << written;
            EXPECT_EQ(storedSettings(), expected);
            EXPECT_FALSE(printtest::waitForJob(QStringLiteral("NCTS_A"), files[0], 1000));
            // From the next "Ispis" on the form prints with "ETALON1" on the default printer.
            answers.asked.clear();
            // The same window is used without reopening it: the manager must find the row it wrote
            // a moment ago.
            QTest::mouseClick(w->printButton(), Qt::LeftButton);
            EXPECT_TRUE(answers.asked.empty());
            EXPECT_EQ(storedSettings(), expected) << "no second row";
            const auto job = printtest::waitForJob(QStringLiteral("NCTS_A"), files[0]);
            ASSERT_TRUE(job);
            EXPECT_TRUE(printtest::flat(printtest::pdfPages(job->document).at(0)).startsWith(QStringLiteral("OBLIKETALON1")));
        } else {
            EXPECT_TRUE(answers.asked.empty());
            EXPECT_EQ(storedSettings(), expected);
            const QString layout = QString::fromLatin1(c.layout);
            const auto job = printtest::waitForJob(QString::fromLatin1(c.printsOn), files[layout == QLatin1String("LASER") ? 1 : 0]);
            ASSERT_TRUE(job) << "not printed on " << c.printsOn;
            EXPECT_TRUE(printtest::flat(printtest::pdfPages(job->document).at(0)).startsWith(QStringLiteral("OBLIK") + layout));
        }
        managerOf(form)->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(PrintManagerTest, TheCopiesTypedInTheListReachTheDevice)
{
    const QString file = writeReport(unique(QStringLiteral("kopije")), QStringLiteral("KOPIJE"), QStringLiteral("broj"), QStringLiteral("partner"));
    addLayout(QStringLiteral("OTPR"), QStringLiteral("ETALON1"), QStringLiteral("GREPORT"), file);
    addSettings(printdb::kWorkstation, QStringLiteral("M"), QStringLiteral("OTPR"), QString(), QStringLiteral("NCTS_C"));
    DocForm form;
    ASSERT_TRUE(form.printform(QStringLiteral("OTPR")));
    PrintManagerWindow *w = windowOf(managerOf(form));
    ASSERT_NE(w, nullptr);
    // Form OTPR is stored with 1 copy, so 2 on the job can come only from the typed value.
    typeCopies(*w, 0, QStringLiteral("2"));
    EXPECT_EQ(shown(*w), QStringList{QStringLiteral("x|Otpremnica|2")});
    QTest::mouseClick(w->printButton(), Qt::LeftButton);
    auto job = printtest::waitForJob(QStringLiteral("NCTS_C"), file);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->copies(), QStringLiteral("2"));
    // Copies 0 print one.
    run(QStringLiteral("UPDATE obl_obr SET rptfile = ?"), {Value::text(writeReport(unique(QStringLiteral("nula")), QStringLiteral("NULA"),
                                                                                  QStringLiteral("broj"), QStringLiteral("partner")))});
    // The manager has to be closed first: a request while it is open brings the old list back,
    // still with 2 copies. The layout now names another file, so that the second wait cannot find
    // the first job.
    managerOf(form)->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(form.printform(QStringLiteral("OTPR")));
    w = windowOf(managerOf(form));
    typeCopies(*w, 0, QStringLiteral("0"));
    QTest::mouseClick(w->printButton(), Qt::LeftButton);
    job = printtest::waitForJob(QStringLiteral("NCTS_C"), unique(QStringLiteral("nula")));
    ASSERT_TRUE(job);
    EXPECT_EQ(job->copies(), QStringLiteral("1"));
}

TEST_P(PrintManagerTest, WithPreviewEveryTickedFormIsShownInItsOwnWindow)
{
    const QString file = writeReport(unique(QStringLiteral("pregled")), QStringLiteral("PREGLED"), QStringLiteral("broj"), QStringLiteral("partner"));
    for (const char *f : {"RACUN", "OTPR"}) {
        addLayout(QString::fromLatin1(f), QStringLiteral("ETALON1"), QStringLiteral("GREPORT"), file);
        addSettings(printdb::kWorkstation, QStringLiteral("M"), QString::fromLatin1(f), QString(), QString());
    }
    DocForm form;
    ASSERT_TRUE(form.printform(QStringLiteral("RACUN;OTPR")));
    PrintManagerWindow *w = windowOf(managerOf(form));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->previewBox()->isChecked());
    QTest::mouseClick(w->previewBox(), Qt::LeftButton);
    EXPECT_TRUE(managerOf(form)->lpreviewdoc());
    // Has to exist before the click, as the previews open and are counted during it.
    printtest::PreviewCloser previews;
    QTest::mouseClick(w->printButton(), Qt::LeftButton);
    EXPECT_EQ(previews.count(), 2);
    EXPECT_FALSE(printtest::waitForJob(QStringLiteral("NCTS_A"), file, 1000)) << "a preview prints nothing itself";
    if (const QString dump = qEnvironmentVariable("NCTS_PRINTTEST_DUMP"); !dump.isEmpty() && GetParam() == "sqlite")
        w->grab().save(dump + QStringLiteral("/printman.png"));
}

TEST_P(PrintManagerTest, ASecondPrintRequestBringsTheOpenManagerBackAsTheUserLeftIt)
{
    DocForm form;
    ASSERT_TRUE(form.printform(QStringLiteral("RACUN;OTPR")));
    QPointer<xfrmstdprint> m = managerOf(form);
    PrintManagerWindow *w = windowOf(m);
    ASSERT_NE(w, nullptr);
    untick(*w, 1);
    typeCopies(*w, 0, QStringLiteral("5"));
    w->hide();
    // The request names a third form, DEFAULT. Two rows afterwards, with the 5 copies and the
    // missing tick still there, show that the manager was brought back and not filled again.
    ASSERT_TRUE(form.printform(QStringLiteral("RACUN;OTPR;DEFAULT")));
    EXPECT_EQ(managerOf(form), m.data()) << "the same manager";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(shown(*w), (QStringList{QStringLiteral("x|Račun|5"), QStringLiteral(" |Otpremnica|1")})) << "not rebuilt";
}

TEST_P(PrintManagerTest, AFormsetHoldsThePrintTaskUntilTheManagerCloses)
{
    // Held by a pointer so that the test can destroy the formset halfway, with its manager still
    // open.
    auto formset = std::make_unique<DocFormset>();
    ASSERT_TRUE(formset->Load());
    formset->Init();
    ASSERT_TRUE(formset->printform(QStringLiteral("RACUN")));
    QPointer<xfrmstdprint> m = managerOf(*formset);
    ASSERT_TRUE(m);
    EXPECT_TRUE(formset->lintask());
    EXPECT_EQ(formset->ccurenttaskname(), QStringLiteral("PRINT"));
    // A formset refuses where a lone form brings its manager back: the open manager counts as the
    // running task PRINT, and a second request fails until it ends.
    EXPECT_FALSE(formset->printform(QStringLiteral("OTPR"))) << "a second print request while the task lasts";
    EXPECT_EQ(managerOf(*formset), m.data());
    EXPECT_EQ(shown(*windowOf(m)), QStringList{QStringLiteral("x|Račun|3")});
    EXPECT_TRUE(formset->session().isOpen(xfrmstdprint::listAlias()));
    // "Izlaz" gives the task back and closes what the manager opened in the formset's session.
    QTest::mouseClick(windowOf(m)->exitButton(), Qt::LeftButton);
    EXPECT_FALSE(formset->lintask());
    EXPECT_EQ(formset->ccurenttaskname(), QString());
    EXPECT_EQ(managerOf(*formset), nullptr);
    EXPECT_FALSE(formset->session().isOpen(xfrmstdprint::listAlias()));
    // The formset's own table stays open, since the manager did not open it; closing it too would
    // leave the formset without its data.
    EXPECT_TRUE(formset->session().isOpen(QStringLiteral("dokumenti")));
    {
        engine::SessionGuard in(formset->session());
        EXPECT_EQ(shell::DBAliasOpenCount(QStringLiteral("obrasci")), 0);
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m) << "the manager has gone";
    // The formset prints again; then it ends while its manager is open, which ends the manager.
    ASSERT_TRUE(formset->printform(QStringLiteral("OTPR")));
    m = managerOf(*formset);
    ASSERT_TRUE(m);
    QPointer<PrintManagerWindow> w = windowOf(m);
    // release() and the end of the object come before the deferred deletes are delivered. Both
    // QPointers must be null after that: manager and window go with the formset although nobody
    // closed them.
    formset->release();
    formset.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m);
    EXPECT_FALSE(w);
}

// TEST_P bodies run only once instantiated; this line does it for both engines, and GetParam()
// gives the engine's name.
COMPONENT_TEST_ON_BOTH_ENGINES(PrintManagerTest);

} // namespace
