/*
 * Draws the print manager's window and passes its clicks on to the manager, which holds the state.
 * Ticks, titles and copies come through the list model from the manager's cursor, and
 * refreshWindow copies the remaining state, the preview flag and whether a run is on, into the
 * controls. openPrintManager builds the pair and starts the manager last, once the window is there
 * to be refreshed.
 */
#include "printmanagerwindow.h"

#include "printlistmodel.h"
#include "printmanager.h"

#include "shell/componentlaunch.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace printing {

namespace {
constexpr int kTickWidth = 17;
constexpr int kTitleWidth = 290;
constexpr int kCopiesWidth = 73;
// 17 + 290 + 73 + 15 gives 395 pixels; with a margin of 10 on both sides the window is fixed at
// 415.
constexpr int kGridWidth = kTickWidth + kTitleWidth + kCopiesWidth + 15;
constexpr int kMargin = 10;
} // namespace

PrintManagerWindow::PrintManagerWindow(xfrmstdprint *logic, QWidget *parent)
    : StandardFormWidget(logic, parent), manager_(logic), model_(new PrintListModel(this))
{
    setObjectName(QStringLiteral("printman"));
    setWindowTitle(logic->caption());
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grdobrasci"));
    grid_->setModel(model_);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(19);
    // Has to come before the widths: the header raises a narrower column to its minimum, which
    // would widen the 17-pixel tick column. The model is set earlier still, as widths apply to
    // columns that exist.
    grid_->horizontalHeader()->setMinimumSectionSize(kTickWidth);
    grid_->setColumnWidth(0, kTickWidth);
    grid_->setColumnWidth(1, kTitleWidth);
    grid_->setColumnWidth(2, kCopiesWidth);
    grid_->setGeometry(kMargin, kMargin, kGridWidth, 160);

    preview_ = new QCheckBox(QStringLiteral("Pregled prije ispisa"), this);
    preview_->setObjectName(QStringLiteral("chkpreview"));
    preview_->setGeometry(kMargin, kMargin + 170, 200, 24);
    connect(preview_, &QCheckBox::toggled, this, [this](bool on) { manager_->setLpreviewdoc(on); });

    print_ = new QPushButton(QStringLiteral("Ispis"), this);
    print_->setObjectName(QStringLiteral("cmdispis"));
    // Counted from the grid's right edge: this button starts at 219 and ends at 309, leaving 6
    // pixels before "Izlaz" at 315.
    print_->setGeometry(kMargin + kGridWidth - 2 * 90 - 6, kMargin + 200, 90, 26);
    connect(print_, &QPushButton::clicked, this, [this] {
        print_->setEnabled(false);
        manager_->printdocs();
        print_->setEnabled(true);
    });
    exit_ = new QPushButton(QStringLiteral("Izlaz"), this);
    exit_->setObjectName(QStringLiteral("cmdizlaz"));
    exit_->setToolTip(QStringLiteral("Zatvori aktivnu Formu"));
    exit_->setGeometry(kMargin + kGridWidth - 90, kMargin + 200, 90, 26);
    connect(exit_, &QPushButton::clicked, this, [this] { manager_->close(); });

    setFixedSize(kGridWidth + 2 * kMargin, kMargin + 236);
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
}

void PrintManagerWindow::takeFrameFlags()
{
    // In the work area the sub-window's frame carries the buttons: it gets none.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // Without a sub-window as parent nothing is marked as done, so the next showWindow tries
    // again. Once placed, the window keeps the position the user gives it.
    if (!sub || placed_) return;
    placed_ = true;
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (QMenu *menu = sub->systemMenu()) menu->clear();
    // It opens over the window that printed: in the middle of the work area, near its top.
    if (QWidget *area = sub->parentWidget())
        sub->move(std::max(0, (area->width() - sub->width()) / 2), std::max(0, (area->height() - sub->height()) / 4));
}

void PrintManagerWindow::refreshWindow()
{
    if (model_) {
        model_->setList(manager_->workSession(), xfrmstdprint::listAlias());
        // The first row is made current just when there is no current one, so a refresh does not
        // move the user's selection.
        if (model_->rowCount() > 0 && !grid_->currentIndex().isValid()) grid_->setCurrentIndex(model_->index(0, 0));
    }
    if (preview_) {
        // Without the blocker setChecked would emit toggled and write the flag back into the
        // manager during a refresh.
        const QSignalBlocker quiet(preview_);
        preview_->setChecked(manager_->lpreviewdoc());
    }
    if (print_) print_->setEnabled(!manager_->printing());
    StandardFormWidget::refreshWindow();
}

void PrintManagerWindow::showWindow(bool visible)
{
    takeFrameFlags();
    StandardFormWidget::showWindow(visible);
}

PrintManagerWindow *openPrintManager(const std::vector<forms::ParamRow> &ctrlArray)
{
    auto *logic = new xfrmstdprint;
    auto *window = new PrintManagerWindow(logic);
    // Placing comes before showWindow, because takeFrameFlags looks for the sub-window as the
    // parent. init follows with the window in place.
    shell::showDocumentWindow(window);
    window->showWindow(false);
    logic->init(ctrlArray);
    return window;
}

} // namespace printing
