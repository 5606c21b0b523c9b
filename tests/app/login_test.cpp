/*
 * Tests the login from the bottom up: matching a typed name and password against the users table,
 * counting failed attempts, the login window driven by clicks and keys, and the password hash by
 * itself. The database tests each run on a fresh temporary database built from the application's
 * own schema and filled with users whose odd rows are what the cases rely on. A successful login
 * carries the user's id, name, group and profile from the found row into the application object,
 * and a refused or cancelled one leaves the user id there empty. Messages are read from a dialog
 * log that the window tests create before the window.
 */
#include "logincheck.h"
#include "loginwindow.h"

#include "apptestsupport.h"

#include "base/passwordhash.h"
#include "engine/connection.h"
#include "engine/schema.h"
#include "shell/app.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ncts;
using engine::Value;

namespace {

/// A database of the application's schema with a few users.
class LoginTest : public ::testing::Test {
protected:
    // Runs before each test, so a test may drop a table or add users without touching the others.
    // A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        // The order matters: the connection must be open before the schema is migrated into it,
        // and the tables must exist before the first insert.
        ASSERT_TRUE(conn.openNative(dir.filePath(QStringLiteral("login.db")))) << conn.lastError().toStdString();
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.loadFolder(QStringLiteral(NCTS_DATA_DIR "/schema"), &error)) << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
        // The trailing blanks in the first name, surname and group are deliberate: the identity
        // test expects "Ana Horvat" and "ADMIN" without them.
        addUser(1, "ANA", "ana", "tajna", "Ana   ", "Horvat ", "ADMIN ");
        // Three users share the login name "ivo", and the last two share the password as well.
        // "druga" must pass over IVO, whose password differs, and stop at IVO2 rather than IVO3.
        addUser(2, "IVO", "ivo", "prva", "Ivo", "Ivić", "SKLAD");
        addUser(3, "IVO2", "ivo", "druga", "Ivo", "Drugi", "SKLAD");
        addUser(4, "IVO3", "ivo", "druga", "Ivo", "Treći", "SKLAD");
        // This user has a real hash of the empty password, so an empty login would pass a password
        // check alone. It has to be refused because of the empty name.
        addUser(5, "PRAZAN", "", "", "Bez", "Imena", "");
        // Added in the first-generation window: no login name, no password yet.
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO operateri (uq_id, oper_id, loginname, sifra) VALUES (6, '', '', '')")));
        // Here the name can be found but the password field holds no hash, so neither an empty nor
        // a typed password may open it.
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO operateri (uq_id, oper_id, loginname, sifra) VALUES (7, 'BEZSIFRE', 'marko', '')")));
        // The row with the higher key goes in first. The identity test expects P_ANA_1, which has
        // key 0, so a lookup that followed the order of insertion would fail.
        addProfile(1, "P_ANA_2", "ANA");
        addProfile(0, "P_ANA_1", "ANA");
    }

    // Stores a hash of the password, not its text. SetUp takes the keys 1 to 7, so a test that
    // adds a user goes on from 8.
    void addUser(int key, const char *operId, const char *login, const char *password, const char *ime,
                 const char *prezime, const char *grupe)
    {
        const auto hash = base::hashPassword(QString::fromUtf8(password));
        // Stops before the hash is dereferenced below. The assertion leaves just this helper,
        // which must return void for it to compile; the caller goes on with the failure recorded.
        ASSERT_TRUE(hash);
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO operateri (uq_id, oper_id, loginname, sifra, ime, prezime, grupe) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                              {Value::integer(key), Value::text(operId), Value::text(login), Value::text(*hash),
                               Value::text(QString::fromUtf8(ime)), Value::text(QString::fromUtf8(prezime)), Value::text(grupe)}))
            << conn.lastError().toStdString();
    }
    // The owner is the user's oper_id, such as "ANA", not the login name "ana".
    void addProfile(int key, const char *profile, const char *owner)
    {
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO profiles (uq_id, profile_id, owner_id) VALUES (?, ?, ?)"),
                              {Value::integer(key), Value::text(profile), Value::text(owner)}));
    }

    // Declared before the connection because members are destroyed in reverse order: the
    // connection goes first, then the folder holding its database file is removed.
    QTemporaryDir dir;
    engine::Connection conn;
};

