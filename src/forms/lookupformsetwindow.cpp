#include "lookupformsetwindow.h"

#include "boundcontrols.h"
#include "boundoptiongroup.h"
#include "dataentrybox.h"
#include "dataformsetwindow.h"
#include "grid.h"
#include "griddelegate.h"
#include "gridmemo.h"
#include "lookupformset.h"
#include "standardformwidget.h"
#include "stdcontrols.h"

#include "engine/cursor.h"
#include "shell/componentlaunch.h"
#include "engine/datasession.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace forms {

namespace {
const QString kList = QStringLiteral("frmBrowse");
const QString kEntry = QStringLiteral("frmData");

/// A box or an edit box whose accepted value runs its entry field's rule.
template <class Box> class Ruled : public Box {
public:
    Ruled(QWidget *parent, LookupFormsetWindow *window, EntryField::Rule rule)
        : Box(parent), window_(window), rule_(std::move(rule))
    {
    }
    bool updateruledobjects(engine::Array &result) override { return !window_ || rule_(*window_, result); }

private:
    QPointer<LookupFormsetWindow> window_;
    EntryField::Rule rule_;
};

template <class Box> Box *makeBox(QWidget *parent, LookupFormsetWindow *window, const EntryField &f)
{
    if (f.ruled) return new Ruled<Box>(parent, window, f.ruled);
    return new Box(parent);
}
} // namespace

LookupFormsetWindow::LookupFormsetWindow(xfrmsetdatalookup *formset, const QString &alias,
                                         const std::vector<EntryField> &fields, QWidget *parent, WindowStyle style)
    : QWidget(parent), formset_(formset), style_(style)
{
    formset->setParent(this);
    windows_ = new DataFormsetWindows(*formset);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const QString &name : {kList, kEntry}) {
        StandardFormWidget *window = windows_->window(name);
        if (!window) continue;
        if (style_.topLevelForms) {
            // A window of its own, titled with the form's caption; it goes with this window,
            // which the work area keeps hidden.
            setProperty(shell::kOwnWindowsProperty, true);
            window->setParent(this, Qt::Window);
            window->hide();
            window->installEventFilter(this);
            continue;
        }
        // Each form under a strip with its own caption (" - pregled", " - unos/izmjena", and
        // "* " while it holds changes); the strip goes with its form.
        auto *pane = new QWidget(this);
        auto *column = new QVBoxLayout(pane);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *title = new QLabel(window->windowTitle(), pane);
        title->setObjectName(QStringLiteral("caption"));
        title->setMargin(4);
        title->setAutoFillBackground(true);
        title->setBackgroundRole(QPalette::Mid);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        column->addWidget(title);
        window->setParent(pane);
        column->addWidget(window, 1);
        window->hide();
        pane->hide();
        window->installEventFilter(this);
        // The entry form as wide as its fields; the list takes the rest.
        layout->addWidget(pane, name == kList ? 1 : 0);
    }
    if (StandardFormWidget *list = memberWindow(kList)) buildList(*list, alias);
    if (StandardFormWidget *entry = memberWindow(kEntry)) buildEntry(*entry, alias, fields);
    captionList(fields);
    connect(formset, &xfrmsetdatalookup::showRequested, this, &LookupFormsetWindow::showForFormset);
    connect(formset, &xfrmsetdatastd::released, this, &LookupFormsetWindow::formsetReleased);
    // Wide enough for the list to show every column beside the entry form.
    int width = 760;
    if (StandardFormWidget *entry = memberWindow(kEntry); entry && grid_) {
        int list = grid_->verticalScrollBar()->sizeHint().width() + 2 * grid_->frameWidth() + 8;
        for (int i = 0; i < grid_->model()->columnCount(); ++i) list += grid_->columnWidth(i);
        width = std::max(width, list + layout->spacing() + entry->sizeHint().width());
        if (style_.topLevelForms) {
            memberWindow(kList)->resize(std::max(360, list + 8), 360);
            entry->resize(entry->sizeHint().expandedTo(QSize(320, 200)));
        }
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

QWidget *LookupFormsetWindow::entryControl(const QString &field) const
{
    const QString name = QStringLiteral("txt") + field.trimmed();
    for (const QPointer<QWidget> &control : controls_)
        if (control && control->objectName().compare(name, Qt::CaseInsensitive) == 0) return control;
    return nullptr;
}

void LookupFormsetWindow::hideListColumn(const QString &field)
{
    if (!grid_) return;
    const QString suffix = QLatin1Char('.') + field.trimmed();
    for (xclmnstd *c : grid_->columns())
        if (c->controlsource().endsWith(suffix, Qt::CaseInsensitive)) grid_->setColumnHidden(c->index(), true);
}

DataEntryBox *LookupFormsetWindow::entryBox(const QString &field) const { return qobject_cast<DataEntryBox *>(entryControl(field)); }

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
    grid_ = grid;
    fitColumns();
    formset_->setBrowseGrid(grid);
    // The last column takes the width the others leave, also in a maximised window; values
    // saved or read after the window opened widen their columns as those it opened with did.
    grid->horizontalHeader()->setStretchLastSection(true);
    const auto refit = [this] {
        if (fitted_) fitColumns();
    };
    connect(grid->model(), &QAbstractItemModel::modelReset, this, refit);
    connect(grid->model(), &QAbstractItemModel::dataChanged, this, refit);
    connect(grid->model(), &QAbstractItemModel::rowsInserted, this, refit);
}

