#pragma once

// The keyboard of the tests that play a user in the program's windows.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace typing {

/// A key pressed and released on a widget, as the keyboard sends it (through the filters).
inline void press(QWidget *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &up);
    QApplication::processEvents();
}

/// A text typed character by character.
inline void typeText(QWidget *target, const QString &text)
{
    for (QChar ch : text) press(target, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
}

/// The user puts the keyboard into a control: its window becomes the active one.
inline void focusOn(QWidget *w)
{
    QApplication::processEvents();
    w->window()->activateWindow();
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::MouseFocusReason);
}

} // namespace typing
