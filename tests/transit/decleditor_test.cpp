// The declaration editor on each engine, driven by keys: a new declaration's defaults and its
// first item on the edit page, items saved with the header's totals and numbers following them
// (saves, deletes and a header save that writes an item change, never one that writes none),
// an item saved under a header never stored, and the item tasks with their keys.

#include "editortestsupport.h"

#include "../component/fieldnamecheck.h"

#include "transit/declbrowser.h"

#include "base/secrets.h"
#include "component/model.h"
#include "component/xcbostd2.h"

#include <QDate>
#include <QHeaderView>

#include <set>

using engine::Value;
using transittest::text;
using transittest::typeInto;

namespace {

const QString HEAD = QStringLiteral("CA__GDHEAD");
const QString ITEM = QStringLiteral("CA__GDITEM");

class DeclarationEditor : public transittest::EditorTest {
protected:
    double storedNumber(const QString &sql, const std::vector<Value> &params = {})
    {
        const auto r = rows(sql, params);
        return r.empty() ? -1 : r.front().front().toNumber();
    }
    static double number(const engine::Cursor &c, const char *field)
    {
        return c.value(QString::fromLatin1(field)).value_or(Value()).toNumber();
    }
    QString headKey() { return text(cur(HEAD), "uq_id"); }
    /// Ctrl+S with the focus on a header field: the whole declaration.
    void saveHeader()
    {
        view->pgframe1->setCurrentWidget(view->pghead);
        box("Ctldeclplace1")->setFocus(Qt::OtherFocusReason);
        keyAtFocus(Qt::Key_S, Qt::ControlModifier);
    }
    /// Ctrl+N in the item list: a new item on the edit page.
    void newItem()
    {
        view->view->pgframe1->setCurrentIndex(0);
        itemGrid()->setFocus(Qt::OtherFocusReason);
        keyAtFocus(Qt::Key_N, Qt::ControlModifier);
    }
    /// Three items typed one after the other, of 10, 20,5 and 0 kg with 1, 2 and 3 packages.
    void typeThreeItems()
    {
        typeItem(QStringLiteral("10"), QStringLiteral("1"));
        newItem();
        typeItem(QStringLiteral("20,5"), QStringLiteral("2"));
        newItem();
        typeItem(QStringLiteral("0"), QStringLiteral("3"));
    }
};

TEST_P(DeclarationEditor, NewShowsTheDefaultsAndOneBlankItemOnTheEditPageAndTheSavedDeclarationReachesTheViewer)
{
    std::unique_ptr<QObject> viewerOwned;
    ncts::browsercontroler *viewer = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFromViewer("NEW", viewerOwned, viewer));

    // The firm's and the user's data; the item area on its edit page with one blank item.
    EXPECT_EQ(shown("Ctldeclplace1"), QStringLiteral("Zagreb"));
    EXPECT_EQ(shown("Ctlprincipal1", "fldname"), QStringLiteral("Demo Špedicija d.o.o."));
    EXPECT_EQ(shown("Ctlprincipal1", "fldtin"), QStringLiteral("HR") + transittest::kOib);
    EXPECT_EQ(shown("Ctlrepresentative1"), QStringLiteral("Ana Horvat"));
    EXPECT_EQ(shown("Ctldecldate1"), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(view->pgframe1->currentWidget(), view->pgitem);
    EXPECT_EQ(itemFrame()->currentIndex(), 1);
    EXPECT_FALSE(itemFrame()->isTabEnabled(0));
    EXPECT_EQ(cur(ITEM).recordCount(), 1);
    QStringList tabs;
    for (int i = 0; i < view->pgframe1->count(); ++i) tabs << view->pgframe1->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("Osnovni podaci"), QStringLiteral("Ostali podaci"), QStringLiteral("Sigurnosni podaci"),
                                 QStringLiteral("Imenovanja")}));

    typeItem(QStringLiteral("12,5"), QStringLiteral("4"));
    EXPECT_EQ(shown("Ctlitemnum1"), QStringLiteral("1"));
    EXPECT_TRUE(itemFrame()->isTabEnabled(0));
    EXPECT_TRUE(editor->lupdated()); // the declaration itself is still to be saved

    saveHeader();
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(editor->lupdated()) << messages.join(QLatin1Char('\n')).toStdString();
    const QString lrn = stored(QStringLiteral("SELECT locrefnum FROM gdhead"));
    EXPECT_EQ(lrn.size(), 22) << lrn.toStdString();
    EXPECT_EQ(shown("Ctllocrefnum1"), lrn);
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT grossmass FROM gditem")), 12.5);
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT totalgrossmass FROM gdhead")), 12.5);
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT totalnumpackages FROM gdhead")), 4);
    // The viewer stands on the declaration saved.
    QApplication::processEvents();
    EXPECT_EQ(text(*viewer->model()->cursorOf(HEAD), "locrefnum"), lrn);
    viewer->close();
    viewerOwned.release();
}

