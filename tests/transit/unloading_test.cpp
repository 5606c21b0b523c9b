// The unloading remarks on each engine, through their browse and edit windows: the lists padded
// with their blank rows, the key map of the item area, item tasks that compute nothing and stay
// pending until saved, new remarks with their blank item, "-> G2B" and "-> XML", and the delete
// that asks first.

#include "doctestsupport.h"

#include "component/xgrdstd2.h"

#include "shell/messageboxmodel.h"

#include <QTabWidget>

using engine::Value;

namespace {

const QString MRN = QStringLiteral("26HR010007000001A4");

class UnloadingRemarks : public transittest::DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        if (HasFatalFailure()) return;
        run(QStringLiteral("INSERT INTO gdunlhead (uq_id, cguid, movrefnum, totalnumitems, totalgrossmass, unlrem, resofctl) VALUES "
                           "('0700000001', 'U1', ?, 5, 99, 'Sve u redu', ?)"),
            {Value::text(MRN), Value::memo(QStringLiteral("<VFPData><row desc=\"Plomba\" ctlind=\"A1\" ptrtoattr=\"\" corrval=\"\"/></VFPData>"))});
        putItems();
        // One answer of the MRN, one of another MRN, one without MRN.
        int key = 0;
        for (const QString &mrn : {MRN, QStringLiteral("26HR999999999999Z9"), QString()})
            run(QStringLiteral("INSERT INTO g2bmsg (uq_id, cguid, doctype, movrefnum) VALUES (?, ?, 'CC058', ?)"),
                {Value::integer(++key), Value::text(QStringLiteral("G%1").arg(key)), Value::text(mrn)});
    }
    /// The header's two items, 1 "Juhe" and 2 "Začini", of 10 kg each.
    void putItems()
    {
        for (const auto &[key, number, desc] : {std::tuple{"0700000011", "1", "Juhe"}, {"0700000012", "2", "Začini"}})
            run(QStringLiteral("INSERT INTO gdunlitem (uq_id, cguid, puq_id, pcguid, itemnum, goodsdesc, grossmass) "
                               "VALUES (?, ?, '0700000001', 'U1', ?, ?, 10)"),
                {Value::text(QString::fromLatin1(key)), Value::text(QStringLiteral("I") + QString::fromLatin1(key)),
                 Value::text(QString::fromLatin1(number)), Value::text(QString::fromUtf8(desc))});
    }
    ncts::gdunlbrwctrl *browser()
    {
        auto *b = open<ncts::gdunlbrwctrl>("gdunlfactory", QStringLiteral("viewer"));
        EXPECT_NE(b, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
        return b;
    }
    /// The editor the browser's "EDIT" (Ctrl+I) or "NEW" (Ctrl+N) opens, the key pressed in its list.
    ncts::gdunledtctrl *editorFor(ncts::gdunlbrwctrl &b, const char *task)
    {
        return editorByKey<ncts::gdunledtctrl>(b, QLatin1String(task) == QLatin1String("NEW") ? Qt::Key_N : Qt::Key_I);
    }
    /// The editor of the current remark, opened by Ctrl+I in a browser opened for it; null when
    /// either did not open.
    ncts::gdunledtctrl *editedFromBrowser()
    {
        ncts::gdunlbrwctrl *b = browser();
        return b ? editorFor(*b, "EDIT") : nullptr;
    }
    double storedNumber(const QString &sql)
    {
        const auto r = rows(sql);
        return r.empty() ? -1 : r.front().front().toNumber();
    }
    static engine::Cursor &cur(component::ControllerBase &c, const QString &alias)
    {
        engine::Cursor *found = c.model()->cursorOf(alias);
        EXPECT_NE(found, nullptr) << alias.toStdString();
        static engine::Cursor none(QStringLiteral("none"), {});
        return found ? *found : none;
    }
    /// The goods descriptions of the items not deleted, in cursor order.
    static QStringList items(component::ControllerBase &c)
    {
        QStringList out;
        engine::Cursor &i = cur(c, QStringLiteral("CA__GDUNLITEM"));
        for (int recno = 1; recno <= i.heldCount(); ++recno)
            if (!i.isDeleted(recno)) out << engine::rtrim(i.valueAt(recno, i.fieldIndex(QStringLiteral("goodsdesc"))).toText()).trimmed();
        return out;
    }
    /// The item area on its list page with the focus in the item list.
    static void toItemList(ncts::gdunledtctrl &e)
    {
        ncts::gdunlheadedtview *v = e.headerview();
        v->pgframe1->setCurrentWidget(v->pgitem);
        v->view->pgframe1->setCurrentIndex(0);
        v->view->browser->grid1->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
};

TEST_P(UnloadingRemarks, TheListsArePaddedAndTheEntryPageFollowsTheItemList)
{
    ncts::gdunlbrwctrl *b = browser();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("NCTS - bilješke o istovaru - pregled"));
    // The answers grid shows every field of the answers but their keys.
    engine::Cursor &answers = cur(*b, QStringLiteral("CA__G2BMSG"));
    int keys = 0;
    for (const char *k : {"uq_id", "cguid", "puq_id", "pcguid"})
        if (answers.fieldIndex(QString::fromLatin1(k)) >= 0) ++keys;
    EXPECT_EQ(visibleColumns(*b->gridg2bmsg()), answers.fieldCount() - keys);
    EXPECT_EQ(b->gridg2bmsg()->model()->rowCount(), 1);
    EXPECT_EQ(transittest::text(answers, "movrefnum"), MRN);
    ncts::gdunledtctrl *e = editorFor(*b, "EDIT");
    ASSERT_NE(e, nullptr);
    ncts::gdunlheadedtview *v = e->headerview();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->pgframe1->currentWidget(), v->pghead);
    EXPECT_EQ(v->view->pgframe1->currentIndex(), 0);
    EXPECT_EQ(v->view->pgframe1->tabText(0), QStringLiteral("Pregled"));
    EXPECT_EQ(v->view->pgframe1->tabText(1), QStringLiteral("Unos/Ispravak"));
    EXPECT_EQ(boxIn(e, "Ctlunlmovrefnum1")->text().trimmed(), MRN);
    // The lists of nine, nine and ten blank rows, with the one row the framework adds to each.
    EXPECT_EQ(v->Ctlunlresofctl1->grddata->model()->rowCount(), 10);
    EXPECT_EQ(v->view->editor->Ctlunlitemresofctl1->grddata->model()->rowCount(), 10);
    EXPECT_EQ(v->view->editor->Ctlunlitemproddoccert1->grddata->model()->rowCount(), 11);
    EXPECT_EQ(v->view->browser->grid1->model()->rowCount(), 2);
    EXPECT_TRUE(transittest::savePicture(*e, QStringLiteral("unloading-header.png")));

    // A row change in the list shows that item on the entry page.
    toItemList(*e);
    keyAtFocus(e, Qt::Key_Down);
    v->view->pgframe1->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(boxIn(e, "Ctlunlitemgoodsdesc1")->text().trimmed(), QStringLiteral("Začini"));
    v->pgframe1->setCurrentWidget(v->pgitem);
    EXPECT_TRUE(transittest::savePicture(*e, QStringLiteral("unloading-item.png")));
}

