// The ODBC password of an installation, set up as an office sets it up: through the data-source
// chooser, into the user's settings sealed; a password an administrator wrote in clear is sealed
// on first use; a clear PWD= in sectordata.xml is used as it stands and noticed once; a key file
// others may read stops the connection with how to mend it. The connection itself goes to the
// PostgreSQL test cluster.

#include "odbcaccessdialog.h"
#include "sectorwindow.h"

#include "apptestsupport.h"

#include "base/secrets.h"
#include "engine/connection.h"
#include "shell/db.h"
#include "shell/sectordata.h"

#include <QDirIterator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QUuid>

#include <sys/stat.h>

using namespace ncts;

namespace {

/// The value of one item of an ODBC connection text ("UID", "PWD").
QString itemOf(const QString &text, const QString &name)
{
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1\\s*=\\s*([^;]*)").arg(name), QRegularExpression::CaseInsensitiveOption);
    return re.match(text).captured(1).trimmed();
}

void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

/// A user's folders of their own: the settings, the installation key and the working folder with
/// its sectordata.xml; and a schema of its own on the test cluster.
class OdbcAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString text = QString::fromUtf8(qgetenv("NCTS_TEST_ODBC"));
        ASSERT_FALSE(text.isEmpty()) << "run through scripts/test";
        user = itemOf(text, QStringLiteral("UID"));
        password = itemOf(text, QStringLiteral("PWD"));
        ASSERT_GE(password.size(), 4);
        QString rest = text;
        rest.remove(QRegularExpression(QStringLiteral("(?:^|;)\\s*(UID|PWD)\\s*=[^;]*"), QRegularExpression::CaseInsensitiveOption));
        if (!rest.endsWith(QLatin1Char(';'))) rest += QLatin1Char(';');
        engine::Connection maker;
        ASSERT_TRUE(maker.openOdbc(text)) << maker.lastError().toStdString();
        schemaName = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        ASSERT_TRUE(maker.exec(QStringLiteral("CREATE SCHEMA ") + schemaName));
        serverText = rest + QStringLiteral("ConnSettings={SET search_path TO %1};").arg(schemaName);

        // The settings of this test in its own folder, given back to the other tests at its end.
        previousSettingsRoot = QFileInfo(QFileInfo(QSettings().fileName()).absolutePath()).absolutePath();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath(QStringLiteral(".config")));
        base::setSecretKeyPath(home.filePath(QStringLiteral(".config/Ryx/secret.key")));
        ASSERT_TRUE(QDir().mkpath(workFolder()));
    }
    void TearDown() override
    {
        base::setSecretKeyPath(QString());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettingsRoot);
        engine::Connection maker;
        if (maker.openOdbc(QString::fromUtf8(qgetenv("NCTS_TEST_ODBC"))))
            maker.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schemaName));
    }

    QString workFolder() const { return home.filePath(QStringLiteral("ncts")); }
    QString listPath() const { return QDir(workFolder()).filePath(shell::sectorDataFileName()); }
    QString settingsPath() const { return QSettings(QStringLiteral("Ryx"), QCoreApplication::applicationName()).fileName(); }

    /// Writes the data-source list with one row and gives back its bytes.
    QByteArray writeList(const QString &drajver)
    {
        QString error;
        EXPECT_TRUE(shell::writeSectorData(listPath(), {{QStringLiteral("Ured"), drajver, 1}}, &error)) << error.toStdString();
        QFile f(listPath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QByteArray listBytes()
    {
        QFile f(listPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    /// Connects to the chosen row as the start-up does; false with the message it would show.
    bool connect(const shell::DataSourceRow &row, QString *message = nullptr)
    {
        shell::db session(row.drajver, row.opis, workFolder());
        session.setSchemaFolder(QStringLiteral(NCTS_DATA_DIR "/schema"));
        const bool ok = session.Connect() && session.connection().query(QStringLiteral("SELECT COUNT(*) AS n FROM valuta"));
        if (message) *message = session.lastError();
        session.DisConnect();
        return ok;
    }

    /// The files under the user's folders whose bytes hold the password.
    QStringList filesHoldingThePassword()
    {
        QStringList out;
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(password.toUtf8())) out << f.fileName();
        }
        return out;
    }

    QTemporaryDir home;
    QString previousSettingsRoot;
    QString schemaName;
    QString serverText; ///< the cluster's connection text without UID and PWD
    QString user;
    QString password;
};

TEST_F(OdbcAccessTest, SetUpThroughTheChooserThePasswordIsStoredSealedAndTheListIsLeftAlone)
{
    const QByteArray list = writeList(serverText + QStringLiteral("UID=<<cUID>>;PWD=<<cPWD>>;"));
    const auto offered = shell::offeredDataSources(workFolder());
    ASSERT_TRUE(offered && offered->size() == 1);
    NoticeLog notices;
    const base::ScopedNoticeSink sink(&notices);

    QMainWindow main;
    main.show();
    // In the chooser: "Pristupni podaci...", the user name and the password typed, Spremi; then OK.
    whenModalShown([this](QWidget *modal) {
        auto *chooser = qobject_cast<SectorWindow *>(modal);
        ASSERT_TRUE(chooser);
        auto *access = chooser->findChild<QPushButton *>(QStringLiteral("cmdaccess"));
        ASSERT_TRUE(access);
        EXPECT_EQ(access->text(), QStringLiteral("&Pristupni podaci..."));
        whenModalShown([this](QWidget *dialog) {
            auto *d = qobject_cast<OdbcAccessDialog *>(dialog);
            ASSERT_TRUE(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Pristupni podaci za bazu podataka"));
            EXPECT_EQ(d->passwordBox()->echoMode(), QLineEdit::Password);
            typeInto(d->userBox(), user);
            typeInto(d->passwordBox(), password);
            d->saveButton()->click();
        });
        access->click();
        chooser->okButton()->click();
    });
    const auto choice = chooseWithOdbcAccess(*offered, &main);
    ASSERT_TRUE(choice);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "with a password stored the chooser asks nothing more";

    QString message;
    EXPECT_TRUE(connect(*choice, &message)) << message.toStdString();
    EXPECT_TRUE(filesHoldingThePassword().isEmpty()) << filesHoldingThePassword().join(QLatin1Char(' ')).toStdString();
    QSettings settings(QStringLiteral("Ryx"), QCoreApplication::applicationName());
    EXPECT_EQ(settings.value(QStringLiteral("ODBC/user")).toString(), user);
    EXPECT_TRUE(base::isSealedSecret(settings.value(QStringLiteral("ODBC/password")).toString()));
    EXPECT_EQ(modeOf(settingsPath()), 0600u);
    EXPECT_EQ(listBytes(), list) << "sectordata.xml is never rewritten";
    EXPECT_TRUE(notices.shown().isEmpty()) << notices.shown().join(QLatin1Char('|')).toStdString();

    // A key file others may read is refused, with how to mend it.
    ASSERT_EQ(::chmod(QFile::encodeName(base::secretKeyPath()).constData(), 0644), 0);
    EXPECT_FALSE(connect(*choice, &message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Pristupni podaci za bazu podataka \"Ured\" nisu čitljivi.\nDetalji: ")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("chmod 600 \"") + base::secretKeyPath())) << message.toStdString();
    EXPECT_FALSE(message.contains(password));
}

TEST_F(OdbcAccessTest, WithoutAStoredPasswordTheChooserAsksOnceAndACancelStoresNothing)
{
    writeList(serverText + QStringLiteral("UID=<<cUID>>;PWD=<<cPWD>>;"));
    const auto offered = shell::offeredDataSources(workFolder());
    ASSERT_TRUE(offered);
    QMainWindow main;
    QStringList asked;
    whenModalShown([&asked](QWidget *modal) {
        auto *chooser = qobject_cast<SectorWindow *>(modal);
        ASSERT_TRUE(chooser);
        whenModalShown([&asked](QWidget *dialog) {
            asked << dialog->windowTitle();
            auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("cmdcancel"));
            ASSERT_TRUE(cancel);
            cancel->click();
        });
        chooser->okButton()->click();
    });
    const auto choice = chooseWithOdbcAccess(*offered, &main);
    ASSERT_TRUE(choice) << "the choice stands; the connection then says what it gets";
    EXPECT_EQ(asked, QStringList{QStringLiteral("Pristupni podaci za bazu podataka")});
    EXPECT_FALSE(QSettings(QStringLiteral("Ryx"), QCoreApplication::applicationName()).contains(QStringLiteral("ODBC/password")));
}

