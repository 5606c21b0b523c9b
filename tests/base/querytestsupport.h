/*
 * Prepares the state that the query tests share and takes over the two ways in which the code
 * under test reaches the user or ends the program. SetUp goes from schema to rows to process-wide
 * settings, so the hooks and the current session are in place only once the database is filled.
 * Expected figures in the tests, such as three rows, two inactive ones and new keys above 3,
 * depend on the rows inserted here. Changing a row or its order means checking those tests.
 */
#pragma once

// The fixture of the query cursor and cursor adapter tests: a fresh database per engine with
// table valuta, the run's connection settings bound to it, a data session of its own made
// current, the notices recorded and the program's fatal ending replaced by a counter.

#include "../engine/dbtestsupport.h"

#include "base/appset.h"
#include "base/caerrormessage.h"
#include "base/notices.h"

#include "engine/datasession.h"
#include "engine/schema.h"

#include <QStringList>

#include <memory>

/// Collects the notices given while it lives: "show:<text>", "wait:<text>", "clear",
/// "box:<text>" and, for a titled box, "box[<title>|<type>]:<text>".
class TitledNoticeRecorder : public base::NoticeSink {
public:
    // The sink before this one is kept and put back on destruction, so recorders may nest as long
    // as they end in reverse order.
    TitledNoticeRecorder() { previous_ = base::setNoticeSink(this); }
    ~TitledNoticeRecorder() override { base::setNoticeSink(previous_); }
    void showMessage(const QString &text, bool wait) override
    {
        log << (wait ? QStringLiteral("wait:") : QStringLiteral("show:")) + text;
    }
    void clearMessage() override { log << QStringLiteral("clear"); }
    void messageBox(const QString &text) override { log << QStringLiteral("box:") + text; }
    void titledMessageBox(const QString &text, int type, const QString &title) override
    {
        // The text is appended after the placeholders are filled, so percent signs within it stay
        // as they are.
        log << QStringLiteral("box[%1|%2]:").arg(title).arg(type) + text;
    }

    QStringList log;

private:
    base::NoticeSink *previous_ = nullptr;
};

// Builds the value through engine::makeDateTime, so the stored times and the expected ones are
// made in the same way.
inline QDateTime wallClock(int y, int mo, int d, int h, int mi, int s)
{
    return engine::makeDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// The recorder is a member, so it collects notices from before SetUp until after TearDown. Tests
// that count notices see those of the set-up as well.
class QueryTest : public dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function; without this check the code
        // would go on to use a connection that may not be open.
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.addChangeText(1, QStringLiteral("TABLE valuta\nuq_id I NOT NULL\nsifra C(3)\nnaziv C(40)\n"
                                                           "tecaj N(12,6)\niznos Y\ndatum D\nvrijeme T\naktivan L\n"
                                                           "napomena M\nKEY uq_id\n"),
                                         &error))
            << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
        using engine::Value;
        insertValuta(QStringLiteral("EUR"), QStringLiteral("Euro"), 7.5345, 12.5, QDate(2024, 2, 29),
                     wallClock(2024, 3, 1, 13, 45, 59), true);
        insertValuta(QStringLiteral("USD"), QStringLiteral("Dolar"), 6.9, 1.25, QDate(2024, 1, 15),
                     wallClock(2024, 1, 15, 8, 0, 1), false);
        // The row with empty values: no date, no time and an amount of 0. It is inactive like USD,
        // which leaves EUR as the active one.
        insertValuta(QStringLiteral("CHF"), QStringLiteral("Franak"), 7.8, 0, QDate(), QDateTime(), false);

        base::AppSettings &settings = base::appset();
        // Follows the engine under test, 1 for SQLite and 2 otherwise. The title of the error box
        // differs accordingly.
        settings.nconectiontype = isSqlite() ? 1 : 2;
        settings.connection = &conn;
        // The lambda holds this, so TearDown has to put the previous handler back before the
        // fixture is gone.
        previousEnd_ = base::setFatalEnd([this] { ++fatalEnds; });
        guard_ = std::make_unique<engine::SessionGuard>(session);
    }

    void TearDown() override
    {
        // The session stops being the current one before its cursors are closed.
        guard_.reset();
        session.closeAll();
        base::setFatalEnd(previousEnd_);
        base::appset();
        EngineTest::TearDown();
    }

    void insertValuta(const QString &sifra, const QString &naziv, double tecaj, double iznos, const QDate &datum,
                      const QDateTime &vrijeme, bool aktivan)
    {
        using engine::Value;
        // The key comes from the table's key source and not from a fixed number. That keeps the
        // source ahead of the stored rows, so later appends through an adapter do not collide with
        // them.
        const auto key = conn.nextKey(QStringLiteral("valuta"), QStringLiteral("uq_id"));
        ASSERT_TRUE(key.has_value()) << conn.lastError().toStdString();
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO valuta (uq_id, sifra, naziv, tecaj, iznos, datum, vrijeme, "
                                             "aktivan, napomena) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              {Value::integer(*key), Value::text(sifra), Value::text(naziv), Value::number(tecaj, 6),
                               Value::currency(iznos), Value::date(datum), Value::dateTime(vrijeme),
                               Value::logical(aktivan), Value::memo(naziv + QStringLiteral(" napomena"))}))
            << conn.lastError().toStdString();
    }

    /// The rows of valuta as the database holds them now.
    int valutaRows()
    {
        const auto rs = conn.query(QStringLiteral("SELECT COUNT(*) FROM valuta"));
        EXPECT_TRUE(rs.has_value()) << conn.lastError().toStdString();
        // A failed query gives -1, which no expected count can equal. EXPECT is used above because
        // ASSERT needs a function returning void.
        return rs ? int(rs->rows.at(0).at(0).toInteger()) : -1;
    }

    engine::DataSession session;
    TitledNoticeRecorder notices;
    int fatalEnds = 0;

private:
    base::FatalEnd previousEnd_;
    std::unique_ptr<engine::SessionGuard> guard_;
};
