#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Window tests need no screen; the test listing at build time runs without one too.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
