/*
 * Pins down two base widgets: a form that refuses a close event, close() and Escape until it is
 * released, and a command group whose buttons are numbered from 1. Release hides the form and ends
 * a modal run but only schedules the deletion, so the tests deliver deferred deletes themselves
 * and watch a QPointer turn null.
 */
#include "shell/baseform.h"

#include "testsupport.h"

#include <QCloseEvent>
#include <QPointer>

using namespace shell;

namespace {

TEST(UbxForm, ClosesOnlyWhenReleased)
{
    QPointer<UbxForm> form = new UbxForm;
    EXPECT_EQ(form->windowTitle(), "");
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool) << "a tool window's small title bar";
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

    form->show();
    // Sent directly, the event can be inspected afterwards: being left unaccepted is how the form
    // refuses.
    QCloseEvent fromTitleBar;
    QApplication::sendEvent(form, &fromTitleBar);
    EXPECT_FALSE(fromTitleBar.isAccepted());
    form->close();
    pressKey(form, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());

    form->release();
    EXPECT_FALSE(form->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "a released form is gone";
}

TEST(UbxForm, ReleaseEndsAModalRun)
{
    QPointer<UbxForm> form = new UbxForm;
    // Both timers fire inside exec's event loop, and having the form as context cancels the second
    // once the form is destroyed. The result tells them apart: Rejected after release, 42 after
    // the fallback.
    QTimer::singleShot(20, form, [form] { form->release(); });
    QTimer::singleShot(2000, form, [form] { form->done(42); }); // ends the run if release fails
    EXPECT_EQ(form->exec(), QDialog::Rejected);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST(UbxCommandGroup, ButtonsAreNumberedAndTheValueIsTheLastPressed)
{
    UbxCommandGroup group;
    ASSERT_EQ(group.buttonCount(), 2);
    EXPECT_EQ(group.value(), 1);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(group.button(i)->text(), QStringLiteral("Command%1").arg(i));
        EXPECT_EQ(group.button(i)->objectName(), QStringLiteral("Command%1").arg(i));
    }
    group.show();
    QApplication::processEvents();
    EXPECT_GT(group.button(2)->y(), group.button(1)->y()) << "one below the other";
    EXPECT_EQ(group.button(2)->x(), group.button(1)->x());

    QList<int> clicked;
    QObject::connect(&group, &UbxCommandGroup::buttonClicked, [&clicked](int n) { clicked << n; });
    group.button(2)->click();
    EXPECT_EQ(group.value(), 2);
    EXPECT_EQ(clicked, QList<int>({2}));

    group.button(1)->setText(" Ne ");
    // Dropping to 0 discards the renamed button, so growing to 3 brings default captions instead
    // of " Ne ".
    group.setButtonCount(0);
    EXPECT_EQ(group.button(1), nullptr);
    group.setButtonCount(3);
    ASSERT_EQ(group.buttonCount(), 3);
    EXPECT_EQ(group.button(1)->text(), "Command1") << "fresh buttons after a count of 0";
    EXPECT_EQ(group.button(4), nullptr);
    group.button(3)->click();
    EXPECT_EQ(group.value(), 3);
    group.setButtonCount(1);
    EXPECT_EQ(group.findChildren<QPushButton *>().size(), 1) << "removed buttons are gone";
}

} // namespace
