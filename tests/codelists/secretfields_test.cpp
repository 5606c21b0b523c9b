// The secrets of the code lists by keys on both engines: a user's password is stored as its
// hash, typed trimmed, kept when the box stays blank, and shown nowhere; a guarantee's access
// code is stored sealed, shown as four mask characters, and left out of the browser; a code
// stored in clear still reads.

#include "codelisttestsupport.h"
#include "../base/modalanswer.h"

#include "codelists/partycomponents.h"

#include "base/passwordhash.h"
#include "base/secrets.h"
#include "component/appcmdbars.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QTimer>

using namespace apptest;

namespace {

// Each test compares a secret in three places: the stored column, read by SQL past the editor; the
// editor's box, which may show mask characters at most; and the browser's grid, which has no
// column for it. The sealing key lives in a folder made for the test, so sealing and opening here
// use no other key file.
class SecretFields : public cltest::CodeListTest {
protected:
    void SetUp() override
    {
        // Set before the base's SetUp, so that whatever starts there already finds this path.
        base::setSecretKeyPath(keys_.filePath(QStringLiteral("secret.key")));
        CodeListTest::SetUp();
    }
    void TearDown() override
    {
        // The base is taken down first, while the key's path still holds: the reverse of the order
        // in SetUp.
        CodeListTest::TearDown();
        base::setSecretKeyPath(QString());
    }
    QString storedText(const QString &sql)
    {
        const auto r = rows(sql);
        // A missing row gives a text of its own, so it cannot be mistaken for an empty column.
        return r.empty() ? QStringLiteral("<no row>") : engine::rtrim(r[0][0].toText());
    }
    /// Selects the box's whole text and types `text` over it.
    static void retype(QLineEdit *box, const QString &text)
    {
        // The old text is deleted by keys and not set from code, so the box goes through the same
        // events as under a user's hands.
        box->setFocus();
        key(box, Qt::Key_A, Qt::ControlModifier);
        key(box, Qt::Key_Delete);
        type(box, text);
    }

