#pragma once

#include "boundcontrols.h"

#include <QGroupBox>

#include <utility>
#include <vector>

class QButtonGroup;

namespace forms {

/// A bound option group (`xopgstd` over a number field): one round button per option, the
/// field holding the number of the chosen button (1 for the first). A click, Space or an arrow
/// key that moves the choice writes the field at once.
class BoundOptionGroup : public BoundFieldControl<QGroupBox> {
    Q_OBJECT
    Q_PROPERTY(bool lUpdated READ lupdated WRITE setLupdatedMark)
public:
    explicit BoundOptionGroup(QWidget *parent = nullptr);

    /// The buttons' captions, top to bottom.
    void setOptions(const QStringList &captions);
    void init(const std::optional<QString> &iniString = std::nullopt);
    QColor textColour() const { return palette().color(QPalette::WindowText); }
    /// The number of the chosen button; 0 when none is chosen.
    engine::Value value() const;
    Q_INVOKABLE bool procdataentry() { return check(value()); }

public slots:
    void refresh();
    void Valid() override;

private:
    void userChose(int number);

    QButtonGroup *buttons_ = nullptr;
};

} // namespace forms
