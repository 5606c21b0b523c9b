/*
 * Replaces the current notice sink for its own lifetime and writes each notice to a list, in
 * order, as a prefixed string that tests compare whole.
 */
#pragma once

#include "base/notices.h"

#include <QString>
#include <QStringList>

/// Collects the notices given while it lives: "show:<text>", "wait:<text>", "clear", "box:<text>".
class NoticeRecorder : public base::NoticeSink {
public:
    // The earlier sink gets no notices meanwhile and is put back at the end, so nested recorders
    // must be destroyed in reverse order.
    NoticeRecorder() { previous_ = base::setNoticeSink(this); }
    ~NoticeRecorder() override { base::setNoticeSink(previous_); }
    void showMessage(const QString &text, bool wait) override
    {
        log << (wait ? QStringLiteral("wait:") : QStringLiteral("show:")) + text;
    }
    void clearMessage() override { log << QStringLiteral("clear"); }
    void messageBox(const QString &text) override { log << QStringLiteral("box:") + text; }

    QStringList log;

private:
    base::NoticeSink *previous_ = nullptr;
};
