#include "mainwindow.h"

#include <QApplication>
#include <QIcon>

#include <gtest/gtest.h>

// The main window and the program carry the program's picture, at every size a platform asks for
// (title bar, task bar, switcher), as the picture file itself gives it.
TEST(MainWindowIcon, ShowsTheProgramsPictureAtEverySize)
{
    ncts::MainWindow window;
    const QIcon file(QStringLiteral(":/graphics/program.png"));
    ASSERT_FALSE(file.isNull());
    ASSERT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(window.windowIcon().availableSizes(), file.availableSizes());
    for (int px : {16, 24, 32, 48, 64, 128, 256, 512}) {
        SCOPED_TRACE(px);
        const QImage expected = file.pixmap(QSize(px, px)).toImage();
        EXPECT_EQ(window.windowIcon().pixmap(QSize(px, px)).toImage(), expected);
        EXPECT_EQ(QApplication::windowIcon().pixmap(QSize(px, px)).toImage(), expected);
    }
}
