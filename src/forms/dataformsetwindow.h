#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

namespace forms {

class StandardFormWidget;
class xfrmsetdatastd;

/// The windows of a data formset: one standard form window per member form (each window then
/// owns its form's logic, and the formset owns the windows). The keys of the list and entry
/// forms reach them by the rule of WindowKeys.
class DataFormsetWindows : public QObject {
    Q_OBJECT
public:
    explicit DataFormsetWindows(xfrmsetdatastd &formset);
    ~DataFormsetWindows() override;

    /// The window of a member form (case ignored); null when there is none or it is gone.
    StandardFormWidget *window(const QString &memberName) const;

private:
    std::vector<QPointer<StandardFormWidget>> windows_;
};

} // namespace forms
