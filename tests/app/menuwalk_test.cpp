// Every entry of every menu as a newcomer opens it on the demo installation: the window that
// comes lies inside the screen and the work area, says its name (never empty, never a table's
// name) and closes on Esc. CTest runs it through tests/app/menuwalk-xvfb, under Xvfb with a
// window manager at 1600 × 1000, where window frames, stacking, activation and the screen's work
// area are real; pictures of five windows are left in the build folder, and of the three widest
// code lists with their entry forms in sight.

#include "menutestsupport.h"

#include "base/appset.h"
#include "forms/grid.h"
#include "forms/lookupformset.h"
#include "forms/lookupformsetwindow.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <iostream>
#include <set>

#include "menuentries.h"

namespace {

std::string str(const QString &s) { return s.toStdString(); }

using menutest::collect;
using menutest::Entry;

/// The table names of the database the program opened, in lower case.
std::set<QString> tableNames()
{
    std::set<QString> names;
    engine::Connection *conn = base::oappset().connection;
    if (!conn) return names;
    const auto rows = conn->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (rows)
        for (const auto &r : rows->rows) names.insert(r[0].toText().trimmed().toLower());
    return names;
}

/// What is wrong with a caption: empty, beginning with its " - " ending, a field or table
/// name (a word with an underscore, or a table's name that the menu entry does not use).
QString captionFault(const QString &caption, const QString &entry, const std::set<QString> &tables)
{
    const QString c = QString(caption).remove(QStringLiteral("[*]")).remove(QLatin1Char('*')).trimmed();
    if (c.isEmpty()) return QStringLiteral("empty");
    if (c.startsWith(QLatin1Char('-'))) return QStringLiteral("no name before \" - \"");
    static const QRegularExpression words(QStringLiteral("[\\w]+"), QRegularExpression::UseUnicodePropertiesOption);
    for (auto it = words.globalMatch(c); it.hasNext();) {
        const QString w = it.next().captured(0);
        if (w.contains(QLatin1Char('_'))) return QStringLiteral("field name ") + w;
        // A table's name that is a word of the entry (in any of its endings) is the user's word.
        if (tables.count(w.toLower()) && !entry.contains(w.left(std::max(4, int(w.size()) - 2)), Qt::CaseInsensitive))
            return QStringLiteral("table name ") + w;
    }
    return QString();
}

/// The windows the user sees besides the main window: sub-windows of the work area and
/// top-level windows.
QList<QWidget *> shownWindows(ncts::MainWindow &main)
{
    QList<QWidget *> out;
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
        if (sub->isVisible()) out << sub;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != &main && top->isVisible() && !qobject_cast<QMenu *>(top) && top->windowType() != Qt::ToolTip
            && top->windowType() != Qt::Popup)
            out << top;
    return out;
}

QString titleOf(QWidget *w) { return w->windowTitle(); }

} // namespace

class MenuWalkTest : public MenuTest {};

