/*
 * Checks which widgets count as open forms, and that ExitTimer fires once, reports through a
 * signal and then deletes itself. The local event loop ends on the timer's destruction, so the
 * test would hang if the timer stayed alive.
 */
#include "base/exittimer.h"

#include <QDialog>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

using namespace base;

TEST(ExitTimer, OnlyVisibleFormsOtherThanTheOwnerCount)
{
    QMainWindow main;
    QDialog form;
    QMenu popup;
    main.show();
    popup.show();
    // The menu is visible but does not count. With no owner named, as in the next check, the main
    // window itself does.
    EXPECT_FALSE(anyFormOpen({&main, &popup}, &main));
    EXPECT_TRUE(anyFormOpen({&main, &popup}, nullptr));
    EXPECT_FALSE(anyFormOpen({&form}, nullptr)); // hidden
    form.show();
    EXPECT_TRUE(anyFormOpen({&main, &form, &popup}, &main));
}

TEST(ExitTimer, ReportsFormsLeftOpenOnceAndRemovesItself)
{
    QMainWindow main;
    main.show();
    QDialog form;
    form.show();

    QPointer<ExitTimer> timer = new ExitTimer(&main);
    // The constructor has already started the timer, without a call to start.
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 1500);
    timer->start(10); // the tests need not wait the full time
    int reports = 0;
    QObject::connect(timer, &ExitTimer::formsLeftOpen, [&] { ++reports; });
    QEventLoop loop;
    QObject::connect(timer, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(timer.isNull());

    // With the form hidden, the timer ends without a report and the count stays at 1.
    form.hide();
    QPointer<ExitTimer> quiet = new ExitTimer(&main);
    quiet->start(10);
    QObject::connect(quiet, &ExitTimer::formsLeftOpen, [&] { ++reports; });
    QObject::connect(quiet, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(reports, 1); // only the main window was open
}
