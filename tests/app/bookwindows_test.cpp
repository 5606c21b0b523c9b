// The arrival book and the book of issued invoices in the main window's work area, once per
// engine, over the demo shipments and invoices of December 2022, driven by keys: the period typed,
// boxes ticked, "Kreiraj izvještaj"; the rows the grid shows, an empty book before the first
// query and after a period that holds nothing, a date that is no date; the print forms'
// layouts printed to PDF and read back, and F2 through the print manager to the printer.

#include "workareatestsupport.h"

#include "invoicing/bookwindows.h"
#include "printing/preparedreport.h"
#include "printing/printmanagerwindow.h"
#include "printing/printroads.h"
#include "shell/app.h"
#include "shell/context.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QThread>

namespace {

using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }

/// The text of a PDF's first page without blanks; the page is also saved as a picture.
QString firstPageText(const QByteArray &pdf, const QString &picture = QString())
{
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    if (doc.pageCount() < 1) return QString();
    if (!picture.isEmpty()) {
        const QSizeF size = doc.pagePointSize(0);
        doc.render(0, QSize(int(size.width() * 2), int(size.height() * 2))).save(picture);
    }
    return doc.getAllText(0).text().remove(QRegularExpression(QStringLiteral("\\s")));
}

/// The printed documents of the private print server's queue titled `title`; waits for `count`.
std::vector<QByteArray> jobsTitled(const QString &queue, const QString &title, int count)
{
    const QString root = qEnvironmentVariable("NCTS_TEST_PRINT_CAPTURE");
    EXPECT_FALSE(root.isEmpty()) << "no private print server: run the tests through scripts/test";
    std::vector<QByteArray> out;
    QElapsedTimer t;
    t.start();
    do {
        out.clear();
        QDir dir(root + QLatin1Char('/') + queue);
        for (const QString &name : dir.entryList({QStringLiteral("job-*.options")}, QDir::Files)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            if (!QString::fromUtf8(f.readAll()).startsWith(QStringLiteral("title=") + title + QLatin1Char('\n'))) continue;
            QFile doc(dir.filePath(QString(name).replace(QStringLiteral(".options"), QStringLiteral(".pdf"))));
            if (doc.open(QIODevice::ReadOnly)) out.push_back(doc.readAll());
        }
        if (int(out.size()) >= count) break;
        QCoreApplication::processEvents();
        QThread::msleep(50);
    } while (t.elapsed() < 30000);
    return out;
}

class BookWindowsTest : public CodeListDemoTest {
protected:
    void SetUp() override
    {
        CodeListDemoTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(demoRowsInserted({"demo/shipments.rows", "demo/shipments_awb.rows", "demo/registers.rows"}));
        run(QStringLiteral("INSERT INTO company (uq_id, naziv, oib) VALUES (?, 'Demo Špedicija d.o.o.', '69583062411')"),
            {Value::integer(*conn.nextKey(QStringLiteral("company"), QStringLiteral("uq_id")))});
        auto company = std::make_shared<shell::Company>();
        ASSERT_TRUE(company->Init(conn, QString()));
        previousCompany_ = std::exchange(shell::oapp().company, company);
        invoicing::registerBookWindows();
    }
    void TearDown() override
    {
        forms::StandardForm::setPrintManagerOpener({});
        shell::oapp().company = previousCompany_;
        CodeListDemoTest::TearDown();
    }