TEST_P(DeclarationEditor, TheTotalsAndNumbersFollowItemSavesDeletesAndHeaderSavesThatWriteItems)
{
    openNew();
    typeThreeItems();
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
    const engine::Cursor &h = cur(HEAD);
    EXPECT_EQ(number(h, "totalnumitems"), 3);
    EXPECT_EQ(number(h, "totalgrossmass"), 30.5);
    EXPECT_EQ(number(h, "totalnumpackages"), 6);
    EXPECT_EQ(shown("Ctltotalnumitems1"), QStringLiteral("3"));
    EXPECT_EQ(itemNumbers(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // Debts of 0: the guarantee currency stays empty.
    EXPECT_EQ(shown("Ctlgua1", "fldcurr"), QString());

    // Deleting the second item takes the totals and numbers anew at once.
    cur(ITEM).goTo(2);
    view->view->pgframe1->setCurrentIndex(0);
    view->view->pgframe1->page(QStringLiteral("pgview"))->exectask(QStringLiteral("DELETE"));
    QApplication::processEvents();
    EXPECT_EQ(shown("Ctltotalnumitems1"), QStringLiteral("2"));
    EXPECT_EQ(number(h, "totalgrossmass"), 10);
    EXPECT_EQ(number(h, "totalnumpackages"), 4);
    EXPECT_EQ(itemNumbers(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));

    // An item open at a header save: the save writes it, so the totals follow it.
    newItem();
    typeInto(box("Ctlitemgrossmass"), QStringLiteral("5"));
    typeInto(box("Ctlitempackages1", "fldnum"), QStringLiteral("7"));
    saveHeader();
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
    const QString key = headKey();
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT totalnumitems FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), 3);
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT totalgrossmass FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), 15);
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT totalnumpackages FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), 11);
    EXPECT_EQ(count(QStringLiteral("gditem"), QStringLiteral("puq_id = ?"), {Value::text(key)}), 3);
    // The item stays open: the list is closed to it and a new item is refused.
    EXPECT_FALSE(itemFrame()->isTabEnabled(0));
    auto items = component::ParamObject::create();
    items->set(QStringLiteral("Alias"), Value::text(ITEM));
    const int held = cur(ITEM).recordCount();
    editor->exectask(QStringLiteral("NEW_ITEM"), items);
    EXPECT_EQ(cur(ITEM).recordCount(), held);
    editor->exectask(QStringLiteral("SAVE_ITEM"), items);
    EXPECT_TRUE(itemFrame()->isTabEnabled(0));

    // Totals the broker types after the last item change are stored as typed; an amount
    // concerned fills the empty currency with kuna.
    view->pgframe1->setCurrentWidget(view->pghead);
    typeInto(box("Ctltotalnumpackages1"), QStringLiteral("99"));
    typeInto(box("Ctlgua1", "fldamtconc"), QStringLiteral("500"));
    EXPECT_EQ(shown("Ctlgua1", "fldcurr"), QStringLiteral("HRK"));
    saveHeader();
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT totalnumpackages FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), 99);
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT guaamtconc FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), 500);
    EXPECT_EQ(stored(QStringLiteral("SELECT guacurr FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), QStringLiteral("HRK"));
}

TEST_P(DeclarationEditor, AnItemDeleteRevertedBringsBackTheTotalsOfTheItemsThatStay)
{
    openNew();
    typeThreeItems();
    saveHeader();
    ASSERT_FALSE(editor->lupdated()) << messages.join(QLatin1Char('\n')).toStdString();
    const QString key = headKey();
    const engine::Cursor &h = cur(HEAD);

    // The second item deleted in the list, then the change undone with Ctrl+R there.
    cur(ITEM).goTo(2);
    view->view->pgframe1->setCurrentIndex(0);
    view->view->pgframe1->page(QStringLiteral("pgview"))->exectask(QStringLiteral("DELETE"));
    QApplication::processEvents();
    ASSERT_EQ(shown("Ctltotalnumitems1"), QStringLiteral("2"));
    itemGrid()->setFocus(Qt::OtherFocusReason);
    keyAtFocus(Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(itemNumbers(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));

    // The three items are back, and so are their totals, on the window and in what is saved.
    EXPECT_EQ(shown("Ctltotalnumitems1"), QStringLiteral("3"));
    EXPECT_EQ(number(h, "totalnumitems"), 3);
    EXPECT_EQ(number(h, "totalgrossmass"), 30.5);
    EXPECT_EQ(number(h, "totalnumpackages"), 6);
    saveHeader();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(QStringLiteral("gditem"), QStringLiteral("puq_id = ?"), {Value::text(key)}), 3);
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT totalnumitems FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), 3);
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT totalgrossmass FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), 30.5);
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT totalnumpackages FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), 6);
}

TEST_P(DeclarationEditor, TheGuaranteeAmountAndGoodsValueAreTheExactSumsOfTheItemsOverAGrid)
{
    openNew();
    engine::Cursor &items = cur(ITEM);
    ASSERT_EQ(items.visibleCount(), 1);
    ASSERT_TRUE(items.append());
    ASSERT_TRUE(items.append());
    const qint64 cents[] = {0, 1, 5, 49, 50, 99, 101, 1234567, 99999999999LL, 999999999999LL};
    const engine::Cursor &h = cur(HEAD);
    int checked = 0;
    for (qint64 a : cents)
        for (qint64 b : cents)
            for (qint64 c : cents) {
                const qint64 debts[] = {a, b, c};
                qint64 debtSum = 0, goodsSum = 0;
                for (int row = 1; row <= 3; ++row) {
                    const qint64 debt = debts[row - 1];
                    const qint64 goods = debts[3 - row] + row; // another amount on each item
                    items.goTo(row);
                    ASSERT_TRUE(items.replace(QStringLiteral("izndav"), Value::number(double(debt) / 100, 2)));
                    ASSERT_TRUE(items.replace(QStringLiteral("goodsvalue"), Value::number(double(goods) / 100, 2)));
                    debtSum += debt;
                    goodsSum += goods;
                }
                editor->recomputetotals();
                const double debt = number(h, "guaamtconc"), goods = number(h, "totalgoodsvalue");
                ASSERT_EQ(qRound64(debt * 100), debtSum) << a << " " << b << " " << c;
                ASSERT_EQ(debt, double(debtSum) / 100) << a << " " << b << " " << c;
                ASSERT_EQ(qRound64(goods * 100), goodsSum) << a << " " << b << " " << c;
                ASSERT_EQ(number(h, "totalnumitems"), 3);
                ++checked;
            }
    EXPECT_EQ(checked, 1000);
}

