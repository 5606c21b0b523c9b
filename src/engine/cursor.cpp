/*
 * Holds records in memory behind one movable pointer, with a filter, buffered edits, searches and
 * change events. Inside, a row is a 0-based index into rows_; callers use record numbers, one
 * higher; positions in the active order are a third count, which posOfRow and rowAtPos translate.
 * An edit runs mutableRow, beginRowChange, the change and endRowChange in that order before
 * listeners hear of it. Moves are worked out as a Target inside navigate, while loads and appends
 * call setPointer directly. With partial_ set, rows come from a feed, so code that needs them all
 * calls ensureComplete first.
 */
#include "cursor.h"

#include "cursor_p.h"
#include "datasession.h"
#include "textwidth.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace engine {

namespace {
// Each cursor the constructor builds takes the next number, so a new cursor at a reused address
// can still be told from the old one.
std::uint64_t nextCursorSerial = 1;
// The accessors that answer by reference need an object that outlives the call when the field or
// record does not exist.
const Value nullValue;

/// Exact powers of ten for the quick checks of loadRows.
constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

/// Whether x is the double nearest to a number of at most `decimals` decimals, so that rounding
/// it there leaves it as it is.
bool atDecimals(double x, int decimals)
{
    if (decimals < 0 || decimals > 15 || !std::isfinite(x)) return false;
    const double p = kPow10[decimals];
    // With 2 decimals, 12.34 gives k = 1234 and 1234 / 100 is 12.34 again, so it passes; 12.346
    // gives 1235, and 12.35 differs. Both k and p are exact here, so the quotient is the double
    // nearest to the decimal number.
    const double k = std::round(x * p);
    // At most 15 significant digits, where roundHalfAway leaves such a value as it is.
    return std::fabs(k) < 1e15 && k / p == x;
}

/// Whether a number already at `decimals` decimals surely fits N(width, decimals): its integer
/// part has room beside the sign, the point and the decimals. False sends it the long way.
bool surelyFits(double x, int width, int decimals)
{
    // For N(8,2), -1234.5 leaves 8 - 3 - 1 = 4 digits and is below 10000, so it fits; -12345.67
    // does not. The bounds on intDigits also keep the index inside kPow10.
    const int intDigits = width - (decimals > 0 ? decimals + 1 : 0) - (x < 0 ? 1 : 0);
    return intDigits >= 1 && intDigits < int(std::size(kPow10)) && std::fabs(x) < kPow10[intDigits];
}

} // namespace

// True means that the value can be stored as it stands. False only means that this was not shown
// cheaply, and loadRows then calls fitToField, which decides.
bool alreadyFitted(const FieldDef &f, const Value &v)
{
    if (v.type() != f.type) return false;
    if (v.isNull()) return true;
    switch (f.type) {
    // A text must already fill the field, both in QString units and by textWidth: "ab" for a width
    // of 5 goes the long way.
    case Type::Character: return v.textRef().size() == f.width && textWidth(v.textRef()) == f.width;
    case Type::Memo:
    case Type::Date:
    case Type::DateTime:
    case Type::Logical: return true;
    // The bound is the same on both sides, so -2147483648 is left to fitToField.
    case Type::Integer: return std::fabs(v.toNumber()) <= 2147483647.0;
    case Type::Numeric:
        return v.decimals() == f.decimals && atDecimals(v.toNumber(), f.decimals)
               && surelyFits(v.toNumber(), f.width, f.decimals);
    case Type::Currency: return atDecimals(v.toNumber(), 4) && std::fabs(v.toNumber()) < 1e15;
    case Type::Null: break;
    }
    return false;
}

bool isRowBuffering(BufferMode m) { return m == BufferMode::Row || m == BufferMode::RowLocking; }
bool isTableBuffering(BufferMode m) { return m == BufferMode::Table || m == BufferMode::TableLocking; }

