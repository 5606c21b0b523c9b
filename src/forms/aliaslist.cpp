/*
 * Splits alias texts into trimmed items, keeping empty ones; getitem picks from the list that
 * dataAliasItems makes.
 */
#include "aliaslist.h"

#include <QRegularExpression>

namespace forms {

QStringList dataAliasItems(const QString &aliases)
{
    // "\r\n" stands first so that it counts as one separator; otherwise "a\r\nb" would give an
    // empty item in between.
    static const QRegularExpression separators(QStringLiteral("\r\n|[;\r\n]"));
    QStringList items = aliases.split(separators);
    for (QString &item : items) item = engine::alltrim(item);
    return items;
}

std::optional<QString> getitem(const QString &list, int item)
{
    const QStringList items = dataAliasItems(list);
    // In "a;;b" item 0 or 1 is "a", item 2 is empty and item 4 gives nullopt.
    const int index = (item <= 0 ? 1 : item) - 1;
    if (index >= items.size()) return std::nullopt;
    return items.at(index);
}

std::optional<QString> getitem(const QString &list, const engine::Value &item)
{
    return getitem(list, item.isNumber() && !item.isNull() ? int(item.toNumber()) : 1);
}

QStringList wrapperAliasList(const std::optional<QString> &aliases, const QString &cdatasource)
{
    QString text;
    // A text that was passed wins even when it is empty.
    if (aliases)
        text = *aliases;
    else if (!engine::alltrim(cdatasource).isEmpty())
        text = cdatasource;
    // Here ";" stays part of an item.
    static const QRegularExpression lineBreaks(QStringLiteral("\r\n|[\r\n]"));
    QStringList items = text.split(lineBreaks);
    for (QString &item : items) item = engine::alltrim(item);
    return items;
}

} // namespace forms
