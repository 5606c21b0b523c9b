#pragma once

#include "boundcontrol.h"

#include "forms/plaintextlimit.h"

#include <QPlainTextEdit>

namespace component {

/// The framework's data-bound edit box for long texts: the family's settings, rules and
/// lookups with the older validation (the outcome painted at once, a valid value clearing the
/// changed flag, a change by code validated at once). F5 opens its visible lookup.
class xedtstd2 : public QPlainTextEdit, public OlderBoundControl {
    Q_OBJECT
    Q_PROPERTY(QString ControlSource MEMBER ControlSource)
    Q_PROPERTY(QString Comment MEMBER Comment)
    Q_PROPERTY(QString StatusBarText MEMBER StatusBarText)
    Q_PROPERTY(QString InputMask MEMBER InputMask)
    Q_PROPERTY(QString dbpropkey MEMBER dbpropkey)
    Q_PROPERTY(bool lcanproclookup MEMBER lcanproclookup)
    Q_PROPERTY(bool lupdated READ lupdated WRITE setLupdated)
    Q_PROPERTY(bool valueisvalid MEMBER valueisvalid)
public:
    explicit xedtstd2(QWidget *parent = nullptr);
    ~xedtstd2() override;
    QObject *asObject() override { return this; }

    Q_INVOKABLE void callback(component::ParamRef callbackparams) override { OlderBoundControl::callback(callbackparams); }
    /// Leaving the control: validates when changed; never keeps the focus.
    Q_INVOKABLE bool Valid() override { return OlderBoundControl::Valid(); }

    engine::Value value() const override;
    bool setTextColor(const QColor &color) override;

protected:
    void showValue(const engine::Value &v) override;
    engine::Type unboundType() const override { return engine::Type::Memo; }
    const QMetaObject *frameworkBase() const override { return &QPlainTextEdit::staticMetaObject; }
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    forms::PlainTextWidthLimit *limit_; ///< a text field's width
    bool showing_ = false; ///< the text is being set by the control itself
};

} // namespace component