// Finds a name for an expression. An empty alias or the cursor's own reads the row under test,
// which need not be the current one; another alias reads the current record of that cursor in the
// session. An unknown alias or field gives nullopt.
std::optional<Value> Cursor::Resolver::field(const QString &alias, const QString &name) const
{
    if (alias.isEmpty() || alias.compare(c.alias_, Qt::CaseInsensitive) == 0) {
        const int f = c.cachedFieldIndex(name);
        if (f < 0) return std::nullopt;
        // Row -1 stands for no record and reads as blanks, so an expression can still be evaluated
        // at the end of the file.
        if (row < 0) return c.blanks_[std::size_t(f)];
        const CursorRow &r = *c.rows_[std::size_t(row)];
        // With `stored` set, a pending row answers with its values from before the change.
        return stored && r.pending() ? r.old[std::size_t(f)] : r.values[std::size_t(f)];
    }
    const Cursor *other = c.session_ ? c.session_->cursor(alias) : nullptr;
    if (!other) return std::nullopt;
    const int f = other->cachedFieldIndex(name);
    if (f < 0) return std::nullopt;
    return other->value(f);
}

BufferSnapshot::BufferSnapshot() = default;
BufferSnapshot::~BufferSnapshot() = default;
BufferSnapshot::BufferSnapshot(const BufferSnapshot &) = default;
BufferSnapshot &BufferSnapshot::operator=(const BufferSnapshot &) = default;

Cursor::Cursor(const QString &alias, std::vector<FieldDef> fields)
    : alias_(alias.trimmed()), fields_(std::move(fields)), serial_(nextCursorSerial++)
{
    blanks_.reserve(fields_.size());
    for (const FieldDef &f : fields_) blanks_.push_back(f.blank());
    // Defaults start as the blanks and may be changed by setDefaultValue. blanks_ stays apart,
    // because it is what a pointer without a record reads.
    defaults_ = blanks_;
}

// The body runs before any member is destroyed, so lifetime_ ends while rows and listeners still
// exist.
Cursor::~Cursor() { lifetime_.end(); }

int Cursor::recordCount() const
{
    // The count includes deleted and filtered records, so the rest of a feed has to be read first.
    // heldCount alone tells what is in memory.
    ensureComplete();
    return heldCount();
}

std::unique_ptr<Cursor> Cursor::fromFieldList(const QString &alias, const QString &fieldList, QString *error)
{
    auto fields = parseFieldList(fieldList, error);
    if (!fields) return nullptr;
    return std::make_unique<Cursor>(alias, std::move(*fields));
}

int Cursor::fieldIndex(const QString &name) const { return cachedFieldIndex(name); }

// Remembers each spelling as it was asked, which spares the trim and the search the next time.
// Misses are not kept. The entries are positions in fields_, so they hold only while its order
// does.
int Cursor::cachedFieldIndex(const QString &name) const
{
    const auto it = nameCache_.constFind(name);
    if (it != nameCache_.constEnd()) return it.value();
    const int f = engine::fieldIndex(fields_, name.trimmed());
    if (f >= 0) nameCache_.insert(name, f);
    return f;
}

// Without a session, comparisons are not exact and deleted records are hidden.
Exactness Cursor::exactness() const { return session_ ? session_->settings().exact : Exactness::Off; }
bool Cursor::deletedHidden() const { return session_ ? session_->settings().deletedHidden : true; }

bool Cursor::rowVisible(int row) const
{
    // The deletion mark is tested first because it costs less than evaluating the filter. The row
    // must be a valid index; it is not checked here.
    if (rows_[std::size_t(row)]->deleted && deletedHidden()) return false;
    return !filter_ || evalTrue(*filter_, row);
}

bool Cursor::evalTrue(const Expression &e, int row) const
{
    const Resolver r(*this, row);
    const EvalContext ctx{&r, exactness()};
    return e.isTrue(ctx);
}

Value Cursor::evaluate(const Expression &e, int recno, QString *error) const
{
    // A record number out of range is evaluated against blanks rather than refused.
    const Resolver r(*this, validRecno(recno) ? recno - 1 : -1);
    const EvalContext ctx{&r, exactness()};
    return e.evaluate(ctx, error);
}

