#pragma once

#include "boundcontrol.h"

#include <QLineEdit>

class QRegularExpressionValidator;

namespace component {

/// The framework's data-bound text box: validates each changed value against its rules, its
/// data lookup and uniqueness in the bound alias, completes values from the lookup, opens its
/// visible lookup on F5 and shows its state in its text colour (red invalid, green being
/// edited, blue changed, black otherwise). The controller's save requires `valueisvalid`.
class xtxtstd2 : public QLineEdit, public BoundControl {
    Q_OBJECT
    Q_PROPERTY(QString ControlSource MEMBER ControlSource)
    Q_PROPERTY(QString Comment MEMBER Comment)
    Q_PROPERTY(QString StatusBarText MEMBER StatusBarText)
    Q_PROPERTY(QString InputMask MEMBER InputMask)
    Q_PROPERTY(QString dbpropkey MEMBER dbpropkey)
    Q_PROPERTY(bool lcanproclookup MEMBER lcanproclookup)
    Q_PROPERTY(bool ldontprocessprogrammaticchangeevent MEMBER ldontprocessprogrammaticchangeevent)
    Q_PROPERTY(bool lupdated READ lupdated WRITE setLupdated)
    Q_PROPERTY(bool valueisvalid MEMBER valueisvalid)
    Q_PROPERTY(bool validationisdone MEMBER validationisdone)
    /// Why the typed value cannot be written into the bound field, while it is invalid for it.
    Q_PROPERTY(QString valuerefusal READ valuerefusal)
public:
    explicit xtxtstd2(QWidget *parent = nullptr);
    ~xtxtstd2() override;
    QObject *asObject() override { return this; }

    bool valueisvalid = true;     ///< the result of the last validation
    bool validationisdone = true; ///< false from an edit until the next validation

    bool procdataentry() override;
    /// Why the value typed cannot be written into its field (a number too wide, a date that
    /// does not exist), in Croatian, while the control is invalid for it; empty otherwise.
    QString valuerefusal() const { return valueisvalid ? QString() : refusal_; }
    /// Completes the value from the data lookup: kept when it exists as typed, else the first
    /// record in lookup order whose return field starts with it.
    void procautocomplete();
    /// Sets the colour from the state.
    virtual void refreshstatus();
    /// Writes a value into the bound field and the control, marks it changed and validates it.
    void setvalue(const engine::Value &v);
    /// Sets `lupdated`: true reports the change upward; false (the controller clearing the
    /// changed state after a save, a revert or a read) makes the control clean again.
    void setupdatedstatus(bool value, QObject *sender) override;
    /// Takes the choice made in the visible lookup.
    Q_INVOKABLE void callback(component::ParamRef callbackparams) override;

    /// Each edit by the user: changed and not yet validated. A hook subclasses replace.
    virtual void InteractiveChange();
    /// Leaving the control: validates when changed; never keeps the focus. Invokable, so a
    /// window can validate the focused control before a save as leaving it would.
    Q_INVOKABLE virtual bool Valid();
    /// Entering the control: the colour of its state. A hook subclasses replace.
    virtual void GotFocus() { refreshstatus(); }
    void Refresh() override;

    engine::Value value() const override;
    bool setTextColor(const QColor &color) override;

protected:
    void showValue(const engine::Value &v) override;
    /// Names why the value just judged invalid is refused, for the refused save to tell (a
    /// subclass that knows the rule that refused it).
    void setrefusal(const QString &why) { refusal_ = why; }
    /// Fits what can be typed to the field shown: a C(n) field takes at most n characters, a
    /// text with an `InputMask` is typed into the places of that mask, a number takes no
    /// letters.
    void applyfieldshape(const engine::FieldDef &field);
    const QMetaObject *frameworkBase() const override { return &QLineEdit::staticMetaObject; }
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    /// The typed text: with a mask, every place at its position (a blank place as a blank) and
    /// the literals between them, or nothing when no place was typed.
    QString typedText() const;
    /// Why the typed text cannot be written into `field`; empty when it can.
    QString refusalOf(const QString &typed, const engine::FieldDef &field) const;
    /// True when the bound field holds the value the typed text reads as.
    bool sourceHoldsTypedValue() const;
    QString appliedMask_; ///< the `InputMask` the box was last shaped by
    QString refusal_;     ///< why the last validated value cannot be written
    QRegularExpressionValidator *numberValidator_ = nullptr;
};

/// The grid-cell text box: a cell is validated once per change.
class xtxtstdgrid2 : public xtxtstd2 {
    Q_OBJECT
public:
    explicit xtxtstdgrid2(QWidget *parent = nullptr) : xtxtstd2(parent) {}
    /// Validates when changed, then clears the changed flag.
    bool Valid() override;
};

/// Whether a focus change means leaving the control within its window (not the window losing
/// activation or a popup opening), so that its validation runs.
bool leavesControl(Qt::FocusReason reason);

} // namespace component
