#pragma once

#include "base/notices.h"
#include "engine/connection.h"
#include "engine/runtimeerror.h"
#include "engine/schema.h"

#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

/// Collects the run-time errors reported while it lives.
class ErrorCapture {
public:
    ErrorCapture()
        : previous_(engine::setRuntimeErrorHandler([this](const QString &m) { messages << m; }))
    {
    }
    ~ErrorCapture() { engine::setRuntimeErrorHandler(previous_); }
    QStringList messages;

private:
    engine::RuntimeErrorHandler previous_;
};

/// Collects the notices (one-line messages as "msg:", message boxes as "box:") while it lives;
/// `onBox` runs inside each message box call.
class NoticeCapture : public base::NoticeSink {
public:
    NoticeCapture() : previous_(base::setNoticeSink(this)) {}
    ~NoticeCapture() override { base::setNoticeSink(previous_); }
    void showMessage(const QString &text, bool) override { log << "msg:" + text; }
    void clearMessage() override {}
    void messageBox(const QString &text) override
    {
        log << "box:" + text;
        if (onBox)
            onBox(text);
    }
    QStringList log;
    std::function<void(const QString &)> onBox;

private:
    base::NoticeSink *previous_;
};

/// Opens `conn` on a new SQLite file in `dir` brought to the application's schema (data/schema);
/// the message of what failed, or an empty text.
inline QString openAppDatabase(const QTemporaryDir &dir, engine::Connection &conn)
{
    if (!dir.isValid())
        return QStringLiteral("no temporary folder");
    if (!conn.openNative(dir.filePath(QStringLiteral("app.sqlite"))))
        return conn.lastError();
    engine::Schema schema;
    QString error;
    const QString folder =
        QStringLiteral(NCTS_SOURCE_DIR "/data/schema");
    if (!schema.loadFolder(folder, &error) || !schema.migrate(conn, &error))
        return error;
    return QString();
}
