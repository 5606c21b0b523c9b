// A cursor over a feed: it holds the rows read so far and reads more when a move, a search, a
// count or a scan needs them. It keeps which stretches of the current order it holds whole (the
// rows between two held rows, or before the first and after the last, may be unread), takes
// each row once (by its key), and orders what it holds exactly as a cursor filled with the
// whole table would: appended rows after the stored ones, changed rows by their new values.

#include "cursor.h"

#include "cursor_p.h"
#include "datasession.h"

#include <QRegularExpression>

#include <algorithm>

namespace engine {

namespace {

bool isBareField(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(text).hasMatch();
}

FeedCondition joined(const FeedCondition &a, const FeedCondition &b)
{
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    FeedCondition out{QStringLiteral("(%1) AND (%2)").arg(a.sql, b.sql), a.params};
    out.params.insert(out.params.end(), b.params.begin(), b.params.end());
    return out;
}

} // namespace

FeedCondition bothConditions(const FeedCondition &a, const FeedCondition &b) { return joined(a, b); }

bool operator==(const FeedCondition &a, const FeedCondition &b)
{
    if (a.sql != b.sql || a.params.size() != b.params.size()) return false;
    for (std::size_t i = 0; i < a.params.size(); ++i)
        if (!sameStoredValue(a.params[i], b.params[i])) return false;
    return true;
}

// --- attaching ---------------------------------------------------------------------------------

bool Cursor::attachFeed(std::unique_ptr<CursorFeed> feed, FeedOptions options, QString *error,
                        std::optional<std::vector<std::vector<Value>>> firstRows)
{
    if (!feed || !rows_.empty() || pendingCount_ > 0) {
        if (error) *error = QStringLiteral("%1: a feed needs an empty cursor with nothing pending").arg(alias_);
        return false;
    }
    options.firstChunk = std::max(options.firstChunk, 1);
    options.chunk = std::max(options.chunk, 1);
    auto p = std::make_unique<CursorPartial>();
    p->feed = std::move(feed);
    p->options = std::move(options);
    const int firstChunk = p->options.firstChunk;
    partial_ = std::move(p);
    naturalTag_ = std::make_shared<CursorTag>();
    naturalTag_->natural = true;
    locateTable_.reset();
    followOrder();
    if (feedOpen()) {
        syncFeed();
        // The first chunk is read here so that a failure belongs to the opener, not to a move.
        // Rows read already serve when they are the first rows of the order the cursor is in.
        if (firstRows && (orderTag_ >= 0 || filter_)) firstRows.reset();
        auto rows = firstRows ? std::move(firstRows)
                              : partial_->feed->read(partial_->order, partial_->filter.where, nullptr, true, firstChunk);
        if (!rows) {
            if (error) *error = partial_->feed->lastError();
            partial_.reset();
            naturalTag_.reset();
            return false;
        }
        HeldStretch s;
        if (int(rows->size()) >= firstChunk) s.hi = readBound(rows->back());
        partial_->book.held.push_back(std::move(s));
        takeRows(std::move(*rows));
        mergeHeld();
    }
    notify(CursorEvent::Reset, 0);
    const Target t = topTarget();
    setPointer(t.row, t.bof, t.eof, t.pos);
    return true;
}

bool Cursor::isPartial() const { return feedOpen(); }

bool Cursor::feedOpen() const { return partial_ && !partial_->book.complete && !partial_->failed; }

bool Cursor::readAll()
{
    ensureComplete();
    return !partial_ || !partial_->failed;
}

bool Cursor::feedFailed(const QString &why) const
{
    partial_->failed = true;
    if (partial_->options.onFailure) partial_->options.onFailure(why);
    return false;
}

std::optional<FeedCondition> Cursor::fieldCondition(int field, const Value &value, FieldMatch match) const
{
    if (!partial_ || field < 0 || field >= fieldCount()) return std::nullopt;
    return partial_->feed->fieldCondition(field, value, match);
}

std::optional<FeedFilter> Cursor::prefixCondition(int field, const TextPrefix &prefix) const
{
    if (!partial_ || field < 0 || field >= fieldCount()) return std::nullopt;
    return partial_->feed->prefixCondition(field, prefix);
}

Cursor::Search Cursor::recordsAfter(int recno) const
{
    if (!partial_ || !validRecno(recno)) return {[recno](const Cursor &, int r) { return r > recno; }, {}};
    // Over a feed, record numbers count rows in the order they were read; the record order of a
    // cursor filled with the whole table is the rows of the table in their stored order, then
    // the rows appended here, and that is what the rows are compared by.
    Search out{[recno](const Cursor &c, int r) { return c.validRecno(r) && c.compareNatural(r - 1, recno - 1) > 0; }, {}};
    if (!feedOpen()) return out;
    const CursorRow &row = *rows_[std::size_t(recno - 1)];
    if (!row.fed) {
        out.table = FeedCondition{QStringLiteral("1 = 0"), {}}; // no stored row stands after an appended one
        return out;
    }
    FeedBound from;
    from.parts = row.readPos;
    from.key = row.rank;
    out.table = partial_->feed->afterCondition(partial_->feed->storedOrder(), from);
    return out;
}

std::optional<FeedCondition> Cursor::tableCondition(const Expression &condition) const
{
    if (!partial_) return std::nullopt;
    auto f = partial_->feed->filterCondition(*this, condition);
    if (!f || !f->exact) return std::nullopt;
    return f->where;
}

// --- orders and positions ----------------------------------------------------------------------

namespace {

/// The fields of a tag the table can be read in: a bare field, or texts joined by "+" (their
/// padded values side by side order as the fields one after the other). A field may be named
/// with the cursor's own alias ("alias.field", as a grid's column names it): it reads the same.
std::optional<std::vector<FeedOrderPart>> tagParts(const CursorTag &t, const std::vector<FieldDef> &fields, const QString &alias)
{
    std::vector<FeedOrderPart> parts;
    if (t.field >= 0) {
        if (fields[std::size_t(t.field)].type == Type::Memo) return std::nullopt;
        parts.push_back({t.field, t.descending});
        return parts;
    }
    const QStringList names = t.expr.text().split(QLatin1Char('+'));
    for (const QString &raw : names) {
        QString name = raw.trimmed();
        if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot > 0 && name.left(dot).trimmed().compare(alias, Qt::CaseInsensitive) == 0)
            name = name.mid(dot + 1).trimmed();
        if (!isBareField(name)) return std::nullopt;
        const int f = fieldIndex(fields, name);
        if (f < 0 || fields[std::size_t(f)].type != Type::Character) return std::nullopt;
        parts.push_back({f, t.descending});
    }
    if (parts.empty()) return std::nullopt;
    return parts;
}

} // namespace

