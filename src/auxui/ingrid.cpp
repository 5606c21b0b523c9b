/*
 * Gathers the characters typed in a grid cell and, on Enter, searches the grid's record source for
 * rows that begin with them. keyPress collects the text and calls keyseek, which goes through the
 * cursor adapter when the grid searches by SQL, and otherwise, or when keysqlseek declines, walks
 * the rows in localSeek. havingseek is a separate entry for a value given whole. Both SQL searches
 * change the adapter's clauses, query again between saving and restoring the grid's status, and
 * ask what to show when no row is left. lSeekMode tells the focus handlers whether a search has
 * just run.
 */
#include "ingrid.h"

#include "sgrid.h"

#include "base/datacursor.h"
#include "shell/messagedialog.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QApplication>
#include <QSettings>
#include <QKeyEvent>

namespace auxui {

namespace {

// Returned by reference so that setBell can replace the one function that all boxes share.
ingrid::Bell &bellHook()
{
    static ingrid::Bell bell = [] { QApplication::beep(); };
    return bell;
}

/// The stored setting of the bell, on unless the user switched it off.
const QString kBellSetting = QStringLiteral("Environment/bell");

/// The characters the search takes: blank, %, *, -, ., /, codes 48 to 126 and the Croatian
/// letters; quotes never enter it.
bool searchable(QChar ch)
{
    const ushort u = ch.unicode();
    if (u == ' ' || u == '%' || u == '*' || u == '-' || u == '.' || u == '/') return true;
    // The range also lets in characters such as ";" and the backslash (92), which keysqlseek has
    // to treat specially; the quotes (34 and 39) lie below it.
    if (u >= 48 && u <= 126) return true;
    static const QString croatian = QStringLiteral("ČčĆćĐđŠšŽž");
    return croatian.contains(ch);
}

} // namespace

// The grid is read at once, so it must not be null. The search mode is copied: a later change of
// the grid's mode does not reach this box.
ingrid::ingrid(sgrid *grid, int column) : grid_(grid), column_(column) { lsqlsearch = grid->lsqlfiltermode; }

ingrid::Bell ingrid::setBell(Bell bell)
{
    // Handing back the earlier function lets a caller restore it. An empty function is allowed and
    // silences the bell, since keyPress tests it before calling.
    Bell previous = bellHook();
    bellHook() = std::move(bell);
    return previous;
}

bool ingrid::bellEnabled() { return QSettings().value(kBellSetting, true).toBool(); }
void ingrid::setBellEnabled(bool on) { QSettings().setValue(kBellSetting, on); }

bool ingrid::keyPress(QKeyEvent *event)
{
    if (!lingridactive) return false;
    engine::Cursor *c = grid_->recordCursor();
    // Noted before the key has any effect: localSeek returns to this record when nothing is found.
    // 0 means there was no cursor.
    nholdrecord = c ? c->recno() : 0;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Without typed text Enter is not taken, so it keeps its ordinary meaning in the grid.
        if (csearchstring.isEmpty()) return false;
        keyseek();
        // Discarding the pending keys leaves the neutral key as the last one, so this Enter
        // does not choose a row in a lookup form.
        QWidget *form = grid_->window();
        sgrid::setLastKey(form, sgrid::kNeutralKey);
        form->setProperty("prekid", true);
        // Only after keyseek, which still reads the gathered text.
        dropSearch();
        return true;
    }
    if (key == Qt::Key_Backspace) {
        if (csearchstring.isEmpty()) {
            if (bellEnabled() && bellHook()) bellHook()();
        } else {
            csearchstring.chop(1);
            showSearch();
        }
        return true;
    }
    if (key == Qt::Key_Delete) return true;
    const QString text = event->text();
    // Keys with Ctrl or Alt are left out, so shortcuts fall through to the grid instead of
    // entering the text.
    if (text.size() == 1 && searchable(text[0]) && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        csearchstring += text.toUpper();
        if (lsearchpreview) showSearch();
        return true;
    }
    // Some other key, an arrow for example, abandons the typed text and then goes on to the grid.
    // With the preview off the text stays.
    if (lsearchpreview) dropSearch();
    return false;
}

const QString ingrid::kPatternName = QStringLiteral("ingridpattern");
const QString ingrid::kValueName = QStringLiteral("ingridvalue");

namespace {

// The clauses carry this reference and never the typed text itself, which travels as a bound
// value; a condition reads "UPPER(T.NAME) LIKE ?oreferenca.ingridpattern".
QString patternReference() { return QStringLiteral("?oreferenca.") + ingrid::kPatternName; }
QString valueReference() { return QStringLiteral("?oreferenca.") + ingrid::kValueName; }

} // namespace

// A HAVING condition of this box that stays in the adapter after a search goes with the box
// (see AdapterValues).
ingrid::~ingrid() = default;

