#include "maskedit.h"

#include "base/widthvalidator.h"
#include "engine/textwidth.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QValidator>

#include <cmath>
#include <functional>

namespace forms {

using engine::Type;
using engine::Value;

namespace {

/// The most digits a number box shaped by its field alone takes before the decimal comma.
constexpr int kTypedDigits = 18;

const QString kDatePattern = QStringLiteral("99.99.9999");

bool isDigitPlace(QChar c) { return c == QLatin1Char('9') || c == QLatin1Char('#'); }

/// Splits an edited number text into sign, integer digits and decimals; false when it is none.
bool splitNumberText(const QString &text, QString *sign, QString *digits, QString *decimals, bool *comma)
{
    static const QRegularExpression shape(QStringLiteral("^(-?)(\\d*)(,(\\d*))?$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch()) return false;
    *sign = m.captured(1);
    *digits = m.captured(2);
    *comma = m.capturedLength(3) > 0;
    *decimals = m.captured(4);
    return true;
}

QString groupThousands(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char('.');
        out += digits.at(i);
    }
    return out;
}

/// Lets through only texts that can still become a number of the mask.
class NumberTextValidator : public QValidator {
public:
    NumberTextValidator(const EntryMask *mask, QObject *parent) : QValidator(parent), mask_(mask) {}
    State validate(QString &input, int &) const override
    {
        return mask_->acceptsNumberText(input) ? Acceptable : Invalid;
    }

private:
    const EntryMask *mask_;
};

} // namespace

// --- EntryMask ---------------------------------------------------------------------------------

EntryMask::EntryMask(const QString &mask, Type type, int width, int decimals, const QString &format)
    : type_(type), mask_(mask), width_(std::max(width, 0)),
      storeLiterals_(!format.contains(QLatin1Char('R'), Qt::CaseInsensitive))
{
    if (engine::isNumericType(type)) {
        kind_ = Kind::Number;
        const int digitsAt = int(std::find_if(mask.begin(), mask.end(), isDigitPlace) - mask.begin());
        if (digitsAt < mask.size()) {
            int last = int(mask.size()) - 1;
            while (!isDigitPlace(mask.at(last))) --last;
            prefix_ = mask.left(digitsAt);
            suffix_ = mask.mid(last + 1);
            const QString body = mask.mid(digitsAt, last - digitsAt + 1);
            const int point = int(body.indexOf(QLatin1Char('.')));
            const QString whole = point < 0 ? body : body.left(point);
            intDigits_ = int(whole.count(QLatin1Char('9')) + whole.count(QLatin1Char('#')));
            grouping_ = whole.contains(QLatin1Char(','));
            if (point >= 0) {
                const QString part = body.mid(point + 1);
                decimals_ = int(part.count(QLatin1Char('9')) + part.count(QLatin1Char('#')));
            }
        } else if (type == Type::Integer) {
            intDigits_ = 11;
            fieldShaped_ = true;
        } else {
            decimals_ = type == Type::Currency ? 4 : std::max(decimals, 0);
            const int w = type == Type::Currency ? 20 : width_;
            intDigits_ = w > 0 ? std::max(w - decimals_ - (decimals_ > 0 ? 1 : 0), 1) : 15;
            fieldShaped_ = true;
        }
        if (type == Type::Integer) decimals_ = 0;
        return;
    }
    QString pattern;
    if (type == Type::Date) {
        kind_ = Kind::Date;
        pattern = kDatePattern;
    } else if (type == Type::Character || type == Type::Memo) {
        if (mask.isEmpty()) return; // a plain text
        kind_ = Kind::Text;
        pattern = mask;
    } else {
        kind_ = Kind::Other;
        return;
    }
    for (QChar c : pattern) {
        const char code = c.toLatin1();
        switch (code) {
        case '9': case '#': case 'A': case 'N': case 'X': case '!':
            places_.push_back(Place(code));
            literals_ += QLatin1Char(' ');
            break;
        default:
            places_.push_back(Place::Literal);
            literals_ += c;
        }
    }
}

bool EntryMask::isPlace(int pos) const
{
    return pos >= 0 && pos < length() && places_[std::size_t(pos)] != Place::Literal;
}

std::optional<QChar> EntryMask::accept(int pos, QChar c) const
{
    if (!isPlace(pos) || !c.isPrint()) return std::nullopt;
    switch (places_[std::size_t(pos)]) {
    case Place::Digit:
        if (c.isDigit()) return c;
        break;
    case Place::DigitBlankSign:
        if (c.isDigit() || c == QLatin1Char(' ') || c == QLatin1Char('+') || c == QLatin1Char('-')) return c;
        break;
    case Place::Letter:
        if (c.isLetter()) return c;
        break;
    case Place::Alnum:
        if (c.isLetterOrNumber()) return c;
        break;
    case Place::Any: return c;
    case Place::Upper: return c.toUpper();
    case Place::Literal: break;
    }
    return std::nullopt;
}

QString EntryMask::blankText() const { return literals_; }

bool EntryMask::acceptsNumberText(const QString &text) const
{
    QString sign, digits, decimals;
    bool comma = false;
    if (!splitNumberText(text, &sign, &digits, &decimals, &comma)) return false;
    // A mask's places take no more digits than they have; a box shaped by its field alone
    // takes what is typed, and a number too wide for the field is refused when it is written,
    // rather than losing the keys typed beyond the width.
    if (sign.size() + digits.size() > (fieldShaped_ ? kTypedDigits : intDigits_)) return false;
    if (comma && decimals_ == 0) return false;
    return decimals.size() <= decimals_;
}

QString EntryMask::padded(const QString &text) const
{
    if (width_ <= 0) return text;
    return engine::fitToWidth(text, width_);
}

bool EntryMask::showsWhole(const Value &value) const
{
    return kind_ != Kind::Number || !displayText(value).startsWith(QLatin1Char('*'));
}

QString EntryMask::displayText(const Value &value) const
{
    switch (kind_) {
    case Kind::Plain: return engine::rtrim(value.toText());
    case Kind::Other: return value.isNull() ? QString() : engine::valueText(value);
    case Kind::Date: {
        const QDate d = value.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : blankText();
    }
    case Kind::Text: {
        const QString s = value.toText();
        QString out = literals_;
        int next = 0; // the next character of a value stored without literals
        for (int i = 0; i < length(); ++i) {
            if (!isPlace(i)) continue;
            const int from = storeLiterals_ ? i : next++;
            out[i] = from < s.size() ? s.at(from) : QLatin1Char(' ');
        }
        return out;
    }
    case Kind::Number: {
        const double v = value.toNumber();
        QString digits = engine::numberText(std::fabs(v), decimals_, QLatin1Char(','));
        const int comma = int(digits.indexOf(QLatin1Char(',')));
        QString whole = comma < 0 ? digits : digits.left(comma);
        const QString part = comma < 0 ? QString() : digits.mid(comma);
        const bool negative = v < 0 && digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
        if (whole.size() + (negative ? 1 : 0) > intDigits_) {
            // A number wider than its places is shown as stars, as the legacy boxes did.
            const int grouped = grouping_ ? (intDigits_ - 1) / 3 : 0;
            return QString(intDigits_ + grouped + (decimals_ > 0 ? decimals_ + 1 : 0), QLatin1Char('*'));
        }
        if (grouping_) whole = groupThousands(whole);
        return prefix_ + (negative ? QStringLiteral("-") : QString()) + whole + part + suffix_;
    }
    }
    return QString();
}

QString EntryMask::editText(const Value &value) const
{
    if (kind_ != Kind::Number) return displayText(value);
    const double v = value.toNumber();
    if (v == 0.0) return QString();
    QString text = engine::numberText(v, decimals_, QLatin1Char(','));
    if (decimals_ > 0) { // trailing zeros of the decimals need not be typed over
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char(','))) text.chop(1);
    }
    return text;
}

