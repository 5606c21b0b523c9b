#include "usermessage.h"

#include <QRegularExpression>

#include <algorithm>

namespace base {

QString withDetail(const QString &text, const QString &detail)
{
    const QString d = detail.trimmed();
    if (d.isEmpty()) return text;
    return text + QStringLiteral("\nDetalji: ") + d;
}

QString busyDatabaseText(int waitedMs)
{
    return QStringLiteral("baza podataka je zauzeta (u nju upravo piše drugi program) i nakon %1 s čekanja. "
                          "Pokušajte ponovo.")
        .arg(std::max(1, (waitedMs + 500) / 1000));
}

bool isBusyDetail(const QString &detail)
{
    // SQLite's texts of SQLITE_BUSY and SQLITE_LOCKED, and the engine's of a wait that ran out.
    static const QRegularExpression re(
        QStringLiteral(R"(database is locked|database table is locked|held the write lock for the whole wait)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(detail).hasMatch();
}

QString visibleControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20) out += QChar(char16_t(0x2400 + u));
        else if (u == 0x7f) out += QChar(char16_t(0x2421));
        else out += c;
    }
    return out;
}

} // namespace base
