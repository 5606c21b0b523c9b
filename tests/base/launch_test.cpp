/*
 * Starts real processes and judges them by the files they create and by the notices recorded
 * meanwhile. One launcher is polled for its result, while the modal one must have its result ready
 * on return. Relies on touch, sh and sleep being available.
 */
#include "base/launch.h"

#include "noticerecorder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace base;

TEST(Launch, CommandLineRunsWithoutShell)
{
    QTemporaryDir tmp;
    // Inside double quotes a shell would still expand $(x), so a file of exactly this name appears
    // only if the argument is passed on literally.
    const QString target = tmp.filePath("with space; $(x).txt");
    const QString line = "touch \"" + target + "\"";
    NoticeRecorder rec;
    WinExecCmd(line);
    // The file may appear after the call has returned, so it is looked for every 20 ms for up to
    // ten seconds.
    QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(target) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(rec.log, QStringList({"show:" + line, "clear"}));
}

TEST(Launch, CommandThatCannotStartIsReported)
{
    // An empty line counts as a command that cannot start and gives the same three notices, with
    // nothing after the colon.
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

TEST(Launch, RunModalWaitsForTheCommand)
{
    QTemporaryDir tmp;
    const QString target = tmp.filePath("it ran.txt");
    NoticeRecorder rec;
    // Without the path check the line is split into the program and its arguments, no shell.
    EXPECT_TRUE(RUNMODAL("sh -c \"sleep 0.2; touch '" + target + "'\"", false));
    EXPECT_TRUE(QFileInfo::exists(target)) << "the call returns when the command has ended";

    // With it, the command is the program's path, run as it is.
    const QString script = tmp.filePath("run me.sh");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/from script\"\n");
    // The script must be closed before it runs: its text is flushed then, and a file still open
    // for writing may be refused execution.
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    EXPECT_TRUE(RUNMODAL(script));
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath("from script")));
    EXPECT_TRUE(rec.log.isEmpty());

    EXPECT_FALSE(RUNMODAL(tmp.filePath("missing.exe")));
    EXPECT_FALSE(RUNMODAL("/no/such/program --x", false));
    // The two successful runs gave no notice, so just the failures are listed. Without the path
    // check the message quotes the whole line, arguments included.
    EXPECT_EQ(rec.log, QStringList({"box:Datoteka " + tmp.filePath("missing.exe") + " ne postoji !",
                                    "box:Datoteka /no/such/program --x ne postoji !"}));
}
