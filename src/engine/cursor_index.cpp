/*
 * Keeps the rows of a cursor in key order and finds rows by key. A tag stores one key per row,
 * addressed by zero-based row index, and a sorted list of row indexes. New or changed rows wait in
 * a short tail, which is merged in when the order is next read, so edits stay cheap. Code that
 * changes keys first copies a tag that is shared with a snapshot. The position of the current row
 * is cached in curPos_ and reset to -1 when the order may have shifted.
 */
#include "cursor.h"

#include "cursor_p.h"

#include <QRegularExpression>

#include <algorithm>

namespace engine {

namespace {

// Keys that entered since the last sort are merged in at the next use; past this many the
// whole tag is sorted again instead.
constexpr std::size_t kTailLimit = 64;

// Ranks the kinds of value so that keys of different kinds still have a fixed order. The null test
// comes first, so a null of whatever type sorts ahead of the rest.
int kindRank(const Value &v)
{
    if (v.isNull()) return 0;
    if (v.isText()) return 1;
    if (v.isNumber()) return 2;
    // Dates and datetimes share a rank, which leaves their order to compareValues.
    if (v.isDate() || v.isDateTime()) return 3;
    if (v.isLogical()) return 4;
    return 5;
}

// Compares the first s.size() characters of k, padded with blanks, with s.
int prefixCompare(const QString &k, const QString &s)
{
    // The length of s sets the limit: "SMITH" against "SM" gives 0, and so does "S" against "S "
    // because the missing character counts as a blank. An empty s matches any key.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t a = i < k.size() ? k.at(i).unicode() : u' ';
        const char16_t b = s.at(i).unicode();
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

bool isBareName(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(text).hasMatch();
}

} // namespace

int compareKeys(const Value &a, const Value &b)
{
    const int ra = kindRank(a), rb = kindRank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    // Two nulls tie, and so do two values of the unranked kinds; the row order then decides
    // between them.
    if (ra == 0 || ra == 5) return 0;
    return compareValues(a, b).value_or(0);
}

// Must be used before a tag's keys or entries are changed: a tag also held by a snapshot is copied
// first, so the snapshot keeps its own state. References to the tag taken earlier may then point
// to the old copy.
CursorTag &Cursor::mutableTag(int tag)
{
    auto &p = tags_[std::size_t(tag)];
    if (p.use_count() > 1) p = std::make_shared<CursorTag>(*p);
    return *p;
}

// Sorting only changes how a tag holds its entries, not which keys it holds, so it is done in
// place even when the tag is shared with a snapshot.
void Cursor::ensureSorted(const CursorTag &t) const
{
    auto &m = const_cast<CursorTag &>(t);
    auto less = [this, &m](int a, int b) {
        // Equal keys fall through to tieLess, so each row has one definite place and a binary
        // search can find that very row.
        const int c = m.natural ? 0 : compareTagKeys(m, m.keys[std::size_t(a)], m.keys[std::size_t(b)]);
        return c != 0 ? c < 0 : tieLess(a, b);
    };
    if (m.stale) {
        m.sorted.resize(m.keys.size());
        for (std::size_t i = 0; i < m.sorted.size(); ++i) m.sorted[i] = int(i);
        std::sort(m.sorted.begin(), m.sorted.end(), less);
        m.tail.clear();
        m.stale = false;
        curPos_ = -1;
        return;
    }
    if (m.tail.empty()) return;
    std::sort(m.tail.begin(), m.tail.end(), less);
    // Entries before mid were already in order and those after it have just been sorted, so a
    // merge is enough.
    const auto mid = std::ptrdiff_t(m.sorted.size());
    m.sorted.insert(m.sorted.end(), m.tail.begin(), m.tail.end());
    std::inplace_merge(m.sorted.begin(), m.sorted.begin() + mid, m.sorted.end(), less);
    m.tail.clear();
    curPos_ = -1;
}

// Returns null when neither a tag nor a natural tag applies; positions and row indexes are then
// the same numbers.
const std::vector<int> *Cursor::orderVector() const
{
    const CursorTag *t = orderTag_ >= 0 ? tags_[std::size_t(orderTag_)].get() : naturalTag_.get();
    if (!t) return nullptr;
    ensureSorted(*t);
    return &t->sorted;
}

int Cursor::rowAtPos(int pos) const
{
    const std::vector<int> *ord = orderVector();
    return ord ? (*ord)[std::size_t(pos)] : pos;
}

int Cursor::posOfRow(int row) const
{
    const std::vector<int> *ord = orderVector();
    if (!ord) return row;
    // The cached position is trusted only if the entry there still is this row.
    if (row == cur_ && curPos_ >= 0 && curPos_ < int(ord->size()) && (*ord)[std::size_t(curPos_)] == row)
        return curPos_;
    const CursorTag &t = orderTag_ >= 0 ? *tags_[std::size_t(orderTag_)] : *naturalTag_;
    const Value &key = t.keys[std::size_t(row)];
    const auto it = std::lower_bound(ord->begin(), ord->end(), row, [this, &t, &key](int a, int r) {
        const int c = t.natural ? 0 : compareTagKeys(t, t.keys[std::size_t(a)], key);
        return c != 0 ? c < 0 : tieLess(a, r);
    });
    const int pos = int(it - ord->begin());
    if (row == cur_) curPos_ = pos;
    return pos;
}

// A row of -1 stands for the blank row. A key that fails to evaluate becomes null, so the row
// stays in the tag and sorts with the nulls.
Value Cursor::computeKey(const CursorTag &t, int row) const
{
    if (t.natural) return Value();
    if (t.field >= 0) return row >= 0 ? rows_[std::size_t(row)]->values[std::size_t(t.field)] : blanks_[std::size_t(t.field)];
    const Resolver r(*this, row);
    QString error;
    Value v = t.expr.evaluate(EvalContext{&r, exactness()}, &error);
    return error.isEmpty() ? v : Value();
}

// Uses the stored key rather than evaluating the expression again. With exactness off, a text key
// matches on its beginning: "SM" finds "SMITH".
bool Cursor::keyMatches(const CursorTag &t, int row, const Value &key) const
{
    const Value &k = t.keys[std::size_t(row)];
    if (key.isText() && exactness() == Exactness::Off && k.isText() && !k.isNull())
        return prefixCompare(k.toText(), key.toText()) == 0;
    return compareKeys(k, key) == 0;
}

void Cursor::naturalRowAdded(int row)
{
    if (naturalTag_.use_count() > 1) naturalTag_ = std::make_shared<CursorTag>(*naturalTag_);
    CursorTag &t = *naturalTag_;
    // The empty key is never compared; it keeps the key list as long as the row list.
    t.keys.emplace_back();
    if (t.stale) return;
    t.tail.push_back(row);
    if (t.tail.size() > kTailLimit) markStale(t);
}

// The keys stay valid; only the order is given up, and ensureSorted rebuilds it from all the keys.
void Cursor::markStale(CursorTag &t)
{
    t.stale = true;
    t.sorted.clear();
    t.tail.clear();
    curPos_ = -1;
}

void Cursor::tagRowAdded(int tag, int row)
{
    CursorTag &t = mutableTag(tag);
    // The key is appended, so the row has to be the next index after those already in the tag.
    t.keys.push_back(computeKey(t, row));
    if (t.stale) return;
    t.tail.push_back(row);
    if (t.tail.size() > kTailLimit) markStale(t);
}

// Call this after the row's values have changed, as the new key is computed from them while the
// tag still holds the old one. A negative field means that any field may have changed.
void Cursor::updateTagsForRow(int row, int field)
{
    for (int i = 0; i < int(tags_.size()); ++i) {
        const CursorTag &cur = *tags_[std::size_t(i)];
        if (field >= 0 && !cur.anyField && std::find(cur.keyFields.begin(), cur.keyFields.end(), field) == cur.keyFields.end())
            continue;
        Value key = computeKey(cur, row);
        if (sameStoredValue(key, cur.keys[std::size_t(row)])) continue;
        // A key can differ as stored and yet compare equal; it is then replaced without moving the
        // row.
        const bool reorder = compareKeys(key, cur.keys[std::size_t(row)]) != 0;
        CursorTag &t = mutableTag(i);
        // A row already in the tail has no entry in the sorted part and will be placed by its new
        // key at the merge.
        if (reorder && !t.stale && std::find(t.tail.begin(), t.tail.end(), row) == t.tail.end()) {
            // Take the row out of the sorted entries (found by its old key) and let it enter anew.
            const Value &old = t.keys[std::size_t(row)];
            const auto it = std::lower_bound(t.sorted.begin(), t.sorted.end(), row, [this, &t, &old](int a, int r) {
                const int c = compareTagKeys(t, t.keys[std::size_t(a)], old);
                return c != 0 ? c < 0 : tieLess(a, r);
            });
            if (it != t.sorted.end() && *it == row) t.sorted.erase(it);
            t.tail.push_back(row);
            if (t.tail.size() > kTailLimit) markStale(t);
        }
        // Stored only now, because the search above needs the old key to find the row's entry.
        t.keys[std::size_t(row)] = std::move(key);
        if (i == orderTag_) curPos_ = -1;
    }
}

int Cursor::tagIndex(const QString &name) const
{
    const QString n = name.trimmed();
    for (int i = 0; i < int(tags_.size()); ++i)
        if (tags_[std::size_t(i)]->name.compare(n, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool Cursor::addTag(const QString &name, const QString &keyExpression, QString *error)
{
    auto e = Expression::parse(keyExpression, error);
    if (!e) return false;
    return addTag(name, *e, error);
}

bool Cursor::addTag(const QString &name, const Expression &key, QString *error)
{
    return addTagInOrder(name, key, false, error);
}

bool Cursor::addTag(const QString &name, const QString &keyExpression, bool descending, QString *error)
{
    auto e = Expression::parse(keyExpression, error);
    if (!e) return false;
    return addTagInOrder(name, *e, descending, error);
}

// Adds a tag, or replaces one of the same name, and makes it the active order. Nothing is changed
// if the name is blank or the key fails on the blank row.
bool Cursor::addTagInOrder(const QString &name, const Expression &key, bool descending, QString *error)
{
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        if (error) *error = QStringLiteral("a tag name is required");
        return false;
    }
    // The key must evaluate on a row of this cursor (the blank row serves as the probe).
    QString probeError;
    const Resolver probeRow(*this, -1);
    const Value probe = key.evaluate(EvalContext{&probeRow, exactness()}, &probeError);
    if (!probeError.isEmpty()) {
        if (error) *error = probeError;
        return false;
    }
    auto t = std::make_shared<CursorTag>();
    t->name = n;
    t->expr = key;
    t->keyType = probe.type();
    t->descending = descending;
    const QString text = key.text().trimmed();
    // A key that is just a field name is read straight from the row, without evaluating the
    // expression.
    if (isBareName(text)) t->field = cachedFieldIndex(text);
    for (const QString &f : key.referencedFields()) {
        const int i = cachedFieldIndex(f);
        if (i >= 0) t->keyFields.push_back(i);
    }
    // An expression that refers to this cursor's own alias has its key recomputed on a change to
    // any field.
    t->anyField = key.referencedAliases().contains(alias_.toUpper());
    t->keys.reserve(rows_.size());
    for (int r = 0; r < heldCount(); ++r) t->keys.push_back(computeKey(*t, r));
    t->stale = true;
    int idx = tagIndex(n);
    if (idx >= 0) {
        // Replacing in place keeps the indexes of the other tags.
        tags_[std::size_t(idx)] = std::move(t);
    } else {
        tags_.push_back(std::move(t));
        idx = int(tags_.size()) - 1;
    }
    orderTag_ = idx;
    curPos_ = -1;
    followOrder();
    notify(CursorEvent::Reset, 0);
    return true;
}

bool Cursor::removeTag(const QString &name)
{
    const int idx = tagIndex(name);
    if (idx < 0) return false;
    tags_.erase(tags_.begin() + idx);
    // With tag 3 active, removing tag 1 moves the active index to 2; removing the active tag
    // itself leaves no tag order.
    if (orderTag_ == idx) orderTag_ = -1;
    else if (orderTag_ > idx) --orderTag_;
    curPos_ = -1;
    followOrder();
    notify(CursorEvent::Reset, 0);
    return true;
}

bool Cursor::hasTag(const QString &name) const { return tagIndex(name) >= 0; }

QStringList Cursor::tagNames() const
{
    QStringList out;
    for (const auto &t : tags_) out << t->name;
    return out;
}

QString Cursor::tagExpression(const QString &name) const
{
    const int idx = tagIndex(name);
    return idx < 0 ? QString() : tags_[std::size_t(idx)]->expr.text();
}

// A blank name switches tag order off; an unknown name returns false and keeps the present order.
bool Cursor::setOrder(const QString &tag)
{
    int idx = -1;
    if (!tag.trimmed().isEmpty()) {
        idx = tagIndex(tag);
        if (idx < 0) return false;
    }
    if (idx == orderTag_) return true;
    orderTag_ = idx;
    curPos_ = -1;
    followOrder();
    notify(CursorEvent::Reset, 0);
    return true;
}

QString Cursor::order() const { return orderTag_ < 0 ? QString() : tags_[std::size_t(orderTag_)]->name; }

bool Cursor::seek(const Value &key, QString *error)
{
    if (orderTag_ < 0) {
        if (error) *error = QStringLiteral("no index order is set in %1").arg(alias_);
        found_ = false;
        return false;
    }
    const Type keyType = tags_[std::size_t(orderTag_)]->keyType;
    // A tag whose probe key was of type Null accepts a key of any kind, since there is no type to
    // check against.
    if (key.isNull() || (keyType != Type::Null && kindRank(Value::blank(keyType)) != kindRank(key))) {
        if (error) *error = QStringLiteral("data type mismatch in the seek of %1").arg(alias_);
        found_ = false;
        return false;
    }
    if (feedOpen()) {
        // The table is asked for the first row of that key where it can answer; else every row
        // is read first.
        const CursorTag &t = *tags_[std::size_t(orderTag_)];
        if (auto table = seekCondition(t, key)) {
            const int tag = orderTag_;
            auto row = [this, tag, key](const Cursor &, int recno) {
                return tag == orderTag_ && keyMatches(*tags_[std::size_t(tag)], recno - 1, key);
            };
            // The seek borrows the locate machinery, so the caller's own locate condition is put
            // back afterwards.
            const RowCondition saved = locateCondition_;
            const auto savedTable = locateTable_;
            locateCondition_ = row;
            locateTable_ = *table;
            const bool hit = locateByTable(LocateStart::Top);
            locateCondition_ = saved;
            locateTable_ = savedTable;
            return hit;
        }
        ensureComplete();
    }
    const bool prefix = key.isText() && exactness() == Exactness::Off;
    const QString sought = key.isText() ? key.toText() : QString();
    auto cmp = [&](const Value &k) {
        if (prefix && k.isText() && !k.isNull()) return prefixCompare(k.toText(), sought);
        return compareKeys(k, key);
    };
    bool hit = false;
    const bool moved = navigate([&]() -> Target {
        const CursorTag &t = *tags_[std::size_t(orderTag_)];
        ensureSorted(t);
        // Keys that go before the sought one in the tag's direction come first.
        const int dir = t.descending ? -1 : 1;
        // The 0 is a dummy, as the comparison looks only at the row's key. In a descending tag
        // with keys 9, 7, 5, seeking 7 passes over 9 because its comparison of 1 is turned into
        // -1, and stops at 7.
        auto it = std::lower_bound(t.sorted.begin(), t.sorted.end(), 0,
                                   [&](int row, int) { return dir * cmp(t.keys[std::size_t(row)]) < 0; });
        // Rows with a matching key that are not visible are skipped; if none is left, the pointer
        // goes to the end of file.
        for (; it != t.sorted.end() && cmp(t.keys[std::size_t(*it)]) == 0; ++it) {
            if (rowVisible(*it)) {
                hit = true;
                return {*it, false, false, int(it - t.sorted.begin())};
            }
        }
        hit = false;
        return {-1, false, true};
    });
    found_ = moved && hit;
    return found_;
}

} // namespace engine