bool Cursor::isVisible(int recno) const { return validRecno(recno) && rowVisible(recno - 1); }

int Cursor::visibleCount() const
{
    if (feedOpen()) {
        const int n = feedCount();
        // A negative count means that the feed cannot tell; the rows are then read in full and
        // counted here.
        if (n >= 0) return n;
    }
    ensureComplete();
    // Without a filter no row is looked at: 10 held rows with 2 deleted give 8.
    if (!filter_) return deletedHidden() ? heldCount() - deletedCount_ : heldCount();
    int n = 0;
    for (int r = 0; r < heldCount(); ++r)
        if (rowVisible(r)) ++n;
    return n;
}

std::vector<int> Cursor::visibleRows() const
{
    ensureComplete();
    std::vector<int> out;
    // A null order is the natural one, where position and row are the same number.
    const std::vector<int> *ord = orderVector();
    const int n = orderSize();
    // With a filter the size of the result is unknown beforehand, so nothing is reserved.
    out.reserve(std::size_t(filter_ ? 0 : n - (deletedHidden() ? deletedCount_ : 0)));
    for (int p = 0; p < n; ++p) {
        const int r = ord ? (*ord)[std::size_t(p)] : p;
        if (rowVisible(r)) out.push_back(r + 1);
    }
    return out;
}

// --- values ---------------------------------------------------------------------------------

const Value &Cursor::value(int field) const
{
    // An unknown field gives a null, but a missing current record gives the field's blank. The
    // reference is good only until that row changes or goes.
    if (field < 0 || field >= fieldCount()) return nullValue;
    return cur_ < 0 ? blanks_[std::size_t(field)] : rows_[std::size_t(cur_)]->values[std::size_t(field)];
}

std::optional<Value> Cursor::value(const QString &name) const
{
    const int f = cachedFieldIndex(name);
    if (f < 0) return std::nullopt;
    return value(f);
}

const Value &Cursor::valueAt(int recno, int field) const
{
    if (!validRecno(recno) || field < 0 || field >= fieldCount()) return nullValue;
    return rows_[std::size_t(recno - 1)]->values[std::size_t(field)];
}

// Copy on write: a row that someone else also holds is copied first, so the other holder keeps the
// old values. References into the row taken before this call may still show the old copy.
CursorRow &Cursor::mutableRow(int row)
{
    auto &p = rows_[std::size_t(row)];
    if (p.use_count() > 1) p = std::make_shared<CursorRow>(*p);
    return *p;
}

void Cursor::beginRowChange(int row)
{
    CursorRow &m = *rows_[std::size_t(row)];
    // Only the first change saves the old state; later changes to a pending row must not overwrite
    // it. It has to run after mutableRow, as it writes in place, and before the new value is set.
    if (bufferMode_ == BufferMode::None || m.pending()) return;
    m.old = m.values;
    m.oldDeleted = m.deleted;
    m.modified = true;
    ++pendingCount_;
}

void Cursor::endRowChange(int row)
{
    CursorRow &m = *rows_[std::size_t(row)];
    // Unbuffered rows never get the modified mark and leave here. An appended row stays pending
    // whatever its values, and so does one whose deletion mark differs from the old one.
    if (!m.modified || m.appended || m.deleted != m.oldDeleted) return;
    for (std::size_t f = 0; f < m.values.size(); ++f)
        if (!sameStoredValue(m.values[f], m.old[f])) return;
    // Changed back to what it was: nothing is pending any more.
    m.modified = false;
    // Example: a field going from 5 to 7 raises pendingCount_ to 1; set back to 5, it matches old
    // and the count returns to 0.
    m.old.clear();
    --pendingCount_;
}

bool Cursor::replace(int field, const Value &v, QString *error)
{
    if (cur_ < 0) {
        if (error) *error = QStringLiteral("no current record in %1").arg(alias_);
        return false;
    }
    return replaceAt(cur_ + 1, field, v, error);
}