TEST_F(LoginTest, FindsTheFirstUserWhoseNameAndPasswordMatch)
{
    struct Case {
        const char *what;
        QString name, password;
        std::optional<QString> operId; ///< trimmed; nullopt: nobody
    };
    const std::vector<Case> cases = {
        {"name and password", "ana", "tajna", "ANA"},
        {"blanks around the typed name and password", "  ana ", " tajna  ", "ANA"},
        {"other letter case of the name", "Ana", "tajna", std::nullopt},
        {"wrong password", "ana", "Tajna", std::nullopt},
        {"unknown name", "maja", "tajna", std::nullopt},
        {"same name, the second user's password", "ivo", "druga", "IVO2"},
        {"same name, the first user's password", "ivo", "prva", "IVO"},
        {"empty name and password: a user without a login name never logs in", "", "", std::nullopt},
        {"blanks for the name", "   ", "", std::nullopt},
        {"empty password of a named user", "ana", "", std::nullopt},
        {"a user whose password was never set", "marko", "", std::nullopt},
        {"a user whose password was never set, a typed password", "marko", "x", std::nullopt},
    };
    // No case may report an error, including those that find nobody: an error is kept for a table
    // that can't be read.
    for (const Case &c : cases) {
        QString error;
        const auto user = findLoginUser(conn, c.name, c.password, &error);
        EXPECT_TRUE(error.isEmpty()) << c.what;
        // Fatal, because the comparison below dereferences the expected id whenever a user was
        // found.
        ASSERT_EQ(user.has_value(), c.operId.has_value()) << c.what;
        if (user) {
            EXPECT_EQ(user->operId.trimmed(), *c.operId) << c.what;
        }
    }
}

TEST_F(LoginTest, ANameLongerThanTheFieldMatchesNobody)
{
    // loginname is C(30): a name that fills it, and a short one.
    const QString full = QStringLiteral("kristina.horvat-novak.zagreb01");
    // Guards the test data: with any other length, one more character would no longer step just
    // past the field's end.
    ASSERT_EQ(full.size(), 30);
    addUser(8, "KRISTINA", full.toUtf8().constData(), "lozinka", "Kristina", "Horvat", "");
    struct Case {
        const char *what;
        QString name;
        std::optional<QString> operId; ///< trimmed; nullopt: nobody
    };
    const std::vector<Case> cases = {
        {"the name that fills the field", full, "KRISTINA"},
        {"the full name with blanks around it", "  " + full + "   ", "KRISTINA"},
        {"one character more than the field holds", full + "x", std::nullopt},
        {"a longer name whose first 30 characters are a user's", full + "-drugi", std::nullopt},
        {"a short name, blanks to past the field, then more", "ana" + QString(40, QLatin1Char(' ')) + "x", std::nullopt},
    };
    for (const Case &c : cases) {
        // Each case gets the password of the user its name would match if cut to 30 characters, so
        // a refusal can come from the name alone. "ana", 40 blanks and "x" make 44 characters; the
        // first 30, trimmed, are "ana", whose password is "tajna".
        const QString password = c.name.startsWith(QStringLiteral("ana")) ? QStringLiteral("tajna") : QStringLiteral("lozinka");
        QString error;
        const auto user = findLoginUser(conn, c.name, password, &error);
        EXPECT_TRUE(error.isEmpty()) << c.what;
        ASSERT_EQ(user.has_value(), c.operId.has_value()) << c.what;
        if (user) {
            EXPECT_EQ(user->operId.trimmed(), *c.operId) << c.what;
        }
    }
}

TEST_F(LoginTest, TheUsersIdentityAndFirstProfile)
{
    const auto ana = findLoginUser(conn, "ana", "tajna");
    ASSERT_TRUE(ana);
    EXPECT_EQ(ana->operId, "ANA       ") << "as stored: padded to C(10), not trimmed";
    EXPECT_EQ(ana->userName, "Ana Horvat");
    EXPECT_EQ(ana->groupId, "ADMIN");
    // The fallback "-" turns a missing profile into a plain mismatch instead of a read of an empty
    // optional.
    EXPECT_EQ(ana->profileId.value_or("-").trimmed(), "P_ANA_1") << "the first profile in stored order";

    const auto ivo = findLoginUser(conn, "ivo", "prva");
    ASSERT_TRUE(ivo);
    EXPECT_FALSE(ivo->profileId) << "no profile row";
}