TEST_F(MenuWalkTest, EveryEntryOpensAWindowInsideTheScreenThatSaysItsNameAndClosesOnEsc)
{
    // Entries that open no window: they end the program, switch a setting or say a message.
    const std::set<QString> noWindow{QStringLiteral("Datoteka / Izlaz"), QStringLiteral("Datoteka / SQL log")};
    QStringList faults, opened, pictures;
    inProgram([&](ncts::MainWindow &window) {
        QScreen *screen = window.screen();
        const QRect room = screen->availableGeometry();
        const bool realFrames = QGuiApplication::platformName() == QLatin1String("xcb");
        const std::set<QString> tables = tableNames();
        std::vector<Entry> entries;
        for (QAction *pad : window.menuBar()->actions())
            if (pad->menu()) collect(pad->menu(), QString(pad->text()).remove(QLatin1Char('&')), entries);
        ASSERT_GT(entries.size(), 40u);

        int shots = 0;
        for (const Entry &e : entries) {
            if (noWindow.count(e.path)) continue;
            SCOPED_TRACE(str(e.path));
            const QList<QWidget *> before = shownWindows(window);
            // A modal window the entry opens is looked at and closed by Esc while it runs.
            QStringList modalSeen;
            QPointer<QWidget> pressed;
            int waited = 0;
            QTimer poll;
            poll.setInterval(50);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                QWidget *modal = QApplication::activeModalWidget();
                if (!modal) return;
                if (modal == pressed) {
                    if (++waited < 4) return;
                    faults << e.path + QStringLiteral(": Esc does not close the dialog \"") + modal->windowTitle() + QLatin1Char('"');
                    if (auto *d = qobject_cast<QDialog *>(modal)) d->reject();
                    else modal->close();
                    return;
                }
                const QString fault = captionFault(modal->windowTitle(), e.path, tables);
                if (!fault.isEmpty()) faults << e.path + QStringLiteral(": dialog caption \"") + modal->windowTitle() + QStringLiteral("\" ") + fault;
                if (realFrames && !room.contains(modal->frameGeometry()))
                    faults << e.path + QStringLiteral(": dialog beyond the screen");
                modalSeen << modal->windowTitle();
                pressed = modal;
                waited = 0;
                QWidget *keys = QApplication::focusWidget() && modal->isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : modal;
                QTest::keyClick(keys, Qt::Key_Escape);
            });
            poll.start();
            e.action->trigger();
            QApplication::processEvents();
            QTest::qWait(400);
            poll.stop();
            // A dialog still open here was shown late or refused Esc: it is closed, so that the
            // next entry starts from the main window.
            for (int guard = 0; guard < 5 && QApplication::activeModalWidget(); ++guard) {
                QWidget *modal = QApplication::activeModalWidget();
                faults << e.path + QStringLiteral(": dialog \"") + modal->windowTitle() + QStringLiteral("\" still open");
                if (auto *d = qobject_cast<QDialog *>(modal)) d->reject();
                else modal->close();
                QApplication::processEvents();
            }
            for (const QString &t : modalSeen) opened << e.path + QStringLiteral(" → dialog ") + t;
            QList<QWidget *> now;
            for (QWidget *w : shownWindows(window))
                if (!before.contains(w)) now << w;
            if (now.isEmpty() && modalSeen.isEmpty()) {
                faults << e.path + QStringLiteral(": no window");
                continue;
            }
            for (QWidget *w : now) {
                opened << e.path + QStringLiteral(" → ") + titleOf(w);
                const QString fault = captionFault(titleOf(w), e.path, tables);
                if (!fault.isEmpty()) faults << e.path + QStringLiteral(": caption \"") + titleOf(w) + QStringLiteral("\" ") + fault;
                if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
                    const QRect area = window.mdiArea()->viewport()->rect();
                    if (!sub->isMaximized() && !area.contains(sub->geometry()))
                        faults << e.path + QStringLiteral(": beyond the work area");
                } else if (realFrames && !room.contains(w->frameGeometry())) {
                    // A window of its own, measured with its frame on the real screen (the
                    // offscreen one is an 800 × 600 stand-in without frames).
                    faults << e.path + QStringLiteral(": beyond the screen");
                }
            }
            if (shots < 5 && (e.path.contains(QStringLiteral("Devizna faktura")) || e.path.contains(QStringLiteral("Pariteti"))
                              || e.path.contains(QStringLiteral("Knjiga prispje")) || e.path.contains(QStringLiteral("Slanje podataka"))
                              || e.path.endsWith(QStringLiteral("Partneri")))) {
                const QString file = QStringLiteral(NCTS_TEST_OUTPUT_DIR "/menuwalk-%1.png").arg(++shots);
                const QPixmap shot = realFrames ? screen->grabWindow(0) : window.grab();
                if (shot.save(file)) pictures << file;
            }
            // Esc, pressed where the keys go, closes what the entry opened: each window in turn.
            for (int round = 0; round < 6; ++round) {
                QList<QWidget *> left;
                for (QWidget *w : shownWindows(window))
                    if (!before.contains(w)) left << w;
                if (left.isEmpty()) break;
                // Its list first, where one stands beside an entry form: the list's Esc ends the
                // whole window, the entry form's gives its typing up.
                QWidget *target = left.first();
                for (QWidget *w : left)
                    if (titleOf(w).endsWith(QStringLiteral(" - pregled"))) {
                        target = w;
                        break;
                    }
                if (auto *sub = qobject_cast<QMdiSubWindow *>(target)) {
                    window.activateWindow();
                    window.mdiArea()->setActiveSubWindow(sub);
                    QApplication::processEvents();
                    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
                } else {
                    // A window of its own: activated, the keys in its first control.
                    target->activateWindow();
                    QApplication::setActiveWindow(target);
                    if (!target->isAncestorOf(QApplication::focusWidget()))
                        for (QWidget *c : target->findChildren<QWidget *>())
                            if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus)) {
                                c->setFocus(Qt::OtherFocusReason);
                                break;
                            }
                    QApplication::processEvents();
                    QTest::keyClick(target->windowHandle(), Qt::Key_Escape);
                }
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QApplication::processEvents();
            }
            QList<QWidget *> stays;
            for (QWidget *w : shownWindows(window))
                if (!before.contains(w)) stays << w;
            for (QWidget *w : stays) {
                faults << e.path + QStringLiteral(": Esc does not close \"") + titleOf(w) + QLatin1Char('"');
                w->close();
            }
            closeAll(window);
        }
        EXPECT_TRUE(window.close());
    });
    EXPECT_TRUE(faults.isEmpty()) << str(faults.join(QLatin1Char('\n')));
    EXPECT_GE(opened.size(), 40) << str(opened.join(QLatin1Char('\n')));
    EXPECT_EQ(pictures.size(), 5) << str(pictures.join(QLatin1Char('\n')));
    std::cout << str(opened.join(QLatin1Char('\n'))) << "\n";
}

