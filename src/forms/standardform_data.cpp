// The data operations of the standard form: writes, discards and deletions over the aliases of
// its data session, all aliases of one operation in one transaction.

#include "standardform.h"

#include "aliaslist.h"
#include "formview.h"
#include "writeerror.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/expression.h"
#include "engine/saveunit.h"
#include "shell/tableaccess.h"

namespace forms {

namespace {

/// Snapshots of cursors, brought back should the operation fail after changing them.
class Restorer {
public:
    // Keeps the state from before the first change: a cursor already held is left alone, so an
    // alias listed twice does not replace its first snapshot with one that already carries
    // deletions.
    void keep(engine::Cursor &c)
    {
        for (const auto &entry : kept_)
            if (entry.first == &c) return;
        kept_.emplace_back(&c, c.snapshot());
    }
    void restore()
    {
        for (auto &[cursor, snapshot] : kept_) cursor->restore(snapshot);
    }

private:
    // The cursors are borrowed from the data session, so they must stay open until restore() has
    // run.
    std::vector<std::pair<engine::Cursor *, engine::BufferSnapshot>> kept_;
};

/// Writes the aliases as one unit inside a transaction of the connection (when there is one).
bool writeAliases(engine::Connection *conn, const QStringList &aliases, QString *error)
{
    // Without a connection tableUpdate runs directly and no transaction is opened here.
    if (!conn) return shell::tableUpdate(aliases, error);
    engine::SaveScope scope(*conn);
    if (!scope.isOpen()) {
        *error = scope.error();
        return false;
    }
    if (!shell::tableUpdate(aliases, error)) return false; // the scope rolls back
    return scope.commit(error);
}

} // namespace

engine::Cursor *StandardForm::aliasCursor(const QString &alias) const
{
    // A blank name means the selected work area. The result can be null, so callers test it before
    // use.
    return alias.trimmed().isEmpty() ? session().selected() : session().cursor(alias.trimmed());
}

int StandardForm::getbuffermode(const QString &alias) const
{
    const engine::Cursor *c = aliasCursor(alias);
    return c ? int(c->bufferMode()) : 0;
}

QString StandardForm::getallused() const { return session().aliases().join(QLatin1Char(',')); }

bool StandardForm::datasave(const QString &aliases)
{
    engine::SessionGuard guard(session());
    QStringList buffered;
    for (const QString &item : dataAliasItems(aliases)) {
        const engine::Cursor *c = aliasCursor(item);
        // Closed and unbuffered aliases are passed over. The cursor's own alias is listed, so
        // tableUpdate gets the name the lookup settled on.
        if (c && c->bufferMode() != engine::BufferMode::None) buffered << c->alias();
    }
    QString error;
    if (!writeAliases(connection(), buffered, &error)) {
        lastError_ = error;
        reportError(userWriteReport(QStringLiteral("Podaci nisu spremljeni: %1"), error));
        return false;
    }
    if (view_) view_->resetControls();
    return true;
}

bool StandardForm::datarevert(const QString &aliases)
{
    engine::SessionGuard guard(session());
    for (const QString &item : dataAliasItems(aliases)) {
        engine::Cursor *c = aliasCursor(item);
        if (c && c->bufferMode() != engine::BufferMode::None) c->revertAll();
    }
    if (view_) view_->resetControls();
    return true;
}

bool StandardForm::datadelete(const QString &aliases, const QString &condition)
{
    engine::SessionGuard guard(session());
    std::optional<engine::Expression> test;
    QString error;
    if (!condition.trimmed().isEmpty()) {
        // The condition is parsed before a cursor is touched, so a syntax error can return at once
        // with nothing to restore.
        test = engine::Expression::parse(condition, &error);
        if (!test) {
            lastError_ = error;
            reportError(userWriteReport(QStringLiteral("Brisanje nije izvedeno: %1"), error));
            return false;
        }
    }
    Restorer restorer;
    QStringList buffered;
    for (const QString &item : dataAliasItems(aliases)) {
        engine::Cursor *c = aliasCursor(item);
        if (!c) continue;
        // The snapshot has to precede the deletions below; taken later it would bring their marks
        // back with it.
        restorer.keep(*c);
        if (test) {
            // Over a table read in chunks, the table names the rows the condition holds for.
            const int back = c->eof() ? 0 : c->recno();
            const auto table = c->tableCondition(*test);
            // The first evaluation error is kept: from then on the test answers false without
            // evaluating, so no further row matches and the message is not overwritten.
            const auto matches = [&test, &error](const engine::Cursor &cursor, int recno) {
                if (!error.isEmpty()) return false;
                const engine::Value v = cursor.evaluate(*test, recno, &error);
                return error.isEmpty() && v.toBool();
            };
            // Row numbers are collected first and deleted after the search, so deletions cannot
            // disturb it. With the pointer on row 5 and hits on 3 and 7, rows becomes {3, 7}, the
            // pointer goes back to 5, then 3 and 7 are deleted.
            std::vector<int> rows;
            for (bool hit = c->find(matches, table, engine::Cursor::FindFrom::Top); hit;
                 hit = c->find(matches, table, engine::Cursor::FindFrom::AfterCurrent))
                rows.push_back(c->recno());
            if (back > 0) c->goTo(back);
            if (error.isEmpty())
                for (int recno : rows) c->deleteAt(recno);
        } else if (!c->eof()) {
            c->deleteRow();
        }
        // Aliases handled earlier in the loop may already carry deletions; leaving here leads to
        // the restore below, which covers them too.
        if (!error.isEmpty()) break;
        if (c->bufferMode() != engine::BufferMode::None) buffered << c->alias();
    }
    // The write is reached only when no alias raised an error, so one failing condition keeps the
    // whole list from being written.
    bool ok = error.isEmpty() && writeAliases(connection(), buffered, &error);
    if (!ok) {
        restorer.restore();
        lastError_ = error;
        reportError(userWriteReport(QStringLiteral("Brisanje nije izvedeno: %1"), error));
        return false;
    }
    if (view_) view_->resetControls();
    return true;
}

} // namespace forms
