#include "xtxtstd2.h"

#include "boundlookup.h"
#include "treeops.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>

namespace component {

using engine::Value;

bool leavesControl(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
}

xtxtstd2::xtxtstd2(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { InteractiveChange(); });
}

xtxtstd2::~xtxtstd2() { releaselinkedobject(); }

Value xtxtstd2::value() const { return valueOfText(text(), valueField()); }

void xtxtstd2::showValue(const Value &v) { setText(textOfValue(v, valueField())); }

bool xtxtstd2::setTextColor(const QColor &color)
{
    statecolour::setTextPalette(*this, color);
    return true;
}

bool xtxtstd2::procdataentry()
{
    dataconvert();
    if (rules.AutoComplete && !value().isEmpty()) procautocomplete();
    const bool valid = judgevalue();
    valueisvalid = valid;
    validationisdone = true;
    refreshstatus();
    return valid;
}

void xtxtstd2::procautocomplete() { completevalue(); }

void xtxtstd2::refreshstatus()
{
    if (!valueisvalid) paint(statecolour::Red);
    else if (!validationisdone) paint(statecolour::Green);
    else if (lupdated_) paint(statecolour::Blue);
    else paint(statecolour::Black);
}

void xtxtstd2::setvalue(const Value &v)
{
    rememberShape(v);
    showValue(v);
    writesource(value());
    setupdatedstatus(true, this);
    procdataentry();
}

void xtxtstd2::setupdatedstatus(bool value, QObject *sender)
{
    if (value) {
        if (auto *parent = treeAs<TreeStatus>(treeParent(this)))
            treeops::guarded(*this, [&] { parent->setupdatedstatus(true, sender); });
    } else {
        // Cleared by the controller: the value that was judged is saved or gone.
        valueisvalid = true;
        validationisdone = true;
    }
    lupdated_ = value;
    refreshstatus();
}

void xtxtstd2::callback(ParamRef callbackparams)
{
    takelookupselection(callbackparams, [this](const Value &v) { setvalue(v); });
}

void xtxtstd2::InteractiveChange()
{
    writesource(value());
    setupdatedstatus(true, this);
    valueisvalid = true;
    validationisdone = false;
    refreshstatus();
}

bool xtxtstd2::Valid()
{
    if (lupdated_) procdataentry();
    return true;
}

void xtxtstd2::Refresh()
{
    readsource();
    refreshstatus();
}

void xtxtstd2::keyPressEvent(QKeyEvent *event)
{
    if (!lookupkey(*event)) QLineEdit::keyPressEvent(event);
}

void xtxtstd2::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    GotFocus();
}

void xtxtstd2::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (leavesControl(event->reason())) Valid();
}

bool xtxtstdgrid2::Valid()
{
    if (lupdated_) procdataentry();
    lupdated_ = false;
    return true;
}

} // namespace component