bool Cursor::replace(const QString &name, const Value &v, QString *error)
{
    const int f = cachedFieldIndex(name);
    if (f < 0) {
        if (error) *error = QStringLiteral("unknown field %1 in %2").arg(name, alias_);
        return false;
    }
    return replace(f, v, error);
}

bool Cursor::replaceAt(int recno, int field, const Value &v, QString *error)
{
    if (!validRecno(recno)) {
        if (error) *error = QStringLiteral("record %1 is out of range in %2").arg(recno).arg(alias_);
        return false;
    }
    if (field < 0 || field >= fieldCount()) {
        if (error) *error = QStringLiteral("unknown field %1 in %2").arg(field).arg(alias_);
        return false;
    }
    auto fitted = fitToField(fields_[std::size_t(field)], v, error);
    if (!fitted) return false;
    const int row = recno - 1;
    // The comparison is made after fitting. An equal value causes no copy, no pending change and
    // no event.
    if (sameStoredValue(rows_[std::size_t(row)]->values[std::size_t(field)], *fitted)) return true;
    // mutableRow may put a new object in rows_, so the row is looked up again afterwards. Tags are
    // updated before the event, so that a listener that moves the pointer finds the new order.
    mutableRow(row);
    beginRowChange(row);
    rows_[std::size_t(row)]->values[std::size_t(field)] = std::move(*fitted);
    endRowChange(row);
    updateTagsForRow(row, field);
    notify(CursorEvent::RowChanged, recno);
    return true;
}

bool Cursor::setDefaultValue(int field, const Value &v, QString *error)
{
    if (field < 0 || field >= fieldCount()) {
        if (error) *error = QStringLiteral("unknown field %1 in %2").arg(field).arg(alias_);
        return false;
    }
    auto fitted = fitToField(fields_[std::size_t(field)], v, error);
    if (!fitted) return false;
    // Fitted once here, so that append can copy the defaults unchecked.
    defaults_[std::size_t(field)] = *fitted;
    return true;
}

bool Cursor::setKeySource(const QString &field, KeySource source)
{
    // An empty source must be passed on as empty: wrapped in the lambda it would count as a source
    // and throw when called.
    if (!source) return setKeySource(field, ExplainedKeySource());
    return setKeySource(field, ExplainedKeySource([source = std::move(source)](QString *) { return source(); }));
}

bool Cursor::setKeySource(const QString &field, ExplainedKeySource source)
{
    if (!source) {
        keyField_ = -1;
        keySource_ = {};
        return true;
    }
    const int f = cachedFieldIndex(field);
    // An unknown field leaves the earlier key source in force.
    if (f < 0) return false;
    keyField_ = f;
    keySource_ = std::move(source);
    return true;
}

bool Cursor::append(QString *error)
{
    // No row has the index -1, so the current row always counts as being left. A pending one is
    // written before the new record exists.
    if (!leaveCurrentRow(-1)) {
        if (error) *error = QStringLiteral("the changed row of %1 could not be written").arg(alias_);
        return false;
    }
    auto row = std::make_shared<CursorRow>();
    row->values = defaults_;
    if (keySource_) {
        QString why;
        // The key is drawn and fitted before the row joins rows_, so a failure adds no record. A
        // key already drawn is not given back.
        const auto key = keySource_(&why);
        if (!key) {
            if (error) {
                *error = QStringLiteral("no key for %1.%2").arg(alias_, fields_[std::size_t(keyField_)].name);
                if (!why.isEmpty()) *error += QStringLiteral(": ") + why;
            }
            return false;
        }
        auto fitted = fitToField(fields_[std::size_t(keyField_)], *key, error);
        if (!fitted) return false;
        row->values[std::size_t(keyField_)] = std::move(*fitted);
    }
    // An appended row is pending from the start, and its old values are the defaults together with
    // the key.
    if (bufferMode_ != BufferMode::None) {
        row->appended = true;
        row->old = row->values;
        ++pendingCount_;
    }
    if (partial_) {
        // Rows appended one after another get rising ranks in the feed's record order.
        row->rank = partial_->book.nextAppended++;
        partial_->keysDirty = true;
    }
    rows_.push_back(std::move(row));
    const int r = heldCount() - 1;
    for (int t = 0; t < int(tags_.size()); ++t) tagRowAdded(t, r);
    if (naturalTag_) naturalRowAdded(r);
    // During this event the pointer is still on the former record; the move is announced
    // separately by setPointer.
    notify(CursorEvent::RowAppended, r + 1);
    setPointer(r, false, false);
    return true;
}