void LookupFormsetWindow::captionList(const std::vector<EntryField> &fields)
{
    if (!grid_) return;
    for (xclmnstd *c : grid_->columns()) {
        const QString field = c->controlsource().section(QLatin1Char('.'), -1).trimmed();
        // The row's own key and GUID are the program's, never the user's data.
        if (field.compare(QLatin1String("uq_id"), Qt::CaseInsensitive) == 0 || field.compare(QLatin1String("cguid"), Qt::CaseInsensitive) == 0) {
            grid_->setColumnHidden(c->index(), true);
            continue;
        }
        // A column the dictionary gives no caption is headed as the entry form labels its box.
        if (c->header()->caption().trimmed().compare(field, Qt::CaseInsensitive) != 0) continue;
        for (const EntryField &f : fields) {
            QString caption = f.caption.trimmed();
            while (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
            if (f.field.compare(field, Qt::CaseInsensitive) == 0 && !caption.trimmed().isEmpty()) {
                c->header()->setCaption(caption.trimmed());
                break;
            }
        }
    }
}

void LookupFormsetWindow::fitColumns()
{
    if (grid_) fitColumnsToContents(*grid_);
}

void LookupFormsetWindow::buildEntry(StandardFormWidget &window, const QString &alias,
                                     const std::vector<EntryField> &fields)
{
    // Columns of captions and boxes, side by side; a field may follow the one before on its row.
    // They scroll when the window is smaller than they are.
    auto *outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(&window);
    scroll->setObjectName(QStringLiteral("entryScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(&window);
    auto *columns = new QHBoxLayout(content);
    auto *layout = new QFormLayout;
    columns->addLayout(layout);
    QHBoxLayout *row = nullptr;
    engine::Cursor *table = formset_->session().cursor(alias);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const EntryField &f = fields[i];
        if (f.kind == EntryField::Kind::ColumnBreak) {
            layout = new QFormLayout;
            columns->addLayout(layout);
            row = nullptr;
            continue;
        }
        const bool opensRow = i + 1 < fields.size() && fields[i + 1].sameRow;
        // Puts a caption and its control on a row of their own, or on the row of the field before.
        const auto addRow = [&layout, &row, &f, opensRow](QWidget *caption, auto *control) {
            if (f.sameRow && row) {
                row->insertWidget(row->count() - 1, caption);
                row->insertWidget(row->count() - 1, control);
            } else if (opensRow) {
                row = new QHBoxLayout;
                row->addWidget(control);
                row->addStretch();
                layout->addRow(caption, row);
            } else {
                row = nullptr;
                layout->addRow(caption, control);
            }
        };
        auto *label = new StdLabel(&window);
        label->setText(f.caption);
        if (f.kind == EntryField::Kind::Heading) {
            // A heading over the fields that follow, across both columns.
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            layout->addRow(label);
            row = nullptr;
            continue;
        }
        const int index = table ? table->fieldIndex(f.field) : -1;
        const engine::FieldDef *def = index >= 0 ? &table->fields()[std::size_t(index)] : nullptr;
        EntryField::Kind kind = f.kind;
        if (kind == EntryField::Kind::ByType)
            kind = def && def->type == engine::Type::Logical ? EntryField::Kind::CheckBox
                 : def && def->type == engine::Type::Memo    ? EntryField::Kind::EditBox
                                                             : EntryField::Kind::Box;
        const QString source = alias + QLatin1Char('.') + f.field;
        QWidget *control = nullptr;
        switch (kind) {
        case EntryField::Kind::EditBox: {
            auto *edit = makeBox<BoundEditBox>(&window, this, f);
            edit->setControlSource(source);
            edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 4 + 12);
            addRow(label, edit);
            edit->init();
            control = edit;
            break;
        }
        case EntryField::Kind::CheckBox: {
            auto *check = new BoundCheckBox(&window);
            check->setText(QString());
            check->setControlSource(source);
            addRow(label, check);
            check->init();
            control = check;
            break;
        }
        case EntryField::Kind::List: {
            auto *list = new BoundComboBox(&window);
            list->setItems(f.items);
            list->setControlSource(source);
            addRow(label, list);
            list->init();
            control = list;
            break;
        }
        case EntryField::Kind::MemoGrid: {
            const MemoGridRows &rows = f.memoRows;
            // The work cursor of the rows; the table stays the session's selected alias.
            engine::DataSession &session = formset_->session();
            const QString selected = session.selectedAlias();
            const bool made = session.create(rows.alias, rows.fields) != nullptr;
            session.select(selected);
            if (!made) {
                delete label;
                continue;
            }
            auto *grid = new xgrdstdmemo(&window);
            grid->setRecordSource(rows.alias, &formset_->session());
            grid->cdatasource = source;
            grid->cflddelimiter = QStringLiteral("/");
            addRow(label, grid);
            grid->init();
            int width = 14;
            for (std::size_t i = 0; i < rows.columns.size(); ++i) {
                xclmnstd *column = grid->columnOf(int(i));
                if (!column) break;
                column->header()->setCaption(rows.columns[i].caption);
                // The widths given are those of a narrower font: a column shows its header whole.
                QHeaderView *header = grid->horizontalHeader();
                const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
                const int columnWidth =
                    std::max(rows.columns[i].width, header->fontMetrics().horizontalAdvance(rows.columns[i].caption) + margins);
                column->setWidth(columnWidth);
                column->setCurrentControl(dataEntryCells(), rows.columns[i].settings);
                width += columnWidth;
            }
            grid->setFixedWidth(width + grid->verticalHeader()->sizeHint().width());
            if (!rows.requiredField.isEmpty()) {
                engine::DataSession *session = &formset_->session();
                grid->rowRule = [session, alias = rows.alias, required = rows.requiredField] {
                    const engine::Cursor *c = session->cursor(alias);
                    const std::optional<engine::Value> v = c ? c->value(required) : std::nullopt;
                    return v && !engine::alltrim(v->toText()).isEmpty();
                };
            }
            control = grid;
            break;
        }
        case EntryField::Kind::Options: {
            auto *group = new BoundOptionGroup(&window);
            QStringList captions;
            for (const auto &item : f.items) captions << item.second;
            group->setOptions(captions);
            group->setControlSource(source);
            addRow(label, group);
            group->init();
            control = group;
            break;
        }
        case EntryField::Kind::Secret: {
            auto *box = new QLineEdit(&window);
            box->setEchoMode(QLineEdit::Password);
            box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
            if (f.width > 0)
                box->setFixedWidth(boxWidth(box->fontMetrics(), f.width));
            addRow(label, box);
            control = box;
            break;
        }
        case EntryField::Kind::Heading: // drawn above
        case EntryField::Kind::ColumnBreak:
        case EntryField::Kind::ByType:
        case EntryField::Kind::Box: {
            auto *box = makeBox<DataEntryBox>(&window, this, f);
            box->setControlSource(source);
            int width = f.width;
            if (width <= 0 && def) width = def->width;
            if (width > 0)
                box->setFixedWidth(boxWidth(box->fontMetrics(), width));
            addRow(label, box);
            box->init();
            if (!f.inputMask.isEmpty()) box->setEntryMask(f.inputMask);
            if (f.readOnly) box->setReadOnly(true);
            control = box;
            break;
        }
        }
        control->setObjectName(QStringLiteral("txt") + f.field);
        controls_.emplace_back(control);
    }
    scroll->setWidget(content);
    outer->addWidget(scroll);
    entryContent_ = content;
    // As wide as its fields, which never scroll sideways; a window lower than they are scrolls.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(content->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
}

int LookupFormsetWindow::boxWidth(const QFontMetrics &metrics, int characters)
{
    // A short code is mostly capitals and digits, each shown whole; a longer text takes about
    // the width of a digit per character.
    const int n = std::min(characters, 40);
    return metrics.horizontalAdvance(QString(n, n <= 12 ? QLatin1Char('X') : QLatin1Char('0'))) + 12;
}

QWidget *LookupFormsetWindow::frame()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    return sub ? static_cast<QWidget *>(sub) : this;
}

