/*
 * Drives the lookup combo, the lookup box that opens a form, the memo list and the tick list as a
 * user would, and checks what they leave in widgets, form properties and cursors. The combo tests
 * run against fixture tables, with a query that fills the list and a target string that spreads
 * the picked row over the form. The other tests need no tables: they register a small dialog,
 * create a cursor in memory or build the widget alone. Where a modal dialog blocks the caller, a
 * zero timer queued beforehand does the clicking from inside the dialog's own event loop.
 */
#include "screenshot.h"
#include "userfixture.h"

#include "auxui/lookupcontrols.h"

#include "base/datacursor.h"
#include "base/querycursor.h"
#include "engine/cursor.h"
#include "shell/classregistry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using engine::Value;

QStringList items(const QComboBox &combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i) out << combo.itemText(i);
    return out;
}

/// Groups the fixture tables hold: three groups, the memberships of ANA in two of them.
class LookupTest : public UserTablesTest {
protected:
    void SetUp() override
    {
        UserTablesTest::SetUp();
        // A fatal assertion in the base set-up returns only from that function, so without this
        // check the inserts would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        for (const auto &[code, name] : {std::pair{"G1", "Uprava"}, {"G2", "Carina"}, {"G3", "Skladište"}})
            insert(QStringLiteral("kornivo"), QStringLiteral("uq_id"), {"sifkornivo", "naziv"},
                   {Value::text(QString::fromUtf8(code)), Value::text(QString::fromUtf8(name))});
        // The form: the combo, the box its stored values fill and a property of the form.
        form.setObjectName(QStringLiteral("frmtest"));
        // A dynamic property, not a widget. The target string below writes it as "cnaziv" and the
        // box as "sifkornivo", so both are reached only if letter case is ignored.
        form.setProperty("cNaziv", QStringLiteral("staro"));
        auto *layout = new QVBoxLayout(&form);
        combo = new auxui::lookup_combo(&form);
        combo->setObjectName(QStringLiteral("Lookup_kornivo"));
        box = new QLineEdit(&form);
        box->setObjectName(QStringLiteral("sifKornivo"));
        box->setText(QStringLiteral("prije"));
        layout->addWidget(combo);
        layout->addWidget(box);
        // The order by code fixes the list as G1, G2, G3; the expected item lists and the arrow
        // key steps below depend on it.
        combo->cselect = QStringLiteral("SELECT naziv, sifkornivo FROM kornivo ORDER BY sifkornivo");
        // Each pair is field=target. The last one names a path where the form has no object; the
        // tests expect it to be passed over, with the other two targets filled and no fatal end
        // counted.
        combo->storedvalues = QStringLiteral("sifkornivo=this.parent.sifkornivo,naziv=this.parent.cnaziv,"
                                             "sifkornivo=this.parent.nema.box");
    }
    // Owns the combo and the box as their parent, so the raw pointers below need no delete.
    QWidget form;
    auxui::lookup_combo *combo = nullptr;
    QLineEdit *box = nullptr;
};

TEST_P(LookupTest, TheComboListsTheQueryAndItsExtraEntriesAndStartsOnTheRightOne)
{
    // Right after a fill with extra entries the targets take the last extra row: its first field
    // holds the entry, the others are empty.
    struct Case { QString additem; QStringList shown; QString current; QString code; QString name; } const cases[] = {
        {QStringLiteral("*"), {"Uprava", "Carina", "Skladište", "*"}, QStringLiteral("*"), QString(), QStringLiteral("*")},
        {QString(), {"Uprava", "Carina", "Skladište"}, QStringLiteral("Uprava"), QStringLiteral("G1"), QStringLiteral("Uprava")},
        {QStringLiteral("a;;b"), {"Uprava", "Carina", "Skladište", "a", "b"}, QStringLiteral("a"), QString(), QStringLiteral("b")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.additem.toStdString());
        // The same combo serves every case, so selection and entries are emptied first. The target
        // texts are not reset: the third case finds "G1" in the box from the second and must blank
        // it.
        combo->setCurrentIndex(-1);
        combo->clear();
        combo->cadditem = k.additem;
        combo->start();
        // For "a;;b" the empty part between the semicolons gives no entry, so three rows plus two
        // extras make five items.
        EXPECT_EQ(items(*combo), k.shown);
        EXPECT_EQ(combo->value(), k.current);
        EXPECT_EQ(box->text(), k.code);
        EXPECT_EQ(form.property("cNaziv").toString(), k.name);
        EXPECT_EQ(combo->cfrstfild.toLower(), QStringLiteral("naziv"));
        EXPECT_TRUE(combo->cthisalias.startsWith(QStringLiteral("lc")));
    }
    // The list cursor goes with the combo.
    const QString alias = combo->cthisalias;
    // The alias was copied beforehand because the combo's own string is gone after the delete;
    // this check proves the cursor existed, so the null afterwards means something.
    ASSERT_NE(session.cursor(alias), nullptr);
    delete combo;
    EXPECT_EQ(session.cursor(alias), nullptr);
    EXPECT_EQ(fatalEnds, 0);
}

