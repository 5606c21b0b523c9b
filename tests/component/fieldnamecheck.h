#pragma once

// What a grid heading or a label must never be, read as the user reads it: a field's name as the
// database stores it, as a word with an underscore ("uq_id", "Osoba_1") or as a column's name in
// lower case ("lselected").

#include <QRegularExpression>
#include <QString>

#include <set>

namespace fieldnames {

/// What is wrong with `text`: a stored field name, as a whole or as a word; empty when nothing
/// is. `columns` holds the stored column names in lower case.
inline QString fault(const QString &text, const std::set<QString> &columns)
{
    QString t = QString(text).remove(QLatin1Char('&')).trimmed();
    if (t.endsWith(QLatin1Char(':'))) t.chop(1);
    t = t.trimmed();
    static const QRegularExpression words(QStringLiteral("\\w+"), QRegularExpression::UseUnicodePropertiesOption);
    for (auto it = words.globalMatch(t); it.hasNext();) {
        const QString w = it.next().captured(0);
        if (w.contains(QLatin1Char('_'))) return QStringLiteral("field name ") + w;
    }
    if (!t.isEmpty() && t == t.toLower() && columns.count(t)) return QStringLiteral("column name ") + t;
    return QString();
}

} // namespace fieldnames
