#include "sectorwindow.h"

#include "apptestsupport.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>

using namespace ncts;

namespace {

const std::vector<shell::DataSourceRow> kRows = {
    {"Baza UBX", "data.db", 1},
    {"Baza SQL", "  DRIVER={PostgreSQL Unicode};DATABASE=ncts;UID=<<cUID>>;PWD=<<cPWD>>  ", 1},
};

TEST(SectorWindow, ChoosingARowKeepsTheCaptionOfTheFirst)
{
    QMainWindow main;
    SectorWindow window(kRows, &main);
    EXPECT_EQ(window.windowTitle(), "Odaberite područje rada");
    EXPECT_TRUE(window.isModal());
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(main.windowTitle(), "NCTS [Baza UBX]");
    ASSERT_EQ(window.list()->count(), 2);
    EXPECT_EQ(window.list()->item(1)->text(), "Baza SQL");
    EXPECT_TRUE(window.cancelButton()->isHidden());
    EXPECT_EQ(window.okButton()->text(), "&OK");

    window.show();
    window.list()->setCurrentRow(1);
    window.okButton()->click();
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(window.choice());
    EXPECT_EQ(window.choice()->opis, "Baza SQL");
    EXPECT_EQ(window.choice()->drajver, "DRIVER={PostgreSQL Unicode};DATABASE=ncts;UID=<<cUID>>;PWD=<<cPWD>>");
    EXPECT_EQ(main.windowTitle(), "NCTS [Baza UBX]") << "the caption does not follow the choice";
}

TEST(SectorWindow, EscAndAnEmptyListGiveNoChoice)
{
    QMainWindow main;
    {
        SectorWindow window(kRows, &main);
        window.show();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&window, &esc);
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.choice());
    }
    SectorWindow empty({}, &main);
    EXPECT_EQ(main.windowTitle(), "NCTS []");
    empty.show();
    empty.okButton()->click();
    EXPECT_FALSE(empty.isVisible());
    EXPECT_FALSE(empty.choice());
}

TEST(SectorWindow, ChooseRunsModallyOverTheMainWindow)
{
    QMainWindow main;
    main.resize(800, 600);
    main.show();
    whenModalShown([](QWidget *modal) {
        auto *window = qobject_cast<SectorWindow *>(modal);
        ASSERT_TRUE(window);
        const QPoint offset = window->frameGeometry().center() - window->parentWidget()->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << "centred on the main window ";
        window->okButton()->click();
    });
    const auto choice = SectorWindow::choose(kRows, &main);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->drajver, "data.db");
}

} // namespace
