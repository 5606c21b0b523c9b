// The air-waybill import consignments ("awbpos_uv") and the consignments window ("posiljke")
// on the roads of their costs, deletes and prints, once per engine, over the demo rows and the
// two demo air-waybill consignments, driven by keys: an EUR contract line priced in kuna by the
// transport date, a scheme entered before the first save priced by the declared figures typed
// in the window, a delete that takes the consignment with its transport row or neither, and the
// VAT document and the arrival notice printed to PDF and read back.

#include "consignmentwindowtestsupport.h"

#include "forms/gridmemo.h"
#include "shipments/vatprintdata.h"

#include <QTabWidget>

#include <QLabel>

namespace {

class AwbposRoadsTest : public ConsignmentWindowTest {
protected:
    void SetUp() override
    {
        ConsignmentWindowTest::SetUp();
        if (HasFatalFailure()) return;
        addAirWaybillRows();
    }
    /// A contract of the importer PODRAVKA pricing service 6 by `formula`, in `cid`/`nid`.
    void contract(const char *cid, const char *nid, const char *formula)
    {
        run(QStringLiteral("INSERT INTO ugo_zagl (uq_id, item_id, oper_sign, ozn_ugo, id_kupca, cid_val, nid_val) "
                           "VALUES (9001, 'SPEDUGOIZL', 1, 'UG-1', 'PODRAVKA', ?, ?)"),
            {Value::text(QString::fromLatin1(cid)), Value::text(QString::fromLatin1(nid))});
        run(QStringLiteral("INSERT INTO ugo_sta (uq_id, id_parent, tekst) VALUES (9001, 9001, 'Carinjenje')"));
        run(QStringLiteral("INSERT INTO ugo_col (uq_id, id_parent, col_index, col_name, sifra, sel_rules) "
                           "VALUES (9001, 9001, '01', 'ZONA01', '6', '.T.')"));
        run(QStringLiteral("INSERT INTO ugo_val (uq_id, id_parent, iznos01) VALUES (9001, 9001, 100)"));
        run(QStringLiteral("INSERT INTO ugo_row (uq_id, id_parent, sel_rules, calc_formula) VALUES (9001, 9001, '.T.', ?)"),
            {Value::text(QString::fromLatin1(formula))});
    }
    /// Shows the entry form's page that holds a field's box, as a click on its tab does.
    void pageOf(const char *field)
    {
        auto *pages = window("frmData")->findChild<QTabWidget *>(QStringLiteral("pages"));
        ASSERT_NE(pages, nullptr);
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(box(field))) return page(i);
        ADD_FAILURE() << "no page holds " << field;
    }
    /// The amounts of the cost lines as the window holds them, in line order.
    std::string costAmounts()
    {
        engine::Cursor *lines = cursor("pojpos_obracun");
        QStringList amounts;
        for (int r = 1; r <= lines->heldCount(); ++r) amounts << QString::number(lines->valueAt(r, 1).toNumber(), 'f', 2);
        return str(amounts.join(QLatin1Char(' ')));
    }
    /// Opens a window by name and moves down its list, by keys, to the first demo air-waybill
    /// consignment.
    void openOnFirstAirWaybill(const char *name)
    {
        open(name);
        focus(grid());
        engine::Cursor *list = cursor("pojpos_z");
        for (int i = 0; i < 8 && list->value(QStringLiteral("id_pojpos"))->toText().trimmed() != QLatin1String("LH_-2023-0101-I"); ++i)
            key(grid(), Qt::Key_Down);
        ASSERT_EQ(str(list->value(QStringLiteral("id_pojpos"))->toText().trimmed()), "LH_-2023-0101-I");
    }
    void enterScheme()
    {
        pageOf("id_schobr");
        NoticeLog notices;
        {
            const base::ScopedNoticeSink sink(&notices);
            enter("id_schobr", QStringLiteral("UVOZ-STD"));
        }
        EXPECT_EQ(notices.log, QStringList()) << "no notice";
    }
};

} // namespace

