#pragma once
// What the contract, scheme and position-calculation windows share: boxes whose accepted value
// runs a rule of their window, setting a field as if it were typed, the NAD text of a looked-up
// record, and the hand-over between a list form and its entry form.

#include "engine/array.h"
#include "engine/value.h"
#include "forms/dataentrybox.h"
#include "forms/dataformset.h"

#include <QFormLayout>
#include <QPointer>

#include <functional>

namespace contracts {

/// The rule a box runs once it accepted its value, with the record its lookup found (the empty
/// result when it has none): false refuses the value.
using FieldRule = std::function<bool(engine::Array &result)>;

/// A data-entry box that runs its window's rule for its field when it accepts a value.
class RuleBox : public forms::DataEntryBox {
public:
    RuleBox(FieldRule rule, QWidget *parent) : DataEntryBox(parent), rule_(std::move(rule)) {}
    bool updateruledobjects(engine::Array &result) override { return rule_ ? rule_(result) : true; }

private:
    FieldRule rule_;
};

/// Adds a box bound to `source` ("alias.field", named after the field) under its caption and
/// configures it from the field dictionary; `mask` as its entry mask when given.
forms::DataEntryBox *addBox(QFormLayout *form, forms::DataEntryBox *box, const QString &caption,
                            const QString &source, const QString &mask = {});
/// Adds a multi-line box bound to `source`; with `tabLeaves` Tab moves on instead of typing.
QWidget *addMemo(QFormLayout *form, QWidget *parent, const QString &caption, const QString &source,
                 bool tabLeaves = true);

/// The NAD text of a lookup result (field names in row 1, values in row 2); an empty result
/// gives "=".
QString nadOfResult(const engine::Array &result);

/// Sets `field` of the current row of `alias` as if the user had typed it: through the box or
/// memo box of that name in `window` when there is one (its own rule runs in turn), else
/// straight into the row. False when the value was refused.
bool setAsTyped(QWidget *window, forms::xfrmsetdatastd &formset, const QString &alias, const QString &field,
                const engine::Value &value);

/// Lets `alias` of the formset browse and move again.
void browseMode(forms::xfrmsetdatastd &formset, const QString &alias);
/// Shows the member form `shown` and hides `hidden` (either may be empty).
void swapForms(forms::xfrmsetdatastd &formset, const QString &shown, const QString &hidden);
/// Shows a list form with its grid read again: the rows under the parent's current row.
void showList(forms::xfrmsetdatastd &formset, const QString &member);
/// The widget of a member form; null when the form has no window.
QWidget *memberWindow(const forms::xfrmsetdatastd &formset, const QString &member);

} // namespace contracts
