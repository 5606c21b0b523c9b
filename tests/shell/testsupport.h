#pragma once

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

/// Path of a file in the fixtures folder beside these tests.
inline QString fixturePath(const QString &name)
{
    return QStringLiteral(NCTS_SOURCE_DIR "/tests/shell/fixtures/")
         + name;
}

/// Runs `act` on the first visible modal dialog of type D once the event loop shows it
/// (polls for up to two seconds; a dialog that never appears is a test failure).
template<typename D>
void whenShown(std::function<void(D *)> act, int triesLeft = 200)
{
    QTimer::singleShot(10, [act, triesLeft] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<D *>(w); dialog && dialog->isVisible()) {
                act(dialog);
                return;
            }
        }
        if (triesLeft > 0)
            whenShown<D>(act, triesLeft - 1);
        else
            ADD_FAILURE() << "no dialog was shown";
    });
}

/// The button of a dialog whose text is `text`, or nullptr.
inline QPushButton *buttonWithText(QWidget *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

/// Sends a key press (no modifiers) straight to a widget.
inline void pressKey(QWidget *widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}