// Both windows price an EUR contract line in kuna at the transport date's middle rate (29.12.2022:
// 7,5345), and the save stores that kuna figure in the cost memo that the VAT document and the
// kuna invoices read.
TEST_P(AwbposRoadsTest, AnEurContractLineIsPricedAndStoredInKuna)
{
    contract("EUR", "978", "#IZNOS#");
    for (const char *name : {"awbpos_uv", "posiljke"}) {
        SCOPED_TRACE(name);
        openOnFirstAirWaybill(name);
        if (HasFatalFailure()) return;
        key(grid(), Qt::Key_I, Qt::ControlModifier);
        ASSERT_TRUE(window("frmData")->isVisible());
        enterScheme();
        EXPECT_EQ(costAmounts(), "150.00 60.00 753.45 80.00 200.00") << "100 EUR at 7,5345, never 100 as kuna";
        key(box("id_schobr"), Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(window("frmBrowse")->isVisible()) << str(messages.join(QLatin1Char('|')));
        const QString memo = QString::fromStdString(column(QStringLiteral("SELECT obracun FROM pojpos_z WHERE id_pojpos = 'LH_-2023-0101-I'")));
        EXPECT_NE(memo.indexOf(QStringLiteral("753,45")), -1) << str(memo.left(300));
        EXPECT_EQ(memo.indexOf(QStringLiteral("100,00/EUR")), -1) << str(memo.left(300));
        run(QStringLiteral("UPDATE pojpos_z SET obracun = '' WHERE id_pojpos = 'LH_-2023-0101-I'"));
        doc->release();
        doc = nullptr;
        QApplication::processEvents();
    }
}

// A scheme entered on a new consignment before its first save prices by the declared gross and
// packages as typed in the window (the consignment's own weights are still 0 then); the save
// copies the same figures into the consignment.
TEST_P(AwbposRoadsTest, ASchemeBeforeTheFirstSavePricesWithTheDeclaredFigures)
{
    contract("HRK", "191", "#BTO# * 2 + #KOLETA#");
    open("awbpos_uv");
    key(grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    pageOf("pozicija");
    enter("pozicija", QStringLiteral("OBB-2024-77"));
    pageOf("id_uvoz");
    enter("id_uvoz", QStringLiteral("PODRAVKA"));
    pageOf("prijavljeno_brutto");
    enter("prijavljeno_brutto", QStringLiteral("120,50"));
    enter("prijavljeno_koleta", QStringLiteral("7"));
    enterScheme();
    EXPECT_EQ(costAmounts(), "150.00 60.00 248.00 80.00 200.00") << "120,50 × 2 + 7";
    main->mdiArea()->activeSubWindow()->resize(980, 640);
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/awbpos-obracun-%1.png").arg(QString::fromStdString(GetParam()))));
    key(box("id_schobr"), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(window("frmBrowse")->isVisible()) << str(messages.join(QLatin1Char('|')));
    EXPECT_EQ(column(QStringLiteral("SELECT brutto FROM pojpos_z WHERE id_pojpos = 'OBB-2024-77'")), "120,50");
    EXPECT_EQ(column(QStringLiteral("SELECT brkoleta FROM pojpos_z WHERE id_pojpos = 'OBB-2024-77'")), "7");
    const QString memo = QString::fromStdString(column(QStringLiteral("SELECT obracun FROM pojpos_z WHERE id_pojpos = 'OBB-2024-77'")));
    EXPECT_NE(memo.indexOf(QStringLiteral("248,00")), -1) << str(memo.left(300));
}

// The delete asks, then takes the consignment and its own transport row in one transaction: a
// failure of either statement on the server leaves both.
TEST_P(AwbposRoadsTest, ADeleteTakesTheConsignmentWithItsTransportRowOrNeither)
{
    open("awbpos_uv");
    focus(grid());
    ASSERT_EQ(grid()->model()->rowCount(), 2);
    const std::string before = count("zbpos_z");
    const QString question = QStringLiteral("Želite obrisati podatak ?");
    answer = 6;
    for (const char *failing : {"DELETE FROM pojpos_z", "DELETE FROM zbpos_z"}) {
        SCOPED_TRACE(failing);
        messages.clear();
        const QString prefix = QString::fromLatin1(failing);
        conn.setStatementHook([prefix](const QString &sql, const std::vector<Value> &) { return !sql.startsWith(prefix); });
        key(grid(), Qt::Key_B, Qt::ControlModifier);
        conn.setStatementHook({});
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.first(), question);
        EXPECT_EQ(count("pojpos_z", QStringLiteral("item_id = 'AWBPOS'")), "2");
        EXPECT_EQ(count("zbpos_z"), before);
        EXPECT_EQ(count("zbpos_z", QStringLiteral("uq_id = '0100000901'")), "1");
        EXPECT_EQ(grid()->model()->rowCount(), 2);
    }
    const std::string first = str(cursor("pojpos_z")->value(QStringLiteral("id_pojpos"))->toText().trimmed());
    key(grid(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(count("pojpos_z", QStringLiteral("item_id = 'AWBPOS'")), "1");
    EXPECT_EQ(count("pojpos_z", QStringLiteral("id_pojpos = '%1'").arg(QString::fromStdString(first))), "0");
    EXPECT_EQ(std::stoi(count("zbpos_z")), std::stoi(before) - 1);
    EXPECT_EQ(count("zbpos_z", QStringLiteral("zbirpos_id = '%1'").arg(QString::fromStdString(first))), "0") << "its header went with it";
    EXPECT_EQ(grid()->model()->rowCount(), 1);
}

// "POJEDPTVDOK" prints the VAT data of the air-waybill consignment's costs, "AWBOBAVPRIS" its
// arrival notice with airline, MAWB and HAWB; both as the print manager asks for them.
TEST_P(AwbposRoadsTest, TheAirWaybillWindowPrintsItsVatDocumentAndArrivalNotice)
{
    recordOfferedPrintForms();
    open("awbpos_uv");
    focus(grid());
    key(grid(), Qt::Key_F2);
    EXPECT_EQ(str(offered), "AWBOBAVPRIS;POJEDPTVDOK");
    ASSERT_EQ(str(cursor("pojpos_z")->value(QStringLiteral("id_pojpos"))->toText().trimmed()), "LH_-2023-0101-I");
    key(grid(), Qt::Key_I, Qt::ControlModifier);
    enterScheme();
    key(box("id_schobr"), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(window("frmBrowse")->isVisible()) << str(messages.join(QLatin1Char('|')));

    useDemoCompany();
    ASSERT_TRUE(doc->openprintdata(QStringLiteral("POJEDPTVDOK")));
    engine::Cursor *data = cursor("czbirptvdok1");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->visibleCount(), 1);
    EXPECT_EQ(data->value(QStringLiteral("pdv_5"))->toNumber(), 37.5);
    EXPECT_EQ(data->value(QStringLiteral("sumizn_2"))->toNumber(), 790);
    const QString vat = printed("pojedptvdok", shipments::kVatPrintAlias);
    for (const char *want : {"Demo Špedicija d.o.o.", "69583062411", "LH_-2023-0101-I", "Podravka", "150,00", "37,50", "790,00", "Potpis"})
        EXPECT_NE(vat.indexOf(QString::fromUtf8(want)), -1) << want << " in\n" << str(vat);
    EXPECT_TRUE(doc->closeprintdata(QStringLiteral("POJEDPTVDOK")));

    ASSERT_TRUE(doc->openprintdata(QStringLiteral("AWBOBAVPRIS")));
    const QString notice = printed("awbobavpris", QStringLiteral("pojpos_z"), QStringLiteral("NEXT 1"));
    for (const char *want : {"Demo Špedicija d.o.o.", "69583062411", "Croatia Airlines", "LH-HAWB-7781", "220", "4567 8901", "Podravka",
                             "Robert Bosch", "Elektronički sklopovi", "120,50", "7", "29.12.2022"})
        EXPECT_NE(notice.indexOf(QString::fromUtf8(want)), -1) << want << " in\n" << str(notice);
    EXPECT_EQ(notice.indexOf(QStringLiteral("TK_-2023-0102-I")), -1) << "only the current consignment";
    doc->closeprintdata(QStringLiteral("AWBOBAVPRIS"));
}

DBTEST_ON_BOTH_ENGINES(AwbposRoadsTest);

// Every page of both entry forms as the user sees it on the air-waybill consignment, left as
// pictures: the air-waybill form names its own header meanings, and both show the consignment's
// own transport row (its other link blank), never the first transport row by key.
TEST_P(AwbposRoadsTest, BothEntryFormsShowTheAirWaybillConsignmentOnEveryPage)
{
    for (const char *name : {"awbpos_uv", "posiljke"}) {
        SCOPED_TRACE(name);
        openOnFirstAirWaybill(name);
        if (HasFatalFailure()) return;
        // Linked one way only: the header is the transport row of that link.
        EXPECT_EQ(cursor("zbpos_z")->value(QStringLiteral("uq_id"))->toText(), QStringLiteral("0100000901"));
        key(grid(), Qt::Key_I, Qt::ControlModifier);
        ASSERT_TRUE(window("frmData")->isVisible());
        main->mdiArea()->activeSubWindow()->resize(1000, 680);
        auto *pages = window("frmData")->findChild<QTabWidget *>(QStringLiteral("pages"));
        ASSERT_NE(pages, nullptr);
        QStringList captions;
        for (int i = 0; i < pages->count(); ++i) {
            page(i);
            for (QLabel *label : pages->widget(i)->findChildren<QLabel *>())
                if (label->isVisible()) captions << label->text().trimmed();
            EXPECT_TRUE(main->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/%1-form-%2-%3.png")
                                              .arg(QString::fromLatin1(name)).arg(i).arg(QString::fromStdString(GetParam()))));
        }
        EXPECT_EQ(shown("pozicija"), "LH_-2023-0101-I");
        EXPECT_EQ(shown("id_uvoz"), "PODRAVKA");
        const bool airWaybill = QByteArray(name) == "awbpos_uv";
        for (const char *caption : {"Avio kompanija:", "HAWB:", "MAWB:", "Šifra prometa:"})
            EXPECT_EQ(captions.contains(QString::fromUtf8(caption)), airWaybill) << caption << "\n" << str(captions.join(u'|'));
        key(box("pozicija"), Qt::Key_Escape);
        doc->release();
        doc = nullptr;
        QApplication::processEvents();
    }
}