void LookupFormsetWindow::showForFormset()
{
    if (released_) return;
    // The rows are read when the window is first shown: the columns fit them then.
    if (!fitted_ && grid_ && grid_->model()->rowCount() > 0) {
        fitted_ = true;
        fitColumns();
        // On a desktop the window's fonts are settled once it is on the screen: fit once more.
        QTimer::singleShot(0, this, [this] { fitColumns(); });
    }
    followCaption();
    if (style_.topLevelForms) {
        showTopLevelForms();
        return;
    }
    if (frame() != this) show();
    if (style_.maximized) frame()->showMaximized();
    else frame()->show();
    if (!style_.maximized) {
        // A lookup opens below the box it serves; any window stays in its room.
        auto *sub = qobject_cast<QMdiSubWindow *>(frame());
        auto *box = qobject_cast<QWidget *>(formset_->callerId());
        const bool besideBox = sub && sub->mdiArea() && box && sub->mdiArea()->viewport()->isAncestorOf(box) && !sub->isAncestorOf(box);
        if (besideBox) sub->move(box->mapTo(sub->mdiArea()->viewport(), QPoint(0, box->height() + 2)));
        if (besideBox || !fittedToRoom_) {
            fittedToRoom_ = true;
            fitIntoRoom();
        }
    }
    frame()->raise();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    else
        frame()->activateWindow();
    if (StandardFormWidget *list = memberWindow(kList); list && !list->isHidden() && grid_) grid_->setFocus();
}

