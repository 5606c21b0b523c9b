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
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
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
    if (!callbackparams) return;
    const QString key = callbackparams->value(QStringLiteral("key")).toText().trimmed().toUpper();
    const QString task = callbackparams->value(QStringLiteral("task")).toText().trimmed().toUpper();
    if (key != kLookupView.toUpper() || task != QLatin1String("SELECTIONDONE")) return;
    QObject *component = callbackparams->ref(QStringLiteral("id"));
    if (!component) component = linkObject(kLookupView);
    if (!component) return;
    const QString field = linkText(kLookupView, QStringLiteral("retfld"));
    ParamRef result = ParamObject::create();
    const int count = lookupcalls::getdata(
        component, *datarequest(field, Value::text(QStringLiteral("FLD")), callbackparams->value(QStringLiteral("Alias")).toText()),
        *result);
    if (count > 0 && result->has(field)) setvalue(result->value(field));
    lookupcalls::hide(component);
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
    if (event->key() == Qt::Key_F5 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        calllookup();
        return;
    }
    QLineEdit::keyPressEvent(event);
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
