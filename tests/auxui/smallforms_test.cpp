#include "screenshot.h"

#include "auxui/smallforms.h"
#include "base/notices.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/classregistry.h"
#include "shell/dialoganswerer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontDialog>
#include <QScreen>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using engine::Value;

// Both kinds of notice land in one list, so a test sees the texts and their order but not which
// way they came. Clearing is ignored, which keeps earlier messages readable.
struct Notices : base::NoticeSink {
    QStringList shown;
    void showMessage(const QString &text, bool) override { shown << text; }
    void clearMessage() override {}
    void messageBox(const QString &text) override { shown << text; }
};

// QDesktopServices calls the handler by method name, so `open` has to be a slot taking a QUrl.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

// The container's fixed menu of its form, each entry chosen by keys: the form centred on its
// screen, its font set through the font dialog, minimised, closed.
TEST(OptionsMenu, TheFixedMenuCentresSetsTheFontMinimisesAndCloses)
{
    // `downs` counts presses of the Down key, not positions in the menu: Exit is the fifth entry
    // after the separator, yet four presses reach it.
    struct Case { const char *name; int downs; std::function<void(QWidget &)> check; };
    const QList<Case> cases = {
        {"Center", 1, [](QWidget &form) {
             const QRect area = form.screen()->availableGeometry();
             // Centres are whole pixels, so halving the sizes can round either way; a summed
             // distance of 2 in x and y is allowed.
             EXPECT_LE((form.frameGeometry().center() - area.center()).manhattanLength(), 2);
         }},
        {"Font...", 2, [](QWidget &form) { EXPECT_EQ(form.font().pointSize(), 17); }},
        {"Minimize", 3, [](QWidget &form) { EXPECT_TRUE(form.windowState().testFlag(Qt::WindowMinimized)); }},
        {"Exit", 4, [](QWidget &form) { EXPECT_FALSE(form.isVisible()); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QWidget form;
        // Starts near the top left corner, so that centring has something to move.
        form.setGeometry(10, 10, 300, 200);
        auto *con = new auxui::opcije_con(&form);
        form.show();
        QStringList captions;
        // Has to be queued before additem(), which returns only after the menu closes. The timer
        // fires while the menu is open; without it nobody would press a key and the test would
        // hang.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            for (QAction *a : menu->actions()) captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
            // Queued ahead of the key presses, so it is already waiting when the font dialog opens
            // and blocks. Size 17 is what the check for this entry looks for.
            if (k.downs == 2)
                QTimer::singleShot(0, [] {
                    auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
                    ASSERT_TRUE(dialog);
                    QFont font = dialog->currentFont();
                    font.setPointSize(17);
                    dialog->setCurrentFont(font);
                    dialog->accept();
                });
            // The first Down reaches the first entry; the separator is passed over.
            for (int i = 0; i < k.downs; ++i) QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        con->additem();
        // The captions are collected inside the timer, so an empty list here also means that no
        // menu came up.
        EXPECT_EQ(captions, (QStringList{QStringLiteral("&Center"), QStringLiteral("&Font..."), QStringLiteral("&Minimize"),
                                         QStringLiteral("-"), QStringLiteral("E&xit")}));
        k.check(form);
    }
}

// The options menu by mouse and keys: its entries in order, the chosen id in xmenu, and the
// notices for an item without caption or id.
TEST(OptionsMenu, EntriesOfTheMenuTextAndTheChosenId)
{
    Notices notices;
    base::ScopedNoticeSink sink(&notices);
    struct Case { QString items; QStringList captions; int choose; QString id; QStringList said; };
    // Items are separated by semicolons, caption and id within one by a comma. "Bez" has no id, so
    // choosing it gives an empty one and a notice, and the line break before it is not part of the
    // caption. ",SAMO" has no caption, yet it can still be chosen and gives its id.
    const QList<Case> cases = {
        {QStringLiteral("Ispis,PRINT;Izvoz,EXPORT"), {QStringLiteral("Ispis"), QStringLiteral("Izvoz")}, 2, QStringLiteral("EXPORT"), {}},
        {QStringLiteral("Ispis,PRINT;\r\nBez"), {QStringLiteral("Ispis"), QStringLiteral("Bez")}, 2, QString(),
         {QStringLiteral("Parametar izbor item nije definiram ")}},
        {QStringLiteral(",SAMO"), {QString()}, 1, QStringLiteral("SAMO"), {QStringLiteral("Parametar izbor caption nije definiram ")}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.items.toStdString());
        notices.shown.clear();
        QWidget window;
        auto *con = new auxui::opcije_con(&window);
        con->xmenuitem = k.items;
        // An old value is planted so that the empty id expected in the second case proves xmenu
        // was overwritten and not just left untouched.
        con->xmenu = QStringLiteral("staro");
        window.show();
        QStringList captions;
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            for (QAction *a : menu->actions()) captions << a->text();
            saveScreenshot(*menu, QStringLiteral("opcije_con"));
            for (int i = 0; i < k.choose; ++i) QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(con->Opcije, Qt::LeftButton);
        EXPECT_EQ(captions, k.captions);
        EXPECT_EQ(con->xmenu, k.id);
        EXPECT_EQ(notices.shown, k.said);
    }
    // An empty definition, or a command-bar menu, shows nothing.
    auxui::opcije_con empty;
    EXPECT_EQ(empty.buildMenu(&empty), nullptr);
    // The definition is now a valid one, so the null below can only come from cbmenu being set.
    empty.xmenuitem = QStringLiteral("A,B");
    QObject commandBar;
    empty.cbmenu = &commandBar;
    EXPECT_EQ(empty.buildMenu(&empty), nullptr);
}

// Sets up a template, a document and a partner as cursors created in the session, with no database
// behind them. The button reads from vtempldoc.tekst and writes to cdokumenti.tekst; each question
// is answered with 2, and each editor that opens is kept in `editors`.
class TekstTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guard = std::make_unique<engine::SessionGuard>(session);
        engine::Cursor *t = session.create(QStringLiteral("vtempldoc"), QStringLiteral("sifratdok C(10), tekst M"));
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->append());
        t->replace(0, Value::text(QStringLiteral("ugovor")));
        // The placeholders cover a bare field name, a field of another alias, a name that exists
        // nowhere and a field of the template's own alias.
        t->replace(1, Value::memo(QStringLiteral("Ugovor br. <<broj>> s <<partner.naziv>>, <<nema>> i <<vtempldoc.sifratdok>>")));
        doc = session.create(QStringLiteral("cdokumenti"), QStringLiteral("broj C(8), tekst M"));
        ASSERT_TRUE(doc);
        ASSERT_TRUE(doc->append());
        doc->replace(0, Value::text(QStringLiteral("17/2024")));
        doc->replace(1, Value::memo(QStringLiteral("stari tekst")));
        engine::Cursor *p = session.create(QStringLiteral("partner"), QStringLiteral("naziv C(20)"));
        ASSERT_TRUE(p && p->append());
        p->replace(0, Value::text(QStringLiteral("Špedicija d.o.o.")));
        // Creating partner came last, so the document's alias is selected explicitly: the bare
        // <<broj>> names a field of that cursor, and the tests check that the selection is the
        // same afterwards.
        session.select(QStringLiteral("cdokumenti"));
        shell::ClassRegistry::addWidget(QStringLiteral("auxui"), QStringLiteral("ed_tekst"), [this](QWidget *parent) {
            auto *w = new QWidget(parent, Qt::Window);
            editors << w;
            return w;
        });
        previous = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            asked << r.message;
            return 2;
        });
        button = new auxui::tekst(&window);
        button->resize(24, 24);
        button->cupolje = QStringLiteral("cdokumenti.tekst");
        button->cizpolja = QStringLiteral("vtempldoc.tekst");
        window.show();
    }
    void TearDown() override
    {
        shell::setDialogAnswerer(previous);
        shell::ClassRegistry::remove(QStringLiteral("auxui"), QStringLiteral("ed_tekst"));
        // The list holds QPointers, so an editor that has already been destroyed reads as null and
        // deleting it does nothing.
        for (QWidget *w : std::as_const(editors)) delete w;
        session.closeAll();
    }
    // Column 1 is tekst, read from the document's current row.
    QString document() const { return doc->value(1).toText(); }

    engine::DataSession session;
    std::unique_ptr<engine::SessionGuard> guard;
    engine::Cursor *doc = nullptr;
    QList<QPointer<QWidget>> editors;
    shell::DialogAnswerer previous;
    QStringList asked;
    QWidget window;
    auxui::tekst *button = nullptr;
};