void Cursor::followOrder()
{
    if (!partial_) return;
    CursorPartial &p = *partial_;
    std::vector<FeedOrderPart> parts;
    if (orderTag_ >= 0) {
        const auto tp = tagParts(*tags_[std::size_t(orderTag_)], fields_, alias_);
        if (!tp || !p.feed->canOrder(*tp)) {
            // An order the table cannot be read in: every row is read, then sorted here.
            ensureComplete();
            return;
        }
        parts = *tp;
    }
    for (const FeedOrderPart &s : p.feed->storedOrder()) parts.push_back(s);
    p.order = std::move(parts);
}

FeedBound Cursor::rowBound(int row) const
{
    const CursorRow &r = *rows_[std::size_t(row)];
    const std::size_t stored = partial_->feed->storedOrder().size();
    const std::size_t own = partial_->order.size() - stored;
    FeedBound b;
    b.parts.reserve(partial_->order.size());
    for (std::size_t i = 0; i < own; ++i) b.parts.push_back(r.values[std::size_t(partial_->order[i].field)]);
    if (r.fed) {
        b.parts.insert(b.parts.end(), r.readPos.begin(), r.readPos.end());
        b.key = r.rank;
    } else {
        b.beyond = true; // an appended row: after every stored row of its values
    }
    return b;
}

FeedBound Cursor::readBound(const std::vector<Value> &values) const
{
    FeedBound b;
    b.parts.reserve(partial_->order.size());
    for (const FeedOrderPart &p : partial_->order) b.parts.push_back(values[std::size_t(p.field)]);
    // A key that does not rank fails the read in takeRows; the bound is then never used.
    b.key = partial_->feed->keyRank(values[std::size_t(partial_->feed->keyField())]).value_or(0);
    return b;
}