bool ingrid::keyseek()
{
    engine::DataSession &session = engine::DataSession::current();
    // The search selects the grid's record source; the caller's selection is noted here and put
    // back at the end, provided its cursor still exists.
    const QString selected = session.selectedAlias();
    engine::Cursor *c = grid_->recordCursor();
    if (!c) return false;
    session.select(grid_->recordSource());
    bool found = false;
    if (!clocateexpression.isEmpty() && lsqlsearch && base::datacursor::owning(session, grid_->recordSource())) {
        // keysqlseek answers false where the adapter has no condition for the column: then
        // the text the grid shows is searched here.
        if (!keysqlseek()) found = localSeek();
    } else if (!clocateexpression.isEmpty()) {
        found = localSeek();
    }
    if (lsearchpreview) showSearch();
    if (!selected.isEmpty() && session.cursor(selected)) session.select(selected);
    return found;
}

bool ingrid::localSeek()
{
    engine::Cursor *c = grid_->recordCursor();
    if (!c) return false;
    const int held = nholdrecord;
    // Wrapped once only, as the test sees an earlier wrapping. The comparison below reads the
    // column's value, not this expression.
    if (!clocateexpression.trimmed().toUpper().startsWith(QLatin1String("UPPER(")))
        clocateexpression = QStringLiteral("UPPER(") + clocateexpression + QLatin1Char(')');
    const QString sought = csearchstring;
    const int column = column_;
    sgrid *grid = grid_;
    // Both sides in upper case: the search ignores letter case.
    const bool found = c->locate(
        [grid, column, sought](const engine::Cursor &, int recno) {
            const engine::Value v = grid->columnValue(column, recno);
            const QString text = v.isText() ? v.toText() : engine::valueText(v);
            return text.toUpper().startsWith(sought);
        },
        false);
    // Finding the record that was already current leaves the flag alone, because the pointer has
    // not moved.
    if (found && c->recno() != held) lSeekMode = true;
    if (!found) {
        // A failed search must not leave the pointer elsewhere: it returns to the held record, or
        // to the top when that number is no longer within the held rows (0 included).
        if (held >= 1 && held <= c->heldCount()) c->goTo(held);
        else c->goTop();
    }
    return found;
}

bool ingrid::keysqlseek()
{
    engine::DataSession &session = engine::DataSession::current();
    const QString alias = grid_->recordSource();
    base::datacursor *adapter = base::datacursor::owning(session, alias);
    if (!adapter) return false;
    const SgridColumn &col = grid_->builtColumns()[column_];
    // Other types have no text to match by LIKE; false sends keyseek to the local search.
    if (col.type != engine::Type::Character) return false;
    const QString oldHaving = adapter->chaving();
    const QString oldWhere = adapter->cwhere();
    const QString oldOrder = adapter->corderby();
    const QString table = adapter->cupdatetable().toUpper();
    const QString q = table + QLatin1Char('.') + col.field.toUpper();
    QString locate = clocateexpression.trimmed().toUpper();
    // A local search earlier may have wrapped the source in UPPER(); the SQL conditions wrap
    // it themselves.
    if (locate.startsWith(QLatin1String("UPPER(")) && locate.endsWith(QLatin1Char(')')))
        locate = locate.mid(6, locate.size() - 7).trimmed();
    const QString aliasDot = alias.toUpper() + QLatin1Char('.');
    const qsizetype dot = locate.indexOf(QLatin1Char('.'));
    const QString f = dot >= 0 ? locate.mid(dot + 1) : locate;
    // The pattern is in upper case, so the searched side is too: LIKE on PostgreSQL tells the
    // cases apart, and the search must not.
    const auto like = [](const QString &expression) {
        return QStringLiteral("UPPER(") + expression + QStringLiteral(") LIKE ") + patternReference();
    };
    const auto joined = [&oldWhere](const QString &condition) {
        return oldWhere.trimmed().isEmpty() ? condition : oldWhere + QStringLiteral(" AND ") + condition;
    };
    QString where = oldWhere;
    QString having;
    QString order;
    // The comma added to both sides makes the name match to its end: "T.NAME," is not found in
    // "T.NAMES,". With alias V and table T, "V.NAME" then becomes "T.NAME" in the condition.
    if (!table.isEmpty() && (adapter->csqlnamelist().toUpper() + QLatin1Char(',')).contains(q + QLatin1Char(','))) {
        where = joined(like(QString(locate).replace(aliasDot, table + QLatin1Char('.'))));
        order = q;
    } else if (adapter->nconectiontype() == 1) {
        having = like(f);
        order = f;
    } else {
        QStringList conditions;
        const QString name = QString(locate).remove(aliasDot);
        for (const QString &item : adapter->cfieldwithdlimit().split(QLatin1Char(';'))) {
            // The blanks around the name demand a whole word. For the name "X" the item "X AS Y"
            // matches, and the part before " AS " gives the expression "X". Several matching items
            // are joined by AND, and the last one sets the order.
            if (!(QLatin1Char(' ') + item).contains(QLatin1Char(' ') + name + QLatin1Char(' '))) continue;
            const qsizetype as = item.indexOf(QStringLiteral(" AS "));
            const QString expression = as >= 0 ? item.left(as + 1).trimmed() : item.trimmed();
            conditions << like(expression);
            order = expression;
        }
        if (conditions.isEmpty()) return false;
        where = joined(conditions.join(QStringLiteral(" AND ")));
    }
    adapterValues_.bindTo(adapter, session, alias);
    // PostgreSQL's LIKE takes a backslash for its escape character: doubled, a backslash typed
    // stands for itself, as it does in the pattern match of the other engines.
    QString pattern = csearchstring.trimmed();
    if (adapter->dialect() == engine::Dialect::PostgreSQL) pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // The closing % makes it a prefix search: "ab" typed is held as "AB" and bound as "AB%".
    adapterValues_.values().set(kPatternName, engine::Value::text(pattern + QLatin1Char('%')));
    adapter->setCwhere(where);
    // Also replaces the HAVING clause of an earlier search, by an empty one when this condition
    // stands in WHERE.
    adapter->setChaving(having);
    adapter->setCorderby(order);
    adapter->setClimit(0);
    grid_->save_grid_status();
    adapter->requeryca(true);
    // The WHERE clause goes back as soon as the query has run; otherwise the next search would add
    // its condition to this one.
    adapter->setCwhere(oldWhere);
    engine::Cursor *c = session.cursor(alias);
    if (!c || c->visibleCount() == 0) {
        const int answer = shell::dialog(QStringLiteral(" Za ovaj uvijet ne postoje podaci ! "), QStringLiteral("Poruka"),
                                         QStringLiteral("Vrati"), QStringLiteral("Prikaži sve"));
        if (answer == 1) {
            adapter->setChaving(oldHaving);
            adapter->setCwhere(oldWhere);
            if (oldWhere.trimmed().isEmpty()) adapter->setClimit(100);
        } else {
            // "Prikaži sve": WHERE is already the earlier one, so emptying HAVING removes the last
            // trace of the search condition.
            adapter->setChaving(QString());
        }
        adapter->requeryca(true);
        adapter->setCorderby(oldOrder);
    }
    adapterValues_.releaseIfUnused(adapter);
    grid_->restore_grid_status();
    if (engine::Cursor *after = session.cursor(alias)) after->goTop();
    // Set before the focus moves: while it stands, lostFocus keeps the typed text, and the next
    // gotFocus clears it.
    lSeekMode = true;
    grid_->setFocus();
    return true;
}

