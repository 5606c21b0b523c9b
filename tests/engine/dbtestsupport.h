#pragma once

// Fresh databases for tests that run once per engine: "sqlite" is a database file in a
// temporary folder, "odbc" a schema of its own on the PostgreSQL test cluster whose ODBC
// connection text NCTS_TEST_ODBC holds (scripts/test starts the cluster and sets it). Without
// that variable the odbc cases fail.

#include "engine/connection.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace engine {
/// Readable test failure output of values.
inline void PrintTo(const Value &v, std::ostream *os) { *os << v.debugString().toStdString(); }
inline void PrintTo(Type t, std::ostream *os) { *os << char(t); }
} // namespace engine

namespace dbtest {

inline constexpr const char *kMissingOdbc =
    "NCTS_TEST_ODBC is not set: run the tests through scripts/test, which starts a private "
    "PostgreSQL cluster and exports its ODBC connection text in NCTS_TEST_ODBC";

/// The database of one test on one engine; open() may be called again to start a new "run".
class TestDatabase {
public:
    explicit TestDatabase(std::string engineName) : engine_(std::move(engineName)) {}

    /// Opens `conn` onto this test's database, creating it the first time.
    bool open(engine::Connection &conn)
    {
        if (engine_ == "sqlite") {
            if (!dir_.isValid()) return failWith("no temporary folder");
            if (!conn.openNative(dir_.filePath(QStringLiteral("test.sqlite")))) return failWith(conn.lastError());
            return true;
        }
        const QString text = QString::fromUtf8(qgetenv("NCTS_TEST_ODBC"));
        if (text.isEmpty()) return failWith(QString::fromUtf8(kMissingOdbc));
        if (!conn.openOdbc(text)) return failWith(conn.lastError());
        if (schema_.isEmpty()) {
            const QString name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
            if (!conn.exec(QStringLiteral("CREATE SCHEMA ") + name)) return failWith(conn.lastError());
            schema_ = name;
            connectionText_ = text;
        }
        if (!conn.exec(QStringLiteral("SET search_path TO ") + schema_)) return failWith(conn.lastError());
        return true;
    }

    /// Removes the test's PostgreSQL schema (the SQLite file goes with its folder).
    void drop()
    {
        if (schema_.isEmpty()) return;
        engine::Connection conn;
        if (conn.openOdbc(connectionText_)) conn.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema_));
        schema_.clear();
    }

    const std::string &engineName() const { return engine_; }
    QString error() const { return error_; }

private:
    bool failWith(const QString &message)
    {
        error_ = message;
        return false;
    }

    std::string engine_;
    QTemporaryDir dir_;
    QString schema_;
    QString connectionText_;
    QString error_;
};

/// Fixture of the tests that run once per engine: `conn` is open on a fresh database.
class EngineTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        db_ = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(db_->open(conn)) << db_->error().toStdString();
    }
    void TearDown() override
    {
        conn.close();
        if (db_) db_->drop();
    }
    /// Closes the connection and opens a new one on the same database, as a new run would.
    bool reopen()
    {
        conn.close();
        return db_->open(conn);
    }
    bool isSqlite() const { return GetParam() == "sqlite"; }

    engine::Connection conn;
    std::unique_ptr<TestDatabase> db_;
};

/// Names the parameterised cases after their engine: Suite.Case/sqlite, Suite.Case/odbc.
inline std::string engineCaseName(const ::testing::TestParamInfo<std::string> &info) { return info.param; }

} // namespace dbtest

/// Instantiates a suite derived from dbtest::EngineTest once per engine.
#define DBTEST_ON_BOTH_ENGINES(Suite)                                                                          \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(std::string("sqlite"), std::string("odbc")),    \
                             dbtest::engineCaseName)
