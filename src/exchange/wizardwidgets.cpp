/*
 * Builds the widgets that wizard pages share: a date box, two grids with a tick column, a progress
 * window and the page that joins the period with the kinds. Both grids are made by the same
 * helpers, and their rows must be set before they can be read back. KindsGrid rebuilds its result
 * from the cells, while DocsGrid keeps the documents and takes only the ticks from the cells. The
 * progress window is driven through a callback that also carries the user's cancel back to the
 * running action.
 */
#include "wizardwidgets.h"

#include "forms/stdcontrols.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>

namespace exchange {

namespace {

QTableWidgetItem *tick(bool on)
{
    // The flags leave out ItemIsEditable, so the box can be ticked but no text typed into the
    // cell. The check state has to be set even for false, because an item without one shows no
    // box.
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

void setUpGrid(QTableWidget *grid, const QStringList &headers)
{
    grid->setColumnCount(int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    // The tick column fits its caption plus 16 pixels, but is at least 28 wide: a caption of 40
    // gives 56, one of 10 gives 28. An empty header list counts as an empty caption.
    grid->setColumnWidth(0, std::max(28, grid->fontMetrics().horizontalAdvance(headers.value(0)) + 16));
}

} // namespace

WizardDateBox::WizardDateBox(const QString &name, QWidget *parent) : QDateEdit(QDate::currentDate(), parent)
{
    setObjectName(name);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
}

KindsGrid::KindsGrid(const QStringList &headers, QWidget *parent) : QTableWidget(parent)
{
    setUpGrid(this, headers);
    setColumnWidth(1, 110);
}

void KindsGrid::setKinds(const std::vector<KindTick> &kinds)
{
    // The table owns the items: setItem deletes the one it replaces, and a smaller row count
    // deletes those of the dropped rows.
    setRowCount(int(kinds.size()));
    for (int r = 0; r < int(kinds.size()); ++r) {
        setItem(r, 0, tick(kinds[std::size_t(r)].selected));
        setItem(r, 1, cell(kinds[std::size_t(r)].doctypeid));
        setItem(r, 2, cell(kinds[std::size_t(r)].doctypename));
    }
}

std::vector<KindTick> KindsGrid::kinds() const
{
    std::vector<KindTick> out;
    // Relies on setKinds having filled all three cells of each row, as item() gives null for a
    // cell never set.
    for (int r = 0; r < rowCount(); ++r)
        out.push_back({item(r, 0)->checkState() == Qt::Checked, item(r, 1)->text(), item(r, 2)->text()});
    return out;
}

DocsGrid::DocsGrid(const QStringList &headers, QWidget *parent) : QTableWidget(parent)
{
    setUpGrid(this, headers);
    setColumnWidth(1, 110);
    setColumnWidth(2, 180);
}

void DocsGrid::setDocs(const std::vector<ListedDoc> &docs)
{
    // The whole documents are kept, so that docs() can return the fields the grid does not show
    // too.
    docs_ = docs;
    setRowCount(int(docs.size()));
    // The key goes in before the number and moves the rest one column on: number and date stand in
    // columns 2 and 3 without it, in 3 and 4 with it.
    const bool withKey = columnCount() > 4;
    for (int r = 0; r < int(docs.size()); ++r) {
        const ListedDoc &d = docs[std::size_t(r)];
        int c = 0;
        setItem(r, c++, tick(d.selected));
        setItem(r, c++, cell(d.doctypeid));
        if (withKey) setItem(r, c++, cell(d.uq_id));
        setItem(r, c++, cell(d.ozn_dok));
        setItem(r, c++, cell(d.docdate.isValid() ? d.docdate.toString(QStringLiteral("dd.MM.yyyy")) : QString()));
    }
}

std::vector<ListedDoc> DocsGrid::docs() const
{
    std::vector<ListedDoc> out = docs_;
    // The row number is the index into docs_, so the rows must stay in the order setDocs gave
    // them.
    for (int r = 0; r < rowCount() && r < int(out.size()); ++r) out[std::size_t(r)].selected = item(r, 0)->checkState() == Qt::Checked;
    return out;
}

WizardProgress::WizardProgress(QWidget *parent, const QString &label)
    : dialog_(new QProgressDialog(label, QStringLiteral("Odustani"), 0, 0, parent))
{
    dialog_->setWindowTitle(label);
    dialog_->setWindowModality(Qt::WindowModal);
    // The window comes up only for an action expected to outlast 400 ms. With auto reset and auto
    // close off, reaching the maximum does not hide it.
    dialog_->setMinimumDuration(400);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
}

// After an earlier finish the pointer is already null, and deleting null does nothing.
WizardProgress::~WizardProgress() { finish(); }

void WizardProgress::finish()
{
    // Deleted at once, not later: a message box's own event loop does not run deferred deletes
    // of the loop outside it, and the dialog's show timer would bring it up behind the message.
    delete dialog_.data();
}

Progress WizardProgress::progress()
{
    // The callback holds its own guarded pointer instead of this, so it may outlive the object and
    // then answers false.
    QPointer<QProgressDialog> dialog = dialog_;
    return [dialog](int done, int total) {
        if (!dialog) return false;
        // A maximum of 0 would show a busy bar, so a total of 0 becomes 1; 12 done of 10 is shown
        // as 10.
        dialog->setMaximum(std::max(total, 1));
        dialog->setValue(std::min(done, std::max(total, 1)));
        // Lets a click on the cancel button reach the window before wasCanceled is read.
        QApplication::processEvents();
        return !dialog->wasCanceled();
    };
}

// The widgets belong to the page and the page to `parent`, so the returned struct holds plain
// pointers and frees nothing.
PeriodKindsPage periodKindsPage(QWidget *parent)
{
    PeriodKindsPage p;
    p.page = new QWidget(parent);
    p.grid = new QGridLayout(p.page);
    const auto label = [&](const QString &caption) {
        auto *l = new forms::StdLabel(p.page);
        l->setText(caption);
        return l;
    };
    p.start = new WizardDateBox(QStringLiteral("startdate1"), p.page);
    p.end = new WizardDateBox(QStringLiteral("enddate1"), p.page);
    auto *period = new QHBoxLayout;
    period->addWidget(label(QStringLiteral("Izdvoji dokumente napravljene u periodu  od")));
    period->addWidget(p.start);
    period->addWidget(label(QStringLiteral("do")));
    period->addWidget(p.end);
    period->addStretch();
    p.grid->addLayout(period, 0, 0, 1, 2);
    p.grid->addWidget(label(QStringLiteral("Obuhvaćene vrste dokumenata")), 1, 0, 1, 2);
    p.kinds = new KindsGrid({QStringLiteral("Odabir"), QStringLiteral("ID"), QStringLiteral("Vrsta dokumenta")}, p.page);
    p.kinds->setObjectName(QStringLiteral("grdkinds"));
    p.kinds->setKinds(initialKindTicks());
    p.grid->addWidget(p.kinds, 2, 0, 1, 2);
    return p;
}

} // namespace exchange
