#pragma once

#include "engine/array.h"
#include "engine/value.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace engine {
class DataSession;
}

namespace forms {

class StandardForm;

/// What the bound edit box, check box and drop-down list of the entry forms share with the
/// data-entry box: the bound field ("alias.field", "data!table.field", "thisform.name") read
/// and written in the form's data session, the change marks (the control, its form, the bound
/// alias put into editing mode) and the state colours (blue changed, black accepted, red
/// refused). The control owns one and says what its value is.
class FieldBinding {
public:
    explicit FieldBinding(QWidget &control) : control_(control) {}

    void setControlSource(const QString &source) { source_ = source; }
    QString controlSource() const { return source_; }
    void setDataSession(engine::DataSession *session) { session_ = session; }
    QString boundAlias() const;
    QString boundField() const;

    /// The name/value pairs that configure the control: from `iniString` when given (even empty),
    /// else from the comment when it is not empty, else from the bound field's data-dictionary
    /// entry.
    engine::Array settings(const std::optional<QString> &iniString, const QString &comment) const;

    /// The bound field's value of the current row; nullopt when there is none to show.
    std::optional<engine::Value> stored() const;
    /// The field's type and width; nullopt when it is not bound to a field.
    std::optional<std::pair<engine::Type, int>> fieldType() const;
    /// Writes a value into the bound field; false (reported) when the field refused it.
    bool write(const engine::Value &value);

    /// Applies the settings every bound control takes (letter case ignored): "lcanbeempty",
    /// "controlsource", "statusbartext", "tooltiptext", "enabled"; false for another name.
    bool applySetting(const QString &name, const engine::Value &value, bool &lcanbeempty);

    /// A change by the user: the control, its form and the bound alias are marked, the text blue.
    void userChanged();
    /// Validates a value as the data-entry box does without a lookup: an empty value is refused
    /// unless it may be empty, then the control's hooks `datavalid` and `updateruledobjects`
    /// (`hooks`) get the empty lookup result; the outcome shows in the marks and the colour.
    bool check(const engine::Value &value, bool canBeEmpty, const std::function<bool(engine::Array &)> &hooks);
    /// The outcome of a validation: accepted (unmarked, black) or refused (marked, red).
    void validated(bool accepted);
    bool lupdated() const { return lupdated_; }
    /// The mark as the form's reset after a save or revert clears it (black again).
    void setLupdated(bool on);

    StandardForm *form() const;

private:
    engine::DataSession &session() const;
    void colour(const QColor &c);

    QWidget &control_;
    QString source_;
    engine::DataSession *session_ = nullptr;
    bool lupdated_ = false;
};

} // namespace forms