QRect LookupFormsetWindow::room()
{
    QWidget *f = frame();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(f); sub && sub->mdiArea()) return sub->mdiArea()->viewport()->rect();
    if (const QScreen *screen = f->screen()) return screen->availableGeometry();
    return {};
}

void LookupFormsetWindow::fitIntoRoom()
{
    // The window stays inside the work area (or the screen): the entry form keeps its width,
    // the list takes what it leaves and scrolls. Where the room has more, the window grows to
    // show every column of the list and every field of the entry form.
    QWidget *f = frame();
    const QRect area = room();
    if (area.isEmpty()) return;
    QSize wanted = f->size();
    StandardFormWidget *entry = memberWindow(kEntry);
    if (grid_ && entry && !entry->isHidden()) {
        // The list's columns with its scroll bar and frame, beside the entry form, in the
        // window's frame.
        int list = grid_->verticalScrollBar()->sizeHint().width() + 2 * grid_->frameWidth() + 8
                   + (grid_->verticalHeader()->isHidden() ? 0 : grid_->verticalHeader()->sizeHint().width());
        for (int i = 0; i < grid_->model()->columnCount(); ++i)
            if (!grid_->isColumnHidden(i)) list += grid_->columnWidth(i);
        const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
        const int spacing = layout() ? layout()->spacing() : 0;
        const int all = list + spacing + entry->sizeHint().width() + margins.left() + margins.right() + (f->width() - width());
        wanted.setWidth(std::max(wanted.width(), all));
    }
    if (entryContent_)
        if (auto *scroll = qobject_cast<QAbstractScrollArea *>(entryContent_->parentWidget()->parentWidget()))
            wanted.rheight() += std::max(0, entryContent_->sizeHint().height() - scroll->viewport()->height());
    const QSize size(std::min(wanted.width(), area.width()), std::min(wanted.height(), area.height()));
    if (size != f->size()) f->resize(size);
    QPoint at = f->pos();
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.left() + area.width() - f->width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.top() + area.height() - f->height())));
    if (at != f->pos()) f->move(at);
}

void LookupFormsetWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (fittedToRoom_ || style_.maximized || style_.topLevelForms) return;
    fittedToRoom_ = true;
    // Once the frame stands in the work area and has its size.
    QTimer::singleShot(0, this, [this] {
        if (!released_) fitIntoRoom();
    });
}

void LookupFormsetWindow::showTopLevelForms()
{
    placeTopLevelForms();
    StandardFormWidget *list = memberWindow(kList);
    StandardFormWidget *entry = memberWindow(kEntry);
    // The entry form first, so that the list ends up the active window with its grid focused.
    for (StandardFormWidget *w : {entry, list})
        if (w && !w->isHidden()) {
            w->raise();
            w->activateWindow();
        }
    if (list && !list->isHidden() && grid_) grid_->setFocus();
}

void LookupFormsetWindow::placeTopLevelForms()
{
    StandardFormWidget *list = memberWindow(kList);
    StandardFormWidget *entry = memberWindow(kEntry);
    if (!placed_ && list && entry) {
        // Side by side over the window the user works in, the list on the left.
        placed_ = true;
        const QWidget *anchor = window() != this ? window() : QApplication::activeWindow();
        QPoint origin = (anchor ? anchor->geometry().topLeft() : QPoint()) + QPoint(40, 90);
        const int gap = 8;
        int listWidth = list->frameGeometry().width();
        // Both on the screen when it has room for them; the list narrower when it has not.
        if (const QScreen *screen = anchor ? anchor->screen() : list->screen()) {
            const QRect room = screen->availableGeometry();
            const int spare = room.width() - gap - entry->frameGeometry().width() - (list->frameGeometry().width() - list->width());
            if (list->frameGeometry().width() + gap + entry->frameGeometry().width() > room.width() && spare > 200)
                list->resize(spare, list->height());
            listWidth = list->frameGeometry().width();
            const int right = origin.x() + listWidth + gap + entry->frameGeometry().width();
            if (right > room.right()) origin.setX(std::max(room.left(), origin.x() - (right - room.right())));
        }
        list->move(origin);
        entry->move(origin + QPoint(listWidth + gap, 0));
    }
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
    auto *member = qobject_cast<QWidget *>(watched);
    QWidget *pane = member ? member->parentWidget() : nullptr;
    auto *title = pane ? pane->findChild<QLabel *>(QStringLiteral("caption"), Qt::FindDirectChildrenOnly) : nullptr;
    if (event->type() == QEvent::WindowTitleChange) {
        // A member form's caption shows on its strip; the window's caption carries the mark of
        // changes as well.
        if (title) title->setText(member->windowTitle());
        followCaption();
    } else if (event->type() == QEvent::HideToParent) {
        if (title) pane->hide();
        followMembers();
    } else if (event->type() == QEvent::Show && style_.topLevelForms && !placed_) {
        // A form that is a window of its own is placed when it first shows.
        placeTopLevelForms();
    } else if (event->type() == QEvent::ShowToParent) {
        if (title) pane->show();
        // The list form's show puts the focus on its grid, so that its keys reach the grid.
        if (watched == memberWindow(kList) && grid_) grid_->setFocus();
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
            w->form().tellChangesKeepItOpen();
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