TEST_P(LookupTest, PickingAnEntryFillsTheTargetsAndTheBoundFieldWhenItsCursorIsOpen)
{
    QString error;
    engine::Cursor *folder = session.create(QStringLiteral("vfolder"), QStringLiteral("naziv_kornivo C(30)"), &error);
    ASSERT_TRUE(folder) << error.toStdString();
    folder->append();
    // Set before the combo starts, so that it must open on the second entry instead of the first.
    folder->replace(0, Value::text(QStringLiteral("Carina")));
    combo->crecordsource = QStringLiteral("vfolder.naziv_kornivo");
    combo->start();
    EXPECT_EQ(combo->value(), QStringLiteral("Carina")) << "the bound field is shown";
    EXPECT_EQ(box->text(), QStringLiteral("G2"));
    form.show();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->value(), QStringLiteral("Skladište"));
    EXPECT_EQ(box->text(), QStringLiteral("G3"));
    EXPECT_EQ(form.property("cNaziv").toString(), QStringLiteral("Skladište"));
    // The field is C(30), so its text is trimmed before it is compared with the shorter name.
    EXPECT_EQ(folder->value(0).toText().trimmed(), QStringLiteral("Skladište"));
    saveScreenshot(form, QStringLiteral("lookup-combo"));

    // With the bound field's cursor closed, a pick changes only the targets.
    session.close(QStringLiteral("vfolder"));
    // Moves from the third entry back to the second, hence G2; the check after it makes sure the
    // pick did not open the cursor again.
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(box->text(), QStringLiteral("G2"));
    EXPECT_EQ(session.cursor(QStringLiteral("vfolder")), nullptr);
}

/// The fixture's lookup form: Enter hands back a user's record to the opener, Esc nothing.
class UserLookupForm : public QDialog {
public:
    explicit UserLookupForm(QWidget *parent) : QDialog(parent) { setObjectName(QStringLiteral("d_korisnik")); }
    // Static because the registry creates the dialog and the test holds no pointer to it; the last
    // value stays readable after the dialog has closed.
    static inline QString table;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Read before the key is examined, so the Esc case records the table too.
        table = property("clookuptable").toString();
        if (event->key() == Qt::Key_Return) {
            auto *opener = qobject_cast<auxui::lookup_doform *>(property("LOOKUPOBJ").value<QObject *>());
            ASSERT_TRUE(opener);
            // One row per field, name in column 0 and value in column 1. The opener takes KORISNIK
            // for its own box through clookupreturnvalue and IME for the target in storedvalues.
            opener->returnarray = engine::Array::twoDim(2, 2);
            opener->returnarray.at(0, 0) = Value::text(QStringLiteral("KORISNIK"));
            opener->returnarray.at(0, 1) = Value::text(QStringLiteral("ANA"));
            opener->returnarray.at(1, 0) = Value::text(QStringLiteral("IME"));
            opener->returnarray.at(1, 1) = Value::text(QStringLiteral("Ana Anić"));
            accept();
            return;
        }
        // Esc ends up here, and QDialog rejects on it, leaving the opener's array untouched.
        QDialog::keyPressEvent(event);
    }
};

TEST(LookupDoform, EscChangesNothingAndAChoiceFillsTheBoxAndTargets)
{
    // Registered in lower case but asked for as "D_KORISNIK" below. The registry outlives the
    // test, so the entry is removed at the end.
    shell::ClassRegistry::addWidget(QStringLiteral("auxui"), QStringLiteral("d_korisnik"),
                                    [](QWidget *parent) { return new UserLookupForm(parent); });
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *lookup = new auxui::lookup_doform(&form);
    auto *ime = new QLineEdit(&form);
    ime->setObjectName(QStringLiteral("ime"));
    ime->setText(QStringLiteral("prije"));
    layout->addWidget(lookup);
    layout->addWidget(ime);
    lookup->clookupform = QStringLiteral("D_KORISNIK");
    lookup->clookuptable = QStringLiteral("wxtuser");
    lookup->clookupreturnvalue = QStringLiteral("korisnik");
    lookup->storedvalues = QStringLiteral("ime=this.parent.IME");
    lookup->ltxt->setText(QStringLiteral("staro"));
    form.show();
    // Order matters: Esc comes first, while both boxes still hold their starting texts, and the
    // choice then overwrites them.
    struct Case { Qt::Key key; bool byF5; QString shown; QString ime; } const cases[] = {
        {Qt::Key_Escape, false, QStringLiteral("staro"), QStringLiteral("prije")},
        {Qt::Key_Return, true, QStringLiteral("ANA"), QStringLiteral("Ana Anić")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(int(k.key));
        // Must be queued before the click or F5, which return only once the dialog is closed. That
        // also keeps the captured references valid while the timer runs.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_TRUE(modal);
            QTest::keyClick(modal, k.key);
        });
        if (k.byF5) {
            lookup->lookupcommand->setFocus();
            QTest::keyClick(lookup->lookupcommand, Qt::Key_F5);
        } else {
            QTest::mouseClick(lookup->lookupcommand, Qt::LeftButton);
        }
        EXPECT_EQ(lookup->ltxt->text(), k.shown);
        EXPECT_EQ(ime->text(), k.ime);
        EXPECT_EQ(UserLookupForm::table, QStringLiteral("wxtuser"));
    }
    EXPECT_FALSE(lookup->ltxt->isEnabled());
    shell::ClassRegistry::remove(QStringLiteral("auxui"), QStringLiteral("d_korisnik"));
}