TEST_F(LoginTest, UnreadableUsersTableIsAFailureNotAWrongPassword)
{
    // Without the table the query itself fails, although the name and password are right.
    ASSERT_TRUE(conn.exec(QStringLiteral("DROP TABLE operateri")));
    QString error;
    EXPECT_FALSE(findLoginUser(conn, "ana", "tajna", &error));
    EXPECT_FALSE(error.isEmpty());
    shell::app application;
    LoginAttempts attempts(conn, application);
    EXPECT_EQ(attempts.validatepassword("ana", "tajna"), LoginAttempts::Outcome::Failed);
    // A failed read does not use up one of the user's three attempts.
    EXPECT_EQ(attempts.nattempts(), 0);
}

TEST_F(LoginTest, TwoFailuresThenTheRightPasswordLogsIn)
{
    shell::app application;
    // A profile is set beforehand so that the last check shows the login replacing it.
    application.ccurrentuserprofileid = "KEEP";
    DialogLog dialogs;
    LoginWindow window(conn, application);
    window.show();
    // The leading blank stays in the box through the failures, yet the login finds "ana": the
    // blanks are dropped for the matching, not in the box.
    window.userNameBox()->setText(" ana");
    for (const char *wrong : {"krivo", "opet krivo"}) {
        window.passwordBox()->setText(wrong);
        window.okButton()->click();
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.passwordBox()->text().isEmpty()) << "the password box is emptied";
        EXPECT_EQ(window.userNameBox()->text(), " ana") << "the name stays";
    }
    ASSERT_EQ(dialogs.requests.size(), 2u);
    for (const auto &r : dialogs.requests) {
        EXPECT_EQ(r.message, "pogresna sifra, probajte ponovo");
        EXPECT_EQ(r.title, "pogresna sifra");
        EXPECT_EQ(r.captions, QStringList({"U redu"}));
    }
    EXPECT_TRUE(application.ccurrentuserid.isEmpty());

    window.passwordBox()->setText("tajna");
    window.okButton()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(dialogs.requests.size(), 2u) << "no message on success";
    EXPECT_EQ(application.ccurrentuserid, "ANA       ");
    EXPECT_EQ(application.ccurrentusername, "Ana Horvat");
    EXPECT_EQ(application.ccurrentusergroupid, "ADMIN");
    EXPECT_EQ(application.ccurrentuserprofileid.trimmed(), "P_ANA_1");
}

TEST_F(LoginTest, EnterInTheNameGoesOnToThePasswordAndEnterThereLogsIn)
{
    shell::app application;
    DialogLog dialogs;
    LoginWindow window(conn, application);
    window.show();
    // Qt reports a focus widget just for the active window, so the window is activated before the
    // focus checks and the typing.
    QApplication::setActiveWindow(&window);
    window.userNameBox()->setFocus();
    QApplication::processEvents();
    // Keys go to the window, not to a chosen box, so Qt hands them to whichever box has the focus.
    // Text that lands in the wrong box makes the test fail.
    auto press = [&](Qt::Key key) {
        QTest::keyClick(window.windowHandle(), key);
        QApplication::processEvents();
    };
    auto typeText = [&](const char *text) {
        for (const char *c = text; *c; ++c) QTest::keyClick(window.windowHandle(), *c);
        QApplication::processEvents();
    };
    typeText("ana");
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.passwordBox()) << "Enter in the name goes on to the password";
    EXPECT_TRUE(window.isVisible()) << "and logs nobody in";
    // A wrong password by Enter: the message, the box emptied, the keys still in it.
    typeText("krivo");
    // Key_Enter is the keypad's key and Key_Return the main one; the test uses both, and each must
    // submit the password.
    press(Qt::Key_Enter);
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].message, "pogresna sifra, probajte ponovo");
    EXPECT_TRUE(window.passwordBox()->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), window.passwordBox());
    EXPECT_TRUE(application.ccurrentuserid.isEmpty());
    // Typed without setting the focus again, which works because the refused password left the
    // focus in its emptied box.
    typeText("tajna");
    press(Qt::Key_Return);
    EXPECT_FALSE(window.isVisible()) << "Enter in the password logs in";
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(application.ccurrentuserid.trimmed(), "ANA");
    EXPECT_EQ(dialogs.requests.size(), 1u);
}

