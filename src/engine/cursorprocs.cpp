/*
 * Moves rows between memo texts and a cursor, moves the record pointer, and sets or tests details
 * of fields and tags. Each call finds its cursor afresh in the current data session and keeps no
 * state of its own; targetCursor does the lookup for the procedures that can work on a named
 * table. CursorToMemo looks up its alias itself, because it falls back to the selected cursor when
 * the alias is not open.
 */
#include "cursorprocs.h"

#include "cursor.h"
#include "cursorxmlio.h"
#include "datasession.h"
#include "memorows.h"
#include "runtimeerror.h"

#include <cmath>

namespace engine {

namespace {

// The cursor a procedure works on: the named alias when `alias` is a non-blank text (null when
// that alias is not open), else the selected cursor of the current data session.
Cursor *targetCursor(const Value &alias)
{
    DataSession &session = DataSession::current();
    // A named alias that is not open ends here and does not fall through to the selected cursor,
    // so a mistyped name cannot move another table's pointer.
    if (alias.isText() && !alias.isNull() && !alltrim(alias.toText()).isEmpty())
        return session.cursor(alltrim(alias.toText()));
    return session.selected();
}

QChar delimiterChar(const QString &delimiter)
{
    const QString d = alltrim(delimiter);
    // Only the first character left after trimming counts: " ; " gives ';' and "||" gives '|'.
    return d.isEmpty() ? QChar(u'/') : d.at(0);
}

} // namespace

bool memotocursor(const QString &memo, const QString &tag, const QString &delimiter)
{
    Cursor *c = DataSession::current().selected();
    if (!c) {
        reportRuntimeError(QStringLiteral("memotocursor: no table is selected"));
        return false;
    }
    QString error;
    // An unrecognised tag leaves this true: the call succeeds with no row appended and still goes
    // to the top.
    bool ok = true;
    switch (memoRowFormat(tag)) {
    case MemoRowFormat::Delimited:
        ok = appendRowsToCursor(*c, memoRowsReadDel(memo, c->fields(), delimiterChar(delimiter)), &error);
        break;
    case MemoRowFormat::Xml: {
        const auto rows = memoRowsReadXml(memo, c->fields(), &error);
        ok = rows && appendRowsToCursor(*c, *rows, &error);
        break;
    }
    case MemoRowFormat::Unknown: break;
    }
    if (!ok) reportRuntimeError(QStringLiteral("memotocursor: %1").arg(error));
    c->goTop();
    return ok;
}

QString CursorToMemo(const QString &alias, const QString &tag, const QString &delimiter)
{
    DataSession &session = DataSession::current();
    Cursor *c = alltrim(alias).isEmpty() ? nullptr : session.cursor(alltrim(alias));
    if (!c) c = session.selected();
    if (!c) return QString();
    // The rows are read without moving the pointer, so a pointer that cannot move (a changed row
    // that row buffering fails to write) never cuts the text short.
    const auto rows = visibleRowValues(*c);
    c->goTop();
    switch (memoRowFormat(tag)) {
    case MemoRowFormat::Delimited:
        // If the pointer is at the end of file right after goTop, no row is visible and there is
        // no last row to step past.
        if (!c->eof() && c->goBottom()) c->skip(1);
        return memoRowsWriteDel(c->fields(), rows, delimiterChar(delimiter));
    case MemoRowFormat::Xml: return memoRowsWriteXml(c->fields(), rows);
    case MemoRowFormat::Unknown: break;
    }
    return QString();
}

bool GoRecord(const Value &position, const Value &alias)
{
    if (!position.isText() || position.isNull()) return false;
    Cursor *c = targetCursor(alias);
    if (!c) return false;
    const QString where = alltrim(position.toText()).toUpper();
    if (where.startsWith(QLatin1String("TOP"))) return c->goTop();
    if (where.startsWith(QLatin1String("BOTTOM"))) return c->goBottom();
    // The fraction goes before the range test, so 0.9 becomes 0 and is refused. The test is done
    // in double, so int() below never gets a number above the record count.
    const double n = std::trunc(leadingNumber(where, QLatin1Char(',')));
    if (n < 1 || n > c->recordCount()) return false;
    return c->goTo(int(n));
}

void f_NoCPTranAll(const QString &alias)
{
    Cursor *c = targetCursor(Value::text(alias));
    if (!c) return;
    for (int f = 0; f < c->fieldCount(); ++f) {
        const Type t = c->fields()[std::size_t(f)].type;
        if (t == Type::Character || t == Type::Memo) c->setNoCpTrans(f);
    }
}

bool IsTag(const Value &tagName, const Value &alias)
{
    if (!tagName.isText() || tagName.isNull()) {
        reportRuntimeError(QStringLiteral("9000: Must Pass a Tag Name when calling ISTAG()"));
        return false;
    }
    const Cursor *c = targetCursor(alias);
    return c && c->hasTag(tagName.toText());
}

bool GoSafe(const Value &recno, const Value &alias, bool showMessage, const StopMessageBox &messageBox)
{
    if (!recno.isNumber() || recno.isNull() || recno.toNumber() == 0) {
        reportRuntimeError(QStringLiteral("9000: A valid numeric parameter must be passed to GoSafe()"));
        return false;
    }
    Cursor *c = targetCursor(alias);
    if (!c) {
        reportRuntimeError(QStringLiteral("GoSafe: No table was specified or the specified table is not open"));
        return false;
    }
    if (c->recordCount() == 0) return false;

    // 0.5 passes the test for zero above but becomes 0 here, which is out of range and takes the
    // failure path.
    const double asked = std::trunc(recno.toNumber());
    const bool inRange = asked >= 1 && asked <= c->recordCount();
    const int target = inRange ? int(asked) : 0;
    const int before = c->recno();
    const bool beforeEof = c->eof();
    // The result of goTo is not enough: the pointer must also stand on the record asked for and
    // not at the end of file.
    if (inRange && c->goTo(target) && c->recno() == target && !c->eof()) return true;

    // The move failed: back to the record the pointer stood on.
    if (c->recno() != before || c->eof() != beforeEof) {
        if (beforeEof) {
            // The end of file has no record number to go to, so it is reached by stepping past the
            // last row.
            if (c->goBottom()) c->skip(1);
        } else {
            c->goTo(before);
        }
    }
    if (showMessage) {
        const QString aliasName = c->alias().toUpper();
        // Printed from the number asked for, since target is 0 when that is out of range; the
        // format avoids an exponent.
        const QString number = QString::number(asked, 'f', 0);
        const QString text = inRange ? QStringLiteral("An unexpected error prevented the GOTO succeeding")
                                     : QStringLiteral("Record Number ") + number +
                                           QStringLiteral(" is not available in Alias: ") + aliasName;
        const QString title = QStringLiteral("Command Failed");
        if (messageBox) messageBox(title, text);
        else reportRuntimeError(title + QStringLiteral(": ") + text);
    }
    return false;
}

} // namespace engine
