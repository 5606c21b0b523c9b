/*
 * Seals texts under a key file in a temporary directory and opens them again, then checks which
 * conditions make opening fail. The key is made by the first sealing, so a test that needs a
 * damaged, exposed or replaced key first seals something to have one. Failure shows as a result
 * without a value plus a message in error.
 */
#include "base/secrets.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class SecretsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The path is a process-wide setting, which TearDown resets. The folder conf does not
        // exist in the fresh directory, so the first sealing has to create it along with the key.
        base::setSecretKeyPath(keyPath());
    }
    void TearDown() override { base::setSecretKeyPath(QString()); }
    QString keyPath() const { return dir.filePath(QStringLiteral("conf/secret.key")); }

    QTemporaryDir dir;
};

TEST_F(SecretsTest, SealedSecretOpensUnderTheKeyMadeOnFirstUse)
{
    ASSERT_FALSE(QFile::exists(keyPath()));
    // An empty text must come back as an empty text and not as a failure. It skips the contains
    // check, since any string contains the empty one.
    for (const QString &plain : {QStringLiteral("Lozinka-ČćŽ;{x}"), QString()}) {
        QString error;
        const auto sealed = base::sealSecret(plain, &error);
        ASSERT_TRUE(sealed) << error.toStdString();
        EXPECT_TRUE(base::isSealedSecret(*sealed));
        if (!plain.isEmpty()) {
            EXPECT_FALSE(sealed->contains(plain));
        }
        EXPECT_NE(*base::sealSecret(plain), *sealed) << "a new nonce every time";
        EXPECT_EQ(base::openSecret(*sealed), plain);
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(keyPath()).constData(), &st), 0);
    // The mask 0777 drops the file type bits and leaves the permissions to compare.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the key is readable by its owner only";
}

TEST_F(SecretsTest, ClearValueIsReadAsItStands)
{
    EXPECT_EQ(base::openSecret(QStringLiteral("napisano-rukom")), QStringLiteral("napisano-rukom"));
    EXPECT_FALSE(QFile::exists(keyPath())) << "reading a clear value needs no key";
}

TEST_F(SecretsTest, AKeyFileOthersMayReadIsRefusedWithHowToMendIt)
{
    const auto sealed = base::sealSecret(QStringLiteral("tajna"));
    ASSERT_TRUE(sealed);
    // Each mode gives the group or others some right, and with 0602 that is writing without
    // reading. One extra bit is enough for the key to be refused, for opening and for sealing
    // alike.
    for (const mode_t mode : {0644, 0640, 0604, 0660, 0602}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(keyPath()).constData(), mode), 0);
        QString error;
        EXPECT_FALSE(base::openSecret(*sealed, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("dostupna je i drugim korisnicima"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("chmod 600 \"") + keyPath() + QStringLiteral("\""))) << error.toStdString();
        error.clear();
        EXPECT_FALSE(base::sealSecret(QStringLiteral("nova"), &error)) << "nor is anything sealed under it";
        EXPECT_FALSE(error.isEmpty());
    }
    ASSERT_EQ(::chmod(QFile::encodeName(keyPath()).constData(), 0600), 0);
    EXPECT_EQ(base::openSecret(*sealed), QStringLiteral("tajna")) << "mended, the key serves again";
}

TEST_F(SecretsTest, ForeignOrDamagedSealedValueDoesNotOpen)
{
    const auto sealed = base::sealSecret(QStringLiteral("tajna"));
    ASSERT_TRUE(sealed);

    QString tampered = *sealed;
    const qsizetype last = tampered.size() - 3;
    // Swapping in A, or B where an A already stands, makes sure that the text changes while its
    // length stays the same.
    tampered[last] = tampered[last] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    QString error;
    EXPECT_FALSE(base::openSecret(tampered, &error));
    EXPECT_FALSE(error.isEmpty());
    // Unlike a clear value, this one is refused and not handed back as it stands.
    EXPECT_FALSE(base::openSecret(QStringLiteral("sealed:kratko")));

    // Another installation's key.
    ASSERT_TRUE(QFile::remove(keyPath()));
    // With the old file gone, this sealing makes a new key. The check below therefore fails on a
    // key that does not match, and not on a missing one.
    ASSERT_TRUE(base::sealSecret(QStringLiteral("druga")));
    error.clear();
    EXPECT_FALSE(base::openSecret(*sealed, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
