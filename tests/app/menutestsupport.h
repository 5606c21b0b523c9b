#pragma once
// What the tests of the menu windows on the demo database share: a menu line by its pad and
// text, the document windows shown in the work area, and closing them all.

#include "mainwindow.h"

#include "forms/standardformwidget.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

/// The menu line `line` of the pad `pad` (hot-letter marks ignored); null when there is none.
inline QAction *menuLine(ncts::MainWindow &window, const QString &pad, const QString &line)
{
    for (QAction *p : window.menuBar()->actions())
        if (p->menu() && QString(p->text()).remove(QLatin1Char('&')) == pad)
            for (QAction *a : p->menu()->actions())
                if (QString(a->text()).remove(QLatin1Char('&')) == line) return a;
    return nullptr;
}

/// The shown document windows of the work area (forms of a data formset), by title.
inline QStringList shownForms(ncts::MainWindow &window)
{
    QStringList out;
    for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
        if (qobject_cast<forms::StandardFormWidget *>(sub->widget()) && !sub->isHidden()) out << sub->windowTitle();
    return out;
}

/// Closes every window of the work area.
inline void closeAll(ncts::MainWindow &window)
{
    for (QMdiSubWindow *sub : window.mdiArea()->subWindowList()) sub->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}
