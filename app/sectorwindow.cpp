/*
 * Shows the offered rows as a list and keeps a copy of the one confirmed with OK. List and rows_
 * share one order, so the list's current row number is also the index into rows_. Every other way
 * of closing leaves choice_ empty, and choose() reads that instead of the dialog's result code.
 */
#include "sectorwindow.h"

#include "odbcaccessdialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ncts {

SectorWindow::SectorWindow(std::vector<shell::DataSourceRow> rows, QWidget *mainWindow)
    : QDialog(mainWindow), rows_(std::move(rows))
{
    setObjectName(QStringLiteral("sector"));
    setWindowTitle(QStringLiteral("Odaberite područje rada"));
    setModal(true);
    // Changing a window flag hides a widget that is already visible, so this belongs before the
    // first show.
    setWindowFlag(Qt::WindowStaysOnTopHint);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("List1"));
    for (const shell::DataSourceRow &row : rows_) list_->addItem(row.opis);
    // OK pressed at once takes the first row; an empty list keeps the current row at -1, which
    // acceptChoice turns into a reject.
    if (!rows_.empty()) list_->setCurrentRow(0);

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName(QStringLiteral("cmdOK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    cancel_->hide();
    connect(ok_, &QPushButton::clicked, this, &SectorWindow::acceptChoice);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    addOdbcAccessButton(this, buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    resize(320, 220);

    if (mainWindow) mainWindow->setWindowTitle(chooserCaption(rows_));
}

QString SectorWindow::chooserCaption(const std::vector<shell::DataSourceRow> &rows)
{
    // A first caption " Uvoz " gives "NCTS [Uvoz]", an empty list "NCTS []".
    const QString first = rows.empty() ? QString() : rows.front().opis.trimmed();
    return QStringLiteral("NCTS [") + first + QLatin1Char(']');
}

void SectorWindow::acceptChoice()
{
    const int row = list_->currentRow();
    // With nothing to choose OK closes the chooser as Cancel does.
    if (row < 0 || row >= int(rows_.size())) {
        reject();
        return;
    }
    shell::DataSourceRow chosen = rows_[std::size_t(row)];
    // Only the copy is trimmed; rows_ and the caption in opis stay as offered.
    chosen.drajver = chosen.drajver.trimmed();
    choice_ = chosen;
    accept();
}

void SectorWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QWidget *main = parentWidget()) {
        QRect frame = frameGeometry();
        // Frames are used because move() places the frame's corner: a 320 x 220 frame over a main
        // frame of 1000 x 800 at (0, 0) goes to (340, 290).
        frame.moveCenter(main->frameGeometry().center());
        move(frame.topLeft());
    }
}

std::optional<shell::DataSourceRow> SectorWindow::choose(const std::vector<shell::DataSourceRow> &rows,
                                                         QWidget *mainWindow)
{
    SectorWindow window(rows, mainWindow);
    window.exec();
    // choice() refers into the local window, so the row is copied out here before the window is
    // destroyed.
    return window.choice();
}

} // namespace ncts