TEST_F(OdbcAccessTest, AClearPasswordInTheSettingsIsSealedOnFirstUse)
{
    writeList(serverText + QStringLiteral("UID=<<cUID>>;PWD=<<cPWD>>;"));
    {
        // As an administrator may have written it, in a file others may read.
        QSettings settings(QStringLiteral("Ryx"), QCoreApplication::applicationName());
        settings.setValue(QStringLiteral("ODBC/user"), user);
        settings.setValue(QStringLiteral("ODBC/password"), password);
        settings.sync();
    }
    ASSERT_EQ(::chmod(QFile::encodeName(settingsPath()).constData(), 0644), 0);
    ASSERT_EQ(filesHoldingThePassword(), QStringList{settingsPath()});

    const auto offered = shell::offeredDataSources(workFolder());
    ASSERT_TRUE(offered);
    QString message;
    EXPECT_TRUE(connect(offered->front(), &message)) << message.toStdString();
    EXPECT_TRUE(filesHoldingThePassword().isEmpty()) << "sealed and removed in clear";
    EXPECT_EQ(modeOf(settingsPath()), 0600u);
    EXPECT_TRUE(connect(offered->front(), &message)) << "and the sealed one serves the next start: " << message.toStdString();
}

TEST_F(OdbcAccessTest, AClearPwdInTheListIsUsedAsItStandsAndNoticedOnce)
{
    const QByteArray list = writeList(serverText + QStringLiteral("UID=%1;PWD=%2;").arg(user, password));
    const auto offered = shell::offeredDataSources(workFolder());
    ASSERT_TRUE(offered);
    NoticeLog notices;
    QString message;
    {
        const base::ScopedNoticeSink sink(&notices);
        EXPECT_TRUE(connect(offered->front(), &message)) << message.toStdString();
        EXPECT_TRUE(connect(offered->front(), &message)) << message.toStdString();
    }
    ASSERT_EQ(notices.shown().size(), 1) << notices.shown().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(notices.shown()[0].startsWith(QStringLiteral("box:Lozinka za bazu podataka \"Ured\" zapisana je otvoreno")));
    EXPECT_TRUE(notices.shown()[0].contains(QStringLiteral("\"Pristupni podaci...\"")));
    EXPECT_FALSE(notices.shown()[0].contains(password));
    EXPECT_EQ(listBytes(), list) << "sectordata.xml belongs to the installation";
    EXPECT_EQ(filesHoldingThePassword(), QStringList{listPath()}) << "the settings learn nothing of it";
}

} // namespace
