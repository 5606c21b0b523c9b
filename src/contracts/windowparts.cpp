/*
 * Builds bound entry controls for form layouts, writes values through them and shows or hides the
 * member forms of a form set. addBox() and addMemo() name each control after the field part of its
 * source, and setAsTyped() finds controls by that name, so the naming links the two. The functions
 * for forms look members up by name and pass over one that is not found.
 */
#include "windowparts.h"

#include "engine/cursor.h"
#include "engine/nadtext.h"
#include "forms/boundcontrols.h"
#include "forms/formview.h"
#include "forms/grid.h"

#include <QLabel>

namespace contracts {

using engine::Value;

forms::DataEntryBox *addBox(QFormLayout *form, forms::DataEntryBox *box, const QString &caption, const QString &source,
                            const QString &mask)
{
    box->setObjectName(source.section(QLatin1Char('.'), 1));
    box->setControlSource(source);
    form->addRow(caption, box);
    box->init(); // its settings from the field dictionary
    // Applied after init(), so a mask given by the caller comes on top of the settings made there.
    if (!mask.isEmpty()) box->setEntryMask(mask);
    return box;
}

QWidget *addMemo(QFormLayout *form, QWidget *parent, const QString &caption, const QString &source, bool tabLeaves)
{
    auto *memo = new forms::BoundEditBox(parent);
    memo->setObjectName(source.section(QLatin1Char('.'), 1));
    memo->setControlSource(source);
    memo->setTabChangesFocus(tabLeaves);
    memo->setFixedHeight(54);
    // A bar that comes and goes as the text wraps would re-wrap the text without end.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    form->addRow(caption, memo);
    memo->init();
    return memo;
}

QString nadOfResult(const engine::Array &result)
{
    // The record as name/value rows, in the order of its columns.
    const int columns = result.rows() >= 2 ? result.cols() : 0;
    // At least one row is made, and its two empty texts remain when the result has no record. A
    // result of three columns becomes a 3 by 2 array, each row holding a name and its value.
    engine::Array rows = engine::Array::twoDim(std::max(columns, 1), 2);
    rows.at(0, 0) = Value::text(QString());
    rows.at(0, 1) = Value::text(QString());
    for (int c = 0; c < columns; ++c) {
        rows.at(c, 0) = result.at(0, c);
        rows.at(c, 1) = result.at(1, c);
    }
    return engine::ArrayToNad(rows);
}

bool setAsTyped(QWidget *window, forms::xfrmsetdatastd &formset, const QString &alias, const QString &field,
                const Value &value)
{
    if (window) {
        if (auto *box = window->findChild<forms::DataEntryBox *>(field)) {
            box->setValue(value);
            // Setting the value can be refused, so success is read back from the box: no refusal
            // text, and lupdated() false.
            return box->valuerefusal().isEmpty() && !box->lupdated();
        }
        if (auto *memo = window->findChild<forms::BoundEditBox *>(field)) {
            memo->setValue(value.isText() ? Value::memo(value.toText()) : value);
            return true;
        }
    }
    engine::Cursor *c = formset.session().cursor(alias);
    // Without a control the row is written directly, which needs an existing cursor that stands on
    // a row.
    if (!c || c->eof()) return false;
    return c->replace(field, value);
}

void browseMode(forms::xfrmsetdatastd &formset, const QString &alias)
{
    formset.setdatasourceprop(alias, QStringLiteral("NDATAMANMODE"), Value::integer(0));
    formset.setdatasourceprop(alias, QStringLiteral("LCANNAVIGATE"), Value::logical(true));
}

void swapForms(forms::xfrmsetdatastd &formset, const QString &shown, const QString &hidden)
{
    if (!shown.isEmpty())
        if (forms::StandardForm *form = formset.member(shown)) form->setVisible(true);
    if (!hidden.isEmpty())
        if (forms::StandardForm *form = formset.member(hidden)) form->setVisible(false);
}

void showList(forms::xfrmsetdatastd &formset, const QString &member)
{
    forms::StandardForm *form = formset.member(member);
    if (!form) return;
    // The grids are read again before the form becomes visible. A member without a window skips
    // this but is still refreshed and shown.
    if (QWidget *window = memberWindow(formset, member))
        for (forms::xgrdstd *grid : window->findChildren<forms::xgrdstd *>()) grid->refresh();
    form->refreshform();
    form->setVisible(true);
}

QWidget *memberWindow(const forms::xfrmsetdatastd &formset, const QString &member)
{
    forms::StandardForm *form = formset.member(member);
    // The cast gives null both for a missing view and for a view that is not a widget.
    return form ? dynamic_cast<QWidget *>(form->view()) : nullptr;
}

} // namespace contracts
