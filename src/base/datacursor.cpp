/*
 * Fills a cursor of a data session from a SELECT text and keeps the adapter tied to the cursor it
 * made. Clause setters, or the parser that splits a whole SELECT, feed `requeryca`, which builds
 * the command; `fill` takes the command as it stands. Both end in `run`, which binds the
 * `?oreferenca.name` references, queries, and then either reloads the open cursor or creates a new
 * one and prepares it for write-back. A file-wide list of live adapters lets the free `requeryca`
 * find the adapter behind an alias. `cursor()` decides whether the adapter still has a cursor, and
 * the destructor, `run` and `owning` rely on it.
 */
#include "datacursor.h"

#include "appset.h"
#include "caerrormessage.h"
#include "notices.h"
#include "querylog.h"
#include "usermessage.h"

#include "engine/propertybag.h"

#include <QRegularExpression>

#include <optional>
#include <utility>
#include <vector>

namespace base {

namespace {

using engine::Cursor;
using engine::FieldDef;
using engine::Type;
using engine::Value;

constexpr int kStopIcon = 16;
const QString kErrorTitle = QStringLiteral("Greška");

/// The live adapters, so that an alias can be traced back to the adapter that owns it.
std::vector<datacursor *> &liveAdapters()
{
    // Built on first use, so an adapter constructed during static initialisation finds the list
    // ready. The pointers are not owned: the constructor adds its adapter and the destructor takes
    // it out.
    static std::vector<datacursor *> adapters;
    return adapters;
}

bool holdsNul(const Value &v) { return v.isText() && !v.isNull() && v.toText().contains(QChar(0)); }

/// Why the engine refused a query's values before sending it, in the user's words: the
/// parameter that holds a NUL character, by its name and with the character shown.
QString refusedValueText(const QString &sql, const engine::PropertyBag *oreferenca, const std::vector<Value> &params)
{
    static const QRegularExpression reference(QStringLiteral(R"(\?\s*oreferenca\s*\.\s*([A-Za-z_][A-Za-z0-9_]*))"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString what = QStringLiteral("Upit nije izveden: ");
    const QString why = QStringLiteral(" sadrži nedopušteni znak NUL (␀); takav se tekst ne traži ni ne sprema.");
    if (oreferenca) {
        for (auto it = reference.globalMatch(sql); it.hasNext();) {
            const QString name = it.next().captured(1);
            const std::optional<Value> value = oreferenca->get(name);
            if (value && holdsNul(*value))
                return what + QStringLiteral("parametar %1 (\"%2\")").arg(name, visibleControls(value->toText())) + why;
        }
    }
    // Reached when no named property accounts for the refusal. The bound values are then named by
    // position, counted from 1, so `params[0]` is shown as "vrijednost 1".
    for (std::size_t i = 0; i < params.size(); ++i)
        if (holdsNul(params[i]))
            return what + QStringLiteral("vrijednost %1 (\"%2\")").arg(i + 1).arg(visibleControls(params[i].toText())) + why;
    // No value holds a NUL, so the message names the query text itself.
    return what + QStringLiteral("tekst upita") + why;
}

// Empty until `setDefaultCommitHandler` fills it. Each adapter copies it at construction, so a
// later change does not reach adapters that already exist.
datacursor::CommitHandler &defaultCommitHandler()
{
    static datacursor::CommitHandler handler;
    return handler;
}

bool isBlank(const QString &s) { return s.trimmed().isEmpty(); }

QString columnSchema(const std::vector<FieldDef> &fields)
{
    QStringList parts;
    parts.reserve(qsizetype(fields.size()));
    for (const FieldDef &f : fields)
        parts << QStringLiteral("%1 %2(%3,%4)").arg(f.name, engine::typeLetter(f.type)).arg(f.width).arg(f.decimals);
    return parts.join(QLatin1Char(','));
}

/// Whether rows read with the columns `fresh` fit the cursor columns `held` without loss, so
/// that a refresh can keep the cursor: same names and types, texts no wider.
bool columnsFit(const std::vector<FieldDef> &held, const std::vector<FieldDef> &fresh)
{
    // Columns are compared by position, so the same columns in another order do not fit.
    if (held.size() != fresh.size()) return false;
    for (std::size_t i = 0; i < held.size(); ++i) {
        const FieldDef &h = held[i], &f = fresh[i];
        if (h.type != f.type || h.name.compare(f.name, Qt::CaseInsensitive) != 0) return false;
        // Only text may be narrower than the held column: a fresh width of 20 fits a held 30,
        // while 40 does not and leads to a new cursor. Other types need equal width and decimals.
        if (f.type == Type::Character ? f.width > h.width : (f.width != h.width || f.decimals != h.decimals)) return false;
    }
    return true;
}

/// The orders and filter of a cursor, to be set again on the cursor that replaces it.
struct CursorLook {
    std::vector<std::pair<QString, QString>> tags; ///< name, key expression
    QString order;
    QString filter;

    // Copies names and expressions as strings, so the look stays usable after the cursor it came
    // from is gone.
    static CursorLook of(const Cursor &c)
    {
        CursorLook look;
        for (const QString &tag : c.tagNames()) look.tags.emplace_back(tag, c.tagExpression(tag));
        look.order = c.order();
        look.filter = c.filter();
        return look;
    }
    /// Best effort: a tag or filter that names a column the new cursor lacks is left out.
    void applyTo(Cursor &c) const
    {
        for (const auto &[name, expression] : tags) c.addTag(name, expression);
        // Tags are added first because the order is looked up among them; if its tag is not there,
        // an empty order is set. The move to the top comes last, so that it follows the final
        // order and filter.
        c.setOrder(c.hasTag(order) ? order : QString());
        if (!filter.isEmpty()) c.setFilter(filter);
        c.goTop();
    }
};

} // namespace

datacursor::datacursor() : datacursor(oappset().connection, engine::DataSession::current()) {}

datacursor::datacursor(engine::Connection *connection, engine::DataSession &session)
    : connection_(connection), session_(&session), commitHandler_(defaultCommitHandler())
{
    bind();
    liveAdapters().push_back(this);
}

// `cursor()` is null for a detached cursor and for one closed by others, so only a cursor the
// adapter still owns is closed here.
datacursor::~datacursor()
{
    std::erase(liveAdapters(), this);
    if (cursor()) session_->close(cursorAlias_);
}

// Refreshes the descriptive fields only; the connection pointer stays as it is. They are a
// snapshot: a connection opened after construction shows in them once `initca` binds again,
// whereas `dialect()` asks the connection at each call.
void datacursor::bind()
{
    nconectiontype_ = 0;
    datasourcetype_.clear();
    cdatasource_.clear();
    cdriver_.clear();
    if (!connection_ || !connection_->isOpen()) return;
    if (connection_->engine() == engine::EngineKind::Native) {
        nconectiontype_ = 1;
        datasourcetype_ = QStringLiteral("NATIVE");
        cdatasource_ = connection_->nativePath();
    } else {
        nconectiontype_ = 2;
        datasourcetype_ = QStringLiteral("ODBC");
        cdatasource_ = connection_->redactedConnectionText();
        if (connection_->dialect() == engine::Dialect::PostgreSQL) cdriver_ = QStringLiteral("POSTGRESQL");
        else if (connection_->dialect() == engine::Dialect::SqlServer) cdriver_ = QStringLiteral("MSSQL");
    }
}

engine::Dialect datacursor::dialect() const
{
    return connection_ && connection_->isOpen() ? connection_->dialect() : engine::Dialect::SQLite;
}

// Going back to the previous condition works as a swap: with cwhere "a=1" and clastwhere "b=2",
// passing `clastwhere()` leaves cwhere "b=2" and clastwhere "a=1". Without the copy, the first
// move would overwrite the text being passed in.
void datacursor::setCwhere(const QString &text)
{
    QString value = text; // `text` may be clastwhere_ itself
    clastwhere_ = std::move(clauses_.cwhere);
    clauses_.cwhere = std::move(value);
}

void datacursor::setChaving(const QString &text)
{
    QString value = text; // `text` may be clasthaving_ itself
    clasthaving_ = std::move(clauses_.chaving);
    clauses_.chaving = std::move(value);
}

void datacursor::setCorderby(const QString &text)
{
    QString value = text; // `text` may be clastorderby_ itself
    clastorderby_ = std::move(clauses_.corderby);
    clauses_.corderby = std::move(value);
}

void datacursor::setCsqlparserstring(const QString &text)
{
    csqlparserstring_ = text;
    sqlparser(text);
}

// Uses the setters, so the WHERE, HAVING and ORDER BY held before move to their clast fields. A
// warning is shown but the parsed clauses are still taken. The permanent condition and the
// q7marker switch are left alone.
void datacursor::sqlparser(const QString &text)
{
    QString warning;
    const SqlClauses parsed = base::sqlparser(text, &warning);
    if (!warning.isEmpty()) messageBox(warning);
    setCselect(parsed.cselect);
    setCfrom(parsed.cfrom);
    setCwhere(parsed.cwhere);
    setChaving(parsed.chaving);
    setCgroupby(parsed.cgroupby);
    setCorderby(parsed.corderby);
    clauses_.climit = parsed.climit;
    clauses_.cfieldwithdlimit = parsed.cfieldwithdlimit;
}

QString datacursor::quotefiller(const QString &text) const
{
    QString warning;
    const QString out = base::quotefiller(text, &warning);
    if (!warning.isEmpty()) messageBox(warning);
    return out;
}

QString datacursor::removechr13(const QString &text) const { return RemoveChr13(text, dialect()); }

// An empty select list counts as success without a fill. The property messages only inform: after
// them the method still goes on to the query.
bool datacursor::initca()
{
    bind();
    if (isBlank(clauses_.cselect)) return true;
    if (isBlank(clauses_.cfrom)) messageBox(QStringLiteral("Properties *CFROM* je prazan!"), kStopIcon, kErrorTitle);
    if (!ckeyfield_.isEmpty() && cupdatetable_.isEmpty())
        messageBox(QStringLiteral("Properties *CUPDATETABLE* je prazan!"), kStopIcon, kErrorTitle);
    // A key field is not required here; `buildautoupdate` runs for an update table alone too.
    if (!cupdatetable_.isEmpty()) buildautoupdate(cupdatetable_);
    return requeryca();
}

// Overwrites any command set through `setSelectCmd`. A refresh needs an open cursor under the
// present alias: after `setAlias` changed "a" to "b", the fill creates "b" and `run` closes "a",
// without carrying over its orders and filter.
bool datacursor::requeryca(bool lforcefill)
{
    selectCmd_ = requerycaText(clauses_, dialect());
    const bool sameAlias = cursor() && cursorAlias_.compare(alias_, Qt::CaseInsensitive) == 0;
    return run(sameAlias && !lforcefill ? FillMode::Refresh : FillMode::Create);
}

// Uses create mode even when a cursor is open, so orders and filter are not carried over.
bool datacursor::fill() { return run(FillMode::Create); }

engine::Cursor *datacursor::cursor() const
{
    if (!cursor_ || detached_) return nullptr;
    // The cursor may have been closed by others since; only a pointer still held by the session
    // under the alias it was made with is ours.
    return session_->cursor(cursorAlias_) == cursor_ ? cursor_ : nullptr;
}

// The data session is not told. The next fill that creates a cursor clears the flag and the
// adapter owns a cursor again.
void datacursor::detach()
{
    detached_ = true;
    cursor_ = nullptr;
}

// Expects `lastError_` to be set already, since the report receives the adapter itself. It returns
// false so that callers can end with `return failQuery()`.
bool datacursor::failQuery()
{
    caerrormessage(*this);
    return false;
}

// The checks, the binding and the query all come before the cursor is touched, so a failure in any
// of them leaves the rows of an open cursor in place.
bool datacursor::run(FillMode mode)
{
    lastError_.clear();
    lastErrorCode_.clear();
    Cursor *held = cursor();
    if (held && held->hasPendingChanges()) {
        // Filling again would drop changes that were never written.
        lastError_ = QStringLiteral("Alias %1 ima nespremljene promjene").arg(cursorAlias_);
        messageBox(lastError_ + QStringLiteral(" !"), kStopIcon, kErrorTitle);
        return false;
    }
    QString boundSql;
    std::vector<Value> params;
    if (!bindParameterReferences(selectCmd_, oreferenca_, boundSql, params, &lastError_)) return failQuery();
    if (!connection_ || !connection_->isOpen()) {
        lastError_ = QStringLiteral("nema otvorene veze s bazom podataka");
        return failQuery();
    }

    const QTime start = QTime::currentTime();
    auto result = connection_->query(boundSql, params);
    if (!result && connection_->lastFailureWasRefusedValue()) {
        // Bad input, not a failed query: the user is told why and the program goes on.
        lastError_ = refusedValueText(selectCmd_, oreferenca_, params);
        messageBox(lastError_, kStopIcon, kErrorTitle);
        return false;
    }
    if (!result) {
        lastError_ = connection_->lastError();
        lastErrorCode_ = connection_->lastErrorCode();
        return failQuery();
    }
    // Counted before the rows are moved into the cursor, because the timing log needs the number
    // afterwards.
    const int rows = int(result->rows.size());
    // `held` is the cursor under the present alias in refresh mode, as `requeryca` has checked
    // that. Columns that do not fit fall through to a new cursor, which then gets the old orders
    // and filter.
    if (mode == FillMode::Refresh && held && columnsFit(held->fields(), result->fields)) {
        held->zap();
        if (!held->loadRows(std::move(result->rows), result->fields, result->fitted, &lastError_)) return failQuery();
    } else {
        std::optional<CursorLook> look;
        // Has to be read before the old cursor is closed or replaced below.
        if (mode == FillMode::Refresh && held) look = CursorLook::of(*held);
        // The adapter owns one cursor: one left under an alias it no longer has goes.
        if (held && cursorAlias_.compare(alias_, Qt::CaseInsensitive) != 0) session_->close(cursorAlias_);
        Cursor *c = session_->create(alias_, result->fields);
        if (!c) {
            lastError_ = QStringLiteral("kursor nema aliasa");
            return failQuery();
        }
        cursor_ = c;
        // Kept apart from `alias_`, which `setAlias` may change while this cursor is open; lookups
        // and closing need the alias it was opened under.
        cursorAlias_ = c->alias();
        detached_ = false;
        if (!c->loadRows(std::move(result->rows), result->fields, result->fitted, &lastError_)) {
            // A cursor that could not be loaded is not left open in the session.
            session_->close(cursorAlias_);
            cursor_ = nullptr;
            return failQuery();
        }
        if (look) look->applyTo(*c);
        // Runs for new cursors only. A refreshed cursor keeps the buffering and key source it was
        // given, so a changed update table or key field takes effect with the next new cursor.
        prepareCursor(*c);
    }
    // Read from the cursor, not from the result: after a refresh that brought a text column of
    // width 20 into a held 30, the schema still says 30.
    cursorSchema_ = columnSchema(cursor_->fields());
    if (writelog_) appendQueryTimeLog(name_, alias_, selectCmd_, start, QTime::currentTime(), rows);
    return true;
}

void datacursor::prepareCursor(Cursor &c)
{
    if (!isUpdatable()) return;
    c.setBufferMode(engine::BufferMode::Table);
    // When the SELECT does not return the key field the cursor stays table-buffered but gets no
    // key source.
    const int key = c.fieldIndex(ckeyfield_);
    // Numeric keys and branch keys come from the table's key source; other text keys are typed.
    if (key < 0) return;
    // The key source captures copies and a watched connection instead of `this`, because a
    // detached cursor can outlive its adapter and still ask for keys.
    const engine::Watch<engine::Connection> conn = connection_;
    const QString table = cupdatetable_, field = ckeyfield_;
    if (!engine::isNumericType(c.fields()[std::size_t(key)].type) && !(conn && conn->isBranchKey(table, field))) return;
    // Returns no value when the connection is gone or the draw fails, and gives the reason through
    // `why` if the caller passed one.
    c.setKeySource(field, Cursor::ExplainedKeySource([conn, table, field](QString *why) {
        if (!conn) {
            if (why) *why = QStringLiteral("the connection of %1 has closed").arg(table);
            return std::optional<Value>();
        }
        auto next = conn->drawKey(table, field);
        if (!next && why) *why = conn->lastError();
        return next;
    }));
}

// The returned handler lets a caller put the earlier default back later.
datacursor::CommitHandler datacursor::setDefaultCommitHandler(CommitHandler handler)
{
    return std::exchange(defaultCommitHandler(), std::move(handler));
}

// Compares with the alias of the open cursor, ignoring case and outer spaces. Adapters whose
// cursor is detached or closed do not match.
datacursor *datacursor::owning(const engine::DataSession &session, const QString &alias)
{
    for (datacursor *d : liveAdapters()) {
        if (d->session_ != &session) continue;
        const Cursor *c = d->cursor();
        if (c && c->alias().compare(alias.trimmed(), Qt::CaseInsensitive) == 0) return d;
    }
    return nullptr;
}

bool requeryca(const QString &alias, bool lforcefill)
{
    engine::DataSession &session = engine::DataSession::current();
    datacursor *adapter = datacursor::owning(session, alias);
    if (!adapter) {
        messageBox(QStringLiteral("Alias ") + alias + QStringLiteral(" ne postoji !"), kStopIcon, kErrorTitle);
        return false;
    }
    // Remembered because the fill may change the selection; it is restored whether or not the fill
    // succeeded.
    const QString selected = session.selectedAlias();
    const bool ok = adapter->requeryca(lforcefill);
    session.select(selected);
    if (Cursor *c = adapter->cursor(); c && c->visibleCount() == 0) c->goBottom();
    return ok;
}

// Scans once, copying text and tracking quotes: "a = ?oreferenca.id and b = '?oreferenca.x'"
// becomes "a = ? and b = '?oreferenca.x'" with one value. A name used twice gives two values, one
// for each "?". On false both outputs hold only the part scanned so far and must not be used.
bool bindParameterReferences(const QString &sql, const engine::PropertyBag *oreferenca, QString &boundSql,
                             std::vector<engine::Value> &params, QString *error)
{
    static const QRegularExpression reference(QStringLiteral(R"(\?\s*oreferenca\s*\.\s*([A-Za-z_][A-Za-z0-9_]*))"),
                                              QRegularExpression::CaseInsensitiveOption);
    boundSql.clear();
    boundSql.reserve(sql.size());
    params.clear();
    QChar quote;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql.at(i);
        // Only the quote character that opened a literal closes it, so an apostrophe between
        // double quotes is plain text. A doubled quote closes and reopens at once, which keeps the
        // rest of the literal protected.
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            // Anchored at this "?", so a reference further on is not taken for it; a "?" that
            // starts no reference is copied unchanged.
            const auto m = reference.match(sql, i, QRegularExpression::NormalMatch,
                                           QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                const QString name = m.captured(1);
                const std::optional<Value> value = oreferenca ? oreferenca->get(name) : std::nullopt;
                if (!value) {
                    if (error)
                        *error = oreferenca ? QStringLiteral("objekt oreferenca nema svojstvo %1").arg(name)
                                            : QStringLiteral("nema objekta oreferenca za parametar %1").arg(m.captured(0));
                    return false;
                }
                params.push_back(*value);
                boundSql += QLatin1Char('?');
                // Jumps past the whole reference; `continue` skips the copy and the step below,
                // which would otherwise add the character after it unchecked.
                i = m.capturedEnd();
                continue;
            }
        }
        boundSql += c;
        ++i;
    }
    return true;
}

} // namespace base