    // A new folder for each test, removed together with the fixture. The export test writes its
    // files here too.
    QTemporaryDir keys_;
};

TEST_P(SecretFields, APasswordIsStoredAsItsHashOfTheTrimmedTextAndShownNowhere)
{
    // The starting hash is kept, since "not changed" below means the same text, character for
    // character.
    const auto first = base::hashPassword(QStringLiteral("stara"));
    ASSERT_TRUE(first);
    insertRow(QStringLiteral("operateri"), {{QStringLiteral("oper_id"), engine::Value::text(QStringLiteral("ANA"))},
                                            {QStringLiteral("loginname"), engine::Value::text(QStringLiteral("ana"))},
                                            {QStringLiteral("sifra"), engine::Value::text(*first)},
                                            {QStringLiteral("ime"), engine::Value::text(QStringLiteral("Ana"))}});
    const QString select = QStringLiteral("SELECT sifra FROM operateri WHERE oper_id = 'ANA'");
    auto viewer = openViewer(QStringLiteral("operateri"));
    ASSERT_TRUE(viewer) << log().toStdString();
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Korisnici - pregled"));
    component::xgrdstd2 *grid = viewer->grid1();
    ASSERT_TRUE(grid);
    EXPECT_FALSE(headers(*grid).join("|").contains(QStringLiteral("sifra"), Qt::CaseInsensitive)) << headers(*grid).join("|").toStdString();
    // The counterpart of the check above: it shows that the headers were really read, without
    // which a missing column would prove nothing.
    EXPECT_TRUE(headers(*grid).join("|").contains(QStringLiteral("loginname"), Qt::CaseInsensitive));
    // Looks for the hash's prefix in the cells, as it could also turn up under a header of another
    // name.
    EXPECT_FALSE(allCells(*grid).contains(QStringLiteral("$argon2id$")));

    keyAt(*viewer, Qt::Key_I, Qt::ControlModifier);
    component::editorcontroler *editor = editorOf(*viewer, QStringLiteral("edit"));
    ASSERT_TRUE(editor) << log().toStdString();
    auto *view = dynamic_cast<codelists::operatorieditorview *>(editor->view());
    ASSERT_TRUE(view);
    // The box starts empty although a password is stored, so an empty box at the save has to mean
    // "keep it" and not "clear it".
    EXPECT_EQ(view->sifra->text(), QString()) << "the stored hash is not shown";
    EXPECT_EQ(view->sifra->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(cltest::savePicture(*editor, QStringLiteral("operateri-editor.png")));

    // Another field changed, the password box left blank: the hash stays.
    auto *ime = view->findChild<component::xtxtstd2 *>(QStringLiteral("fldime"));
    ASSERT_TRUE(ime) << "the first name's box";
    retype(ime, QStringLiteral("Anica"));
    key(ime, Qt::Key_S, Qt::ControlModifier);
    // Proves that the save went through; the unchanged hash on the next line would be no evidence
    // if nothing had been saved.
    EXPECT_EQ(storedText(QStringLiteral("SELECT ime FROM operateri WHERE oper_id = 'ANA'")), QStringLiteral("Anica")) << log().toStdString();
    EXPECT_EQ(storedText(select), *first);

    // Blanks only: still kept.
    retype(view->sifra, QStringLiteral("   "));
    // Blanks are trimmed to nothing and so count as a box left blank. Without that rule the user
    // would get the hash of an empty password.
    key(view->sifra, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(storedText(select), *first) << log().toStdString();

    // A password with blanks around it: its trimmed text's hash, the editor marked changed first.
    retype(view->sifra, QStringLiteral("  nova tajna  "));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("* Korisnici"));
    // Two blanks, ten characters and two blanks make 14 mask characters: the box keeps what was
    // typed, and the trimming comes only with the save.
    EXPECT_EQ(view->sifra->displayText().size(), 14);
    EXPECT_FALSE(view->sifra->displayText().contains(QStringLiteral("nova"))) << "mask characters only";
    key(view->sifra, Qt::Key_S, Qt::ControlModifier);
    const QString stored = storedText(select);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$"))) << stored.toStdString() << "\n" << log().toStdString();
    EXPECT_NE(stored, *first);
    // A hash of this kind carries a random salt, so the same password gives a different text each
    // time. It can only be verified, not compared with a hash made here.
    EXPECT_TRUE(base::verifyPassword(stored, QStringLiteral("nova tajna")));
    EXPECT_FALSE(base::verifyPassword(stored, QStringLiteral("stara")));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Korisnici"));
    // After the save the box must not be filled with the new hash; a later save would then take it
    // for a typed password and hash it again.
    EXPECT_FALSE(view->sifra->text().contains(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(allCells(*grid).contains(QStringLiteral("$argon2id$")));
}

TEST_P(SecretFields, AnAccessCodeIsStoredSealedShownMaskedAndLeftOutOfTheBrowser)
{
    const auto sealed = base::sealSecret(QStringLiteral("B456"));
    ASSERT_TRUE(sealed);
    // One stored sealed, one stored in clear before the codes were sealed.
    insertRow(QStringLiteral("gua"), {{QStringLiteral("refnum"), engine::Value::text(QStringLiteral("20HR0000000000002"))},
                                      {QStringLiteral("acccode"), engine::Value::text(*sealed)},
                                      {QStringLiteral("type"), engine::Value::text(QStringLiteral("1"))}});
    insertRow(QStringLiteral("gua"), {{QStringLiteral("refnum"), engine::Value::text(QStringLiteral("10HR0000000000001"))},
                                      {QStringLiteral("acccode"), engine::Value::text(QStringLiteral("C789"))},
                                      {QStringLiteral("type"), engine::Value::text(QStringLiteral("1"))}});
    auto viewer = openViewer(QStringLiteral("gua"));
    ASSERT_TRUE(viewer) << log().toStdString();
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Garancije - pregled"));
    component::xgrdstd2 *grid = viewer->grid1();
    ASSERT_TRUE(grid);
    EXPECT_FALSE(headers(*grid).join("|").contains(QStringLiteral("acccode"), Qt::CaseInsensitive)) << headers(*grid).join("|").toStdString();
    EXPECT_FALSE(allCells(*grid).contains(QStringLiteral("C789")));
    // The sealed text is kept out of the cells as well, not only the clear one.
    EXPECT_FALSE(allCells(*grid).contains(*sealed));
    EXPECT_EQ(column(*grid, QStringLiteral("refnum")), QStringList({QStringLiteral("10HR0000000000001"), QStringLiteral("20HR0000000000002")}))
        << "ordered by the reference number; " << headers(*grid).join("|").toStdString();

    // The first row's code, stored in clear, reads: four mask characters.
    keyAt(*viewer, Qt::Key_I, Qt::ControlModifier);
    component::editorcontroler *editor = editorOf(*viewer, QStringLiteral("edit"));
    ASSERT_TRUE(editor) << log().toStdString();
    auto *view = dynamic_cast<codelists::codelisteditorview *>(editor->view());
    ASSERT_TRUE(view);
    auto *code = qobject_cast<QLineEdit *>(view->control(QStringLiteral("acccode")));
    // Null if the view has no such control or it is not a line edit; the checks below need a real
    // box.
    ASSERT_TRUE(code);
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    // The four mask characters match the length of C789, and the check after it makes sure that
    // they are not the code itself.
    EXPECT_EQ(code->displayText().size(), 4);
    EXPECT_FALSE(code->displayText().contains(QStringLiteral("C789")));
    EXPECT_EQ(code->maxLength(), 4);
    EXPECT_TRUE(cltest::savePicture(*editor, QStringLiteral("gua-editor.png")));

    // A new code typed (a fifth character is not taken) and saved: stored sealed.
    retype(code, QStringLiteral("D0123"));
    // D0123 is cut to D012 by the box's limit of four, and D012 is what the checks after the save
    // look for.
    EXPECT_EQ(code->displayText().size(), 4);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("* Garancije"));
    key(code, Qt::Key_S, Qt::ControlModifier);
    const QString stored = storedText(QStringLiteral("SELECT acccode FROM gua WHERE refnum = '10HR0000000000001'"));
    EXPECT_TRUE(base::isSealedSecret(stored)) << stored.toStdString() << "\n" << log().toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("D012")));
    // A text that does not open gives an empty string here, so it fails as a plain mismatch. The
    // prefix and the missing clear text alone would not show that the code can be read back.
    EXPECT_EQ(base::openSecret(stored).value_or(QString()), QStringLiteral("D012"));
    EXPECT_FALSE(allCells(*grid).contains(QStringLiteral("D012")));
    // The other guarantee's sealed code is untouched.
    EXPECT_EQ(storedText(QStringLiteral("SELECT acccode FROM gua WHERE refnum = '20HR0000000000002'")), *sealed);
}

TEST_P(SecretFields, TheExportOfAUserOrAGuaranteeLeavesTheSecretOut)
{
    const auto hash = base::hashPassword(QStringLiteral("tajna"));
    const auto sealed = base::sealSecret(QStringLiteral("B456"));
    ASSERT_TRUE(hash && sealed);
    insertRow(QStringLiteral("operateri"), {{QStringLiteral("oper_id"), engine::Value::text(QStringLiteral("ANA"))},
                                            {QStringLiteral("loginname"), engine::Value::text(QStringLiteral("ana"))},
                                            {QStringLiteral("sifra"), engine::Value::text(*hash)}});
    insertRow(QStringLiteral("gua"), {{QStringLiteral("refnum"), engine::Value::text(QStringLiteral("20HR0000000000002"))},
                                      {QStringLiteral("acccode"), engine::Value::text(*sealed)}});
    // One table for both lists, as the rule is the same: the row is exported, its secret column is
    // not.
    struct Case {
        const char *module;
        QString shown;  // a value the export carries
        QString secret; // the stored secret it leaves out
        const char *field;
    };
    const std::vector<Case> cases = {
        {"operateri", QStringLiteral("ana"), *hash, "sifra"},
        {"gua", QStringLiteral("20HR0000000000002"), *sealed, "acccode"},
    };
    for (const Case &c : cases) {
        const QString file = keys_.filePath(QString::fromLatin1(c.module) + QStringLiteral(".xml"));
        auto viewer = openViewer(QString::fromLatin1(c.module));
        ASSERT_TRUE(viewer) << log().toStdString();
        auto *button = viewer->cmdbar->findChild<QAbstractButton *>(QStringLiteral("cmdexpxml"));
        // The button is found by its object name, so a renamed button stops the test here.
        ASSERT_TRUE(button) << c.module;
        // The file dialog asks for the name; the user types it and accepts.
        whenModalShown([file, module = c.module](QWidget *w) {
            if (auto *dialog = qobject_cast<QFileDialog *>(w)) {
                chooseInFileDialog(dialog, file);
            } else if (auto *other = qobject_cast<QDialog *>(w)) {
                // Any other dialog is reported and closed. Left open, it would keep click() below
                // from returning and the test would hang.
                ADD_FAILURE() << "not the file dialog: " << module;
                other->reject();
            }
        });
        // The handler has to be set before this call, which runs the file dialog and comes back
        // only once it is closed.
        button->click();
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.module << "\n" << log().toStdString();
        const QString xml = QString::fromUtf8(written.readAll());
        // Proves that the row reached the file; the two checks for what is missing would pass on
        // an empty one too.
        EXPECT_TRUE(xml.contains(c.shown)) << xml.toStdString();
        EXPECT_FALSE(xml.contains(c.secret)) << xml.toStdString();
        // Looks for the start of an element named after the field, in any letter case, so that a
        // tag left in with an empty value is caught as well.
        EXPECT_FALSE(xml.contains(QStringLiteral("<") + QString::fromLatin1(c.field), Qt::CaseInsensitive)) << xml.toStdString();
    }
}

COMPONENT_TEST_ON_BOTH_ENGINES(SecretFields);

} // namespace
