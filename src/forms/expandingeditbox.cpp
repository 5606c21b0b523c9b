/*
 * Runs an edit box that can be blown up over its container or grid and put back, by its shortcut
 * menu or by calls. The box's geometry and, in a grid, the column widths and row height are
 * recorded once before the first enlargement; enlarging overwrites those sizes and shrinking
 * restores them from the record. Losing the focus for a reason that leavesControl() accepts tidies
 * the text, if so set, and shrinks an enlarged box. The menu and the font dialog can each be
 * replaced by a function shared by all boxes.
 */
#include "expandingeditbox.h"

#include "auxcontrols.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontDialog>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>

namespace forms {

namespace {

// Held in a function-local static, which is built on first use, so it can be set before any box
// exists.
ExpandingEditBox::MenuChooser &menuChooser()
{
    static ExpandingEditBox::MenuChooser chooser;
    return chooser;
}

ExpandingEditBox::FontAsker &fontAsker()
{
    static ExpandingEditBox::FontAsker asker;
    return asker;
}

int showEditBoxMenu(ExpandingEditBox &box, const QPoint &globalPos)
{
    QMenu menu(&box);
    menu.setObjectName(QStringLiteral("mnueditbox"));
    QAction *expand = menu.addAction(QStringLiteral("&Expand"));
    QAction *shrink = menu.addAction(QStringLiteral("&Shrink"));
    QAction *font = menu.addAction(QStringLiteral("Change &Font"));
    QAction *chosen = menu.exec(globalPos);
    // A dismissed menu makes exec() return null, which equals none of the three actions and gives
    // 0.
    return chosen == expand ? 1 : chosen == shrink ? 2 : chosen == font ? 3 : 0;
}

QString askFont(const QString &name, int size, const QString &style)
{
    QFont preset(name, size);
    preset.setBold(style.contains(QLatin1Char('B')));
    preset.setItalic(style.contains(QLatin1Char('I')));
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, preset);
    if (!ok) return QString();
    QString chosenStyle;
    if (font.bold()) chosenStyle += QLatin1Char('B');
    if (font.italic()) chosenStyle += QLatin1Char('I');
    return QStringLiteral("%1,%2,%3").arg(font.family()).arg(font.pointSize()).arg(chosenStyle);
}

/// The page of a page frame the box stands on directly; null elsewhere.
QWidget *pageOf(const QWidget *box)
{
    QWidget *page = box->parentWidget();
    // QTabWidget keeps its pages in an inner QStackedWidget, so a page has the stack as parent and
    // the tab widget as grandparent.
    auto *stack = page ? qobject_cast<QStackedWidget *>(page->parentWidget()) : nullptr;
    return stack && qobject_cast<QTabWidget *>(stack->parentWidget()) ? page : nullptr;
}

} // namespace

QString cleanupMemoText(const QString &text)
{
    QString out = text;
    // Only blanks go at the front: a tab or line break there ends the loop and stays, while at the
    // end both are cut.
    qsizetype start = 0;
    while (start < out.size() && out.at(start) == QLatin1Char(' ')) ++start;
    out = out.mid(start);
    while (!out.isEmpty() && out.back().unicode() <= 32) out.chop(1);
    return out;
}

bool applyFontAnswer(const QString &answer, QFont &font)
{
    const qsizetype first = answer.indexOf(QLatin1Char(','));
    const qsizetype last = answer.lastIndexOf(QLatin1Char(','));
    if (first < 0 || last == first) return false;
    const QString name = answer.left(first);
    bool ok = false;
    const double size = answer.mid(first + 1, last - first - 1).trimmed().toDouble(&ok);
    const QString style = answer.mid(last + 1).toUpper();
    if (!name.trimmed().isEmpty()) font.setFamily(name);
    // A font sized in pixels reports the point size -1; an answer that carries it back leaves the
    // size alone.
    if (ok && size > 0) font.setPointSizeF(size);
    // Both attributes are set outright, so an empty style clears bold and italic.
    font.setBold(style.contains(QLatin1Char('B')));
    font.setItalic(style.contains(QLatin1Char('I')));
    return true;
}

void ExpandingEditBox::setMenuChooser(MenuChooser chooser) { menuChooser() = std::move(chooser); }
void ExpandingEditBox::setFontAsker(FontAsker asker) { fontAsker() = std::move(asker); }

ExpandingEditBox::ExpandingEditBox(QWidget *parent) : StdEditBox(parent) {}

QTableView *ExpandingEditBox::grid() const
{
    // An item view parents its cell editors to its viewport, so the grid is the box's grandparent.
    // The last test rejects a box standing on some other child of the view.
    QWidget *viewport = parentWidget();
    auto *view = viewport ? qobject_cast<QTableView *>(viewport->parentWidget()) : nullptr;
    return view && view->viewport() == viewport ? view : nullptr;
}

int ExpandingEditBox::column() const
{
    if (gridColumn >= 0) return gridColumn;
    QTableView *view = grid();
    return view ? view->currentIndex().column() : -1;
}

void ExpandingEditBox::showEvent(QShowEvent *event)
{
    StdEditBox::showEvent(event);
    // The designed size is known once the box is laid out for the first time.
    if (!saved_) saveoriginaldimensions();
}

void ExpandingEditBox::saveoriginaldimensions()
{
    saved_ = true;
    norigheight = height();
    norigwidth = width();
    norigtop = y();
    norigleft = x();
    // Emptied first, so that a repeated call replaces the widths instead of appending to them.
    norigcolwidths.clear();
    if (QTableView *view = grid()) {
        norigrowheight = view->verticalHeader()->defaultSectionSize();
        for (int c = 0; c < view->horizontalHeader()->count(); ++c) norigcolwidths << view->columnWidth(c);
    }
}

