/*
 * Takes SQL select lists and similar item lists apart as plain text and builds column lists, GROUP
 * BY lists and MAX-wrapped columns from them. Splitting and the search for AS run over the text
 * with a quote and depth state held by the caller, so commas inside function arguments or literals
 * do not cut an item. Field references are found by their dot, and exceptions are matched as names
 * ended by a semicolon. Most results come back in upper case, including any literals in them;
 * removealias, selectItemAsName and topLevelItems keep the case they are given.
 */
#include "selectlist.h"

#include "textnumprocs.h"

#include "engine/datasession.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace base {

namespace {

bool isQuote(QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); }

/// Follows quoted literals and parentheses one character at a time; true when `c` is an
/// ordinary character outside any literal (not a quote or parenthesis itself).
bool plainCharacter(QChar c, int &depth, QChar &quote)
{
    // Only the quote that opened a literal closes it. A doubled quote, as in 'it''s', closes and
    // reopens at once, so the text after it still counts as quoted.
    if (!quote.isNull()) {
        if (c == quote) quote = QChar();
        return false;
    }
    if (isQuote(c)) {
        quote = c;
        return false;
    }
    if (c == QLatin1Char('(')) {
        ++depth;
        return false;
    }
    if (c == QLatin1Char(')')) {
        --depth;
        return false;
    }
    return true;
}

/// Cuts a text at `separator` where it stands outside parentheses and quoted literals; the
/// parts are trimmed and empty ones dropped.
QStringList splitTopLevel(const QString &text, QChar separator)
{
    QStringList items;
    QString chunk;
    int depth = 0;
    QChar quote;
    for (const QChar c : text) {
        // plainCharacter has to come first in the condition, because it updates depth and quote
        // and must see every character. "a.x, NVL(b.y, 0), 'p,q'" gives three items. A surplus ")"
        // makes the depth negative, and cutting goes on.
        if (plainCharacter(c, depth, quote) && c == separator && depth <= 0) {
            items << chunk;
            chunk.clear();
            continue;
        }
        chunk += c;
    }
    items << chunk;
    QStringList kept;
    for (const QString &item : std::as_const(items)) {
        const QString t = item.trimmed();
        if (!t.isEmpty()) kept << t;
    }
    return kept;
}

/// Where the last " AS " outside parentheses and quoted literals begins in an upper-case item;
/// -1 when there is none.
qsizetype asPosition(const QString &upperItem)
{
    qsizetype found = -1;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < upperItem.size(); ++i) {
        const QChar c = upperItem.at(i);
        // Expects blank, "AS", blank. In "CAST(A.X AS INT) AS N" the inner AS is skipped by depth
        // and the result is 16, the blank before the outer one.
        if (plainCharacter(c, depth, quote) && depth <= 0 && c.isSpace()
            && upperItem.mid(i + 1, 3) == QLatin1String("AS ")) {
            found = i;
        }
    }
    return found;
}

/// The excepted text as the select-list tools compare against it: upper case, ending in ";".
/// Empty stays empty (nothing is excepted).
QString exceptedText(const QString &excepted)
{
    QString e = excepted.trimmed().toUpper();
    // Names are looked up together with their semicolon, so the last one needs it as well: "a.x"
    // becomes "A.X;".
    if (!e.isEmpty() && !e.endsWith(QLatin1Char(';'))) e += QLatin1Char(';');
    return e;
}

bool isExcepted(const QString &item, const QString &exceptedUpper)
{
    return !exceptedUpper.isEmpty() && exceptedUpper.contains(sqlFildInFunc(item) + QLatin1Char(';'));
}

/// The kept items of a select list, upper case.
QStringList selectItems(const QString &list, const QString &excepted)
{
    const QString e = exceptedText(excepted);
    QStringList kept;
    for (const QString &item : splitTopLevel(list, QLatin1Char(',')))
        if (!isExcepted(item, e)) kept << item.toUpper();
    return kept;
}

bool isPlainName(const QString &text)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return name.match(text).hasMatch();
}

} // namespace

// Finds the first dot outside a literal and widens from it in both directions up to a blank, comma
// or parenthesis. "NVL(a.kol, 0)" gives "A.KOL"; an expression without such a dot gives an empty
// text.
QString sqlFildInFunc(const QString &expression)
{
    auto isStop = [](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char(')') || c == QLatin1Char('(') || c == QLatin1Char(' ');
    };
    qsizetype dot = -1;
    QChar quote;
    for (qsizetype i = 0; i < expression.size() && dot < 0; ++i) {
        const QChar c = expression.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char('.')) {
            dot = i;
        }
    }
    if (dot < 0) return {};
    qsizetype start = dot;
    while (start > 0 && !isStop(expression.at(start - 1))) --start;
    qsizetype end = dot + 1;
    while (end < expression.size() && !isStop(expression.at(end))) ++end;
    const QString reference = expression.mid(start, end - start).trimmed().toUpper();
    // A leading digit means the dot belonged to a number such as 1.5. The search does not go on to
    // a later reference.
    if (reference.isEmpty() || reference.at(0).isDigit()) return {};
    return reference;
}

QString ReturnSqlFildList(const QString &list, const QString &excepted, const QString &delimiter)
{
    return selectItems(list, excepted).join(delimiter);
}