TEST(ListMemo, LinesOfTheTextBecomeItemsAndTheButtonsRebuildTheValue)
{
    engine::DataSession session;
    // Makes the local session the current one, through which the widget can find "cnapomena.tekst"
    // by name.
    engine::SessionGuard guard(session);
    QString error;
    engine::Cursor *c = session.create(QStringLiteral("cnapomena"), QStringLiteral("tekst M"), &error);
    ASSERT_TRUE(c) << error.toStdString();
    c->append();
    // Splits into "x", an empty line and "  y ". The empty line is dropped and the blanks are
    // trimmed, leaving two items, each followed by a carriage return in listvalue, the last one
    // too.
    const QString source = QStringLiteral("x\r\n\r\n  y \r\n");
    c->replace(0, Value::memo(source));
    auxui::listmemo memo;
    memo.memovalue = QStringLiteral("cnapomena.tekst");
    memo.start();
    memo.show();
    EXPECT_EQ(memo.list->count(), 2);
    EXPECT_EQ(memo.listvalue, QStringLiteral("x\ry\r"));

    // The steps build on each other: blanks alone add nothing, "novi " is added trimmed, the
    // delete removes just that item, and the last button empties the list.
    struct Step { QString typed; QPushButton *button; QString value; } const steps[] = {
        {QStringLiteral("   "), memo.cmdadd, QStringLiteral("x\ry\r")},
        {QStringLiteral("novi "), memo.cmdadd, QStringLiteral("x\ry\rnovi\r")},
        {QString(), memo.cmddel, QStringLiteral("x\ry\r")}, // the added item is the selected one
        {QString(), memo.cmddelall, QString()},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.button->text().toStdString());
        if (!s.typed.isEmpty()) {
            memo.addvalue->setFocus();
            QTest::keyClicks(memo.addvalue, s.typed);
        }
        QTest::mouseClick(s.button, Qt::LeftButton);
        EXPECT_EQ(memo.listvalue, s.value);
    }
    EXPECT_EQ(memo.list->count(), 0);
    EXPECT_EQ(c->value(0).toText(), source) << "the source is never written";
    EXPECT_EQ(memo.addvalue->maxLength(), 30);
}

TEST(MSelectList, OkGivesTheTickedItemsAndOdustajemNone)
{
    // The second case ticks the same rows but cancels, so an empty result shows that the ticks
    // were discarded.
    struct Case { bool ok; QStringList selected; } const cases[] = {{true, {"prvi", "treći"}}, {false, {}}};
    for (const Case &k : cases) {
        auxui::mselectlist form;
        form.listboxitem->addItems({"prvi", "drugi", "treći"});
        QTimer::singleShot(0, [&] {
            for (int row : {0, 2}) {
                // The rectangle is in viewport coordinates, so the click goes to the viewport. It
                // is taken inside the timer, when the dialog is already open, and the plain click
                // on row 2 must leave row 0 ticked.
                const QRect r = form.listboxitem->visualItemRect(form.listboxitem->item(row));
                QTest::mouseClick(form.listboxitem->viewport(), Qt::LeftButton, {}, r.center());
            }
            saveScreenshot(form, QStringLiteral("mselectlist"));
            QTest::mouseClick(k.ok ? form.ok : form.odustajem, Qt::LeftButton);
        });
        form.exec();
        EXPECT_EQ(form.selected(), k.selected);
    }
}

// TEST_P bodies run only when instantiated; the plain TEST cases above do not depend on this line.
DBTEST_ON_BOTH_ENGINES(LookupTest);

} // namespace
