#pragma once

// Fixtures of the component framework's tests: the database session of a run on each engine
// (a SQLite file, or a schema of its own on the PostgreSQL test cluster), brought to the
// application's schema plus the test tables below, and the lookup templates of a run.

#include "../base/noticerecorder.h"
#include "../shell/schematestsupport.h"

#include "component/paramobject.h"
#include "component/xcastd2.h"

#include "base/sqltext.h"
#include "engine/datasession.h"
#include "engine/schema.h"
#include "shell/app.h"
#include "shell/context.h"
#include "shell/db.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace comptest {

/// The tables the adapter tests read and write: people in groups.
inline const char *kFixtureTables = R"(
TABLE grupe
uq_id I NOT NULL
cguid C(32)
naziv C(30)
KEY uq_id

TABLE osobe
uq_id I NOT NULL
cguid C(32)
puq_id I
prezime C(40)
iznos N(12,2)
aktivan L
rodjen D
promjena T
napomena M
KEY uq_id
)";

inline constexpr int kFixtureVersion = 900;

/// A value member bag, written as {name, value} pairs.
inline engine::PropertyBag bag(std::initializer_list<std::pair<const char *, engine::Value>> members)
{
    engine::PropertyBag b;
    for (const auto &[name, value] : members) b.set(QString::fromUtf8(name), value);
    return b;
}

/// Fixture of the tests that run once per engine: a connected database session installed as
/// the run's `oapp.db`, a data session of the test's own made current, message boxes caught.
class ComponentDbTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        previousDb_ = shell::oapp().db;
        QString source;
        if (isSqlite()) {
            const QString path = dir_.filePath(QStringLiteral("app.sqlite"));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            source = path;
        } else {
            // A schema of the test's own, set by the driver on connecting, keeps parallel tests apart.
            database_ = std::make_unique<dbtest::TestDatabase>("odbc");
            engine::Connection maker;
            ASSERT_TRUE(database_->open(maker)) << database_->error().toStdString();
            const auto rows = maker.query(QStringLiteral("SELECT current_schema() AS s"));
            ASSERT_TRUE(rows && !rows->rows.empty());
            const QString schemaName = engine::rtrim(rows->rows.front().front().toText());
            maker.close();
            source = QString::fromUtf8(qgetenv("NCTS_TEST_ODBC"))
                     + QStringLiteral("ConnSettings={SET search_path TO %1};").arg(schemaName);
        }
        db_ = std::make_shared<shell::db>(source, QStringLiteral("Test"), dir_.path());
        db_->setSchemaFolder(appSchemaFolder());
        db_->setOdbcCredentials({});
        ASSERT_TRUE(db_->Connect()) << db_->lastError().toStdString();
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.loadFolder(appSchemaFolder(), &error)) << error.toStdString();
        ASSERT_TRUE(schema.addChangeText(kFixtureVersion, QString::fromUtf8(kFixtureTables), &error)) << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn(), &error)) << error.toStdString();
        conn().reloadCatalogue();
        shell::oapp().db = db_;
        guard_ = std::make_unique<engine::SessionGuard>(session);
    }

    void TearDown() override
    {
        base::setNsqllog(0);
        base::setSqlLogPath(QString());
        guard_.reset();
        session.closeAll();
        shell::oapp().db = previousDb_;
        if (db_) db_->DisConnect();
        if (database_) database_->drop();
    }

    bool isSqlite() const { return GetParam() == "sqlite"; }
    engine::Connection &conn() { return db_->connection(); }

    /// Runs a statement that must succeed.
    void run(const QString &sql, const std::vector<engine::Value> &params = {})
    {
        ASSERT_TRUE(conn().exec(sql, params)) << sql.toStdString() << ": " << conn().lastError().toStdString();
    }

    /// The rows of a query that must succeed.
    std::vector<std::vector<engine::Value>> rows(const QString &sql, const std::vector<engine::Value> &params = {})
    {
        auto rs = conn().query(sql, params);
        EXPECT_TRUE(rs.has_value()) << sql.toStdString() << ": " << conn().lastError().toStdString();
        return rs ? rs->rows : std::vector<std::vector<engine::Value>>{};
    }

    /// The configuration the application gives the adapter of a table.
    static component::ParamRef configFor(const QString &table, const QString &mode = QStringLiteral("C"),
                                          const QString &select = QString())
    {
        auto c = component::ParamObject::create();
        c->set(QStringLiteral("Alias"), engine::Value::text(QStringLiteral("ca__") + table));
        c->set(QStringLiteral("DataSourceType"), engine::Value::text(QStringLiteral("Native")));
        c->set(QStringLiteral("SelectCmd"),
               engine::Value::text(select.isEmpty() ? QStringLiteral("select * from ") + table + QStringLiteral(" order by uq_id") : select));
        c->set(QStringLiteral("KeyFieldList"), engine::Value::text(QStringLiteral("UQ_ID")));
        c->set(QStringLiteral("ClientKeyFieldList"), engine::Value::text(QStringLiteral("CGUID")));
        c->set(QStringLiteral("KeyFieldValueRetreiveMode"), engine::Value::text(mode));
        c->set(QStringLiteral("ServerSideFieldList"), engine::Value::text(QString()));
        c->set(QStringLiteral("Tables"), engine::Value::text(table));
        c->set(QStringLiteral("Nodata"), engine::Value::logical(false));
        return c;
    }

    /// An adapter made as the factory makes it: configured at once from `config`.
    std::unique_ptr<component::xcastd2> makeAdapter(component::ParamRef config)
    {
        auto adapter = std::make_unique<component::xcastd2>();
        adapter->setObjectName(config->value(QStringLiteral("Alias")).toText().toUpper());
        auto params = component::ParamObject::create();
        params->setObject(QStringLiteral("configdata"), config);
        params->set(QStringLiteral("Autoconfig"), engine::Value::logical(true));
        adapter->Init(params.get());
        return adapter;
    }

    /// Ends the run's database session now, as the program's end does before its windows go:
    /// the connection closes and its object is destroyed.
    void endDatabaseSession()
    {
        if (!db_) return;
        db_->DisConnect();
        shell::oapp().db = previousDb_;
        db_.reset();
    }

    engine::DataSession session;
    NoticeRecorder notices;
    QTemporaryDir dir_;