bool Cursor::loadRows(std::vector<std::vector<Value>> rows, QString *error) { return loadRows(std::move(rows), {}, {}, error); }

// All or nothing: every row is checked and fitted in `loaded` before the first one joins the
// cursor. With `readAs` and `fitted` empty, every column is checked.
bool Cursor::loadRows(std::vector<std::vector<Value>> rows, const std::vector<FieldDef> &readAs,
                      const std::vector<bool> &fitted, QString *error)
{
    // The columns whose values need a check: all but those the reader fitted to this cursor's form
    // (the same type and width, and for a number the same decimals).
    std::vector<std::size_t> toCheck;
    toCheck.reserve(fields_.size());
    for (std::size_t f = 0; f < fields_.size(); ++f) {
        // A column read as N(8,2) for a field N(10,2) differs in width, so its values are checked
        // again in spite of the reader's mark.
        const bool known = f < fitted.size() && f < readAs.size() && fitted[f] && readAs[f].type == fields_[f].type
                           && readAs[f].width == fields_[f].width
                           && (!isNumericType(fields_[f].type) || readAs[f].decimals == fields_[f].decimals);
        if (!known) toCheck.push_back(f);
    }
    std::vector<std::shared_ptr<CursorRow>> loaded;
    loaded.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::vector<Value> &vals = rows[i];
        if (vals.size() != fields_.size()) {
            if (error)
                *error = QStringLiteral("row %1 has %2 values for %3 fields").arg(i + 1).arg(vals.size()).arg(fields_.size());
            return false;
        }
        for (const std::size_t f : toCheck) {
            if (alreadyFitted(fields_[f], vals[f])) continue;
            auto made = fitToField(fields_[f], vals[f], error);
            if (!made) return false;
            vals[f] = std::move(*made);
        }
        auto row = std::make_shared<CursorRow>();
        row->values = std::move(vals);
        loaded.push_back(std::move(row));
    }
    if (partial_) {
        // Rows of the table the cursor reads: they take their place in its record order.
        std::vector<std::vector<Value>> fitted;
        fitted.reserve(loaded.size());
        // takeRows wants bare values, so they are moved back out of the row objects.
        for (auto &r : loaded) fitted.push_back(std::move(r->values));
        takeRows(std::move(fitted));
        notify(CursorEvent::Reset, 0);
        const Target t = topTarget();
        setPointer(t.row, t.bof, t.eof, t.pos);
        return true;
    }
    const int first = heldCount();
    rows_.reserve(rows_.size() + loaded.size());
    for (auto &r : loaded) rows_.push_back(std::move(r));
    for (int t = 0; t < int(tags_.size()); ++t) {
        CursorTag &tag = mutableTag(t);
        tag.keys.reserve(rows_.size());
        // computeKey reads the row from rows_, so the rows are added first. Only the new rows need
        // keys; the sorted order is marked stale instead of being rebuilt here.
        for (int r = first; r < heldCount(); ++r) tag.keys.push_back(computeKey(tag, r));
        markStale(tag);
    }
    // The new rows may shift the current record's place in the order, so the remembered position
    // is dropped.
    curPos_ = -1;
    notify(CursorEvent::Reset, 0);
    const int top = firstVisibleFrom(0, 1);
    // `top` is a position, not a row. With nothing visible the cursor stands at both ends without
    // a record.
    setPointer(top < 0 ? -1 : rowAtPos(top), top < 0, top < 0);
    return true;
}

