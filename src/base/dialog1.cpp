/*
 * Shows a modal message box with up to several buttons and returns the number of the one pressed.
 * DIALOG1() collects the prompts and the title, and ALERT measures its fonts and hands the figures
 * to dialog1Layout(), which computes every rectangle without creating a widget. The constructor
 * then builds the widgets from that plan. The button handlers and reject() store the answer, which
 * is read after exec() returns.
 */
#include "dialog1.h"

#include "engine/value.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyle>

#include <algorithm>

namespace base {

namespace {
const int kIconLeft = 8;
const int kButtonGap = 12;

QFont formFont()
{
    return QFont(QStringLiteral("MS Sans Serif"), 9);
}

QFont boldFormFont()
{
    QFont f = formFont();
    f.setBold(true);
    return f;
}

QStyle::StandardPixmap iconPixmap(const QString &file)
{
    if (file == QLatin1String("alert.ico"))
        return QStyle::SP_MessageBoxWarning;
    if (file == QLatin1String("qestion.ico"))
        return QStyle::SP_MessageBoxQuestion;
    return QStyle::SP_MessageBoxInformation;
}
} // namespace

// Qt underlines the character after a single "&" and shows "&&" as one sign. The marker therefore
// goes before the hot key and each literal "&" is doubled: " A & B " with A as hot key becomes "
// &A && B ".
QString HotPrompt::buttonText() const
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (i == keyIndex)
            out += QLatin1Char('&');
        out += text.at(i);
        if (text.at(i) == QLatin1Char('&'))
            out += QLatin1Char('&');
    }
    return out;
}

QList<HotPrompt> InsHot(const QStringList &prompts)
{
    QList<HotPrompt> out(prompts.size());
    QSet<QString> taken;
    // The prompts choose from last to first, so a later one has the first pick. With "Da" and
    // "Dalje", the second takes D and the first is left with A. Letters are compared in upper
    // case, and a prompt whose characters are all taken gets no key assigned here.
    for (int p = int(prompts.size()) - 1; p >= 0; --p) {
        HotPrompt &hot = out[p];
        hot.text = QLatin1Char(' ') + engine::alltrim(prompts.at(p)) + QLatin1Char(' ');
        for (int i = 0; i < hot.text.size(); ++i) {
            const QChar c = hot.text.at(i);
            if (!c.isLetterOrNumber())
                continue;
            const QString key = QString(c).toUpper();
            if (taken.contains(key))
                continue;
            taken.insert(key);
            hot.keyIndex = i;
            break;
        }
    }
    return out;
}

QStringList dialog1Prompts(const std::optional<QString> &prompt1,
                           const std::optional<QString> &prompt2,
                           const std::optional<QString> &prompt3,
                           const std::optional<QString> &prompt4)
{
    QStringList given;
    for (const auto *p : {&prompt1, &prompt2, &prompt3, &prompt4})
        if (p->has_value())
            given << **p;
    if (given.isEmpty())
        return {QStringLiteral("O.K.")};
    // One argument may hold several prompts: "Da;Ne" and "Odustani" give three buttons. An
    // argument that is given but empty still yields an empty prompt.
    return given.join(QLatin1Char(';')).split(QLatin1Char(';'));
}

QString dialog1IconFile(const QString &message)
{
    const QString trimmed = engine::alltrim(message);
    if (trimmed.endsWith(QLatin1Char('!')))
        return QStringLiteral("alert.ico");
    if (trimmed.endsWith(QLatin1Char('?')))
        return QStringLiteral("qestion.ico");
    return QStringLiteral("info.ico");
}

QString dialog1DefaultTitle()
{
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QStringLiteral("NCTS");
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? name : name + QLatin1Char(' ') + version;
}

