#pragma once

#include "boundcontrol.h"

#include <QCheckBox>

namespace component {

/// The framework's data-bound check box for logical fields: the edit box's older validation,
/// an unticked box counting as empty. F5 does nothing: a logical value has nothing to look up.
class xchkstd2 : public QCheckBox, public OlderBoundControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QString ControlSource MEMBER ControlSource)
    Q_PROPERTY(QString Comment MEMBER Comment)
    Q_PROPERTY(QString StatusBarText MEMBER StatusBarText)
    Q_PROPERTY(QString InputMask MEMBER InputMask)
    Q_PROPERTY(QString dbpropkey MEMBER dbpropkey)
    Q_PROPERTY(bool lcanproclookup MEMBER lcanproclookup)
    Q_PROPERTY(bool lupdated READ lupdated WRITE setLupdated)
    Q_PROPERTY(bool valueisvalid MEMBER valueisvalid)
public:
    /// A check box captioned "xchk" until it is given its own caption.
    explicit xchkstd2(QWidget *parent = nullptr);
    ~xchkstd2() override;
    QObject *asObject() override { return this; }

    Q_INVOKABLE void callback(component::ParamRef callbackparams) override { OlderBoundControl::callback(callbackparams); }
    /// Leaving the control: validates when changed; never keeps the focus.
    Q_INVOKABLE bool Valid() override { return OlderBoundControl::Valid(); }
    /// The check box has no visible lookup to open.
    void calllookup(const QString & = QString()) override {}

    /// Ticked or not; a numeric bound field holds 1 or 0.
    engine::Value value() const override;
    bool setTextColor(const QColor &color) override;

protected:
    void showValue(const engine::Value &v) override;
    engine::Type unboundType() const override { return engine::Type::Logical; }
    const QMetaObject *frameworkBase() const override { return &QCheckBox::staticMetaObject; }
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace component