private:
    std::shared_ptr<shell::db> previousDb_;
    std::shared_ptr<shell::db> db_;
    std::unique_ptr<dbtest::TestDatabase> database_;
    std::unique_ptr<engine::SessionGuard> guard_;
};

/// A lookup cache holding the given templates (name, INI text), made the run's cache while it
/// lives. The templates are stored in a SQLite database of the application's schema and read
/// the way the run reads them.
class TemplateCache {
public:
    explicit TemplateCache(const std::vector<std::pair<QString, QString>> &templates)
    {
        engine::Connection conn;
        EXPECT_TRUE(conn.openNative(dir_.filePath(QStringLiteral("lookup.sqlite")))) << conn.lastError().toStdString();
        engine::Schema schema;
        QString error;
        EXPECT_TRUE(schema.loadFolder(appSchemaFolder(), &error) && schema.migrate(conn, &error)) << error.toStdString();
        int key = 1;
        for (const auto &[name, data] : templates)
            EXPECT_TRUE(conn.exec(QStringLiteral("INSERT INTO looktmpl (uq_id, templatename, templatedata) VALUES (?, ?, ?)"),
                                  {engine::Value::integer(key++), engine::Value::text(name), engine::Value::memo(data)}))
                << conn.lastError().toStdString();
        EXPECT_TRUE(cache_.loadData(conn)) << cache_.lastError().toStdString();
        previous_ = shell::setLookupCache(&cache_);
    }
    ~TemplateCache() { shell::setLookupCache(previous_); }

private:
    QTemporaryDir dir_;
    shell::dbLookup cache_;
    const shell::dbLookup *previous_ = nullptr;
};

} // namespace comptest

/// Instantiates a suite derived from comptest::ComponentDbTest once per engine.
#define COMPONENT_TEST_ON_BOTH_ENGINES(Suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(std::string("sqlite"), std::string("odbc")),    \
                             dbtest::engineCaseName)