void Cursor::setDeletedFlag(int row, bool deleted)
{
    // Without this, deleting the same record twice would count it twice in deletedCount_.
    if (rows_[std::size_t(row)]->deleted == deleted) return;
    mutableRow(row);
    beginRowChange(row);
    rows_[std::size_t(row)]->deleted = deleted;
    deletedCount_ += deleted ? 1 : -1;
    endRowChange(row);
    notify(CursorEvent::RowChanged, row + 1);
}

bool Cursor::deleteRow() { return cur_ >= 0 && deleteAt(cur_ + 1); }
bool Cursor::recall() { return cur_ >= 0 && recallAt(cur_ + 1); }

bool Cursor::deleteAt(int recno)
{
    if (!validRecno(recno)) return false;
    setDeletedFlag(recno - 1, true);
    return true;
}

bool Cursor::recallAt(int recno)
{
    if (!validRecno(recno)) return false;
    setDeletedFlag(recno - 1, false);
    return true;
}

bool Cursor::isDeleted(int recno) const { return validRecno(recno) && rows_[std::size_t(recno - 1)]->deleted; }

// Empties the cursor in memory and cuts it off from its feed; pending changes are dropped
// unwritten. Fields, defaults, filter and key source stay, and the tags remain with empty keys.
void Cursor::zap()
{
    partial_.reset();
    naturalTag_.reset();
    locateTable_.reset();
    rows_.clear();
    deletedCount_ = 0;
    pendingCount_ = 0;
    for (int t = 0; t < int(tags_.size()); ++t) {
        CursorTag &tag = mutableTag(t);
        tag.keys.clear();
        tag.sorted.clear();
        tag.tail.clear();
        // An empty order needs no sorting.
        tag.stale = false;
    }
    curPos_ = -1;
    found_ = false;
    notify(CursorEvent::Reset, 0);
    setPointer(-1, true, true);
}

// --- navigation -----------------------------------------------------------------------------

int Cursor::recno() const { return cur_ < 0 ? heldCount() + 1 : cur_ + 1; }

// Answers the first visible position from `pos` on, `pos` included, or -1. A start outside the
// order also gives -1, so callers need not test for an empty cursor.
int Cursor::firstVisibleFrom(int pos, int step) const
{
    if (partial_) {
        // Over a feed the rows on the way are read as the search reaches them.
        for (int p = pos; p >= 0 && p < orderSize(); p = neighbour(p, step))
            if (rowVisible(rowAtPos(p))) return p;
        return -1;
    }
    const std::vector<int> *ord = orderVector();
    for (int p = pos; p >= 0 && p < orderSize(); p += step)
        if (rowVisible(ord ? (*ord)[std::size_t(p)] : p)) return p;
    return -1;
}

Cursor::Target Cursor::topTarget() const
{
    // Over a feed the first position is asked for as the neighbour of -1; otherwise it is simply
    // 0.
    const int p = firstVisibleFrom(partial_ ? neighbour(-1, 1) : 0, 1);
    if (p < 0) return {-1, true, true};
    return {rowAtPos(p), false, false, p};
}

bool Cursor::goTop()
{
    return navigate([this] { return topTarget(); });
}

bool Cursor::goBottom()
{
    return navigate([this]() -> Target {
        // The mirror of topTarget: over a feed the search enters from one past the last position.
        const int p = firstVisibleFrom(partial_ ? neighbour(orderSize(), -1) : orderSize() - 1, -1);
        if (p < 0) return {-1, true, true};
        return {rowAtPos(p), false, false, p};
    });
}

