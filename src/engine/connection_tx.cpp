#include "connection.h"

// Work tied to the end of a transaction. Each open level (the transaction, then each savepoint)
// keeps the work to run when the outermost transaction commits and the work to run when the level
// rolls back. Releasing a savepoint hands both lists to the enclosing level, whose fate its work
// then shares; the work of a level that rolls back runs (undo work, latest first) or is dropped
// (commit work). The lists are taken out of the level before any of them runs, so the work may
// use the connection again.

namespace engine {

void Connection::afterOutermostCommit(std::function<void()> work)
{
    if (!work) return;
    if (depth_ == 0) {
        work();
        return;
    }
    txLevels_.resize(std::size_t(depth_));
    txLevels_.back().onCommit.push_back(std::move(work));
}

void Connection::onRollback(std::function<void()> work)
{
    if (!work || depth_ == 0) return;
    txLevels_.resize(std::size_t(depth_));
    txLevels_.back().onRollback.push_back(std::move(work));
}

void Connection::txOpened() { txLevels_.resize(std::size_t(depth_)); }

void Connection::txReleased()
{
    if (txLevels_.size() <= std::size_t(depth_)) return;
    TxLevel released = std::move(txLevels_.back());
    txLevels_.pop_back();
    txLevels_.resize(std::size_t(depth_));
    TxLevel &into = txLevels_.back();
    for (auto &w : released.onCommit) into.onCommit.push_back(std::move(w));
    for (auto &w : released.onRollback) into.onRollback.push_back(std::move(w));
}

void Connection::txCommitted()
{
    std::vector<std::function<void()>> work;
    for (TxLevel &level : txLevels_)
        for (auto &w : level.onCommit) work.push_back(std::move(w));
    txLevels_.clear();
    for (auto &w : work) w();
}

void Connection::txRolledBack()
{
    std::vector<std::function<void()>> undo;
    while (txLevels_.size() > std::size_t(depth_)) {
        TxLevel level = std::move(txLevels_.back());
        txLevels_.pop_back();
        for (auto it = level.onRollback.rbegin(); it != level.onRollback.rend(); ++it) undo.push_back(std::move(*it));
    }
    for (auto &w : undo) w();
}

} // namespace engine
