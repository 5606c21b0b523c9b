/*
 * Makes a hidden window for each member form of a formset and finds it again by member name,
 * ignoring case.
 */
#include "dataformsetwindow.h"

#include "dataformset.h"
#include "standardformwidget.h"

namespace forms {

DataFormsetWindows::DataFormsetWindows(xfrmsetdatastd &formset) : QObject(&formset)
{
    for (StandardForm *form : formset.members()) {
        auto *window = new StandardFormWidget(form);
        window->setObjectName(formset.memberName(form));
        window->setWindowTitle(form->caption());
        window->hide();
        windows_.emplace_back(window);
    }
}

DataFormsetWindows::~DataFormsetWindows() = default;

StandardFormWidget *DataFormsetWindows::window(const QString &memberName) const
{
    // A QPointer turns null when its window is destroyed, so a window that is gone is skipped
    // here.
    for (const QPointer<StandardFormWidget> &w : windows_)
        if (w && w->objectName().compare(memberName, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

} // namespace forms