int Cursor::compareBounds(const FeedBound &a, const FeedBound &b) const
{
    const auto &order = partial_->order;
    const std::size_t n = std::min(a.parts.size(), b.parts.size());
    for (std::size_t i = 0; i < n; ++i) {
        int c = compareKeys(a.parts[i], b.parts[i]);
        if (i < order.size() && order[i].descending) c = -c;
        if (c != 0) return c;
    }
    if (!a.beyond && !b.beyond) return a.key < b.key ? -1 : (a.key > b.key ? 1 : 0);
    if (a.beyond && b.beyond) return a.parts.size() == b.parts.size() ? 0 : (a.parts.size() < b.parts.size() ? 1 : -1);
    return a.beyond ? 1 : -1;
}

int Cursor::compareNatural(int a, int b) const
{
    const CursorRow &x = *rows_[std::size_t(a)];
    const CursorRow &y = *rows_[std::size_t(b)];
    if (x.fed != y.fed) return x.fed ? -1 : 1; // rows of the table before rows appended here
    if (!x.fed) return a < b ? -1 : (a > b ? 1 : 0);
    const auto &stored = partial_->feed->storedOrder();
    for (std::size_t i = 0; i < x.readPos.size() && i < y.readPos.size(); ++i) {
        int c = compareKeys(x.readPos[i], y.readPos[i]);
        if (i < stored.size() && stored[i].descending) c = -c;
        if (c != 0) return c;
    }
    return x.rank < y.rank ? -1 : (x.rank > y.rank ? 1 : 0);
}

// --- what is held ------------------------------------------------------------------------------

void Cursor::syncFeed() const
{
    if (!feedOpen()) return;
    CursorPartial &p = *partial_;
    FeedFilter f;
    if (filter_) {
        if (auto given = p.feed->filterCondition(*this, *filter_)) f = std::move(*given);
        else f = FeedFilter{{}, false};
    }
    // The stretches held were read under a condition and in an order: another one (a filter
    // that follows another cursor's row that has moved, a new order) holds nothing yet.
    if (!(f.where == p.book.heldWhere) || p.order != p.book.heldOrder) {
        p.book.held.clear();
        p.book.heldWhere = f.where;
        p.book.heldOrder = p.order;
    }
    p.filter = std::move(f);
}

bool Cursor::gapAt(int pos, int step) const
{
    if (!feedOpen()) return false;
    const int lower = step > 0 ? pos : pos + step;
    const int upper = lower + 1;
    std::optional<FeedBound> a, b;
    if (lower >= 0) a = rowBound(rowAtPos(lower));
    if (upper < orderSize()) b = rowBound(rowAtPos(upper));
    if (a && a->beyond && a->parts.empty()) return false; // after rows appended here: nothing in the table
    for (const HeldStretch &s : partial_->book.held) {
        const bool fromBelow = !s.lo || (a && compareBounds(*s.lo, *a) <= 0);
        const bool toAbove = !s.hi || (b && compareBounds(*s.hi, *b) >= 0);
        if (fromBelow && toAbove) return false;
    }
    return true;
}

