#include "usermessage.h"

namespace base {

QString withDetail(const QString &text, const QString &detail)
{
    const QString d = detail.trimmed();
    if (d.isEmpty()) return text;
    return text + QStringLiteral("\nDetalji: ") + d;
}

} // namespace base