TEST_P(DeclarationEditor, ADeclarationWhoseLastItemIsDeletedIsSavedWithoutItemsAndItsHeaderSavesAgain)
{
    openNew();
    typeItem(QStringLiteral("10"), QStringLiteral("2"));
    saveHeader();
    ASSERT_FALSE(editor->lupdated()) << messages.join(QLatin1Char('\n')).toStdString();
    const QString key = headKey();
    ASSERT_EQ(count(QStringLiteral("gditem"), QStringLiteral("puq_id = ?"), {Value::text(key)}), 1);

    // The only item deleted in the list and the declaration saved: no item is left, the totals say so.
    cur(ITEM).goTo(1);
    view->view->pgframe1->setCurrentIndex(0);
    view->view->pgframe1->page(QStringLiteral("pgview"))->exectask(QStringLiteral("DELETE"));
    QApplication::processEvents();
    EXPECT_EQ(shown("Ctltotalnumitems1"), QStringLiteral("0"));
    saveHeader();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(editor->lupdated());
    EXPECT_EQ(count(QStringLiteral("gditem"), QStringLiteral("puq_id = ?"), {Value::text(key)}), 0);
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT totalnumitems FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), 0);
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT totalgrossmass FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), 0);

    // A header change of the declaration without items is saved too.
    view->pgframe1->setCurrentWidget(view->pghead);
    typeInto(box("Ctldeclplace1"), QStringLiteral("Split"));
    saveHeader();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(editor->lupdated());
    EXPECT_EQ(stored(QStringLiteral("SELECT declplace FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), QStringLiteral("Split"));
}

TEST_P(DeclarationEditor, AnItemSavedUnderAHeaderNeverStoredStoresBothInOneTransaction)
{
    openNew();
    view->pgframe1->setCurrentWidget(view->pghead);
    typeInto(box("Ctldeclplace1"), QStringLiteral("Split"));
    view->pgframe1->setCurrentWidget(view->pgitem);
    typeItem(QStringLiteral("3"), QStringLiteral("2"));
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
    const QString key = headKey();
    // The header went with its item, with its LRN; the window still holds the totals unsaved.
    EXPECT_EQ(count(QStringLiteral("gdhead"), QStringLiteral("uq_id = ?"), {Value::text(key)}), 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT locrefnum FROM gdhead WHERE uq_id = ?"), {Value::text(key)}).size(), 22);
    EXPECT_EQ(count(QStringLiteral("gditem"), QStringLiteral("puq_id = ?"), {Value::text(key)}), 1);
    EXPECT_TRUE(editor->lupdated());

    // A revert shows the stored header with that item; no item is left without its header.
    editor->exectask(QStringLiteral("REVERT"));
    QApplication::processEvents();
    EXPECT_EQ(shown("Ctldeclplace1"), QStringLiteral("Split"));
    EXPECT_EQ(cur(ITEM).recordCount(), 1);
    EXPECT_EQ(count(QStringLiteral("gditem"), QStringLiteral("puq_id NOT IN (SELECT uq_id FROM gdhead)")), 0);
}

TEST_P(DeclarationEditor, AFailedItemSaveKeepsWhatWasTypedAndComputesNothing)
{
    openNew();
    // A guarantee row with a tariff number but no value in kuna refuses the save, naming it.
    typeInto(box("Ctlitempackages1", "fldnum"), QStringLiteral("2"));
    typeInto(box("Ctlitemgrossmass"), QStringLiteral("8"), false);
    engine::Cursor &rows = cur(QStringLiteral("CA__GDITEMGUAAMTCALC"));
    rows.goTo(1);
    ASSERT_TRUE(rows.replace(QStringLiteral("tar_br"), Value::text(QStringLiteral("2204210000"))));
    keyAtFocus(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(count(QStringLiteral("gditem")), 0);
    EXPECT_EQ(count(QStringLiteral("gdhead")), 0);
    EXPECT_TRUE(messages.join(QLatin1Char('\n')).contains(QStringLiteral("Lista \"Izračun mogućeg duga\", red 1")))
        << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shown("Ctlitemgrossmass"), QStringLiteral("8"));
    EXPECT_EQ(shown("Ctlitempackages1", "fldnum"), QStringLiteral("2"));
    EXPECT_EQ(text(rows, "tar_br"), QStringLiteral("2204210000"));
    EXPECT_EQ(shown("Ctltotalnumitems1"), QStringLiteral("0")); // no totals, no number
    EXPECT_EQ(shown("Ctlitemnum1"), QString());
    EXPECT_FALSE(itemFrame()->isTabEnabled(0));
}

TEST_P(DeclarationEditor, ItemTasksAreRefusedByModeAndKeysFollowTheFocusedControl)
{
    openNew();
    typeItem(QStringLiteral("1"), QStringLiteral("1"));
    ASSERT_EQ(cur(ITEM).recordCount(), 1);

    // Refusals by mode: a new item refuses another new one and a delete; a changed one an edit.
    newItem();
    ASSERT_EQ(cur(ITEM).recordCount(), 2);
    struct Refused {
        const char *task;
    } refused[] = {{"NEW_ITEM"}, {"DELETE_ITEM"}, {"EDIT_ITEM"}};
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.task);
        auto p = component::ParamObject::create();
        p->set(QStringLiteral("Alias"), Value::text(ITEM));
        editor->exectask(QString::fromLatin1(r.task), p);
        EXPECT_EQ(cur(ITEM).recordCount(), 2);
    }
    editor->exectask(QStringLiteral("REVERT_ITEM"), nullptr);
    EXPECT_EQ(cur(ITEM).recordCount(), 1);
    EXPECT_TRUE(itemFrame()->isTabEnabled(0));

    // Keys by the focused control.
    struct Key {
        const char *where;
        int key;
        const char *list;
        int rowsAdded; // rows the key adds to `list`; without a list the window's state is asserted
    } keys[] = {
        {"Ctlitemproddoccert", Qt::Key_N, "CA__GDITEMPRODDOCCERT", 1},
        {"Ctlitinerary", Qt::Key_N, "CA__GDHEADITINERARY", 0},
        {"Ctlitemguaamtcalc", Qt::Key_S, nullptr, 0},
        {"Ctlitemprevadmref", Qt::Key_Escape, nullptr, 0},
    };
    for (const Key &k : keys) {
        SCOPED_TRACE(k.where);
        auto *block = editor->findChild<component::ctlgrid *>(QString::fromLatin1(k.where));
        ASSERT_NE(block, nullptr);
        const int before = k.list ? cur(QString::fromLatin1(k.list)).recordCount() : 0;
        QWidget *page = block->parentWidget();
        if (page == view->pgostalo) view->pgframe1->setCurrentWidget(view->pgostalo);
        else {
            view->pgframe1->setCurrentWidget(view->pgitem);
            itemFrame()->setCurrentIndex(1);
            view->view->editor->pgframe1->setCurrentWidget(page);
        }
        block->grddata->setFocus(Qt::OtherFocusReason);
        const bool changedBefore = editor->lupdated();
        const qint64 storedBefore = count(QStringLiteral("gdhead"), QStringLiteral("locrefnum IS NOT NULL"));
        transittest::key(block->grddata, k.key, k.key == Qt::Key_Escape ? Qt::NoModifier : Qt::ControlModifier);
        QApplication::processEvents();
        if (k.list) {
            EXPECT_EQ(cur(QString::fromLatin1(k.list)).recordCount(), before + k.rowsAdded);
        } else {
            // Neither a save nor the closing question: the window stands as it was.
            EXPECT_EQ(editor->lupdated(), changedBefore);
            EXPECT_TRUE(editor->isVisible());
            EXPECT_TRUE(questions.empty());
            EXPECT_EQ(count(QStringLiteral("gdhead"), QStringLiteral("locrefnum IS NOT NULL")), storedBefore);
            EXPECT_EQ(count(QStringLiteral("gditem")), 1);
        }
    }
}

TEST_P(DeclarationEditor, ItemPagesRenameTheCommonTasksAndKeepAParameterOfTheirOwn)
{
    struct Case {
        const char *given;
        const char *becomes;
    } cases[] = {{" save ", "SAVE_ITEM"}, {"new", "NEW_ITEM"}, {"Edit", "EDIT_ITEM"}, {"DELETE", "DELETE_ITEM"},
                 {"revert", "REVERT_ITEM"}, {"search", "SEARCH"}, {"MOVENEXT", "MOVENEXT"}};
    for (const Case &c : cases)
        EXPECT_EQ(ncts::itempg::itemtaskname(QString::fromLatin1(c.given)), QString::fromLatin1(c.becomes)) << c.given;

    openNew();
    typeItem(QStringLiteral("1"), QStringLiteral("1"));
    ncts::itempg *browse = view->view->pgframe1->page(QStringLiteral("pgview"));
    ASSERT_NE(browse, nullptr);
    // A task with a parameter of its own keeps it: "NEW" on the produced documents adds a row
    // there, not an item.
    const int documents = cur(QStringLiteral("CA__GDITEMPRODDOCCERT")).recordCount();
    auto own = component::ParamObject::create();
    own->set(QStringLiteral("Alias"), Value::text(QStringLiteral("CA__GDITEMPRODDOCCERT")));
    browse->exectask(QStringLiteral(" new "), own);
    EXPECT_EQ(cur(QStringLiteral("CA__GDITEMPRODDOCCERT")).recordCount(), documents + 1);
    EXPECT_EQ(cur(ITEM).recordCount(), 1);
    // Without one the page names the items.
    browse->exectask(QStringLiteral(" new "));
    EXPECT_EQ(cur(ITEM).recordCount(), 2);
    EXPECT_EQ(itemFrame()->currentIndex(), 1);
}

TEST_P(DeclarationEditor, TheDepartureIdentityGoesOnToTheBorderCrossing)
{
    openNew();
    view->pgframe1->setCurrentWidget(view->pghead);
    typeInto(box("Ctltrmcrossbrd1", "fldid"), QStringLiteral("ST111AA"));
    typeInto(box("Ctltrmdep1", "fldid"), QStringLiteral("ZG123AB"));
    typeInto(box("Ctltrmdep1", "fldnat"), QStringLiteral("HR"));
    EXPECT_EQ(shown("Ctltrmcrossbrd1", "fldid"), QStringLiteral("ZG123AB"));
    EXPECT_EQ(shown("Ctltrmcrossbrd1", "fldnat"), QStringLiteral("HR"));
    EXPECT_EQ(text(cur(HEAD), "idtrmcrossbrd"), QStringLiteral("ZG123AB"));
}

TEST_P(DeclarationEditor, EveryListHeadsItsColumnsWithCaptionsThatAreNotCut)
{
    openNew();
    typeItem(QStringLiteral("10"), QStringLiteral("1"));
    // The stored names of every field the editor's lists show, which no heading may be.
    std::set<QString> columns;
    const QList<component::xgrdstd2 *> grids = editor->findChildren<component::xgrdstd2 *>();
    for (component::xgrdstd2 *g : grids)
        if (g->configdata())
            if (const engine::Cursor *c = editor->model()->cursorOf(g->configdata()->RecordSource))
                for (const engine::FieldDef &f : c->fields()) columns.insert(f.name.trimmed().toLower());
    ASSERT_TRUE(columns.count(QStringLiteral("itemnum")));

    // The headings of each list the user sees, in their order, on its page in front.
    auto headings = [&](component::xgrdstd2 *grid) {
        QStringList heads;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0) continue;
            const QString heading = grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            heads << heading;
            EXPECT_FALSE(heading.trimmed().isEmpty()) << "column " << c + 1;
            EXPECT_EQ(fieldnames::fault(heading, columns), QString()) << heading.toStdString();
            // The heading fits its column.
            EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->fontMetrics().horizontalAdvance(heading) + 8)
                << heading.toStdString();
        }
        return heads;
    };
    struct List {
        const char *name;
        QWidget *page;
        int itemPage; // -1: a page of the header
        QWidget *itemEditorPage;
        component::xgrdstd2 *grid;
        QStringList heads;
    } lists[] = {
        {"items", view->pgitem, 0, nullptr, itemGrid(),
         {QStringLiteral("32. Br. stavke"), QStringLiteral("33. Šifra robe"), QStringLiteral("31/2. Opis robe"),
          QStringLiteral("35. Bruto masa"), QStringLiteral("Pošiljatelj"), QStringLiteral("Primatelj")}},
        {"produced documents", view->pgitem, 1, view->view->editor->Ctlitemproddoccert->parentWidget(),
         view->view->editor->Ctlitemproddoccert->grddata,
         {QStringLiteral("Vrsta"), QStringLiteral("Broj isprave/potvrde i odobrenja")}},
        {"previous documents", view->pgitem, 1, view->view->editor->Ctlitemprevadmref->parentWidget(),
         view->view->editor->Ctlitemprevadmref->grddata, {QStringLiteral("Vrsta"), QStringLiteral("Broj prethodnog dokumenta")}},
        {"guarantee rows", view->pgitem, 1, view->view->editor->Ctlitemguaamtcalc->parentWidget(),
         view->view->editor->Ctlitemguaamtcalc->grddata,
         {QStringLiteral("Valuta"), QStringLiteral("Vrijednost(val)"), QStringLiteral("Vrijednost(Kn)"), QStringLiteral("Tar. br."),
          QStringLiteral("Davanja"), QStringLiteral("Davanja (tar.)"), QStringLiteral("Davanja (min)")}},
        {"itinerary", view->pgostalo, -1, nullptr, view->Ctlitinerary->grddata, {QStringLiteral("Šifra zemlje")}},
        {"offices of transit", view->pgostalo, -1, nullptr, view->Ctltransitcustoff->grddata,
         {QStringLiteral("Ispostava"), QStringLiteral("Vrijeme dolaska")}},
    };
    int seen = 0;
    for (const List &l : lists) {
        SCOPED_TRACE(l.name);
        view->pgframe1->setCurrentWidget(l.page);
        if (l.itemPage >= 0) itemFrame()->setCurrentIndex(l.itemPage);
        if (l.itemEditorPage) view->view->editor->pgframe1->setCurrentWidget(l.itemEditorPage);
        QApplication::processEvents();
        EXPECT_TRUE(l.grid->isVisible());
        EXPECT_FALSE(l.grid->horizontalHeader()->isHidden());
        EXPECT_EQ(headings(l.grid), l.heads);
        ++seen;
    }
    // No list of the editor is left unread.
    EXPECT_EQ(seen, int(grids.size()));
}

