#include "appdbtestsupport.h"

#include "base/appset.h"
#include "base/ubxcontrols.h"

#include <QWidget>

namespace {

using engine::Value;

class UbxSavePropTest : public AppDbTest {
protected:
    /// svalue and suser of the q7sett rows of a property, in stored order.
    QStringList stored(const QString &sprop)
    {
        QStringList out;
        for (const auto &r : rows(QStringLiteral("SELECT svalue, suser, sobjpath FROM q7sett WHERE sprop = ? ORDER BY "
                                                 "q7settid"),
                                  {Value::text(sprop)}))
            out << r.at(0).toText().trimmed() + QLatin1Char('|') + r.at(1).toText().trimmed() + QLatin1Char('|') +
                       r.at(2).toText().trimmed();
        return out;
    }
};

TEST_P(UbxSavePropTest, OneRowPerPropertyWhoeverWroteItOrOnePerValue)
{
    QWidget form;
    form.setObjectName(QStringLiteral("frmPostavke"));
    auto *box = new base::ubxtextbox(&form);
    box->setObjectName(QStringLiteral("txtPapir"));
    session.create(QStringLiteral("moj"), QStringLiteral("a C(1)"));

    base::oappset().ckorisnik = QStringLiteral("ivo");
    box->setText(QStringLiteral(" A4 "));
    box->saveprop();
    base::oappset().ckorisnik = QStringLiteral("ana");
    box->setText(QStringLiteral("A3"));
    box->saveprop(QStringLiteral("Value"));
    EXPECT_EQ(stored(QStringLiteral("value")), QStringList{QStringLiteral("A3|ana|frmpostavke.txtpapir")});
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("moj"));

    box->setText(QStringLiteral("Letter"));
    box->saveprop({}, true);
    box->setText(QStringLiteral("A3"));
    box->saveprop({}, true);
    EXPECT_EQ(stored(QStringLiteral("value")),
              (QStringList{QStringLiteral("A3|ana|frmpostavke.txtpapir"), QStringLiteral("Letter|ana|frmpostavke.txtpapir")}));

    auto *check = new base::ubxcheckbox(&form);
    check->setObjectName(QStringLiteral("chkTisak"));
    check->setChecked(true);
    check->saveprop();
    EXPECT_EQ(stored(QStringLiteral("value")).last(), QStringLiteral(".T.|ana|frmpostavke.chktisak"));
}

DBTEST_ON_BOTH_ENGINES(UbxSavePropTest);

TEST(UbxControls, BaseSettings)
{
    QWidget form;
    base::ubxoptiongroup group(&form);
    EXPECT_EQ(group.value(), 1);
    group.setValue(2);
    EXPECT_EQ(group.value(), 2);
    group.setValue(0);
    EXPECT_EQ(group.value(), 0);
    base::ubxpageframe pages(&form);
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(pages.tabText(1), QStringLiteral("Page2"));
    base::ubxtoolbar bar(&form);
    EXPECT_FALSE(bar.isMovable());
    EXPECT_FALSE(bar.isFloatable());
}

} // namespace
