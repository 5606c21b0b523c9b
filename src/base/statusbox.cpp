/*
 * Keeps a message and its label in step: setMessage updates both and reveals the frame.
 */
#include "statusbox.h"

#include <QHBoxLayout>
#include <QLabel>

namespace base {

statusbox::statusbox(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("statusbox"));
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    label_ = new QLabel(this);
    // Plain text shows tags in a message as typed instead of rendering them.
    label_->setTextFormat(Qt::PlainText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(label_);
    hide();
}

void statusbox::setMessage(const QString &text)
{
    label_->setText(text);
    message_ = text;
    show();
}

} // namespace base
