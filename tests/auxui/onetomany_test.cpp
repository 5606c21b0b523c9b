/*
 * Runs a header-and-items form against a database and checks grids, footer, stored rows and dialog
 * messages after each key press or click. SetUp stores three headers and three items, opens the
 * header cursor "zag", and then opens the items cursor "stav" for the key that bindItems puts into
 * the form's header bag. Form and cursors meet only through alias names in the shared session, so
 * the aliases given to toolbars, boxes and adapters have to agree. Tests that send keys or clicks
 * call open() first, because it initialises the form and waits for an active window. Dialog
 * requests go to an answerer that records the message and returns a preset answer.
 */
#include "../shell/schematestsupport.h"
#include "screenshot.h"

#include "auxui/gridfooter.h"
#include "auxui/onetomany.h"
#include "auxui/onetomany_v2.h"
#include "auxui/recordtoolbar.h"
#include "auxui/sgrid.h"
#include "base/appset.h"
#include "base/cursormodel.h"
#include "base/datacursor.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/propertybag.h"
#include "shell/dialoganswerer.h"

#include <QApplication>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

using engine::Value;

// gtest prints std::string readably, so messages and some compared texts go through this.
std::string str(const QString &s) { return s.toStdString(); }

// iznos keeps two decimals, which lets the tests count expected amounts in whole cents. The
// inserts below leave tip_upd and rbr unset, so values found there later were written by the form
// code.
const char *kTables = R"(
TABLE mf_zag
uq_id I NOT NULL
brdok C(10)
partner C(20)
korisnik C(40)
tip_upd C(1)
datum_upd T
KEY uq_id

TABLE mf_stav
uq_id I NOT NULL
id_zag I
naziv C(20)
iznos N(12,2)
rbr I
KEY uq_id
)";

/// A box that writes what is typed into a field of an alias's current row.
QLineEdit *fieldBox(QWidget *parent, const QString &alias, const QString &field, int tabindex)
{
    auto *box = new QLineEdit(parent);
    // DocForm::box() finds the boxes by this name.
    box->setObjectName(field);
    if (tabindex) box->setProperty("tabindex", tabindex);
    // textEdited fires for typing but not for setText, so filling a box from code writes nothing
    // to the cursor.
    QObject::connect(box, &QLineEdit::textEdited, box, [alias, field](const QString &text) {
        // Looked up on each edit because the boxes are built before the adapters have opened their
        // cursors. The alias must be open by the time anything is typed.
        engine::Cursor *c = engine::DataSession::current().cursor(alias);
        const bool number = field == QStringLiteral("iznos");
        c->replace(field, number ? Value::number(text.toDouble(), 2) : Value::text(text));
    });
    return box;
}