std::optional<Value> EntryMask::valueOf(const QString &text) const
{
    switch (kind_) {
    case Kind::Plain:
        return type_ == Type::Memo ? Value::memo(text) : Value::text(padded(text));
    case Kind::Other:
        if (type_ == Type::Logical) {
            const QString t = text.trimmed().toUpper();
            return Value::logical(t == QLatin1String(".T.") || t == QLatin1String("T") || t == QLatin1String("D"));
        }
        if (engine::alltrim(text).isEmpty()) return Value::dateTime(QDateTime());
        if (const QDateTime dt = engine::parseDateTime(text); dt.isValid()) return Value::dateTime(dt);
        return std::nullopt;
    case Kind::Date: {
        QString t = text.left(length()).leftJustified(length(), QLatin1Char(' '));
        bool blank = true;
        for (int i = 0; i < length(); ++i)
            if (isPlace(i) && t.at(i) != QLatin1Char(' ')) blank = false;
        if (blank) return Value::date(QDate());
        const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid()) return std::nullopt;
        return Value::date(d);
    }
    case Kind::Text: {
        QString stored;
        bool blank = true;
        for (int i = 0; i < length(); ++i) {
            const QChar c = i < text.size() ? text.at(i) : QLatin1Char(' ');
            if (isPlace(i)) {
                if (c != QLatin1Char(' ')) blank = false;
                stored += c;
            } else if (storeLiterals_) {
                stored += literals_.at(i);
            }
        }
        // An emptied masked text is blank, not a row of literals.
        if (blank) stored.fill(QLatin1Char(' '));
        return type_ == Type::Memo ? Value::memo(stored) : Value::text(padded(stored));
    }
    case Kind::Number: {
        QString t = text.trimmed();
        if (!prefix_.isEmpty() && t.startsWith(prefix_)) t = t.mid(prefix_.size()).trimmed();
        if (!suffix_.isEmpty() && t.endsWith(suffix_)) t.chop(suffix_.size());
        t = t.trimmed();
        // Only a text shown with its thousands groups holds "." (typing "." gives the comma).
        if (grouping_) t.remove(QLatin1Char('.'));
        QString sign, digits, decimals;
        bool comma = false;
        if (!acceptsNumberText(t) || !splitNumberText(t, &sign, &digits, &decimals, &comma)) return std::nullopt;
        // An emptied box is the field's blank; a sign or a decimal comma without a digit is
        // how a number begins, not one, and is not read as 0.
        if (digits.isEmpty() && decimals.isEmpty() && (!sign.isEmpty() || comma)) return std::nullopt;
        const double magnitude = (digits + QLatin1Char('.') + decimals + QLatin1Char('0')).toDouble();
        const double v = sign.isEmpty() ? magnitude : -magnitude;
        if (type_ == Type::Integer) return Value::integer(std::int64_t(v));
        if (type_ == Type::Currency) return Value::currency(v);
        return Value::number(v, decimals_);
    }
    }
    return std::nullopt;
}

