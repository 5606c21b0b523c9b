/*
 * Asks for one value in a modal box and hands back a value modelled on the default. The arguments
 * are first normalised into settings; the window turns the default into editable text, and on
 * confirmation reads the text back into a value. The default's type steers the whole path: it
 * picks the mask or validator, the way the text is read and the empty value that a cancel returns.
 * The conversions are free functions that need no window, so the dialog only moves text and
 * settings between them.
 */
#include "rbinputbox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QValidator>

#include <cmath>

namespace base {

namespace {
/// Unfilled positions of a masked text box: shown as a blank, yet not a typed blank.
const QChar kMaskBlank(0x2007);
/// Characters of a legacy input mask that take input; all others stand as they are.
const QString kMaskInput = QStringLiteral("X9#ANYL!");
/// Characters that have a meaning in a Qt input mask and must be escaped to stand literally.
const QString kQtMaskSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\");

bool upperFormat(const QString &format)
{
    return format.contains(QLatin1Char('!'));
}

/// Digits before and after the decimal point that a numeric mask allows (-1: no limit).
struct NumberShape {
    int integers = -1;
    int decimals = -1;
};

// Counts the digit places on each side of the mask's point, then lets the type have its say.
// "9,999.99" gives 4 and 2, since the comma is no digit place, and "999" gives 3 and 0. An integer
// gets no decimals whatever the mask says, while a currency falls back to four only when there is
// no mask.
NumberShape numberShape(const engine::Value &like, const QString &inputMask)
{
    NumberShape shape;
    if (!inputMask.isEmpty()) {
        const int point = int(inputMask.indexOf(QLatin1Char('.')));
        const QString before = point < 0 ? inputMask : inputMask.left(point);
        const QString after = point < 0 ? QString() : inputMask.mid(point + 1);
        const auto digits = [](const QString &s) {
            int n = 0;
            for (QChar c : s)
                n += (c == QLatin1Char('9') || c == QLatin1Char('#') || c == QLatin1Char('*'));
            return n;
        };
        shape.integers = digits(before);
        shape.decimals = digits(after);
    }
    if (like.type() == engine::Type::Integer)
        shape.decimals = 0;
    else if (like.type() == engine::Type::Currency && shape.decimals < 0)
        shape.decimals = 4;
    return shape;
}

/// Puts every letter typed in upper case (format "!" without an input mask).
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The text is changed in place and QLineEdit takes over the changed text. Returning Acceptable
    // each time means that no input is refused here.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};
} // namespace

RbInputBoxSettings rbinputboxInit(const std::optional<QString> &prompt,
                                  const std::optional<QString> &title,
                                  const engine::Value &defaultValue, std::optional<int> left,
                                  std::optional<int> top, const std::optional<QString> &format,
                                  const std::optional<QString> &inputMask,
                                  const std::optional<QString> &passwordChar)
{
    RbInputBoxSettings s;
    s.prompt = engine::alltrim(prompt.value_or(QStringLiteral("Enter the value")));
    s.title = engine::alltrim(title.value_or(QStringLiteral("Input Box")));

    engine::Value value = defaultValue;
    const engine::Type t = value.type();
    // A null default fails this test whatever its type, so it becomes empty text and the box then
    // hands back text too.
    const bool typed = !value.isNull()
                       && (value.isText() || t == engine::Type::Date || value.isNumber());
    if (!typed)
        value = engine::Value::text(QString());
    // The default is kept beside the return value because confirm needs it later as the model for
    // the type, after the return value may have been overwritten.
    s.xdefaultvalue = value;
    s.xreturnvalue = value;
    switch (value.type()) {
    case engine::Type::Date:
        s.xemptyvalue = engine::Value::date(QDate());
        break;
    case engine::Type::Currency:
        s.xemptyvalue = engine::Value::currency(0.0);
        break;
    case engine::Type::Integer:
        s.xemptyvalue = engine::Value::integer(0);
        break;
    case engine::Type::Numeric:
        s.xemptyvalue = engine::Value::number(0.0, 0);
        break;
    default:
        s.xemptyvalue = engine::Value::text(QString());
    }

    s.format = engine::alltrim(format.value_or(QString()));
    s.inputMask = engine::alltrim(inputMask.value_or(QString()));
    // Trimming comes first, so a blank given as password character counts as none and the text
    // stays visible.
    s.passwordChar = engine::alltrim(passwordChar.value_or(QString())).left(1);
    // One coordinate alone is ignored and the box is centred.
    if (left && top)
        s.position = QPoint(*left, *top);
    return s;
}

// Translates the mask one character at a time, so that each mask character stands for one position
// in the text box; inputBoxValue relies on this when it drops literals by index. With format "!"
// the mask "AA-99" becomes ">aa-##", followed by the semicolon and the blank character.
QString qtInputMask(const QString &inputMask, const QString &format)
{
    if (inputMask.isEmpty())
        return QString();
    const bool upper = upperFormat(format);
    QString out = upper ? QStringLiteral(">") : QString();
    for (QChar c : inputMask) {
        // The cases before the default are the same characters as in kMaskInput and must stay so:
        // a character known only here would have its input dropped under format "R". The Qt codes
        // chosen permit a character without requiring it, which lets positions stay empty.
        switch (c.unicode()) {
        case 'X':
        case 'Y':
        case 'L':
            out += QLatin1Char('x');
            break;
        case '9':
        case '#':
            out += QLatin1Char('#');
            break;
        case 'A':
            out += QLatin1Char('a');
            break;
        case 'N':
            out += QLatin1Char('n');
            break;
        // In a Qt mask ">" starts upper case and "!" ends case conversion. A single position is
        // therefore wrapped in both, but when the whole mask is already upper case the closing "!"
        // would end it for the positions that follow.
        case '!':
            out += upper ? QStringLiteral("x") : QStringLiteral(">x!");
            break;
        default:
            // Without the backslash a literal such as H would be read as a Qt code: "H-99" has to
            // become "\H-##".
            if (kQtMaskSpecial.contains(c))
                out += QLatin1Char('\\');
            out += c;
        }
    }
    return out + QLatin1Char(';') + kMaskBlank;
}

QString inputBoxText(const engine::Value &value, const QString &inputMask)
{
    if (value.isDate())
        return engine::dateText(value.toDate());
    if (value.isNumber()) {
        int decimals = numberShape(value, inputMask).decimals;
        // Still negative only without a mask and for a type that numberShape sets no decimals for;
        // a Numeric then shows its own decimals.
        if (decimals < 0)
            decimals = value.type() == engine::Type::Numeric ? value.decimals() : 0;
        return engine::numberText(value.toNumber(), decimals);
    }
    return value.toText();
}

std::optional<engine::Value> inputBoxValue(const QString &text, const engine::Value &like,
                                           const QString &format, const QString &inputMask)
{
    if (like.isDate()) {
        QString digits = text;
        digits.remove(QLatin1Char(' '));
        // An untouched or cleared date box holds only blanks and points. That counts as the empty
        // date and is accepted, whereas a partly filled one goes on to the parser and may be
        // refused.
        if (QString(digits).remove(QLatin1Char('.')).isEmpty())
            return engine::Value::date(QDate());
        const QDate d = engine::parseDate(digits);
        if (!d.isValid())
            return std::nullopt;
        return engine::Value::date(d);
    }
    if (like.isNumber()) {
        QString s = engine::alltrim(text);
        // Point and comma both serve as the decimal sign when typed, so "12.5" is read as "12,5".
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        int read = 0;
        const double v = engine::leadingNumber(s, QLatin1Char(','), &read);
        switch (like.type()) {
        case engine::Type::Integer:
            return engine::Value::integer(std::llround(v));
        case engine::Type::Currency:
            return engine::Value::currency(engine::roundHalfAway(v, 4));
        default: {
            int decimals = numberShape(like, inputMask).decimals;
            // Without a mask the larger count wins: if read is 3 and the default has 2 decimals,
            // the value gets 3, so the longer typed fraction is not rounded off.
            if (decimals < 0)
                decimals = std::max(read, like.decimals());
            return engine::Value::number(engine::roundHalfAway(v, decimals), decimals);
        }
        }
    }
    QString s = text;
    // Drops the characters standing at literal positions: mask "99-99" turns "12-34" into "1234".
    // The text must still have a blank in each unfilled position, or the indexes no longer line
    // up. Characters beyond the mask's end are kept.
    if (format.contains(QLatin1Char('R'), Qt::CaseInsensitive) && !inputMask.isEmpty()) {
        QString kept;
        for (int i = 0; i < s.size(); ++i)
            if (i >= inputMask.size() || kMaskInput.contains(inputMask.at(i)))
                kept += s.at(i);
        s = kept;
    }
    if (upperFormat(format))
        s = s.toUpper();
    return engine::Value::text(s);
}

// The window hints ask for a title bar without a close button, which leaves the two buttons and
// the keyboard as the visible ways out.
rbinputbox::rbinputbox(const RbInputBoxSettings &settings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      settings_(settings)
{
    setObjectName(QStringLiteral("frmInputBox"));
    setWindowTitle(settings_.title);
    setModal(true);
    setFixedSize(318, 113);
    const QFont arial(QStringLiteral("Arial"), 9);

    lblinputbox_ = new QLabel(settings_.prompt, this);
    lblinputbox_->setObjectName(QStringLiteral("lblinputbox"));
    // By default a QLabel guesses the format, and a prompt that looks like HTML would be rendered
    // as markup.
    lblinputbox_->setTextFormat(Qt::PlainText);
    lblinputbox_->setFont(arial);
    lblinputbox_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblinputbox_->setGeometry(6, 26, 190, 20);

    txtinputbox_ = new QLineEdit(this);
    txtinputbox_->setObjectName(QStringLiteral("txtinputbox"));
    txtinputbox_->setFont(arial);
    txtinputbox_->setGeometry(202, 22, 110, 24);

    cmdok_ = new QPushButton(QStringLiteral("Ok"), this);
    cmdok_->setObjectName(QStringLiteral("cmdok"));
    cmdok_->setGeometry(84, 72, 72, 24);
    cmdok_->setDefault(true);
    cmdcancel_ = new QPushButton(QStringLiteral("Odustajem"), this);
    cmdcancel_->setObjectName(QStringLiteral("cmdcancel"));
    cmdcancel_->setGeometry(172, 72, 72, 24);
    setTabOrder(txtinputbox_, cmdok_);
    setTabOrder(cmdok_, cmdcancel_);
    connect(cmdok_, &QPushButton::clicked, this, &rbinputbox::confirm);
    connect(cmdcancel_, &QPushButton::clicked, this, &rbinputbox::reject);

    const engine::Value &value = settings_.xdefaultvalue;
    QString text = inputBoxText(value, settings_.inputMask);
    if (value.isDate()) {
        // In a Qt mask 0 means a digit that may be missing, so the date can be cleared or left
        // incomplete until it is confirmed.
        txtinputbox_->setInputMask(QStringLiteral("00.00.0000;") + kMaskBlank);
        text.replace(QLatin1Char(' '), kMaskBlank);
    } else if (value.isNumber()) {
        const NumberShape shape = numberShape(value, settings_.inputMask);
        const QString integers = shape.integers < 0 ? QStringLiteral("*")
                                                    : QStringLiteral("{0,%1}").arg(shape.integers);
        QString fraction;
        if (shape.decimals != 0)
            fraction = shape.decimals < 0 ? QStringLiteral("([,.]\\d*)?")
                                          : QStringLiteral("([,.]\\d{0,%1})?").arg(shape.decimals);
        // A Numeric with mask "999.99" gets " *[-+]?\d{0,3}([,.]\d{0,2})? *": "-123,45" can be
        // typed, "1234" cannot. Every part is optional, so an emptied box matches too.
        const QRegularExpression pattern(QStringLiteral(" *[-+]?\\d") + integers + fraction
                                         + QStringLiteral(" *"));
        txtinputbox_->setValidator(new QRegularExpressionValidator(pattern, txtinputbox_));
        txtinputbox_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else if (!settings_.inputMask.isEmpty()) {
        txtinputbox_->setInputMask(qtInputMask(settings_.inputMask, settings_.format));
        // Blanks in the starting text become unfilled positions that can be typed over; confirm
        // turns them back into blanks.
        text.replace(QLatin1Char(' '), kMaskBlank);
    } else {
        // A text box holds as many characters as the value it starts with.
        if (!text.isEmpty())
            txtinputbox_->setMaxLength(int(text.size()));
        // Needed only without an input mask, where no ">" can do the conversion.
        if (upperFormat(settings_.format))
            txtinputbox_->setValidator(new UpperCaseValidator(txtinputbox_));
    }
    if (!settings_.passwordChar.isEmpty()) {
        txtinputbox_->setEchoMode(QLineEdit::Password);
        // The style property takes the character's Unicode number, so "*" is passed as 42.
        txtinputbox_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                                        .arg(settings_.passwordChar.at(0).unicode()));
    }
    // Set after the mask, so that QLineEdit fits the text into the mask's positions.
    txtinputbox_->setText(text);
    txtinputbox_->selectAll();
    txtinputbox_->setFocus();

    if (settings_.position) {
        move(*settings_.position);
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

engine::Value rbinputbox::xreturnvalue() const
{
    const engine::Value &v = settings_.xreturnvalue;
    if (v.type() == engine::Type::Character && !v.isNull())
        return engine::Value::text(engine::rtrim(v.toText()));
    return v;
}

// The value is stored before the base call because that call emits the closing signals, and a slot
// connected to them should already read the empty value.
void rbinputbox::reject()
{
    settings_.xreturnvalue = settings_.xemptyvalue;
    QDialog::reject();
}

// Repeats the selection at each show, so that the first key typed replaces the offered value.
void rbinputbox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    txtinputbox_->setFocus();
    txtinputbox_->selectAll();
}

void rbinputbox::confirm()
{
    QString text = txtinputbox_->text();
    if (!txtinputbox_->inputMask().isEmpty()) {
        // Positions matter: read the text as shown, with its blanks, even in password mode.
        const QLineEdit::EchoMode echo = txtinputbox_->echoMode();
        txtinputbox_->setEchoMode(QLineEdit::Normal);
        // With a mask, text() leaves unfilled positions out. For mask "99-99" with only the second
        // digit missing it gives "1-34", and dropping literals by index would then make "1-4" of
        // it; displayText keeps the gap, and the result is "1 34".
        text = txtinputbox_->displayText();
        txtinputbox_->setEchoMode(echo);
        text.replace(kMaskBlank, QLatin1Char(' '));
    }
    const std::optional<engine::Value> value =
        inputBoxValue(text, settings_.xdefaultvalue, settings_.format, settings_.inputMask);
    // Only a date that cannot be parsed gets here. The box stays open, the text is selected for
    // retyping and the return value is left untouched.
    if (!value) {
        QApplication::beep();
        txtinputbox_->setFocus();
        txtinputbox_->selectAll();
        return;
    }
    settings_.xreturnvalue = *value;
    accept();
}

engine::Value rbInputBox(const std::optional<QString> &prompt, const std::optional<QString> &title,
                         const engine::Value &defaultValue, std::optional<int> left,
                         std::optional<int> top, const std::optional<QString> &format,
                         const std::optional<QString> &inputMask,
                         const std::optional<QString> &passwordChar)
{
    rbinputbox form(rbinputboxInit(prompt, title, defaultValue, left, top, format, inputMask,
                                   passwordChar));
    // The result of exec is not needed, since confirm and reject have each stored the value by
    // then. A caller cannot tell a cancel from a confirmed empty text.
    form.exec();
    return form.xreturnvalue();
}

} // namespace base