int Cursor::fillOnce(int pos, int step, int limit) const
{
    CursorPartial &p = *partial_;
    if (limit <= 0) limit = p.options.chunk;
    auto &held = p.book.held;
    std::optional<FeedBound> start;
    if (step > 0) {
        if (pos >= 0) start = rowBound(rowAtPos(pos));
        // From the end of the stretch the start lies in (no start: the table's start).
        for (const HeldStretch &s : held)
            if (start ? (!s.lo || compareBounds(*s.lo, *start) <= 0) && (!s.hi || compareBounds(*s.hi, *start) >= 0) : !s.lo) {
                if (!s.hi) return 0;
                start = s.hi;
                break;
            }
        if (start && start->beyond && start->parts.empty()) {
            // After the rows appended here there is nothing in the table.
            held.push_back({start, std::nullopt});
        } else {
            auto rows = p.feed->read(p.order, p.filter.where, start ? &*start : nullptr, true, limit);
            if (!rows) return feedFailed(p.feed->lastError()) ? 0 : -1;
            HeldStretch s{start, std::nullopt};
            if (int(rows->size()) >= limit) s.hi = readBound(rows->back());
            held.push_back(std::move(s));
            const int taken = takeRows(std::move(*rows));
            self().mergeHeld();
            return taken;
        }
    } else {
        if (pos < orderSize()) start = rowBound(rowAtPos(pos));
        // From the start of the stretch the start lies in (no start: the table's end).
        for (const HeldStretch &s : held)
            if (start ? (!s.lo || compareBounds(*s.lo, *start) <= 0) && (!s.hi || compareBounds(*s.hi, *start) >= 0) : !s.hi) {
                if (!s.lo) return 0;
                start = s.lo;
                break;
            }
        auto rows = p.feed->read(p.order, p.filter.where, start ? &*start : nullptr, false, limit);
        if (!rows) return feedFailed(p.feed->lastError()) ? 0 : -1;
        HeldStretch s{std::nullopt, start};
        if (int(rows->size()) >= limit) s.lo = readBound(rows->back());
        held.push_back(std::move(s));
        const int taken = takeRows(std::move(*rows));
        self().mergeHeld();
        return taken;
    }
    self().mergeHeld();
    return 0;
}

void Cursor::mergeHeld()
{
    auto &held = partial_->book.held;
    auto loLess = [this](const HeldStretch &a, const HeldStretch &b) {
        if (!a.lo || !b.lo) return !a.lo && b.lo;
        return compareBounds(*a.lo, *b.lo) < 0;
    };
    std::sort(held.begin(), held.end(), loLess);
    std::vector<HeldStretch> merged;
    for (HeldStretch &s : held) {
        if (!merged.empty()) {
            HeldStretch &m = merged.back();
            // Touching or overlapping: one stretch.
            if (!m.hi || !s.lo || compareBounds(*m.hi, *s.lo) >= 0) {
                if (m.hi && (!s.hi || compareBounds(*s.hi, *m.hi) > 0)) m.hi = s.hi;
                continue;
            }
        }
        merged.push_back(std::move(s));
    }
    held = std::move(merged);
    // Every row of the table read (not only those of a condition): nothing is left to read.
    if (held.size() == 1 && !held.front().lo && !held.front().hi && partial_->book.heldWhere.isEmpty()) {
        partial_->book.complete = true;
        held.clear();
    }
}

int Cursor::neighbour(int pos, int step) const
{
    if (feedOpen()) {
        syncFeed();
        const int row = pos >= 0 && pos < orderSize() ? rowAtPos(pos) : -1;
        // From an end of the order (GO TOP, GO BOTTOM) a first chunk's rows, a screen's worth.
        const int limit = row < 0 ? partial_->options.firstChunk : 0;
        while (gapAt(pos, step)) {
            if (fillOnce(pos, step, limit) < 0) break;
            pos = row >= 0 ? posOfRow(row) : (step > 0 ? -1 : orderSize());
        }
    }
    return pos + step;
}