void ExpandingEditBox::contextMenuEvent(QContextMenuEvent *event)
{
    if (lresize) showmenu(event->globalPos());
    // Accepted even when the menu is switched off, so the event does not travel on to the parent
    // widget.
    event->accept();
}

void ExpandingEditBox::showmenu(const QPoint &globalPos)
{
    // Expanding an enlarged box or shrinking a normal one falls through without effect.
    const int choice = menuChooser() ? menuChooser()(*this, globalPos) : showEditBoxMenu(*this, globalPos);
    if (choice == 1 && !maximized_)
        enlarge();
    else if (choice == 2 && maximized_)
        shrink();
    else if (choice == 3)
        changeFont();
}

void ExpandingEditBox::changeFont()
{
    QFont f = font();
    QString style;
    if (f.bold()) style += QLatin1Char('B');
    if (f.italic()) style += QLatin1Char('I');
    const QString answer = fontAsker() ? fontAsker()(f.family(), f.pointSize(), style) : askFont(f.family(), f.pointSize(), style);
    if (answer.isEmpty()) return;
    if (applyFontAnswer(answer, f)) setFont(f);
}

void ExpandingEditBox::enlarge()
{
    // A box enlarged before it was ever shown has no record yet, and the resizing below would
    // destroy the sizes to be recorded.
    if (!saved_) saveoriginaldimensions();
    if (QTableView *view = grid()) {
        // The sections must change first: the cell rectangle read below is then that of the grown
        // cell.
        expandgridcell();
        const int c = column();
        const QModelIndex current = view->currentIndex();
        // With no current cell, row and column are -1 and are raised to 0, the first cell.
        const QRect cell = view->visualRect(view->model() ? view->model()->index(std::max(current.row(), 0), std::max(c, 0)) : QModelIndex());
        setGeometry(cell.x(), cell.y(), view->columnWidth(std::max(c, 0)), view->verticalHeader()->defaultSectionSize());
    } else if (QWidget *page = pageOf(this)) {
        setGeometry(0, 0, page->width(), page->height());
        raise();
    } else if (QWidget *container = parentWidget()) {
        setGeometry(0, 0, container->width(), container->height());
        raise();
    }
    maximized_ = true;
}

void ExpandingEditBox::expandgridcell()
{
    QTableView *view = grid();
    if (!view) return;
    const int own = column();
    QHeaderView *columns = view->horizontalHeader();
    columns->setMinimumSectionSize(0);
    for (int c = 0; c < columns->count(); ++c) view->setColumnWidth(c, 0);
    if (own >= 0) view->setColumnWidth(own, view->viewport()->width());
    QHeaderView *rows = view->verticalHeader();
    const int header = columns->isVisible() ? columns->height() : 0;
    // A grid 200 high with a visible header of 24 gets rows of 176, so one row fills it; the floor
    // of 1 keeps a very low grid from giving zero or a negative height.
    const int rowHeight = std::max(1, view->height() - header);
    rows->setMinimumSectionSize(0);
    rows->setDefaultSectionSize(rowHeight);
    for (int r = 0; r < rows->count(); ++r) view->setRowHeight(r, rowHeight);
    // One scroll request: it brings the current row as high as the grid allows, and ends.
    const QModelIndex current = view->currentIndex();
    if (current.isValid()) view->scrollTo(current, QAbstractItemView::PositionAtTop);
}

void ExpandingEditBox::shrinkgridcell()
{
    QTableView *view = grid();
    if (!view) return;
    // Bounded by both counts, since the grid may have gained or lost columns after the widths were
    // recorded.
    for (int c = 0; c < norigcolwidths.size() && c < view->horizontalHeader()->count(); ++c)
        view->setColumnWidth(c, norigcolwidths[c]);
    // The height is still 0 when no grid was recorded; the rows are then left as they are.
    if (norigrowheight > 0) {
        view->verticalHeader()->setDefaultSectionSize(norigrowheight);
        for (int r = 0; r < view->verticalHeader()->count(); ++r) view->setRowHeight(r, norigrowheight);
    }
}

void ExpandingEditBox::shrink()
{
    if (grid()) shrinkgridcell();
    setGeometry(norigleft, norigtop, norigwidth, norigheight);
    maximized_ = false;
}

void ExpandingEditBox::cleanup()
{
    const QString tidy = cleanupMemoText(toPlainText());
    // setPlainText() resets the cursor and the undo history, so text that is already tidy is not
    // set again.
    if (tidy != toPlainText()) setPlainText(tidy);
}

QString ExpandingEditBox::memoText() const
{
    return lcleanuponexit ? cleanupMemoText(toPlainText()) : toPlainText();
}

bool ExpandingEditBox::Valid()
{
    if (lcleanuponexit) cleanup();
    if (maximized_) shrink();
    // The result is true in every case: this check tidies and shrinks but does not refuse the
    // text.
    return true;
}

void ExpandingEditBox::focusInEvent(QFocusEvent *event)
{
    StdEditBox::focusInEvent(event);
    // Selecting everything takes precedence when both entry options are set.
    if (selectOnEntry) {
        selectAll();
    } else if (lpositionatend) {
        QTextCursor cursor = textCursor();
        cursor.movePosition(QTextCursor::End);
        setTextCursor(cursor);
    }
}

void ExpandingEditBox::focusOutEvent(QFocusEvent *event)
{
    StdEditBox::focusOutEvent(event);
    if (leavesControl(event->reason())) Valid();
}

} // namespace forms
