/*
 * Builds a modal window from a text and its captions and turns a button press into a number. The
 * constructor lays everything out once and fixes the size; a click stores the number and ends the
 * event loop, after which the caller reads it. The free functions fill in defaults and ask an
 * installed answerer first, so a window opens only without one.
 */
#include "messagedialog.h"

#include "dialoganswerer.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace shell {

namespace {
const int kEditLeft = 5;
const int kEditTop = 5;
const int kEditWidth = 220;
const int kEditDesignHeight = 48;
const int kGroupLeft = 227;

QString displayText(QString message)
{
    // The pair is replaced first: in the other order "a\r\nb" would get two line breaks instead of
    // one.
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return message;
}

/// A caption as a button shows it: "&" is a literal ampersand, not an access key.
QString buttonText(QString caption)
{
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
} // namespace

MessageDialog::MessageDialog(const QString &message, const QString &title,
                             const QStringList &captions, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(title);
    setModal(true);

    const QFont buttonFont(QStringLiteral("MS Sans Serif"), 8);
    const QFontMetrics metrics(buttonFont);
    // The captions are measured in the font the buttons get below, so the widths are those of the
    // drawn text.
    sizes_ = dialogGeometry(captions, message, kEditDesignHeight,
                            [&metrics](const QString &s) { return metrics.horizontalAdvance(s); });

    text_ = new QLabel(displayText(message), this);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setTextInteractionFlags(Qt::NoTextInteraction);
    text_->setFocusPolicy(Qt::NoFocus);
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    text_->setPalette(palette);
    // The whole message stays readable even where the font is wider than the line rule assumes.
    sizes_.editHeight = std::max(sizes_.editHeight, text_->heightForWidth(kEditWidth));
    // A text taller than the button column stretches the window too. The label starts 5 pixels
    // down, so a text height of 120 beside a column of 80 gives a window at least 125 high.
    if (sizes_.editHeight > sizes_.groupHeight)
        sizes_.formHeight = std::max(sizes_.formHeight, sizes_.editHeight + 5);
    text_->setGeometry(kEditLeft, kEditTop, kEditWidth, sizes_.editHeight);

    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(buttonText(captions.at(i)), this);
        button->setFont(buttonFont);
        button->setGeometry(kGroupLeft + 2, 5 + i * sizes_.buttonHeight, sizes_.buttonWidth,
                            sizes_.buttonHeight);
        const int number = i + 1;
        connect(button, &QPushButton::clicked, this, [this, number] {
            // Stored before accept(), which ends the exec() in mydialog; reject() is overridden to
            // do nothing and could not end it.
            answer_ = number;
            accept();
        });
        buttons_ << button;
    }
    if (!buttons_.isEmpty()) {
        buttons_.first()->setDefault(true);
        buttons_.first()->setFocus();
    }
    setFixedSize(sizes_.formWidth, sizes_.formHeight);
}

int mydialog(const QString &message, const QString &title, const QStringList &captions)
{
    if (const DialogAnswerer &answerer = dialogAnswerer()) {
        DialogRequest request;
        request.kind = DialogRequest::Kind::Dialog;
        request.title = title;
        request.message = message;
        request.captions = captions;
        // Codes count from 1 as the buttons do, while defaultIndex counts from 0: three captions
        // give codes 1, 2, 3 with the first as default.
        for (int i = 1; i <= captions.size(); ++i)
            request.codes << i;
        request.defaultIndex = 0;
        return answerer(request);
    }
    MessageDialog window(message, title, captions);
    window.exec();
    return window.answer();
}

int dialog(const QString &message, const std::optional<QString> &title,
           const DialogCaption &caption1, const DialogCaption &caption2,
           const DialogCaption &caption3, const DialogCaption &caption4)
{
    return mydialog(message, dialogTitle(title),
                    dialogCaptions(caption1, caption2, caption3, caption4));
}

} // namespace shell
