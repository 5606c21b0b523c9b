// The two registers in the running program on the demo database: the arrival book from its menu
// line under "Fakturiranje", the book of issued invoices from its side-bar button; each made for the
// demo month shows the demo shipments and invoices.

#include "menutestsupport.h"

#include "mainwindow.h"

#include "forms/grid.h"
#include "invoicing/bookwindows.h"
#include "shell/navigatorwindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

using namespace ncts;

namespace {

template <class Window> Window *shown(MainWindow &window)
{
    for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
        if (auto *w = qobject_cast<Window *>(sub->widget()); w && !sub->isHidden()) return w;
    return nullptr;
}

/// The texts of a grid's column bound to `field`, trimmed.
QStringList columnTexts(forms::xgrdstd *grid, const char *field)
{
    QStringList out;
    for (forms::xclmnstd *c : grid->columns())
        if (c->controlsource().endsWith(QLatin1Char('.') + QString::fromLatin1(field)))
            for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, c->index()).data().toString().trimmed();
    return out;
}

class BookMenuTest : public MenuTest {};

TEST_F(BookMenuTest, BothBooksOpenFromTheMenusAndShowTheDemoMonth)
{
    inProgram([&](MainWindow &window) {
        window.resize(1280, 800);
        ASSERT_TRUE(chooseMenuLine(window, QStringLiteral("Fakturiranje"), QStringLiteral("Knjiga prispjeća")));
        auto *arrivals = shown<invoicing::ArrivalBookWindow>(window);
        ASSERT_TRUE(arrivals);
        arrivals->startDate()->setText(QStringLiteral("29.12.2022"));
        arrivals->endDate()->setText(QStringLiteral("30.12.2022"));
        arrivals->runButton()->click();
        EXPECT_EQ(columnTexts(arrivals->grid(), "pozicija"), (QStringList{"1201", "1202", "1203"}));
        closeAll(window);

        ASSERT_TRUE(clickSideBar(window, QStringLiteral("Knjiga izdanih računa")));
        auto *invoices = shown<invoicing::IssuedInvoiceBookWindow>(window);
        ASSERT_TRUE(invoices);
        invoices->startDate()->setText(QStringLiteral("01.12.2022"));
        invoices->endDate()->setText(QStringLiteral("31.12.2022"));
        invoices->runButton()->click();
        EXPECT_EQ(columnTexts(invoices->grid(), "ozn_dok"),
                  (QStringList{"2022-0101", "2022-0102", "2022-A-0007", "2022-O-0002", "2022-D-0031"}));
        if (auto *frame = qobject_cast<QMdiSubWindow *>(invoices->parentWidget())) {
            frame->move(0, 0);
            frame->resize(1200, 360);
        }
        QApplication::processEvents();
        EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/knjizdfakt-demo.png")));
        closeAll(window);
        EXPECT_TRUE(window.close());
    });
}

} // namespace
