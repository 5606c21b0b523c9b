#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

/// Acts on the next modal window once it is up; polls for a few seconds, so that a slow start
/// of the window does not matter.
inline void whenModalShown(std::function<void(QWidget *)> act, int triesLeft = 300)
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