TEST_P(UnloadingRemarks, TheKeysOfTheItemAreaActByTheFocusedCursor)
{
    ncts::gdunledtctrl *e = editedFromBrowser();
    ASSERT_NE(e, nullptr);
    ncts::gdunlheadedtview *v = e->headerview();
    struct Case {
        const char *where;
        int key;
        int items;    ///< items afterwards
        int docrows;  ///< produced-documents rows afterwards
        bool changed; ///< the window marked changed
    };
    for (const Case &c : {Case{"item list", Qt::Key_B, 2, 11, false}, Case{"header", Qt::Key_N, 2, 11, false},
                          Case{"documents", Qt::Key_N, 2, 12, false}, Case{"documents", Qt::Key_S, 2, 12, false}}) {
        SCOPED_TRACE(std::string(c.where) + " " + std::to_string(c.key));
        const QString where = QString::fromLatin1(c.where);
        if (where == QLatin1String("item list")) toItemList(*e);
        else if (where == QLatin1String("header")) {
            v->pgframe1->setCurrentWidget(v->pghead);
            boxIn(e, "Ctlunlmovrefnum1")->setFocus(Qt::OtherFocusReason);
        } else {
            v->pgframe1->setCurrentWidget(v->pgitem);
            v->view->pgframe1->setCurrentIndex(1);
            v->view->editor->Ctlunlitemproddoccert1->grddata->setFocus(Qt::OtherFocusReason);
        }
        QApplication::processEvents();
        keyAtFocus(e, c.key, Qt::ControlModifier);
        EXPECT_EQ(items(*e).size(), c.items);
        EXPECT_EQ(cur(*e, QStringLiteral("CA__GDUNLITEMPRODDOCCERT")).visibleCount(), c.docrows);
        EXPECT_EQ(e->lupdated(), c.changed);
        EXPECT_TRUE(e->isVisible());
    }
    EXPECT_EQ(count(QStringLiteral("gdunlitem")), 2);
}