// --- MaskEdit ----------------------------------------------------------------------------------

MaskEdit::MaskEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (reshaping_) return;
        if (mask_.length() > 0) reshape();
        emit userEdited();
    });
    rebuild();
}

void MaskEdit::setValueType(Type type, int width, int decimals)
{
    const Value current = value();
    type_ = type;
    width_ = width;
    decimals_ = decimals;
    rebuild();
    showValue(current.type() == type ? current : Value::blank(type, width, decimals));
}

void MaskEdit::setEntryMask(const QString &mask)
{
    const Value current = value();
    maskText_ = mask;
    rebuild();
    showValue(current);
}

void MaskEdit::setFormatCodes(const QString &format)
{
    const Value current = value();
    format_ = format;
    rebuild();
    showValue(current);
}

void MaskEdit::rebuild()
{
    mask_ = EntryMask(maskText_, type_, width_, decimals_, format_);
    delete validator();
    switch (mask_.kind()) {
    case EntryMask::Kind::Plain:
        if (width_ > 0 && type_ != Type::Memo) base::limitToCharacters(*this, width_);
        else setMaxLength(32767);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case EntryMask::Kind::Number:
        setMaxLength(32767);
        setValidator(new NumberTextValidator(&mask_, this));
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case EntryMask::Kind::Text:
    case EntryMask::Kind::Date:
        setMaxLength(mask_.length());
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case EntryMask::Kind::Other:
        setMaxLength(32767);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    }
}

