/*
 * Finds rows in the cursor behind an alias, filters that alias, reads data out of it and tests
 * whether a value is unique, all driven by a parameter object. A search mode (OBJID, EXP, FLD or
 * PART) selects how the other parameters are read. Finding goes through searchOf, which pairs a
 * row test with a table condition of the same meaning, and locateBy, which hands them to the
 * cursor. Filtering and the uniqueness test instead build a Condition for the adapter of the
 * alias. Where no alias is given, getdefaultalias() supplies it.
 */
#include "model.h"

#include "xcastd2.h"

#include "engine/cursor.h"
#include "engine/cursorxmlio.h"
#include "engine/datasession.h"
#include "engine/expression.h"

#include <functional>

namespace component {

namespace {

using RowTest = engine::Cursor::RowCondition;

QString textOf(const ParamObject &p, const char *name) { return p.value(QString::fromLatin1(name)).toText(); }

/// Equal by the engine's ordinary comparison, or exactly: a text then must have the same
/// length and characters, trailing blanks included.
bool fieldMatches(const engine::Value &column, const engine::Value &wanted, bool exact, bool prefix)
{
    // The two flags matter only when both sides are text. With column "ABC" and wanted "AB",
    // prefix gives true, exact gives false, and neither flag gives true, because the last form
    // also accepts a text that begins with the wanted one.
    if (engine::isTextType(column.type()) && engine::isTextType(wanted.type())) {
        if (prefix) return column.toText().startsWith(wanted.toText(), Qt::CaseSensitive);
        return exact ? column.toText() == wanted.toText() : column.toText().startsWith(wanted.toText());
    }
    // A pair the engine cannot compare yields no value, which counts as no match.
    return engine::equalValues(column, wanted, engine::Exactness::On).value_or(false);
}

/// A search of one mode: the test of a row, and the same as a condition on the table, for a
/// cursor that reads its table in chunks (empty when the table cannot test it exactly).
struct ModeSearch {
    RowTest row;
    std::optional<engine::FeedCondition> table;
};

/// The row test of a search mode; empty for a mode that searches nothing.
RowTest rowTest(const ParamObject &sp, bool next, QChar decimalPoint)
{
    const QString mode = textOf(sp, "searchmode").trimmed().toUpper();
    const QString field = textOf(sp, "searchfld").trimmed();
    if (mode == QLatin1String("OBJID")) {
        ParamRef id = sp.object(QStringLiteral("ObjId"));
        // Without key members the loop below would accept the first row it saw, so an empty key
        // gives no test at all.
        if (!id || id->isEmpty()) return {};
        // The values are captured by copy, so the test does not depend on the parameter object
        // still existing when a search is continued.
        const engine::PropertyBag key = id->values();
        return [key](const engine::Cursor &c, int recno) {
            for (const ParamObject::Member &m : ParamObject::fromBag(key)->members()) {
                const int index = c.fieldIndex(m.name);
                // Every key member has to match: a field the cursor lacks, or values that cannot
                // be compared, reject the row.
                if (index < 0 || !engine::equalValues(c.valueAt(recno, index), m.value, engine::Exactness::On).value_or(false))
                    return false;
            }
            return true;
        };
    }
    if (mode == QLatin1String("EXP")) {
        // The expression is parsed once here and carried inside the test. One that cannot be
        // parsed gives an empty test, which callers turn into false.
        auto e = engine::Expression::parse(textOf(sp, "searchexp"));
        if (!e) return {};
        return [e = *e](const engine::Cursor &c, int recno) { return c.evaluate(e, recno).toBool(); };
    }
    if ((mode == QLatin1String("FLD") || mode == QLatin1String("PART")) && !field.isEmpty()) {
        engine::Value wanted = sp.value(QStringLiteral("searchval"));
        const bool part = mode == QLatin1String("PART");
        // Trailing blanks typed into a first PART search are dropped, so "AB  " still finds "ABC".
        // FLD keeps them, as its comparison is exact.
        if (part && !next && engine::isTextType(wanted.type())) wanted = engine::Value::text(engine::rtrim(wanted.toText()));
        return [=](const engine::Cursor &c, int recno) {
            // The position is looked up on each call because the test receives the cursor as an
            // argument. An unknown field matches no row.
            const int index = c.fieldIndex(field);
            if (index < 0) return false;
            const engine::Value &column = c.valueAt(recno, index);
            // Each row starts from a fresh copy: the captured value is constant inside the lambda,
            // and the conversion below depends on the column's type.
            engine::Value v = wanted;
            if (next && part && engine::isTextType(v.type())) {
                // The text is read as the column's type before it is compared.
                const engine::Type t = c.fields()[std::size_t(index)].type;
                if (engine::isNumericType(t)) v = engine::Value::number(engine::leadingNumber(v.toText(), decimalPoint));
                else if (t == engine::Type::Date) v = engine::Value::date(engine::parseDate(v.toText().trimmed()));
            }
            // For the first match, FLD "AB" accepts only "AB" while PART "AB" also accepts "ABC".
            // The continuation passes neither flag, so after FLD has found "AB" the next match may
            // well be "ABC".
            if (!next) return fieldMatches(column, v, !part, part);
            return fieldMatches(column, v, false, false);
        };
    }
    return {};
}

/// The condition on the table of a search mode, with the meaning the row test gives it.
std::optional<engine::FeedCondition> tableTest(const engine::Cursor &c, const ParamObject &sp, bool next, QChar decimalPoint)
{
    // The branches here mirror those of rowTest and have to change together with them, or a cursor
    // read in chunks would find other rows than one held whole. An empty result means that the
    // search runs on the row test alone.
    const QString mode = textOf(sp, "searchmode").trimmed().toUpper();
    const QString field = textOf(sp, "searchfld").trimmed();
    if (mode == QLatin1String("OBJID")) {
        ParamRef id = sp.object(QStringLiteral("ObjId"));
        if (!id || id->isEmpty()) return std::nullopt;
        engine::FeedCondition all;
        for (const ParamObject::Member &m : id->members()) {
            const auto one = c.fieldCondition(c.fieldIndex(m.name), m.value, engine::FieldMatch::Equal);
            // One member the table cannot test drops the whole condition. Leaving out just that
            // member would let through rows that the row test refuses.
            if (!one) return std::nullopt;
            // Two members give "(first) AND (second)"; the parameters are appended in the same
            // order as the pieces of text they belong to.
            all.sql += (all.sql.isEmpty() ? QString() : QStringLiteral(" AND ")) + QStringLiteral("(%1)").arg(one->sql);
            all.params.insert(all.params.end(), one->params.begin(), one->params.end());
        }
        return all;
    }
    if (mode == QLatin1String("EXP")) {
        auto e = engine::Expression::parse(textOf(sp, "searchexp"));
        return e ? c.tableCondition(*e) : std::nullopt;
    }
    if ((mode != QLatin1String("FLD") && mode != QLatin1String("PART")) || field.isEmpty()) return std::nullopt;
    const int index = c.fieldIndex(field);
    // The row test still exists in this case and refuses each row, so the search ends without a
    // match.
    if (index < 0) return std::nullopt;
    engine::Value v = sp.value(QStringLiteral("searchval"));
    const bool part = mode == QLatin1String("PART");
    const engine::Type t = c.fields()[std::size_t(index)].type;
    if (part && !next && engine::isTextType(v.type())) v = engine::Value::text(engine::rtrim(v.toText()));
    if (next && part && engine::isTextType(v.type())) {
        // The same conversion as in the row test. It has to come before the kind of match is
        // chosen, since it can turn a text into a number or a date.
        if (engine::isNumericType(t)) v = engine::Value::number(engine::leadingNumber(v.toText(), decimalPoint));
        else if (t == engine::Type::Date) v = engine::Value::date(engine::parseDate(v.toText().trimmed()));
    }
    // FLD finds the same text as the cursor holds it; PART and the next match of either find
    // the texts that begin with the value; other types are equal.
    const bool textColumn = engine::isTextType(t) && engine::isTextType(v.type());
    // The choice uses the converted value: a repeated PART search for "12" in a numeric column now
    // holds a number, so it becomes Equal and not StartsWith.
    const engine::FieldMatch match = !textColumn ? engine::FieldMatch::Equal
                                     : (!next && !part) ? engine::FieldMatch::Same
                                                        : engine::FieldMatch::StartsWith;
    return c.fieldCondition(index, v, match);
}

// A table condition is built only when there is a row test, so callers need to check the row
// member alone to know whether the request can be searched.
ModeSearch searchOf(const engine::Cursor &c, const ParamObject &sp, bool next, QChar decimalPoint)
{
    ModeSearch s{rowTest(sp, next, decimalPoint), std::nullopt};
    if (s.row) s.table = tableTest(c, sp, next, decimalPoint);
    return s;
}

// Both calls give the cursor the row test; the table condition goes along when there is one.
bool locateBy(engine::Cursor &c, const ModeSearch &s, bool fromCurrent)
{
    if (s.table) return c.locate(engine::Cursor::Search{s.row, *s.table}, fromCurrent);
    return c.locate(s.row, fromCurrent);
}

} // namespace

// False covers three cases: no cursor for the alias, a request that searches nothing, and no
// matching row.
bool xdestd2::finddata(const ParamObject &sp)
{
    const QString given = textOf(sp, "alias").trimmed();
    const QString alias = given.isEmpty() ? getdefaultalias() : given.toUpper();
    engine::Cursor *c = cursorOf(alias);
    if (!c) return false;
    const ModeSearch search = searchOf(*c, sp, false, session_->settings().decimalPoint);
    if (!search.row) return false;
    // A search of the cursor, so that its continuation (the browse window's F8) goes on with it;
    // a cursor that reads its table in chunks asks the table for the match.
    return locateBy(*c, search, false);
}

bool xdestd2::findnextdata(const ParamObject &sp)
{
    const QString given = textOf(sp, "alias").trimmed();
    const QString alias = given.isEmpty() ? getdefaultalias() : given.toUpper();
    engine::Cursor *c = cursorOf(alias);
    if (!c) return false;
    const ModeSearch search = searchOf(*c, sp, true, session_->settings().decimalPoint);
    // Checked before the cursor is moved, so a request that cannot be searched leaves the position
    // alone.
    if (!search.row) return false;
    // Steps off the present match first; a search from the current row would otherwise stop on the
    // same row again.
    movenext(alias);
    if (locateBy(*c, search, true)) return true;
    moveprev(alias);
    return false;
}

// Only hands the condition to the adapter; no rows are requested here. An unknown mode, or FLD and
// PART without a field, passes an empty condition in place of the earlier one.
void xdestd2::filterdata(const ParamObject &sp)
{
    const QString given = textOf(sp, "alias").trimmed();
    const datasourceentry *e = entry(given.isEmpty() ? getdefaultalias() : given);
    if (!e || !e->adapter) return;
    const QString mode = textOf(sp, "searchmode").trimmed().toUpper();
    const QString field = textOf(sp, "searchfld").trimmed();
    Condition condition;
    if (mode == QLatin1String("OBJID")) {
        if (ParamRef id = sp.object(QStringLiteral("ObjId"))) condition = e->adapter->idtofilter(id->values(), QStringLiteral("T"));
    } else if (mode == QLatin1String("EXP")) {
        condition.sql = textOf(sp, "searchexp");
    } else if (mode == QLatin1String("FLD") && !field.isEmpty()) {
        engine::PropertyBag values;
        values.set(field, sp.value(QStringLiteral("searchval")));
        condition = e->adapter->objtofilter(values);
    } else if (mode == QLatin1String("PART") && !field.isEmpty()) {
        // The rows whose value begins with the typed text, its trailing blanks left out.
        engine::Value v = sp.value(QStringLiteral("searchval"));
        if (engine::isTextType(v.type())) v = engine::Value::text(engine::rtrim(v.toText()));
        condition = e->adapter->parttofilter(field, v);
    }
    e->adapter->setfilter(condition);
}

// Returns 1 when result was filled and 0 otherwise, and in the second case result is left as it
// came. A missing format means OBJECT, but one that is present and blank matches no branch and
// gives 0.
int xdestd2::getdata(const ParamObject &request, ParamObject &result)
{
    const QString retmode = textOf(request, "retmode").trimmed().toUpper();
    const QString format = request.has(QStringLiteral("format")) ? textOf(request, "format").trimmed().toUpper() : QStringLiteral("OBJECT");
    const QString given = textOf(request, "alias").trimmed();
    const QString alias = given.isEmpty() ? getdefaultalias() : given.toUpper();
    const engine::Cursor *c = cursorOf(alias);
    if (!c) return 0;
    if (format == QLatin1String("OBJECT")) {
        // Only the beginning of the mode is compared, so a longer mode starting with FLD is served
        // here too.
        if (retmode.startsWith(QLatin1String("FLD"))) {
            const QString field = textOf(request, "fldname").trimmed();
            const auto v = c->value(field);
            if (!v) return 0;
            result.set(field, *v);
            return 1;
        }
        if (retmode == QLatin1String("RC")) {
            if (c->fieldCount() == 0) return 0;
            // The fields of the current row are copied one by one under their own names.
            for (int i = 0; i < c->fieldCount(); ++i) result.set(c->fields()[std::size_t(i)].name, c->value(i));
            return 1;
        }
        return 0;
    }
    if (format == QLatin1String("XML")) {
        // The whole cursor is written out, and retmode plays no part in this format.
        result.set(QStringLiteral("data"), engine::Value::memo(engine::cursorToXml(*c, alias.toLower(), true)));
        return 1;
    }
    return 0;
}

// Answers true only when the check really ran and found no such row. OBJID and PART are not
// accepted here and give false.
bool xdestd2::chkisunique(const ParamObject &sp)
{
    const QString given = textOf(sp, "alias").trimmed();
    const QString alias = given.isEmpty() ? getdefaultalias() : given.toUpper();
    const datasourceentry *e = entry(alias);
    if (!e || !e->adapter) return false;
    const QString mode = textOf(sp, "searchmode").trimmed().toUpper();
    const QString field = textOf(sp, "searchfld").trimmed();
    Condition condition;
    if (mode == QLatin1String("EXP")) {
        condition.sql = textOf(sp, "searchexp");
    } else if (mode == QLatin1String("FLD") && !field.isEmpty()) {
        engine::PropertyBag values;
        values.set(field, sp.value(QStringLiteral("searchval")));
        condition = e->adapter->objtofilter(values);
        const QString keyMode = e->adapter->keyfieldvalueretreivemode.trimmed().toUpper();
        if (keyMode == QLatin1String("C") || keyMode == QLatin1String("A")) {
            // The row being edited does not count against itself.
            const Condition own = e->adapter->idtofilter(getobjid(alias)->values(), QStringLiteral("T"));
            if (!own.isEmpty()) {
                condition.sql = condition.sql + QStringLiteral(" AND NOT (") + own.sql + QLatin1Char(')');
                // The parameters go at the end because the text that uses them was added at the
                // end.
                condition.params.insert(condition.params.end(), own.params.begin(), own.params.end());
            }
        }
    } else {
        return false; // no condition to test: nothing can be called unique
    }
    // Tells "no such row" apart from "the query failed". Without it a failed check would leave
    // exists false and the value would pass as unique.
    bool ran = false;
    const bool exists = e->adapter->chkifexist(condition, &ran);
    if (!ran) {
        fault(QStringLiteral("The uniqueness of a value in %1 cannot be checked: %2").arg(alias, e->adapter->lastError()));
        return false;
    }
    return !exists;
}

} // namespace component
