// The print chooser of the components: opened by the fixture document browser's print task
// (F2), it lists the offered forms with the logged-in user's settings and sends one job per
// ticked row to a new printer component of the document's library.

#include "dokumentlibrary.h"
#include "printdbtestsupport.h"

#include "printing/choosecontroler.h"

#include "component/appcontrollers.h"
#include "component/xgrdstd2.h"
#include "engine/cursor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPrinterInfo>
#include <QRegularExpression>

using namespace printing;
using engine::Value;

namespace {

// Drives the print chooser as a user would, from F2 in a document browser to the jobs that reach
// the printers. The tests add forms, layouts and settings to the database, name the offered forms
// in the static `offered` list, and call pressPrint(), which returns the chooser. They then read
// or change its list cursor and run its tasks. Results show in printerLog(), in the messages kept
// in `answers`, and in the printed jobs. Forms and offers must be in place before pressPrint(),
// since that is when the list is filled.
class ChooserTest : public printdb::PrintDbTest {
protected:
    void SetUp() override
    {
        PrintDbTest::SetUp();
        if (HasFatalFailure()) return;
        doktest::registerLibrary();
        // The log and the offered forms are static and outlive a test, so each test starts by
        // clearing them.
        doktest::printerLog() = {};
        doktest::dokbrowser::offered.clear();
        addDocument(QStringLiteral("0001"), QStringLiteral("Alfa d.o.o."), 100);
        addDocument(QStringLiteral("0002"), QStringLiteral("Beta d.d."), 250.5);
    }
    void TearDown() override
    {
        // As a member the browser would otherwise live until the fixture object itself is
        // destroyed, which is after the base TearDown has run.
        browser.reset();
        PrintDbTest::TearDown();
    }

