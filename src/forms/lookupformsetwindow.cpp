#include "lookupformsetwindow.h"

#include "dataentrybox.h"
#include "dataformsetwindow.h"
#include "grid.h"
#include "lookupformset.h"
#include "standardformwidget.h"
#include "stdcontrols.h"

#include "engine/cursor.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace forms {

namespace {
const QString kList = QStringLiteral("frmBrowse");
const QString kEntry = QStringLiteral("frmData");
} // namespace

LookupFormsetWindow::LookupFormsetWindow(xfrmsetdatalookup *formset, const QString &alias,
                                         const std::vector<EntryField> &fields, QWidget *parent)
    : QWidget(parent), formset_(formset)
{
    formset->setParent(this);
    windows_ = new DataFormsetWindows(*formset);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const QString &name : {kList, kEntry}) {
        StandardFormWidget *window = windows_->window(name);
        if (!window) continue;
        window->setParent(this);
        window->hide();
        window->installEventFilter(this);
        layout->addWidget(window, name == kList ? 3 : 2);
    }
    if (StandardFormWidget *list = memberWindow(kList)) buildList(*list, alias);
    if (StandardFormWidget *entry = memberWindow(kEntry)) buildEntry(*entry, alias, fields);
    connect(formset, &xfrmsetdatalookup::showRequested, this, &LookupFormsetWindow::showForFormset);
    connect(formset, &xfrmsetdatastd::released, this, &LookupFormsetWindow::formsetReleased);
    // Wide enough for the list to show every column beside the entry form.
    int width = 760;
    if (StandardFormWidget *entry = memberWindow(kEntry); entry && grid_) {
        int list = grid_->verticalScrollBar()->sizeHint().width() + 2 * grid_->frameWidth() + 8;
        for (int i = 0; i < grid_->model()->columnCount(); ++i) list += grid_->columnWidth(i);
        width = std::max(width, list + layout->spacing() + entry->minimumSizeHint().width());
    }
    resize(width, 360);
}

LookupFormsetWindow::~LookupFormsetWindow()
{
    // The formset ends with its window: its caller's slot is emptied, its table closed.
    released_ = true;
    if (formset_) formset_->release();
}

xgrdstd *LookupFormsetWindow::browsegrid() const { return grid_.data(); }

StandardFormWidget *LookupFormsetWindow::memberWindow(const QString &name) const
{
    return windows_ ? windows_->window(name) : nullptr;
}

DataEntryBox *LookupFormsetWindow::entryBox(const QString &field) const
{
    for (const QPointer<DataEntryBox> &box : boxes_) {
        if (!box) continue;
        const QString source = box->controlSource();
        if (source.mid(source.lastIndexOf(QLatin1Char('.')) + 1).compare(field.trimmed(), Qt::CaseInsensitive) == 0)
            return box;
    }
    return nullptr;
}

void LookupFormsetWindow::buildList(StandardFormWidget &window, const QString &alias)
{
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *grid = new xgrdstd(&window);
    grid->setObjectName(QStringLiteral("browsegrid"));
    layout->addWidget(grid);
    grid->setRecordSource(alias, &formset_->session());
    grid->init();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Vertical lines between the columns only.
    grid->setShowGrid(false);
    grid->setStyleSheet(QStringLiteral("QTableView::item { border-right: 1px solid palette(mid); }"));
    // The widths counted from the field widths are those of a narrower font: a column that
    // would cut its header or its values ("H..." for "HRK") is widened to show them whole.
    grid->ensurePolished();
    for (int i = 0; i < grid->model()->columnCount(); ++i) {
        const int needed = std::max(grid->horizontalHeader()->sectionSizeHint(i),
                                    static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(i));
        if (xclmnstd *column = grid->columnOf(i); column && grid->columnWidth(i) < needed) column->setWidth(needed);
    }
    grid_ = grid;
    formset_->setBrowseGrid(grid);
}

void LookupFormsetWindow::buildEntry(StandardFormWidget &window, const QString &alias,
                                     const std::vector<EntryField> &fields)
{
    auto *layout = new QFormLayout(&window);
    engine::Cursor *table = formset_->session().cursor(alias);
    for (const EntryField &f : fields) {
        auto *label = new StdLabel(&window);
        label->setText(f.caption);
        auto *box = new DataEntryBox(&window);
        box->setObjectName(QStringLiteral("txt") + f.field);
        box->setControlSource(alias + QLatin1Char('.') + f.field);
        int width = f.width;
        if (width <= 0 && table) {
            const int index = table->fieldIndex(f.field);
            if (index >= 0) width = table->fields()[std::size_t(index)].width;
        }
        if (width > 0)
            box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(std::min(width, 40), QLatin1Char('W')))
                               + 12);
        layout->addRow(label, box);
        box->init();
        boxes_.emplace_back(box);
    }
}

QWidget *LookupFormsetWindow::frame()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    return sub ? static_cast<QWidget *>(sub) : this;
}

void LookupFormsetWindow::showForFormset()
{
    if (released_) return;
    followCaption();
    if (frame() != this) show();
    frame()->show();
    frame()->raise();
    frame()->activateWindow();
    if (StandardFormWidget *list = memberWindow(kList); list && !list->isHidden() && grid_) grid_->setFocus();
}

void LookupFormsetWindow::followMembers()
{
    if (released_) return;
    bool any = false;
    for (const QString &name : {kList, kEntry})
        if (StandardFormWidget *w = memberWindow(name); w && !w->isHidden()) any = true;
    if (!any && !frame()->isHidden()) frame()->hide();
}

void LookupFormsetWindow::followCaption()
{
    if (released_) return;
    bool changed = false;
    for (const QString &name : {kList, kEntry})
        if (StandardFormWidget *w = memberWindow(name); w && !w->isHidden() && w->windowTitle().startsWith(QLatin1String("* ")))
            changed = true;
    const QString caption = formset_->caption();
    setWindowTitle(changed ? QStringLiteral("* ") + caption : caption);
}

bool LookupFormsetWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        // A member form marks its changes in its own caption, which the combined window does
        // not show; the window's caption carries the mark instead.
        followCaption();
    } else if (event->type() == QEvent::HideToParent) {
        followMembers();
    } else if (event->type() == QEvent::ShowToParent && watched == memberWindow(kList) && grid_) {
        // The list form's show puts the focus on its grid, so that its keys reach the grid.
        grid_->setFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void LookupFormsetWindow::closeEvent(QCloseEvent *event)
{
    // The close box of the whole window is the close box of each visible form: a form with
    // changes refuses, a lookup window hides, a maintenance window without forms ends.
    // A form with changes refuses the close, and so the whole window stays as it is: closing
    // the other forms would leave the entry form alone, its list gone from the window.
    for (const QString &name : {kList, kEntry})
        if (StandardFormWidget *w = memberWindow(name); !released_ && w && !w->isHidden() && w->form().lupdated()) {
            event->ignore();
            return;
        }
    if (!released_) {
        for (const QString &name : {kList, kEntry})
            if (StandardFormWidget *w = memberWindow(name); w && !w->isHidden() && !released_) w->close();
    }
    if (released_) {
        event->accept();
        return;
    }
    event->ignore();
    followMembers();
}

void LookupFormsetWindow::formsetReleased()
{
    if (released_) return;
    released_ = true;
    frame()->hide();
    if (frame() != this) frame()->close();
    deleteLater();
}

} // namespace forms