// The two ends differ. With three visible records and the pointer on 2, skip(5) leaves no record
// and sets eof, while skip(-5) lands on record 1 with bof set.
bool Cursor::skip(int n)
{
    if (n == 0) return true;
    if (n > 0 && eof_) return false;
    if (n < 0 && bof_) return false;
    return navigate([this, n]() -> Target {
        const int step = n > 0 ? 1 : -1;
        // Without a record the count starts one past the last position, so skip(-1) from the end
        // reaches the last visible record.
        int p = cur_ < 0 ? orderSize() : posOfRow(cur_);
        for (int i = 0; i != n; i += step) {
            p = firstVisibleFrom(partial_ ? neighbour(p, step) : p + step, step);
            if (p < 0) {
                if (step > 0) return {-1, false, true};
                Target t = topTarget();
                t.bof = true;
                return t;
            }
        }
        return {rowAtPos(p), false, false, p};
    });
}

bool Cursor::goTo(int recno)
{
    if (!validRecno(recno)) return false;
    // Neither filter nor deletion mark is asked, so a record number can reach a hidden record.
    return navigate([recno]() -> Target { return {recno - 1, false, false}; });
}

// Only row buffering writes a row when the pointer leaves it; under table buffering it stays
// pending. inRowCommit_ stops a hook that moves the pointer from starting the same commit again.
bool Cursor::needsLeave(int targetRow) const
{
    return cur_ >= 0 && targetRow != cur_ && !inRowCommit_ && isRowBuffering(bufferMode_) &&
           rows_[std::size_t(cur_)]->pending();
}

bool Cursor::leaveCurrentRow(int targetRow)
{
    if (!needsLeave(targetRow)) return true;
    // Kept before the hook runs, since the hook may move the pointer.
    const int recno = cur_ + 1;
    if (rowCommitHook_ && pendingRow(recno)) {
        inRowCommit_ = true;
        const bool ok = rowCommitHook_(*this, recno);
        inRowCommit_ = false;
        // A refusal leaves the row pending, and the caller must not move.
        if (!ok) return false;
    }
    commitRow(recno);
    return true;
}

void Cursor::setPointer(int row, bool bof, bool eof, int pos)
{
    // No record always means end of file, whatever the caller passed.
    if (row < 0) eof = true;
    // Compared before the members change. A move to where the pointer already stands sends no
    // event, though curPos_ is still refreshed.
    const bool moved = row != cur_ || bof != bof_ || eof != eof_;
    cur_ = row;
    bof_ = bof;
    eof_ = eof;
    curPos_ = row < 0 ? -1 : pos;
    if (moved) notify(CursorEvent::Moved, recno());
}

// --- filter and locate ----------------------------------------------------------------------

bool Cursor::setFilter(const QString &text, QString *error)
{
    if (text.trimmed().isEmpty()) {
        setFilter(std::nullopt);
        return true;
    }
    auto e = Expression::parse(text, error);
    // A text that does not parse leaves the former filter in force.
    if (!e) return false;
    setFilter(std::move(e));
    return true;
}

void Cursor::setFilter(std::optional<Expression> filter)
{
    // The pointer is not moved here, so the current record may be one that the new filter hides.
    filter_ = std::move(filter);
    notify(CursorEvent::Reset, 0);
}

QString Cursor::filter() const { return filter_ ? filter_->text() : QString(); }

bool Cursor::locate(const QString &condition, QString *error)
{
    auto e = Expression::parse(condition, error);
    if (!e) return false;
    return locate(*e);
}

bool Cursor::locate(const Expression &condition)
{
    // The expression is captured by value because continueLocate may run it after the caller's
    // object is gone. Conditions receive a record number, evalTrue a row, hence the - 1.
    locateCondition_ = [condition](const Cursor &c, int recno) { return c.evalTrue(condition, recno - 1); };
    // A condition the table can answer exactly is asked of it.
    locateTable_ = feedOpen() ? tableCondition(condition) : std::nullopt;
    return locateByTable(LocateStart::Top);
}

bool Cursor::locate(RowCondition condition, bool fromCurrent)
{
    locateCondition_ = std::move(condition);
    // A table condition left from an earlier locate would no longer match the new one.
    locateTable_.reset();
    return locateFrom(fromCurrent ? LocateStart::Current : LocateStart::Top);
}

