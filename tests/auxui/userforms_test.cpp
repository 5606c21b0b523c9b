/*
 * Exercises the forms for folder permissions, login and password change, and the panel describing
 * the current user, against real tables. Each modal form is driven by a zero-delay timer queued
 * before exec(), because exec() blocks until the form closes. Results are then checked in the
 * database, in the program's settings and in the recorded dialogs. The password tests depend on
 * order: a login first leaves the user's name and key in the settings, and the password form works
 * from those. They also search rows, settings and files for passwords in clear text.
 */
#include "screenshot.h"
#include "userfixture.h"

#include "auxui/lookupcontrols.h"
#include "auxui/userforms.h"

#include "base/datacursor.h"
#include "base/passwordhash.h"
#include "base/querycursor.h"
#include "base/sqltext.h"
#include "base/ubxtextbox.h"
#include "engine/cursor.h"
#include "shell/classregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using engine::Value;

// Gives one digit per box, in the order of panel.boxes, so the result compares directly with the
// twelve-character permissions column.
QString checked(const auxui::permissions &panel)
{
    QString out;
    for (const QCheckBox *box : panel.boxes) out += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

/// The user list form the opener registers: Enter hands back BOB's row to the box it serves.
class UserListForm : public QDialog {
public:
    explicit UserListForm(QWidget *parent) : QDialog(parent) {}
    // Static because the form is created and closed by the opener, and the test has no pointer to
    // it when it checks the table name.
    static inline QString table;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The opener passes its data as dynamic properties. The table name is noted on any key,
        // before the key itself is examined.
        table = property("clookuptable").toString();
        // Gives null if the property is missing or holds another kind of object; Enter then falls
        // through to the normal dialog handling.
        auto *box = qobject_cast<base::ubxtextbox *>(property("LOOKUPOBJ").value<QObject *>());
        if (event->key() == Qt::Key_Return && box) {
            // The answer is one row of two columns, a field name and its value. It must be in the
            // box before accept() ends the dialog, because the opener continues from there.
            box->returnarray = engine::Array::twoDim(1, 2);
            box->returnarray.at(0, 0) = Value::text(QStringLiteral("KORISNIK"));
            box->returnarray.at(0, 1) = Value::text(QStringLiteral("BOB"));
            accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

/// One folder row, the users ANA and BOB and the groups of ANA (one of them missing from kornivo).
class PermissionsTest : public UserTablesTest {
protected:
    void SetUp() override
    {
        UserTablesTest::SetUp();
        if (HasFatalFailure()) return;
        insert(QStringLiteral("wxtuser"), QStringLiteral("wxtuserID"), {"korisnik", "usrname"},
               {Value::text(QStringLiteral("ANA")), Value::text(QStringLiteral("ana"))});
        insert(QStringLiteral("wxtuser"), QStringLiteral("wxtuserID"), {"korisnik", "usrname"},
               {Value::text(QStringLiteral("BOB")), Value::text(QStringLiteral("bob"))});
        for (const auto &[code, name] : {std::pair{"G1", "Uprava"}, {"G2", "Carina"}})
            insert(QStringLiteral("kornivo"), QStringLiteral("uq_id"), {"sifkornivo", "naziv"},
                   {Value::text(QString::fromUtf8(code)), Value::text(QString::fromUtf8(name))});
        // G9 has no row in kornivo, so ANA has three memberships but only two group names. BOB's
        // membership shows whether the list is limited to the owner.
        for (const auto &[user, group] : {std::pair{"ANA", "G1"}, {"ANA", "G2"}, {"ANA", "G9"}, {"BOB", "G1"}})
            insert(QStringLiteral("grupuser"), QStringLiteral("uq_id"), {"sifkorisnika", "sifkornivo"},
                   {Value::text(QString::fromUtf8(user)), Value::text(QString::fromUtf8(group))});
    }
    // Stores folder F1 with the given rights, owner ANA and group G2, then opens it for updating
    // under the alias vfolder. The form gets no argument and relies on that cursor, so this must
    // run before a form is built.
    void addFolder(const QString &rights)
    {
        insert(QStringLiteral("wxtfolder"), QStringLiteral("uq_id"),
               {"treekey", "treetext", "permissions", "owner_id", "sifkornivo", "naziv_kornivo"},
               {Value::text(QStringLiteral("F1")), Value::text(QStringLiteral("Dokumenti")), Value::text(rights),
                Value::text(QStringLiteral("ANA")), Value::text(QStringLiteral("G2")), Value::text(QStringLiteral("Carina"))});
        vfolder = base::crecursorRW(QStringLiteral("SELECT * FROM wxtfolder"), QStringLiteral("uq_id"),
                                    QStringLiteral("wxtfolder"), QStringLiteral("vfolder"));
        ASSERT_NE(vfolder, nullptr);
    }
    /// "permissions|owner_id|sifkornivo|korisnik|tip_upd" of the stored folder.
    QString storedFolder()
    {
        // value(0) yields an empty string when there is no row, so a missing folder shows up as a
        // failed comparison instead of an index error.
        const QStringList r = rows(QStringLiteral("SELECT permissions, owner_id, sifkornivo, korisnik, tip_upd FROM wxtfolder"));
        return r.value(0);
    }
    std::unique_ptr<base::datacursor> vfolder;
};

TEST_P(PermissionsTest, TheStringIsShownAndSavedWithTheOwnersGroup)
{
    // Strings shorter than twelve characters count as having zeros at the end: "0110" ticks boxes
    // 1 and 2 and is shown as "011000000000". An empty string ticks nothing.
    struct Case { QString stored; QString shown; } const cases[] = {
        {QStringLiteral("110010001000"), QStringLiteral("110010001000")},
        {QStringLiteral("0110"), QStringLiteral("011000000000")},
        {QString(), QStringLiteral("000000000000")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.stored.toStdString());
        // Keeps exactly one folder in the table for each case, as storedFolder() looks at the
        // first row only.
        ASSERT_TRUE(conn.exec(QStringLiteral("DELETE FROM wxtfolder")));
        addFolder(k.stored);
        base::oappset().nadmin = QStringLiteral("0");
        auxui::ed_permissions form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Promjena ovlasti"));
        EXPECT_EQ(checked(*form.Permissions1), k.shown);
        EXPECT_EQ(form.owner_id->text(), QStringLiteral("ANA"));
        EXPECT_FALSE(form.owner_id->isEnabled()) << "only an administrator changes the owner";
        EXPECT_EQ(form.Lookup_kornivo->value(), QStringLiteral("Carina"));
        EXPECT_EQ(form.sifkornivo->text(), QStringLiteral("G2"));
        // ANA's groups G1, G2 and G9 give "Uprava", "Carina" and an empty entry for the one
        // without a name.
        QStringList groups;
        for (int i = 0; i < form.Lookup_kornivo->count(); ++i) groups << form.Lookup_kornivo->itemText(i);
        EXPECT_EQ(groups, (QStringList{"Uprava", "Carina", ""})) << "a missing group stays listed";
        QTimer::singleShot(0, [&] {
            saveScreenshot(form, QStringLiteral("ed-permissions"));
            QTest::mouseClick(form.snimi, Qt::LeftButton);
        });
        form.exec();
        // Saving without a change still writes the full width, so "0110" is stored as
        // "011000000000". The last two fields are the user making the change, ANA from the
        // fixture, and the mark "I".
        EXPECT_EQ(storedFolder(), k.shown + QStringLiteral("|ANA|G2|ANA|I"));
    }
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('\n')).toStdString();
}

TEST_P(PermissionsTest, TheUserChangesBoxesGroupAndOwnerOrIsToldTheOwnerIsUnknown)
{
    addFolder(QStringLiteral("111100000000"));
    // Unlocks the owner field, which the second half of the test needs as well.
    base::oappset().nadmin = QStringLiteral("1");
    shell::ClassRegistry::addWidget(QStringLiteral("auxui"), QStringLiteral("d_korpreg"),
                                    [](QWidget *parent) { return new UserListForm(parent); });
    {
        auxui::ed_permissions form;
        ASSERT_TRUE(form.owner_id->isEnabled());
        QTimer::singleShot(0, [&] {
            // Box 3 turns "111100000000" into "111000000000" and box 9 makes it "111000000100".
            // The click is placed near the left edge to hit the box itself, since the middle of a
            // wide check box may lie outside its clickable part.
            QTest::mouseClick(form.Permissions1->boxes.at(3), Qt::LeftButton, {}, QPoint(4, 4)); // owner delete off
            QTest::mouseClick(form.Permissions1->boxes.at(9), Qt::LeftButton, {}, QPoint(4, 4)); // others read on
            form.Lookup_kornivo->setFocus();
            // Moves from "Carina" at index 1 to "Uprava" at index 0, which must also change the
            // group code to G1.
            QTest::keyClick(form.Lookup_kornivo, Qt::Key_Up); // Uprava
            // F5 opens the user list; Enter there takes BOB.
            QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
            form.owner_id->setFocus();
            QTest::keyClick(form.owner_id, Qt::Key_F5);
            QTest::mouseClick(form.snimi, Qt::LeftButton);
        });
        form.exec();
        EXPECT_EQ(form.sifkornivo->text(), QStringLiteral("G1"));
        EXPECT_EQ(form.owner_id->text(), QStringLiteral("BOB"));
        EXPECT_EQ(UserListForm::table, QStringLiteral("wxtuser"));
    }
    shell::ClassRegistry::remove(QStringLiteral("auxui"), QStringLiteral("d_korpreg"));
    // The owner is now BOB, while the user recorded as making the change remains ANA.
    EXPECT_EQ(storedFolder(), QStringLiteral("111000000100|BOB|G1|ANA|I"));

    // An owner code no user has: said, nothing written, the form closed.
    vfolder.reset();
    session.closeAll();
    vfolder = base::crecursorRW(QStringLiteral("SELECT * FROM wxtfolder"), QStringLiteral("uq_id"),
                                QStringLiteral("wxtfolder"), QStringLiteral("vfolder"));
    auxui::ed_permissions form;
    QTimer::singleShot(0, [&] {
        // Creates a change that would be visible if it were written: box 0 is ticked, and clearing
        // it would make the string start with "0".
        QTest::mouseClick(form.Permissions1->boxes.at(0), Qt::LeftButton, {}, QPoint(4, 4));
        form.owner_id->setFocus();
        // Without the selection the typed code would be added to "BOB" instead of replacing it.
        form.owner_id->selectAll();
        QTest::keyClicks(form.owner_id, QStringLiteral("NEMA"));
        QTest::mouseClick(form.snimi, Qt::LeftButton);
    });
    form.exec();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(asked, QStringList{"Pogrešna šifra korisnika !|Poruka|U redu"});
    EXPECT_EQ(storedFolder(), QStringLiteral("111000000100|BOB|G1|ANA|I"));
    // The refused edit must not wait in the cursor either, where a later save could still write
    // it.
    EXPECT_FALSE(vfolder->cursor()->hasPendingChanges());
}

// Needs no database, only a current session, hence a plain TEST that runs once.
TEST(UserProp, TheLoggedInUserOrNepoznat)
{
    engine::DataSession session;
    engine::SessionGuard guard(session);
    {
        // With no CKORISNIK cursor in the session, all four boxes fall back to the same word. The
        // block ends this panel before the cursor is created.
        auxui::user_prop panel;
        for (QLineEdit *box : {panel.korisnik, panel.korisnik_ime, panel.korisnik_prezime, panel.kornivo})
            EXPECT_EQ(box->text(), QStringLiteral("Nepoznat"));
    }
    QString error;
    // The alias is what the panel looks for. It has to be filled before the second panel is built,
    // as the boxes are read right after construction.
    engine::Cursor *c = session.create(QStringLiteral("CKORISNIK"), QStringLiteral("korisnik C(8), ime C(20), prezime C(20), foto M"), &error);
    ASSERT_TRUE(c) << error.toStdString();
    c->append();
    c->replace(QStringLiteral("korisnik"), Value::text(QStringLiteral("ANA")));
    c->replace(QStringLiteral("ime"), Value::text(QStringLiteral("Ana")));
    c->replace(QStringLiteral("prezime"), Value::text(QStringLiteral("Anić")));
    base::appset().nprigrupa = QStringLiteral("G1");
    // The primary group is put in parentheses and the semicolons of the secondary list become
    // commas: "G1" and "G2;G3" give "(G1) - G2,G3".
    base::oappset().nsecgrupa = QStringLiteral("G2;G3");
    auxui::user_prop panel;
    EXPECT_EQ(panel.korisnik->text(), QStringLiteral("ANA"));
    EXPECT_EQ(panel.korisnik_prezime->text(), QStringLiteral("Anić"));
    EXPECT_EQ(panel.kornivo->text(), QStringLiteral("(G1) - G2,G3"));
    base::appset();
}

/// Users with passwords: ANA "Tajna1", a second "ana" row with "Druga2", BOB "bob123".
class PasswordTest : public UserTablesTest {
protected:
    // Two rows share the name "ana", so only the password tells them apart; their keys are kept to
    // check which row was meant. SQL logging is switched on to give leaked() real log files to
    // search.
    void SetUp() override
    {
        UserTablesTest::SetUp();
        if (HasFatalFailure()) return;
        ana = addUser("ANA", "ana", "Tajna1");
        second = addUser("", "ana", "Druga2");
        addUser("BOB", "bob", "bob123");
        ASSERT_TRUE(logFolder.isValid());
        base::setSqlLogPath(logFolder.filePath(QStringLiteral("SqlLog.txt")));
        base::setNsqllog(1);
    }
    void TearDown() override
    {
        // Logging ends before the base class closes the session, and the path is cleared because
        // the temporary folder disappears with the fixture.
        base::setNsqllog(0);
        base::setSqlLogPath(QString());
        UserTablesTest::TearDown();
    }
    // Stores only the hash of the password and returns the new row's wxtuserID.
    qint64 addUser(const char *code, const char *name, const char *password)
    {
        const auto hash = base::hashPassword(QString::fromUtf8(password));
        EXPECT_TRUE(hash.has_value());
        return insert(QStringLiteral("wxtuser"), QStringLiteral("wxtuserID"), {"korisnik", "usrname", "pwd"},
                      {Value::text(QString::fromUtf8(code)), Value::text(QString::fromUtf8(name)), Value::text(hash.value_or(QString()))});
    }
    /// Logs in by keys through the login form.
    void logIn(const QString &name, const QString &password, bool cancel = false)
    {
        auxui::login form;
        QTimer::singleShot(0, [&] {
            form.usrname->setFocus();
            QTest::keyClicks(form.usrname, name);
            form.pwd->setFocus();
            QTest::keyClicks(form.pwd, password);
            EXPECT_EQ(form.pwd->echoMode(), QLineEdit::Password);
            saveScreenshot(form, QStringLiteral("login"));
            QTest::mouseClick(cancel ? form.odustajem : form.prijavi, Qt::LeftButton);
        });
        form.exec();
        EXPECT_TRUE(form.usrname->text().isEmpty());
        EXPECT_TRUE(form.pwd->text().isEmpty());
    }
    QString storedHash(qint64 key)
    {
        return rows(QStringLiteral("SELECT pwd FROM wxtuser WHERE wxtuserID = ?"), {Value::integer(key)}).value(0);
    }
    /// Whether the clear text appears in a stored row, the connection settings or a file of the log
    /// folder and the program's own folders.
    bool leaked(const QString &clear)
    {
        for (const QString &row : rows(QStringLiteral("SELECT * FROM wxtuser")))
            if (row.contains(clear)) return true;
        const base::AppSettings &s = base::oappset();
        for (const QString &member : {s.cusername, s.cpassword, s.ckorisnik, s.cconnectionstring})
            if (member.contains(clear)) return true;
        QStringList folders{logFolder.path(), s.cuser_temp_dir,
                            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
                            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)};
        for (const QString &folder : folders) {
            // A folder that is not set is skipped instead of being handed to the iterator.
            if (folder.isEmpty()) continue;
            // Goes through subfolders too, since a log or settings file may lie deeper than the
            // folder named.
            QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                if (file.open(QIODevice::ReadOnly) && file.readAll().contains(clear.toUtf8())) return true;
            }
        }
        return false;
    }
    qint64 ana = 0;
    qint64 second = 0;
    QTemporaryDir logFolder;
};

