// The packet handed to the mail client: a stand-in xdg-email first on PATH records the arguments
// it gets, each on a line of its own.

#include "exchange/mailhandoff.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exchange;

namespace {

/// PATH set to one folder for the life of the object.
class PathOverride {
public:
    explicit PathOverride(const QString &folder) : old_(qgetenv("PATH")) { qputenv("PATH", folder.toLocal8Bit()); }
    ~PathOverride() { qputenv("PATH", old_); }

private:
    QByteArray old_;
};

void writeScript(const QString &path, const QByteArray &body)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

TEST(MailHandOff, ThePathArrivesAsOneArgumentAndAMissingClientIsSaid)
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("args.txt"));
    const QString packet = dir.filePath(QStringLiteral("mapa s razmakom/Paket \"navodnik\" $(x) 'a'.xml"));
    writeScript(dir.filePath(QStringLiteral("xdg-email")),
                QByteArray("for a in \"$@\"; do printf '%s\\n' \"$a\" >> '") + record.toLocal8Bit() + "'; done\n");
    {
        PathOverride path(dir.path());
        QString error;
        ASSERT_TRUE(handPacketToMailClient(packet, &error)) << error.toStdString();
    }
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"--subject", "Slanje podataka", "--attach", packet}));

    // A client that fails, and none at all: false, and the message names the kept file.
    writeScript(dir.filePath(QStringLiteral("xdg-email")), "exit 3\n");
    QTemporaryDir empty;
    for (const QString &folder : {dir.path(), empty.path()}) {
        PathOverride path(folder);
        QString error;
        EXPECT_FALSE(handPacketToMailClient(packet, &error)) << folder.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(mailUnavailableMessage(packet), QStringLiteral("Program za e-poštu nije dostupan. Paket je spremljen: ") + packet);
}
