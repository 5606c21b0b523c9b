/*
 * Keeps a combo box and its bound field in step and tracks whether the value is changed, validated
 * and valid. A choice or typing by the user reaches InteractiveChange, which writes the value to
 * the source and marks it changed but not yet validated. Leaving the control calls Valid and,
 * through it, procdataentry, which judges the value and settles the flags and the colour. In the
 * other direction showValue finds a value in the list, with showing_ raised so that the resulting
 * text change is not written back.
 */
#include "xcbostd2.h"

#include "boundlookup.h"
#include "treeops.h"
#include "xtxtstd2.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

namespace component {

using engine::Value;

xcbostd2::xcbostd2(QWidget *parent) : QComboBox(parent)
{
    // `activated` follows a choice by the user, not setCurrentIndex, so showValue does not count
    // as an edit.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this] { InteractiveChange(); });
}

xcbostd2::~xcbostd2() { releaselinkedobject(); }

void xcbostd2::additem(const QString &text, const QString &code) { addItem(text, code); }

void xcbostd2::setEditable(bool editable)
{
    QComboBox::setEditable(editable);
    watchLineEdit();
}

void xcbostd2::watchLineEdit()
{
    // `textEdited` comes only from the user's typing, never from a value shown by code.
    if (QLineEdit *edit = lineEdit()) {
        connect(edit, &QLineEdit::textEdited, this, &xcbostd2::InteractiveChange, Qt::UniqueConnection);
        // The list's completion fills in the rest of what was typed without `textEdited`: the
        // field must hold the completed text the user sees and is validated, not the typed part.
        connect(edit, &QLineEdit::textChanged, this, &xcbostd2::followEditText, Qt::UniqueConnection);
    }
}

void xcbostd2::followEditText()
{
    if (!showing_ && lupdated_) writesource(value());
}

QString xcbostd2::columnText(int index) const
{
    if (index < 0) return QString();
    return BoundColumn == 2 ? itemData(index).toString() : itemText(index);
}

Value xcbostd2::value() const
{
    // Typed text may match no item, so with column 1 an editable box reads the text itself;
    // otherwise the current item answers, and no current item gives an empty text.
    const QString text = isEditable() && BoundColumn != 2 ? currentText() : columnText(currentIndex());
    return valueOfText(text, valueField());
}

void xcbostd2::showValue(const Value &v)
{
    const QString text = engine::rtrim(textOfValue(v, valueField()));
    showing_ = true;
    int found = -1;
    // The first match wins, compared without trailing blanks: a value "AB  " finds the item "AB".
    for (int i = 0; i < count() && found < 0; ++i)
        if (engine::rtrim(columnText(i)) == text) found = i;
    setCurrentIndex(found);
    // Must follow setCurrentIndex(-1), which empties the edit text.
    if (found < 0 && isEditable()) setEditText(text);
    showing_ = false;
}

bool xcbostd2::setTextColor(const QColor &color)
{
    statecolour::setTextPalette(*this, color);
    return true;
}

bool xcbostd2::procdataentry()
{
    dataconvert();
    if (rules.AutoComplete) procautocomplete();
    const bool valid = judgevalue();
    if (valid) setupdatedstatus(false, this);
    else setupdatedstatus(lupdated_, this);
    // Set after setupdatedstatus, whose false branch makes the control valid: an invalid value
    // with lupdated_ false would otherwise lose its red.
    valueisvalid = valid;
    validationisdone = true;
    refreshstatus();
    return valid;
}

void xcbostd2::refreshstatus()
{
    if (!valueisvalid) paint(statecolour::Red);
    else if (!validationisdone) paint(statecolour::Green);
    else if (lupdated_) paint(statecolour::Blue);
}

void xcbostd2::setupdatedstatus(bool value, QObject *sender)
{
    if (value) {
        if (auto *parent = treeAs<TreeStatus>(treeParent(this)))
            treeops::guarded(*this, [&] { parent->setupdatedstatus(true, sender); });
        paint(statecolour::Blue);
    } else {
        paint(statecolour::Black);
        // Cleared by the controller: the value that was judged is saved or gone.
        valueisvalid = true;
        validationisdone = true;
    }
    lupdated_ = value;
}

void xcbostd2::callback(ParamRef callbackparams)
{
    if (!callbackparams) return;
    const QString key = callbackparams->value(QStringLiteral("key")).toText().trimmed().toUpper();
    if (key != kLookupView.toUpper()) return;
    QObject *component = callbackparams->ref(QStringLiteral("id"));
    if (!component) component = linkObject(kLookupView);
    if (!component) return;
    const QString task = callbackparams->value(QStringLiteral("task")).toText().trimmed().toUpper();
    if (task == QLatin1String("SELECTIONDONE"))
        if (const auto v = lookupselection(component, *callbackparams)) assign(*v);
    lookupcalls::hide(component);
}

void xcbostd2::InteractiveChange()
{
    writesource(value());
    setupdatedstatus(true, this);
    // Clears an earlier red, which refreshstatus tests first; the blue just painted then turns
    // green.
    valueisvalid = true;
    validationisdone = false;
    refreshstatus();
}

void xcbostd2::ProgrammaticChange()
{
    if (!ldontprocessprogrammaticchangeevent) setupdatedstatus(true, this);
}

bool xcbostd2::Valid()
{
    // A valid value clears lupdated_, so leaving again judges nothing; an invalid one stays
    // changed and is judged again.
    if (lupdated_) procdataentry();
    return true;
}

void xcbostd2::keyPressEvent(QKeyEvent *event)
{
    if (!lookupkey(*event)) QComboBox::keyPressEvent(event);
}

void xcbostd2::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    // QComboBox::setEditable is not virtual, so the property bypasses setEditable above; the
    // unique connections make repeated calls harmless.
    watchLineEdit(); // made editable through its property
    GotFocus();
}

void xcbostd2::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (leavesControl(event->reason())) Valid();
}

} // namespace component