// The input is separated by semicolons, the result by commas. Only the reference of each item is
// kept, so "a.sifra as s; b.naziv" gives "A.SIFRA,B.NAZIV". Items without a reference are left
// out, and repeated references stay repeated.
QString CreateGroupBy(const QString &items, const QString &excepted)
{
    const QString e = exceptedText(excepted);
    QStringList groupBy;
    for (const QString &item : splitTopLevel(items, QLatin1Char(';'))) {
        const QString upper = item.toUpper();
        if (isExcepted(upper, e) || isaggregate(upper)) continue;
        const QString reference = sqlFildInFunc(upper);
        if (!reference.isEmpty()) groupBy << reference;
    }
    return groupBy.join(QLatin1Char(','));
}

QString MakeAgregate(const QString &list, const QString &groupBy)
{
    const QStringList grouped = splitTopLevel(groupBy.toUpper(), QLatin1Char(','));
    const QSet<QString> groupedSet(grouped.begin(), grouped.end());
    QStringList out;
    for (const QString &item : selectItems(list.toUpper(), {})) {
        const QString asName = selectItemAsName(item);
        // Grouping is matched on the whole item or on its AS name. "A.SIFRA AS S" passes unchanged
        // when the grouping names S, but is wrapped when it names only A.SIFRA.
        if (isaggregate(item) || groupedSet.contains(item) || (!asName.isEmpty() && groupedSet.contains(asName))) {
            out << item;
            continue;
        }
        const qsizetype as = asPosition(item);
        const QString expression = as < 0 ? item : item.left(as).trimmed();
        QString name = asName;
        // The wrapped column needs a name, or callers could not find it under the old one:
        // "B.NAZIV" becomes "MAX(B.NAZIV) AS NAZIV" and "KOL" becomes "MAX(KOL) AS KOL". An
        // expression such as "1+1" offers none and stays unnamed.
        if (name.isEmpty()) {
            const QString reference = sqlFildInFunc(expression);
            name = reference.isEmpty() ? (isPlainName(expression) ? expression : QString())
                                       : reference.mid(reference.indexOf(QLatin1Char('.')) + 1);
        }
        out << QStringLiteral("MAX(") + expression + QLatin1Char(')')
                   + (name.isEmpty() ? QString() : QStringLiteral(" AS ") + name);
    }
    return out.join(QLatin1Char(','));
}

QString ifinasstring(const QString &items, const QString &wanted)
{
    // Names are matched between two semicolons. The leading one is added here, but the caller must
    // end the list with one for its last name to be found.
    const QString wantedText = QLatin1Char(';') + wanted.toUpper();
    QStringList taken;
    for (const QString &chunk : splitTopLevel(items, QLatin1Char(';'))) {
        // The cut to 200 characters applies to the returned item too, and an AS beyond it is not
        // seen.
        const QString item = chunk.toUpper().left(200);
        QString name = selectItemAsName(item);
        // Without an AS the first two characters are taken as a one-letter alias and its dot:
        // "A.KOL" is looked up as "KOL".
        if (name.isEmpty() && asPosition(item) < 0) name = item.mid(2).trimmed();
        if (wantedText.contains(QLatin1Char(';') + name + QLatin1Char(';'))) taken << item;
    }
    return taken.join(QLatin1Char(','));
}

QString removealias(const QString &items)
{
    QStringList out;
    for (const QString &item : splitTopLevel(items, QLatin1Char(','))) {
        const qsizetype first = item.indexOf(QLatin1Char('.'));
        if (first < 0) {
            out << item;
            continue;
        }
        const qsizetype second = item.indexOf(QLatin1Char('.'), first + 1);
        // A length of -1 makes mid run to the end, so "a.kol as k" becomes "kol as k".
        out << item.mid(first + 1, second < 0 ? -1 : second - first - 1).trimmed();
    }
    return out.join(QLatin1Char(','));
}

QString listapolja(const QString &alias, const QString &excepted)
{
    const engine::Cursor *cursor = engine::DataSession::current().cursor(alias);
    if (!cursor) return {};
    QString e = excepted.toUpper();
    // With nothing excepted the text becomes a lone semicolon, which matches no field name.
    if (!e.endsWith(QLatin1Char(';'))) e += QLatin1Char(';');
    QStringList names;
    for (const engine::FieldDef &f : cursor->fields()) {
        const QString name = f.name.toUpper();
        if (!e.contains(name + QLatin1Char(';'))) names << name;
    }
    return names.join(QLatin1Char(';'));
}

QString selectItemAsName(const QString &item)
{
    const QString upper = item.toUpper();
    const qsizetype as = asPosition(upper);
    // The 4 skips the blank, "AS" and the blank after it. The position comes from the upper-case
    // copy, but the name is cut from the original and keeps its case.
    return as < 0 ? QString() : item.mid(as + 4).trimmed();
}

// Unlike splitTopLevel, this keeps empty items and surrounding blanks, so positions in the list
// are preserved: "a,,b" gives three items and an empty text gives one. It cuts only at depth zero
// exactly, so after a surplus ")" the rest stays together until the parentheses balance.
QStringList topLevelItems(const QString &text)
{
    QStringList out;
    QString item;
    QChar quote;
    int depth = 0;
    for (const QChar ch : text) {
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        } else if (ch == QLatin1Char('(')) {
            ++depth;
        } else if (ch == QLatin1Char(')')) {
            --depth;
        } else if (ch == QLatin1Char(',') && depth == 0) {
            out << item;
            item.clear();
            continue;
        }
        item += ch;
    }
    out << item;
    return out;
}

} // namespace base
