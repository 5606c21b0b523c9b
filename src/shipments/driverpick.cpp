/*
 * Compares the tagged lines of a driver's NAD text with the transport's fields and returns only
 * the differences, in the order of the target table; the caller writes them.
 */
#include "driverpick.h"

#include <QRegularExpression>
#include <QStringList>

namespace shipments {

std::vector<std::pair<QString, QString>> driverChanges(const QString &nad, const std::function<QString(const QString &field)> &current)
{
    static const std::pair<const char *, const char *> targets[] = {
        {"PREV_ID=", "prev_id"}, {"VOZILO_REGBR=", "vozilo_regbr"}, {"VOZILO_REGBR_PR=", "vozilo_regbr_prik"}};
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    const QStringList lines = nad.split(lineBreak);
    std::vector<std::pair<QString, QString>> changes;
    for (const auto &[name, field] : targets) {
        // The "=" belongs to the prefix: without it VOZILO_REGBR would also match a
        // VOZILO_REGBR_PR line.
        const QString prefix = QString::fromLatin1(name);
        for (const QString &line : lines) {
            if (!line.startsWith(prefix)) continue;
            const QString text = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
            const QString target = QString::fromLatin1(field);
            if (text != current(target).trimmed()) changes.emplace_back(target, text);
            // Stops at the first matching line even when it changed nothing.
            break;
        }
    }
    return changes;
}

} // namespace shipments