TEST_P(PasswordTest, TheLoginKeepsTheNameAndTheKeyOfTheOneUserItIdentifies)
{
    // Name and password together choose the row: "Tajna1" gives the first key, "Druga2" the
    // second. A wrong letter case, quotes in the name or empty entries match no user; the name is
    // then kept as typed and the key stays null. Cancelling clears the name too.
    struct Case { QString name; QString password; bool cancel; QString user; QString key; } const cases[] = {
        {QStringLiteral("ana"), QStringLiteral("Tajna1"), false, QStringLiteral("ana"), QString::number(ana)},
        {QStringLiteral("ana"), QStringLiteral("Druga2"), false, QStringLiteral("ana"), QString::number(second)},
        {QStringLiteral("ana"), QStringLiteral("tajna1"), false, QStringLiteral("ana"), QString()},
        {QStringLiteral("ana' OR '1'='1"), QStringLiteral("Tajna1"), false, QStringLiteral("ana' OR '1'='1"), QString()},
        {QString(), QString(), false, QString(), QString()},
        {QStringLiteral("ana"), QStringLiteral("Tajna1"), true, QString(), QString()},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE((k.name + QLatin1Char('/') + k.password).toStdString());
        // A value no case expects, so a login that leaves the old name in place is noticed.
        base::oappset().cusername = QStringLiteral("prije");
        logIn(k.name, k.password, k.cancel);
        EXPECT_EQ(base::oappset().cusername, k.user);
        // Despite its name, cpassword holds the key of the user's row as text, not what was typed.
        EXPECT_EQ(base::oappset().cpassword, k.key);
        // QString treats null and empty as equal in comparisons, so the null state needs its own
        // check.
        EXPECT_EQ(base::oappset().cpassword.isNull(), k.key.isEmpty());
    }
    EXPECT_FALSE(leaked(QStringLiteral("Tajna1")));
}

