#pragma once

// A fresh database per engine with the folder, user and group tables that the suite's other
// products keep (only tests have them here), the run's connection settings bound to it, a data
// session of its own made current, the notices and dialogs recorded, and the program's fatal
// ending replaced by a counter.

#include "../engine/dbtestsupport.h"

#include "base/appset.h"
#include "base/caerrormessage.h"
#include "base/notices.h"
#include "engine/datasession.h"
#include "engine/schema.h"
#include "shell/dialoganswerer.h"

#include <QStringList>

#include <memory>

/// Readable failure output of texts and text lists (unless the printing tests' support gave it).
#ifndef NCTS_TEST_PRINTTO_GIVEN
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }
#endif

class UserTablesTest : public dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.addChangeText(1, QStringLiteral(
                                                "TABLE wxtfolder\nuq_id I NOT NULL\ntreekey C(32)\ntreeparent C(32)\n"
                                                "treetext C(40)\nnbar I\nrstatus I\npermissions C(12)\nowner_id C(8)\n"
                                                "sifkornivo C(8)\nnaziv_kornivo C(30)\nkorisnik C(8)\ntip_upd C(1)\n"
                                                "datum_upd T\nKEY uq_id\n"
                                                "TABLE wxtuser\nwxtuserID I NOT NULL\nkorisnik C(8)\nusrname C(16)\n"
                                                "pwd C(128)\ntip_upd C(1)\ndatum_upd T\nKEY wxtuserID\n"
                                                "TABLE grupuser\nuq_id I NOT NULL\nsifkorisnika C(8)\nsifkornivo C(8)\nKEY uq_id\n"
                                                "TABLE kornivo\nuq_id I NOT NULL\nsifkornivo C(8)\nnaziv C(30)\nKEY uq_id\n"),
                                         &error))
            << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();

        base::AppSettings &settings = base::appset();
        settings.nconectiontype = isSqlite() ? 1 : 2;
        settings.connection = &conn;
        settings.ckorisnik = QStringLiteral("ANA");
        previousEnd_ = base::setFatalEnd([this] { ++fatalEnds; });
        previousNotices_ = base::setNoticeSink(&notices);
        previousAnswerer_ = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            asked << r.message + QLatin1Char('|') + r.title + QLatin1Char('|') + r.captions.join(QLatin1Char(','));
            return answer;
        });
        guard_ = std::make_unique<engine::SessionGuard>(session);
    }

    void TearDown() override
    {
        guard_.reset();
        session.closeAll();
        shell::setDialogAnswerer(previousAnswerer_);
        base::setNoticeSink(previousNotices_);
        base::setFatalEnd(previousEnd_);
        base::appset();
        EngineTest::TearDown();
    }

    /// Inserts a row of `table` with its key drawn from the table's key source; returns the key.
    qint64 insert(const QString &table, const QString &keyField, const QStringList &fields,
                  const std::vector<engine::Value> &values)
    {
        const auto key = conn.nextKey(table, keyField);
        EXPECT_TRUE(key.has_value()) << conn.lastError().toStdString();
        if (!key) return 0;
        std::vector<engine::Value> all{engine::Value::integer(*key)};
        all.insert(all.end(), values.begin(), values.end());
        QStringList marks(fields.size() + 1, QStringLiteral("?"));
        EXPECT_TRUE(conn.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                                  .arg(table, keyField, fields.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                              all))
            << conn.lastError().toStdString();
        return *key;
    }

    /// A stored value as the tests compare it: texts trimmed, numbers plain, times to the minute.
    static QString cell(const engine::Value &v)
    {
        if (v.isNull() || v.isEmpty()) return v.isNumber() ? QStringLiteral("0") : QString();
        if (v.isNumber()) return QString::number(v.toNumber());
        if (v.isDateTime()) return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
        if (v.isDate()) return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        if (v.isLogical()) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        return v.toText().trimmed();
    }

    /// The rows a query returns now, each as its values' trimmed texts joined by "|".
    QStringList rows(const QString &sql, const std::vector<engine::Value> &params = {})
    {
        const auto rs = conn.query(sql, params);
        EXPECT_TRUE(rs.has_value()) << conn.lastError().toStdString();
        QStringList out;
        if (!rs) return out;
        for (const auto &row : rs->rows) {
            QStringList cells;
            for (const engine::Value &v : row) cells << cell(v);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    /// Records notices as "box:<text>" / "show:<text>".
    struct Notices : base::NoticeSink {
        QStringList log;
        void showMessage(const QString &text, bool) override { log << QStringLiteral("show:") + text; }
        void clearMessage() override {}
        void messageBox(const QString &text) override { log << QStringLiteral("box:") + text; }
        void titledMessageBox(const QString &text, int, const QString &title) override
        {
            log << QStringLiteral("box[%1]:").arg(title) + text;
        }
    };

    engine::DataSession session;
    Notices notices;
    QStringList asked; ///< "message|title|captions" of each dialog asked
    int answer = 1;
    int fatalEnds = 0;

private:
    base::FatalEnd previousEnd_;
    base::NoticeSink *previousNotices_ = nullptr;
    shell::DialogAnswerer previousAnswerer_;
    std::unique_ptr<engine::SessionGuard> guard_;
};