    /// Opens a register as its menu line does.
    template <class Window> Window *open(const char *name)
    {
        EXPECT_TRUE(commands.run(QStringLiteral("doForm(\"%1\")").arg(QString::fromLatin1(name))));
        QApplication::processEvents();
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            if (auto *w = qobject_cast<Window *>(sub->widget())) return w;
        ADD_FAILURE() << "no window " << name << " in the work area";
        return nullptr;
    }
    /// Types a date over the whole of a period box (digits only: the separators are the box's).
    void typeDate(QWidget *box, const char *digits)
    {
        focus(box);
        key(box, Qt::Key_Home);
        if (auto *line = qobject_cast<QLineEdit *>(box)) line->selectAll();
        key(box, Qt::Key_Delete);
        type(box, QString::fromLatin1(digits));
        key(box, Qt::Key_Tab);
    }
    /// Presses a button or ticks a box by the keyboard.
    void pressByKey(QAbstractButton *button)
    {
        focus(button);
        key(button, Qt::Key_Space);
    }
    /// The texts a grid shows in a column, trimmed, one per row.
    static QStringList columnTexts(forms::xgrdstd *grid, const char *field)
    {
        const int col = columnOf(grid, field);
        QStringList out;
        if (col < 0) return {QStringLiteral("<no column %1>").arg(QString::fromLatin1(field))};
        for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, col).data().toString().trimmed();
        return out;
    }
    /// A row of the grid as the texts of the named columns joined by "|".
    static QString rowText(forms::xgrdstd *grid, int row, std::initializer_list<const char *> fields)
    {
        QStringList out;
        for (const char *f : fields) out << grid->model()->index(row, columnOf(grid, f)).data().toString().trimmed();
        return out.join(QLatin1Char('|'));
    }
    /// The headers of the grid's columns, in order.
    static QStringList headers(forms::xgrdstd *grid)
    {
        QStringList out;
        for (int c = 0; c < grid->model()->columnCount(); ++c) out << grid->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    /// The window's result cursor printed through a layout of the program; the first page's text.
    QString printed(invoicing::BookWindow *window, const char *layout, const QString &picture)
    {
        printing::ReportJob job;
        job.rptfile = QStringLiteral(NCTS_DATA_DIR "/../reports/") + QString::fromLatin1(layout);
        job.startSelect = window->form().cdatasource();
        QString reason;
        auto report = printing::PreparedReport::prepare(job, &reason);
        EXPECT_TRUE(report) << str(reason);
        if (!report) return QString();
        QByteArray pdf;
        {
            QBuffer buffer(&pdf);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setResolution(300);
            writer.setPageLayout(report->pageLayout());
            EXPECT_TRUE(report->render(window->form().session(), writer, &reason)) << str(reason);
        }
        return firstPageText(pdf, QStringLiteral(NCTS_TEST_OUTPUT_DIR "/") + picture + QLatin1Char('-')
                                      + QString::fromStdString(GetParam()) + QStringLiteral(".png"));
    }
    void picture(const QString &name)
    {
        main->resize(1200, 700);
        main->mdiArea()->activeSubWindow()->resize(1150, 520);
        QApplication::processEvents();
        EXPECT_TRUE(main->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/") + name + QLatin1Char('-')
                                      + QString::fromStdString(GetParam()) + QStringLiteral(".png")));
    }

private:
    std::shared_ptr<shell::Company> previousCompany_;
};