TEST_P(PasswordTest, TheChangeStoresAHashOfTheExactEntry)
{
    // Blanks alone count as empty and keep the form open. "Novo1" and "novo1" differ by case, so
    // the form closes with nothing changed. "Novo1 " and "Novo1" are accepted as equal, so blanks
    // at the end do not count.
    struct Case { QString pwd; QString pwdcon; QString said; bool stays; bool changed; } const cases[] = {
        {QStringLiteral("   "), QStringLiteral("   "), QStringLiteral("Šifra korisnika ne smije biti prazna !|Poruka|U redu"), true, false},
        {QStringLiteral("Novo1"), QStringLiteral("novo1"), QStringLiteral("Šifra korisnika nije dva puta isto upisana !|Poruka|U redu"), false, false},
        {QStringLiteral("Novo1 "), QStringLiteral("Novo1"), QStringLiteral("Šifra korisnika prihvaćena !|Poruka|U redu"), false, true},
    };
    // One login serves all three cases, since the key it leaves in the settings tells each new
    // form which row to change.
    logIn(QStringLiteral("ana"), QStringLiteral("Tajna1"));
    for (const Case &k : cases) {
        SCOPED_TRACE((k.pwd + QLatin1Char('/') + k.pwdcon).toStdString());
        asked.clear();
        const QString before = storedHash(ana);
        auxui::change_pwd form;
        ASSERT_TRUE(form.isUsable());
        EXPECT_EQ(form.korisnik->text(), QStringLiteral("ANA"));
        bool stayed = false;
        QTimer::singleShot(0, [&] {
            form.pwd->setFocus();
            QTest::keyClicks(form.pwd, k.pwd);
            form.pwdcon->setFocus();
            QTest::keyClicks(form.pwdcon, k.pwdcon);
            saveScreenshot(form, QStringLiteral("change-pwd"));
            QTest::mouseClick(form.prihvati, Qt::LeftButton);
            // Has to be read here, right after the click: once exec() has returned, the form is
            // hidden in every case.
            stayed = form.isVisible();
            // A form that stays open must be closed by hand, otherwise exec() would never return.
            if (stayed) QTest::mouseClick(form.odustajem, Qt::LeftButton);
        });
        form.exec();
        EXPECT_EQ(asked, QStringList{k.said});
        EXPECT_EQ(stayed, k.stays);
        const QString after = storedHash(ana);
        EXPECT_EQ(after != before, k.changed);
        if (k.changed) {
            // The prefix names the hashing scheme. The stored text cannot be compared with a fixed
            // value, because hashing the same password again uses a new salt.
            EXPECT_TRUE(after.startsWith(QStringLiteral("$argon2id$")));
            EXPECT_TRUE(base::verifyPassword(after, QStringLiteral("Novo1")));
            // Verification is sensitive to letter case, matching the refusal of the second case.
            EXPECT_FALSE(base::verifyPassword(after, QStringLiteral("novo1")));
            // The fixture inserted this row without tip_upd, so the "I" must come from the
            // password change.
            EXPECT_EQ(rows(QStringLiteral("SELECT korisnik, tip_upd FROM wxtuser WHERE wxtuserID = ?"), {Value::integer(ana)}),
                      QStringList{"ANA|I"});
        }
    }
    // Shows that the update goes by key: going by the name "ana" would have changed this row too.
    EXPECT_TRUE(base::verifyPassword(storedHash(second), QStringLiteral("Druga2"))) << "the other ana row is untouched";
    EXPECT_FALSE(leaked(QStringLiteral("Novo1")));
    EXPECT_FALSE(leaked(QStringLiteral("Tajna1")));
}

