#pragma once

// Databases of the application's own schema for the tests that run once per engine.

#include "../engine/dbtestsupport.h"

#include "engine/schema.h"

#include <QFileInfo>

/// The folder of the application's schema change files in the source tree.
inline QString appSchemaFolder()
{
    return QStringLiteral(NCTS_SOURCE_DIR "/data/schema");
}

/// Fixture: `conn` is open on a fresh database brought to the application's schema.
class AppSchemaTest : public dbtest::EngineTest {
protected:
    void SetUp() override
    {
        dbtest::EngineTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.loadFolder(appSchemaFolder(), &error)) << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
    }

    /// Adds tables that only the test needs, as one more schema change after the application's.
    void addTestTables(const QString &changeText)
    {
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.loadFolder(appSchemaFolder(), &error)) << error.toStdString();
        ASSERT_TRUE(schema.addChangeText(schema.latestVersion() + 1, changeText, &error)) << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
    }

    /// Runs a statement that must succeed.
    void run(const QString &sql, const std::vector<engine::Value> &params = {})
    {
        ASSERT_TRUE(conn.exec(sql, params)) << sql.toStdString() << ": " << conn.lastError().toStdString();
    }

    /// The schema the test's PostgreSQL tables live in (empty on SQLite).
    QString currentSchema()
    {
        if (isSqlite()) return QString();
        const auto rows = conn.query(QStringLiteral("SELECT current_schema() AS s"));
        return rows && !rows->rows.empty() ? engine::rtrim(rows->rows.front().front().toText()) : QString();
    }
};
