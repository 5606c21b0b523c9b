#pragma once

#include "engine/connection.h"

#include <QDir>
#include <QString>

#include <optional>

namespace shell {

/// The local copy of the customs tariff (`oapp.singletone.dbloctables`): the SQLite file
/// "locdata/custtariff.db" below the working folder with every row and column of table
/// `custtariff` in the order of `numidx`. It is made once, when it is missing, and never
/// refreshed; deleting the file makes the next start copy the tariff again.
class dbLocTables {
public:
    explicit dbLocTables(const QString &workingFolder = QDir::currentPath());

    /// Creates the folder "locdata" when missing, then makes the copy when it is missing.
    bool Init(engine::Connection &conn);
    /// Makes the copy when it is missing, with the notice "Učitavam podatke. " while it reads;
    /// the file appears only once it is written whole. False with `lastError()` on failure.
    bool loadData(engine::Connection &conn);

    /// The path of the copy.
    QString tariffPath() const;
    /// Whether the last Init or loadData wrote the copy (false when it was there already).
    bool copied() const { return copied_; }
    QString lastError() const { return lastError_; }

    /// The rows of the copy in the order of `numidx`; nullopt with `error` set when it cannot
    /// be read.
    std::optional<engine::ResultSet> readTariff(QString *error = nullptr) const;

private:
    bool fail(const QString &message);
    bool writeCopy(const engine::ResultSet &tariff, const QString &path);

    QString folder_;
    bool copied_ = false;
    QString lastError_;
};

} // namespace shell
