#include "messagebox2.h"

#include "dialoganswerer.h"
#include "engine/value.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace shell {

namespace {
const int kWidth = 287;
const int kHeight = 110;
const int kTextLeft = 60;
const int kTextTop = 8;
const int kTextWidth = 207;
const int kTextHeight = 46;
const int kGroupLeft = 30;
const int kGroupTop = 60;
const int kGroupWidth = 220;
const int kButtonWidth = 60;
const int kButtonHeight = 29;
const int kButtonGap = 10;

QStyle::StandardPixmap iconPixmap(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Stop: return QStyle::SP_MessageBoxCritical;
    case MessageBoxIcon::Question: return QStyle::SP_MessageBoxQuestion;
    case MessageBoxIcon::Exclamation: return QStyle::SP_MessageBoxWarning;
    default: return QStyle::SP_MessageBoxInformation;
    }
}
} // namespace

MessageBoxWindow::MessageBoxWindow(const QString &message, int type, const QString &title,
                                   QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , plan_(messageBoxPlan(type))
{
    setWindowTitle(title);
    setModal(true);
    const QFont font(QStringLiteral("MS Sans Serif"), 8);

    icon_ = new QLabel(this);
    icon_->setGeometry(10, 10, 32, 32);
    if (plan_.icon == MessageBoxIcon::None)
        icon_->hide();
    else
        icon_->setPixmap(style()->standardIcon(iconPixmap(plan_.icon)).pixmap(32, 32));

    QString shown = message;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text_ = new QLabel(shown, this);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setFont(font);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    text_->setPalette(palette);
    int extra = 0;
    if (message.isEmpty()) {
        text_->hide();
    } else {
        const int height = std::max(kTextHeight, text_->heightForWidth(kTextWidth));
        extra = height - kTextHeight;
        text_->setGeometry(kTextLeft, kTextTop, kTextWidth, height);
    }

    const int count = int(plan_.buttons.size());
    const int rowWidth = count * kButtonWidth + (count - 1) * kButtonGap;
    int left = kGroupLeft + (kGroupWidth - rowWidth) / 2;
    for (const MessageBoxButton &b : plan_.buttons) {
        auto *button = new QPushButton(b.buttonText(), this);
        button->setFont(font);
        button->setAutoDefault(false);
        button->setGeometry(left, kGroupTop + extra + 9, kButtonWidth, kButtonHeight);
        left += kButtonWidth + kButtonGap;
        const int code = b.code;
        connect(button, &QPushButton::clicked, this, [this, code] { finish(code); });
        buttons_ << button;
    }
    if (plan_.defaultIndex) {
        QPushButton *preferred = buttons_.at(*plan_.defaultIndex);
        preferred->setDefault(true);
        preferred->setFocus();
    }
    setFixedSize(kWidth, kHeight + extra);
}

void MessageBoxWindow::finish(int code)
{
    answer_ = code;
    done(code == MbClosed ? QDialog::Rejected : QDialog::Accepted);
}

void MessageBoxWindow::reject()
{
    finish(MbClosed);
}

void MessageBoxWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (plan_.escapeCode)
            finish(*plan_.escapeCode);
        return;
    }
    QDialog::keyPressEvent(event);
}

int messagebox2(const QString &message, int type, const QString &title)
{
    if (const DialogAnswerer &answerer = dialogAnswerer()) {
        const MessageBoxPlan plan = messageBoxPlan(type);
        DialogRequest request;
        request.kind = DialogRequest::Kind::MessageBox;
        request.title = title;
        request.message = message;
        for (const MessageBoxButton &b : plan.buttons) {
            request.captions << b.caption;
            request.codes << b.code;
        }
        request.defaultIndex = plan.defaultIndex;
        return answerer(request);
    }
    MessageBoxWindow window(message, type, title, QApplication::activeWindow());
    window.exec();
    return window.answer();
}

int messagebox2(const engine::Value &message, int type, const QString &title)
{
    QString text;
    if (message.isText())
        text = message.toText();
    else if (!(message.isNull() && message.type() == engine::Type::Null))
        text = engine::valueText(message);
    return messagebox2(text, type, title);
}

} // namespace shell
