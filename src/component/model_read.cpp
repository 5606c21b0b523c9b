/*
 * Finds the rows of a model's data sources, reads them and moves among them, and keeps each slave
 * in step with its master's current row. A read hook pair wraps `dataread` and `datareload`;
 * beneath them `_read` and `_reload` query one adapter or fill one embedded list, then follow
 * `RefIntRules` down to the slaves. A rule's condition is text whose merges are evaluated against
 * the session's current rows, so a master has to be read and positioned before its slaves. A
 * condition that cannot be merged empties the slaves instead of leaving old rows in them. Rules
 * are compared with upper-case aliases by exact match, so their `Master` and `Slave` must be in
 * upper case.
 */
#include "model.h"

#include "xcastd2.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/cursorxmlio.h"
#include "engine/datasession.h"
#include "engine/expression.h"
#include "shell/app.h"
#include "shell/db.h"

namespace component {

namespace {

/// Names `ALIAS.FIELD` as the current row of that cursor of the session.
class SessionResolver : public engine::FieldResolver {
public:
    explicit SessionResolver(engine::DataSession &s) : session_(s) {}
    std::optional<engine::Value> field(const QString &alias, const QString &name) const override
    {
        // A name without an alias is left unresolved here, so a merge has to say which cursor it
        // means, as in `<<M.ID>>`.
        if (alias.isEmpty()) return std::nullopt;
        const engine::Cursor *c = session_.cursor(alias);
        return c ? c->value(name) : std::nullopt;
    }

private:
    engine::DataSession &session_;
};

QString upperTrim(const QString &s) { return s.trimmed().toUpper(); }

} // namespace

// The session is taken once, here; a later change of the current session does not move the model
// to another one.
xdestd2::xdestd2(QObject *parent) : QObject(parent), session_(&engine::DataSession::current()) {}

xdestd2::~xdestd2() = default;

void xdestd2::Init(const ParamObject *params)
{
    initsect1();
    if (params) parseparam(*params);
    // `autoconfig` is a Qt property that the parameters may set, so it is tested only after they
    // are applied. The rules are in place by the time `initsect2` runs.
    if (autoconfig) configure();
    initsect2();
}

void xdestd2::configure(const modelconfigdata *config) { RefIntRules = (config ? *config : configdata).RefIntRules; }

// The model becomes the adapter's Qt parent and so deletes it with itself. Adding an entry may
// move the stored ones, so a pointer got earlier from `entry` must not be used afterwards.
void xdestd2::adddatasource(datasourceentry e)
{
    e.alias = upperTrim(e.alias);
    if (e.adapter) e.adapter->setParent(this);
    datasources_.push_back(std::move(e));
}

datasourceentry *xdestd2::entry(const QString &alias)
{
    const QString key = upperTrim(alias);
    for (datasourceentry &e : datasources_)
        if (e.alias == key) return &e;
    return nullptr;
}

// An entry with an adapter answers with the adapter's cursor, even a null one. The session is
// asked only for the rest: embedded lists and cursors that are no data source of this model.
engine::Cursor *xdestd2::cursorOf(const QString &alias) const
{
    const QString key = upperTrim(alias);
    for (const datasourceentry &e : datasources_)
        if (e.alias == key && e.adapter) return e.adapter->cursor();
    return session_->cursor(key);
}

engine::Connection *xdestd2::connection() const
{
    const auto &db = shell::oapp().db;
    return db ? &db->connection() : nullptr;
}

QString xdestd2::getdefaultalias() const { return datasources_.empty() ? QString() : datasources_.front().alias; }

std::vector<columninfo> xdestd2::datasourcecolumns(const QString &alias) const
{
    std::vector<columninfo> out;
    const engine::Cursor *c = cursorOf(alias);
    if (!c) return out;
    for (const engine::FieldDef &f : c->fields())
        out.push_back({f.name.toUpper(), engine::typeLetter(f.type), f.width, f.decimals});
    return out;
}

DataSourceProp xdestd2::getdatasourceprop(const QString &alias, const QString &name)
{
    const QString key = upperTrim(alias);
    const QString prop = upperTrim(name);
    // The column properties are answered before the entry is looked up, since they also serve
    // cursors that have no entry in the model.
    if (prop == QLatin1String("COLNAMES") || prop == QLatin1String("COLUMNNAMES")) {
        QStringList names;
        for (const columninfo &c : datasourcecolumns(key)) names << c.name;
        return DataSourceProp::ofNames(names);
    }
    if (prop == QLatin1String("COLUMNS")) {
        ColumnCollection columns;
        for (const columninfo &c : datasourcecolumns(key)) {
            ParamRef column = ParamObject::create();
            column->set(QStringLiteral("name"), engine::Value::text(c.name));
            column->set(QStringLiteral("type"), engine::Value::text(QString(c.type)));
            column->set(QStringLiteral("width"), engine::Value::integer(c.width));
            column->set(QStringLiteral("decimals"), engine::Value::integer(c.decimals));
            columns.set(c.name, column);
        }
        return DataSourceProp::ofColumns(std::move(columns));
    }
    const datasourceentry *e = entry(key);
    if (!e) return engine::Value();
    if (prop == QLatin1String("ADAPTER")) return DataSourceProp::ofObject(e->adapter);
    if (prop == QLatin1String("CANNAVIGATE")) {
        bool can = e->cannavigate;
        // An entry may navigate only if each entry naming it as `parentalias` may too, and so on
        // down. With B naming A as its parent and B's flag false, A answers false although its own
        // flag is true, and moves on A are refused. The alias test keeps an entry that names
        // itself from asking itself without end.
        for (const datasourceentry &child : datasources_)
            if (upperTrim(child.parentalias) == key && child.alias != key)
                can = can && getdatasourceprop(child.alias, prop).toBool();
        return engine::Value::logical(can);
    }
    if (prop == QLatin1String("UPDATED") || prop == QLatin1String("LUPDATED")) return engine::Value::logical(e->updated);
    if (prop == QLatin1String("DATAMANMODE") || prop == QLatin1String("NDATAMANMODE")) return engine::Value::integer(e->datamanmode);
    if (prop == QLatin1String("ALIAS")) return engine::Value::text(e->alias);
    if (prop == QLatin1String("EMBEDED")) return engine::Value::logical(e->embeded);
    if (prop == QLatin1String("SOURCE")) return engine::Value::text(e->source);
    if (prop == QLatin1String("FIELDS")) return engine::Value::text(e->fields);
    if (prop == QLatin1String("STARTNUMOFREC")) return engine::Value::integer(e->startnumofrec);
    if (prop == QLatin1String("SAVEFILTER")) return engine::Value::text(e->savefilter);
    if (prop == QLatin1String("PARENTALIAS")) return engine::Value::text(e->parentalias);
    if (prop == QLatin1String("MULTISELECT")) return engine::Value::logical(e->multiselect);
    return engine::Value();
}

// Takes fewer names than `getdatasourceprop` reads: ADAPTER, ALIAS, EMBEDED, SOURCE and FIELDS are
// left unchanged. An unknown alias or name still answers true, so the result does not tell whether
// anything was set.
bool xdestd2::setdatasourceprop(const QString &alias, const QString &name, const engine::Value &value)
{
    datasourceentry *e = entry(alias);
    if (!e) return true;
    const QString prop = upperTrim(name);
    if (prop == QLatin1String("UPDATED") || prop == QLatin1String("LUPDATED")) e->updated = value.toBool();
    else if (prop == QLatin1String("DATAMANMODE") || prop == QLatin1String("NDATAMANMODE")) e->datamanmode = int(value.toNumber());
    else if (prop == QLatin1String("LCANNAVIGATE") || prop == QLatin1String("CANNAVIGATE")) e->cannavigate = value.toBool();
    else if (prop == QLatin1String("PARENTALIAS")) e->parentalias = value.toText();
    else if (prop == QLatin1String("MULTISELECT")) e->multiselect = value.toBool();
    else if (prop == QLatin1String("SAVEFILTER")) e->savefilter = value.toText();
    else if (prop == QLatin1String("STARTNUMOFREC")) e->startnumofrec = int(value.toNumber());
    return true;
}

// When several rules name the same slave, the first one supplies the condition and join used in
// `_read`, whichever rule led there.
const refintrule *xdestd2::getruleobj(const QString &alias) const
{
    for (const refintrule &r : RefIntRules)
        if (r.Slave == alias) return &r;
    return nullptr;
}

QString xdestd2::getmaster(const QString &alias) const
{
    const refintrule *r = getruleobj(alias);
    return r ? r->Master : QString();
}

// Matches the adapter's own `Alias`, not the entry's, and stops at the first match. Without a
// match the object has no members; without a cursor or a value, the key column is still listed,
// with an empty value.
ParamRef xdestd2::getobjid(const QString &alias) const
{
    const QString key = upperTrim(alias);
    ParamRef id = ParamObject::create();
    for (const datasourceentry &e : datasources_) {
        if (!e.adapter || upperTrim(e.adapter->Alias) != key) continue;
        const engine::Cursor *c = e.adapter->cursor();
        for (const QString &part : e.adapter->KeyFieldList.split(QLatin1Char(','))) {
            const QString field = part.trimmed();
            if (field.isEmpty()) continue;
            id->set(field, c ? c->value(field).value_or(engine::Value()) : engine::Value());
        }
        break;
    }
    return id;
}

// Copies the text between merges and puts a `?` for each merge, its value going to `params` in the
// same order. `C='<<M.C>>'` has the marks at 3 and 8: `C=` is copied, `M.C` is evaluated, and the
// scan resumes at 11, past the closing quote, giving `C=?`. Binding the value keeps quotes inside
// it from becoming part of the SQL.
std::optional<Condition> xdestd2::textmerge(const QString &text, QString *failure) const
{
    Condition out;
    SessionResolver resolver(*session_);
    engine::EvalContext ctx{&resolver, session_->settings().exact};
    int pos = 0;
    while (pos < text.size()) {
        const int open = text.indexOf(QLatin1String("<<"), pos);
        const int close = open < 0 ? -1 : text.indexOf(QLatin1String(">>"), open + 2);
        // A `<<` without a closing `>>` is no merge; the rest of the text is kept as it stands.
        if (open < 0 || close < 0) {
            out.sql += text.mid(pos);
            break;
        }
        // A merge written inside quotes ('<<X>>') stands for a literal: the quotes go with it.
        const bool quoted = open > pos && text.at(open - 1) == QLatin1Char('\'') && close + 2 < text.size()
                            && text.at(close + 2) == QLatin1Char('\'');
        out.sql += text.mid(pos, (quoted ? open - 1 : open) - pos);
        const QString expression = text.mid(open + 2, close - open - 2);
        QString why;
        engine::Value v;
        if (auto e = engine::Expression::parse(expression, &why)) v = e->evaluate(ctx, &why);
        if (!why.isEmpty()) {
            // An empty text in its place would select other rows than the rule means.
            if (failure) *failure = QStringLiteral("<<%1>>: %2").arg(expression, why);
            return std::nullopt;
        }
        // Trailing blanks are dropped from a text value before it is bound: `ab` followed by two
        // blanks is compared as `ab`.
        if (engine::isTextType(v.type())) v = engine::Value::text(engine::rtrim(v.toText()));
        out.sql += QLatin1Char('?');
        out.params.push_back(v);
        pos = close + 2 + (quoted ? 1 : 0);
    }
    return out;
}

// Only the report is limited to once per text; the merge is tried again on each call, so the rule
// works again as soon as its expressions can be evaluated. An empty rule text merges to an empty
// condition, which is not a failure.
std::optional<Condition> xdestd2::mergedrule(const refintrule &rule)
{
    const QString text = rule.SFilterExp.trimmed();
    QString why;
    std::optional<Condition> merged = textmerge(text, &why);
    if (!merged && !reportedmerges_.contains(text)) {
        reportedmerges_ << text;
        fault(QStringLiteral("Uvjet podataka %1 ne može se složiti (%2); podaci se ne čitaju.").arg(rule.Slave, why));
    }
    return merged;
}

// Goes down through all slaves whatever their `Read` and `Move` flags say, since rows left at any
// level would belong to another master row.
void xdestd2::readnothing(const QString &alias)
{
    datasourceentry *e = entry(alias);
    if (!e) return;
    if (e->embeded) {
        readEmbedded(*e);
    } else if (e->adapter) {
        // A condition no row meets keeps a reload from bringing rows back.
        e->adapter->setfilter(Condition{QStringLiteral("1 = 0"), {}});
        e->adapter->Nodata = false;
        e->adapter->requery(true);
    }
    for (const refintrule &rule : std::vector<refintrule>(RefIntRules))
        if (rule.Master == e->alias) readnothing(rule.Slave);
}

// A refusal by `beforeread` ends the call without `afterread`; once past it, `afterread` runs for
// a failed read too and is told the result.
bool xdestd2::dataread(const QString &alias, const ParamObject &objId)
{
    const QString key = upperTrim(alias);
    if (!beforeread(key)) return false;
    const datasourceentry *e = entry(key);
    Condition filter;
    if (e && e->adapter) filter = e->adapter->idtofilter(objId.values(), QStringLiteral("T"));
    const bool ok = _read(key, filter, false);
    afterread(key, ok);
    return ok;
}

// With `mustRead` a slave is queried even if its rule has `Read` false. `dataread` starts with
// false, so the first level obeys its rules, while everything below a slave that is read is read
// as well.
bool xdestd2::_read(const QString &alias, const Condition &filter, bool mustRead)
{
    datasourceentry *e = entry(alias);
    if (!e) return false;
    if (e->embeded) {
        if (!readEmbedded(*e)) return false;
    } else {
        if (!e->adapter) return false;
        const refintrule *rule = getruleobj(e->alias);
        if (rule && rule->SJoin && !rule->SJoin->empty()) e->adapter->setjoin(rule->SJoin);
        const QString r = rule ? rule->SFilterExp.trimmed() : QString();
        Condition condition;
        if (!r.isEmpty()) {
            const std::optional<Condition> merged = mergedrule(*rule);
            if (!merged) {
                // The rows of the earlier master row are cleared from this slave and those below
                // it before the failure is returned.
                readnothing(e->alias);
                return false;
            }
            condition = *merged;
            if (!filter.isEmpty()) {
                // The parentheses hold an OR of the rule together: `A = ? OR B = ?` with `T.ID =
                // ?` gives `( A = ? OR B = ? ) AND T.ID = ?`. The rule's values must stay ahead of
                // the filter's, because the marks are matched by position.
                condition.sql = QStringLiteral("( ") + condition.sql + QStringLiteral(" ) AND ") + filter.sql;
                condition.params.insert(condition.params.end(), filter.params.begin(), filter.params.end());
            }
        } else {
            condition = filter;
        }
        e->adapter->setfilter(condition);
        e->adapter->Nodata = false;
        // A failed query has shown its message; the slaves are not read from what it left.
        if (!e->adapter->requery(true)) return false;
    }
    const QString master = e->alias;
    bool ok = true;
    for (const refintrule &rule : std::vector<refintrule>(RefIntRules)) {
        if (rule.Master != master) continue;
        // `_read` stands before `&& ok` so that the remaining slaves are still read after one has
        // failed. Slaves receive `filter`, not the combined condition, and add their own rule's
        // condition to it.
        if (rule.Read || mustRead) ok = _read(rule.Slave, filter, true) && ok;
        else movefirst(rule.Slave);
    }
    return ok;
}

// Rebuilds the list from the XML in the master's current row, so the master must already stand on
// the wanted row. Rows in the list that were not written back to the memo are lost.
bool xdestd2::readEmbedded(datasourceentry &e)
{
    const int dot = e.source.lastIndexOf(QLatin1Char('.'));
    engine::Cursor *c = session_->cursor(e.alias);
    if (!c) {
        // The selected alias is noted before the cursor is made and selected again afterwards,
        // also on failure, so callers find their work area unchanged.
        const QString selected = session_->selectedAlias();
        QString why;
        c = session_->create(e.alias, e.fields, &why);
        session_->select(selected);
        if (!c) {
            fault(QStringLiteral("The embedded list %1 cannot be made: %2").arg(e.alias, why));
            return false;
        }
    } else {
        c->zap();
    }
    if (dot > 0) {
        const engine::Cursor *master = cursorOf(e.source.left(dot));
        const QString xml = master ? master->value(e.source.mid(dot + 1)).value_or(engine::Value()).toText() : QString();
        QString why;
        // An empty memo counts as an empty list; only XML that cannot be read is a failure, and
        // then no blank rows are added.
        if (!xml.trimmed().isEmpty() && !engine::appendAttributeXmlToCursor(*c, xml, &why)) {
            fault(QStringLiteral("The embedded list %1 cannot be read: %2").arg(e.alias, why));
            c->goTop();
            return false;
        }
    }
    // The bound is inclusive: with `startnumofrec` 3 and one row read, i runs 1, 2, 3 and the list
    // ends with four rows. With 0 an empty list gets one blank row; a list already longer than the
    // count gets none.
    for (int i = c->recordCount(); i <= e.startnumofrec; ++i)
        if (!c->append()) return false;
    c->goTop();
    return true;
}

bool xdestd2::datareload(const QString &alias)
{
    const QString key = upperTrim(alias);
    if (!beforereload(key)) return false;
    const bool ok = _reload(key);
    afterreload(key, ok);
    return ok;
}

// Sets no new filter on the alias itself, so its adapter repeats the condition of the last read.
// The slaves are merged anew, because the query may have left the master on another row.
bool xdestd2::_reload(const QString &alias)
{
    datasourceentry *e = entry(alias);
    if (!e) return false;
    if (e->embeded) return readEmbedded(*e);
    if (!e->adapter) return false;
    e->adapter->Nodata = false;
    if (!e->adapter->requery(false)) return false;
    bool ok = true;
    for (const refintrule &rule : std::vector<refintrule>(RefIntRules)) {
        if (rule.Master != e->alias) continue;
        // A slave whose rule does not read keeps its rows and only returns to the top, which in
        // turn moves its own slaves.
        if (!rule.Read) {
            movefirst(rule.Slave);
            continue;
        }
        const std::optional<Condition> merged = mergedrule(rule);
        if (merged) ok = _read(rule.Slave, *merged, true) && ok;
        else {
            readnothing(rule.Slave);
            ok = false;
        }
    }
    return ok;
}

// `how` is 0 first, 1 last, 2 next and anything else previous. With `onlyChildren` the cursor
// stays where it is and just the slaves follow. False means that navigation is refused; a missing
// cursor still answers true.
bool xdestd2::moveCursor(const QString &alias, int how, bool onlyChildren)
{
    const QString key = upperTrim(alias);
    if (!getdatasourceprop(key, QStringLiteral("CANNAVIGATE")).toBool()) return false;
    if (!onlyChildren) {
        if (engine::Cursor *c = cursorOf(key)) {
            switch (how) {
            case 0: c->goTop(); break;
            case 1: c->goBottom(); break;
            case 2:
                // Moving on from the last row stays on it: from row 3 of 3 the skip reaches end of
                // file and `goBottom` returns to row 3. The previous move does the same at the
                // top.
                if (!c->eof()) c->skip(1);
                if (c->eof()) c->goBottom();
                break;
            default:
                if (!c->bof()) c->skip(-1);
                if (c->bof()) c->goTop();
                break;
            }
        }
    }
    // The slaves start at their first row whichever way the master moved, since they now belong to
    // another master row.
    moveinchildren(key, QStringLiteral("F"));
    return true;
}

bool xdestd2::movefirst(const QString &alias, bool onlyChildren) { return moveCursor(alias, 0, onlyChildren); }
bool xdestd2::movelast(const QString &alias, bool onlyChildren) { return moveCursor(alias, 1, onlyChildren); }
bool xdestd2::movenext(const QString &alias, bool onlyChildren) { return moveCursor(alias, 2, onlyChildren); }
bool xdestd2::moveprev(const QString &alias, bool onlyChildren) { return moveCursor(alias, 3, onlyChildren); }

// Follows only rules with `Move`. A slave with `Read` is queried again and `direction` is ignored
// for it; the others move within the rows they have. The answer is true even if a slave's read
// fails, so the master's move stands.
bool xdestd2::moveinchildren(const QString &alias, const QString &direction)
{
    for (const refintrule &rule : std::vector<refintrule>(RefIntRules)) {
        if (rule.Master != alias || !rule.Move) continue;
        if (rule.Read) _read(rule.Slave, Condition{}, false);
        else if (direction == QLatin1String("F")) movefirst(rule.Slave, false);
        else if (direction == QLatin1String("P")) moveprev(rule.Slave, false);
        else if (direction == QLatin1String("N")) movenext(rule.Slave, false);
        else if (direction == QLatin1String("L")) movelast(rule.Slave, false);
    }
    return true;
}

// A set mark rises through the parents and a cleared one goes down through the children; neither
// travels the other way. This is the mark of the whole model, apart from the `updated` flag of
// each entry.
void xdestd2::setupdatedstatus(bool value, QObject *sender)
{
    if (value) {
        if (auto *p = treeAs<TreeStatus>(parent())) p->setupdatedstatus(true, sender);
    } else {
        for (QObject *child : children())
            if (auto *s = treeAs<TreeStatus>(child)) s->setupdatedstatus(false, sender);
    }
    lupdated_ = value;
}

// The model does not act on notes itself; it hands them on with the original sender, and a parent
// that takes no notes ends the way up.
void xdestd2::notifyparent(QObject *sender, const QString &note, ParamRef para)
{
    if (auto *p = treeAs<TreeNotes>(parent())) p->notifyparent(sender, note, para);
}

void xdestd2::notifychildren(QObject *sender, const QString &note, ParamRef para)
{
    for (QObject *child : children())
        if (auto *n = treeAs<TreeNotes>(child)) n->notifychildren(sender, note, para);
}

} // namespace component
