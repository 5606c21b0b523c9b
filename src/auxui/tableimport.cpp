/*
 * Merges an import cursor into an open table, row by row, inside one save scope. importRows first
 * settles what can refuse the import as a whole (the target is open, the first row names a key,
 * both sides have that field), pairs the shared fields once, and only then opens the scope. Each
 * import row is matched or appended, filled through fieldValue and written with tableUpdate before
 * the next one starts. A failing row rolls the scope back before its message is returned, and the
 * counts are handed out only after the commit.
 */
#include "tableimport.h"

#include "base/textnumprocs.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/saveunit.h"
#include "engine/textwidth.h"
#include "shell/tableaccess.h"

#include <QSet>

#include <vector>

namespace auxui {

namespace {

QString text(const engine::Value &v) { return engine::alltrim(v.toText()); }

// A table file of the export holds a date-time as its text ("yyyy-MM-dd hh:mm:ss", blanks for
// none): into a date-time field it goes as that moment. A memo it holds in a character cell,
// padded with blanks to the cell's width: into a memo field it goes without them. Any other
// value stays as it is.
engine::Value fieldValue(const engine::FieldDef &field, const engine::FieldDef &from, const engine::Value &v)
{
    if (field.type == engine::Type::Memo && from.type == engine::Type::Character && v.isText() && !v.isNull())
        return engine::Value::memo(engine::rtrim(v.toText()));
    if (field.type != engine::Type::DateTime || !v.isText() || v.isNull()) return v;
    const QString t = text(v);
    if (t.isEmpty()) return field.blank();
    const QDateTime moment = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Text that does not read as a moment goes on unchanged, which leaves it to the target's
    // replace to accept or refuse it.
    return moment.isValid() ? engine::Value::dateTime(moment) : v;
}

} // namespace

bool importRows(engine::Connection &conn, engine::Cursor &input, const QString &target, bool replace, ImportCounts *counts,
                QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error) *error = why;
        return false;
    };
    engine::Cursor *tgt = engine::DataSession::current().cursor(target);
    if (!tgt) return fail(QStringLiteral("Tabela \"%1\" nije otvorena; uvoz nije dozvoljen.").arg(target));
    const std::vector<int> rows = input.visibleRows();
    const int idkey = input.fieldIndex(QStringLiteral("idkey"));
    // The first row may be read only when there is one, so an import with no visible rows, or with
    // no idkey field, ends in the same refusal as a blank idkey.
    const QString keyName = idkey >= 0 && !rows.empty() ? text(input.valueAt(rows.front(), idkey)) : QString();
    if (keyName.isEmpty()) return fail(QStringLiteral("U tabeli za uvoz podataka polje IDkey je prazno uvoz nije dozvoljen "));
    const int inKey = input.fieldIndex(keyName);
    const int tgtKey = tgt->fieldIndex(keyName);
    if (inKey < 0 || tgtKey < 0)
        return fail(QStringLiteral("Ključno polje \"%1\" ne postoji; uvoz nije dozvoljen.").arg(keyName));

    // The fields copied: those of the same name in both, less the target's own keys.
    QSet<QString> never = {QStringLiteral("UQ_ID"), QStringLiteral("ROWGUID"), QStringLiteral("IDKEY"), QStringLiteral("IDTABLE")};
    const int idtable = input.fieldIndex(QStringLiteral("idtable"));
    // A first row exists here, because keyName came from it. An idtable of "kupac" adds "KUPACID";
    // field names are upper-cased before the lookup below, so their spelling does not matter.
    if (idtable >= 0) never.insert((text(input.valueAt(rows.front(), idtable)) + QStringLiteral("ID")).toUpper());
    std::vector<std::pair<int, int>> copied;
    for (int f = 0; f < input.fieldCount(); ++f) {
        const QString name = input.fields()[std::size_t(f)].name;
        const int t = tgt->fieldIndex(name);
        if (t >= 0 && !never.contains(name.toUpper())) copied.emplace_back(f, t);
    }

    ImportCounts done;
    engine::SaveScope scope(conn);
    if (!scope.isOpen()) return fail(QStringLiteral("Uvoz nije počeo: ") + scope.error());
    // Must come before the first goTo, append or replace: the rollback has to put the target back
    // as well as the database.
    scope.protect(*tgt);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int rec = rows[i];
        base::UOBRADI(double(i + 1), double(rows.size()));
        const engine::Value key = input.valueAt(rec, inKey);
        // The row number reported is the position among the visible import rows, counted from 1,
        // not the record number: with records 2, 5 and 9 visible, a failure at record 5 names row
        // 2.
        const auto rowFailure = [&](const QString &why) {
            scope.rollback();
            return fail(QStringLiteral("Uvoz nije uspio u retku %1 (%2 = %3); ništa nije uvezeno.\n%4")
                            .arg(i + 1).arg(keyName, text(key), why));
        };
        // 0 means no match. The target's visible rows are read again for each import row, so the
        // search works on the table as the earlier rows left it. Keys that cannot be compared
        // count as different.
        int found = 0;
        for (int t : tgt->visibleRows())
            if (engine::equalValues(tgt->valueAt(t, tgtKey), key, engine::Exactness::On).value_or(false)) {
                found = t;
                break;
            }
        if (found && !replace) continue;
        QString why;
        if (found) {
            if (!tgt->goTo(found)) return rowFailure(QStringLiteral("redak se ne može odabrati."));
        } else if (!tgt->append(&why)) {
            return rowFailure(why);
        }
        for (const auto &[from, to] : copied) {
            const engine::FieldDef &field = tgt->fields()[std::size_t(to)];
            const engine::Value &value = input.valueAt(rec, from);
            // The store would cut a longer text to the field's width.
            if (field.type == engine::Type::Character && value.isText()) {
                // In characters, as the field's width counts them.
                const qsizetype length = engine::textWidth(QStringView(value.textRef()).left(engine::rtrimmedLength(value.textRef())));
                // Trailing blanks do not count: in a field 10 wide, 3 letters followed by 20
                // blanks measure 3 and pass, while 11 letters refuse the import.
                if (length > field.width)
                    return rowFailure(QStringLiteral("%1: tekst ima %2 znakova, a polje prima najviše %3.").arg(field.name).arg(length).arg(field.width));
            }
            if (!tgt->replace(to, fieldValue(field, input.fields()[std::size_t(from)], value), &why)) return rowFailure(field.name + QStringLiteral(": ") + why);
        }
        if (!shell::tableUpdate(target, &why)) return rowFailure(why);
        (found ? done.replaced : done.added) += 1;
    }
    QString why;
    if (!scope.commit(&why)) return fail(QStringLiteral("Uvoz nije spremljen; ništa nije uvezeno.\n") + why);
    if (counts) *counts = done;
    return true;
}

} // namespace auxui