/// The fixture's document: headers "zag", their items "stav" read for the current header.
class DocForm : public auxui::onetomany {
public:
    DocForm()
    {
        // The casts here and for the entry page are unchecked: both pages must have a QVBoxLayout.
        auto *page2 = static_cast<QVBoxLayout *>(pregled->layout());
        page2->insertWidget(0, fieldBox(pregled, QStringLiteral("zag"), QStringLiteral("partner"), 1));
        auto *number = fieldBox(pregled, QStringLiteral("zag"), QStringLiteral("brdok"), 2);
        // Replaces the name "brdok" given by fieldBox. The header test looks for this name and
        // expects the box to be disabled while a stored header is edited.
        number->setObjectName(QStringLiteral("brojdokset1"));
        page2->insertWidget(1, number);
        auto *entry = static_cast<QVBoxLayout *>(unos_stavke->layout());
        // Both boxes go in at position 0, so naziv, inserted last, ends up above iznos, in
        // agreement with their tabindex values 1 and 2.
        entry->insertWidget(0, fieldBox(unos_stavke, QStringLiteral("stav"), QStringLiteral("iznos"), 2));
        entry->insertWidget(0, fieldBox(unos_stavke, QStringLiteral("stav"), QStringLiteral("naziv"), 1));
        tool_zag->ctable = QStringLiteral("zag");
        tool_stav->ctable = QStringLiteral("stav");
        // Gives a new item the key of the current header. Without it the stored item would belong
        // to no header and the item query would not find it again.
        tool_stav->cdefaultvalue = QStringLiteral("id_zag=zag.uq_id");
        // Each entry is alias.field#title#width, closed by a semicolon. The order matters to the
        // footer: iznos is the second entry and is therefore the "column2" summed below.
        stavke->cInitGridString = QStringLiteral("stav.naziv#Naziv#120;stav.iznos#Iznos#90;");
        GRIDFOOTER1->csumcolumns = QStringLiteral("column2");
    }
    // Copies the current header's key to where the item query reads it, as ?oreferenca.id_zag. It
    // has to run after the header row changes and before the items are read; otherwise the items
    // of the previous header come back. With no "zag" cursor, or one at its end, the key is 0.
    void bindItems() override
    {
        engine::Cursor *zag = engine::DataSession::current().cursor(QStringLiteral("zag"));
        header.set(QStringLiteral("id_zag"), zag && !zag->eof() ? *zag->value(QStringLiteral("uq_id")) : Value::integer(0));
    }
    QLineEdit *box(const char *name) { return findChild<QLineEdit *>(QString::fromLatin1(name)); }
    // The parameter object of the "stav" adapter, which is given its address in SetUp.
    engine::PropertyBag header;
};

