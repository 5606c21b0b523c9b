/*
 * Checks the text box that looks its value up in a table: the seek and its colouring, the filling
 * of other controls from the found record, the check on leaving, and the lookup form opened with
 * F5. The fixture sets up one box that seeks in valuta by sifra, and each test changes only the
 * properties it needs. A seek leaves its row count in seekresult and the record in returnarray,
 * from which storedvalues then feeds the targets. A work area named moje stays selected
 * throughout, to show that the box does not disturb its caller.
 */
#include "querytestsupport.h"

#include "base/textnumprocs.h"
#include "base/ubxtextbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using engine::Value;

// The value includes alpha, so opaque black compares as 0xFF000000.
QRgb textColour(const base::ubxtextbox &box, QPalette::ColorGroup group)
{
    return box.palette().color(group, QPalette::Text).rgba();
}

class UbxTextBoxTest : public QueryTest {
protected:
    void SetUp() override
    {
        QueryTest::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, so without this
        // check the code below would run on a half-made session.
        if (HasFatalFailure()) return;
        box = new base::ubxtextbox(&form);
        box->setObjectName(QStringLiteral("txtsifra"));
        box->seeklookup = true;
        box->clookuptable = QStringLiteral("valuta");
        // this.value stands for the text of the box and is bound as a value; the rest of the
        // condition is SQL on the columns of clookuptable.
        box->seeklookupstring = QStringLiteral("this.value=sifra");
        // A work area of the caller that the seek must leave selected with its order.
        engine::Cursor *own = session.create(QStringLiteral("moje"), QStringLiteral("a C(5)"));
        ASSERT_NE(own, nullptr);
        ASSERT_TRUE(own->addTag(QStringLiteral("a"), QStringLiteral("a")));
        ASSERT_TRUE(own->setOrder(QStringLiteral("a")));
    }
    void TearDown() override
    {
        // Lookup forms are registered by a static call, not per box, and the handler of the F5
        // test captures its locals by reference. The empty handler replaces it so that no later
        // test can call into a finished one.
        base::ubxtextbox::registerLookupForm(QStringLiteral("d_valuta"), {});
        QueryTest::TearDown();
    }

    void pressKey(int key)
    {
        // Only Escape carries its character as text. sendEvent() delivers at once and does not
        // take ownership, so the event can live on the stack.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Escape ? QStringLiteral("\x1b") : QString());
        QApplication::sendEvent(box, &press);
    }

    // The form is the parent of the box and deletes it, so box is never deleted here.
    QWidget form;
    base::ubxtextbox *box = nullptr;
};

