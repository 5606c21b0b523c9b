/*
 * Checks the sink that shows the program's notices on the main window: short messages in a corner
 * window, messages that wait for a key or click, and message boxes. The tests call the base::
 * functions, which reach the sink because the fixture installs it, and then look at the sink's
 * WaitWindow or at the request an answerer recorded. Several tests let real time pass in an event
 * loop, since the notices disappear by timer.
 */
#include "shell/dialoganswerer.h"
#include "shell/shellnoticesink.h"
#include "shell/waitwindow.h"

#include "testsupport.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>

using namespace shell;

namespace {

/// Runs the event loop for `ms` milliseconds, as the program's own loop runs between keys.
void runFor(int ms)
{
    // A nested loop is needed because a plain sleep would hold up the timer that hides the notice.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class NoticeSinkTest : public ::testing::Test {
protected:
    NoticeSinkTest()
        : sink(&window)
    {
        window.resize(640, 480);
        edit = new QLineEdit(&window);
        window.setCentralWidget(edit);
        window.show();
        previous = base::setNoticeSink(&sink);
    }
    // This body runs before the members are destroyed, so the global sink no longer points to
    // `sink` when that goes.
    ~NoticeSinkTest() override { base::setNoticeSink(previous); }

    // Must stay ahead of `sink`, which is constructed with this window's address.
    QMainWindow window;
    QLineEdit *edit = nullptr;
    ShellNoticeSink sink;
    base::NoticeSink *previous = nullptr;
};

TEST_F(NoticeSinkTest, MessageWithoutWaitingStaysInTheCorner)
{
    base::showMessage("U obradi 3 od 10 ... ");
    WaitWindow *w = sink.waitWindow();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isWaiting());
    EXPECT_EQ(w->text(), "U obradi 3 od 10 ... ");
    EXPECT_EQ(w->parentWidget(), &window);
    // The notice is a child of the main window, so its geometry is compared in the window's own
    // coordinates.
    EXPECT_LE(w->geometry().right(), window.width());
    EXPECT_GT(w->x(), window.width() / 2) << "top right corner";
    EXPECT_LT(w->y(), window.height() / 2);

    base::showMessage("Gotovo");
    EXPECT_EQ(w->text(), "Gotovo");
    base::clearMessage();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(NoticeSinkTest, AMessageWithoutWaitingGoesAfterItsTimeFollowsTheWindowAndLeavesTheFocus)
{
    // Focus can be followed only in an active window, so it is activated before the edit field
    // takes the focus.
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QApplication::processEvents();
    WaitWindow *w = sink.waitWindow();

    base::showMessage("Ispis još nije dostupan.");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), edit) << "the notice takes no focus";
    // The main window grows: the notice stays in its top right corner.
    window.resize(900, 600);
    QApplication::processEvents();
    // Within 20 pixels of the right edge at the new width of 900.
    EXPECT_GT(w->x(), 900 - w->width() - 20);
    EXPECT_LE(w->geometry().right(), 900);
    runFor(WaitWindow::kDefaultMilliseconds + 300);
    EXPECT_FALSE(w->isVisible()) << "gone after a second";

    // A notice with a time of its own stays that long; a later one starts its own time.
    base::showMessageFor("IMAMO ERROR", 1500);
    // With the default of one second, 1100 ms have passed here and the 1500 ms notice still
    // stands. "Drugi" starts now; 700 ms later, at 1800, the first time has run out but the second
    // runs until 2100. Another 500 ms reach 2300, when it is gone.
    runFor(WaitWindow::kDefaultMilliseconds + 100);
    EXPECT_TRUE(w->isVisible());
    base::showMessage("Drugi");
    runFor(700);
    EXPECT_TRUE(w->isVisible()) << "the first notice's time does not end the second";
    EXPECT_EQ(w->text(), "Drugi");
    runFor(500);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST_F(NoticeSinkTest, WaitingMessageEndsWithAKeyOrAClickThatGoesNowhereElse)
{
    // Both events are sent to the edit field itself. If the wait did not take the key press, the
    // "a" would appear in the field.
    const std::function<void()> endings[] = {
        [this] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
            QApplication::sendEvent(edit, &press);
        },
        [this] {
            QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), edit->mapToGlobal(QPointF(5, 5)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &click);
        },
    };
    for (const auto &end : endings) {
        bool shownWhileWaiting = false;
        // The timer is set first because the waiting showMessage returns only when the wait ends.
        // The state is noted inside the callback, as the window is hidden again by the time the
        // call is back.
        QTimer::singleShot(20, [&] {
            shownWhileWaiting = sink.waitWindow()->isVisible() && sink.waitWindow()->isWaiting();
            end();
        });
        base::showMessage("Nema vraćanja rezultata", true);
        EXPECT_TRUE(shownWhileWaiting);
        EXPECT_FALSE(sink.waitWindow()->isVisible());
        EXPECT_EQ(edit->text(), "") << "the key that ends the wait is taken by the window";
    }
}

TEST_F(NoticeSinkTest, MessageBoxAsksWithOneButton)
{
    std::vector<DialogRequest> seen;
    const DialogAnswerer before = setDialogAnswerer([&seen](const DialogRequest &r) {
        seen.push_back(r);
        return 1;
    });
    base::messageBox("Datoteka ne postoji.");
    // Restored before the assertions, one of which may leave the test early while `seen` is still
    // referred to.
    setDialogAnswerer(before);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, DialogRequest::Kind::MessageBox);
    EXPECT_EQ(seen[0].message, "Datoteka ne postoji.");
    EXPECT_EQ(seen[0].captions, QStringList({"U redu"}));
}

TEST_F(NoticeSinkTest, TitledMessageBoxKeepsTheTitleAndTheTypeBits)
{
    std::vector<DialogRequest> seen;
    const DialogAnswerer before = setDialogAnswerer([&seen](const DialogRequest &r) {
        seen.push_back(r);
        return 6;
    });
    // 16 + 4 asks for the stop icon with Da and Ne. Had the type been lost on the way, a single "U
    // redu" would be recorded.
    base::messageBox("Baza ne postoji.", 16 + 4, "Greška");
    setDialogAnswerer(before);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Greška");
    EXPECT_EQ(seen[0].message, "Baza ne postoji.");
    EXPECT_EQ(seen[0].captions, QStringList({"Da", "Ne"})) << "type 4: yes and no";
}

} // namespace
