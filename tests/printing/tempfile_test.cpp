// The temporary file a PDF form is printed from, in the shared temporary folder: written and
// erased when it is ours, and what another user put at its path neither written through nor
// erased.

#include "printing/tempfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

class TempFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        previous_ = qgetenv("TMPDIR");
        // TMPDIR belongs to the whole process, so it is read before it is replaced, and it is set
        // before a test builds its TempFile.
        qputenv("TMPDIR", temp.path().toUtf8());
    }
    void TearDown() override { qputenv("TMPDIR", previous_); }
    QTemporaryDir temp;
    QTemporaryDir elsewhere;

private:
    QByteArray previous_;
};

TEST_F(TempFileTest, OursIsWrittenInTheTemporaryFolderAndErasedAfterwards)
{
    // Declared outside the block so that the path can still be looked at once the TempFile's
    // destructor has run.
    QString path;
    {
        const printing::TempFile file(QStringLiteral(".pdf"));
        path = file.path();
        const QFileInfo info(path);
        EXPECT_EQ(info.absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
        EXPECT_EQ(info.fileName().size(), 12) << "8 characters and .pdf";
        EXPECT_TRUE(info.fileName().endsWith(QLatin1String(".pdf")));
        ASSERT_TRUE(file.write("%PDF-1.4 test"));
        EXPECT_EQ(contents(path), "%PDF-1.4 test");
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

TEST_F(TempFileTest, AFileOrLinkAnotherPutAtThePathIsNeitherWrittenThroughNorErased)
{
    const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("theirs.txt"));
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link" : "a file");
        {
            // Rewritten in both rounds, so the link round starts from known contents too.
            QFile t(target);
            ASSERT_TRUE(t.open(QIODevice::WriteOnly | QIODevice::Truncate));
            t.write("theirs");
        }
        QString path;
        {
            const printing::TempFile file(QStringLiteral(".pdf"));
            // QFile::link and QFile::copy fail when something already stands at the new path, so
            // their success below also shows that the constructor left no file there.
            path = file.path();
            // Put there after the name was drawn, before it is written.
            if (link)
                ASSERT_TRUE(QFile::link(target, path));
            else
                ASSERT_TRUE(QFile::copy(target, path));
            QString reason;
            EXPECT_FALSE(file.write("%PDF-1.4 ours", &reason));
            EXPECT_TRUE(reason.contains(path)) << reason.toStdString();
        }
        // The TempFile's destructor has run by now, with the foreign entry in place.
        // QFileInfo::exists follows links and is false for one whose target is gone, hence the
        // separate isSymLink.
        EXPECT_TRUE(QFileInfo(path).isSymLink() || QFileInfo::exists(path)) << "their file was erased";
        EXPECT_EQ(contents(path), "theirs");
        EXPECT_EQ(contents(target), "theirs") << "written through the link";
        QFile::remove(path);
    }
}

} // namespace
