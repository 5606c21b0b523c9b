/*
 * Builds the plain controls as Qt widgets that set their starting look in their constructors,
 * nearly all of them also taking the resize setting. The option group numbers its radio buttons
 * from their order as children. The page frame does more: it passes release calls down to its
 * pages and their controls before ending its own linked window, and repaints its pages on refresh.
 */
#include "stdcontrols.h"

#include "memberops.h"
#include "standardform.h"
#include "standardformwidget.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace forms {

void addResizeSetting(QObject *control) { control->setProperty("resizemode", QString()); }

StdLabel::StdLabel(QWidget *parent) : QLabel(QStringLiteral("xlblstd"), parent) { addResizeSetting(this); }

StdTextBox::StdTextBox(QWidget *parent) : QLineEdit(parent) { addResizeSetting(this); }

StdEditBox::StdEditBox(QWidget *parent) : QPlainTextEdit(parent) { addResizeSetting(this); }

StdCheckBox::StdCheckBox(QWidget *parent) : QCheckBox(QStringLiteral("xchk"), parent) { addResizeSetting(this); }

StdComboBox::StdComboBox(QWidget *parent) : QComboBox(parent) { addResizeSetting(this); }

void StdComboBox::focusInEvent(QFocusEvent *event)
{
    // The base class handles the focus first, then the text is selected. A combo box that is not
    // editable has no line edit, so nothing is selected there.
    QComboBox::focusInEvent(event);
    if (QLineEdit *text = lineEdit()) text->selectAll();
}

StdListBox::StdListBox(QWidget *parent) : QListWidget(parent)
{
    addResizeSetting(this);
    setMouseTracking(true); // item tips
}

StdOptionGroup::StdOptionGroup(QWidget *parent) : QGroupBox(parent)
{
    addResizeSetting(this);
    auto *layout = new QVBoxLayout(this);
    for (const char *caption : {"Op1", "Op2"})
        layout->addWidget(new QRadioButton(QString::fromLatin1(caption), this));
    // The radio buttons were just created as direct children, so the list is not empty and its
    // first entry is Op1.
    buttons().first()->setChecked(true);
}

QList<QRadioButton *> StdOptionGroup::buttons() const
{
    // Radio buttons nested deeper are left out. The order is the order in which the buttons were
    // added, and value() counts on it.
    return findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
}

int StdOptionGroup::value() const
{
    const QList<QRadioButton *> all = buttons();
    // Positions count from 1: with Op2 checked, i is 1 and the answer is 2, which leaves 0 free
    // for no choice.
    for (int i = 0; i < all.size(); ++i)
        if (all[i]->isChecked()) return i + 1;
    return 0;
}

StdContainer::StdContainer(QWidget *parent) : QFrame(parent)
{
    addResizeSetting(this);
    setFrameShape(QFrame::NoFrame);
    setLineWidth(0);
}

StdToolbar::StdToolbar(QWidget *parent) : QToolBar(parent)
{
    addResizeSetting(this);
    setWindowTitle(QStringLiteral("xtbrstd"));
}

StdToolbarButton::StdToolbarButton(QWidget *parent) : QToolButton(parent)
{
    addResizeSetting(this);
    setText(QStringLiteral("X"));
}

StdLine::StdLine(QWidget *parent) : QFrame(parent)
{
    addResizeSetting(this);
    setFrameShape(QFrame::HLine);
}

StdShape::StdShape(QWidget *parent) : QFrame(parent)
{
    addResizeSetting(this);
    setFrameShape(QFrame::Box);
}

StdSeparator::StdSeparator(QWidget *parent) : QFrame(parent)
{
    addResizeSetting(this);
    setFrameShape(QFrame::VLine);
}

StdControl::StdControl(QWidget *parent) : QWidget(parent) {}

StdPageFrame::StdPageFrame(QWidget *parent) : QTabWidget(parent)
{
    addResizeSetting(this);
    props_.setValue(QStringLiteral("olinkedobject"), engine::Value::text(QString()));
}

void StdPageFrame::releaselinkedobject()
{
    for (int i = 0; i < count(); ++i)
        callOperation(widget(i), "releaselinkedobject");
    // Only the direct children of a page are called; a container has to pass the call on to the
    // controls inside it.
    for (int i = 0; i < count(); ++i)
        for (QWidget *control : widget(i)->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            callOperation(control, "releaselinkedobject");
    // Reached after the pages and controls have been handled, so a frame without a linked object
    // still releases theirs.
    QObject *linked = props_.object(QStringLiteral("olinkedobject"));
    if (!linked) return;
    // The linked window's end handling, as when it closes.
    if (auto *window = qobject_cast<StandardFormWidget *>(linked))
        window->form().destroy();
    else if (auto *form = qobject_cast<StandardForm *>(linked))
        form->destroy();
    else
        callOperation(linked, "destroy");
}

void StdPageFrame::refreshme()
{
    // update() only schedules a repaint and reloads no values; StandardFormWidget::refreshWindow
    // calls "refresh" on the controls after this.
    for (int i = 0; i < count(); ++i)
        widget(i)->update();
    update();
}

} // namespace forms
