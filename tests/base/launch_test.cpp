#include "base/launch.h"

#include "noticerecorder.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace base;

TEST(Launch, CommandLineRunsWithoutShell)
{
    QTemporaryDir tmp;
    const QString target = tmp.filePath("with space; $(x).txt");
    const QString line = "touch \"" + target + "\"";
    NoticeRecorder rec;
    WinExecCmd(line);
    QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(target) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(rec.log, QStringList({"show:" + line, "clear"}));
}

TEST(Launch, CommandThatCannotStartIsReported)
{
    for (const QString &line : {QString("/no/such/program --flag"), QString("")}) {
        NoticeRecorder rec;
        WinExecCmd(line);
        EXPECT_EQ(rec.log, QStringList({"show:" + line, "box:Greška kod izvođenjanj komande WinExec :" + line,
                                        "clear"}));
    }
}

TEST(Launch, AddonPackIsPresent)
{
    EXPECT_EQ(chkAddonPack(), 1);
}
