#pragma once

#include "component/xtxtstd2.h"

namespace codelists {

/// The width of a guarantee's access code (one letter and three digits).
inline constexpr int kAccessCodeWidth = 4;

/// The box of a guarantee's access code: it takes four characters and shows a mask character
/// for each; what it writes into its field is the code sealed (never the clear code), and it
/// opens the stored value to count its characters, a code stored in clear as it stands. It has
/// no rules or lookups; typing in it changes the editor as any field control does.
class accesscodebox : public component::xtxtstd2 {
    Q_OBJECT
public:
    explicit accesscodebox(QWidget *parent = nullptr);
    void InteractiveChange() override;
    bool procdataentry() override;
    /// What the field holds: the sealed code (the clear one never leaves the box).
    engine::Value value() const override;

protected:
    void showValue(const engine::Value &v) override;
    void keyPressEvent(QKeyEvent *event) override { QLineEdit::keyPressEvent(event); }

private:
    QString failure_; ///< why the typed code could not be sealed; empty when it was
};

} // namespace codelists