TEST_P(BookWindowsTest, TheArrivalBookListsTheHeadersOfThePeriodAndPrintsThem)
{
    auto *w = open<invoicing::ArrivalBookWindow>("knjprisp");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Knjiga prispjeća"));
    EXPECT_EQ(w->startDate()->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(w->endDate()->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    // Before the first query: the empty book in the query's columns, each with a heading in words.
    const QStringList columns{"ID", "Datum", "Pozicija", "Inozemni špediter", "Pošiljatelj", "Napomena", "Registracija",
                              "Kontrolni broj", "Bruto (kg)", "Bruto skladišta (kg)", "Koleta", "Pošiljaka",
                              "OBB", "EXW", "DAF", "DDU", "Avio"};
    EXPECT_EQ(headers(w->grid()), columns);
    EXPECT_EQ(w->grid()->model()->rowCount(), 0);
    const QString empty = printed(w, "zbirknjprisp", QStringLiteral("zbirknjprisp-empty"));
    EXPECT_TRUE(empty.contains(QStringLiteral("Knjigaprispjeća"))) << str(empty);
    EXPECT_FALSE(empty.contains(QStringLiteral("SCHENKER_AT"))) << "F2 before the first query prints an empty book";

    // December 29th and 30th: the three received headers; the air-waybill headers are not there.
    typeDate(w->startDate(), "29122022");
    typeDate(w->endDate(), "30122022");
    EXPECT_EQ(w->startDate()->text(), QStringLiteral("29.12.2022"));
    pressByKey(w->runButton());
    EXPECT_TRUE(w->runButton()->isEnabled());
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(headers(w->grid()), columns);
    EXPECT_EQ(columnTexts(w->grid(), "pozicija"), (QStringList{"1201", "1202", "1203"}));
    EXPECT_EQ(columnTexts(w->grid(), "datum_izrade"), (QStringList{"29.12.2022", "30.12.2022", "30.12.2022"}));
    EXPECT_EQ(rowText(w->grid(), 0, {"inosped_id", "ci_pr_kontbr", "pristiglo_brutto", "pristiglo_koleta", "pristiglo_posiljki"}),
              QStringLiteral("SCHENKER_AT|01007/UVZ/   137/2022|1840,50|12|1"));
    EXPECT_EQ(rowText(w->grid(), 2, {"inosped_id", "pristiglo_brutto"}), QStringLiteral("DHL_DE|35,20"));
    picture(QStringLiteral("knjprisp-window"));

    const QString page = printed(w, "zbirknjprisp", QStringLiteral("zbirknjprisp"));
    for (const char *expected : {"DemoŠpedicijad.o.o.", "OIB:69583062411", "Knjigaprispjeća", "Razdoblje:29.12.2022-30.12.2022",
                                 "29.12.2022", "1201", "SCHENKER_AT", "01007/UVZ/137/2022", "1.840,50", "620,00", "1202",
                                 "1203", "DHL_DE", "35,20", "01007/UVZ/411/2022", "2.495,70", "Brojzaglavlja:3", "Str.1od1"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << " in " << str(page);

    // One day: the 29th alone; the day after the last is out.
    typeDate(w->endDate(), "29122022");
    pressByKey(w->runButton());
    EXPECT_EQ(columnTexts(w->grid(), "pozicija"), QStringList{"1201"});
}

TEST_P(BookWindowsTest, ThePeriodBoxesRefuseANonDateAndAnEmptyPeriodGivesAnEmptyBook)
{
    auto *w = open<invoicing::ArrivalBookWindow>("knjprisp");
    ASSERT_NE(w, nullptr);
    typeDate(w->startDate(), "29122022");
    typeDate(w->endDate(), "30122022");
    pressByKey(w->runButton());
    ASSERT_EQ(w->grid()->model()->rowCount(), 3);

    struct Case {
        const char *name, *first, *last;
        int rows;
        bool refused;
    };
    const Case cases[] = {
        {"a 31st of February is no date: the book stays", "31022022", "30122022", 3, true},
        {"last day before the first", "30122022", "29122022", 0, false},
        {"an emptied last day", "29122022", "", 0, false},
        {"both emptied: the undated only", "", "", 0, false},
        {"an emptied first day opens the period to the past", "", "30122022", 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        typeDate(w->startDate(), c.first);
        typeDate(w->endDate(), c.last);
        pressByKey(w->runButton());
        EXPECT_EQ(w->grid()->model()->rowCount(), c.rows);
        EXPECT_EQ(messages.size(), c.refused ? 1 : 0) << str(messages.join(QLatin1Char('\n')));
        EXPECT_EQ(headers(w->grid()).size(), 17);
    }
}

TEST_P(BookWindowsTest, TheBookOfIssuedInvoicesSplitsTheTaxBasesAndFollowsTheBoxes)
{
    auto *w = open<invoicing::IssuedInvoiceBookWindow>("knjizdfakt");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Knjiga izdanih računa"));
    EXPECT_EQ(w->startDate()->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    for (QCheckBox *box : {w->allBranches(), w->avio(), w->sped(), w->brod()}) EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(w->grid()->model()->rowCount(), 0);

    typeDate(w->startDate(), "01122022");
    typeDate(w->endDate(), "31122022");
    pressByKey(w->runButton());
    EXPECT_EQ(messages, QStringList());
    // No box: every kind, the credit note reducing every column; kuna first, then the euro,
    // within a currency by date.
    EXPECT_EQ(columnTexts(w->grid(), "ozn_dok"), (QStringList{"2022-0101", "2022-0102", "2022-A-0007", "2022-O-0002", "2022-D-0031"}));
    const std::initializer_list<const char *> amounts{"iznos", "nepodpdv", "oslpdvizv", "oslpdvost", "stopanula", "osnovica", "iznpor"};
    EXPECT_EQ(rowText(w->grid(), 0, amounts), QStringLiteral("165,00|0,00|40,00|0,00|0,00|100,00|25,00"));
    EXPECT_EQ(rowText(w->grid(), 1, amounts), QStringLiteral("412,50|100,00|0,00|0,00|0,00|250,00|62,50"));
    EXPECT_EQ(rowText(w->grid(), 3, amounts), QStringLiteral("-25,00|0,00|0,00|0,00|0,00|-20,00|-5,00"));
    EXPECT_EQ(rowText(w->grid(), 4, amounts), QStringLiteral("180,00|0,00|0,00|0,00|180,00|0,00|0,00"));
    EXPECT_EQ(rowText(w->grid(), 4, {"nid_val", "kid_val", "period_od", "period_do"}), QStringLiteral("978|EUR|01.12.2022|31.12.2022"));
    picture(QStringLiteral("knjizdfakt-window"));

    const QString page = printed(w, "knjizdfakt", QStringLiteral("knjizdfakt"));
    for (const char *expected :
         {"DemoŠpedicijad.o.o.", "OIB:69583062411", "Knjigaizdanihračuna", "Razdoblje:01.12.2022-31.12.2022", "Valuta:HRK(191)",
          "29.12.2022", "2022-0101", "PODRAVKAPodravkad.d.", "165,00", "40,00", "100,00", "25,00", "2022-0102",
          "KONZUMKonzumplusd.o.o.", "412,50", "250,00", "62,50", "2022-A-0007", "375,00", "2022-O-0002", "-25,00",
          "UkupnoHRK:", "927,50", "Valuta:EUR(978)", "2022-D-0031", "SCHENKER_ATSchenkerGmbH", "180,00", "UkupnoEUR:",
          "Brojračuna:5", "Str.1od1"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << " in " << str(page);

    // The kind boxes: each alone its kinds, all three never the credit note.
    struct Case {
        const char *name;
        std::vector<QCheckBox *> ticked;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"za avio prijevoz", {w->avio()}, {"2022-A-0007"}},
        {"za ostale prijevoze i usluge", {w->sped()}, {"2022-0101", "2022-0102", "2022-D-0031"}},
        {"za brodski prijevoz", {w->brod()}, {}},
        {"every box", {w->avio(), w->sped(), w->brod()}, {"2022-0101", "2022-0102", "2022-A-0007", "2022-D-0031"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (QCheckBox *box : c.ticked) pressByKey(box);
        pressByKey(w->runButton());
        EXPECT_EQ(columnTexts(w->grid(), "ozn_dok"), c.expected);
        for (QCheckBox *box : c.ticked) pressByKey(box);
    }

    // Another branch's invoice shows only with "sve poslovnice".
    run(QStringLiteral("UPDATE faktura_z SET uq_id = '0200000904' WHERE uq_id = '0100000904'"));
    pressByKey(w->avio());
    pressByKey(w->runButton());
    EXPECT_EQ(columnTexts(w->grid(), "ozn_dok"), QStringList());
    pressByKey(w->allBranches());
    EXPECT_TRUE(w->allBranches()->isChecked());
    pressByKey(w->runButton());
    EXPECT_EQ(columnTexts(w->grid(), "ozn_dok"), QStringList{"2022-A-0007"});
}

TEST_P(BookWindowsTest, ABigBookShowsItsFirstRowsAndReadsOnAsTheGridScrollsAndBeforeAPrint)
{
    // 650 invoices of one day in November, one line each, numbered in the book's order.
    constexpr int kInvoices = 650;
    ASSERT_TRUE(conn.begin());
    for (int i = 1; i <= kInvoices; ++i) {
        const QString key = QStringLiteral("01%1").arg(10000 + i, 8, 10, QLatin1Char('0'));
        run(QStringLiteral("INSERT INTO faktura_z (uq_id, item_id, oper_sign, ozn_dok, datum_dok, nid_val, kid_val) "
                           "VALUES (?, 'SPEDFAKT', 1, ?, ?, '191', 'HRK')"),
            {Value::text(key), Value::text(QStringLiteral("B-%1").arg(i, 4, 10, QLatin1Char('0'))), Value::date(QDate(2022, 11, 15))});
        run(QStringLiteral("INSERT INTO faktura_s (uq_id, id_parent, iznbp, iznpor, iznos, por_stopa) VALUES (?, ?, ?, 0, ?, 0)"),
            {Value::text(key), Value::text(key), Value::number(i, 2), Value::number(i, 2)});
    }
    ASSERT_TRUE(conn.commit());
    printing::registerPrintRoads();
    auto *w = open<invoicing::IssuedInvoiceBookWindow>("knjizdfakt");
    ASSERT_NE(w, nullptr);
    typeDate(w->startDate(), "15112022");
    typeDate(w->endDate(), "15112022");
    pressByKey(w->runButton());
    const int first = invoicing::IssuedInvoiceBookWindow::kFirstRows;
    ASSERT_EQ(w->grid()->model()->rowCount(), first) << "the first rows only";
    EXPECT_FALSE(w->bookComplete());
    EXPECT_EQ(columnTexts(w->grid(), "ozn_dok").front(), QStringLiteral("B-0001"));

    // Scrolled to the end of what it holds, the grid reads on; the rows keep the book's order.
    w->grid()->verticalScrollBar()->setValue(w->grid()->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(w->grid()->model()->rowCount(), 2 * first);
    const QStringList numbers = columnTexts(w->grid(), "ozn_dok");
    EXPECT_EQ(numbers.at(first), QStringLiteral("B-%1").arg(first + 1, 4, 10, QLatin1Char('0')));
    EXPECT_EQ(rowText(w->grid(), first, {"iznos", "stopanula"}), QStringLiteral("%1,00|%1,00").arg(first + 1));

    // End goes to the book's last invoice.
    key(w->grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(w->bookComplete());
    EXPECT_EQ(w->grid()->model()->rowCount(), kInvoices);
    EXPECT_EQ(columnTexts(w->grid(), "ozn_dok").back(), QStringLiteral("B-0650"));

    // F2 on a book read in part prints it whole.
    pressByKey(w->runButton());
    ASSERT_EQ(w->grid()->model()->rowCount(), first);
    key(w->grid(), Qt::Key_F2);
    EXPECT_EQ(w->book()->recordCount(), kInvoices);
    EXPECT_TRUE(w->bookComplete());
}

TEST_P(BookWindowsTest, ABigArrivalBookShowsItsFirstDaysAndReadsOnAsTheGridScrollsAndBeforeAPrint)
{
    // 30 headers on each of 12 days in November, positions numbered in the book's order.
    constexpr int kHeaders = 360;
    ASSERT_TRUE(conn.begin());
    for (int i = 1; i <= kHeaders; ++i)
        run(QStringLiteral("INSERT INTO zbpos_z (uq_id, item_id, datum_izrade, pozicija) VALUES (?, 'ZBPOS', ?, ?)"),
            {Value::text(QStringLiteral("01%1").arg(20000 + i, 8, 10, QLatin1Char('0'))), Value::date(QDate(2022, 11, 1 + (i - 1) / 30)),
             Value::text(QStringLiteral("A-2022-%1").arg(i, 3, 10, QLatin1Char('0')))});
    ASSERT_TRUE(conn.commit());
    printing::registerPrintRoads();
    auto *w = open<invoicing::ArrivalBookWindow>("knjprisp");
    ASSERT_NE(w, nullptr);
    typeDate(w->startDate(), "01112022");
    typeDate(w->endDate(), "30112022");
    pressByKey(w->runButton());
    // The first rows end with a whole day: seven days of 30.
    ASSERT_EQ(w->grid()->model()->rowCount(), 210);
    EXPECT_FALSE(w->bookComplete());
    EXPECT_EQ(columnTexts(w->grid(), "pozicija").front(), QStringLiteral("001"));
    EXPECT_EQ(columnTexts(w->grid(), "pozicija").back(), QStringLiteral("210"));

    // Scrolled to the end of what it holds, the grid reads on to the book's end.
    w->grid()->verticalScrollBar()->setValue(w->grid()->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(w->grid()->model()->rowCount(), kHeaders);
    EXPECT_TRUE(w->bookComplete());
    QStringList expected;
    for (int i = 1; i <= kHeaders; ++i) expected << QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(columnTexts(w->grid(), "pozicija"), expected);
    EXPECT_EQ(columnTexts(w->grid(), "datum_izrade").back(), QStringLiteral("12.11.2022"));

    // End, and F2, on a book read in part read it whole.
    pressByKey(w->runButton());
    ASSERT_EQ(w->grid()->model()->rowCount(), 210);
    key(w->grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w->grid()->model()->rowCount(), kHeaders);
    pressByKey(w->runButton());
    key(w->grid(), Qt::Key_F2);
    EXPECT_EQ(w->book()->recordCount(), kHeaders);
    EXPECT_TRUE(w->bookComplete());
}

TEST_P(BookWindowsTest, F2OpensThePrintManagerWithTheBooksPrintFormAndPrintsTheBook)
{
    printing::registerPrintRoads();
    const QString previousMachine = std::exchange(shell::oapp().clocalmachineid, QStringLiteral("RADNA-1"));
    ScopedSetting reports{QStringLiteral("Printing/reportFolder"), QStringLiteral(NCTS_DATA_DIR "/../reports")};
    auto *w = open<invoicing::IssuedInvoiceBookWindow>("knjizdfakt");
    ASSERT_NE(w, nullptr);
    typeDate(w->startDate(), "29122022");
    typeDate(w->endDate(), "29122022");
    pressByKey(w->runButton());
    ASSERT_EQ(columnTexts(w->grid(), "ozn_dok"), QStringList{"2022-0101"});

    key(w->grid(), Qt::Key_F2);
    const auto managers = main->findChildren<printing::PrintManagerWindow *>();
    ASSERT_EQ(managers.size(), 1) << "F2 opened no print manager";
    printing::PrintManagerWindow *manager = managers.front();
    QAbstractItemModel *m = manager->grid()->model();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), QStringLiteral("Knjiga izdanih računa"));
    // The first "Ispis" on this workstation writes its settings; the next one prints.
    pressByKey(manager->printButton());
    messages.clear();
    pressByKey(manager->printButton());
    EXPECT_EQ(messages, QStringList());
    const auto jobs = jobsTitled(QStringLiteral("NCTS_A"), QStringLiteral("knjizdfakt"), 1);
    ASSERT_FALSE(jobs.empty()) << "nothing reached the printer";
    const QString page = firstPageText(jobs.back());
    for (const char *expected : {"Knjigaizdanihračuna", "Razdoblje:29.12.2022-29.12.2022", "2022-0101", "165,00", "Brojračuna:1"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << " in " << str(page);
    shell::oapp().clocalmachineid = previousMachine;
}

} // namespace

DBTEST_ON_BOTH_ENGINES(BookWindowsTest);