TEST_P(UnloadingRemarks, AnItemSaveChangesNoHeaderFieldAndARevertUndoesDeleteAndAdd)
{
    ncts::gdunledtctrl *e = editedFromBrowser();
    ASSERT_NE(e, nullptr);
    ncts::gdunlheadedtview *v = e->headerview();

    // Ctrl+I opens the current item; its save writes the item and computes no total or number.
    toItemList(*e);
    keyAtFocus(e, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(v->view->pgframe1->currentIndex(), 1);
    EXPECT_FALSE(v->view->pgframe1->isTabEnabled(0));
    transittest::typeInto(boxIn(e, "Ctlunlitemgrossmass1"), QStringLiteral("250"), false);
    keyAtFocus(e, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(v->view->pgframe1->isTabEnabled(0)) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT grossmass FROM gdunlitem WHERE uq_id = '0700000011'")), 250);
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT totalnumitems FROM gdunlhead")), 5);
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT totalgrossmass FROM gdunlhead")), 99);
    EXPECT_EQ(boxIn(e, "Ctlunltotalgrossmass1")->value().toNumber(), 99);
    EXPECT_EQ(stored(QStringLiteral("SELECT itemnum FROM gdunlitem WHERE uq_id = '0700000012'")), QStringLiteral("2"));

    // The list page's delete takes the first item at once, an add opens a blank one; the revert
    // brings the first back and drops the added one.
    toItemList(*e);
    press(v->view->pgview, "cmddelete");
    EXPECT_EQ(items(*e), QStringList{QStringLiteral("Začini")});
    EXPECT_TRUE(questions.empty());
    press(v->view->pgview, "cmdnew");
    EXPECT_EQ(items(*e), (QStringList{QStringLiteral("Začini"), QString()}));
    EXPECT_EQ(v->view->pgframe1->currentIndex(), 1);
    EXPECT_FALSE(v->view->pgframe1->isTabEnabled(0));
    press(v->view->pgedit, "cmdrevert");
    EXPECT_EQ(items(*e), (QStringList{QStringLiteral("Juhe"), QStringLiteral("Začini")}));
    EXPECT_TRUE(v->view->pgframe1->isTabEnabled(0));
    EXPECT_EQ(count(QStringLiteral("gdunlitem")), 2);
}

TEST_P(UnloadingRemarks, TheItemRevertReadsTheItemsListsAgainSoTheirUndoneRowsAreNeverSaved)
{
    run(QStringLiteral("UPDATE gdunlitem SET proddoccert = ?, resofctl = ? WHERE uq_id = '0700000011'"),
        {Value::memo(QStringLiteral("<VFPData><row doctype=\"N380\" docref=\"R-17\"/></VFPData>")),
         Value::memo(QStringLiteral("<VFPData><row desc=\"Plomba\" ctlind=\"A1\"/></VFPData>"))});
    ncts::gdunledtctrl *e = editedFromBrowser();
    ASSERT_NE(e, nullptr);
    ncts::gdunlheadedtview *v = e->headerview();

    const transittest::TypedList lists[] = {
        {"CA__GDUNLITEMPRODDOCCERT", "doctype", "N380", "N999", "SELECT proddoccert FROM gdunlitem WHERE uq_id = '0700000011'"},
        {"CA__GDUNLITEMRESOFCTL", "ctlind", "A1", "B2", "SELECT resofctl FROM gdunlitem WHERE uq_id = '0700000011'"},
    };
    const auto valuesOf = [&](const transittest::TypedList &l) { return transittest::listValues(cur(*e, QString::fromLatin1(l.alias)), l.field); };

    // Ctrl+I opens the first item; in each of its lists the stored row is changed and a second one typed.
    toItemList(*e);
    keyAtFocus(e, Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(v->view->pgframe1->currentIndex(), 1);
    for (const auto &l : lists) {
        SCOPED_TRACE(l.alias);
        ASSERT_EQ(valuesOf(l), QString::fromLatin1(l.stored));
        ASSERT_TRUE(transittest::typeOverFirstRows(cur(*e, QString::fromLatin1(l.alias)), l));
    }
    transittest::typeInto(boxIn(e, "Ctlunlitemgrossmass1"), QStringLiteral("250"));

    // The entry page's revert undoes the typing: the lists show the stored rows again.
    press(v->view->pgedit, "cmdrevert");
    for (const auto &l : lists) EXPECT_EQ(valuesOf(l), QString::fromLatin1(l.stored)) << l.alias;

    // The next change of the item is saved with its lists as they were stored.
    toItemList(*e);
    keyAtFocus(e, Qt::Key_I, Qt::ControlModifier);
    transittest::typeInto(boxIn(e, "Ctlunlitemgrossmass1"), QStringLiteral("300"), false);
    keyAtFocus(e, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT grossmass FROM gdunlitem WHERE uq_id = '0700000011'")), 300)
        << messages.join(QLatin1Char('|')).toStdString();
    transittest::expectMemosAsStored(lists, [this](const QString &sql) { return stored(sql); });
}

TEST_P(UnloadingRemarks, TheRemarksRevertReadsEveryListAgainSoItsUndoneRowsAreNeverSaved)
{
    run(QStringLiteral("UPDATE gdunlitem SET proddoccert = ? WHERE uq_id = '0700000011'"),
        {Value::memo(QStringLiteral("<VFPData><row doctype=\"N380\" docref=\"R-17\"/></VFPData>"))});
    ncts::gdunledtctrl *e = editedFromBrowser();
    ASSERT_NE(e, nullptr);

    const transittest::TypedList lists[] = {
        {"CA__GDUNLHEADRESOFCTL", "ctlind", "A1", "B2", "SELECT resofctl FROM gdunlhead"},
        {"CA__GDUNLITEMPRODDOCCERT", "doctype", "N380", "N999", "SELECT proddoccert FROM gdunlitem WHERE uq_id = '0700000011'"},
    };
    const auto valuesOf = [&](const transittest::TypedList &l) { return transittest::listValues(cur(*e, QString::fromLatin1(l.alias)), l.field); };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.alias);
        ASSERT_EQ(valuesOf(l), QString::fromLatin1(l.stored));
        ASSERT_TRUE(transittest::typeOverFirstRows(cur(*e, QString::fromLatin1(l.alias)), l));
    }
    ncts::gdunlheadedtview *v = e->headerview();
    v->pgframe1->setCurrentIndex(0);
    component::xtxtstd2 *mrn = boxIn(e, "Ctlunlprescustoffnum1");
    transittest::typeInto(mrn, QStringLiteral("HR999999"));
    ASSERT_TRUE(e->lupdated());

    // Ctrl+R on a header field undoes everything typed since the remarks were opened.
    mrn->setFocus(Qt::OtherFocusReason);
    keyAtFocus(e, Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(e->lupdated());
    for (const auto &l : lists) EXPECT_EQ(valuesOf(l), QString::fromLatin1(l.stored)) << l.alias;

    // A later change saved writes the lists as they were stored.
    transittest::typeInto(mrn, QStringLiteral("HR010007"));
    mrn->setFocus(Qt::OtherFocusReason);
    keyAtFocus(e, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(e->lupdated()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT prescustoffrefnum FROM gdunlhead")), QStringLiteral("HR010007"));
    transittest::expectMemosAsStored(lists, [this](const QString &sql) { return stored(sql); });
}

TEST_P(UnloadingRemarks, NewRemarksSavedWithTheirBlankItemSendNoGoodsItem)
{
    ncts::gdunlbrwctrl *b = browser();
    ASSERT_NE(b, nullptr);
    ncts::gdunledtctrl *e = editorFor(*b, "NEW");
    ASSERT_NE(e, nullptr);
    ncts::gdunlheadedtview *v = e->headerview();
    // New remarks open on the entry page of their one blank item, the list page closed.
    EXPECT_EQ(v->pgframe1->currentWidget(), v->pgitem);
    EXPECT_EQ(v->view->pgframe1->currentIndex(), 1);
    EXPECT_FALSE(v->view->pgframe1->isTabEnabled(0));
    EXPECT_EQ(items(*e), QStringList{QString()});
    const QString mrn = QStringLiteral("26HR010007000009C7");
    v->pgframe1->setCurrentWidget(v->pghead);
    transittest::typeInto(boxIn(e, "Ctlunlmovrefnum1"), mrn);
    transittest::typeInto(boxIn(e, "Ctlunltotalnumitems1"), QStringLiteral("0"));
    transittest::typeInto(boxIn(e, "Ctlunltotalgrossmass1"), QStringLiteral("0"));
    keyAtFocus(e, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(count(QStringLiteral("gdunlhead"), QStringLiteral("movrefnum = ?"), {Value::text(mrn)}), 1)
        << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("gdunlitem")), 3);
    e->close();
    QApplication::processEvents();

    press(b, "cmdreload");
    engine::Cursor &heads = cur(*b, QStringLiteral("CA__GDUNLHEAD"));
    arrowTo(*b->grid1(), heads, "movrefnum", mrn);
    press(b, "cmdexpg2b_ie044");
    const QString name = QStringLiteral("c0044a_") + mrn + QStringLiteral(".g2b");
    ASSERT_EQ(draftFiles(), QStringList{name}) << messages.join(QLatin1Char('|')).toStdString();
    const QString sent = draft(name);
    EXPECT_TRUE(sent.contains(QStringLiteral("<ns4:CC044A ")));
    EXPECT_EQ(between(sent, QStringLiteral("DocumentReferenceNumber")), mrn);
    EXPECT_FALSE(sent.contains(QStringLiteral("GoodsItem")));

    // The stored remarks with two items send both.
    arrowTo(*b->grid1(), heads, "movrefnum", MRN);
    press(b, "cmdexpg2b_ie044");
    const QString full = draft(QStringLiteral("c0044a_") + MRN + QStringLiteral(".g2b"));
    EXPECT_EQ(full.count(QStringLiteral("<GoodsItem>")), 2) << full.toStdString();
}

TEST_P(UnloadingRemarks, XmlHoldsTheHeaderWithItsResultsOfControlAndNoItems)
{
    ncts::gdunlbrwctrl *b = browser();
    ASSERT_NE(b, nullptr);
    QTemporaryDir out;
    EXPECT_TRUE(exportXml(b, QString()).startsWith(QStringLiteral("C0044A")));
    EXPECT_TRUE(QDir(out.path()).isEmpty());
    const QString path = out.filePath(QStringLiteral("istovar.xml"));
    exportXml(b, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << messages.join(QLatin1Char('|')).toStdString();
    const QString xml = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("schema")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<resofctl>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("Plomba")));
    EXPECT_FALSE(xml.contains(QStringLiteral("Juhe")));
    EXPECT_FALSE(xml.contains(QStringLiteral("goodsdesc")));
}

TEST_P(UnloadingRemarks, DeleteAsksAndTakesHeaderAndItemsOnlyOnYes)
{
    ncts::gdunlbrwctrl *b = browser();
    ASSERT_NE(b, nullptr);
    for (const auto &[reply, heads, itemrows] : {std::tuple{int(shell::MbNo), 1, 2}, {int(shell::MbYes), 0, 0}}) {
        SCOPED_TRACE(reply);
        answer = reply;
        questions.clear();
        press(b, "cmddelete");
        EXPECT_EQ(questions.size(), 1u);
        EXPECT_EQ(count(QStringLiteral("gdunlhead")), heads);
        EXPECT_EQ(count(QStringLiteral("gdunlitem")), itemrows);
    }
}

TEST_P(UnloadingRemarks, TheItemListsReloadReadsTheStoredRemarksOnlyWhenNothingWaitsForTheirSave)
{
    // The list page's reload reads the stored remarks again, as another workstation left them.
    // What waits for the remarks' save (an item deleted on the list page, a row typed into the
    // header's results of control) is not dropped by it: it stays, and the save writes it.
    struct Case {
        const char *what;
        bool deleteItem;
        bool typeHeaderRow;
    };
    const Case cases[] = {
        {"nothing pending", false, false}, {"an item deleted", true, false}, {"a header list row typed", false, true}, {"both", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        run(QStringLiteral("DELETE FROM gdunlitem"));
        putItems();
        run(QStringLiteral("UPDATE gdunlhead SET resofctl = ?"),
            {Value::memo(QStringLiteral("<VFPData><row desc=\"Plomba\" ctlind=\"A1\" ptrtoattr=\"\" corrval=\"\"/></VFPData>"))});
        ncts::gdunlbrwctrl *b = browser();
        ASSERT_NE(b, nullptr);
        ncts::gdunledtctrl *e = editorFor(*b, "EDIT");
        ASSERT_NE(e, nullptr);
        ncts::gdunlheadedtview *v = e->headerview();
        engine::Cursor &results = cur(*e, QStringLiteral("CA__GDUNLHEADRESOFCTL"));
        if (c.typeHeaderRow) {
            results.goTo(2);
            ASSERT_TRUE(results.replace(QStringLiteral("ctlind"), Value::text(QStringLiteral("B2"))));
            e->setupdatedstatus(true, v->Ctlunlresofctl1->grddata);
        }
        toItemList(*e);
        if (c.deleteItem) press(v->view->pgview, "cmddelete");
        const bool pending = c.deleteItem || c.typeHeaderRow;
        ASSERT_EQ(e->lupdated(), pending);
        // Meanwhile another workstation renames the first item of remarks it sees unchanged.
        if (!pending) run(QStringLiteral("UPDATE gdunlitem SET goodsdesc = 'Juhe i umaci' WHERE uq_id = '0700000011'"));
        const QStringList itemsBefore = items(*e);
        const QString resultsBefore = transittest::listValues(results, "ctlind");
        press(v->view->pgview, "cmdreload");
        if (!pending) {
            EXPECT_EQ(items(*e), (QStringList{QStringLiteral("Juhe i umaci"), QStringLiteral("Začini")}));
            EXPECT_FALSE(e->lupdated());
        } else {
            EXPECT_EQ(items(*e), itemsBefore);
            EXPECT_EQ(transittest::listValues(results, "ctlind"), resultsBefore);
            EXPECT_TRUE(e->lupdated());
            // Ctrl+S on a header field writes what was pending.
            v->pgframe1->setCurrentIndex(0);
            boxIn(e, "Ctlunlprescustoffnum1")->setFocus(Qt::OtherFocusReason);
            keyAtFocus(e, Qt::Key_S, Qt::ControlModifier);
            EXPECT_FALSE(e->lupdated()) << messages.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(count(QStringLiteral("gdunlitem")), c.deleteItem ? 1 : 2);
            EXPECT_EQ(stored(QStringLiteral("SELECT resofctl FROM gdunlhead")).contains(QStringLiteral("B2")), c.typeHeaderRow);
        }
        e->setLupdated(false);
        e->close();
        b->close();
        QApplication::processEvents();
    }
}

TEST_P(UnloadingRemarks, ASaveRefusedForAnItemAnotherWorkstationChangedSaysSoAndKeepsTheWindowChanged)
{
    // The remarks are saved whole (Ctrl+S on a header field) with an item deleted on the list
    // page or with the mass typed into an item; meanwhile another workstation changed that
    // item's description or its mass. The database refuses the item's write: the user is told,
    // the window keeps what it holds, and the other workstation's value stays stored.
    struct Case {
        const char *what;
        bool deleteItem;
        const char *otherChange; ///< the other workstation's change of the first item
        const char *stored; ///< the condition the first item's stored row meets afterwards
    };
    const Case cases[] = {
        {"an item deleted", true, "goodsdesc = 'Juhe i umaci'", "goodsdesc = 'Juhe i umaci' AND grossmass = 10"},
        {"an item's mass typed", false, "grossmass = 99", "goodsdesc = 'Juhe' AND grossmass = 99"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        run(QStringLiteral("UPDATE gdunlitem SET goodsdesc = 'Juhe', grossmass = 10 WHERE uq_id = '0700000011'"));
        ncts::gdunlbrwctrl *b = browser();
        ASSERT_NE(b, nullptr);
        ncts::gdunledtctrl *e = editorFor(*b, "EDIT");
        ASSERT_NE(e, nullptr);
        ncts::gdunlheadedtview *v = e->headerview();
        toItemList(*e);
        if (c.deleteItem) {
            press(v->view->pgview, "cmddelete");
        } else {
            v->view->pgframe1->setCurrentIndex(1);
            transittest::typeInto(boxIn(e, "Ctlunlitemgrossmass1"), QStringLiteral("250"));
        }
        ASSERT_TRUE(e->lupdated());
        run(QStringLiteral("UPDATE gdunlitem SET %1 WHERE uq_id = '0700000011'").arg(QString::fromLatin1(c.otherChange)));
        v->pgframe1->setCurrentIndex(0);
        boxIn(e, "Ctlunlprescustoffnum1")->setFocus(Qt::OtherFocusReason);
        keyAtFocus(e, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(e->lupdated());
        EXPECT_EQ(count(QStringLiteral("gdunlitem")), 2);
        EXPECT_EQ(count(QStringLiteral("gdunlitem"), QStringLiteral("uq_id = '0700000011' AND ") + QString::fromLatin1(c.stored)), 1);
        EXPECT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
        if (!messages.isEmpty()) {
            EXPECT_TRUE(messages.front().startsWith(QStringLiteral("Podaci nisu spremljeni: drugi korisnik je u međuvremenu promijenio")))
                << messages.front().toStdString();
        }
        e->setLupdated(false);
        e->close();
        b->close();
        QApplication::processEvents();
    }
}

COMPONENT_TEST_ON_BOTH_ENGINES(UnloadingRemarks);

} // namespace