TEST_F(MenuWalkTest, TheWideCodeListsShowListAndEntryFormOnTheScreenAndCtrlIGoesIntoTheEntryForm)
{
    QStringList faults, pictures;
    inProgram([&](ncts::MainWindow &window) {
        QScreen *screen = window.screen();
        const QRect room = screen->availableGeometry();
        const bool realFrames = QGuiApplication::platformName() == QLatin1String("xcb");
        // The window manager gives the main window the screen a moment after it shows.
        // Where it never does, the geometry checks below say so.
        if (realFrames) (void)QTest::qWaitFor([&] { return window.frameGeometry().width() >= room.width() - 2; }, 3000);
        QTest::qWait(200);
        std::vector<Entry> entries;
        for (QAction *pad : window.menuBar()->actions())
            if (pad->menu()) collect(pad->menu(), QString(pad->text()).remove(QLatin1Char('&')), entries);
        // A widget's rectangle on the screen.
        const auto onScreen = [](QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
        const struct {
            const char *entry, *window, *picture;
        } lists[] = {
            {"Usluge", "usluge", "usluge"},
            {"Imenik partnera", "Rivora", "imenik-partnera"},
            {"Parametri štampanja obrazaca", "prn_path", "parametri-stampanja"},
        };
        for (const auto &l : lists) {
            const QString entry = QString::fromUtf8(l.entry);
            SCOPED_TRACE(l.entry);
            QAction *action = nullptr;
            for (const Entry &e : entries)
                if (!action && e.path.endsWith(QStringLiteral(" / ") + entry)) action = e.action;
            ASSERT_NE(action, nullptr) << "no menu entry";
            action->trigger();
            QApplication::processEvents();
            QTest::qWait(400);
            forms::LookupFormsetWindow *w = nullptr;
            for (auto *candidate : window.findChildren<forms::LookupFormsetWindow *>())
                if (candidate->objectName() == QLatin1String(l.window) && candidate->isVisible()) w = candidate;
            ASSERT_NE(w, nullptr) << "no window";
            auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
            ASSERT_NE(sub, nullptr);
            const QRect area = window.mdiArea()->viewport()->rect();
            if (!area.contains(sub->geometry()))
                faults << entry + QStringLiteral(": the window stands beyond the work area");
            forms::xgrdstd *grid = w->browsegrid();
            forms::StandardFormWidget *form = w->memberWindow(QStringLiteral("frmData"));
            ASSERT_NE(form, nullptr);
            // The list and the entry form stand inside the screen, side by side, the list wide
            // enough to read.
            if (realFrames && !room.contains(onScreen(grid))) faults << entry + QStringLiteral(": the list beyond the screen");
            // The offscreen platform's 800 × 600 stand-in has no room for both side by side.
            if (realFrames && grid->viewport()->width() < 200) faults << entry + QStringLiteral(": the list is too narrow to read");

            window.activateWindow();
            grid->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            QTest::keyClick(window.windowHandle(), Qt::Key_I, Qt::ControlModifier);
            QApplication::processEvents();
            QTest::qWait(200);
            if (!form->isVisible()) faults << entry + QStringLiteral(": Ctrl+I shows no entry form");
            if (!form->isAncestorOf(QApplication::focusWidget())) faults << entry + QStringLiteral(": Ctrl+I leaves the keys outside the entry form");
            if (realFrames && !room.contains(onScreen(form))) faults << entry + QStringLiteral(": the entry form beyond the screen");
            const QString file = QStringLiteral(NCTS_TEST_OUTPUT_DIR "/codelist-%1.png").arg(QLatin1String(l.picture));
            const QPixmap shot = realFrames ? screen->grabWindow(0) : window.grab();
            if (shot.save(file)) pictures << file;
            // Esc gives the entry form up, Esc in the list ends the window.
            QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
            QApplication::processEvents();
            closeAll(window);
        }
        EXPECT_TRUE(window.close());
    });
    EXPECT_TRUE(faults.isEmpty()) << str(faults.join(QLatin1Char('\n')));
    EXPECT_EQ(pictures.size(), 3) << str(pictures.join(QLatin1Char('\n')));
}