Value MaskEdit::value() const
{
    const std::optional<Value> v = mask_.valueOf(text());
    return v ? *v : shown_;
}

bool MaskEdit::hasValidValue() const { return mask_.valueOf(text()).has_value(); }

void MaskEdit::showValue(const Value &value)
{
    shown_ = value;
    setText(hasFocus() ? mask_.editText(value) : mask_.displayText(value));
    if (mask_.length() > 0) setCursorPosition(0);
}

void MaskEdit::reshape()
{
    const QString edited = text();
    QString shaped = mask_.blankText();
    for (int i = 0, from = 0; i < mask_.length() && from < edited.size(); ++i) {
        if (!mask_.isPlace(i)) {
            if (edited.at(from) == shaped.at(i)) ++from;
            continue;
        }
        const std::optional<QChar> c = mask_.accept(i, edited.at(from++));
        if (c) shaped[i] = *c;
    }
    const int pos = cursorPosition();
    reshaping_ = true;
    setText(shaped);
    setCursorPosition(std::min(pos, int(shaped.size())));
    reshaping_ = false;
}

void MaskEdit::blankPlaces(int from, int to)
{
    QString t = text().leftJustified(mask_.length(), QLatin1Char(' '));
    for (int i = std::max(from, 0); i < to && i < mask_.length(); ++i)
        if (mask_.isPlace(i)) t[i] = QLatin1Char(' ');
    setText(t);
}

bool MaskEdit::typeIntoPlaces(const QString &typed)
{
    bool fits = true;
    int pos = cursorPosition();
    if (hasSelectedText()) {
        pos = selectionStart();
        blankPlaces(selectionStart(), selectionStart() + int(selectedText().size()));
    }
    QString t = text().leftJustified(mask_.length(), QLatin1Char(' '));
    const QString literals = mask_.blankText();
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        // The mask's own separator, typed or pasted where it stands, is that separator: a
        // number copied with its slashes or a date with its dots keeps its parts in their
        // places. A key typed right after the caret skipped a separator, into a place still
        // blank, is that separator too. Anywhere else such a character is data of a place.
        if (pos < mask_.length() && !mask_.isPlace(pos) && c == literals.at(pos)) {
            ++pos;
            continue;
        }
        if (i == 0 && pos > 0 && pos < mask_.length() && !mask_.isPlace(pos - 1) && c == literals.at(pos - 1)
            && t.at(pos) == QLatin1Char(' '))
            continue;
        while (pos < mask_.length() && !mask_.isPlace(pos)) ++pos;
        if (pos >= mask_.length()) {
            // Characters left with no place for them; blanks after the last place are none.
            fits = typed.mid(i).trimmed().isEmpty();
            break;
        }
        const std::optional<QChar> stored = mask_.accept(pos, c);
        if (!stored) {
            QApplication::beep();
            break;
        }
        t[pos++] = *stored;
    }
    while (pos < mask_.length() && !mask_.isPlace(pos)) ++pos;
    setText(t);
    setCursorPosition(pos);
    return fits;
}

void MaskEdit::pastePlaces()
{
    const QString before = text();
    const bool selection = hasSelectedText();
    const int start = selection ? selectionStart() : cursorPosition();
    const int length = selection ? int(selectedText().size()) : 0;
    // A paste is taken whole or not at all: cut to the places, a number would go into the
    // field without its last characters, the box showing a complete-looking value.
    if (!typeIntoPlaces(QApplication::clipboard()->text().remove(QLatin1Char('\n')).remove(QLatin1Char('\r')))) {
        QApplication::beep();
        setText(before);
        if (selection)
            setSelection(start, length);
        else
            setCursorPosition(start);
    }
    if (text() != before) emit userEdited();
}

void MaskEdit::blankSelectedPlaces(bool copyFirst)
{
    if (!hasSelectedText()) return;
    const QString before = text();
    const int start = selectionStart();
    const int end = start + int(selectedText().size());
    if (copyFirst) copy();
    blankPlaces(start, end);
    setCursorPosition(start);
    if (text() != before) emit userEdited();
}