// Unlike keysqlseek this compares for equality, keeps the letter case of the value, and leaves
// WHERE and the order as they are. The new HAVING clause stays in the adapter when rows were
// found.
bool ingrid::havingseek(const QString &value)
{
    engine::DataSession &session = engine::DataSession::current();
    const QString alias = grid_->recordSource();
    base::datacursor *adapter = base::datacursor::owning(session, alias);
    if (!adapter) return false;
    QString locate = clocateexpression.trimmed();
    if (locate.startsWith(QLatin1String("UPPER("), Qt::CaseInsensitive) && locate.endsWith(QLatin1Char(')')))
        locate = locate.mid(6, locate.size() - 7).trimmed();
    const qsizetype dot = locate.indexOf(QLatin1Char('.'));
    const QString f = dot >= 0 ? locate.mid(dot + 1) : locate;
    const QString oldHaving = adapter->chaving();
    adapterValues_.bindTo(adapter, session, alias);
    // "Vrati" gives back the earlier clause with the value it bound.
    const std::optional<engine::Value> oldValue = adapterValues_.values().get(kValueName);
    adapterValues_.values().set(kValueName, engine::Value::text(value.trimmed()));
    adapter->setChaving(f + QStringLiteral(" = ") + valueReference());
    grid_->save_grid_status();
    adapter->requeryca(true);
    engine::Cursor *c = session.cursor(alias);
    if (!c || c->visibleCount() == 0) {
        const int answer = shell::dialog(QStringLiteral(" Za ovaj uvijet ne postoje podaci ! "), QStringLiteral("Poruka"),
                                         QStringLiteral("Vrati"), QStringLiteral("Prikaži sve"));
        adapter->setChaving(answer == 1 ? oldHaving : QString());
        if (answer == 1 && oldValue) adapterValues_.values().set(kValueName, *oldValue);
        adapter->requeryca(true);
    }
    adapterValues_.releaseIfUnused(adapter);
    grid_->restore_grid_status();
    if (engine::Cursor *after = session.cursor(alias)) after->goTop();
    return true;
}

void ingrid::gotFocus()
{
    if (lSeekMode) lSeekMode = false;
}

void ingrid::lostFocus()
{
    // A focus loss caused by a search keeps the text; one caused by the user leaving the cell
    // drops it.
    if (!lSeekMode && lsearchpreview) dropSearch();
}

void ingrid::showSearch() { grid_->refreshHeader(column_); }

void ingrid::dropSearch()
{
    csearchstring.clear();
    grid_->refreshHeader(column_);
}

} // namespace auxui
