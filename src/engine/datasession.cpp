#include "datasession.h"

#include <algorithm>
#include <unordered_set>

namespace engine {

namespace {
// Sessions alive now, so that a guard never makes a destroyed session current again.
std::unordered_set<const DataSession *> &liveSessions()
{
    static std::unordered_set<const DataSession *> s;
    return s;
}
} // namespace

DataSession *DataSession::current_ = nullptr;

DataSession::DataSession() { liveSessions().insert(this); }

DataSession::~DataSession()
{
    closeAll();
    liveSessions().erase(this);
    if (current_ == this) current_ = nullptr;
}

DataSession &DataSession::defaultSession()
{
    static DataSession s;
    return s;
}

DataSession &DataSession::current() { return current_ ? *current_ : defaultSession(); }

Cursor *DataSession::create(const QString &alias, std::vector<FieldDef> fields)
{
    const QString a = alias.trimmed();
    if (a.isEmpty()) return nullptr;
    close(a);
    auto c = std::make_unique<Cursor>(a, std::move(fields));
    c->session_ = this;
    Cursor *p = c.get();
    cursors_.push_back(std::move(c));
    byAlias_.insert(a.toUpper(), p);
    selected_ = p;
    return p;
}

Cursor *DataSession::create(const QString &alias, const QString &fieldList, QString *error)
{
    auto fields = parseFieldList(fieldList, error);
    if (!fields) return nullptr;
    return create(alias, std::move(*fields));
}

Cursor *DataSession::cursor(const QString &alias) const
{
    auto it = byAlias_.constFind(alias);
    if (it != byAlias_.constEnd()) return it.value();
    it = byAlias_.constFind(alias.trimmed().toUpper());
    return it != byAlias_.constEnd() ? it.value() : nullptr;
}

bool DataSession::close(const QString &alias)
{
    Cursor *c = cursor(alias);
    if (!c) return false;
    byAlias_.remove(c->alias().toUpper());
    if (selected_ == c) selected_ = nullptr;
    std::erase_if(cursors_, [c](const std::unique_ptr<Cursor> &p) { return p.get() == c; });
    return true;
}

void DataSession::closeAll()
{
    byAlias_.clear();
    selected_ = nullptr;
    // Close in reverse opening order, each cursor gone from the alias table before it dies.
    while (!cursors_.empty()) cursors_.pop_back();
}

QStringList DataSession::aliases() const
{
    QStringList out;
    for (const auto &c : cursors_) out << c->alias();
    return out;
}

bool DataSession::select(const QString &alias)
{
    if (alias.trimmed().isEmpty()) {
        selected_ = nullptr;
        return true;
    }
    Cursor *c = cursor(alias);
    if (!c) return false;
    selected_ = c;
    return true;
}

QString DataSession::selectedAlias() const { return selected_ ? selected_->alias() : QString(); }

Cursor *DataSession::selected() const { return selected_; }

bool DataSession::holds(const Cursor *c, std::uint64_t serial) const
{
    return c && std::any_of(cursors_.begin(), cursors_.end(), [c, serial](const std::unique_ptr<Cursor> &p) {
               return p.get() == c && p->serial_ == serial;
           });
}

SessionGuard::SessionGuard(DataSession &session)
    : session_(session), previous_(DataSession::current_), previousSelected_(session.selected_),
      previousSelectedSerial_(DataSession::serialOf(session.selected_))
{
    DataSession::current_ = &session;
}

SessionGuard::SessionGuard(DataSession &session, const QString &alias, const std::optional<QString> &order)
    : SessionGuard(session)
{
    if (!session.select(alias)) {
        ok_ = false;
        return;
    }
    if (!order) return;
    Cursor *c = session.selected();
    const QString before = c->order();
    if (!c->setOrder(*order)) {
        ok_ = false;
        return;
    }
    orderCursor_ = c;
    orderCursorSerial_ = DataSession::serialOf(c);
    previousOrder_ = before;
}

SessionGuard::~SessionGuard()
{
    const bool sessionAlive = liveSessions().count(&session_) > 0;
    if (sessionAlive) {
        if (session_.holds(orderCursor_, orderCursorSerial_)) orderCursor_->setOrder(previousOrder_);
        session_.selected_ = session_.holds(previousSelected_, previousSelectedSerial_) ? previousSelected_ : nullptr;
    }
    DataSession::current_ = previous_ && liveSessions().count(previous_) ? previous_ : nullptr;
}

} // namespace engine
