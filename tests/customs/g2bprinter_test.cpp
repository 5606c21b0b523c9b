// The accompanying document of a DM101A printed as the print chooser prints it: the "printer"
// component of library g2bmsg with one printjob of layout type PDFPRINT, on each engine, to a
// capture queue of the private print server or into the PDF viewer.

#include "../printing/printdbtestsupport.h"

#include "component/model.h"
#include "customs/g2bfactory.h"

#include "printing/pdfviewprint.h"
#include "printing/printcontroler.h"
#include "printing/printdata.h"
#include "shell/componentlaunch.h"

#include <QPointer>
#include <QTimer>
#include <QUuid>

using component::ParamObject;
using component::ParamRef;
using engine::Value;

namespace {

// The argument goes in unescaped after the reference number, so it must be well-formed XML. An
// empty string gives a DM101A without an AccompanyingDocument.
QString dm101(const QString &inside)
{
    return QStringLiteral("<b2g:B2GDocument xmlns:b2g=\"http://www.carina.hr/b2g/v1.0.0#\"><b2g:RequestHeader><b2g:DocUuid>U-101"
                          "</b2g:DocUuid></b2g:RequestHeader><b2g:Content><b2g:DocType>DM101A-MSG.NCTS</b2g:DocType><b2g:Data>"
                          "<d:DM101A xmlns:d=\"http://ncts.carina.hr/DM101A\"><d:DocumentReferenceNumber>22HR010007000001A4"
                          "</d:DocumentReferenceNumber>%1</d:DM101A></b2g:Data></b2g:Content></b2g:B2GDocument>")
        .arg(inside);
}

// Stores three rows that the tests choose by key: 1 carries a readable PDF of two pages, 2 has no
// document element, 3 has one whose text does not decode. The temp directory belongs to the one
// test, so tempFiles() can tell whether printing left something behind.
class AccompanyingDocument : public printdb::PrintDbTest {
protected:
    void SetUp() override
    {
        PrintDbTest::SetUp();
        // A fatal assertion in the base SetUp merely returns from that function; without this
        // check the setup would go on and insert rows regardless.
        if (HasFatalFailure()) return;
        customs::registerG2bComponents();
        ASSERT_TRUE(temp.isValid());
        // Kept for TearDown: the environment belongs to the whole process, while the temp
        // directory goes away with the test.
        previousTemp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toUtf8());
        pdf = printdb::pdfOfPages(2);
        // The base64 text in lines, as the customs write it.
        QString base64;
        const QString flat = QString::fromLatin1(pdf.toBase64());
        // The last piece may be shorter and ends in a line break too: 200 characters become lines
        // of 76, 76 and 48. Reading the document back has to cope with these breaks.
        for (qsizetype i = 0; i < flat.size(); i += 76) base64 += flat.mid(i, 76) + QLatin1Char('\n');
        store(1, dm101(QStringLiteral("<d:AccompanyingDocument>%1</d:AccompanyingDocument>").arg(base64)));
        store(2, dm101(QString()));
        store(3, dm101(QStringLiteral("<d:AccompanyingDocument>nije*base64</d:AccompanyingDocument>")));
    }
    void TearDown() override
    {
        qputenv("TMPDIR", previousTemp_);
        PrintDbTest::TearDown();
    }
    void store(int key, const QString &g2bdata)
    {
        run(QStringLiteral("INSERT INTO g2bmsg (uq_id, cguid, doctype, movrefnum, g2bdata) VALUES (?, ?, 'DM101', '22HR010007000001A4', ?)"),
            {Value::integer(key), Value::text(QStringLiteral("P%1").arg(key)), Value::memo(g2bdata)});
    }
    /// The printer component as the chooser makes it for a job.
    std::unique_ptr<printing::printcontroler> printer()
    {
        QObject *made = shell::doCompFactory(QStringLiteral("printer"), QStringLiteral("factory"), QStringLiteral("g2bmsg"));
        auto *typed = qobject_cast<printing::printcontroler *>(made);
        // The cast gives null for a missing object and for one of another type; the latter is
        // deleted, as nothing here would hold it. ASSERT cannot be used in a function that returns
        // a value, so callers must test the pointer themselves.
        if (!typed) delete made;
        EXPECT_NE(typed, nullptr);
        return std::unique_ptr<printing::printcontroler>(typed);
    }
    // The row to print is named by uq_id in the nested objid. The form and the layout, id_obr and
    // id_obl, come back in the refusal text; the preview test passes an empty queue.
    ParamRef job(int key, const QString &form, const QString &queue, bool preview = false)
    {
        ParamRef objid = ParamObject::create();
        objid->set(QStringLiteral("uq_id"), Value::integer(key));
        ParamRef j = ParamObject::create();
        j->setObject(QStringLiteral("objid"), objid);
        j->set(QStringLiteral("id_obr"), Value::text(form));
        j->set(QStringLiteral("id_obl"), Value::text(QStringLiteral("ETALON1")));
        j->set(QStringLiteral("id_prn"), Value::text(queue));
        j->set(QStringLiteral("br_prim"), Value::number(1, 0));
        j->set(QStringLiteral("preview"), Value::logical(preview));
        j->set(QStringLiteral("rptfile"), Value::text(QString()));
        j->set(QStringLiteral("tip"), Value::text(QStringLiteral("PDFPRINT")));
        return j;
    }
    QStringList tempFiles() const { return QDir(temp.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    QTemporaryDir temp;
    QByteArray pdf;

private:
    QByteArray previousTemp_;
};

TEST_P(AccompanyingDocument, TheCarriedPdfPrintsWholeOnTheJobsPrinter)
{
    // The spooler's job is titled by the form: one of this run alone.
    const QString form = QStringLiteral("DM101PPI_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    auto p = printer();
    ASSERT_TRUE(p);
    const ParamRef j = job(1, form, QStringLiteral("NCTS_C"));
    p->exectask(QStringLiteral("print"), j);
    EXPECT_TRUE(answers.asked.empty()) << (answers.asked.empty() ? "" : answers.asked[0].toStdString());
    const auto carried = printing::pdfdata(*j);
    ASSERT_TRUE(carried);
    EXPECT_EQ(*carried, pdf) << "pdfdata is the document byte for byte";
    // The job is looked up by queue and title, hence the random digits in the form: a job of an
    // earlier run cannot be taken for this one.
    const auto captured = printtest::waitForJob(QStringLiteral("NCTS_C"), form);
    ASSERT_TRUE(captured) << "the document did not reach the job's printer";
    const std::vector<QImage> pages = printtest::pdfPictures(captured->document, 20);
    ASSERT_EQ(pages.size(), 2u);
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_GT(printtest::darkShare(pages[i]), 0.001) << "page " << i + 1 << " is blank";
    // Two pages with ink could still be the same page printed twice.
    EXPECT_NE(pages[0], pages[1]);
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(QLatin1Char(' ')).toStdString();
}

TEST_P(AccompanyingDocument, ThePreviewShowsBothPagesAndLeavesNoFile)
{
    auto p = printer();
    ASSERT_TRUE(p);
    QPointer<printing::pdfviewprint> seen;
    int pages = 0;
    QStringList whileShown;
    // The checks below need exectask to return after the viewer has closed, so the closing must
    // come from a timer that fires while it is open. The function is held in a variable because it
    // schedules itself again, every 20 ms, until a visible viewer turns up.
    std::function<void()> look = [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<printing::pdfviewprint *>(w); v && v->isVisible()) seen = v;
        if (!seen) {
            QTimer::singleShot(20, look);
            return;
        }
        // Page count and files are read before close(), since afterwards the file must be gone.
        pages = seen->pagecount();
        whileShown = tempFiles();
        seen->close();
    };
    QTimer::singleShot(0, look);
    p->exectask(QStringLiteral("print"), job(1, QStringLiteral("DM101PPI"), QString(), true));
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(whileShown.size(), 1);
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(answers.asked.empty());
}

TEST_P(AccompanyingDocument, WithoutAReadableDocumentNothingIsPrintedAndTheFormIsNamed)
{
    const struct {
        int key;
        const char *what;
    } cases[] = {{2, "no AccompanyingDocument"}, {3, "text that is no base64"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The answers are shared by both rounds; without clearing, the second would count two
        // messages instead of one.
        answers.asked.clear();
        const QString form = QStringLiteral("DM101PPI");
        auto p = printer();
        ASSERT_TRUE(p);
        // The same queue as in the successful print, so that the refusal comes from the document
        // and not from the printer.
        const ParamRef j = job(c.key, form, QStringLiteral("NCTS_C"));
        p->exectask(QStringLiteral("print"), j);
        EXPECT_FALSE(printing::pdfdata(*j));
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0], QStringLiteral("Obrazac DM101PPI (oblik ETALON1) nije ispisan: dokument nema PDF sadržaja."));
        EXPECT_TRUE(tempFiles().isEmpty());
    }
}

COMPONENT_TEST_ON_BOTH_ENGINES(AccompanyingDocument);

} // namespace
