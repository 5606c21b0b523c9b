#pragma once

#include "dataentrybox.h"
#include "stdcontrols.h"

#include <QAbstractSpinBox>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

namespace forms {

/// A typed time of the time text box completed to four characters hhmm: four characters stay,
/// three get a leading "0" (a one-digit hour), two get "00" (hours only), none or one become
/// "0", the text and "00". nullopt when the hours are not 0 to 23 or the minutes not 0 to 59.
std::optional<QString> completeTime(const QString &typed);

/// The time text box (`xtxttime`): mask "99:99", the value is the four characters hhmm. On
/// leaving, a short entry is completed (930 becomes 09:30); an impossible time is refused with
/// "Invalid Time Entered", the value emptied and the focus kept.
class TimeTextBox : public DataEntryBox {
    Q_OBJECT
public:
    explicit TimeTextBox(QWidget *parent = nullptr);

    /// The value without the ":" (the mask's literal is not stored), trailing blanks removed.
    QString timeText() const;
    /// Sets the value (hhmm) as a change made by code.
    void setTimeText(const QString &hhmm);

    /// Completes and checks the value: 1 lets the focus leave, 0 keeps it. Invokable, so that a
    /// check called by name reaches it and not the data-entry box's validation it replaces.
    Q_INVOKABLE int Valid();

protected:
    void focusOutEvent(QFocusEvent *event) override;
};

/// The hours, minutes and seconds of the time spinner's value, whose decimal digits read as
/// the time (hhmm, or hhmmss with seconds: 930 is 09:30), and the spinner's stepping rules. Each
/// segment steps on its own: no carry into the others.
class SpinTime {
public:
    /// Segment starts in the spinner's text "hh:mm:ss".
    enum Segment { Hours = 0, Minutes = 3, Seconds = 6 };

    int value = 0;
    bool showSeconds = false;

    /// The segment a text position lies in.
    Segment segmentAt(int position) const;
    /// The value padded with leading zeros to 4 digits (6 with seconds).
    QString digits() const;
    int hours() const;
    int minutes() const;
    int seconds() const;
    /// "hh:mm" or "hh:mm:ss".
    QString text() const;

    /// Up (`decrease` false) or down one step of a segment.
    void changetime(Segment segment, bool decrease);
    void incrementhours(bool decrease);
    void incrementminutes(bool decrease);
    void incrementseconds(bool decrease);
    /// Overwrites the digit at a text position (a ":" position: the next digit); returns the
    /// position after it, or -1 when there is no digit at or after the position.
    int typeDigit(int position, QChar digit);
    /// The complaint about a segment out of range; empty when it is valid.
    QString invalidMessage(Segment segment) const;
    /// The segment the left (`keycode::Left`) or right arrow moves to from `from`.
    Segment movehighlight(Segment from, int keyCode) const;

private:
    void setPart(int index, int part);
};

/// The time spinner (`xspntime`): shows its value as "hh:mm" (or "hh:mm:ss"), edits one
/// segment at a time (the selection marks it), steps the selected segment with the arrow keys
/// and the spinner buttons, and writes the time text to its control source on leaving. An
/// invalid segment is complained about, kept selected and keeps the focus.
class TimeSpinner : public QAbstractSpinBox {
    Q_OBJECT
public:
    using Clock = std::function<QTime()>;

    explicit TimeSpinner(QWidget *parent = nullptr);

    /// The text field ("alias.field", "field" of the current table) or form property
    /// ("thisform.name") the time is written to.
    QString ccontrolsource;
    /// Where the current time comes from when there is no control source.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    int value() const { return time_.value; }
    void setValue(int value);
    bool lshowseconds() const { return time_.showSeconds; }
    void setLshowseconds(bool on);
    bool lsegmentisvalid() const { return segmentValid_; }
    int nselstart() const { return selStart_; }
    QString text() const;

    void changetime(bool decrease);
    void movehighlight(int keyCode);
    void sethighlight();
    void setup();
    void updatecontrolsource();
    bool validatesegment();
    /// Whether the focus may leave (the segment is valid); writes the control source then.
    /// Invokable: a toolbar's validate-first step calls it by name without the focus leaving.
    Q_INVOKABLE bool Valid();
    void UpClick();
    void DownClick();

    void stepBy(int steps) override;

public slots:
    /// Reads the time again from the control source (or the clock).
    void refreshspinner();
    void refresh() { refreshspinner(); }

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    QValidator::State validate(QString &input, int &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTime();
    void selectSegment(int start);
    std::optional<QString> readSource() const;
    void writeSource(const QString &text);

    SpinTime time_;
    Clock clock_;
    bool segmentValid_ = true;
    int selStart_ = 0;
};

} // namespace forms
