#pragma once
// The fixture document over real tables, once per engine: the test tables, the run's
// connection, the message boxes answered and recorded, stored rows with keys from the tables'
// key sources, and the document's tables opened as its load opens them.

#include "dataformsettestsupport.h"

#include "../shell/schematestsupport.h"

#include "base/appset.h"
#include "forms/dataformsetwindow.h"
#include "forms/standardformwidget.h"
#include "shell/dialoganswerer.h"
#include "shell/tableaccess.h"

#include <gtest/gtest.h>

#include <memory>

class DocDbTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        if (HasFatalFailure()) return;
        addTestTables(QString::fromUtf8(dfs::kTables));
        if (HasFatalFailure()) return;
        base::appset().connection = &conn;
        previousAnswerer_ = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            questions << r.message;
            if (r.defaultIndex && *r.defaultIndex < r.captions.size()) defaults << r.captions.at(*r.defaultIndex);
            return answer;
        });
    }
    void TearDown() override
    {
        doc.reset();
        conn.setStatementHook({});
        shell::setDialogAnswerer(previousAnswerer_);
        base::appset();
        AppSchemaTest::TearDown();
    }

    /// A stored row with a key from the table's key source; returns the key.
    qint64 put(const char *table, qint64 parent, const char *opis)
    {
        const auto key = conn.nextKey(QString::fromLatin1(table), QStringLiteral("uq_id"));
        EXPECT_TRUE(key.has_value()) << dfs::str(conn.lastError());
        if (QString::fromLatin1(table) == QLatin1String("dfs_head"))
            run(QStringLiteral("INSERT INTO dfs_head (uq_id, opis) VALUES (?, ?)"),
                {engine::Value::integer(*key), engine::Value::text(QString::fromUtf8(opis))});
        else
            run(QStringLiteral("INSERT INTO %1 (uq_id, id_parent, opis) VALUES (?, ?, ?)").arg(QString::fromLatin1(table)),
                {engine::Value::integer(*key), engine::Value::integer(parent), engine::Value::text(QString::fromUtf8(opis))});
        return key.value_or(0);
    }

    /// Makes the document and opens its tables in its session as its load opens them, the
    /// children on their first rows.
    void makeDocument()
    {
        doc = std::make_unique<dfs::DocFormset>();
        doc->setConnection(&conn);
        engine::SessionGuard guard(doc->session());
        for (const dfs::DocTable &table : dfs::kDocTables) {
            const QString alias = QString::fromLatin1(table.alias);
            ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!") + alias, alias));
            if (*table.filter) { ASSERT_TRUE(doc->session().cursor(alias)->setFilter(QString::fromLatin1(table.filter))); }
        }
        for (const char *alias : {"dfs_line", "dfs_sub", "dfs_trans"}) cur(alias).goTop();
    }

    engine::Cursor &cur(const char *alias) { return *doc->session().cursor(QString::fromLatin1(alias)); }
    forms::StandardFormWidget &window(const char *name) { return *windows->window(QString::fromLatin1(name)); }
    engine::Value prop(const char *name)
    {
        return doc->getdatasourceprop(QStringLiteral("dfs_head"), QString::fromLatin1(name));
    }

    std::unique_ptr<dfs::DocFormset> doc;
    forms::DataFormsetWindows *windows = nullptr;
    int answer = 6; ///< the message boxes' answer: 6 yes, 7 no
    QStringList questions, defaults;

private:
    shell::DialogAnswerer previousAnswerer_;
};
