/*
 * Flips the SQL log switch and appends tab-separated timing lines for adapter fills to a text
 * file. The two jobs share no state: the switch is read and set through nsqllog, while each timing
 * call opens the file, adds one line and lets it close on return.
 */
#include "querylog.h"

#include "notices.h"
#include "sqltext.h"

#include "engine/value.h"

#include <QDir>
#include <QFile>

namespace base {

namespace {
constexpr int kSecondsPerDay = 24 * 60 * 60;

QString secondsText(double seconds) { return engine::numberText(seconds, 3); }
} // namespace

void SqlLog()
{
    if (nsqllog() == 1) {
        showMessage(QStringLiteral("SQLlog ima status OFF"), true);
        setNsqllog(0);
    } else {
        showMessage(QStringLiteral("SQLlog ima status ON datoteka je ") + QDir::toNativeSeparators(sqlLogPath()), true);
        setNsqllog(1);
    }
}

QString queryTimeLogPath() { return QDir::current().filePath(QStringLiteral("query_time_log.txt")); }

bool appendQueryTimeLog(const QString &adapterName, const QString &alias, const QString &selectText,
                        const QTime &start, const QTime &end, int rows)
{
    const double from = start.msecsSinceStartOfDay() / 1000.0;
    const double to = end.msecsSinceStartOfDay() / 1000.0;
    // A fill that runs over midnight still has a positive duration.
    const double elapsed = to >= from ? to - from : to + kSecondsPerDay - from;
    const QString line = QStringList{adapterName, alias, selectText, secondsText(from), secondsText(to),
                                     secondsText(elapsed), QString::number(rows)}
                             .join(QLatin1Char('\t'))
                         + QStringLiteral("\r\n");
    QFile file(queryTimeLogPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    // The result is compared with the encoded size, because a letter outside ASCII takes more than
    // one byte in UTF-8.
    const QByteArray bytes = line.toUtf8();
    return file.write(bytes) == bytes.size();
}

} // namespace base
