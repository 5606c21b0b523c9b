#pragma once

// The fixture of the library procedures that work on the application's own tables: a fresh
// database per engine brought to the schema of data/schema, the run's connection settings bound
// to it, a data session of its own made current, the notices recorded and the program's fatal
// ending replaced by a counter.

#include "querytestsupport.h"

#include <QFileInfo>

/// The folder of the application's schema change files in the source tree.
inline QString appSchemaFolder()
{
    return QStringLiteral(NCTS_SOURCE_DIR "/data/schema");
}

class AppDbTest : public dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.loadFolder(appSchemaFolder(), &error)) << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
        bindSettings();
    }

    void TearDown() override
    {
        guard_.reset();
        session.closeAll();
        base::setFatalEnd(previousEnd_);
        base::appset();
        EngineTest::TearDown();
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

    /// Inserts a row with a key drawn from the table's key source.
    void insert(const QString &table, const QString &keyField, const QStringList &columns,
                std::vector<engine::Value> values)
    {
        const auto key = conn.nextKey(table, keyField);
        ASSERT_TRUE(key.has_value()) << conn.lastError().toStdString();
        values.insert(values.begin(), engine::Value::integer(*key));
        QStringList marks(columns.size() + 1, QStringLiteral("?"));
        run(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                .arg(table, keyField, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values);
    }

    /// Runs a statement that must succeed.
    void run(const QString &sql, const std::vector<engine::Value> &params = {})
    {
        ASSERT_TRUE(conn.exec(sql, params)) << sql.toStdString() << ": " << conn.lastError().toStdString();
    }

    /// The rows of a query as the database holds them now.
    std::vector<std::vector<engine::Value>> rows(const QString &sql, const std::vector<engine::Value> &params = {})
    {
        const auto rs = conn.query(sql, params);
        EXPECT_TRUE(rs.has_value()) << sql.toStdString() << ": " << conn.lastError().toStdString();
        return rs ? rs->rows : std::vector<std::vector<engine::Value>>{};
    }

    engine::DataSession session;
    TitledNoticeRecorder notices;
    int fatalEnds = 0;

private:
    void bindSettings()
    {
        base::AppSettings &settings = base::appset();
        settings.nconectiontype = isSqlite() ? 1 : 2;
        settings.connection = &conn;
        previousEnd_ = base::setFatalEnd([this] { ++fatalEnds; });
        guard_ = std::make_unique<engine::SessionGuard>(session);
    }

    base::FatalEnd previousEnd_;
    std::unique_ptr<engine::SessionGuard> guard_;
};