TEST_P(DeclarationEditor, PicturesOfThePagesTheItemAreaAndTheItemEditor)
{
    openNew();
    typeItem(QStringLiteral("10"), QStringLiteral("1"));
    struct Shot {
        QWidget *page;
        int itemPage; // -1: not the item area
        QWidget *itemEditorPage;
        const char *file;
    } shots[] = {
        {view->pghead, -1, nullptr, "decleditor-osnovni.png"},
        {view->pgostalo, -1, nullptr, "decleditor-ostali.png"},
        {view->pgheadsec, -1, nullptr, "decleditor-sigurnosni.png"},
        {view->pgitem, 0, nullptr, "decleditor-stavke.png"},
        {view->pgitem, 1, view->view->editor->pgframe1->widget(0), "decleditor-stavka-osnovni.png"},
        {view->pgitem, 1, view->view->editor->pgframe1->widget(1), "decleditor-stavka-posiljatelj.png"},
        {view->pgitem, 1, view->view->editor->pgframe1->widget(2), "decleditor-stavka-sigurnost.png"},
    };
    for (const Shot &s : shots) {
        SCOPED_TRACE(s.file);
        view->pgframe1->setCurrentWidget(s.page);
        if (s.itemPage >= 0) itemFrame()->setCurrentIndex(s.itemPage);
        if (s.itemEditorPage) view->view->editor->pgframe1->setCurrentWidget(s.itemEditorPage);
        EXPECT_TRUE(transittest::savePicture(*editor, QString::fromLatin1(s.file)));
    }
    // The item list shows the saved item with its number.
    ASSERT_GE(itemGrid()->model()->rowCount(), 1);
    bool numbered = false;
    for (int c = 0; c < itemGrid()->model()->columnCount(); ++c)
        numbered = numbered || itemGrid()->model()->index(0, c).data().toString().trimmed() == QStringLiteral("1");
    EXPECT_TRUE(numbered);
}