TEST_P(UbxTextBoxTest, SeekBindsTheValueAndColoursTheOutcome)
{
    // A second EUR row, so that one of the seeks below finds two records.
    insertValuta(QStringLiteral("EUR"), QStringLiteral("Euro 2"), 1, 1, QDate(), QDateTime(), true);
    // The colour marks an error when the outcome is not the one iffoundtrue asks for: GBP with no
    // rows is an error if it must exist and fine if it must not. The last two values contain
    // quotes and must simply find nothing, without ending the program or matching other rows,
    // because the text is bound and not pasted into the statement.
    struct Case {
        const char *value;
        bool iffoundtrue;
        int rows;
        bool error;
    } cases[] = {
        {"USD", true, 1, false},  {"GBP", true, 0, true},   {"EUR", false, 2, true},
        {"GBP", false, 0, false}, {"O'X", true, 0, true},   {"' OR 1=1 --", true, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        box->setText(QString::fromUtf8(c.value));
        box->iffoundtrue = c.iffoundtrue;
        box->lookupseek();
        EXPECT_EQ(box->seekresult, c.rows);
        const QRgb expected = c.error ? base::ubxtextbox::kErrorColor : 0xFF000000;
        EXPECT_EQ(textColour(*box, QPalette::Active), expected);
        // A disabled box draws with its own colour group, so the outcome has to be set in both.
        EXPECT_EQ(textColour(*box, QPalette::Disabled), expected);
        EXPECT_EQ(session.selectedAlias(), QStringLiteral("moje"));
        EXPECT_EQ(session.cursor(QStringLiteral("moje"))->order().toUpper(), QStringLiteral("A"));
        // The cursor used for the seek must be closed again.
        EXPECT_EQ(session.aliases(), QStringList{QStringLiteral("moje")});
    }
    EXPECT_EQ(fatalEnds, 0);
}

TEST_P(UbxTextBoxTest, QuotedLiteralsOfTheConditionAreUpperCased)
{
    // The literal is in lower case on purpose: it can match the stored CHF only once it has been
    // upper-cased.
    box->seeklookupstring = QStringLiteral("sifra='chf' and this.value=naziv");
    box->setText(QStringLiteral("FRANAK"));
    box->lookupseek();
    EXPECT_EQ(box->seekresult, 0); // the whole condition is upper-cased, the bound value is not
    box->setText(QStringLiteral("Franak"));
    box->lookupseek();
    EXPECT_EQ(box->seekresult, 1);
}

TEST_P(UbxTextBoxTest, FoundRecordFillsReturnArrayAndStoredTargets)
{
    auto *naziv = new QLineEdit(&form);
    naziv->setObjectName(QStringLiteral("txtnaziv"));
    auto *aktivan = new QCheckBox(&form);
    aktivan->setObjectName(QStringLiteral("chkaktivan"));
    aktivan->setCheckable(true);
    form.setProperty("cnaziv", QString());
    // The pairs are worked off from left to right. cnaziv first receives the code EUR and is then
    // overwritten by the last pair; the pair aimed at txtnema, which does not exist on the form,
    // must not stop the ones after it.
    box->storedvalues = QStringLiteral("naziv=this.parent.txtnaziv,aktivan=this.parent.chkaktivan,"
                                       "sifra=this.parent.cnaziv,nema=this.parent.txtnema,nepostoji=this.parent.cnaziv");
    box->setText(QStringLiteral("EUR"));
    box->lookupseek();
    ASSERT_EQ(box->seekresult, 1);
    EXPECT_EQ(base::MYASCAN2(box->returnarray, QStringLiteral("NAZIV")).toText().trimmed(), QStringLiteral("Euro"));
    // The seek upper-cases the list in place, yet the targets are still found under their
    // lower-case object names.
    EXPECT_EQ(box->storedvalues, box->storedvalues.toUpper());
    EXPECT_EQ(naziv->text().trimmed(), QStringLiteral("Euro"));
    EXPECT_TRUE(aktivan->isChecked());
    // The last pair names a field the result lacks: the property receives false.
    EXPECT_EQ(form.property("cnaziv"), QVariant(false));

    box->setText(QStringLiteral("XXX"));
    box->lookupseek();
    // A seek without a result puts a logical false into the first element, so the EUR record is no
    // longer there to be read.
    const Value first = box->returnarray.at(0, 0);
    EXPECT_TRUE(first.isLogical() && !first.toBool());
}

TEST_P(UbxTextBoxTest, LeavingRefusesAFailedCheckUnlessEscaped)
{
    box->alertmessage = true;
    box->setText(QStringLiteral("GBP"));
    EXPECT_FALSE(box->Valid());
    ASSERT_EQ(notices.log.size(), 1);
    EXPECT_EQ(notices.log.last(), QStringLiteral("box[Greška|16]:Podatak koji ste upisali ne postoji !"));

    // The same check turned round: EUR exists, so now it is refused, with the other message.
    box->iffoundtrue = false;
    box->setText(QStringLiteral("EUR"));
    EXPECT_FALSE(box->Valid());
    EXPECT_EQ(notices.log.last(), QStringLiteral("box[Greška|16]:Podatak koji ste upisali već postoji !"));

    // EUR still fails the check, but after Escape the box may be left, and without a message: the
    // log stays at two entries to the end.
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(box->Valid());
    box->alertmessage = false;
    box->setText(QStringLiteral("a"));
    EXPECT_TRUE(box->Valid());
    EXPECT_EQ(notices.log.size(), 2);

    box->lsifranton = true; // no seek while the lookup form is open
    // Seven is a marker that no seek on this data would produce; finding it unchanged shows that
    // none ran.
    box->seekresult = 7;
    EXPECT_TRUE(box->Valid());
    EXPECT_EQ(box->seekresult, 7);
}

TEST_P(UbxTextBoxTest, TransformReplacesTheValueBeforeTheSeek)
{
    // The transformed text is written back to the box and used for the seek, which is why the
    // result is the one row of CHF.
    box->transformthisvalue = QStringLiteral("upper(this.value)");
    box->setText(QStringLiteral("chf"));
    EXPECT_TRUE(box->Valid());
    EXPECT_EQ(box->text(), QStringLiteral("CHF"));
    EXPECT_EQ(box->seekresult, 1);
}

TEST_P(UbxTextBoxTest, F5PassesFiveArgumentsAndTakesTheChosenRecord)
{
    struct Call {
        base::ubxtextbox *caller;
        QString table, order, filter;
        std::optional<Value> ref;
    };
    std::vector<Call> calls;
    // Captured by reference, so changing it later decides whether the registered handler makes a
    // choice or returns as if closed.
    bool choose = true;
    base::ubxtextbox::registerLookupForm(
        QStringLiteral("D_VALUTA"), [&](base::ubxtextbox *caller, const QString &table, const QString &order,
                                        const QString &filter, const std::optional<Value> &ref) {
            calls.push_back({caller, table, order, filter, ref});
            // The flag is up while the form is open, which keeps Valid() from seeking in the
            // meantime, and must be down again once F5 has been handled.
            EXPECT_TRUE(caller->lsifranton);
            if (!choose) return;
            // A choice is handed back as one row per field, with the upper-case name in the first
            // column and the value in the second. clookupreturnvalue picks the row for the box,
            // here SIFRA and so CHF, and storedvalues takes the others.
            caller->returnarray = engine::Array::twoDim(2, 2);
            caller->returnarray.at(0, 0) = Value::text(QStringLiteral("SIFRA"));
            caller->returnarray.at(0, 1) = Value::text(QStringLiteral("CHF"));
            caller->returnarray.at(1, 0) = Value::text(QStringLiteral("NAZIV"));
            caller->returnarray.at(1, 1) = Value::text(QStringLiteral("Franak"));
        });
    box->llookup = true;
    box->clookupform = QStringLiteral("d_valuta");
    box->clookuporder = QStringLiteral("sifra");
    box->clookupfilter = QStringLiteral("aktivan");
    box->clookupreturnvalue = QStringLiteral("sifra");
    box->storedvalues = QStringLiteral("naziv=this.parent.cnaziv");
    form.setProperty("cnaziv", QString());
    box->setText(QStringLiteral("EUR"));

    pressKey(Qt::Key_F5);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caller, box);
    EXPECT_EQ(calls[0].table, QStringLiteral("valuta"));
    EXPECT_EQ(calls[0].order, QStringLiteral("sifra"));
    EXPECT_EQ(calls[0].filter, QStringLiteral("aktivan"));
    // Without clookuprefparam the fifth argument is left empty rather than passed as an empty
    // text.
    EXPECT_FALSE(calls[0].ref.has_value());
    EXPECT_EQ(box->text(), QStringLiteral("CHF"));
    EXPECT_EQ(box->clookupreturnvalue, QStringLiteral("SIFRA"));
    EXPECT_EQ(form.property("cnaziv").toString(), QStringLiteral("Franak"));
    EXPECT_FALSE(box->lsifranton);
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("moje"));

    // Closed without a choice: the previous value stays; the reference expression is the fifth argument.
    choose = false;
    // The expression is evaluated when F5 is pressed, with the current text: USD gives USDX.
    box->clookuprefparam = QStringLiteral("this.value + 'X'");
    box->setText(QStringLiteral("USD"));
    pressKey(Qt::Key_F5);
    ASSERT_EQ(calls.size(), 2u);
    ASSERT_TRUE(calls[1].ref.has_value());
    EXPECT_EQ(calls[1].ref->toText(), QStringLiteral("USDX"));
    EXPECT_EQ(box->text(), QStringLiteral("USD"));

    // A read-only box, and then one with llookup off, must both ignore the key, so the count stays
    // at two.
    box->setReadOnly(true);
    pressKey(Qt::Key_F5);
    box->setReadOnly(false);
    box->llookup = false;
    pressKey(Qt::Key_F5);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_P(UbxTextBoxTest, EnabledChangeAndAutorefreshSeekAgain)
{
    // The texts alternate between a missing and an existing code, so each trigger (Init, the
    // enabled change, autorefresh) must change seekresult: 0, 1, 0. A trigger that did not seek
    // would leave the earlier number.
    box->setText(QStringLiteral("GBP"));
    box->Init();
    EXPECT_EQ(box->seekresult, 0);
    box->setText(QStringLiteral("USD"));
    box->setEnabled(false);
    EXPECT_EQ(box->seekresult, 1);
    box->setText(QStringLiteral("GBP"));
    box->setAutorefresh(true);
    EXPECT_EQ(box->seekresult, 0);
    EXPECT_EQ(textColour(*box, QPalette::Disabled), base::ubxtextbox::kErrorColor);
}

DBTEST_ON_BOTH_ENGINES(UbxTextBoxTest);

} // namespace