/// Three stored headers, the first with two items, the second with one, the third with none.
class OneToManyTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be checked here before going on.
        if (HasFatalFailure()) return;
        addTestTables(QString::fromUtf8(kTables));
        if (HasFatalFailure()) return;
        // Here header is an index into the headers list, not a key: {1, "c", 10} belongs to D-2.
        struct Item { int header; const char *naziv; double iznos; };
        for (const char *brdok : {"D-1", "D-2", "D-3"}) {
            const qint64 key = conn.nextKey(QStringLiteral("mf_zag"), QStringLiteral("uq_id")).value_or(0);
            headers << key;
            run(QStringLiteral("INSERT INTO mf_zag (uq_id, brdok, partner) VALUES (?, ?, 'kupac')"), {Value::integer(key), Value::text(QString::fromLatin1(brdok))});
        }
        // D-1 gets 1.50 + 2.25 = 3.75, D-2 gets 10.00 and D-3 stays empty.
        for (const Item &i : {Item{0, "a", 1.5}, Item{0, "b", 2.25}, Item{1, "c", 10}}) {
            const qint64 key = conn.nextKey(QStringLiteral("mf_stav"), QStringLiteral("uq_id")).value_or(0);
            run(QStringLiteral("INSERT INTO mf_stav (uq_id, id_zag, naziv, iznos) VALUES (?, ?, ?, ?)"),
                {Value::integer(key), Value::integer(headers[i.header]), Value::text(QString::fromLatin1(i.naziv)), Value::number(i.iznos, 2)});
        }
        // The form's boxes and bindItems find their cursors through DataSession::current(), so the
        // guard comes before the form.
        guard = std::make_unique<engine::SessionGuard>(session);
        previousConnection = base::oappset().connection;
        base::oappset().connection = &conn;
        // The handler captures this fixture, so TearDown must put the previous one back before the
        // fixture is gone.
        previousAnswerer = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            asked << r.message;
            return answer;
        });
        // The form comes before the adapters because the items adapter takes the form's header bag
        // as its parameter object.
        form = std::make_unique<DocForm>();
        zag = adapter(QStringLiteral("zag"), QStringLiteral("mf_zag"), QStringLiteral("select * from mf_zag order by uq_id"));
        stav = adapter(QStringLiteral("stav"), QStringLiteral("mf_stav"),
                       QStringLiteral("select * from mf_stav where id_zag = ?oreferenca.id_zag order by uq_id"));
        stav->setParameterObject(&form->header);
        // No header has been read yet, so this call only makes sure that id_zag exists in the bag,
        // as 0.
        form->bindItems();
        ASSERT_TRUE(zag->initca());
        // Now the bag gets the key of D-1, the first header by uq_id, and the items read next are
        // a and b.
        form->bindItems();
        ASSERT_TRUE(stav->initca());
    }
    void TearDown() override
    {
        // The form goes first, while the cursors and the connection it works on still exist. The
        // adapters follow, and only then are the session's cursors closed.
        form.reset();
        shell::setDialogAnswerer(previousAnswerer);
        base::oappset().connection = previousConnection;
        stav.reset();
        zag.reset();
        session.closeAll();
        guard.reset();
        other.close();
        AppSchemaTest::TearDown();
    }
    std::unique_ptr<base::datacursor> adapter(const QString &alias, const QString &table, const QString &sql)
    {
        auto a = std::make_unique<base::datacursor>(&conn, session);
        a->setAlias(alias);
        a->setCupdatetable(table);
        a->setCkeyfield(QStringLiteral("uq_id"));
        a->setCsqlparserstring(sql);
        return a;
    }
    void open()
    {
        // The header alias has to be the selected one when the form initialises.
        session.select(QStringLiteral("zag"));
        form->init();
        form->resize(640, 520);
        form->show();
        form->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus checks depend on this wait. The ASSERT leaves open() only, not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->zaglavlj->setFocus();
    }
    engine::Cursor &items() { return *session.cursor(QStringLiteral("stav")); }
    engine::Cursor &headerCursor() { return *session.cursor(QStringLiteral("zag")); }
    // Reads by record number in visible order, so the cursor's current row does not move and can
    // still be checked afterwards. rtrim drops the padding of the C(20) field.
    QStringList itemNames()
    {
        QStringList out;
        for (int recno : items().visibleRows()) out << engine::rtrim(items().valueAt(recno, items().fieldIndex(QStringLiteral("naziv"))).toText());
        return out;
    }
    // Asks the database rather than the cursor, so an item that is entered but not saved is not
    // counted. A failed query gives -1, which cannot be mistaken for a header without items.
    int storedItems(qint64 header)
    {
        const auto rows = conn.query(QStringLiteral("SELECT COUNT(*) FROM mf_stav WHERE id_zag = ?"), {Value::integer(header)});
        return rows && !rows->rows.empty() ? int(rows->rows[0][0].toInteger()) : -1;
    }
    void key(QWidget *to, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(to, k, mods); }

    engine::DataSession session;
    std::unique_ptr<engine::SessionGuard> guard;
    std::unique_ptr<base::datacursor> zag, stav;
    engine::Watch<engine::Connection> previousConnection;
    shell::DialogAnswerer previousAnswerer;
    // A second connection that plays the other user; the test that needs it opens it.
    engine::Connection other;
    QList<qint64> headers;
    QStringList asked;
    // With 2 the delete question is taken as agreed, as the refused and the successful delete both
    // show.
    int answer = 2;
    std::unique_ptr<DocForm> form;
};

} // namespace

