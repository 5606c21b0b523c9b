#include "baseform.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

UbxForm::UbxForm(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QString());
}

void UbxForm::release()
{
    done(QDialog::Rejected); // hides the form and ends a modal run
    deleteLater();
}

UbxEditBox::UbxEditBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
}

UbxCommandGroup::UbxCommandGroup(QWidget *parent)
    : QFrame(parent)
    , layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(5, 5, 5, 5);
    layout_->setSpacing(0);
    setButtonCount(2);
}

void UbxCommandGroup::setButtonCount(int count)
{
    count = qMax(0, count);
    while (buttonCount() > count)
        delete buttons_.takeLast();
    while (buttonCount() < count) {
        const int number = buttonCount() + 1;
        const QString name = QStringLiteral("Command%1").arg(number);
        auto *b = new QPushButton(name, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, [this, number] {
            value_ = number;
            emit buttonClicked(number);
        });
        layout_->addWidget(b);
        buttons_.append(b);
    }
}

QPushButton *UbxCommandGroup::button(int number) const
{
    return number >= 1 && number <= buttonCount() ? buttons_.at(number - 1) : nullptr;
}

} // namespace shell
