// Every window of every menu entry, read as the user reads it: no grid heading and no label of
// any of them is a field's name as the database stores it (a word with an underscore such as
// "uq_id" or "Osoba_1", or a column's name in lower case such as "lselected"), and no column the
// user sees goes without a heading. Pages of a tab control that are not in front are read too.

#include "menutestsupport.h"

#include "../component/fieldnamecheck.h"

#include "base/appset.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <set>

#include "menuentries.h"

namespace {

std::string str(const QString &s) { return s.toStdString(); }

using menutest::collect;
using menutest::Entry;

/// The column names of every table of the database the program opened, in lower case.
std::set<QString> columnNames()
{
    std::set<QString> names;
    engine::Connection *conn = base::oappset().connection;
    if (!conn) return names;
    const auto tables = conn->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (!tables) return names;
    for (const auto &t : tables->rows) {
        const auto cols = conn->query(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(t[0].toText().trimmed()));
        if (cols)
            for (const auto &c : cols->rows) names.insert(c[0].toText().trimmed().toLower());
    }
    return names;
}

/// Whether the user reaches `w` in `window`: nothing between them is hidden, except the pages of
/// a tab control (or another stack) that are behind the page in front.
bool reachable(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w; p && p != window; p = p->parentWidget()) {
        const bool page = qobject_cast<const QStackedWidget *>(p->parentWidget()) != nullptr;
        if (p->isHidden() && !page) return false;
    }
    return true;
}

/// Every fault of the texts of `window`, each named by where it stands.
QStringList scan(QWidget *window, const QString &where, const std::set<QString> &columns)
{
    QStringList faults;
    const QString title = where + QStringLiteral(" [") + window->windowTitle() + QStringLiteral("]");
    for (QTableView *view : window->findChildren<QTableView *>()) {
        if (!reachable(view, window) || !view->model()) continue;
        const QString grid = view->objectName().isEmpty() ? QString::fromLatin1(view->metaObject()->className()) : view->objectName();
        if (view->horizontalHeader()->isHidden()) continue;
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            if (view->isColumnHidden(c) || view->columnWidth(c) == 0) continue;
            const QString heading = view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            if (heading.trimmed().isEmpty()) {
                faults << QStringLiteral("%1: grid %2, column %3 has no heading").arg(title, grid).arg(c + 1);
                continue;
            }
            const QString fault = fieldnames::fault(heading, columns);
            if (!fault.isEmpty()) faults << QStringLiteral("%1: grid %2 heading \"%3\" is a %4").arg(title, grid, heading, fault);
        }
    }
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!reachable(label, window) || label->textFormat() == Qt::RichText) continue;
        const QString fault = fieldnames::fault(label->text(), columns);
        if (!fault.isEmpty()) faults << QStringLiteral("%1: label \"%2\" is a %3").arg(title, label->text(), fault);
    }
    for (QGroupBox *box : window->findChildren<QGroupBox *>()) {
        if (!reachable(box, window)) continue;
        const QString fault = fieldnames::fault(box->title(), columns);
        if (!fault.isEmpty()) faults << QStringLiteral("%1: frame \"%2\" is a %3").arg(title, box->title(), fault);
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!reachable(button, window) || button->text().isEmpty()) continue;
        const QString fault = fieldnames::fault(button->text(), columns);
        if (!fault.isEmpty()) faults << QStringLiteral("%1: box \"%2\" is a %3").arg(title, button->text(), fault);
    }
    return faults;
}

} // namespace

class FieldNameScanTest : public MenuTest {};

TEST_F(FieldNameScanTest, NoWindowOfAnyMenuEntryShowsAStoredFieldNameAsAHeadingOrALabel)
{
    const std::set<QString> noWindow{QStringLiteral("Datoteka / Izlaz"), QStringLiteral("Datoteka / SQL log")};
    QStringList faults;
    int windows = 0;
    inProgram([&](ncts::MainWindow &window) {
        const std::set<QString> columns = columnNames();
        ASSERT_TRUE(columns.count(QStringLiteral("uq_id"))) << "the scan knows the stored names";
        std::vector<Entry> entries;
        for (QAction *pad : window.menuBar()->actions())
            if (pad->menu()) collect(pad->menu(), QString(pad->text()).remove(QLatin1Char('&')), entries);
        ASSERT_GT(entries.size(), 40u);
        for (const Entry &e : entries) {
            if (noWindow.count(e.path)) continue;
            // A modal window the entry opens is read while it runs and then closed.
            QPointer<QWidget> seen;
            QTimer poll;
            poll.setInterval(50);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                QWidget *modal = QApplication::activeModalWidget();
                if (!modal || modal == seen) return;
                seen = modal;
                ++windows;
                faults << scan(modal, e.path, columns);
                if (auto *d = qobject_cast<QDialog *>(modal)) d->reject();
                else modal->close();
            });
            const QList<QMdiSubWindow *> before = window.mdiArea()->subWindowList();
            QList<QWidget *> topsBefore;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->isVisible()) topsBefore << top;
            poll.start();
            e.action->trigger();
            QApplication::processEvents();
            QTest::qWait(200);
            poll.stop();
            for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
                if (!before.contains(sub)) {
                    ++windows;
                    faults << scan(sub, e.path, columns);
                }
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->isVisible() && !topsBefore.contains(top) && top->windowType() != Qt::ToolTip && top->windowType() != Qt::Popup) {
                    ++windows;
                    faults << scan(top, e.path, columns);
                    top->close();
                }
            closeAll(window);
        }
        EXPECT_TRUE(window.close());
    });
    EXPECT_GE(windows, 40);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << str(faults.join(QLatin1Char('\n')));
}