TEST_P(DeclarationEditor, TheGuaranteeRowsArePricedAndTheItemAndHeaderTotalsFollowThemAtOnce)
{
    // The euro at 7,5 kuna in the bank's list before today.
    const auto list = conn().nextKey(QStringLiteral("teclist"), QStringLiteral("uq_id"));
    ASSERT_TRUE(list);
    run(QStringLiteral("INSERT INTO teclist (uq_id, id_banke, brliste, datum, cid_val, nid_val) VALUES (?, 'HNB', '1', ?, 'HRK', '191')"),
        {Value::integer(int(*list)), Value::date(QDate::currentDate().addDays(-2))});
    const auto rate = conn().nextKey(QStringLiteral("tecaji"), QStringLiteral("uq_id"));
    ASSERT_TRUE(rate);
    run(QStringLiteral("INSERT INTO tecaji (uq_id, id_liste, nid_val, stecaj, jedinica) VALUES (?, ?, '978', 7.5, 1)"),
        {Value::integer(int(*rate)), Value::integer(int(*list))});

    openNew();
    auto *block = view->view->editor->Ctlitemguaamtcalc;
    component::xgrdstd2 *grid = block->grddata;
    ASSERT_EQ(grid->columnCountConfigured(), 7);
    QStringList heads;
    for (int c = 0; c < grid->model()->columnCount(); ++c) heads << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(heads, (QStringList{QStringLiteral("Valuta"), QStringLiteral("Vrijednost(val)"), QStringLiteral("Vrijednost(Kn)"),
                                  QStringLiteral("Tar. br."), QStringLiteral("Davanja"), QStringLiteral("Davanja (tar.)"),
                                  QStringLiteral("Davanja (min)")}));
    auto typeCell = [&](int column, const QString &value) {
        ASSERT_TRUE(grid->activateCell(0, column));
        grid->edit(grid->currentIndex());
        auto *cell = qobject_cast<component::xtxtstd2 *>(grid->column(column + 1)->control());
        ASSERT_NE(cell, nullptr);
        // Typed key by key, as the user does: each key writes the cell's field, and the text
        // typed so far (and the caret) must stay in the cell.
        cell->selectAll();
        transittest::keytext(cell, Qt::Key_Delete, Qt::NoModifier, QString());
        for (QChar c : value) transittest::keytext(cell, Qt::Key_0 + (c.unicode() - '0'), Qt::NoModifier, QString(c));
        EXPECT_EQ(cell->text().trimmed(), value);
        EXPECT_EQ(cell->cursorPosition(), value.size());
        // Leaving the cell, as the grid's next cell taking the focus does.
        QMetaObject::invokeMethod(cell, "Valid");
        QApplication::processEvents();
    };
    auto leaveCell = [&](int column) {
        ASSERT_TRUE(grid->activateCell(0, column));
        grid->edit(grid->currentIndex());
        auto *cell = qobject_cast<component::xtxtstd2 *>(grid->column(column + 1)->control());
        ASSERT_NE(cell, nullptr);
        QMetaObject::invokeMethod(cell, "Valid");
        QApplication::processEvents();
    };
    typeCell(0, QStringLiteral("978"));
    typeCell(1, QStringLiteral("1000"));
    const engine::Cursor &rows = cur(QStringLiteral("CA__GDITEMGUAAMTCALC"));
    EXPECT_EQ(rows.value(QStringLiteral("fakvrido")).value_or(Value()).toNumber(), 7500)
        << reported.join(QLatin1Char('\n')).toStdString() << messages.join(QLatin1Char('\n')).toStdString() << " tecaj "
        << rows.value(QStringLiteral("tecaj")).value_or(Value()).toNumber() << " fakvrival "
        << rows.value(QStringLiteral("fakvrival")).value_or(Value()).toNumber();
    // The item's value follows at once, the active cell unmoved.
    EXPECT_EQ(number(cur(ITEM), "goodsvalue"), 7500);
    // The bank's rate changes; the currency cell, entered and left again without typing,
    // prices the row anew (a currency or value cell calculates whenever it is left once changed).
    run(QStringLiteral("UPDATE tecaji SET stecaj = 8 WHERE uq_id = ?"), {Value::integer(int(*rate))});
    leaveCell(0);
    EXPECT_EQ(rows.value(QStringLiteral("fakvrido")).value_or(Value()).toNumber(), 8000);
    EXPECT_EQ(number(cur(ITEM), "goodsvalue"), 8000);
    // A debt typed over the computed one is what the item takes.
    typeCell(4, QStringLiteral("250"));
    EXPECT_EQ(number(cur(ITEM), "izndav"), 250);
    EXPECT_EQ(block->fldizndav->value().toNumber(), 250);

    box("Ctlitemgrossmass")->setFocus(Qt::OtherFocusReason);
    keyAtFocus(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(number(cur(HEAD), "guaamtconc"), 250);
    EXPECT_EQ(number(cur(HEAD), "totalgoodsvalue"), 8000);
    EXPECT_EQ(shown("Ctlgua1", "fldcurr"), QStringLiteral("HRK"));

    // A debt typed into an item without rows survives its save and reaches the header.
    newItem();
    typeInto(block->fldizndav, QStringLiteral("300"), false);
    keyAtFocus(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(number(cur(ITEM), "izndav"), 300);
    EXPECT_EQ(number(cur(HEAD), "guaamtconc"), 550);
}

TEST_P(DeclarationEditor, TheTraderTypeSetsTheFieldsEnteredAndAnEmptiedNameEmptiesTheBlock)
{
    openNew();
    view->pgframe1->setCurrentWidget(view->pghead);
    auto *consignor = editor->findChild<ncts::ctltrader *>(QStringLiteral("Ctlconsignor1"));
    ASSERT_NE(consignor, nullptr);
    typeInto(consignor->fldname, QStringLiteral("Podravka d.d."));
    typeInto(consignor->fldcity, QStringLiteral("Koprivnica"));
    typeInto(consignor->fldtin, QStringLiteral("HR18928523252"));

    // The type chosen in the list by keys, from the blank a new declaration has.
    struct Case {
        const char *type;
        bool name, address, tin;
        const char *city; // what the city then holds
    } cases[] = {
        {"DO", true, false, true, "Koprivnica"},
        {"ST", true, false, false, "Koprivnica"},
        {"RA", false, false, false, ""}, // "Razni" empties the block
        {"SL", true, true, true, ""},
    };
    consignor->fldtype->setFocus(Qt::OtherFocusReason);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        transittest::key(consignor->fldtype, Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(text(cur(HEAD), "consignortype"), QString::fromLatin1(c.type));
        EXPECT_EQ(consignor->fldname->isEnabled(), c.name);
        EXPECT_EQ(consignor->fldcity->isEnabled(), c.address);
        EXPECT_EQ(consignor->fldstrandadr->isEnabled(), c.address);
        EXPECT_EQ(consignor->fldtin->isEnabled(), c.tin);
        EXPECT_EQ(text(cur(HEAD), "consignorcity"), QString::fromUtf8(c.city));
        EXPECT_TRUE(consignor->fldtype->isEnabled());
        // The name must come from the directory only for a domestic or a foreign trader.
        if (c.name) {
            consignor->fldname->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            EXPECT_EQ(consignor->fldname->rules.mustbeinlookup, QByteArray(c.type) == "DO" || QByteArray(c.type) == "ST");
            consignor->fldtype->setFocus(Qt::OtherFocusReason);
        }
    }

    // An emptied name empties the block.
    typeInto(consignor->fldname, QStringLiteral("Kraš d.d."));
    typeInto(consignor->fldcity, QStringLiteral("Zagreb"));
    typeInto(consignor->fldtin, QStringLiteral("HR94989605030"));
    typeInto(consignor->fldname, QString());
    EXPECT_EQ(text(cur(HEAD), "consignorcity"), QString());
    EXPECT_EQ(text(cur(HEAD), "consignortin"), QString());

    // The security consignor's type is the consignor's type field.
    view->pgframe1->setCurrentWidget(view->pgheadsec);
    auto *security = editor->findChild<ncts::ctltrader *>(QStringLiteral("Ctlconsignorsec1"));
    ASSERT_NE(security, nullptr);
    security->fldtype->setFocus(Qt::OtherFocusReason);
    transittest::key(security->fldtype, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(text(cur(HEAD), "consignortype"), QStringLiteral("RA"));
}

TEST_P(DeclarationEditor, EditInTheViewerOpensTheStoredDeclarationAndAHeaderSaveWithoutItemChangesKeepsItsTotals)
{
    const QString lrn = QStringLiteral("6958306241122DS0000001");
    run(QStringLiteral("INSERT INTO gdhead (uq_id, cguid, locrefnum, decldate, declplace, totalnumitems, totalnumpackages, "
                       "totalgrossmass, guaacccode) VALUES ('0700000001', 'H1', ?, ?, 'Zagreb', 7, 70, 700, '')"),
        {Value::text(lrn), Value::date(QDate(2022, 12, 12))});
    for (const auto &[key, number, mass] : {std::tuple{"0700000011", "1", 4.0}, {"0700000012", "2", 6.5}})
        run(QStringLiteral("INSERT INTO gditem (uq_id, cguid, puq_id, pcguid, itemnum, grossmass, packagesnum) "
                           "VALUES (?, ?, '0700000001', 'H1', ?, ?, 1)"),
            {Value::text(QString::fromLatin1(key)), Value::text(QStringLiteral("I") + QString::fromLatin1(key)),
             Value::text(QString::fromLatin1(number)), Value::number(mass, 3)});

    std::unique_ptr<QObject> viewerOwned;
    ncts::browsercontroler *viewer = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFromViewer("EDIT", viewerOwned, viewer));
    EXPECT_EQ(shown("Ctllocrefnum1"), lrn);
    EXPECT_EQ(itemGrid()->model()->rowCount(), 2);
    EXPECT_EQ(shown("Ctltotalnumitems1"), QStringLiteral("7"));

    // A header change alone: the stored totals stay as the broker left them.
    typeInto(box("Ctlgua1", "fldacccode"), QStringLiteral("AB12"));
    EXPECT_EQ(shown("Ctlgua1", "fldacccode"), QStringLiteral("AB12"));
    saveHeader();
    EXPECT_FALSE(editor->lupdated()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT totalnumitems FROM gdhead")), 7);
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT totalgrossmass FROM gdhead")), 700);
    // The access code is stored sealed and shown as four mask characters.
    EXPECT_TRUE(base::isSealedSecret(stored(QStringLiteral("SELECT guaacccode FROM gdhead"))));
    EXPECT_EQ(shown("Ctlgua1", "fldacccode"), QStringLiteral("****"));

    // Ctrl+I on the item list opens the current item; its save takes the totals anew.
    view->pgframe1->setCurrentWidget(view->pgitem);
    itemFrame()->setCurrentIndex(0);
    itemGrid()->setFocus(Qt::OtherFocusReason);
    keyAtFocus(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(itemFrame()->currentIndex(), 1);
    EXPECT_FALSE(itemFrame()->isTabEnabled(0));
    typeInto(box("Ctlitemgrossmass"), QStringLiteral("5"), false);
    keyAtFocus(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(shown("Ctltotalnumitems1"), QStringLiteral("2"));
    EXPECT_EQ(number(cur(HEAD), "totalgrossmass"), 11.5);
    EXPECT_EQ(number(cur(HEAD), "totalnumpackages"), 2);
    viewer->close();
    viewerOwned.release();
}

TEST_P(DeclarationEditor, TheItemRevertReadsTheItemsListsAgainSoTheirUndoneRowsAreNeverSaved)
{
    run(QStringLiteral("INSERT INTO gdhead (uq_id, cguid, locrefnum, decldate, declplace, totalnumitems, totalgrossmass, guaacccode) "
                       "VALUES ('0700000001', 'H1', '6958306241122DS0000001', ?, 'Zagreb', 1, 4, '')"),
        {Value::date(QDate(2022, 12, 12))});
    run(QStringLiteral("INSERT INTO gditem (uq_id, cguid, puq_id, pcguid, itemnum, grossmass, packagesnum, proddoccert, prevadmref) "
                       "VALUES ('0700000011', 'I1', '0700000001', 'H1', '1', 4, 1, ?, ?)"),
        {Value::memo(QStringLiteral("<VFPData><row doctype=\"N380\" docref=\"R-17\"/></VFPData>")),
         Value::memo(QStringLiteral("<VFPData><row doctype=\"T2\" docref=\"HR-1\"/></VFPData>"))});
    std::unique_ptr<QObject> viewerOwned;
    ncts::browsercontroler *viewer = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFromViewer("EDIT", viewerOwned, viewer));

    struct List {
        const char *alias;
        const char *stored;  ///< the stored row, type/reference
        const char *memo;    ///< the item's memo
        component::xgrdstd2 *grid;
    };
    const List lists[] = {
        {"CA__GDITEMPRODDOCCERT", "N380/R-17", "proddoccert", view->view->editor->Ctlitemproddoccert->grddata},
        {"CA__GDITEMPREVADMREF", "T2/HR-1", "prevadmref", view->view->editor->Ctlitemprevadmref->grddata},
    };
    // The rows a list holds, type/reference, blank padding rows left out.
    auto rowsOf = [&](const char *alias) {
        engine::Cursor &c = cur(QString::fromLatin1(alias));
        QStringList out;
        for (int r : c.visibleRows()) {
            const QString type = engine::rtrim(c.valueAt(r, c.fieldIndex(QStringLiteral("doctype"))).toText());
            const QString ref = engine::rtrim(c.valueAt(r, c.fieldIndex(QStringLiteral("docref"))).toText());
            if (!type.isEmpty() || !ref.isEmpty()) out << type + QLatin1Char('/') + ref;
        }
        return out;
    };

    // Ctrl+I opens the item; in each list the stored row is changed and a second one typed.
    view->pgframe1->setCurrentWidget(view->pgitem);
    itemFrame()->setCurrentIndex(0);
    itemGrid()->setFocus(Qt::OtherFocusReason);
    keyAtFocus(Qt::Key_I, Qt::ControlModifier);
    for (const List &l : lists) {
        SCOPED_TRACE(l.alias);
        engine::Cursor &c = cur(QString::fromLatin1(l.alias));
        c.goTo(1);
        ASSERT_TRUE(c.replace(QStringLiteral("docref"), Value::text(QStringLiteral("PROMIJENJENO"))));
        c.goTo(2);
        ASSERT_TRUE(c.replace(QStringLiteral("doctype"), Value::text(QStringLiteral("N999"))));
        ASSERT_TRUE(c.replace(QStringLiteral("docref"), Value::text(QStringLiteral("X-1"))));
        editor->setupdatedstatus(true, l.grid);
    }

    // Ctrl+R in the item's entry page undoes the typing: the lists show the stored rows again.
    box("Ctlitemgrossmass")->setFocus(Qt::OtherFocusReason);
    keyAtFocus(Qt::Key_R, Qt::ControlModifier);
    for (const List &l : lists) EXPECT_EQ(rowsOf(l.alias), QStringList{QString::fromLatin1(l.stored)}) << l.alias;

    // The next change of the item is saved with its lists as they were stored.
    itemGrid()->setFocus(Qt::OtherFocusReason);
    keyAtFocus(Qt::Key_I, Qt::ControlModifier);
    typeInto(box("Ctlitemgrossmass"), QStringLiteral("5"), false);
    keyAtFocus(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedNumber(QStringLiteral("SELECT grossmass FROM gditem")), 5);
    for (const List &l : lists) {
        const QString xml = stored(QStringLiteral("SELECT %1 FROM gditem").arg(QString::fromLatin1(l.memo)));
        const QStringList parts = QString::fromLatin1(l.stored).split(QLatin1Char('/'));
        // Texts are stored at their field's width.
        EXPECT_TRUE(xml.contains(QStringLiteral("doctype=\"%1").arg(parts[0]))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(QStringLiteral("docref=\"%1 ").arg(parts[1]))) << xml.toStdString();
        EXPECT_FALSE(xml.contains(QStringLiteral("N999"))) << xml.toStdString();
        EXPECT_FALSE(xml.contains(QStringLiteral("PROMIJENJENO"))) << xml.toStdString();
    }
    viewer->close();
    viewerOwned.release();
}

TEST_P(DeclarationEditor, TheDeclarationsRevertReadsEveryListAgainSoItsUndoneRowsAreNeverSaved)
{
    run(QStringLiteral("INSERT INTO gdhead (uq_id, cguid, locrefnum, decldate, declplace, totalnumitems, totalgrossmass, guaacccode, "
                       "transitcustoff, itinerary) VALUES ('0700000001', 'H1', '6958306241122DS0000001', ?, 'Zagreb', 1, 4, '', ?, ?)"),
        {Value::date(QDate(2022, 12, 12)), Value::memo(QStringLiteral("<VFPData><row custoffrefnum=\"SI001000\"/></VFPData>")),
         Value::memo(QStringLiteral("<VFPData><row ctycode=\"SI\"/></VFPData>"))});
    run(QStringLiteral("INSERT INTO gditem (uq_id, cguid, puq_id, pcguid, itemnum, grossmass, packagesnum, proddoccert) "
                       "VALUES ('0700000011', 'I1', '0700000001', 'H1', '1', 4, 1, ?)"),
        {Value::memo(QStringLiteral("<VFPData><row doctype=\"N380\" docref=\"R-17\"/></VFPData>"))});
    std::unique_ptr<QObject> viewerOwned;
    ncts::browsercontroler *viewer = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFromViewer("EDIT", viewerOwned, viewer));

    const transittest::TypedList lists[] = {
        {"CA__GDHEADTRCUSTOFF", "custoffrefnum", "SI001000", "HU999999", "SELECT transitcustoff FROM gdhead"},
        {"CA__GDHEADITINERARY", "ctycode", "SI", "AT", "SELECT itinerary FROM gdhead"},
        {"CA__GDITEMPRODDOCCERT", "doctype", "N380", "N999", "SELECT proddoccert FROM gditem"},
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.alias);
        ASSERT_TRUE(transittest::typeOverFirstRows(cur(QString::fromLatin1(l.alias)), l));
    }
    typeInto(box("Ctldeclplace1"), QStringLiteral("Split"));
    ASSERT_TRUE(editor->lupdated());

    // Ctrl+R on a header field undoes everything typed since the declaration was opened.
    box("Ctldeclplace1")->setFocus(Qt::OtherFocusReason);
    keyAtFocus(Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(editor->lupdated());
    EXPECT_EQ(text(cur(HEAD), "declplace"), QStringLiteral("Zagreb"));
    for (const auto &l : lists)
        EXPECT_EQ(transittest::listValues(cur(QString::fromLatin1(l.alias)), l.field), QString::fromLatin1(l.stored)) << l.alias;

    // A later change saved writes the lists as they were stored.
    typeInto(box("Ctldeclplace1"), QStringLiteral("Rijeka"));
    saveHeader();
    EXPECT_FALSE(editor->lupdated()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT declplace FROM gdhead")), QStringLiteral("Rijeka"));
    transittest::expectMemosAsStored(lists, [this](const QString &sql) { return stored(sql); });
    viewer->close();
    viewerOwned.release();
}

COMPONENT_TEST_ON_BOTH_ENGINES(DeclarationEditor);

} // namespace
