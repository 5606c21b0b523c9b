/*
 * Drives the box base::oz_nal inside a bare form, first through key events and then through direct
 * calls of Valid(). The sibling line edits carry object names and start in known states, so a test
 * can see which of them the box enables, disables or shows. Rows, recorded notices and the count
 * of fatal endings come from QueryTest.
 */
#include "querytestsupport.h"

#include "base/oznal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class OzNalTest : public QueryTest {};

TEST_P(OzNalTest, TypedCodeIsUpperCasedAndCutToTwoCharacters)
{
    QWidget form;
    auto *box = new base::oz_nal(&form);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent b(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    // sendEvent delivers at once, so the events can live on the stack. The third key finds two
    // characters in place and is dropped.
    for (QKeyEvent *e : {&a, &b, &c}) QApplication::sendEvent(box, e);
    EXPECT_EQ(box->text(), QStringLiteral("AB"));
    // The host's orders table and lookup form are named but not reached for.
    EXPECT_EQ(box->clookuptable, QStringLiteral("oznal"));
    EXPECT_FALSE(box->seeklookup);
    EXPECT_FALSE(box->llookup);
    EXPECT_FALSE(box->autorefresh());
}

// The check of the code, run against valuta in place of the host's orders table.
TEST_P(OzNalTest, LeavingRefusesAnUnknownCodeAndOtherwiseOpensTheOrderFields)
{
    QWidget form;
    auto *brnal = new QLineEdit(&form);
    brnal->setObjectName(QStringLiteral("txtbrnal"));
    auto *datknj = new QLineEdit(&form);
    datknj->setObjectName(QStringLiteral("txtdatknj"));
    datknj->setEnabled(false);
    auto *naziv = new QLineEdit(&form);
    naziv->setObjectName(QStringLiteral("txtnaziv_nal"));
    naziv->setVisible(false);
    auto *box = new base::oz_nal(&form);
    box->seeklookup = true;
    box->clookuptable = QStringLiteral("valuta");
    // sifra holds three characters, so the condition compares its first two: EU finds EUR, while
    // GB matches none of EUR, USD and CHF.
    box->seeklookupstring = QStringLiteral("this.value=substr(sifra,1,2)");
    box->storedvalues.clear();

    box->setText(QStringLiteral("GB"));
    EXPECT_FALSE(box->Valid());
    EXPECT_EQ(notices.log, QStringList{QStringLiteral("box[Pazite !|0]:Nalog sa tom oznakom ne postoji !")});
    EXPECT_TRUE(brnal->isEnabled());
    EXPECT_FALSE(datknj->isEnabled());
    EXPECT_FALSE(naziv->isVisibleTo(&form));

    // F5 passes without the check.
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(box, &f5);
    // The text is still GB, yet Valid() passes because F5 was the last key. The notice count stays
    // at 1 and txtbrnal stays enabled, so this pass does not open the order fields.
    EXPECT_TRUE(box->Valid());
    EXPECT_EQ(notices.log.size(), 1);
    EXPECT_TRUE(brnal->isEnabled());

    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier); // any other key: checked again
    QApplication::sendEvent(box, &end);
    box->setText(QStringLiteral("EU"));
    EXPECT_TRUE(box->Valid());
    EXPECT_EQ(box->seekresult, 1);
    EXPECT_EQ(notices.log.size(), 1);
    EXPECT_FALSE(brnal->isEnabled());
    EXPECT_TRUE(datknj->isEnabled());
    EXPECT_TRUE(naziv->isVisibleTo(&form));
    EXPECT_EQ(fatalEnds, 0);
}

DBTEST_ON_BOTH_ENGINES(OzNalTest);

} // namespace
