/*
 * Keeps a SELECT as separate clauses in sqlobject, rebuilds its text from them and fills the
 * adapter's cursor with the result. sqlparser, setfilter and setjoin change the clauses; requery
 * then writes SelectCmd and selectParams_ anew and goes on to refreshCursor or fillCursor, so a
 * changed clause reaches the rows with the next requery. Both fills try fillInChunks first and
 * read the whole result when it declines. The filter builders return a Condition whose `?` marks
 * and params stand in the same order, ready for setfilter or chkifexist.
 */
#include "xcastd2.h"

#include "base/notices.h"
#include "base/sqltext.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QStringList>

#include <cmath>

// The query side of the cursor adapter: clauses, the rebuilt SELECT text, fills, literals and
// conditions.

namespace component {

namespace {

bool isSet(const QString &s) { return !s.trimmed().isEmpty(); }

QString flattened(QString s)
{
    for (QChar &c : s)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t')) c = QLatin1Char(' ');
    return s;
}

/// Splits a field list at the commas outside parentheses and quotes.
QStringList fieldItems(const QString &list)
{
    // A null `quote` means the scan is outside quotes. A doubled quote closes and reopens at once,
    // so 'it''s, a' stays one item; the comma in ROUND(a, 2) does not split because depth is 1
    // there.
    QStringList items;
    QString current;
    int depth = 0;
    QChar quote;
    for (QChar c : list) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            items << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // No comma follows the last item, so it is added here. An empty list gives one empty item,
    // which makealiased drops.
    items << current;
    return items;
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString isoDate(const QDate &d)
{
    return QStringLiteral("%1-%2-%3").arg(d.year(), 4, 10, QLatin1Char('0')).arg(twoDigits(d.month()), twoDigits(d.day()));
}

QString isoTime(const QTime &t)
{
    return QStringLiteral("%1:%2:%3").arg(twoDigits(t.hour()), twoDigits(t.minute()), twoDigits(t.second()));
}

} // namespace

// requery overwrites SelectCmd from the clauses, so a text assigned to SelectCmd has to pass
// through here first or it is lost.
void xcastd2::sqlparser() { sqlparser(SelectCmd); }

// Replaces the clauses but not the joins: a list given to setjoin outlives a new text. The filter
// arrives without params, so values bound by an earlier setfilter are gone and a filter with `?`
// marks must be set after the parse.
void xcastd2::sqlparser(const QString &text)
{
    // Keywords count in any letter case; quoted texts and names keep their spelling.
    const base::SqlClauses c = base::sqlparser(text);
    sqlobject.fields = c.cselect;
    sqlobject.from = c.cfrom;
    sqlobject.where = Condition{c.cwhere, {}};
    sqlobject.having = c.chaving;
    sqlobject.group = c.cgroupby;
    sqlobject.order = c.corderby;
    sqlobject.top = c.climit;
}

QString xcastd2::quotefiller(const QString &text) const { return base::quotefiller(text); }

void xcastd2::setfilter(const Condition &condition) { sqlobject.where = condition; }

// A null list becomes an empty one, so sqlobject.join is never null after this call. It is
// null-checked elsewhere because setjoin may not have been called yet.
void xcastd2::setjoin(JoinList joins) { sqlobject.join = joins ? std::move(joins) : std::make_shared<std::vector<JoinItem>>(); }

QString xcastd2::buildjoinexp(const JoinList &joins) const
{
    QString out;
    if (!joins) return out;
    for (const JoinItem &j : *joins) out += QStringLiteral(" JOIN ") + j.Table + QStringLiteral(" ON ") + j.Exp;
    return out;
}

// Puts the table name before each non-empty item: with Tables "kupci", "id, , naziv" becomes
// "kupci.id, kupci.naziv". Without a table the items are only trimmed and joined again.
QString xcastd2::makealiased(const QString &fieldList) const
{
    QStringList out;
    const QString table = Tables.trimmed();
    for (const QString &item : fieldItems(fieldList)) {
        const QString field = item.trimmed();
        if (field.isEmpty()) continue;
        out << (table.isEmpty() ? field : table + QLatin1Char('.') + field);
    }
    return out.join(QStringLiteral(", "));
}

// Clauses that are blank are left out, and a top of 0 means no row limit. In the structure-only
// text the filter is put in parentheses because AND binds tighter than OR: `a = 1 OR b = 2 AND
// 1=0` would still return the rows with a = 1. The filter's `?` marks stay in that text too, so
// selectParams_ fits both forms.
QString xcastd2::selectText(bool structureOnly) const
{
    const SqlObject &s = sqlobject;
    QString sql;
    if (isSet(s.fields)) {
        sql = QStringLiteral("SELECT ");
        if (s.top != 0) sql += QStringLiteral("TOP %1 ").arg(s.top);
        sql += makealiased(s.fields);
    }
    if (isSet(s.from)) sql += QStringLiteral(" FROM ") + s.from;
    sql += buildjoinexp(s.join);
    // The structure of the result without its rows: the filter can never hold.
    if (structureOnly) sql += s.where.isEmpty() ? QStringLiteral(" WHERE 1=0") : QStringLiteral(" WHERE (") + s.where.sql + QStringLiteral(") AND 1=0");
    else if (!s.where.isEmpty()) sql += QStringLiteral(" WHERE ") + s.where.sql;
    if (isSet(s.group)) sql += QStringLiteral(" GROUP BY ") + s.group;
    if (isSet(s.having)) sql += QStringLiteral(" HAVING ") + s.having;
    if (isSet(s.order)) sql += QStringLiteral(" ORDER BY ") + s.order;
    return flattened(sql);
}

QString xcastd2::runText(const QString &portable) const
{
    // Adapted to the connected dialect and written to the SQL log (with its `?`, never the
    // values bound to them).
    return base::removesuitedatabase(base::RemoveChr13(portable, connection_->dialect()));
}

// Always returns false, so a caller can report and leave in one statement. The message box names
// the adapter and its SELECT; the reason itself is kept in lastError_.
bool xcastd2::failFill(const QString &why)
{
    lastError_ = why;
    base::messageBox(QStringLiteral("Greška u CA [") + objectName() + QStringLiteral("] [") + SelectCmd.trimmed()
                     + QLatin1Char(']'));
    return false;
}

// An open cursor is refilled in place unless `force` or Nodata asks for a new one. The check for
// unsaved changes is in refreshCursor, so a forced requery does not go through it.
bool xcastd2::requery(bool force)
{
    SelectCmd = selectText(false);
    // An empty filter writes no WHERE, so its params must not be sent along: there would be no `?`
    // for them.
    selectParams_ = sqlobject.where.isEmpty() ? std::vector<engine::Value>{} : sqlobject.where.params;
    lastError_.clear();
    engine::Cursor *open = cursor();
    if (open && !force && !Nodata) return refreshCursor(*open);
    return fillCursor();
}

bool xcastd2::fillCursor()
{
    if (!connection_) return failFill(QStringLiteral("the adapter has no connection"));
    // An empty optional means the SELECT does not suit chunks and is read whole below. A false
    // inside it is a failure already reported, so it must be returned and not tried again.
    if (const auto chunked = fillInChunks(nullptr)) return *chunked;
    // One query gives the structure and, unless no rows are wanted, the rows: the cursor is
    // replaced only once both are there, so a failed fill leaves the previous one as it was.
    auto result = connection_->query(runText(Nodata ? selectText(true) : SelectCmd), selectParams_);
    if (!result) return failFill(connection_->lastError());

    // The new cursor must not change which alias the rest of the program has selected. The old
    // selection is put back before `c` is checked, so it is restored on failure as well.
    const QString selected = session_->selectedAlias();
    engine::Cursor *c = session_->create(Alias, std::move(result->fields));
    session_->select(selected);
    if (!c) return failFill(QStringLiteral("the adapter has no alias"));
    cursor_ = c;
    cursorAlias_ = c->alias();
    c->setBufferMode(engine::BufferMode::Table);
    if (isSet(KeyFieldList) && isSet(Tables))
        engine::installKeySource(*connection_, *c, engine::UpdateTarget{Tables.trimmed(), keyField(), {}});
    // Has to follow create, because the schema is read from the cursor found under Alias.
    CursorSchema = buildcursorschema(Alias, engineName);
    QString why;
    if (!Nodata && !c->loadRows(std::move(result->rows), &why)) return failFill(why);
    return true;
}

// Keeps the cursor object and its structure and changes only the rows. It is reached with Nodata
// off, so SelectCmd is run as it stands.
bool xcastd2::refreshCursor(engine::Cursor &open)
{
    // Filling again would drop changes that were never written.
    if (open.hasPendingChanges()) return failFill(QStringLiteral("the cursor %1 holds unsaved changes").arg(Alias));
    if (!connection_) return failFill(QStringLiteral("the adapter has no connection"));
    if (const auto chunked = fillInChunks(&open)) return *chunked;
    // The query runs before zap, so a SELECT the database rejects leaves the old rows untouched.
    auto result = connection_->query(runText(SelectCmd), selectParams_);
    if (!result) return failFill(connection_->lastError());
    // Rows that do not fit the cursor as it stands leave the old ones in place.
    const engine::BufferSnapshot before = open.snapshot();
    open.zap();
    QString why;
    if (!open.loadRows(std::move(result->rows), &why)) {
        open.restore(before);
        return failFill(why);
    }
    return true;
}

// Gives one `name type(width,decimals)` entry per field, so a field iznos of width 10 with 2
// decimals ends in (10,2). An engine name not in the list, or an alias with no cursor, gives an
// empty text.
QString xcastd2::buildcursorschema(const QString &alias, const QString &engineText) const
{
    static const QStringList known = {QStringLiteral("NATIVE"), QStringLiteral("ODBC"), QStringLiteral("ADO"), QStringLiteral("XML")};
    if (!known.contains(engineText.trimmed().toUpper())) return QString();
    const engine::Cursor *c = session_->cursor(alias);
    if (!c) return QString();
    // Date-time columns stay date-time on every engine: no time of day is dropped.
    QStringList items;
    for (const engine::FieldDef &f : c->fields())
        items << QStringLiteral("%1 %2(%3,%4)").arg(f.name, engine::typeLetter(f.type)).arg(f.width).arg(f.decimals);
    return items.join(QLatin1Char(','));
}

// Writes a value as a literal for the adapter's engine. A null value gives an empty text, while a
// date or date-time that is not valid gives NULL.
QString xcastd2::sqlencode(const engine::Value &v) const
{
    using engine::Type;
    const bool native = engineName.trimmed().toUpper() == QLatin1String("NATIVE");
    if (v.isNull()) return QString();
    switch (v.type()) {
    case Type::Character:
    case Type::Memo: {
        QString text = v.toText();
        // Doubling the quotes keeps the text one literal: O'Neil becomes 'O''Neil'.
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    case Type::Numeric:
    case Type::Integer:
    case Type::Currency: {
        const double x = v.toNumber();
        // Whole numbers are written through qint64 so that 1200000 does not come out in exponent
        // form. Below 1e15 a double holds whole numbers exactly, so the cast loses nothing; larger
        // or fractional values and currency take the other path.
        if (v.type() != Type::Currency && x == std::floor(x) && std::fabs(x) < 1e15) return QString::number(qint64(x));
        return engine::shortestDecimal(x);
    }
    case Type::Logical:
        if (native) return v.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Type::Date: {
        const QDate d = v.toDate();
        if (!d.isValid()) return QStringLiteral("NULL");
        // 7 March 2024 becomes {^2024-03-07} for NATIVE and {d '2024-03-07'} otherwise.
        return native ? QStringLiteral("{^") + isoDate(d) + QLatin1Char('}') : QStringLiteral("{d '") + isoDate(d) + QStringLiteral("'}");
    }
    case Type::DateTime: {
        const QDateTime t = v.toDateTime();
        if (!t.isValid()) return QStringLiteral("NULL");
        // The text ends at whole seconds; milliseconds are not written.
        const QString text = isoDate(t.date()) + QLatin1Char(' ') + isoTime(t.time());
        return native ? QStringLiteral("{^") + text + QLatin1Char('}') : QStringLiteral("{ts '") + text + QStringLiteral("'}");
    }
    case Type::Null: break;
    }
    return QString();
}

// A `kind` of T, in either case, qualifies the fields with the table, for a filter sent to the
// database; other kinds use the cursor's alias. With Tables "kupci" and id = 7, kind T gives
// `kupci.id = ?` and the param 7, or `==` on NATIVE. Several key fields are joined by AND.
Condition xcastd2::idtofilter(const engine::PropertyBag &key, const QString &kind) const
{
    const QString qualifier = kind.trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ? Tables.trimmed() : Alias;
    const QString op = engineName.trimmed().toUpper() == QLatin1String("NATIVE") ? QStringLiteral("==") : QStringLiteral("=");
    Condition out;
    QStringList pieces;
    for (const auto &[upper, entry] : key) {
        pieces << qualifier + QLatin1Char('.') + entry.name + QLatin1Char(' ') + op + QStringLiteral(" ?");
        out.params.push_back(entry.value);
    }
    out.sql = pieces.join(QStringLiteral(" AND "));
    return out;
}

// Unlike idtofilter, this leaves the names unqualified and compares with `=` on every engine.
Condition xcastd2::objtofilter(const engine::PropertyBag &values) const
{
    Condition out;
    QStringList pieces;
    for (const auto &[upper, entry] : values) {
        pieces << entry.name + QStringLiteral(" = ?");
        out.params.push_back(entry.value);
    }
    out.sql = pieces.join(QStringLiteral(" AND "));
    return out;
}

// Text is matched by its beginning; a value of another type has no beginning to search by and is
// compared for equality through objtofilter.
Condition xcastd2::parttofilter(const QString &field, const engine::Value &value) const
{
    if (!engine::isTextType(value.type())) {
        engine::PropertyBag values;
        values.set(field, value);
        return objtofilter(values);
    }
    // The typed text is only the beginning of the value: its wildcard characters are searched
    // for as they stand.
    QString pattern;
    for (QChar c : value.toText()) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_')) pattern += QLatin1Char('!');
        pattern += c;
    }
    Condition out;
    out.sql = field + QStringLiteral(" LIKE ? ESCAPE '!'");
    // The closing % is added after the escaping, so it alone acts as a wildcard: 50%_a is searched
    // for as 50!%!_a%.
    out.params.push_back(engine::Value::text(pattern + QLatin1Char('%')));
    return out;
}

// False means either that no row matches or that the question could not be asked; `ran` tells the
// two apart. The condition given is used instead of the adapter's own filter, and joins are not
// included. Failures go to lastError_ without a message box.
bool xcastd2::chkifexist(const Condition &condition, bool *ran)
{
    if (ran) *ran = false;
    const QString key = keyField();
    QString sql = QStringLiteral("SELECT TOP 1 ") + key;
    if (isSet(sqlobject.from)) sql += QStringLiteral(" FROM ") + sqlobject.from;
    if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition.sql;
    if (!key.isEmpty()) sql += QStringLiteral(" ORDER BY ") + key;
    if (!connection_) {
        lastError_ = QStringLiteral("the adapter has no connection");
        return false;
    }
    const auto result = connection_->query(runText(flattened(sql)), condition.params);
    if (!result) {
        lastError_ = connection_->lastError();
        return false;
    }
    if (ran) *ran = true;
    return !result->rows.empty();
}

} // namespace component
