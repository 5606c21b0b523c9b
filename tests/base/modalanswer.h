#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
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

/// Chooses `path` in a file dialog that is up and accepts it, the name typed into the dialog's
/// name box as a user types it. The dialog lists its folder on a thread of its own, and on a
/// loaded machine the listing can arrive after the name and take it out again: the accept then
/// only opens the folder and the dialog stays up, waiting for ever. So while it stays up it is
/// answered again.
inline void chooseInFileDialog(QFileDialog *dialog, const QString &path)
{
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) name->setText(path);
    else dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    QTimer::singleShot(50, dialog, [dialog, path] {
        if (dialog->isVisible()) chooseInFileDialog(dialog, path);
    });
}
