/*
 * Offers two ways to enter a time of day: a masked text box that completes short entries when it
 * is left, and a spinner that edits one segment at a time. The spinner keeps its time as a number
 * whose decimal digits are the clock digits; key, button and refresh handlers change that number
 * first and then redraw the line edit from it. selStart_ and segmentValid_ carry the current
 * segment and its state from one event to the next. In both controls Valid() is the gate on
 * leaving: it passes the value on or refuses, and after a refusal the focus is called back.
 */
#include "timebox.h"

#include "formproperties.h"
#include "auxcontrols.h"
#include "standardform.h"

#include "base/notices.h"
#include "base/rbinputbox.h"
#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace forms {

namespace {

/// The number a text of digits begins with; 0 when it begins with none (as VAL reads it).
int leadingInt(const QString &text)
{
    int n = 0;
    for (QChar c : text) {
        if (!c.isDigit()) break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

/// Gives the focus back to a control whose validation refused to let it go.
void keepFocus(QWidget *control)
{
    // The call waits for the event loop, because the focus change being refused is still under way
    // at this point. With the control as context object, the call is dropped if the control is
    // destroyed first.
    QTimer::singleShot(0, control, [control] { control->setFocus(Qt::OtherFocusReason); });
}

} // namespace

// --- time text box ------------------------------------------------------------------------------

std::optional<QString> completeTime(const QString &typed)
{
    QString t = typed.trimmed();
    // By length, "930" becomes "0930", "12" becomes "1200" and "9" becomes "0900". An empty entry
    // becomes "000", whose first two and last two characters overlap but still read as 00 and 00,
    // so the result is "0000".
    switch (t.size()) {
    case 3: t.prepend(QLatin1Char('0')); break;
    case 2: t.append(QStringLiteral("00")); break;
    case 1:
    case 0: t = QLatin1Char('0') + t + QStringLiteral("00"); break;
    default: break;
    }
    const int hours = leadingInt(t.left(2));
    const int minutes = leadingInt(t.right(2));
    if (minutes < 0 || minutes > 59 || hours < 0 || hours > 23) return std::nullopt;
    return two(hours) + two(minutes);
}

TimeTextBox::TimeTextBox(QWidget *parent) : DataEntryBox(parent)
{
    setValueType(engine::Type::Character, 4);
    setFormatCodes(QStringLiteral("R"));
    setEntryMask(QStringLiteral("99:99"));
}

QString TimeTextBox::timeText() const { return engine::rtrim(engine::valueText(value())); }

void TimeTextBox::setTimeText(const QString &hhmm)
{
    // Trailing blanks do not count as a difference, and an equal time sets nothing; Valid() has to
    // allow for that.
    if (timeText() != engine::rtrim(hhmm)) setValue(engine::Value::text(hhmm));
}

int TimeTextBox::Valid()
{
    const std::optional<QString> time = completeTime(timeText());
    if (!time) {
        base::showMessage(QStringLiteral("Invalid Time Entered"), false);
        setTimeText(QString());
        return 0;
    }
    // An entry such as "930" differs from its completed form and is stored by setTimeText(). For
    // "0930" that call would do nothing, so the base class's Valid() has to run instead.
    if (timeText() != *time)
        setTimeText(*time);
    else
        DataEntryBox::Valid(); // a full time as typed: into the bound field, through the box's checks
    return 1;
}

void TimeTextBox::focusOutEvent(QFocusEvent *event)
{
    // The box's own check stands in place of the data-entry box's validation.
    MaskEdit::focusOutEvent(event);
    // The check runs only for focus changes that leavesControl() counts as leaving; others neither
    // complete the entry nor raise the message.
    if (leavesControl(event->reason()) && Valid() == 0) keepFocus(this);
}

// --- spinner value ------------------------------------------------------------------------------

SpinTime::Segment SpinTime::segmentAt(int position) const
{
    // A ":" belongs to the segment before it: position 2 is still Hours and position 5 still
    // Minutes. Without seconds, positions from 6 on fall back to Hours.
    if (position < 3) return Hours;
    if (position < 6) return Minutes;
    return showSeconds ? Seconds : Hours;
}

QString SpinTime::digits() const
{
    // The other methods cut two-character pieces at fixed places, so the padding matters: 5 must
    // give "0005" for the minutes to be found at index 2.
    return QStringLiteral("%1").arg(value, showSeconds ? 6 : 4, 10, QLatin1Char('0'));
}

int SpinTime::hours() const { return leadingInt(digits().mid(0, 2)); }
int SpinTime::minutes() const { return leadingInt(digits().mid(2, 2)); }
int SpinTime::seconds() const { return showSeconds ? leadingInt(digits().mid(4, 2)) : 0; }

QString SpinTime::text() const
{
    const QString d = digits();
    QString out = d.mid(0, 2) + QLatin1Char(':') + d.mid(2, 2);
    if (showSeconds) out += QLatin1Char(':') + d.mid(4, 2);
    return out;
}

void SpinTime::setPart(int index, int part)
{
    // Replaces one pair of digits and reads the number back. With value 930, index 1 and part 45,
    // "0930" becomes "0945" and the value 945; the lost leading zero returns with the next
    // digits().
    QString d = digits();
    d.replace(index * 2, 2, two(part));
    value = d.toInt();
}

void SpinTime::changetime(Segment segment, bool decrease)
{
    switch (segment) {
    case Hours: incrementhours(decrease); break;
    case Minutes: incrementminutes(decrease); break;
    case Seconds: incrementseconds(decrease); break;
    }
}

void SpinTime::incrementhours(bool decrease)
{
    // Typing can leave hours above 23, so both directions also bring such a value back: 79 steps
    // up to 0 and down to 23. In range, 23 wraps up to 0 and 0 wraps down to 23.
    const int h = hours();
    setPart(0, decrease ? (h == 0 || h > 23 ? 23 : h - 1) : (h > 22 ? 0 : h + 1));
}

void SpinTime::incrementminutes(bool decrease)
{
    // The wrap stays inside the minutes: 23:59 stepped up is 23:00.
    const int m = minutes();
    setPart(1, decrease ? (m == 0 || m > 59 ? 59 : m - 1) : (m > 58 ? 0 : m + 1));
}

void SpinTime::incrementseconds(bool decrease)
{
    // Without seconds digits() has only four characters, so there is no third pair for setPart()
    // to replace.
    if (!showSeconds) return;
    const int s = seconds();
    setPart(2, decrease ? (s == 0 || s > 59 ? 59 : s - 1) : (s > 58 ? 0 : s + 1));
}

int SpinTime::typeDigit(int position, QChar digit)
{
    // With 930 shown as "09:30", the digit 4 at position 2 skips the ":" to position 3, replaces
    // index 2 of "0930" and makes the value 940; the result is 4. No range is checked here, so the
    // caller must validate the segment afterwards.
    const QString shown = text();
    int pos = std::max(position, 0);
    while (pos < shown.size() && shown.at(pos) == QLatin1Char(':')) ++pos;
    if (pos >= shown.size() || !digit.isDigit()) return -1;
    QString d = digits();
    d[pos - pos / 3] = digit; // text position less the ":" before it
    value = d.toInt();
    ++pos;
    while (pos < shown.size() && shown.at(pos) == QLatin1Char(':')) ++pos;
    return pos;
}

QString SpinTime::invalidMessage(Segment segment) const
{
    switch (segment) {
    case Hours:
        if (hours() > 23) return QStringLiteral("Hours must be between 0 and 23");
        break;
    case Minutes:
        if (minutes() > 59) return QStringLiteral("Minutes must be between 0 and 59");
        break;
    case Seconds:
        if (showSeconds && seconds() > 59) return QStringLiteral("Seconds must be between 0 and 59");
        break;
    }
    return QString();
}

SpinTime::Segment SpinTime::movehighlight(Segment from, int keyCode) const
{
    const bool left = keyCode == keycode::Left;
    switch (from) {
    // The arrows go round in a ring: with seconds, left from Hours reaches Seconds and right from
    // Seconds reaches Hours. Without seconds both arrows just swap Hours and Minutes.
    case Hours: return showSeconds && left ? Seconds : Minutes;
    case Minutes: return left || !showSeconds ? Hours : Seconds;
    case Seconds: return left ? Minutes : Hours;
    }
    return Hours;
}

// --- spinner ------------------------------------------------------------------------------------

TimeSpinner::TimeSpinner(QWidget *parent) : QAbstractSpinBox(parent)
{
    setAccelerated(false);
    setKeyboardTracking(false);
    addResizeSetting(this);
    // Mouse events inside the text go to the child line edit, not to the spinner, so they have to
    // be caught by a filter.
    lineEdit()->installEventFilter(this);
    setup();
}

void TimeSpinner::setValue(int value)
{
    time_.value = std::clamp(value, 0, 235959);
    showTime();
}

void TimeSpinner::setLshowseconds(bool on)
{
    // The same number means another time once the digit count changes (930 is 09:30 but 00:09:30
    // with seconds), so the value is read afresh. An edit not yet written to the control source is
    // replaced by this.
    time_.showSeconds = on;
    setup();
}

QString TimeSpinner::text() const { return lineEdit()->text(); }

void TimeSpinner::setup()
{
    // The mask "99:99" (or "99:99:99") is the shape showTime() gives the text and validate()
    // keeps.
    refreshspinner();
}

void TimeSpinner::showTime()
{
    // setText() drops the selection and moves the caret, so both are noted first and put back
    // afterwards.
    const int start = lineEdit()->selectionStart() >= 0 ? lineEdit()->selectionStart() : lineEdit()->cursorPosition();
    const int length = lineEdit()->selectedText().size();
    lineEdit()->setText(time_.text());
    if (length > 0)
        lineEdit()->setSelection(start, length);
    else
        lineEdit()->setCursorPosition(start);
}

QValidator::State TimeSpinner::validate(QString &input, int &) const
{
    // The text is only ever the value shown: digits change through keyPressEvent, which sets
    // the value first. An edit of the line itself (a paste, a drop, an undo) would show a time
    // the value does not hold, and Valid would write the old one; it is refused.
    return input == time_.text() ? QValidator::Acceptable : QValidator::Invalid;
}

void TimeSpinner::selectSegment(int start)
{
    // The segment is remembered apart from the line edit's selection, which typing clears;
    // stepping, arrow moves and validation go by selStart_.
    selStart_ = start;
    lineEdit()->setSelection(start, 2);
}

void TimeSpinner::sethighlight() { selectSegment(time_.segmentAt(lineEdit()->cursorPosition())); }

void TimeSpinner::movehighlight(int keyCode)
{
    selectSegment(time_.movehighlight(time_.segmentAt(selStart_), keyCode));
}

void TimeSpinner::changetime(bool decrease)
{
    time_.changetime(time_.segmentAt(selStart_), decrease);
    // Whatever the segment held, a step leaves it in range, so the flag can be set without another
    // check.
    segmentValid_ = true;
    showTime();
}

bool TimeSpinner::validatesegment()
{
    const QString complaint = time_.invalidMessage(time_.segmentAt(selStart_));
    // The flag is stored before the message box opens, so a Valid() call made while the box takes
    // the focus already refuses.
    segmentValid_ = complaint.isEmpty();
    if (!segmentValid_) base::messageBox(complaint, 16, QStringLiteral("Invalid Time"));
    return segmentValid_;
}

bool TimeSpinner::Valid()
{
    // The flag comes from the last typed digit or step; the digits are not examined again here.
    if (!segmentValid_) return false;
    updatecontrolsource();
    return true;
}

void TimeSpinner::UpClick()
{
    // The buttons do not step an invalid segment, they only select it again; the Up and Down keys
    // do step it and so repair it.
    if (segmentValid_) changetime(false);
    selectSegment(selStart_);
}

void TimeSpinner::DownClick()
{
    if (segmentValid_) changetime(true);
    selectSegment(selStart_);
}

void TimeSpinner::stepBy(int steps)
{
    for (int i = 0; i < std::abs(steps); ++i) steps > 0 ? UpClick() : DownClick();
}

void TimeSpinner::keyPressEvent(QKeyEvent *event)
{
    const int code = keyCodeOf(*event);
    if (code == keycode::Left || code == keycode::Right) {
        // Left and Right are consumed even when the move is refused, so the line edit's caret
        // cannot wander out of an invalid segment.
        if (segmentValid_) movehighlight(code);
        event->accept();
        return;
    }
    if (code == keycode::Up || code == keycode::Down) {
        changetime(code == keycode::Down);
        selectSegment(selStart_);
        event->accept();
        return;
    }
    QLineEdit *edit = lineEdit();
    // A selected segment has its caret at the end, so the start of the selection is used; the
    // first digit typed then replaces the segment's first digit.
    const int caret = edit->selectionStart() >= 0 ? edit->selectionStart() : edit->cursorPosition();
    edit->deselect();
    edit->setCursorPosition(caret);
    if (code >= '0' && code <= '9') {
        // The digit overwrites the one at the caret; the segment it lands in is checked, so that
        // no segment takes an impossible value unnoticed.
        int at = caret;
        while (at < time_.text().size() && time_.text().at(at) == QLatin1Char(':')) ++at;
        // The ":" is skipped before the segment is chosen: a digit typed at position 2 lands in
        // the minutes, and those must be validated, not the hours.
        selStart_ = time_.segmentAt(at);
        const int next = time_.typeDigit(at, QChar(code));
        if (next >= 0) {
            edit->setText(time_.text());
            edit->setCursorPosition(next);
            if (!validatesegment()) selectSegment(selStart_);
        }
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TimeSpinner::focusInEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusInEvent(event);
    // Focus that comes by keyboard or code returns to the remembered segment; a mouse click keeps
    // its own caret. This must precede sethighlight(), which picks the segment from the caret.
    if (event->reason() != Qt::MouseFocusReason) lineEdit()->setCursorPosition(selStart_);
    sethighlight();
}

void TimeSpinner::focusOutEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusOutEvent(event);
    if (!leavesControl(event->reason())) return;
    if (!Valid()) keepFocus(this);
}

bool TimeSpinner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            if (!segmentValid_) {
                selectSegment(selStart_); // the user cannot leave an invalid segment
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // The line edit handles the release first, so that its own handling cannot disturb the
            // highlight set next. Returning true keeps the event from being delivered to it a
            // second time.
            static_cast<QObject *>(lineEdit())->event(event);
            if (segmentValid_) sethighlight();
            return true;
        }
    }
    return QAbstractSpinBox::eventFilter(watched, event);
}

