/*
 * Finds the data adapters behind a form through the alias lists kept in dataenvironment. requeryca
 * refills the adapter of a given alias, listed by the form or by an object inside it; vratica goes
 * the other way, from an update table to its alias. Both ask the current data session for the
 * adapter that owns an alias.
 */
#include "matform.h"

#include "base/datacursor.h"
#include "engine/datasession.h"
#include "shell/messagedialog.h"

namespace auxui {

namespace {

/// The member of `from` named `name` (case ignored), at any depth below it; the nearest first.
QObject *memberNamed(QObject *from, const QString &name)
{
    QList<QObject *> level = from->children();
    while (!level.isEmpty()) {
        QList<QObject *> next;
        for (QObject *o : level) {
            if (o->objectName().compare(name, Qt::CaseInsensitive) == 0) return o;
            next += o->children();
        }
        level = next;
    }
    return nullptr;
}

} // namespace

// With cobjname "thisform.page.grid" the first name is dropped, page is searched below the form
// and grid below page; an empty cobjname means the form itself. Returns false when a name on the
// path is not found, the alias is empty or not listed, or no adapter owns it.
bool matform::requeryca(const QString &ccaname, bool lforcerefil, const QString &cobjname)
{
    QObject *holder = this;
    if (!cobjname.trimmed().isEmpty()) {
        QStringList path = cobjname.trimmed().split(QLatin1Char('.'), Qt::SkipEmptyParts);
        // A path may start at the form itself, by name or as "thisform".
        if (!path.isEmpty() && (path.front().compare(QStringLiteral("thisform"), Qt::CaseInsensitive) == 0 ||
                                (!objectName().isEmpty() && path.front().compare(objectName(), Qt::CaseInsensitive) == 0)))
            path.removeFirst();
        for (const QString &name : path)
            if (holder = memberNamed(holder, name.trimmed()); !holder) return false;
    }
    // Read by property name, so whatever object the path ends at may carry a list; without the
    // property the list is empty and the result is false.
    const QStringList aliases = holder->property("dataenvironment").toStringList();
    const QString name = ccaname.trimmed();
    for (const QString &alias : aliases) {
        if (name.isEmpty() || alias.trimmed().compare(name, Qt::CaseInsensitive) != 0) continue;
        if (base::datacursor *adapter = base::datacursor::owning(engine::DataSession::current(), alias.trimmed()))
            return adapter->requeryca(lforcerefil);
    }
    return false;
}

// The first listed adapter whose update table matches wins, with case ignored; an empty result
// means none did. While getarhiva shows the archive, its adapter has an empty update table and
// cannot match.
QString matform::vratica(const QString &ctablename)
{
    const QString table = ctablename.trimmed();
    if (table.isEmpty()) {
        shell::dialog(QStringLiteral(" Mora biti upisan paramatar LOOKUPTABLE  "));
        return {};
    }
    engine::DataSession &session = engine::DataSession::current();
    for (const QString &alias : dataenvironment) {
        const base::datacursor *adapter = base::datacursor::owning(session, alias.trimmed());
        if (adapter && adapter->cupdatetable().trimmed().compare(table, Qt::CaseInsensitive) == 0) return alias.trimmed();
    }
    return {};
}

} // namespace auxui