TEST_F(LoginTest, TheThirdFailureSaysGoodbyeAndEndsTheDialog)
{
    shell::app application;
    DialogLog dialogs;
    LoginWindow window(conn, application);
    window.show();
    window.userNameBox()->setText("ana");
    // The password is set anew in each round because a failure empties the box. The first two
    // failures leave the window open, the third closes it as rejected.
    for (int i = 0; i < 3; ++i) {
        window.passwordBox()->setText("krivo");
        window.okButton()->click();
    }
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_TRUE(window.cusername().isEmpty());
    EXPECT_TRUE(application.ccurrentuserid.isEmpty());
    // Fatal, since the third request is read by index below.
    ASSERT_EQ(dialogs.requests.size(), 3u);
    EXPECT_EQ(dialogs.requests[2].message, "Ocito se ne sjecate sifre. Dovidenja!");
    EXPECT_EQ(dialogs.requests[2].title, "previse bezuspjesnih pokusaja");
    EXPECT_EQ(window.attempts().nattempts(), 3);
}

TEST_F(LoginTest, CancelAndEscEndWithoutAUserOrAMessage)
{
    DialogLog dialogs;
    // One log serves both rounds, while each has its own application and window. The boxes hold a
    // valid login, so a Cancel or Esc that checked them would set the user id.
    for (const bool esc : {false, true}) {
        shell::app application;
        LoginWindow window(conn, application);
        EXPECT_EQ(window.windowTitle(), "Logirajte se u aplikaciju");
        window.show();
        window.userNameBox()->setText("ana");
        window.passwordBox()->setText("tajna");
        if (esc) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&window, &press);
        } else {
            window.cancelButton()->click();
        }
        EXPECT_FALSE(window.isVisible()) << (esc ? "Esc" : "Cancel");
        EXPECT_TRUE(window.cusername().isEmpty());
        EXPECT_TRUE(application.ccurrentuserid.isEmpty());
    }
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(LoginTest, ThePictureStandsBesideTheBoxesScaledWithItsProportionsKept)
{
    shell::app application;
    LoginWindow window(conn, application);
    window.show();
    // Lets the layout settle, since the checks below compare widget sizes and positions.
    QApplication::processEvents();
    QLabel *picture = window.picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->objectName(), "Image1");
    const QPixmap shown = picture->pixmap();
    // Fatal, because a null pixmap is 0 by 0 and would pass the checks for fitting and for being
    // square.
    ASSERT_FALSE(shown.isNull()) << "the picture installed with the program was not found";
    EXPECT_LE(shown.width(), picture->width());
    EXPECT_LE(shown.height(), picture->height());
    EXPECT_EQ(shown.width(), shown.height()) << "the square picture stays square";
    EXPECT_GE(shown.width(), 64);
    EXPECT_LT(picture->geometry().right(), window.userNameBox()->geometry().left()) << "left of the boxes";
    EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/login.png")));
}

// Needs no database, hence no fixture.
TEST(PasswordHash, Argon2idStringsThatOnlyTheirPasswordOpens)
{
    const auto hash = base::hashPassword("Šifra 1");
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->startsWith("$argon2id$")) << hash->toStdString();
    EXPECT_LE(hash->size(), 128) << "fits operateri.sifra C(128)";
    EXPECT_NE(*base::hashPassword("Šifra 1"), *hash) << "a fresh salt each time";
    EXPECT_TRUE(base::verifyPassword(*hash, "Šifra 1"));
    EXPECT_TRUE(base::verifyPassword(*hash + "      ", "Šifra 1")) << "as a padded field holds it";
    EXPECT_FALSE(base::verifyPassword(*hash, "šifra 1"));
    EXPECT_FALSE(base::verifyPassword(*hash, ""));
    // The stored text equals the typed one and is still refused, so a password kept in clear could
    // not be used to log in. The empty pair below is the case of a user whose password was never
    // set.
    EXPECT_FALSE(base::verifyPassword("Šifra 1", "Šifra 1")) << "a clear text is no hash";
    EXPECT_FALSE(base::verifyPassword("", ""));
}

} // namespace
