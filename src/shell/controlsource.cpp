/*
 * Takes control-source texts apart into database, table and field and joins such parts again,
 * DBStr2Alias being a short way to the table alone.
 */
#include "controlsource.h"

#include <QStringList>

namespace shell {

void DBStr2Dtf(const QString &tcsource, QString &tcfldname, QString &tctblname, QString &tcdbcname)
{
    if (!tcsource.contains(QLatin1Char('.'))) {
        tcfldname = tcsource;
        return;
    }
    // The return above leaves only texts with a ".", so at(0) and at(1) exist:
    // "data!zbpos_z.pozicija" gives "data!zbpos_z" and "pozicija".
    const QStringList parts = tcsource.split(QLatin1Char('.'));
    const QString &reference = parts.at(0);
    tcfldname = parts.at(1);
    if (reference.contains(QLatin1Char('!'))) {
        const QStringList names = reference.split(QLatin1Char('!'));
        tcdbcname = names.at(0);
        tctblname = names.at(1);
    } else {
        tctblname = reference;
    }
}

QString DBDtf2Str(const QString &tcfldname, const QString &tctblname, const QString &tcdbcname)
{
    QString out;
    const QString database = tcdbcname.trimmed();
    const QString table = tctblname.trimmed();
    // An empty database or table adds no separator, so a lone field comes out bare.
    if (!database.isEmpty()) out += database + QLatin1Char('!');
    if (!table.isEmpty()) out += table + QLatin1Char('.');
    return out + tcfldname.trimmed();
}

QString DBStr2Alias(const QString &tcsource)
{
    if (!tcsource.contains(QLatin1Char('.'))) return QString();
    QString field, table, database;
    DBStr2Dtf(tcsource, field, table, database);
    return table;
}

} // namespace shell
