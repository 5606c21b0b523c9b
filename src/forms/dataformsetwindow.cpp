#include "dataformsetwindow.h"

#include "dataformset.h"
#include "standardformwidget.h"

#include <QApplication>
#include <QKeyEvent>

namespace forms {

DataFormsetWindows::DataFormsetWindows(xfrmsetdatastd &formset) : QObject(&formset), formset_(formset)
{
    for (StandardForm *form : formset.members()) {
        auto *window = new StandardFormWidget(form);
        window->setObjectName(formset.memberName(form));
        window->setWindowTitle(form->caption());
        window->hide();
        windows_.emplace_back(window);
    }
    // Installed after the windows' own filters, so these keys are seen first.
    qApp->installEventFilter(this);
}

DataFormsetWindows::~DataFormsetWindows() { qApp->removeEventFilter(this); }

StandardFormWidget *DataFormsetWindows::window(const QString &memberName) const
{
    for (const QPointer<StandardFormWidget> &w : windows_)
        if (w && w->objectName().compare(memberName, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

bool DataFormsetWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target) return false;
    for (const QPointer<StandardFormWidget> &w : windows_) {
        if (!w || (target != w && !w->isAncestorOf(target))) continue;
        bool gridFocused = false;
        for (QWidget *part = QApplication::focusWidget(); part && part != w; part = part->parentWidget())
            if (part->objectName().compare(QLatin1String("browsegrid"), Qt::CaseInsensitive) == 0) gridFocused = true;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString task = formset_.keytask(w->form(), key->key(), key->modifiers(), gridFocused);
        if (task.isEmpty()) return false;
        w->form().exectask(task);
        return true;
    }
    return false;
}

} // namespace forms