TEST_F(TekstTest, AMissingCodeIsSaidTheFieldStaysAndTheClickStillOpensTheEditor)
{
    button->csifradok = QStringLiteral("NEMA");
    QTest::mouseClick(button, Qt::RightButton);
    // The question about replacing comes before the search for the code, so a missing code gives
    // both messages.
    EXPECT_EQ(asked, (QStringList{QStringLiteral(" Sigurni ste da želite postoječi dokument zamjeniti novim ?"),
                                  QStringLiteral(" Dokument NEMA ne postoji ! ")}));
    EXPECT_EQ(document(), QStringLiteral("stari tekst"));
    asked.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(document(), QStringLiteral("stari tekst"));
    // The right click opened one editor although the template was missing, and the left click
    // opened the second without asking anything.
    ASSERT_EQ(editors.size(), 2);
    EXPECT_EQ(editors.last()->property("cpolje").toString(), QStringLiteral("cdokumenti.tekst"));
    EXPECT_EQ(session.selectedAlias().toLower(), QStringLiteral("cdokumenti"));
}

TEST_F(TekstTest, TheTemplateIsMergedAndAPlaceholderNamingNoFieldStays)
{
    // The stored code is "ugovor"; the blanks and the capital check that the code is matched
    // without regard to either.
    button->csifradok = QStringLiteral(" Ugovor ");
    QTest::mouseClick(button, Qt::RightButton);
    // <<broj>> becomes 17/2024, <<partner.naziv>> the partner's name and <<vtempldoc.sifratdok>>
    // the code ugovor, the last two without their trailing blanks, while <<nema>> stays as
    // written.
    EXPECT_EQ(document(), QStringLiteral("Ugovor br. 17/2024 s Špedicija d.o.o., <<nema>> i ugovor"));
    EXPECT_EQ(editors.size(), 1);
    EXPECT_EQ(session.selectedAlias().toLower(), QStringLiteral("cdokumenti"));
}

TEST(ShellExec, OpensTheFileThroughTheDesktop)
{
    UrlCatcher catcher;
    // From here on file URLs go to the catcher instead of to a desktop program.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    auxui::shellexec button;
    // The outer blanks must go, while the one inside the name and the letter č must survive the
    // trip through the URL.
    button.cdatoteka = QStringLiteral(" /tmp/račun 1.pdf ");
    EXPECT_EQ(button.toolTip(), QStringLiteral("Otvori datoteku"));
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    // Unset before the assertion, which would leave the test on failure with the handler still
    // pointing at a destroyed catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0].toLocalFile(), QStringLiteral("/tmp/račun 1.pdf"));
}

#include "smallforms_test.moc"
