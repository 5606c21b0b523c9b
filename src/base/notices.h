#pragma once

#include <QString>
#include <QtGlobal>

namespace base {

/// Receiver of the short notices that the library procedures give: the one-line message
/// window in a corner of the main window and the plain message box. The shell installs one;
/// without one, message-window texts are dropped and message boxes go to the log.
class NoticeSink {
public:
    virtual ~NoticeSink() = default;
    /// Shows a one-line message; `wait` true keeps it until a key press or mouse click, false
    /// shows it for a second.
    virtual void showMessage(const QString &text, bool wait) = 0;
    /// Shows a one-line message without waiting for `milliseconds`. Without an override it is
    /// shown as showMessage(text, false) shows it.
    virtual void showTimedMessage(const QString &text, int milliseconds)
    {
        Q_UNUSED(milliseconds);
        showMessage(text, false);
    }
    /// Removes the message shown.
    virtual void clearMessage() = 0;
    /// Shows a message box with one OK button and waits for it.
    virtual void messageBox(const QString &text) = 0;
    /// Shows a message box with a title and the legacy type bits (16: stop icon; 0: one OK
    /// button) and waits for it. Without an override the text is shown by messageBox(text).
    virtual void titledMessageBox(const QString &text, int type, const QString &title)
    {
        Q_UNUSED(type);
        Q_UNUSED(title);
        messageBox(text);
    }
};

/// Installs the receiver of the notices (nullptr: none); returns the previous one.
NoticeSink *setNoticeSink(NoticeSink *sink);

/// Installs a receiver of the notices for its own lifetime and puts the previous one back when
/// it ends, whichever way the scope is left.
class ScopedNoticeSink {
public:
    explicit ScopedNoticeSink(NoticeSink *sink) : previous_(setNoticeSink(sink)) {}
    ~ScopedNoticeSink() { setNoticeSink(previous_); }
    ScopedNoticeSink(const ScopedNoticeSink &) = delete;
    ScopedNoticeSink &operator=(const ScopedNoticeSink &) = delete;

private:
    NoticeSink *previous_;
};

/// Shows a text in the message window, without waiting (for a second) unless `wait` is true.
void showMessage(const QString &text, bool wait = false);
/// Shows a text in the message window for a second; a later message, from whichever window, is
/// not cleared by its timer.
void showForASecond(const QString &text);
/// Shows a text in the message window without waiting, for `milliseconds`.
void showMessageFor(const QString &text, int milliseconds);
/// Clears the message window.
void clearMessage();
/// Shows a message box and waits for it.
void messageBox(const QString &text);
/// Shows a message box with a title and type bits (see NoticeSink::titledMessageBox).
void messageBox(const QString &text, int type, const QString &title);

} // namespace base
