/*
 * Checks small user interface helpers: the busy notice, the discarding of queued keys and the zero
 * fill of a text box. No database is needed; a NoticeRecorder, which must exist before the call
 * under test, collects the notices as strings.
 */
#include "base/uiprocs.h"
#include "base/widthvalidator.h"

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
    // Posted events wait in the queue, which takes ownership of them, until events are processed.
    // Both keys are thus still pending when the buffer is cleared.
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
    // The text is trimmed before it is filled: " 42 " becomes 42 and then 000042.
    box.setText(" 42 ");
    EXPECT_EQ(base::btoz(&box), engine::Value::text("000042"));
    box.setText("");
    EXPECT_EQ(base::btoz(&box), engine::Value::text("000000"));
    NoticeRecorder rec;
    // A maximum length of zero gives no width to fill to, so the result is a logical false and a
    // message. The call without a box returns false silently, hence the single log entry.
    box.setMaxLength(0);
    EXPECT_EQ(base::btoz(&box), engine::Value::logical(false));
    EXPECT_EQ(base::btoz(), engine::Value::logical(false));
    EXPECT_EQ(rec.log, QStringList{"box:GREŠKA maxlength je jednaka 0!"});
}

TEST(UiProcs, ZeroFillOfABoxOfACharacterFieldFillsToTheFieldsWidth)
{
    // A box of a C(n) field takes n characters, however many UTF-16 units it allows for them.
    struct Case {
        int width;
        const char *typed;
        const char *filled;
    };
    const Case cases[] = {{6, " 42 ", "000042"}, {3, "7", "007"}, {5, "12345", "12345"}, {1, "", "0"}};
    for (const Case &c : cases) {
        QLineEdit box;
        // The width now comes from this limit and not from setMaxLength(). A full text such as
        // 12345 in C(5) stays as it is, and an empty one in C(1) becomes 0.
        base::limitToCharacters(box, c.width);
        box.setText(QString::fromUtf8(c.typed));
        const engine::Value filled = base::btoz(&box);
        ASSERT_TRUE(filled.isText()) << "C(" << c.width << ") " << c.typed;
        EXPECT_EQ(filled.toText().toStdString(), c.filled) << "C(" << c.width << ") " << c.typed;
    }
}

} // namespace
