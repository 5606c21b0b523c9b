/*
 * Checks how controls store a property as a row of q7sett: when a save rewrites a row and when it
 * adds one. Each database test sets a value, calls saveprop() and reads the table back through
 * stored(). The user written into the row comes from the shared object base::oappset(), so
 * ckorisnik has to be set before the save it is meant for. A last test, without a database, checks
 * the starting state of the other controls.
 */
#include "appdbtestsupport.h"

#include "base/appset.h"
#include "base/settingsstore.h"
#include "base/ubxcontrols.h"

#include <QWidget>

namespace {

using engine::Value;

class UbxSavePropTest : public AppDbTest {
protected:
    /// svalue and suser of the q7sett rows of a property, in stored order.
    QStringList stored(const QString &sprop)
    {
        // The third part of each entry is the object path, as in A3|ana|frmpostavke.txtpapir.
        // Trimming keeps padding of the stored fields out of the comparison.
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
    // This gives the test a selected work area of its own, which saveprop() must leave selected.
    session.create(QStringLiteral("moj"), QStringLiteral("a C(1)"));

    base::oappset().ckorisnik = QStringLiteral("ivo");
    box->setText(QStringLiteral(" A4 "));
    box->saveprop();
    // The user is not part of what identifies a row: ana's save replaces ivo's row, leaving one.
    // The first call named no property and this one names Value, yet both end up under value.
    base::oappset().ckorisnik = QStringLiteral("ana");
    box->setText(QStringLiteral("A3"));
    box->saveprop(QStringLiteral("Value"));
    EXPECT_EQ(stored(QStringLiteral("value")), QStringList{QStringLiteral("A3|ana|frmpostavke.txtpapir")});
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("moj"));

    box->setText(QStringLiteral("Letter"));
    // With true as second argument the value also identifies the row. Letter adds a row, while the
    // second A3 finds the one already there, so the total is two and not three.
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

TEST_P(UbxSavePropTest, ALongPropertyNameOrObjectPathKeepsOneRow)
{
    // Names longer than their key fields are stored cut to the fields; saving again must find
    // that row and rewrite it instead of adding one more row beside it.
    QWidget form;
    form.setObjectName(QStringLiteral("frmPostavke"));
    QWidget *parent = &form;
    // The names of the twelve nested panels alone come to 230 characters (ten of 19 and two of
    // 20), which takes the path of the innermost box past 200.
    for (int level = 0; level < 12; ++level) {
        auto *panel = new QWidget(parent);
        panel->setObjectName(QStringLiteral("spremnik_podataka_%1").arg(level));
        parent = panel;
    }
    auto *deep = new base::ubxtextbox(parent);
    deep->setObjectName(QStringLiteral("txtNaziv"));
    auto *box = new base::ubxtextbox(&form);
    box->setObjectName(QStringLiteral("txtPapir"));
    // This is 39 characters long; the first 30, sirina_stupca_naziv_u_pregledu, are what the row
    // is looked up by below.
    const QString longProperty = QStringLiteral("sirina_stupca_naziv_u_pregledu_partnera");
    // These guard the test data: with shorter names nothing would be cut and the test would pass
    // without checking anything.
    ASSERT_GT(longProperty.size(), 30);
    ASSERT_GT(base::settingObjectPath(deep).size(), 200);
    base::oappset().ckorisnik = QStringLiteral("ivo");

    struct Case {
        base::ubxtextbox *control;
        QString property;
        QString sprop;
    };
    const Case cases[] = {{box, longProperty, longProperty.left(30)}, {deep, QStringLiteral("Value"), QStringLiteral("value")}};
    for (const Case &c : cases) {
        SCOPED_TRACE((c.property + QLatin1Char(' ') + c.control->objectName()).toStdString());
        // Kept in a variable because setProperty() takes a bare pointer into it, twice.
        const QByteArray dynamic = c.property.toLatin1();
        // The long name is read from the dynamic property and Value from the text, so both are set
        // and one loop body serves both cases.
        c.control->setProperty(dynamic.constData(), QStringLiteral("120"));
        c.control->setText(QStringLiteral("120"));
        c.control->saveprop(c.property);
        c.control->setProperty(dynamic.constData(), QStringLiteral("140"));
        c.control->setText(QStringLiteral("140"));
        c.control->saveprop(c.property);
        const QStringList rowsOf = stored(c.sprop);
        // A second save that missed the cut row would make this two; the value 140 shows that the
        // row was rewritten and not just left alone.
        EXPECT_EQ(rowsOf.size(), 1) << rowsOf.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(!rowsOf.isEmpty() && rowsOf.last().startsWith(QStringLiteral("140|ivo|"))) << rowsOf.join(QLatin1Char(' ')).toStdString();
    }
}

DBTEST_ON_BOTH_ENGINES(UbxSavePropTest);

TEST(UbxControls, BaseSettings)
{
    QWidget form;
    base::ubxoptiongroup group(&form);
    EXPECT_EQ(group.value(), 1);
    group.setValue(2);
    EXPECT_EQ(group.value(), 2);
    // Zero is kept as given and does not fall back to the starting value 1.
    group.setValue(0);
    EXPECT_EQ(group.value(), 0);
    base::ubxpageframe pages(&form);
    ASSERT_EQ(pages.count(), 2);
    // Tab indexes count from zero and the captions from one.
    EXPECT_EQ(pages.tabText(1), QStringLiteral("Page2"));
    base::ubxtoolbar bar(&form);
    EXPECT_FALSE(bar.isMovable());
    EXPECT_FALSE(bar.isFloatable());
}

} // namespace
