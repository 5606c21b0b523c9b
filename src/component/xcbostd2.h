#pragma once

#include "boundcontrol.h"

#include <QComboBox>

namespace component {

/// The framework's data-bound combo box: the text box's settings, rules, lookups and checks,
/// validated once per change (a valid value clears the changed flag), a value assigned by code
/// marked as changed and validated when the user leaves the control. Subclasses fill the list
/// (`additem`) and choose the bound column: 1 the shown text, 2 the code.
class xcbostd2 : public QComboBox, public BoundControl {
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
    Q_PROPERTY(int BoundColumn MEMBER BoundColumn)
public:
    explicit xcbostd2(QWidget *parent = nullptr);
    ~xcbostd2() override;
    QObject *asObject() override { return this; }

    bool valueisvalid = true;
    bool validationisdone = true;
    int BoundColumn = 1; ///< 1: the shown text is the value; 2: the item's code

    /// Adds a list item with its shown text and its code.
    void additem(const QString &text, const QString &code = QString());
    /// Makes the combo box editable or not; in an editable one the user's typing is an edit.
    void setEditable(bool editable);

    bool procdataentry() override;
    /// Completes the value from the data lookup, also an empty one.
    void procautocomplete() { completevalue(); }
    /// Red when invalid, green while not validated, blue while changed; otherwise the colour
    /// stays as last painted.
    void refreshstatus();
    /// True reports upward and paints blue; false paints black and makes the control valid.
    void setupdatedstatus(bool value, QObject *sender) override;
    /// Takes the choice of the visible lookup, which is hidden after every task it reports.
    Q_INVOKABLE void callback(component::ParamRef callbackparams) override;

    /// Each change by the user: changed and not yet validated. A hook subclasses replace.
    virtual void InteractiveChange();
    /// A value assigned by code: changed (blue, reported upward) unless the control writes it
    /// itself; validated when the user leaves the control.
    virtual void ProgrammaticChange();
    /// Leaving the control: validates when changed; never keeps the focus.
    Q_INVOKABLE virtual bool Valid();
    /// Entering the control: the colour of its state.
    virtual void GotFocus() { refreshstatus(); }

    engine::Value value() const override;
    bool setTextColor(const QColor &color) override;
    /// The combo box's own error hook: the fault is absorbed and the step goes on.
    void fault(const QString &message) override {}

protected:
    void showValue(const engine::Value &v) override;
    void onProgrammaticChange() override { ProgrammaticChange(); }
    bool defaultTemplate() const override { return false; }
    engine::Value initialRetmode() const override { return engine::Value(); }
    bool releaseAsksComponents() const override { return false; }
    const QMetaObject *frameworkBase() const override { return &QComboBox::staticMetaObject; }
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString columnText(int index) const;
    /// Counts the user's typing in the line edit of an editable combo box as an edit.
    void watchLineEdit();
    /// Keeps the bound field on the edit text while the user edits it.
    void followEditText();
    bool showing_ = false; ///< the value is being shown by the control itself
};

} // namespace component