int Cursor::takeRows(std::vector<std::vector<Value>> rows) const
{
    Cursor &c = self();
    CursorPartial &p = *partial_;
    const int keyField = p.feed->keyField();
    if (p.keysDirty) {
        p.rowOfKey.clear();
        p.rowOfKey.reserve(heldCount());
        for (int r = 0; r < heldCount(); ++r) {
            // A row is known by the key the table holds it under: a changed row by its old key
            // until its change is committed.
            const CursorRow &held = *rows_[std::size_t(r)];
            const bool changed = held.modified && !held.appended && std::size_t(keyField) < held.old.size();
            const Value &k = (changed ? held.old : held.values)[std::size_t(keyField)];
            if (k.isNull()) continue;
            // A row appended here may not have its key yet (a blank); no row read can share it.
            if (const auto rank = p.feed->keyRank(k)) p.rowOfKey.insert(*rank, r);
        }
        p.keysDirty = false;
    }
    const auto &stored = p.feed->storedOrder();
    const int first = heldCount();
    for (std::vector<Value> &vals : rows) {
        if (vals.size() != fields_.size()) {
            feedFailed(QStringLiteral("%1: a row read has %2 values for %3 fields").arg(alias_).arg(vals.size()).arg(fields_.size()));
            break;
        }
        const auto rank = p.feed->keyRank(vals[std::size_t(keyField)]);
        if (!rank) {
            feedFailed(QStringLiteral("%1: a row read has a key that is none of the table's").arg(alias_));
            break;
        }
        const std::int64_t key = *rank;
        if (p.rowOfKey.contains(key)) continue; // held already, maybe changed here
        QString why;
        bool fits = true;
        for (std::size_t f = 0; f < vals.size() && fits; ++f) {
            if (alreadyFitted(fields_[f], vals[f])) continue;
            auto fitted = fitToField(fields_[f], vals[f], &why);
            if (fitted) vals[f] = std::move(*fitted);
            else fits = false;
        }
        if (!fits) {
            feedFailed(QStringLiteral("%1: %2").arg(alias_, why));
            break;
        }
        auto row = std::make_shared<CursorRow>();
        row->fed = true;
        row->rank = key;
        row->readPos.reserve(stored.size());
        for (const FeedOrderPart &s : stored) row->readPos.push_back(vals[std::size_t(s.field)]);
        row->values = std::move(vals);
        p.rowOfKey.insert(key, heldCount());
        c.rows_.push_back(std::move(row));
    }
    const int added = heldCount() - first;
    if (added == 0) return 0;
    for (int t = 0; t < int(tags_.size()); ++t) {
        CursorTag &tag = c.mutableTag(t);
        tag.keys.reserve(rows_.size());
        for (int r = first; r < heldCount(); ++r) tag.keys.push_back(computeKey(tag, r));
        if (!tag.stale)
            for (int r = first; r < heldCount(); ++r) tag.tail.push_back(r);
    }
    if (naturalTag_.use_count() > 1) c.naturalTag_ = std::make_shared<CursorTag>(*naturalTag_);
    CursorTag &natural = *c.naturalTag_;
    natural.keys.resize(rows_.size());
    if (!natural.stale)
        for (int r = first; r < heldCount(); ++r) natural.tail.push_back(r);
    curPos_ = -1;
    c.notify(CursorEvent::RowsRead, first + 1);
    return added;
}

void Cursor::ensureComplete() const
{
    if (!feedOpen()) return;
    CursorPartial &p = *partial_;
    auto rows = p.feed->read(p.feed->storedOrder(), FeedCondition{}, nullptr, true, 0);
    if (!rows) {
        feedFailed(p.feed->lastError());
        return;
    }
    p.book.complete = true;
    p.book.held.clear();
    takeRows(std::move(*rows));
}

bool Cursor::hasStoredVersion(int row) const
{
    const CursorRow &r = *rows_[std::size_t(row)];
    if (r.appended) return false;
    return !(r.pending() ? r.oldDeleted : r.deleted);
}

int Cursor::feedCount() const
{
    syncFeed();
    if (!feedOpen()) return -1;
    const CursorPartial &p = *partial_;
    if (filter_ && !p.filter.exact) return -1;
    const auto n = p.feed->count(p.filter.where);
    if (!n) {
        feedFailed(p.feed->lastError());
        return -1;
    }
    // The table counts its rows as it holds them; the rows held here count as they are here.
    std::int64_t total = *n;
    for (int r = 0; r < heldCount(); ++r) {
        if (rowVisible(r)) ++total;
        if (!hasStoredVersion(r)) continue;
        if (filter_) {
            const Resolver stored(*this, r, true);
            if (!filter_->isTrue(EvalContext{&stored, exactness()})) continue;
        }
        --total;
    }
    return int(std::max<std::int64_t>(total, 0));
}

// --- reading for views ---------------------------------------------------------------------------

