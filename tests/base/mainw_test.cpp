/*
 * Checks the main window's setup, first the pure helpers for colour, icon file, geometry and
 * caption, then the whole on a real window. Settings travel in a property bag that the setup both
 * reads and fills with defaults. Setup is run twice on the same window to show that it updates the
 * window and does not add a second status line.
 */
#include "base/mainw.h"
#include "base/statusbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace base;

TEST(MainW, ColourNumbersAndIconFiles)
{
    // Red sits in the lowest byte: 255 is pure red, 16711680 (0xFF0000) is pure blue, and 12632256
    // (0xC0C0C0) is the same grey either way. Text that is no number gives black.
    EXPECT_EQ(colorFromNumber("12632256"), QColor(192, 192, 192));
    EXPECT_EQ(colorFromNumber("255"), QColor(255, 0, 0));
    EXPECT_EQ(colorFromNumber("16711680"), QColor(0, 0, 255));
    EXPECT_EQ(colorFromNumber("nije broj"), QColor(0, 0, 0));

    QTemporaryDir tmp;
    EXPECT_EQ(mainWindowIconFile("/opt/ryx/ryx.exe", tmp.path()), "");
    ASSERT_TRUE(QDir(tmp.path()).mkdir("Graphic"));
    // The temporary QFile closes at the end of the statement and leaves an empty file, which is
    // enough because the lookup does not need a readable picture.
    QFile(tmp.filePath("Graphic/ryx.png")).open(QIODevice::WriteOnly);
    EXPECT_EQ(mainWindowIconFile("/opt/ryx/ryx.exe", tmp.path()), tmp.filePath("Graphic/ryx.png"));
    // A picture directly in the folder wins over the one in Graphic, and the program's name works
    // with or without .exe.
    QFile(tmp.filePath("ryx.png")).open(QIODevice::WriteOnly);
    EXPECT_EQ(mainWindowIconFile("/opt/ryx/ryx", tmp.path()), tmp.filePath("ryx.png"));

    // The line keeps 2 pixels at the left and 6 below: 800 - 2 = 798 wide, and 600 - 24 - 6 = 570
    // for the top.
    EXPECT_EQ(statusLineGeometry(QSize(800, 600), 24), QRect(2, 570, 798, 24));
    EXPECT_EQ(mainW1Caption("Ryx", "  Špedicija d.o.o. ", "2024"),
              "Ryx          Vudirezez: Špedicija d.o.o.( 2024)");
}

TEST(MainW, SetsTheWindowUpWithOneStatusLineThatFollowsItsSize)
{
    QMainWindow window;
    engine::PropertyBag publics;
    publics.set("slikapozx", engine::Value::text(""));
    main_w(&window, QString("Ryx"), std::nullopt, &publics);
    EXPECT_EQ(publics.value("bojapozx").toText(), "12632256"); // created with its default
    EXPECT_EQ(window.windowTitle(), "Ryx");
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(192, 192, 192));

    auto lines = window.findChildren<statusbox *>();
    ASSERT_EQ(lines.size(), 1);
    statusbox *line = lines.first();
    EXPECT_EQ(line->objectName(), "statusbox");
    EXPECT_FALSE(line->isVisibleTo(&window)); // hidden until a message comes
    window.show(); // maximised: the window takes its new size only now
    QApplication::processEvents();
    EXPECT_EQ(line->geometry(), statusLineGeometry(window.size(), line->height()));
    EXPECT_EQ(line->height(), 24);

    line->setMessage("Spremno");
    EXPECT_EQ(line->message(), "Spremno");
    EXPECT_EQ(line->label()->text(), "Spremno");
    EXPECT_TRUE(line->isVisibleTo(&window));

    // The second run must pick up the changed colour, reuse the status line and, given no title,
    // clear the old one.
    publics.set("bojapozx", engine::Value::text("255"));
    main_w(&window, std::nullopt, std::nullopt, &publics);
    EXPECT_EQ(window.findChildren<statusbox *>().size(), 1);
    EXPECT_EQ(window.windowTitle(), "");
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(255, 0, 0));

    main_w1(&window, QString("Ryx"), "Firma", "2024");
    EXPECT_EQ(window.windowTitle(), mainW1Caption("Ryx", "Firma", "2024"));
}
