/*
 * Keeps the cursors of a session and the process-wide choice of the current session. The vector
 * owns the cursors in opening order, while the alias table and the selection hold plain pointers
 * into it, so creating and closing must update all three together. SessionGuard switches the
 * current session for a scope and restores it through watches, since the scope may destroy what it
 * remembered.
 */
#include "datasession.h"

#include <algorithm>

namespace engine {

DataSession *DataSession::current_ = nullptr;

DataSession::DataSession() = default;

DataSession::~DataSession()
{
    // Ended before the cursors close, so that watches no longer give out a session that is being
    // torn down.
    lifetime_.end();
    closeAll();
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
    // An alias names one cursor at most, so the old one goes before the new one is entered. "
    // Orders " is trimmed to "Orders" and keyed as "ORDERS".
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
    // An alias already in upper case is found here without building a new string; others, such as
    // " orders ", need the normalized second lookup.
    auto it = byAlias_.constFind(alias);
    if (it != byAlias_.constEnd()) return it.value();
    it = byAlias_.constFind(alias.trimmed().toUpper());
    return it != byAlias_.constEnd() ? it.value() : nullptr;
}

bool DataSession::close(const QString &alias)
{
    Cursor *c = cursor(alias);
    if (!c) return false;
    // The key comes from the cursor itself, so it must be removed before the cursor is destroyed
    // below.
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

SessionGuard::SessionGuard(DataSession &session)
    : session_(&session), previous_(DataSession::current_), previousSelected_(session.selected_)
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
    // Recorded only once the new order is set; otherwise the destructor finds no cursor here and
    // leaves orders alone.
    orderCursor_ = c;
    previousOrder_ = before;
}

SessionGuard::~SessionGuard()
{
    // The scope may have closed cursors or ended sessions: only what still lives comes back.
    if (DataSession *s = session_.get()) {
        if (Cursor *c = orderCursor_.get()) c->setOrder(previousOrder_);
        Cursor *selected = previousSelected_.get();
        // A cursor closed meanwhile, or no longer in this session, leaves nothing selected.
        s->selected_ = selected && selected->session() == s ? selected : nullptr;
    }
    // Null, when no session was set before or it has ended, makes current() fall back to the
    // default session.
    DataSession::current_ = previous_.get();
}

} // namespace engine
