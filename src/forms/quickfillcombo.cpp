#include "quickfillcombo.h"

#include "auxcontrols.h"

#include "engine/datasession.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace forms {

QuickFillComboBox::QuickFillComboBox(QWidget *parent) : StdComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // the box completes by itself
    connect(lineEdit(), &QLineEdit::textEdited, this, &QuickFillComboBox::interactiveChange);
}

void QuickFillComboBox::keyPressEvent(QKeyEvent *event)
{
    lastKey_ = keyCodeOf(*event);
    hadSelection_ = lineEdit()->hasSelectedText();
    StdComboBox::keyPressEvent(event);
}

void QuickFillComboBox::interactiveChange()
{
    if (lineEdit()->cursorPosition() == 0) return;
    if (isTypingKey(lastKey_)) handlekey();
}

void QuickFillComboBox::handlekey()
{
    ++completions_;
    engine::DataSession::current().settings().exact = engine::Exactness::Off;
    QLineEdit *edit = lineEdit();
    // Backspace over a completed rest takes one typed character with it, so that the text
    // really becomes shorter.
    int typed = edit->cursorPosition();
    if (lastKey_ == keycode::Backspace && hadSelection_) typed = std::max(0, typed - 1);
    const QString prefix = edit->text().left(typed);
    if (!prefix.isEmpty()) {
        for (int i = 0; i < count(); ++i) {
            const QString item = itemText(i);
            if (item.startsWith(prefix, Qt::CaseInsensitive)) {
                edit->setText(item);
                edit->setSelection(int(item.size()), typed - int(item.size()));
                return;
            }
        }
    }
    // Nothing begins with it: the text stays as typed.
    if (const int caret = edit->cursorPosition(); typed < caret) {
        QString text = edit->text();
        text.remove(typed, caret - typed);
        edit->setText(text);
        edit->setCursorPosition(typed);
    }
}

void QuickFillComboBox::focusInEvent(QFocusEvent *event)
{
    oldExact_ = engine::DataSession::current().settings().exact == engine::Exactness::On ? QStringLiteral("ON")
                                                                                          : QStringLiteral("OFF");
    StdComboBox::focusInEvent(event);
}

void QuickFillComboBox::focusOutEvent(QFocusEvent *event)
{
    if (oldExact_ == QLatin1String("ON")) engine::DataSession::current().settings().exact = engine::Exactness::On;
    StdComboBox::focusOutEvent(event);
}

} // namespace forms
