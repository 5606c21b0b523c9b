#pragma once

#include "formproperties.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace forms {

class StandardFormWidget;
class StdDataForm;

/// What every formset root has: its member forms, by name, which it owns and closes with it,
/// and named properties.
class FormSetRoot : public QObject, public PropertyOwner {
    Q_OBJECT
public:
    using QObject::QObject;
    ~FormSetRoot() override;

    Properties &properties() override { return props_; }
    /// The member form of that name (letter case ignored); null when there is none or it is gone.
    QWidget *member(const QString &name) const;
    /// The member forms still there, in the order they were added.
    QList<QWidget *> members() const;

protected:
    /// Adds `form` as a member named `name`; the formset owns it from now on.
    void addMember(QWidget *form, const QString &name);

private:
    std::vector<QPointer<QWidget>> members_;
    Properties props_;
};

/// The root of the memory formset (`xfrmsetmem`): one member form "Form1", a plain data
/// form captioned "Form1".
class MemoryFormSetRoot : public FormSetRoot {
    Q_OBJECT
public:
    explicit MemoryFormSetRoot(QObject *parent = nullptr);
    StdDataForm *Form1() const;
};

/// The root of the data formset (`xfrmsetdata`): two standard forms, "frmBrowse" (the list)
/// and "frmData" (the record). How they work together belongs to the data formset.
class DataFormSetRoot : public FormSetRoot {
    Q_OBJECT
public:
    explicit DataFormSetRoot(QObject *parent = nullptr);
    StandardFormWidget *frmBrowse() const;
    StandardFormWidget *frmData() const;
};

} // namespace forms