// Moving down the header grid refills the items of each header and their total; the items grid
// keeps the width the user gave a column across the refills.
TEST_P(OneToManyTest, HeaderMovesRefillTheItemsAndTheirTotal)
{
    open();
    ASSERT_NE(form->GRIDFOOTER1, nullptr);
    EXPECT_EQ(form->GRIDFOOTER1->cellText(0), QStringLiteral("UKUPNO"));
    // Set once before the first move and checked after every step, so a refill that rebuilt the
    // columns at their initial 120 would be caught.
    form->stavke->horizontalHeader()->resizeSection(0, 211);
    // Totals are held in cents and turned into text by integer division: 375 gives "3,75" and 1000
    // gives "10,00".
    struct Step { QStringList names; int cents; };
    const Step steps[] = {{{"a", "b"}, 150 + 225}, {{"c"}, 1000}, {{}, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The first step needs no key, since the form opens on D-1; each later one moves down a
        // header.
        if (i > 0) key(form->zaglavlj, Qt::Key_Down);
        EXPECT_EQ(itemNames(), steps[i].names);
        EXPECT_EQ(form->stavke->cursorModel()->rowCount(), steps[i].names.size());
        // No items, no total: the footer shows a plain 0.
        const QString total = steps[i].cents == 0 ? QStringLiteral("0")
                                                  : QStringLiteral("%1,%2").arg(steps[i].cents / 100).arg(steps[i].cents % 100, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(str(form->GRIDFOOTER1->cellText(1)), str(total));
        EXPECT_EQ(form->stavke->horizontalHeader()->sectionSize(0), 211);
        if (i == 0) saveScreenshot(*form, QStringLiteral("onetomany"));
    }
}

// Ctrl+N opens the item entry in place; "Snimi" stores the item and a new blank one is ready at
// once; Esc cancels that one. An edit another user's change refuses stays open with the typing.
TEST_P(OneToManyTest, ContinuousItemEntryAndARefusedItemSaveStaysInEditMode)
{
    open();
    key(form->stavke, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(form->editingItem());
    EXPECT_TRUE(form->unos_stavke->isVisible());
    EXPECT_FALSE(form->tool_stav->isVisible());
    EXPECT_FALSE(form->stavke->isEnabled());
    // naziv has tabindex 1, so the entry starts there.
    EXPECT_EQ(QApplication::focusWidget(), form->box("naziv"));
    QTest::keyClicks(form->box("naziv"), QStringLiteral("novo"));
    QTest::keyClicks(form->box("iznos"), QStringLiteral("4.5"));
    saveScreenshot(*form, QStringLiteral("onetomany-item-entry"));
    QTest::mouseClick(form->stavPair->snimi, Qt::LeftButton);
    EXPECT_TRUE(asked.isEmpty()) << str(asked.join('|'));
    // The two fixture items and "novo"; the blank item that follows is not stored.
    EXPECT_EQ(storedItems(headers[0]), 3);
    EXPECT_TRUE(form->editingItem()) << "the next item is ready";
    // a, b, novo and the new blank item.
    EXPECT_EQ(items().visibleCount(), 4);
    // 1.50 + 2.25 + 4.50; the blank item adds nothing.
    EXPECT_EQ(form->GRIDFOOTER1->cellText(1), QStringLiteral("8,25"));
    // Sent to the focused box, as a user's key would be, so it also shows that Esc gets from there
    // to the form.
    key(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->editingItem());
    EXPECT_TRUE(form->isVisible()) << "Esc cancelled the entry, not the form";
    EXPECT_EQ(itemNames(), (QStringList{"a", "b", "novo"}));
    EXPECT_EQ(storedItems(headers[0]), 3);

    // Another workstation renames item "a" while it is edited.
    items().goTop();
    // The change goes past the open cursor, which still holds "a" as the old value. The save below
    // therefore meets a row that is no longer what was read.
    ASSERT_TRUE(db_->open(other)) << str(db_->error());
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE mf_stav SET naziv = 'tuđe' WHERE naziv = 'a'"))) << str(other.lastError());
    key(form->stavke, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(form->editingItem());
    form->box("naziv")->clear();
    QTest::keyClicks(form->box("naziv"), QStringLiteral("x"));
    QTest::mouseClick(form->stavPair->snimi, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral(" Podatak postoji promjena nije snimljena ! \n"))) << str(asked[0]);
    EXPECT_TRUE(form->editingItem());
    EXPECT_TRUE(form->unos_stavke->isVisible());
    EXPECT_EQ(form->box("naziv")->text(), QStringLiteral("x"));
    // The typing has to survive in the cursor as well as in the box, or a second attempt to save
    // would store something else.
    EXPECT_EQ(engine::rtrim(items().value(QStringLiteral("naziv"))->toText()), QStringLiteral("x"));
    QTest::mouseClick(form->stavPair->odustajem, Qt::LeftButton);
    EXPECT_FALSE(form->editingItem());
    EXPECT_FALSE(items().hasPendingChanges());
}

// A new header edited in place and cancelled goes, and the items follow the header current
// again; editing a header disables its document number and "Snimi" stores it stamped.
TEST_P(OneToManyTest, ANewHeaderCancelledGoesAndAnEditedOneIsStored)
{
    open();
    QTest::mouseClick(form->tool_zag->button(QStringLiteral("add")), Qt::LeftButton);
    ASSERT_TRUE(form->editingHeader());
    EXPECT_EQ(form->Pageframe_zag->currentIndex(), 1);
    EXPECT_TRUE(form->zagPair->isVisible());
    EXPECT_FALSE(form->tool_stav->isVisible());
    EXPECT_FALSE(form->Pageframe_zag->widget(0)->isEnabled());
    // Three stored headers and the new one, which has no items yet.
    EXPECT_EQ(headerCursor().visibleCount(), 4);
    EXPECT_TRUE(itemNames().isEmpty());
    EXPECT_TRUE(form->box("brojdokset1")->isEnabled());
    saveScreenshot(*form, QStringLiteral("onetomany-header-entry"));
    QTest::mouseClick(form->zagPair->odustajem, Qt::LeftButton);
    EXPECT_FALSE(form->editingHeader());
    EXPECT_EQ(headerCursor().visibleCount(), 3);
    EXPECT_EQ(form->Pageframe_zag->currentIndex(), 0);
    EXPECT_TRUE(form->tool_stav->isVisible());
    EXPECT_FALSE(form->box("partner")->isEnabled());
    // Which header is current after the cancel is left open; the check is that the items shown
    // belong to it.
    const QString current = engine::rtrim(headerCursor().value(QStringLiteral("brdok"))->toText());
    const QHash<QString, QStringList> itemsOf = {{QStringLiteral("D-1"), {QStringLiteral("a"), QStringLiteral("b")}},
                                                 {QStringLiteral("D-2"), {QStringLiteral("c")}}, {QStringLiteral("D-3"), {}}};
    ASSERT_TRUE(itemsOf.contains(current)) << str(current);
    EXPECT_EQ(itemNames(), itemsOf.value(current)) << str(current);

    // The cursor is moved from code, not through the grid, so the items are refreshed explicitly.
    headerCursor().goTop();
    form->refresh_stavke();
    QTest::mouseClick(form->tool_zag->button(QStringLiteral("edit")), Qt::LeftButton);
    ASSERT_TRUE(form->editingHeader());
    EXPECT_FALSE(form->box("brojdokset1")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->box("partner"));
    // The box writes its whole text into the field on each key, so the stored partner is expected
    // to be " d.o.o.", in place of "kupac".
    QTest::keyClicks(form->box("partner"), QStringLiteral(" d.o.o."));
    QTest::mouseClick(form->zagPair->snimi, Qt::LeftButton);
    EXPECT_FALSE(form->editingHeader());
    const auto rows = conn.query(QStringLiteral("SELECT partner, tip_upd FROM mf_zag WHERE brdok = 'D-1'"));
    ASSERT_TRUE(rows && rows->rows.size() == 1);
    EXPECT_EQ(engine::rtrim(rows->rows[0][0].toText()), QStringLiteral(" d.o.o."));
    EXPECT_EQ(engine::rtrim(rows->rows[0][1].toText()), QStringLiteral("U"));
}

// Without totals the footer goes when the form opens; a refused item delete says so and the
// item comes back.
TEST_P(OneToManyTest, WithoutTotalsNoFooterAndARefusedItemDeleteBringsTheItemBack)
{
    // Must be set before open(), because the footer is removed while the form opens.
    form->calctotal = false;
    open();
    EXPECT_EQ(form->GRIDFOOTER1, nullptr);
    EXPECT_EQ(form->findChild<auxui::gridfooter *>(), nullptr);
    // A handler that returns false makes the commit fail the same way on both engines, without
    // touching the database.
    stav->setCommitHandler([](base::datacursor &) { return false; });
    // Starts on b, so the check below shows that the item comes back as the current row too, not
    // just in the list.
    items().goBottom();
    key(form->stavke, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Sigurni ste da želite obrisati zapis ?"), QStringLiteral(" Brisanje nije uspjelo ! ")}));
    EXPECT_EQ(itemNames(), (QStringList{"a", "b"}));
    EXPECT_EQ(engine::rtrim(items().value(QStringLiteral("naziv"))->toText()), QStringLiteral("b"));
    // An empty handler restores the ordinary commit, and the same key now deletes b for good.
    stav->setCommitHandler({});
    asked.clear();
    key(form->stavke, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(storedItems(headers[0]), 1);
    EXPECT_EQ(itemNames(), QStringList{QStringLiteral("a")});
}

// The aggregate clause over the items: sums and averages of amounts in whole cents against
// integers, counts, the smallest and largest; the items keep their row. An empty clause changes
// nothing; one with an item that cannot be read is refused, named, and nothing changes.
TEST_P(OneToManyTest, TheAggregateClauseTotalsTheItemsInWholeCents)
{
    // With the fixture's 375 cents these make 126090 cents over 11 items.
    const int grid[] = {1, 5, 10, 33, 99, 105, 1999, 123456, 7};
    qint64 sum = 150 + 225;
    int count = 2;
    for (int cents : grid) {
        const qint64 key = conn.nextKey(QStringLiteral("mf_stav"), QStringLiteral("uq_id")).value_or(0);
        run(QStringLiteral("INSERT INTO mf_stav (uq_id, id_zag, naziv, iznos) VALUES (?, ?, 'x', ?)"),
            {Value::integer(key), Value::integer(headers[0]), Value::number(cents / 100.0, 2)});
        sum += cents;
        ++count;
    }
    // This form has no header bag of its own in use here: the items adapter still reads its key
    // from form->header, which holds D-1.
    auxui::onetomany_v2 v2;
    v2.tool_zag->ctable = QStringLiteral("zag");
    v2.tool_stav->ctable = QStringLiteral("stav");
    session.select(QStringLiteral("zag"));
    v2.init();
    // The new rows were inserted after SetUp had read two items, so finding all 11 shows that they
    // were read again.
    ASSERT_EQ(items().visibleCount(), count);
    EXPECT_EQ(v2.GRIDFOOTER1, nullptr);
    items().goTop();
    // The fourth row is neither the first nor the last, so a scan that failed to restore the row
    // would be noticed.
    items().skip(3);
    const int row = items().recno();
    session.select(QStringLiteral("zag"));

    EXPECT_TRUE(v2.calculate_all_stav(QString()));
    EXPECT_TRUE(v2.ukupno->text().isEmpty());
    EXPECT_TRUE(v2.results.isEmpty());

    // Function names are accepted in either case, and a target may be a control of the form or a
    // plain name. Results are kept under the upper-case target, so "thisform.ukupno" is found as
    // "THISFORM.UKUPNO" and also fills the ukupno box.
    const QString clause = QStringLiteral("SUM(iznos) TO thisform.ukupno, count(naziv) TO broj, AVG(iznos * 1) TO prosjek, "
                                          "MIN(iznos) TO najmanji, MAX(iznos) TO najveci");
    ASSERT_TRUE(v2.calculate_all_stav(clause));
    // Rounding to whole cents first keeps binary fractions out of the comparison.
    const auto cents = [&](const char *target) { return std::llround(v2.results.value(QString::fromLatin1(target)).toNumber() * 100); };
    EXPECT_EQ(cents("THISFORM.UKUPNO"), sum);
    EXPECT_EQ(v2.ukupno->text(), QStringLiteral("%1,%2").arg(sum / 100).arg(sum % 100, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(v2.results.value(QStringLiteral("BROJ")).toInteger(), count);
    // Adding half the divisor rounds in integers: (2 * 126090 + 11) / 22 = 11463, for an exact
    // average of 11462.73 cents.
    EXPECT_EQ(cents("PROSJEK"), (2 * sum + count) / (2 * count)) << "half a cent away from zero";
    EXPECT_EQ(cents("NAJMANJI"), 1);
    EXPECT_EQ(cents("NAJVECI"), 123456);
    EXPECT_EQ(items().recno(), row);
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("zag"));

    const QString before = v2.ukupno->text();
    // The first item of this clause is valid on its own, yet the box must keep its old text: the
    // whole clause is read before anything is written.
    EXPECT_FALSE(v2.calculate_all_stav(QStringLiteral("SUM(iznos) TO ukupno, ZBROJ(iznos) TO x")));
    EXPECT_FALSE(v2.calculate_all_stav(QStringLiteral("SUM(iznos +) TO ukupno")));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("\"ZBROJ(iznos) TO x\""))) << str(asked[0]);
    EXPECT_TRUE(asked[1].contains(QStringLiteral("\"SUM(iznos +) TO ukupno\""))) << str(asked[1]);
    EXPECT_EQ(v2.ukupno->text(), before);
    EXPECT_FALSE(v2.results.contains(QStringLiteral("X")));

    // Numbering writes 1, 2, 3 ... in the items' order and keeps the row.
    session.select(QStringLiteral("stav"));
    ASSERT_TRUE(v2.replace_redbr(QStringLiteral("rbr")));
    QList<qint64> numbers;
    // Read by record number in visible order, which leaves the current row alone for the last
    // check.
    for (int r : items().visibleRows()) numbers << items().valueAt(r, items().fieldIndex(QStringLiteral("rbr"))).toInteger();
    QList<qint64> expected;
    for (int i = 1; i <= count; ++i) expected << i;
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(items().recno(), row);
}

// Without items the clause totals nothing and leaves the items cursor at its end.
TEST_P(OneToManyTest, TheAggregateClauseOverNoItems)
{
    // Points the item query at D-3 without moving the header cursor; the requery then finds no
    // rows.
    form->header.set(QStringLiteral("id_zag"), Value::integer(headers[2]));
    ASSERT_TRUE(stav->requeryca(true));
    auxui::onetomany_v2 v2;
    v2.tool_zag->ctable = QStringLiteral("zag");
    v2.tool_stav->ctable = QStringLiteral("stav");
    session.select(QStringLiteral("zag"));
    v2.init();
    ASSERT_EQ(items().visibleCount(), 0);
    ASSERT_TRUE(v2.calculate_all_stav(QStringLiteral("SUM(iznos) TO ukupno, COUNT(naziv) TO broj")));
    EXPECT_EQ(v2.ukupno->text(), QStringLiteral("0")) << "no amounts, no decimals: as the totals footer shows it";
    EXPECT_EQ(v2.results.value(QStringLiteral("BROJ")).toInteger(), 0);
    EXPECT_TRUE(items().eof());
    session.select(QStringLiteral("stav"));
    // Numbering no rows counts as success and must not leave an edit behind.
    EXPECT_TRUE(v2.replace_redbr(QStringLiteral("rbr")));
    EXPECT_FALSE(items().hasPendingChanges());
}

// TEST_P bodies run only once the suite is instantiated, here for both database engines.
DBTEST_ON_BOTH_ENGINES(OneToManyTest);
