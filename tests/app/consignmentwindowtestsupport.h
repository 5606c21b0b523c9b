#pragma once
// The single-consignment windows in the main window's work area, once per engine, over the demo
// rows of the code lists and of the shipments, with four partners in the partner list. Helpers
// open a window as its menu line does, find its boxes, type as the user does, count rows in the
// database and print a layout into a PDF whose first page is kept as a picture.

#include "printtestsupport.h"
#include "workareatestsupport.h"

#include "demodata.h"

#include "engine/cursor.h"
#include "forms/dataformset.h"
#include "forms/gridmemo.h"
#include "forms/standardformwidget.h"
#include "printing/preparedreport.h"
#include "shell/app.h"
#include "shell/context.h"
#include "shipments/singleconsignmentformset.h"
#include "shipments/vatprintdata.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPushButton>
#include <QTabWidget>

inline std::string str(const QString &s) { return s.toStdString(); }

class ConsignmentWindowTest : public CodeListDemoTest {
protected:
    using Value = engine::Value;

    void SetUp() override
    {
        CodeListDemoTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(demoRowsInserted({"demo/shipments.rows"}));
        // The partners the consignments name, looked up in the first-generation partner list.
        partner("PODRAVKA", "Podravka d.d.", "INTEREUROPA_ZG", "191", "48000");
        partner("INTEREUROPA_ZG", "Intereuropa d.o.o.", "", "191", "10020");
        partner("SCHENKER_AT", "Schenker GmbH", "", "040", "1010");
        partner("DB", "DB Schenker", "", "276", "60329");
        run(QStringLiteral("INSERT INTO lookup (uq_id, lookup_id, formsetname) VALUES (?, 'RIVORA', 'rivora')"),
            {Value::integer(*conn.nextKey(QStringLiteral("lookup"), QStringLiteral("uq_id")))});
        shipments::registerShipmentWindows();
    }
    void TearDown() override
    {
        conn.setStatementHook({});
        forms::StandardForm::setPrintManagerOpener({});
        CodeListDemoTest::TearDown();
    }
    /// Keeps the print forms the print manager is asked to offer ("cObrasci") in `offered`.
    void recordOfferedPrintForms()
    {
        forms::StandardForm::setPrintManagerOpener([this](const std::vector<forms::ParamRow> &rows) {
            for (const forms::ParamRow &row : rows)
                if (row.name.compare(QLatin1String("cObrasci"), Qt::CaseInsensitive) == 0) offered = row.value.toText();
        });
    }
    void partner(const char *code, const char *name, const char *forwarder, const char *country, const char *postal)
    {
        run(QStringLiteral("INSERT INTO rivora (uq_id, skr_naziv, naziv, id_otpr, sif_drzave, sjedpb) VALUES (?, ?, ?, ?, ?, ?)"),
            {Value::integer(*conn.nextKey(QStringLiteral("rivora"), QStringLiteral("uq_id"))), Value::text(QString::fromUtf8(code)),
             Value::text(QString::fromUtf8(name)), Value::text(QString::fromUtf8(forwarder)), Value::text(QString::fromUtf8(country)),
             Value::text(QString::fromUtf8(postal))});
    }

    void open(const char *name = "pojpos_ul")
    {
        ASSERT_TRUE(commands.run(QStringLiteral("doForm(\"%1\")").arg(QString::fromLatin1(name))));
        QApplication::processEvents();
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            if (auto *w = qobject_cast<forms::StandardFormWidget *>(sub->widget()))
                if (auto *form = qobject_cast<forms::DataFormsetForm *>(&w->form())) doc = &form->owner();
        ASSERT_TRUE(doc) << "no consignment window in the work area";
        ASSERT_TRUE(window("frmBrowse")->isVisible());
        focus(grid());
    }
    /// The air-waybill demo consignments beside the received ones.
    void addAirWaybillRows()
    {
        ASSERT_TRUE(demoRowsInserted({"demo/shipments_awb.rows"}));
    }
    /// The air-waybill export demo consignments after the import ones, with the partners they
    /// name that the fixture's list lacks.
    void addAirWaybillExportRows()
    {
        partner("BOSCH_DE", "Robert Bosch GmbH", "", "276", "70839");
        partner("KONZUM", "Konzum plus d.o.o.", "", "191", "10000");
        addAirWaybillRows();
        ASSERT_TRUE(demoRowsInserted({"demo/shipments_awb_export.rows"}));
    }
    forms::StandardFormWidget *window(const char *member) const
    {
        forms::StandardForm *form = doc ? doc->member(QString::fromLatin1(member)) : nullptr;
        return form ? dynamic_cast<forms::StandardFormWidget *>(form->view()) : nullptr;
    }
    forms::xgrdstd *grid() const { return window("frmBrowse")->findChild<forms::xgrdstd *>(QStringLiteral("browsegrid")); }
    /// The entry form's box of a field ("brutto"), or of "alias.field" where both tables have it.
    forms::DataEntryBox *box(const char *field) const
    {
        const QString name = QString::fromLatin1(field);
        for (auto *b : window("frmData")->findChildren<forms::DataEntryBox *>())
            if (name.contains(QLatin1Char('.')) ? b->controlSource().compare(name, Qt::CaseInsensitive) == 0 : b->objectName() == name)
                return b;
        ADD_FAILURE() << "no box " << field;
        return nullptr;
    }
    std::string shown(const char *field) const { return str(box(field)->text().trimmed()); }
    /// Shows a page of the entry form, as a click on its tab does.
    void page(int index)
    {
        window("frmData")->findChild<QTabWidget *>(QStringLiteral("pages"))->setCurrentIndex(index);
        QApplication::processEvents();
    }
    /// Types a value into a box and leaves it with Tab, so that it is validated.
    void enter(const char *field, const QString &text)
    {
        retype(box(field), text);
        if (text.isEmpty()) key(box(field), Qt::Key_Backspace);
        key(box(field), Qt::Key_Tab);
    }
    std::string count(const char *table, const QString &where = QStringLiteral("1 = 1"))
    {
        return column(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QString::fromLatin1(table), where));
    }
    engine::Cursor *cursor(const char *alias) const { return doc->session().cursor(QString::fromLatin1(alias)); }

    /// Prints a layout of reports/ over the window's data session into a PDF, as the print
    /// manager's report engine does, leaves its first page as a picture and returns the page's
    /// text.
    QString printed(const char *stem, const QString &startSelect, const QString &scope = QString())
    {
        const PrintedPage page =
            printPage(QStringLiteral(NCTS_DATA_DIR "/../reports"), QString::fromLatin1(stem), startSelect, scope, doc->session(),
                      QStringLiteral(NCTS_TEST_OUTPUT_DIR "/%1-%2.png").arg(QString::fromLatin1(stem), QString::fromStdString(GetParam())));
        EXPECT_TRUE(page.error.isEmpty()) << str(page.error);
        EXPECT_EQ(page.pages, 1) << stem;
        return page.text;
    }

    QPointer<forms::xfrmsetdatastd> doc;
    QString offered; ///< see recordOfferedPrintForms
};