    /// Opens the document browser (on its first document, by number) and presses F2 in it.
    choosecontroler *pressPrint()
    {
        // The browser is made once per test and kept, so a later call presses F2 in the same
        // window and can show whether its chooser is reused.
        if (!browser) {
            doktest::dokfactory f;
            f.setParameters({});
            browser.reset(qobject_cast<doktest::dokbrowser *>(f.create(QStringLiteral("viewer"))));
            EXPECT_TRUE(browser);
            if (!browser) return nullptr;
            browser->show();
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        // sendEvent delivers the key at once, so the chooser can be asked for on the next line.
        // The key goes to the widget with the focus, as a typed one would, or to the browser
        // itself if none has it.
        QApplication::sendEvent(browser->focusWidget() ? browser->focusWidget() : browser.get(), &press);
        return qobject_cast<choosecontroler *>(browser->chooser());
    }

    /// The rows of the chooser's list as "tick|title|form|copies|layout|printer|type|file".
    static QStringList listed(choosecontroler &c)
    {
        QStringList out;
        engine::Cursor *list = c.datasession().cursor(choosecontroler::listAlias());
        if (!list) return out;
        for (int r : list->visibleRows()) {
            QStringList cells;
            for (const char *f : {"recsel", "naziv", "id_obr", "br_prim", "id_obl", "id_prn", "tip", "rptfile"}) {
                // Text loses only its trailing blanks, logical values become Da or Ne, and other
                // values are trimmed as printed text.
                const Value v = list->valueAt(r, list->fieldIndex(QLatin1String(f)));
                cells << (v.isText() ? engine::rtrim(v.toText()) : v.isLogical() ? (v.toBool() ? QStringLiteral("Da") : QStringLiteral("Ne"))
                                                                                  : engine::valueText(v).trimmed());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Null if the chooser has no list cursor. The callers use the result unchecked, so call this
    // only on a chooser that pressPrint() has opened.
    static engine::Cursor *list(choosecontroler &c) { return c.datasession().cursor(choosecontroler::listAlias()); }
    static void tick(choosecontroler &c, int row, bool on)
    {
        // Writes the tick straight into the record, without a click in the grid. Rows count from
        // 1, so row 3 is the third offered form.
        list(c)->replaceAt(row, list(c)->fieldIndex(QStringLiteral("recsel")), Value::logical(on));
    }

    std::unique_ptr<doktest::dokbrowser> browser;
};

TEST_P(ChooserTest, ItListsTheOfferedFormsWithTheLoggedInUsersSettings)
{
    const QString standard = QPrinterInfo::defaultPrinterName();
    // The expected rows name this printer wherever the user has set none, so the test stops here
    // if the default is another.
    ASSERT_EQ(standard, QStringLiteral("NCTS_A"));
    // The 3 does not show in the list, where br_prim is 1 in every row.
    addForm(QStringLiteral("RACUN"), QStringLiteral("Račun"), 3);
    addForm(QStringLiteral("OTPR"), QStringLiteral("Otpremnica"));
    addForm(QStringLiteral("PPI"), QStringLiteral("Prateći dokument"));
    addLayout(QStringLiteral("RACUN"), QStringLiteral("ETALON1"), QStringLiteral("GREPORT"), QStringLiteral("racun"));
    addLayout(QStringLiteral("RACUN"), QStringLiteral("LASER"), QStringLiteral("GREPORT"), QStringLiteral("racun_laser"));
    // A second LASER layout of the same form: the list must still have a single RACUN row, with
    // the file of the one added first.
    addLayout(QStringLiteral("RACUN"), QStringLiteral("LASER"), QStringLiteral("GREPORT"), QStringLiteral("drugi_laser"));
    addLayout(QStringLiteral("OTPR"), QStringLiteral("ETALON1"), QStringLiteral("GREPORT"), QStringLiteral("otpremnica"));
    addLayout(QStringLiteral("PPI"), QStringLiteral("ETALON1"), QStringLiteral("PDFPRINT"), QString());
    // The user's own row counts whatever its owner type; another user's never; a workstation's
    // row is no user's; a user's row with nothing in it means "ETALON1" on the default printer.
    addSettings(QStringLiteral("DRUGI"), QStringLiteral("U"), QStringLiteral("RACUN"), QStringLiteral("ETALON1"), QStringLiteral("NCTS_C"));
    addSettings(printdb::kUser, QStringLiteral("M"), QStringLiteral("RACUN"), QStringLiteral("LASER"), QStringLiteral("NCTS_B"));
    addSettings(printdb::kWorkstation, QStringLiteral("M"), QStringLiteral("OTPR"), QStringLiteral("LASER"), QStringLiteral("NCTS_C"));
    addSettings(printdb::kUser, QString(), QStringLiteral("PPI"), QString(), QString());
    // NEMA has neither a form nor a layout in the tables. It is still listed and ticked, with
    // empty title, type and file.
    doktest::dokbrowser::offered = {QStringLiteral("RACUN"), QStringLiteral("OTPR"), QStringLiteral("PPI"), QStringLiteral("NEMA")};

    choosecontroler *c = pressPrint();
    ASSERT_NE(c, nullptr) << "F2 opened no chooser";
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Ispis dokumenta"));
    // Rows keep the order of the offer. For OTPR only the workstation's row names LASER and
    // NCTS_C, so it stays at ETALON1 on the default printer.
    EXPECT_EQ(listed(*c), (QStringList{
                              QStringLiteral("Da|Račun|RACUN|1|LASER|NCTS_B|GREPORT|racun_laser"),
                              QStringLiteral("Da|Otpremnica|OTPR|1|ETALON1|NCTS_A|GREPORT|otpremnica"),
                              QStringLiteral("Da|Prateći dokument|PPI|1|ETALON1|NCTS_A|PDFPRINT|"),
                              QStringLiteral("Da||NEMA|1|ETALON1|NCTS_A||"),
                          }));
    // Every row has a job id of its own: eight upper-case hexadecimal characters.
    QSet<QString> ids;
    for (int r : list(*c)->visibleRows()) {
        const QString id = engine::rtrim(list(*c)->valueAt(r, list(*c)->fieldIndex(QStringLiteral("jobId"))).toText());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}$")).match(id).hasMatch()) << id.toStdString();
        ids << id;
    }
    // The set drops duplicates, so four ids for four rows means that no two are alike.
    EXPECT_EQ(ids.size(), 4);

    // What the user sees: the tick, the title and one copy, under their headers.
    auto *view = qobject_cast<chooseview *>(c->view());
    ASSERT_NE(view, nullptr);
    QAbstractItemModel *m = view->grid1->model();
    ASSERT_EQ(m->rowCount(), 4);
    QStringList headers;
    // The model also has columns that the grid hides, so only the visible ones are compared. The
    // blanks at the end of the headers are part of the expected text.
    for (int col = 0; col < m->columnCount(); ++col)
        if (!view->grid1->isColumnHidden(col)) headers << m->headerData(col, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{QString(), QStringLiteral("Naziv dokumenta "), QStringLiteral("Prim. ")}));
    int tickColumn = -1, titleColumn = -1;
    for (int col = 0; col < m->columnCount(); ++col) {
        if (view->grid1->isColumnHidden(col)) continue;
        if (tickColumn < 0) tickColumn = col;
        else if (titleColumn < 0) titleColumn = col;
    }
    // Model rows count from 0 while cursor rows count from 1, so row 1 here is the second form,
    // Otpremnica.
    EXPECT_EQ(m->data(m->index(1, tickColumn), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m->data(m->index(1, titleColumn)).toString().trimmed(), QStringLiteral("Otpremnica"));
    // Saves a picture of the chooser only on request, and for one engine only, so that the run on
    // the other does not overwrite it.
    if (const QString dump = qEnvironmentVariable("NCTS_PRINTTEST_DUMP"); !dump.isEmpty() && GetParam() == "sqlite")
        c->grab().save(dump + QStringLiteral("/chooser.png"));

    // A second F2 reuses the chooser and lists afresh: the ticks come back.
    tick(*c, 1, false);
    doktest::dokbrowser::offered = {QStringLiteral("OTPR")};
    EXPECT_EQ(pressPrint(), c);
    EXPECT_EQ(listed(*c), QStringList{QStringLiteral("Da|Otpremnica|OTPR|1|ETALON1|NCTS_A|GREPORT|otpremnica")});
}

TEST_P(ChooserTest, EachTickedFormGoesToANewPrinterComponentInListOrder)
{
    // The jobs are later looked up by report name, so each test prints under names of its own.
    const QString first = writeReport(unique(QStringLiteral("prvi")), QStringLiteral("PRVI OBRAZAC"), QStringLiteral("broj"),
                                      QStringLiteral("partner"));
    const QString second = writeReport(unique(QStringLiteral("drugi")), QStringLiteral("DRUGI OBRAZAC"), QStringLiteral("broj"),
                                       QStringLiteral("iznos"));
    for (const char *form : {"PRVI", "DRUGI", "TRECI"}) addForm(QString::fromLatin1(form), QString::fromLatin1(form), 4);
    addLayout(QStringLiteral("PRVI"), QStringLiteral("ETALON1"), QStringLiteral("GREPORT"), first);
    addLayout(QStringLiteral("DRUGI"), QStringLiteral("ETALON1"), QStringLiteral("GREPORT"), second);
    addLayout(QStringLiteral("TRECI"), QStringLiteral("ETALON1"), QStringLiteral("GREPORT"), first);
    // The layout is empty but the printer is set: each falls back separately, giving ETALON1 on
    // NCTS_C.
    addSettings(printdb::kUser, QStringLiteral("U"), QStringLiteral("DRUGI"), QString(), QStringLiteral("NCTS_C"));
    doktest::dokbrowser::offered = {QStringLiteral("PRVI"), QStringLiteral("DRUGI"), QStringLiteral("TRECI")};

    choosecontroler *c = pressPrint();
    ASSERT_NE(c, nullptr);
    tick(*c, 3, false);
    c->exectask(QStringLiteral("PRINT"));
    // The before and after entries come in pairs, so one form is finished before the next is
    // begun, and the unticked TRECI leaves no entry.
    EXPECT_EQ(doktest::printerLog().calls, (QStringList{QStringLiteral("before:PRVI"), QStringLiteral("after:PRVI"),
                                                        QStringLiteral("before:DRUGI"), QStringLiteral("after:DRUGI")}));
    EXPECT_EQ(doktest::printerLog().made, 2) << "a printer component per ticked row";
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(answers.asked.empty()) << answers.asked.front().toStdString();
    // The first prints on the default printer, the second on the user's; one copy each, the
    // document the browser stood on.
    const auto one = printtest::waitForJob(QStringLiteral("NCTS_A"), first);
    const auto two = printtest::waitForJob(QStringLiteral("NCTS_C"), second);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->copies(), QStringLiteral("1"));
    EXPECT_EQ(two->copies(), QStringLiteral("1"));
    EXPECT_TRUE(printtest::flat(printtest::pdfPages(one->document).at(0)).contains(QStringLiteral("PRVIOBRAZAC0001Alfad.o.o.")));
    EXPECT_TRUE(printtest::flat(printtest::pdfPages(two->document).at(0)).contains(QStringLiteral("DRUGIOBRAZAC0001100,00")));

    // The same list once more: new components, the old ones gone.
    std::vector<QPointer<QObject>> old;
    // The linked objects also include the caller, which is not a printer component and must
    // survive; it is skipped by its key.
    for (int i = 0; i < c->linkedobjects().size(); ++i)
        if (c->linkedobjects().keyAt(i) != component::kCallerLink) old.emplace_back(c->linkedobjects().at(i).object);
    ASSERT_EQ(old.size(), 2u);
    {
        // "Pregled": each ticked form in its own preview window, one after the other.
        printtest::PreviewCloser previews;
        c->exectask(QStringLiteral("PRINTPREVIEW"), component::ParamObject::create());
        EXPECT_EQ(previews.count(), 2);
    }
    // `made` runs on through the whole test: two from printing and two from the preview.
    EXPECT_EQ(doktest::printerLog().made, 4);
    // Objects released with deleteLater() go only when their event is handled. No event loop runs
    // here, so the events are sent by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto &o : old) EXPECT_FALSE(o) << "a component of the earlier run is still there";

    // Nothing ticked: no job at all.
    doktest::printerLog().calls.clear();
    // Only `calls` was cleared, so with no row ticked `made` has to stay at 4.
    for (int r : list(*c)->visibleRows()) tick(*c, r, false);
    c->exectask(QStringLiteral("PRINT"));
    EXPECT_EQ(doktest::printerLog().made, 4);
    EXPECT_TRUE(doktest::printerLog().calls.isEmpty());
}

TEST_P(ChooserTest, AFormThatCannotBePrintedIsSaidOnceAndTheNextStillPrints)
{
    const QString last = writeReport(unique(QStringLiteral("zadnji")), QStringLiteral("ZADNJI"), QStringLiteral("broj"),
                                     QStringLiteral("partner"));
    // The first four forms each fail for a different reason: BEZOBL gets no layout, DATOTEKA names
    // a report that does not exist, PDFNEMA needs PDF content that the document lacks, and VRSTA
    // is given an unusable module further down. ZADNJI comes last to show that the run goes on
    // after them.
    addForm(QStringLiteral("BEZOBL"), QStringLiteral("Bez oblika"));
    addForm(QStringLiteral("VRSTA"), QStringLiteral("Kriva vrsta"));
    addForm(QStringLiteral("DATOTEKA"), QStringLiteral("Bez datoteke"));
    addForm(QStringLiteral("PDFNEMA"), QStringLiteral("PDF bez sadržaja"));
    addForm(QStringLiteral("ZADNJI"), QStringLiteral("Zadnji"));
    addLayout(QStringLiteral("VRSTA"), QStringLiteral("ETALON1"), QStringLiteral("LABEL"), last);
    addLayout(QStringLiteral("DATOTEKA"), QStringLiteral("ETALON1"), QStringLiteral("GREPORT"), QStringLiteral("nema_je"));
    addLayout(QStringLiteral("PDFNEMA"), QStringLiteral("ETALON1"), QStringLiteral("PDFPRINT"), QString());
    addLayout(QStringLiteral("ZADNJI"), QStringLiteral("ETALON1"), QStringLiteral("GREPORT"), last);
    doktest::dokbrowser::offered = {QStringLiteral("BEZOBL"), QStringLiteral("VRSTA"), QStringLiteral("DATOTEKA"),
                                    QStringLiteral("PDFNEMA"), QStringLiteral("ZADNJI")};
    choosecontroler *c = pressPrint();
    ASSERT_NE(c, nullptr);
    // One form whose library cannot make a printer component.
    component::ParamRef extra = component::ParamObject::create();
    // Rebuilds the chooser's print data item by item with the same forms and objects, changing
    // only the factory of VRSTA.
    for (const PrintDataItem &item : printdataitems(*c->printdata()))
        addprintform(*extra, item.formId, item.objId,
                     item.formId == QLatin1String("VRSTA") ? printerfactoryref(QStringLiteral("nema_modula")) : item.factory);
    component::ParamRef request = component::ParamObject::create();
    request->setObject(QStringLiteral("printdata"), extra);
    // Passing the changed data to CHOOSE lists the forms again, so that PRINT works from it.
    c->exectask(QStringLiteral("CHOOSE"), request);
    c->exectask(QStringLiteral("PRINT"));
    // The whole list is compared, so a message said twice, in another order, or for ZADNJI would
    // fail the test.
    EXPECT_EQ(answers.asked, (std::vector<QString>{
                                 QStringLiteral("Obrazac BEZOBL (oblik ETALON1) nije ispisan: nema oblika u tablici obl_obr."),
                                 QStringLiteral("Obrazac VRSTA (oblik ETALON1) nije ispisan: komponenta za ispis \"printer\" modula "
                                                "\"nema_modula\" ne može se napraviti."),
                                 QStringLiteral("Obrazac DATOTEKA (oblik ETALON1) nije ispisan: datoteka reports/nema_je.rpt ne postoji."),
                                 QStringLiteral("Obrazac PDFNEMA (oblik ETALON1) nije ispisan: dokument nema PDF sadržaja."),
                             }));
    EXPECT_TRUE(printtest::waitForJob(QStringLiteral("NCTS_A"), last)) << "the last form still printed";
}

TEST_P(ChooserTest, ClosingTheChooserTakesItsPrinterComponentsAndTheNextPrintOpensAnother)
{
    const QString file = writeReport(unique(QStringLiteral("obr")), QStringLiteral("OBR"), QStringLiteral("broj"), QStringLiteral("partner"));
    addForm(QStringLiteral("OBR"), QStringLiteral("Obrazac"));
    addLayout(QStringLiteral("OBR"), QStringLiteral("ETALON1"), QStringLiteral("GREPORT"), file);
    doktest::dokbrowser::offered = {QStringLiteral("OBR")};
    // Held weakly, because the chooser is destroyed during the test and the pointer must then read
    // null.
    QPointer<choosecontroler> c = pressPrint();
    ASSERT_TRUE(c);
    c->exectask(QStringLiteral("PRINT"));
    ASSERT_EQ(doktest::printerLog().made, 1);
    QPointer<QObject> printer;
    // One form was printed, so apart from the caller there is just one linked object, its printer
    // component.
    for (int i = 0; i < c->linkedobjects().size(); ++i)
        if (c->linkedobjects().keyAt(i) != component::kCallerLink) printer = c->linkedobjects().at(i).object;
    ASSERT_TRUE(printer);
    // Esc closes the chooser.
    c->activateWindow();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(c->focusWidget() ? c->focusWidget() : c.data(), &esc);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A second pass takes any deletion that was posted too late for the first.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(c) << "the chooser closed";
    EXPECT_FALSE(printer) << "its printer component went with it";
    // The browser outlives its chooser, so the same window must be able to open another one.
    choosecontroler *again = pressPrint();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, c.data());
}

// Supplies the engine as the test parameter, the value that GetParam() compares with "sqlite"
// above.
COMPONENT_TEST_ON_BOTH_ENGINES(ChooserTest);

} // namespace
