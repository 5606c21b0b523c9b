#include "cursor.h"

#include "cursor_p.h"

namespace engine {

namespace {
const Value nullValue;

/// Asks the processor ahead for the memory of a row's values, a cache line at a time.
void prefetchValues(const std::vector<Value> &values)
{
    const char *p = reinterpret_cast<const char *>(values.data());
    const char *end = reinterpret_cast<const char *>(values.data() + values.size());
    for (; p < end; p += 64) __builtin_prefetch(p);
}
} // namespace

bool Cursor::setBufferMode(BufferMode m)
{
    if (m == bufferMode_) return true;
    if (pendingCount_ > 0) return false;
    bufferMode_ = m;
    return true;
}

void Cursor::setRowCommitHook(RowCommitHook hook) { rowCommitHook_ = std::move(hook); }

RowState Cursor::rowState(int recno) const
{
    if (!validRecno(recno)) return RowState::Clean;
    const CursorRow &r = *rows_[std::size_t(recno - 1)];
    if (r.appended) return RowState::Appended;
    return r.modified ? RowState::Modified : RowState::Clean;
}

FieldState Cursor::fieldState(int recno, int field) const
{
    if (!validRecno(recno) || field < 0 || field >= fieldCount()) return FieldState::Unchanged;
    const CursorRow &r = *rows_[std::size_t(recno - 1)];
    if (!r.pending()) return FieldState::Unchanged;
    const bool changed = !sameStoredValue(r.values[std::size_t(field)], r.old[std::size_t(field)]);
    if (r.appended) return changed ? FieldState::AppendedChanged : FieldState::AppendedUnchanged;
    return changed ? FieldState::Changed : FieldState::Unchanged;
}

Cursor::RowFlags Cursor::rowFlags(int recno) const
{
    if (!validRecno(recno)) return {};
    const CursorRow &r = *rows_[std::size_t(recno - 1)];
    return {r.appended, r.modified, r.deleted, r.oldDeleted};
}

FieldState Cursor::deletionState(int recno) const
{
    if (!validRecno(recno)) return FieldState::Unchanged;
    const CursorRow &r = *rows_[std::size_t(recno - 1)];
    if (r.appended) return r.deleted ? FieldState::AppendedChanged : FieldState::AppendedUnchanged;
    return r.modified && r.deleted != r.oldDeleted ? FieldState::Changed : FieldState::Unchanged;
}

const Value &Cursor::oldValue(int recno, int field) const
{
    if (!validRecno(recno) || field < 0 || field >= fieldCount()) return nullValue;
    const CursorRow &r = *rows_[std::size_t(recno - 1)];
    return r.pending() ? r.old[std::size_t(field)] : r.values[std::size_t(field)];
}

Cursor::RowValues Cursor::rowValues(int recno) const
{
    if (!validRecno(recno)) return {};
    const CursorRow &r = *rows_[std::size_t(recno - 1)];
    return {r.values.data(), r.pending() ? r.old.data() : r.values.data()};
}

void Cursor::prefetchAhead(int recno, const std::vector<int> &textFields) const
{
    if (recno < 1) return;
    // A row four on, the values of a pending row two on and the texts of a pending row one on:
    // each is read from memory asked for at an earlier call. The rows a save leaves alone are
    // not looked into further.
    const std::size_t n = rows_.size(), at = std::size_t(recno - 1);
    if (at + 4 < n) __builtin_prefetch(rows_[at + 4].get());
    if (at + 2 < n && rows_[at + 2]->pending()) {
        prefetchValues(rows_[at + 2]->values);
        prefetchValues(rows_[at + 2]->old);
    }
    if (at + 1 < n && rows_[at + 1]->pending()) {
        const CursorRow &r = *rows_[at + 1];
        for (const int f : textFields) {
            const std::size_t k = std::size_t(f);
            if (k < r.values.size()) __builtin_prefetch(r.values[k].textRef().constData());
            if (k < r.old.size()) __builtin_prefetch(r.old[k].textRef().constData());
        }
    }
}

std::optional<PendingRow> Cursor::pendingRow(int recno) const
{
    if (!validRecno(recno)) return std::nullopt;
    const CursorRow &r = *rows_[std::size_t(recno - 1)];
    if (!r.pending()) return std::nullopt;
    PendingRow p;
    p.recno = recno;
    if (r.appended) {
        if (r.deleted) return std::nullopt; // appended and deleted again: the database never saw it
        p.action = PendingAction::Insert;
    } else if (r.deleted) {
        if (r.oldDeleted) return std::nullopt; // already deleted in the database
        p.action = PendingAction::Delete;
    } else {
        // A recalled row whose delete was committed is no longer in the database.
        p.action = r.oldDeleted ? PendingAction::Insert : PendingAction::Update;
    }
    for (int f = 0; f < fieldCount(); ++f)
        if (!sameStoredValue(r.values[std::size_t(f)], r.old[std::size_t(f)])) p.changedFields.push_back(f);
    return p;
}

std::vector<PendingRow> Cursor::pendingRows() const
{
    std::vector<PendingRow> out;
    if (pendingCount_ == 0) return out;
    for (int r = 0; r < heldCount(); ++r) {
        if (!rows_[std::size_t(r)]->pending()) continue;
        if (auto p = pendingRow(r + 1)) out.push_back(std::move(*p));
    }
    return out;
}

void Cursor::commitRow(int recno)
{
    if (!validRecno(recno) || !rows_[std::size_t(recno - 1)]->pending()) return;
    CursorRow &m = mutableRow(recno - 1);
    m.old.clear();
    m.oldDeleted = m.deleted;
    m.appended = false;
    m.modified = false;
    --pendingCount_;
    if (partial_) partial_->keysDirty = true; // the table now holds the row under its new key
    notify(CursorEvent::RowChanged, recno);
}

void Cursor::commitAll()
{
    // Rows and their values are separate allocations the processor cannot foresee, and the rows
    // a save commits were last touched thousands of rows ago: committing each would wait on
    // memory for the row, its old values and the texts it frees. Each turn asks ahead for the
    // row 24 places on, the old values of the row 12 on and the texts of the row 6 on, each read
    // from memory asked for at an earlier turn (a turn is short: the distances cover the wait).
    // Only the text fields' old values hold memory of their own.
    std::vector<std::size_t> textFields;
    for (std::size_t f = 0; f < fields_.size(); ++f)
        if (isTextType(fields_[f].type)) textFields.push_back(f);
    for (int r = 0; r < heldCount() && pendingCount_ > 0; ++r) {
        const std::size_t n = rows_.size(), at = std::size_t(r);
        if (at + 24 < n) __builtin_prefetch(rows_[at + 24].get());
        if (at + 12 < n) prefetchValues(rows_[at + 12]->old);
        if (at + 6 < n) {
            const std::vector<Value> &old = rows_[at + 6]->old;
            for (const std::size_t f : textFields)
                if (f < old.size()) {
                    // The text's header, which freeing it reads (data_ptr() only hands it out).
                    __builtin_prefetch(const_cast<QString &>(old[f].textRef()).data_ptr().d_ptr());
                }
        }
        if (rows_[at]->pending()) commitRow(r + 1);
    }
}

void Cursor::removeRows(const std::vector<char> &remove)
{
    const int n = heldCount();
    std::vector<int> map(std::size_t(n), -1);
    std::vector<std::shared_ptr<CursorRow>> kept;
    kept.reserve(std::size_t(n));
    for (int r = 0; r < n; ++r) {
        auto &row = rows_[std::size_t(r)];
        if (remove[std::size_t(r)]) {
            if (row->deleted) --deletedCount_;
            if (row->pending()) --pendingCount_;
            continue;
        }
        map[std::size_t(r)] = int(kept.size());
        kept.push_back(std::move(row));
    }
    rows_ = std::move(kept);
    auto remap = [&map](std::vector<int> &v) {
        std::size_t k = 0;
        for (int r : v)
            if (map[std::size_t(r)] >= 0) v[k++] = map[std::size_t(r)];
        v.resize(k);
    };
    auto remapTag = [&](CursorTag &tag) {
        std::size_t k = 0;
        for (int r = 0; r < n; ++r)
            if (map[std::size_t(r)] >= 0) tag.keys[k++] = std::move(tag.keys[std::size_t(r)]);
        tag.keys.resize(k);
        remap(tag.sorted);
        remap(tag.tail);
    };
    for (int t = 0; t < int(tags_.size()); ++t) remapTag(mutableTag(t));
    if (naturalTag_) {
        if (naturalTag_.use_count() > 1) naturalTag_ = std::make_shared<CursorTag>(*naturalTag_);
        remapTag(*naturalTag_);
    }
    if (partial_) partial_->keysDirty = true;
    cur_ = cur_ >= 0 ? map[std::size_t(cur_)] : -1;
    if (cur_ < 0) eof_ = true;
    curPos_ = -1;
}

void Cursor::revertRow(int recno)
{
    if (!validRecno(recno)) return;
    const int row = recno - 1;
    const CursorRow &r = *rows_[std::size_t(row)];
    if (!r.pending()) return;
    if (r.appended) {
        const bool wasCurrent = row == cur_;
        std::vector<char> remove(rows_.size(), 0);
        remove[std::size_t(row)] = 1;
        removeRows(remove);
        notify(CursorEvent::Reset, 0);
        if (wasCurrent) {
            const Target t = topTarget();
            setPointer(t.row, t.bof, t.eof);
        }
        return;
    }
    restoreOldState(row);
    notify(CursorEvent::RowChanged, recno);
}

void Cursor::restoreOldState(int row)
{
    CursorRow &m = mutableRow(row);
    if (m.deleted != m.oldDeleted) deletedCount_ += m.oldDeleted ? 1 : -1;
    m.values = std::move(m.old);
    m.old.clear();
    m.deleted = m.oldDeleted;
    m.modified = false;
    --pendingCount_;
    updateTagsForRow(row, -1);
}

int Cursor::revertAll()
{
    if (pendingCount_ == 0) return 0;
    int count = 0;
    std::vector<char> remove;
    for (int r = 0; r < heldCount(); ++r) {
        const CursorRow &row = *rows_[std::size_t(r)];
        if (!row.pending()) continue;
        ++count;
        if (row.appended) {
            if (remove.empty()) remove.assign(rows_.size(), 0);
            remove[std::size_t(r)] = 1;
            continue;
        }
        restoreOldState(r);
    }
    const bool currentRemoved = cur_ >= 0 && !remove.empty() && remove[std::size_t(cur_)];
    if (!remove.empty()) removeRows(remove);
    notify(CursorEvent::Reset, 0);
    if (currentRemoved) {
        const Target t = topTarget();
        setPointer(t.row, t.bof, t.eof);
    }
    return count;
}

BufferSnapshot Cursor::snapshot() const
{
    auto d = std::make_shared<BufferSnapshot::Data>();
    d->owner = serial_;
    d->rows = rows_;
    d->tags = tags_;
    d->orderTag = orderTag_;
    d->deletedCount = deletedCount_;
    d->pendingCount = pendingCount_;
    d->cur = cur_;
    d->bof = bof_;
    d->eof = eof_;
    d->natural = naturalTag_;
    if (partial_) d->book = partial_->book;
    BufferSnapshot s;
    s.d_ = std::move(d);
    return s;
}

bool Cursor::restore(const BufferSnapshot &s)
{
    if (!s.d_ || s.d_->owner != serial_) return false;
    const BufferSnapshot::Data &d = *s.d_;
    rows_ = d.rows;
    tags_ = d.tags;
    orderTag_ = d.orderTag;
    deletedCount_ = d.deletedCount;
    pendingCount_ = d.pendingCount;
    naturalTag_ = d.natural;
    if (partial_) {
        // What was read after the snapshot is forgotten with the rows.
        if (d.book) partial_->book = *d.book;
        partial_->keysDirty = true;
    }
    curPos_ = -1;
    notify(CursorEvent::Reset, 0);
    setPointer(d.cur, d.bof, d.eof);
    return true;
}

} // namespace engine
