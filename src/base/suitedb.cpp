/*
 * Answers the suite's database calls without touching a file or keeping state: the check compares
 * names only, and opening depends on that check alone.
 */
#include "suitedb.h"

namespace base {

bool CHKQ7DATABASE(const QString &name, const QString &folder)
{
    Q_UNUSED(folder);
    // Blanks around the name are ignored, so " data " passes.
    return name.trimmed().compare(kApplicationDatabase, Qt::CaseInsensitive) == 0;
}

bool OPENQ7DATABASE(const QString &name, const QString &folder)
{
    return CHKQ7DATABASE(name, folder);
}

bool CLOSEQ7DATABASE(const QString &name)
{
    Q_UNUSED(name);
    return true;
}

QString RIVORA_XPATH()
{
    return {};
}

bool addautoinc(const QString &table, const QString &field, bool lcandidate)
{
    Q_UNUSED(table);
    Q_UNUSED(field);
    Q_UNUSED(lcandidate);
    return false;
}

} // namespace base