// --- control source -----------------------------------------------------------------------------

namespace {

struct SourceParts {
    QString table; ///< empty: the current table
    QString field;
};

SourceParts splitSource(const QString &source)
{
    const QString s = source.trimmed();
    const int dot = int(s.indexOf(QLatin1Char('.')));
    // A source without a dot is a bare field name; the empty table makes the callers use the
    // session's selected cursor.
    if (dot < 0) return {QString(), s};
    return {s.left(dot).trimmed(), s.mid(dot + 1).trimmed()};
}

bool isThisForm(const QString &table) { return table.compare(QLatin1String("thisform"), Qt::CaseInsensitive) == 0; }

Properties *formProperties(const QWidget *control)
{
    if (StandardForm *form = formOf(control)) return &form->properties();
    return propertiesOf(control->window());
}

} // namespace

std::optional<QString> TimeSpinner::readSource() const
{
    const SourceParts parts = splitSource(ccontrolsource);
    if (isThisForm(parts.table)) {
        Properties *props = formProperties(this);
        if (!props || !props->has(parts.field)) return std::nullopt;
        return props->text(parts.field);
    }
    engine::DataSession &session = windowSession(this);
    const engine::Cursor *c = parts.table.isEmpty() ? session.selected() : session.cursor(parts.table);
    const std::optional<engine::Value> v = c ? c->value(parts.field) : std::nullopt;
    if (!v) return std::nullopt;
    return v->toText();
}