QStringList wrapMessage(const QString &message, int width)
{
    // A width of zero would keep the splitting loop below from ever shortening a word.
    width = std::max(width, 1);
    QString text = message;
    // The pair must be replaced before the single "\r", or each Windows line end would count as
    // two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            // An empty paragraph stays as an empty line. So even an empty message gives one line,
            // which dialog1Layout() needs when it asks for the last label.
            lines << QString();
            continue;
        }
        QString line;
        for (QString word : words) {
            // A word longer than the line is cut into full pieces, after the line begun so far is
            // closed. At width 10 a word of 25 characters gives two lines of 10, and the remaining
            // 5 start a new line that further words can join.
            while (word.size() > width) {
                if (!line.isEmpty()) {
                    lines << line;
                    line.clear();
                }
                lines << word.left(width);
                word = word.mid(width);
            }
            if (word.isEmpty())
                continue;
            if (line.isEmpty())
                line = word;
            else if (line.size() + 1 + word.size() <= width)
                line += QLatin1Char(' ') + word;
            else {
                lines << line;
                line = word;
            }
        }
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

Dialog1Layout dialog1Layout(const QString &message, const QStringList &prompts, int defaultButton,
                            const Dialog1Metrics &m)
{
    Dialog1Layout plan;
    // An empty prompt list is treated as one blank prompt, so `n` matches the buttons and the last
    // one can be read.
    const int n = std::max(int(prompts.size()), 1);
    plan.prompts = InsHot(prompts.isEmpty() ? QStringList{QString()} : prompts);
    plan.column = n > 3;
    // Zero or less means the first button, and a number too high means the last: 5 with two
    // buttons becomes 2. The constructor relies on this range when it picks the button.
    plan.defaultButton = defaultButton <= 0 ? 1 : std::clamp(defaultButton, 1, n);
    plan.iconFile = dialog1IconFile(message);
    plan.lineHeight = m.lineHeight;
    const int lh = m.lineHeight;
    const int avg = std::max(m.averageCharWidth, 1);

    // Buttons: as wide as the widest prompt in average character widths, plus room.
    double widest = 0;
    int markedLength = n - 1; // the ";" between the marked prompts
    for (const HotPrompt &hot : plan.prompts) {
        const double measured = m.textWidth ? m.textWidth(hot.text) / double(avg) : 0.0;
        // The character count is a lower limit, so narrow letters or a missing measuring function
        // do not make the buttons too small.
        widest = std::max({widest, double(hot.text.size()), measured});
        markedLength += hot.markedLength();
    }
    // With a widest prompt of 6 and an average width of 7 this is (6 + 2) * 7 + 40 = 96 pixels.
    const int bw = int(std::lround((widest + 2) * avg + 40));
    const int bh = lh + 10;
    for (int i = 0; i < n; ++i)
        plan.buttons << (plan.column ? QRect(0, i * (bh + kButtonGap), bw, bh)
                                     : QRect(i * (bw + kButtonGap), 0, bw, bh));
    const QRect &last = plan.buttons.last();
    plan.icon = QRect(QPoint(kIconLeft, 0), m.iconSize);
    plan.group = QRect(kIconLeft, plan.icon.bottom() + 1, last.x() + bw, last.y() + bh);

    // The message, wrapped to the prompts' length, one centred bold label per line.
    const int wrapWidth = plan.column ? std::max(int(markedLength * 1.3 / n), 40)
                                      : std::max(markedLength, 40);
    plan.lines = wrapMessage(message, wrapWidth);
    int messageWidth = 0;
    for (const QString &line : plan.lines)
        messageWidth = std::max(messageWidth, m.boldTextWidth ? m.boldTextWidth(line) : 0);
    // The message is made at least as wide as the button group, so its centred text spans the
    // buttons too.
    messageWidth = std::max(messageWidth + 20, plan.group.width());
    for (int i = 0; i < plan.lines.size(); ++i)
        plan.labels << QRect(m.iconSize.width(), i * (lh + 2), messageWidth, lh);
    plan.block = QRect(kIconLeft, lh / 2, m.iconSize.width() + messageWidth,
                       plan.labels.last().y() + lh);

    QRect &block = plan.block;
    QRect &group = plan.group;
    if (plan.column) {
        // In a column the group stands to the right of the message, with the same margin left,
        // between and right. When the group is taller, the message is centred against it; the form
        // height is taken after that because it depends on the moved top.
        group.moveLeft(2 * block.left() + block.width());
        plan.form.setWidth(block.width() + group.width() + 3 * block.left());
        if (group.height() > block.height())
            block.moveTop(group.top() + (group.height() - block.height()) / 2);
        plan.form.setHeight(std::max(block.height() + 2 * block.top(),
                                     group.height() + 2 * group.top()));
    } else {
        group.moveTop(block.height() + 4 * block.top());
        plan.form.setHeight(block.height() + group.height() + 6 * block.top());
        plan.form.setWidth(std::max(block.width(), group.width()) + 2 * block.left());
        // The free width is shared equally before, between and after the buttons: a form of 300
        // with two buttons of 96 leaves (300 - 192) / 3 = 36, which puts them at 36 and 168. The
        // form is wider than the first arrangement of the buttons, so the gap cannot be negative.
        const int gap = (plan.form.width() - n * bw) / (n + 1);
        for (int i = 0; i < n; ++i)
            plan.buttons[i].moveLeft(gap * (i + 1) + i * bw);
        group.setWidth(plan.buttons.last().x() + bw + 8);
        group.moveLeft((plan.form.width() - group.width()) / 2);
    }
    // Done last, since the column branch may have moved the message block.
    plan.icon.moveTop(block.top());
    return plan;
}

