/*
 * Exercises the form helpers on small widget trees that live on the stack. Disabling and restoring
 * members share states remembered per form, so the order of those calls decides the result. The
 * lookup test reads a name built from a prefix and a widget's object name. The closing test shows
 * real windows, because it judges the outcome by which of them are still visible.
 */
#include "base/formprocs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

QWidget *member(QWidget *parent, const char *name, bool enabled)
{
    auto *w = new QLineEdit(parent);
    w->setObjectName(name);
    w->setEnabled(enabled);
    return w;
}

TEST(FormProcs, EnabledStatesRememberedOnTheFirstCallOnly)
{
    QWidget form;
    QWidget first(&form), second(&form);
    QWidget *a = member(&first, "txtA", true);
    QWidget *b = member(&first, "txtB", false);
    QWidget *c = member(&second, "txtC", true);

    // This call remembers a enabled and b disabled for the form. The next call finds states
    // already remembered, so it disables c without recording it.
    base::returnenabledf(&first, &form);
    base::returnenabledf(&second, &form);
    // Asking relative to the direct parent tests just the widget's own flag, so a disabled
    // ancestor cannot make the check pass.
    for (QWidget *w : {a, b, c}) EXPECT_FALSE(w->isEnabledTo(w->parentWidget())) << qPrintable(w->objectName());

    base::restoreenabledf(&first, &form);
    EXPECT_TRUE(a->isEnabledTo(&first));
    EXPECT_FALSE(b->isEnabledTo(&first));
    EXPECT_FALSE(c->isEnabledTo(&second)) << "the second container's states were not remembered";

    QWidget other;
    QWidget *d = member(&other, "txtD", false);
    base::restoreenabledf(&other, &other); // a form without remembered states
    EXPECT_FALSE(d->isEnabled());
}

TEST(FormProcs, FirstMemberInTabOrder)
{
    QWidget form;
    auto *label = new QLabel(&form); // takes no focus
    label->setObjectName("lblNaziv");
    auto *page = new QWidget(&form); // takes no focus; its box is no member of the form
    page->setObjectName("pgOsnovno");
    new QLineEdit(page);
    auto *box = new QLineEdit(&form);
    box->setObjectName("txtNaziv");
    new QLineEdit(&form);
    EXPECT_EQ(base::GetFrstTabIndex("frmPartner", &form), "frmPartner.txtNaziv");
    // The box inside the page has no object name, so the result is the prefix, the dot and nothing
    // after it.
    EXPECT_EQ(base::GetFrstTabIndex("frmPartner.pgOsnovno", page), "frmPartner.pgOsnovno.");
    QWidget empty;
    new QLabel(&empty);
    // With no member that takes focus the result is empty, without even the prefix.
    EXPECT_EQ(base::GetFrstTabIndex("x", &empty), "");
}

/// A form whose close can be refused.
class Form : public QWidget {
public:
    explicit Form(bool refuse) : refuse_(refuse) {}

protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (refuse_) e->ignore();
        else e->accept();
    }

private:
    bool refuse_;
};

TEST(FormProcs, ReleaseAllFormsLastOpenedFirst)
{
    QWidget main;
    main.show();
    Form opened1(false), refusing(true), opened3(false);
    // The order of showing matters: forms are asked from the last one back, so opened3 closes,
    // refusing stops the run and opened1 is not reached.
    for (QWidget *w : {static_cast<QWidget *>(&opened1), static_cast<QWidget *>(&refusing), static_cast<QWidget *>(&opened3)})
        w->show();

    EXPECT_FALSE(base::ReleaseAllForms(&main));
    EXPECT_FALSE(opened3.isVisible()) << "closed before the refusing form was asked";
    EXPECT_TRUE(refusing.isVisible());
    EXPECT_TRUE(opened1.isVisible()) << "a form opened before the refusing one stays open";

    // Once hidden, the form that would refuse no longer blocks the run.
    refusing.hide();
    EXPECT_TRUE(base::ReleaseAllForms(&main));
    EXPECT_FALSE(opened1.isVisible());
    EXPECT_TRUE(main.isVisible()) << "the main window is no form";
}

} // namespace
