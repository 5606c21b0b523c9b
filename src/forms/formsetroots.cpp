/*
 * Builds the formset roots and keeps their member windows in the order added, behind guarded
 * pointers. The constructors create and name the forms; the typed getters find them again by that
 * name.
 */
#include "formsetroots.h"

#include "standardformwidget.h"
#include "stddataform.h"

namespace forms {

FormSetRoot::~FormSetRoot()
{
    // addMember gives a form no QObject parent, so the forms are deleted here; one already
    // destroyed reads as null, and deleting null does nothing.
    for (const QPointer<QWidget> &form : members_)
        delete form.data();
}

QWidget *FormSetRoot::member(const QString &name) const
{
    for (const QPointer<QWidget> &form : members_)
        if (form && form->objectName().compare(name, Qt::CaseInsensitive) == 0) return form;
    return nullptr;
}

QList<QWidget *> FormSetRoot::members() const
{
    QList<QWidget *> live;
    for (const QPointer<QWidget> &form : members_)
        if (form) live << form;
    return live;
}

void FormSetRoot::addMember(QWidget *form, const QString &name)
{
    // The object name is the key member() searches by, so renaming the window later changes what
    // is found.
    form->setObjectName(name);
    members_.emplace_back(form);
}

MemoryFormSetRoot::MemoryFormSetRoot(QObject *parent) : FormSetRoot(parent)
{
    auto *form = new StdDataForm;
    form->setWindowTitle(QStringLiteral("Form1"));
    addMember(form, QStringLiteral("Form1"));
}

StdDataForm *MemoryFormSetRoot::Form1() const { return qobject_cast<StdDataForm *>(member(QStringLiteral("Form1"))); }

DataFormSetRoot::DataFormSetRoot(QObject *parent) : FormSetRoot(parent)
{
    addMember(new StandardFormWidget, QStringLiteral("frmBrowse"));
    addMember(new StandardFormWidget, QStringLiteral("frmData"));
}

StandardFormWidget *DataFormSetRoot::frmBrowse() const
{
    return qobject_cast<StandardFormWidget *>(member(QStringLiteral("frmBrowse")));
}

StandardFormWidget *DataFormSetRoot::frmData() const
{
    return qobject_cast<StandardFormWidget *>(member(QStringLiteral("frmData")));
}

} // namespace forms