void TimeSpinner::writeSource(const QString &text)
{
    const SourceParts parts = splitSource(ccontrolsource);
    if (isThisForm(parts.table)) {
        if (Properties *props = formProperties(this)) props->setValue(parts.field, engine::Value::text(text));
        return;
    }
    engine::DataSession &session = windowSession(this);
    engine::Cursor *c = parts.table.isEmpty() ? session.selected() : session.cursor(parts.table);
    QString error;
    // A missing cursor and a failed replace share one message; the error text is used only when
    // there was a cursor to report it.
    if (!c || !c->replace(parts.field, engine::Value::text(text), &error))
        base::showMessage(QStringLiteral("Vrijeme nije upisano u %1: %2")
                              .arg(ccontrolsource.trimmed(), c ? error : QStringLiteral("tablica nije otvorena")),
                          false);
}

void TimeSpinner::refreshspinner()
{
    QString text;
    if (!ccontrolsource.trimmed().isEmpty()) {
        // An unreadable source counts as empty text, which ends as 0 and shows 00:00.
        text = readSource().value_or(QString());
    } else {
        const QTime now = clock_ ? clock_() : QTime::currentTime();
        text = now.toString(QStringLiteral("HH:mm:ss"));
    }
    // The cut relies on the colons still being there: "09:30:15" gives "09:30", then "0930" and
    // the value 930. Removing the colons first would leave a digit of the seconds.
    if (!time_.showSeconds) text = text.left(5);
    text.remove(QLatin1Char(':'));
    time_.value = std::clamp(leadingInt(text.trimmed()), 0, 235959);
    showTime();
}

void TimeSpinner::updatecontrolsource()
{
    // Without a control source the time stays in the spinner alone. Otherwise it is written with
    // its colons, the form refreshspinner() reads back.
    if (ccontrolsource.trimmed().isEmpty()) return;
    writeSource(time_.text());
}

} // namespace forms