Cursor::HeldRows Cursor::heldVisibleRows() const
{
    syncFeed();
    HeldRows out;
    const bool open = feedOpen();
    bool pending = open && gapAt(-1, 1);
    const int n = orderSize();
    for (int pos = 0; pos < n; ++pos) {
        const int r = rowAtPos(pos);
        if (rowVisible(r)) {
            if (out.rows.empty()) out.gapBefore = pending;
            else out.gapAfter.back() = pending ? 1 : 0;
            out.rows.push_back(r + 1);
            out.gapAfter.push_back(0);
            pending = false;
        }
        if (open && gapAt(pos, 1)) pending = true;
    }
    if (out.rows.empty()) out.gapBefore = out.gapBefore || pending;
    else if (pending) out.gapAfter.back() = 1;
    return out;
}

int Cursor::gapToward(int recno, int step) const
{
    int pos = recno == 0 ? (step > 0 ? -1 : orderSize()) : posOfRow(recno - 1);
    for (;;) {
        if (gapAt(pos, step)) return pos;
        const int next = pos + step;
        if (next < 0 || next >= orderSize() || rowVisible(rowAtPos(next))) return kNoGap;
        pos = next;
    }
}

int Cursor::readNext(int recno, int step, int limit)
{
    if (!feedOpen() || step == 0 || (recno != 0 && !validRecno(recno))) return 0;
    syncFeed();
    const int pos = gapToward(recno, step);
    return pos == kNoGap ? 0 : fillOnce(pos, step, limit);
}

bool Cursor::unreadNext(int recno, int step) const
{
    if (!feedOpen() || step == 0 || (recno != 0 && !validRecno(recno))) return false;
    syncFeed();
    return gapToward(recno, step) != kNoGap;
}

// --- searches the table answers ------------------------------------------------------------------

std::optional<FeedCondition> Cursor::seekCondition(const CursorTag &t, const Value &key) const
{
    if (t.field < 0 || !partial_) return std::nullopt;
    const bool prefix = key.isText() && exactness() == Exactness::Off;
    return partial_->feed->fieldCondition(t.field, key, prefix ? FieldMatch::StartsWith : FieldMatch::Equal);
}

int Cursor::firstPosAfter(const FeedBound &b) const
{
    // Positions are in the order of their rows' bounds.
    int lo = 0, hi = orderSize();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (compareBounds(rowBound(rowAtPos(mid)), b) <= 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

bool Cursor::locateByTable(LocateStart from)
{
    if (!locateTable_ || !feedOpen()) return locateFrom(from);
    bool hit = false;
    const RowCondition condition = locateCondition_; // a condition may start a new locate
    const FeedCondition table = *locateTable_;
    const bool moved = navigate([this, from, &condition, &table, &hit]() -> Target {
        hit = false;
        if (from != LocateStart::Top && cur_ < 0) return {-1, false, true}; // nothing after the end
        syncFeed();
        const int start = from == LocateStart::Top ? 0 : posOfRow(cur_) + (from == LocateStart::AfterCurrent ? 1 : 0);
        std::optional<FeedBound> after;
        if (start > 0) after = rowBound(rowAtPos(start - 1));
        for (;;) {
            // The next rows of the table past `after` that meet the condition: no other row the
            // table holds between them does, so only the rows held there are looked at. Under a
            // filter the table tests only in part, or for a condition that only narrows the
            // search, the rows read may not match: they are then asked for a chunk at a time.
            const int limit = partial_->filter.exact && locateExact_ ? 1 : partial_->options.chunk;
            std::optional<std::vector<std::vector<Value>>> rows;
            if (feedOpen()) {
                rows = partial_->feed->read(partial_->order, joined(partial_->filter.where, table), after ? &*after : nullptr, true, limit);
                if (!rows) feedFailed(partial_->feed->lastError());
            }
            const bool more = rows && int(rows->size()) >= limit;
            std::optional<FeedBound> last;
            if (more) last = readBound(rows->back());
            if (rows) takeRows(std::move(*rows));
            for (int p = after ? firstPosAfter(*after) : 0; p < orderSize(); ++p) {
                const int r = rowAtPos(p);
                if (last && compareBounds(rowBound(r), *last) > 0) break;
                if (rowVisible(r) && condition(*this, r + 1)) {
                    hit = true;
                    return {r, false, false, p};
                }
            }
            if (!more) return locateStays_ ? Target{cur_, bof_, eof_, -1} : Target{-1, false, true};
            after = last;
        }
    });
    found_ = moved && hit;
    return found_;
}

} // namespace engine
