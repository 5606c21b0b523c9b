#include "base/uiprocs.h"

#include "noticerecorder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(UiProcs, BusyNotice)
{
    NoticeRecorder rec;
    base::Talk(true);
    base::Talk(false);
    EXPECT_EQ(rec.log, (QStringList{"show: Radim ... ", "clear"}));
}

TEST(UiProcs, PendingKeystrokesAreDiscarded)
{
    QLineEdit box;
    box.show();
    box.setFocus();
    QCoreApplication::postEvent(&box, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    QCoreApplication::postEvent(&box, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b"));
    base::ClearKeyboarBuffer();
    QCoreApplication::processEvents();
    EXPECT_EQ(box.text(), QString());
    QCoreApplication::postEvent(&box, new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c"));
    QCoreApplication::processEvents();
    EXPECT_EQ(box.text(), "c") << "later keys arrive again";
}

TEST(UiProcs, ZeroFillToTheMaximumLength)
{
    QLineEdit box;
    box.setMaxLength(6);
    box.setText(" 42 ");
    EXPECT_EQ(base::btoz(&box), engine::Value::text("000042"));
    box.setText("");
    EXPECT_EQ(base::btoz(&box), engine::Value::text("000000"));
    NoticeRecorder rec;
    box.setMaxLength(0);
    EXPECT_EQ(base::btoz(&box), engine::Value::logical(false));
    EXPECT_EQ(base::btoz(), engine::Value::logical(false));
    EXPECT_EQ(rec.log, QStringList{"box:GREŠKA maxlength je jednaka 0!"});
}

} // namespace
