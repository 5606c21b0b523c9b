// The grids' model over a cursor that reads its table in chunks, in a real view: the first
// screen costs the first chunk, scrolling reads on in order, the bottom comes from the end of
// the table, and rows read above the rows shown do not move the view.

#include "../engine/dbtestsupport.h"

#include "base/cursormodel.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/schema.h"
#include "engine/tablefeed.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

using engine::Cursor;
using engine::Value;

namespace {

constexpr int kRows = 500;

class ChunkedGridTest : public dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.addChangeText(1, QStringLiteral("TABLE roba\nuq_id I NOT NULL\nnaziv C(20)\nKEY uq_id\n"), &error));
        ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
        ASSERT_TRUE(conn.begin());
        for (int i = 1; i <= kRows; ++i)
            ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO roba (uq_id, naziv) VALUES (?, ?)"),
                                  {Value::integer(i * 2), Value::text(QString::fromUtf8("Šifra %1").arg(i, 4, 10, QLatin1Char('0')))}));
        ASSERT_TRUE(conn.commit());
        const auto rs = conn.query(QStringLiteral("SELECT * FROM roba WHERE 1 = 0"));
        ASSERT_TRUE(rs.has_value());
        cursor = session.create(QStringLiteral("roba"), rs->fields);
        engine::TableFeed::Source source;
        source.table = QStringLiteral("roba");
        ASSERT_TRUE(cursor->attachFeed(std::make_unique<engine::TableFeed>(conn, rs->fields, source), {50, 100, {}}, &error))
            << error.toStdString();
        view.setModel(&model);
        model.anchorView(&view);
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(base::CursorModel::kRowHeight);
        view.resize(300, 20 * base::CursorModel::kRowHeight);
        model.setCursor(&session, QStringLiteral("roba"));
        view.show();
        settle();
    }

    void TearDown() override
    {
        model.clear();
        session.closeAll();
        EngineTest::TearDown();
    }

    static void settle()
    {
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
    }

    /// The name shown in a row of the view.
    QString shown(int row) const { return model.data(model.index(row, 1)).toString().trimmed(); }
    static QString nameOf(int i) { return QString::fromUtf8("Šifra %1").arg(i, 4, 10, QLatin1Char('0')); }
    int topRow() const { return view.indexAt(QPoint(1, 1)).row(); }

    engine::DataSession session;
    Cursor *cursor = nullptr;
    base::CursorModel model;
    QTableView view;
};

TEST_P(ChunkedGridTest, TheFirstScreenCostsOneChunkAndScrollingReadsOnInOrder)
{
    EXPECT_EQ(cursor->heldCount(), 50);
    EXPECT_EQ(model.rowCount(), 50);
    EXPECT_EQ(shown(0), nameOf(1));
    // Scrolling to the bottom again and again brings the rest, in order, a chunk at a time.
    for (int guard = 0; guard < 20 && model.rowCount() < kRows; ++guard) {
        const int before = model.rowCount();
        view.scrollToBottom();
        settle();
        EXPECT_LE(model.rowCount() - before, 100);
    }
    ASSERT_EQ(model.rowCount(), kRows);
    for (int r = 0; r < kRows; r += 37) EXPECT_EQ(shown(r).toStdString(), nameOf(r + 1).toStdString());
    EXPECT_FALSE(cursor->isPartial() && model.canFetchMore({}));
}

TEST_P(ChunkedGridTest, TheBottomComesFromTheEndAndRowsReadAboveKeepTheViewInPlace)
{
    ASSERT_TRUE(cursor->goBottom());
    settle(); // as a grid follows its cursor: once the view has taken the rows in
    const int last = model.rowOfRecno(cursor->recno());
    ASSERT_GE(last, 0);
    view.scrollTo(model.index(last, 1));
    settle();
    EXPECT_EQ(shown(model.rowCount() - 1), nameOf(kRows));
    // The middle of the table is not read for the last screen: a first chunk from the end.
    EXPECT_EQ(cursor->heldCount(), 100);
    // The first row read from the end at the top of the view: the rows before it are read and
    // go in above it, and the view stays on it.
    view.scrollTo(model.index(50, 1), QAbstractItemView::PositionAtTop);
    const QString top = shown(topRow());
    EXPECT_EQ(top, nameOf(kRows - 49));
    settle();
    EXPECT_EQ(cursor->heldCount(), 200);
    EXPECT_EQ(shown(topRow()), top);
    // The rows keep the table's order across everything read.
    for (int r = 1; r < model.rowCount(); ++r) ASSERT_LT(shown(r - 1), shown(r)) << r;
}

TEST_P(ChunkedGridTest, AFilterThatPassesFewRowsIsReadOnUntilTheScreenIsFull)
{
    // A filter only the cursor can test: every row that passes lies past the rows read first,
    // so the model reads on, a chunk at a time, until it has rows to show.
    ASSERT_TRUE(cursor->setFilter(QString::fromUtf8("'Šifra 045' $ naziv")));
    for (int guard = 0; guard < 20 && model.rowCount() < 10; ++guard) settle();
    ASSERT_EQ(model.rowCount(), 10);
    EXPECT_EQ(shown(0), nameOf(450));
    EXPECT_EQ(shown(9), nameOf(459));
}

} // namespace

DBTEST_ON_BOTH_ENGINES(ChunkedGridTest);