bool Cursor::locate(const Search &search, bool fromCurrent)
{
    locateCondition_ = search.row;
    locateTable_ = search.table;
    return locateByTable(fromCurrent ? LocateStart::Current : LocateStart::Top);
}

// Searches with the machinery of locate but leaves no trace in it: the last condition, its table
// form and found_ are put back, so a later continueLocate carries on with the caller's own search.
bool Cursor::find(RowCondition row, const std::optional<FeedCondition> &table, FindFrom from)
{
    RowCondition lastCondition = std::exchange(locateCondition_, std::move(row));
    std::optional<FeedCondition> lastTable = std::exchange(locateTable_, table);
    const bool lastFound = found_;
    const bool hit = locateByTable(from == FindFrom::Top       ? LocateStart::Top
                                   : from == FindFrom::Current ? LocateStart::Current
                                                               : LocateStart::AfterCurrent);
    locateCondition_ = std::move(lastCondition);
    locateTable_ = std::move(lastTable);
    found_ = lastFound;
    return hit;
}

bool Cursor::findNarrowed(RowCondition row, const std::optional<FeedFilter> &table, FindFrom from)
{
    // A narrowing that is not exact is read a chunk at a time, not a row at a time: rows it
    // lets through may fail `row`. Nothing found, the pointer stays, so that a row pending under
    // row buffering is not written by a search that goes nowhere.
    const bool lastExact = std::exchange(locateExact_, !table || table->exact);
    const bool lastStays = std::exchange(locateStays_, true);
    const bool hit = find(std::move(row), table ? std::optional<FeedCondition>(table->where) : std::nullopt, from);
    locateExact_ = lastExact;
    locateStays_ = lastStays;
    return hit;
}

bool Cursor::continueLocate()
{
    // With no earlier condition or no current record there is nothing to continue from, and the
    // pointer stays.
    if (!locateCondition_ || cur_ < 0) {
        found_ = false;
        return false;
    }
    return locateByTable(LocateStart::AfterCurrent);
}

bool Cursor::locateFrom(LocateStart from)
{
    ensureComplete(); // a condition only code can test looks at every row
    bool hit = false;
    const RowCondition condition = locateCondition_; // a condition may start a new locate
    const bool moved = navigate([this, from, &condition, &hit]() -> Target {
        int start = 0;
        // Without a current record the start is past the last position, so nothing is found.
        // AfterCurrent adds 1 so that the record just found is not found again.
        if (from != LocateStart::Top) start = cur_ < 0 ? orderSize() : posOfRow(cur_) + (from == LocateStart::AfterCurrent ? 1 : 0);
        const std::vector<int> *ord = orderVector();
        for (int p = start; p < orderSize(); ++p) {
            const int r = ord ? (*ord)[std::size_t(p)] : p;
            if (rowVisible(r) && condition(*this, r + 1)) {
                hit = true;
                return {r, false, false, p};
            }
        }
        hit = false;
        // The target is the present state itself, so the row is not left and no move is announced.
        if (locateStays_) return {cur_, bof_, eof_, -1};
        return {-1, false, true};
    });
    // A match is not enough: the move can fail, for instance when the pending current row cannot
    // be written.
    found_ = moved && hit;
    return found_;
}

// --- notifications --------------------------------------------------------------------------

int Cursor::addListener(Listener l)
{
    const int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(l));
    return id;
}

void Cursor::removeListener(int id)
{
    // Numbers are handed out rising and not reused, so an old one cannot remove a later listener.
    std::erase_if(listeners_, [id](const auto &p) { return p.first == id; });
}

void Cursor::notify(CursorEvent e, int recno)
{
    // version_ grows with every event except a pointer move.
    if (e != CursorEvent::Moved) ++version_;
    if (listeners_.empty()) return;
    // A listener may add or remove listeners while it runs, which would upset a loop over the list
    // itself. One removed during the round is still called in it.
    const auto copy = listeners_;
    for (const auto &p : copy) p.second(e, recno);
}

} // namespace engine
