#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

/// Acts on the next modal window once it is up; polls for up to a minute, so that a slow start
/// of the window (a file dialog reading a new home folder on a loaded machine took more than the
/// three seconds this waited before, and the dialog then waited for ever) does not matter.
inline void whenModalShown(std::function<void(QWidget *)> act, int triesLeft = 6000)
{
    QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            act(modal);
            return;
        }
        if (triesLeft > 0)
            whenModalShown(std::move(act), triesLeft - 1);
    });
}