ALERT::ALERT(const QString &message, const QString &title, const QStringList &prompts,
             int defaultButton, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ALERT"));
    setWindowTitle(title);
    setModal(true);
    setFont(formFont());

    const QFontMetrics metrics(formFont());
    const QFontMetrics boldMetrics(boldFormFont());
    Dialog1Metrics m;
    m.lineHeight = metrics.ascent() + metrics.descent();
    m.averageCharWidth = metrics.averageCharWidth();
    // The measuring functions refer to local font metrics, so they may be used only while this
    // constructor runs. The plan keeps just their results.
    m.textWidth = [&metrics](const QString &s) { return metrics.horizontalAdvance(s); };
    m.boldTextWidth = [&boldMetrics](const QString &s) { return boldMetrics.horizontalAdvance(s); };
    plan_ = dialog1Layout(message, prompts, defaultButton, m);

    auto *block = new QWidget(this);
    block->setObjectName(QStringLiteral("oMsg"));
    block->setGeometry(plan_.block);
    block->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < plan_.lines.size(); ++i) {
        auto *label = new QLabel(plan_.lines.at(i), block);
        label->setTextFormat(Qt::PlainText);
        label->setFont(boldFormFont());
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(plan_.labels.at(i));
    }

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("oIco"));
    icon->setPixmap(style()->standardIcon(iconPixmap(plan_.iconFile)).pixmap(plan_.icon.size()));
    icon->setGeometry(plan_.icon);

    group_ = new QWidget(this);
    group_->setObjectName(QStringLiteral("odugmad"));
    group_->setGeometry(plan_.group);
    for (int i = 0; i < plan_.prompts.size(); ++i) {
        auto *button = new QPushButton(plan_.prompts.at(i).buttonText(), group_);
        button->setGeometry(plan_.buttons.at(i));
        // The number is copied into the handler, so each button keeps its own. Counting from 1
        // leaves 0 for a dialog closed without a button.
        const int number = i + 1;
        connect(button, &QPushButton::clicked, this, [this, number] {
            answer_ = number;
            accept();
        });
        buttons_ << button;
    }
    QPushButton *def = buttons_.at(plan_.defaultButton - 1);
    def->setDefault(true);
    def->setFocus();

    setFixedSize(plan_.form);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), plan_.form);
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

// Reached when the dialog is dismissed, for instance with Escape. The buttons are disabled before
// closing, so no further click can replace the answer 0.
void ALERT::reject()
{
    answer_ = 0;
    group_->setEnabled(false);
    QDialog::reject();
}

int DIALOG1(const QString &message, const std::optional<QString> &title,
            const std::optional<QString> &prompt1, const std::optional<QString> &prompt2,
            const std::optional<QString> &prompt3, const std::optional<QString> &prompt4,
            int defaultButton)
{
    // The default title is used only when none is given; an empty title stays empty. The call
    // blocks until the dialog closes.
    ALERT form(message, title.value_or(dialog1DefaultTitle()),
               dialog1Prompts(prompt1, prompt2, prompt3, prompt4), defaultButton);
    form.exec();
    return form.answer();
}

} // namespace base