TEST_P(PasswordTest, NoSingleUserClosesTheFormAndAConcurrentChangeIsRefused)
{
    // Credentials of no user, or an unknown name: the form does not open.
    for (const auto &[name, password] : {std::pair{"ana", "kriva"}, {"nitko", "Tajna1"}}) {
        logIn(QString::fromUtf8(name), QString::fromUtf8(password));
        auxui::change_pwd form;
        EXPECT_FALSE(form.isUsable());
        // No timer is queued here, so exec() has to return by itself; a form that opened would
        // block the test.
        EXPECT_EQ(form.exec(), int(QDialog::Rejected));
        EXPECT_FALSE(form.isVisible());
    }

    logIn(QStringLiteral("ana"), QStringLiteral("Tajna1"));
    auxui::change_pwd form;
    ASSERT_TRUE(form.isUsable());
    // Another workstation sets a password after the form read the row.
    const QString theirs = base::hashPassword(QStringLiteral("Njihova")).value_or(QString());
    engine::Connection other;
    // A second connection makes the change from outside, so the form's own cursor does not learn
    // of it.
    ASSERT_TRUE(db_->open(other)) << db_->error().toStdString();
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE wxtuser SET pwd = ? WHERE wxtuserID = ?"),
                           {Value::text(theirs), Value::integer(ana)}));
    // Closed before the form saves, leaving the refusal to depend on the changed row alone.
    other.close();
    QTimer::singleShot(0, [&] {
        form.pwd->setFocus();
        QTest::keyClicks(form.pwd, QStringLiteral("Moja1"));
        form.pwdcon->setFocus();
        QTest::keyClicks(form.pwdcon, QStringLiteral("Moja1"));
        QTest::mouseClick(form.prihvati, Qt::LeftButton);
    });
    form.exec();
    // Exactly one message means that the refusal is not followed by the one for an accepted
    // password.
    ASSERT_EQ(asked.size(), 1);
    // Only the start and end are compared, as the text between them may differ by engine. That
    // middle part must not repeat the password typed.
    EXPECT_TRUE(asked.first().startsWith(QStringLiteral(" Podatak postoji promjena nije snimljena ! \n")));
    EXPECT_TRUE(asked.first().endsWith(QStringLiteral("|Pazite| Ok ")));
    EXPECT_FALSE(asked.first().contains(QStringLiteral("Moja1")));
    // The other workstation's hash survives: the save is refused because the row no longer holds
    // what the form read.
    EXPECT_EQ(storedHash(ana), theirs);
    EXPECT_FALSE(leaked(QStringLiteral("Moja1")));
}

// Runs the fixture's tests on each engine; UserProp takes no parameter and needs no such line.
DBTEST_ON_BOTH_ENGINES(PermissionsTest);
DBTEST_ON_BOTH_ENGINES(PasswordTest);

} // namespace
