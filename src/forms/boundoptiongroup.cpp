/*
 * Keeps a column of radio buttons and a number field in step: a click goes through userChose into
 * the field, refresh carries the stored number back to the buttons, and Valid runs the validation
 * only when lupdated says there was a change.
 */
#include "boundoptiongroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace forms {

BoundOptionGroup::BoundOptionGroup(QWidget *parent) : BoundFieldControl(parent), buttons_(new QButtonGroup(this))
{
    new QVBoxLayout(this);
    connect(buttons_, &QButtonGroup::idClicked, this, &BoundOptionGroup::userChose);
}

void BoundOptionGroup::setOptions(const QStringList &captions)
{
    for (QAbstractButton *b : buttons_->buttons()) delete b;
    int number = 0;
    for (const QString &caption : captions) {
        auto *button = new QRadioButton(caption, this);
        button->setObjectName(QStringLiteral("option%1").arg(++number));
        buttons_->addButton(button, number);
        layout()->addWidget(button);
    }
}

void BoundOptionGroup::init(const std::optional<QString> &iniString)
{
    if (configure(iniString)) refresh();
}

// checkedId gives -1 when no button is checked, which becomes 0 here.
engine::Value BoundOptionGroup::value() const { return engine::Value::number(std::max(0, buttons_->checkedId())); }

void BoundOptionGroup::refresh()
{
    const std::optional<engine::Value> v = binding_.stored();
    if (!v) return;
    const QSignalBlocker quiet(buttons_);
    QAbstractButton *chosen = buttons_->button(int(std::lround(v->toNumber())));
    // No button for the stored number: none is shown chosen.
    buttons_->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, hence the switch around
    // this loop. Ids start at 1, so a stored 0 finds no button and clears them all.
    for (QAbstractButton *b : buttons_->buttons()) b->setChecked(b == chosen);
    buttons_->setExclusive(true);
}

void BoundOptionGroup::userChose(int number)
{
    if (binding_.write(engine::Value::number(number))) binding_.userChanged();
}

void BoundOptionGroup::Valid()
{
    if (lupdated()) procdataentry();
}

} // namespace forms