QMenu *MaskEdit::shortcutMenu()
{
    QMenu *menu = createStandardContextMenu();
    if (mask_.length() == 0) return menu;
    // The line's own entries would take characters out or put them in before what stands, and
    // the rest would move into other places across the separators (or off the end): Paste, Cut
    // and Delete work on the places, as Ctrl+V, Ctrl+X and the Delete key do.
    const std::pair<QString, std::function<void()>> entries[] = {
        {QLineEdit::tr("&Paste"), [this] { pastePlaces(); }},
        {QLineEdit::tr("Cu&t"), [this] { blankSelectedPlaces(true); }},
        {QLineEdit::tr("Delete"), [this] { blankSelectedPlaces(false); }},
    };
    for (QAction *action : menu->actions()) {
        const QString entry = action->text().section(QLatin1Char('\t'), 0, 0);
        for (const auto &[name, run] : entries) {
            if (entry != name) continue;
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, run);
        }
    }
    return menu;
}

void MaskEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = shortcutMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool MaskEdit::placeKey(QKeyEvent *event)
{
    const QString before = text();
    const bool selection = hasSelectedText();
    const int start = selection ? selectionStart() : cursorPosition();
    const int end = selection ? start + int(selectedText().size()) : start;
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        int pos = start;
        if (selection) {
            blankPlaces(start, end);
        } else {
            do --pos;
            while (pos >= 0 && !mask_.isPlace(pos));
            if (pos < 0) return true;
            blankPlaces(pos, pos + 1);
        }
        setCursorPosition(pos);
    } else if (event->key() == Qt::Key_Delete && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        int pos = start;
        if (!selection)
            while (pos < mask_.length() && !mask_.isPlace(pos)) ++pos;
        blankPlaces(pos, selection ? end : pos + 1);
        setCursorPosition(start);
    } else if (event->matches(QKeySequence::Paste)) {
        pastePlaces();
        return true;
    } else if (event->matches(QKeySequence::Cut)) {
        if (!selection) return true;
        copy();
        blankPlaces(start, end);
        setCursorPosition(start);
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint()
               && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        typeIntoPlaces(event->text());
    } else {
        return false;
    }
    if (text() != before) emit userEdited();
    return true;
}

void MaskEdit::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (mask_.length() > 0 && placeKey(event)) return;
    if (mask_.kind() == EntryMask::Kind::Number && event->text() == QLatin1String(".")) {
        // The point of the numeric keypad types the decimal comma.
        QKeyEvent comma(event->type(), Qt::Key_Comma, event->modifiers(), QStringLiteral(","));
        QLineEdit::keyPressEvent(&comma);
        event->setAccepted(comma.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MaskEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (mask_.length() == 0 || hasSelectedText() || event->button() != Qt::LeftButton) return;
    // The blank places of an empty or half-typed box look like room to the right of the text: a
    // click there would leave the caret past the last place, where typing goes nowhere.
    const QString t = text();
    int typedEnd = 0;
    for (int i = 0; i < int(t.size()) && i < mask_.length(); ++i)
        if (mask_.isPlace(i) && !t.at(i).isSpace()) typedEnd = i + 1;
    if (cursorPosition() > typedEnd) setCursorPosition(typedEnd);
}

void MaskEdit::focusInEvent(QFocusEvent *event)
{
    if (mask_.kind() == EntryMask::Kind::Number) {
        const Value v = value();
        shown_ = v;
        setText(mask_.editText(v));
    }
    QLineEdit::focusInEvent(event);
}

void MaskEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;
    const std::optional<Value> v = mask_.valueOf(text());
    if (!v || !mask_.showsWhole(*v)) {
        // A date that does not exist, a number wider than the box shows: the typing stays as
        // it is for the user to mend; the box that writes it says why it is refused.
        QApplication::beep();
        return;
    }
    shown_ = *v;
    setText(mask_.displayText(shown_));
    if (mask_.length() > 0) setCursorPosition(0);
}

} // namespace forms
