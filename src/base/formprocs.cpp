/*
 * Disables and re-enables the direct children of a container, finds its first tab stop, and closes
 * the program's open forms. The enabled states travel from returnenabledf to restoreenabledf in a
 * property on the form, so a restore without an earlier disable changes nothing. ReleaseAllForms
 * closes from a snapshot of the open windows, then runs a local event loop while the exit timer
 * looks for forms that remain.
 */
#include "formprocs.h"

#include "exittimer.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace base {

namespace {

const char *const kEnableStatus = "enablestatus";

QList<QWidget *> members(QWidget *container)
{
    return container ? container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly) : QList<QWidget *>{};
}

bool isForm(const QWidget *w, const QWidget *mainWindow)
{
    if (!w || w == mainWindow || !w->isWindow() || !w->isVisible()) return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

/// The open forms in the order their windows were opened.
QList<QPointer<QWidget>> openForms(const QWidget *mainWindow)
{
    // The position of a widget's window in this list is the sort key; a widget without a window
    // handle has none and is left out.
    const QWindowList windows = QGuiApplication::topLevelWindows();
    QList<QWidget *> forms;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (isForm(w, mainWindow) && w->windowHandle()) forms << w;
    std::sort(forms.begin(), forms.end(), [&windows](const QWidget *a, const QWidget *b) {
        return windows.indexOf(a->windowHandle()) < windows.indexOf(b->windowHandle());
    });
    return {forms.begin(), forms.end()};
}

} // namespace

void returnenabledf(QWidget *container, QWidget *form)
{
    if (!container || !form) return;
    // Saving again on a second call would record the members as disabled, because the first call
    // disabled them, and the original states would be lost.
    const bool remember = !form->property(kEnableStatus).isValid();
    QVariantList rows;
    for (QWidget *m : members(container)) {
        // Measured relative to the container, so a member does not count as disabled merely
        // because the container is.
        if (remember) rows.append(QVariant(QVariantList{m->objectName(), m->isEnabledTo(container)}));
        m->setEnabled(false);
    }
    if (remember) form->setProperty(kEnableStatus, rows);
}

void restoreenabledf(QWidget *container, QWidget *form)
{
    if (!container || !form) return;
    const QVariant status = form->property(kEnableStatus);
    if (!status.isValid()) return;
    for (const QVariant &row : status.toList()) {
        const QVariantList cells = row.toList();
        // Rows are matched by name, so a row without one identifies no member.
        if (cells.size() != 2 || cells.at(0).toString().isEmpty()) continue;
        if (QWidget *m = container->findChild<QWidget *>(cells.at(0).toString(), Qt::FindDirectChildrenOnly))
            m->setEnabled(cells.at(1).toBool());
    }
}

QString GetFrstTabIndex(const QString &path, const QWidget *container)
{
    if (!container) return {};
    // The focus chain is a ring, so the walk ends on returning to the container; deeper
    // descendants are passed through without counting.
    for (QWidget *w = container->nextInFocusChain(); w && w != container; w = w->nextInFocusChain())
        if (w->parentWidget() == container && (w->focusPolicy() & Qt::TabFocus))
            return path + QLatin1Char('.') + w->objectName();
    return {};
}

bool ReleaseAllForms(QWidget *mainWindow)
{
    // Guarded pointers, since closing one form may delete another in the list.
    QList<QPointer<QWidget>> forms = openForms(mainWindow);
    for (auto it = forms.crbegin(); it != forms.crend(); ++it)
        if (*it && (*it)->isVisible() && !(*it)->close()) return false;
    for (const QPointer<QWidget> &w : openForms(mainWindow))
        if (w) w->hide();

    bool leftOpen = false;
    QEventLoop wait;
    auto *timer = new ExitTimer(mainWindow ? static_cast<QObject *>(mainWindow) : QCoreApplication::instance());
    // With `wait` as context the connections end with this function, so a late signal cannot reach
    // the local flag.
    QObject::connect(timer, &ExitTimer::formsLeftOpen, &wait, [&leftOpen] { leftOpen = true; });
    QObject::connect(timer, &QObject::destroyed, &wait, &QEventLoop::quit);
    // Upper limit of two seconds, should the timer object not be destroyed earlier.
    QTimer::singleShot(2000, &wait, &QEventLoop::quit);
    wait.exec();
    return !leftOpen;
}

} // namespace base
