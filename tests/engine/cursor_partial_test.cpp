// A cursor that reads its table in chunks shows what the same cursor filled with the whole table
// shows: the same rows in the same order, forward and backward, under filters and orders, with
// Croatian letters, blanks and NULLs, with changes pending, on both engines. Chunks here are a
// few rows long, so that every case crosses many chunk borders.

#include "dbtestsupport.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/schema.h"
#include "engine/tablefeed.h"
#include "engine/textwidth.h"
#include "engine/writeback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using engine::Connection;
using engine::Cursor;
using engine::DataSession;
using engine::FieldMatch;
using engine::Value;

namespace {

const char *kSchema = R"(
TABLE roba
uq_id I NOT NULL
sifra C(6)
naziv C(20)
iznos N(10,2)
datum D
aktivan L
KEY uq_id

TABLE stavka
uq_id I NOT NULL
id_roba I
opis C(20)
KEY uq_id
)";

std::string str(const QString &s) { return s.toStdString(); }

constexpr int kRows = 61;

/// The name of row i: Croatian letters in both cases, blanks, a leading blank, repeats, NULL, the
/// wildcards and the escape of LIKE.
Value nameOf(int i)
{
    static const char *names[] = {"Čaj", "čaj", "Ćevap", "Đak", "Šljiva", "Žito", "Zebra", "50% Lj_x\\", "Dinja", "Sok",
                                  "sok", "Šipak", "Žaba", "Ana", "", " Razmak", "Čaj zeleni", "Ž", "dž", "Lj"};
    if (i % 17 == 4) return Value::null(engine::Type::Character);
    return Value::text(QString::fromUtf8(names[i % 20]));
}

/// The table's keys are not in the order the rows were inserted, and leave gaps.
qint64 keyOf(int i) { return 1000 + ((i * 37) % kRows) * 7; }

class PartialCursorTest : public dbtest::EngineTest {
protected:
    void SetUp() override
    {
        dbtest::EngineTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.addChangeText(1, QString::fromUtf8(kSchema), &error)) << str(error);
        ASSERT_TRUE(schema.migrate(conn, &error)) << str(error);
        for (int i = 0; i < kRows; ++i) {
            const Value iznos = i % 11 == 0 ? Value::null(engine::Type::Numeric) : Value::number((i % 7) - 3 + 0.25 * (i % 3), 2);
            const Value datum = i % 5 == 0 ? Value::null(engine::Type::Date) : Value::date(QDate(2024, 1, 1 + i % 28));
            const Value aktivan = i % 13 == 0 ? Value::null(engine::Type::Logical) : Value::logical(i % 3 == 0);
            const Value sifra = i % 9 == 0 ? Value::null(engine::Type::Character) : Value::text(QStringLiteral("S%1").arg(i % 6));
            ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO roba (uq_id, sifra, naziv, iznos, datum, aktivan) VALUES (?, ?, ?, ?, ?, ?)"),
                                  {Value::integer(keyOf(i)), sifra, nameOf(i), iznos, datum, aktivan}))
                << str(conn.lastError());
        }
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO stavka (uq_id, id_roba, opis) VALUES (?, ?, ?)"),
                                  {Value::integer(5000 + i), Value::integer(1000 + 7 * (i % 4)), Value::text(QStringLiteral("st %1").arg(i))}))
                << str(conn.lastError());
    }

    /// The table read whole, as windows read it before: every row in stored order.
    Cursor *whole(DataSession &s, const QString &table)
    {
        const auto rs = conn.query(QStringLiteral("SELECT * FROM %1 ORDER BY uq_id").arg(table));
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError());
        if (!rs) return nullptr;
        Cursor *c = s.create(table, rs->fields);
        c->setBufferMode(engine::BufferMode::Table);
        EXPECT_TRUE(c->loadRows(rs->rows));
        return c;
    }

    /// The same table read in chunks of `chunk` rows (the first of `first`).
    Cursor *chunked(DataSession &s, const QString &table, int first = 3, int chunk = 4)
    {
        const auto rs = conn.query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError());
        if (!rs) return nullptr;
        Cursor *c = s.create(table, rs->fields);
        c->setBufferMode(engine::BufferMode::Table);
        engine::TableFeed::Source source;
        source.table = table;
        auto feed = std::make_unique<engine::TableFeed>(conn, rs->fields, source);
        EXPECT_TRUE(feed->isValid()) << str(feed->lastError());
        QString error;
        EXPECT_TRUE(c->attachFeed(std::move(feed), {first, chunk, [this](const QString &why) { failures << why; }}, &error)) << str(error);
        return c;
    }

    /// Every row navigation shows, as text, walking from the top down.
    static QStringList forward(Cursor &c)
    {
        QStringList out;
        c.goTop();
        while (!c.eof()) {
            out << row(c);
            if (!c.skip(1)) break;
        }
        return out;
    }

    /// The same walking from the bottom up, given in top-down order.
    static QStringList backward(Cursor &c)
    {
        QStringList out;
        c.goBottom();
        while (!c.eof()) {
            out.prepend(row(c));
            c.skip(-1);
            if (c.bof()) break;
        }
        return out;
    }

    static QString row(const Cursor &c)
    {
        QStringList v;
        for (int f = 0; f < c.fieldCount(); ++f) v << engine::valueText(c.value(f));
        return v.join(QLatin1Char('|'));
    }

    static qint64 key(const Cursor &c) { return c.value(QStringLiteral("uq_id"))->toInteger(); }

    QStringList failures;
};

TEST_P(PartialCursorTest, ShowsTheRowsOfTheWholeTableUnderEveryFilterAndOrder)
{
    struct Case {
        const char *name;
        const char *tag;    // key expression; empty: record order
        bool descending;
        const char *filter; // empty: none
        bool exact;
    };
    const Case cases[] = {
        {"record order", "", false, "", false},
        {"names, Croatian letters, blanks, NULL", "naziv", false, "", false},
        {"names descending", "naziv", true, "", false},
        {"amounts with NULL and negatives", "iznos", false, "", false},
        {"dates with NULL", "datum", false, "", false},
        {"logicals", "aktivan", false, "", false},
        {"two texts joined", "sifra+naziv", false, "", false},
        {"an order only the cursor knows", "UPPER(naziv)", false, "", false},
        {"prefix", "", false, "naziv = 'Č'", false},
        {"prefix with exact comparison on", "", false, "naziv = 'Čaj'", true},
        {"exact equality", "naziv", false, "naziv == 'Čaj'", false},
        {"empty prefix", "", false, "naziv = ''", false},
        {"blank by exact equality, NULL as blank", "naziv", false, "naziv == '' .OR. sifra == ''", false},
        {"not blank by exact equality", "", false, "!(sifra == '')", false},
        {"blank with exact comparison on", "", false, "naziv = '' .OR. naziv = 'Ž'", true},
        {"a prefix holding LIKE's wildcards", "", false, "naziv = '50%'", false},
        {"LIKE's wildcards and escape taken as they stand", "", false, "naziv = '5_' .OR. naziv = '50% Lj_x\\' .OR. naziv = '%'", false},
        {"not a prefix, a NULL row kept", "", false, "!(naziv = 'Ča')", false},
        {"numbers and logicals", "naziv", false, "iznos > 0 .AND. aktivan", false},
        {"dates", "iznos", true, "datum >= {^2024-01-10} .OR. EMPTY(datum)", false},
        {"not and empty", "", false, "!EMPTY(naziv) .AND. !(sifra = 'S1')", false},
        {"text order comparison", "naziv", false, "naziv < 'Š' .AND. naziv > 'C'", false},
        {"a part only the cursor can test", "naziv", false, "iznos <> 0 .AND. LEN(ALLTRIM(naziv)) > 3", false},
        {"or with a part only the cursor can test", "", false, "aktivan .OR. LEN(ALLTRIM(naziv)) > 3", false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        DataSession a, b, c;
        for (DataSession *s : {&a, &b, &c}) s->settings().exact = k.exact ? engine::Exactness::On : engine::Exactness::Off;
        Cursor *w = whole(a, QStringLiteral("roba"));
        Cursor *down = chunked(b, QStringLiteral("roba"));
        Cursor *up = chunked(c, QStringLiteral("roba"));
        ASSERT_TRUE(w && down && up);
        for (Cursor *x : {w, down, up}) {
            if (*k.tag) {
                ASSERT_TRUE(x->addTag(QStringLiteral("t"), QString::fromUtf8(k.tag), k.descending));
            }
            if (*k.filter) {
                ASSERT_TRUE(x->setFilter(QString::fromUtf8(k.filter)));
            }
        }
        const QStringList expected = forward(*w);
        EXPECT_FALSE(expected.isEmpty());
        // Fresh cursors walked from either end, then each again the other way.
        EXPECT_EQ(forward(*down), expected);
        EXPECT_EQ(backward(*up), expected);
        EXPECT_EQ(backward(*down), expected);
        EXPECT_EQ(forward(*up), expected);
        EXPECT_EQ(down->visibleCount(), w->visibleCount());
    }
    EXPECT_TRUE(failures.isEmpty()) << str(failures.join(QLatin1Char('\n')));
}

TEST_P(PartialCursorTest, ATextWithACharacterOutsideTheBasicPlaneIsFoundAsTheWholeTableFindsIt)
{
    // A C(20) field counts characters: an emoji is one, though a text holds it as two units.
    // Rows of such names, padded and not, beside the fixture's rows.
    const char *names[] = {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80 smiju se", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80 dva",
                           "A\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80xxxxxxxxxxxxxxx"};
    qint64 next = 9000;
    for (const char *n : names)
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO roba (uq_id, naziv) VALUES (?, ?)"), {Value::integer(next++), Value::text(QString::fromUtf8(n))}))
            << str(conn.lastError());
    // Filters the table answers: a prefix, exact equality and their negations.
    for (const char *filter : {"naziv = '\xF0\x9F\x98\x80'", "naziv = '\xF0\x9F\x98\x80\xF0\x9F\x98\x80'", "naziv == '\xF0\x9F\x98\x80 smiju se'",
                               "!(naziv = '\xF0\x9F\x98\x80')", "naziv = 'A\xF0\x9F\x98\x80'"}) {
        SCOPED_TRACE(filter);
        DataSession a, b;
        Cursor *w = whole(a, QStringLiteral("roba"));
        Cursor *c = chunked(b, QStringLiteral("roba"));
        ASSERT_TRUE(w && c);
        ASSERT_TRUE(w->setFilter(QString::fromUtf8(filter)));
        ASSERT_TRUE(c->setFilter(QString::fromUtf8(filter)));
        const QStringList expected = forward(*w);
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(forward(*c), expected);
        EXPECT_EQ(backward(*c), expected);
    }
    // Searches the table answers: the field begins with a text, or holds it as the cursor holds it
    // (padded to its twenty characters).
    struct Sought {
        const char *text;
        FieldMatch match;
        qint64 found; // 0: none
    };
    const Sought sought[] = {
        {"\xF0\x9F\x98\x80 s", FieldMatch::StartsWith, 9001},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", FieldMatch::StartsWith, 9002},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80xxxxxxxxxxxxxxx", FieldMatch::StartsWith, 9004},
        {"\xF0\x9F\x98\x80 smiju se", FieldMatch::Same, 9001},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80xxxxxxxxxxxxxxx", FieldMatch::Same, 9004},
        {"\xF0\x9F\x98\x80 smiju", FieldMatch::Same, 0},
    };
    for (const Sought &k : sought) {
        SCOPED_TRACE(k.text);
        DataSession b;
        Cursor *c = chunked(b, QStringLiteral("roba"));
        ASSERT_TRUE(c);
        const int naziv = c->fieldIndex(QStringLiteral("naziv"));
        const bool same = k.match == FieldMatch::Same;
        const QString text = QString::fromUtf8(k.text);
        const Value v = Value::text(same ? engine::padToWidth(text, 20) : text);
        const auto table = c->fieldCondition(naziv, v, k.match);
        ASSERT_TRUE(table.has_value());
        const auto test = [naziv, v, same](const Cursor &x, int recno) {
            const QString held = x.valueAt(recno, naziv).toText();
            return same ? held == v.toText() : held.startsWith(v.toText());
        };
        EXPECT_EQ(c->locate(Cursor::Search{test, *table}), k.found != 0);
        if (k.found != 0) {
            EXPECT_EQ(key(*c), k.found);
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << str(failures.join(QLatin1Char('\n')));
}

TEST_P(PartialCursorTest, ReadsOnlyWhatMovesNeedAndTheLastRowsByTheReverseOrder)
{
    DataSession a, b;
    Cursor *w = whole(a, QStringLiteral("roba"));
    Cursor *c = chunked(b, QStringLiteral("roba"), 3, 4);
    EXPECT_EQ(c->heldCount(), 3);
    EXPECT_TRUE(c->isPartial());
    // Across chunk borders, forward and in jumps.
    w->goTop();
    for (int step : {1, 1, 1, 5, 2, -3, 7}) {
        w->skip(step);
        c->skip(step);
        EXPECT_EQ(row(*c), row(*w)) << "skip " << step;
    }
    EXPECT_LT(c->heldCount(), 25);
    // The bottom comes from the end of the table, not through every row before it.
    DataSession e;
    Cursor *bottom = chunked(e, QStringLiteral("roba"), 3, 4);
    ASSERT_TRUE(bottom->goBottom());
    w->goBottom();
    EXPECT_EQ(row(*bottom), row(*w));
    EXPECT_LE(bottom->heldCount(), 3 + 4);
    for (int i = 0; i < 6; ++i) {
        bottom->skip(-1);
        w->skip(-1);
        EXPECT_EQ(row(*bottom), row(*w));
    }
    // Going past the end from a row read from the end.
    bottom->goBottom();
    EXPECT_FALSE(bottom->skip(1) && !bottom->eof());
    EXPECT_TRUE(bottom->eof());
    // The top again: held from the start, not through the middle.
    ASSERT_TRUE(bottom->goTop());
    w->goTop();
    EXPECT_EQ(row(*bottom), row(*w));
    EXPECT_LT(bottom->heldCount(), 20);
    // Scans and the record count read the rest.
    EXPECT_EQ(bottom->recordCount(), kRows);
    EXPECT_FALSE(bottom->isPartial());
    EXPECT_EQ(forward(*bottom), forward(*w));
}

TEST_P(PartialCursorTest, SearchesSeeksAndCountsLookPastTheRowsRead)
{
    DataSession a, b;
    Cursor *w = whole(a, QStringLiteral("roba"));
    Cursor *c = chunked(b, QStringLiteral("roba"), 3, 4);
    const int naziv = c->fieldIndex(QStringLiteral("naziv"));
    // A prefix search that the table answers: the matches lie past the first chunk.
    for (const char *sought : {"Žito", "Ž", "Lj", "Ana ", "nema"}) {
        SCOPED_TRACE(sought);
        const Value v = Value::text(QString::fromUtf8(sought));
        const auto table = c->fieldCondition(naziv, v, FieldMatch::StartsWith);
        ASSERT_TRUE(table.has_value());
        const auto test = [naziv, v](const Cursor &x, int recno) { return x.valueAt(recno, naziv).toText().startsWith(v.toText()); };
        const bool hit = w->locate(test);
        EXPECT_EQ(c->locate(Cursor::Search{test, *table}), hit);
        EXPECT_EQ(c->eof(), w->eof());
        if (hit) {
            EXPECT_EQ(row(*c), row(*w));
        }
        while (w->continueLocate()) {
            ASSERT_TRUE(c->continueLocate());
            EXPECT_EQ(row(*c), row(*w));
        }
        EXPECT_FALSE(c->continueLocate());
    }
    EXPECT_LT(c->heldCount(), kRows / 2) << "the search read every row";
    // LOCATE with a condition the table can test, and one only the cursor can.
    for (const char *cond : {"iznos = 3 .AND. aktivan", "naziv = 'Dinja'", "LEN(ALLTRIM(naziv)) = 6"}) {
        SCOPED_TRACE(cond);
        DataSession s;
        Cursor *x = chunked(s, QStringLiteral("roba"), 3, 4);
        ASSERT_TRUE(x);
        EXPECT_EQ(x->locate(QString::fromUtf8(cond)), w->locate(QString::fromUtf8(cond)));
        EXPECT_EQ(row(*x), row(*w));
        while (w->continueLocate()) {
            ASSERT_TRUE(x->continueLocate());
            EXPECT_EQ(row(*x), row(*w));
        }
    }
    // SEEK in an order the table is read in.
    for (bool exact : {false, true}) {
        DataSession s1, s2;
        s1.settings().exact = s2.settings().exact = exact ? engine::Exactness::On : engine::Exactness::Off;
        Cursor *x = chunked(s1, QStringLiteral("roba"), 3, 4);
        Cursor *y = whole(s2, QStringLiteral("roba"));
        for (Cursor *z : {x, y}) ASSERT_TRUE(z->addTag(QStringLiteral("naziv"), QStringLiteral("naziv")));
        for (const char *k : {"Ž", "Šljiva", "sok", "Ćevap", "Q"}) {
            SCOPED_TRACE(k);
            EXPECT_EQ(x->seek(Value::text(QString::fromUtf8(k))), y->seek(Value::text(QString::fromUtf8(k))));
            EXPECT_EQ(row(*x), row(*y));
        }
        EXPECT_LT(x->heldCount(), kRows);
    }
    // Counts: a filter the table tests whole is counted there; the rows are not read.
    DataSession s1;
    Cursor *x = chunked(s1, QStringLiteral("roba"), 3, 4);
    for (Cursor *z : {x, w}) ASSERT_TRUE(z->setFilter(QStringLiteral("naziv = 'Č' .OR. iznos < 0")));
    EXPECT_EQ(x->visibleCount(), w->visibleCount());
    EXPECT_LT(x->heldCount(), 10);
    EXPECT_TRUE(failures.isEmpty()) << str(failures.join(QLatin1Char('\n')));
}

TEST_P(PartialCursorTest, AFilterFollowingAParentReadsItsRowsAgainWhenTheParentMoves)
{
    DataSession a, b;
    for (DataSession *s : {&a, &b}) ASSERT_TRUE(whole(*s, QStringLiteral("roba")));
    Cursor *w = whole(a, QStringLiteral("stavka"));
    Cursor *c = chunked(b, QStringLiteral("stavka"), 2, 3);
    for (Cursor *x : {w, c}) ASSERT_TRUE(x->setFilter(QStringLiteral("id_roba = roba.uq_id")));
    Cursor *pa = a.cursor(QStringLiteral("roba"));
    Cursor *pb = b.cursor(QStringLiteral("roba"));
    ASSERT_TRUE(pa->addTag(QStringLiteral("k"), QStringLiteral("uq_id")) && pb->addTag(QStringLiteral("k"), QStringLiteral("uq_id")));
    pa->goTop();
    pb->goTop();
    int withLines = 0;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const QStringList expected = forward(*w);
        if (!expected.isEmpty()) ++withLines;
        EXPECT_EQ(forward(*c), expected);
        EXPECT_EQ(backward(*c), expected);
        EXPECT_EQ(c->visibleCount(), w->visibleCount());
        pa->skip(1);
        pb->skip(1);
    }
    EXPECT_GE(withLines, 3);
    EXPECT_TRUE(failures.isEmpty()) << str(failures.join(QLatin1Char('\n')));
}

TEST_P(PartialCursorTest, PendingAppendsEditsAndDeletesShowOverTheChunks)
{
    DataSession a, b;
    Cursor *w = whole(a, QStringLiteral("roba"));
    Cursor *c = chunked(b, QStringLiteral("roba"), 3, 4);
    qint64 next = 1;
    for (Cursor *x : {w, c}) {
        // Both draw the same keys, below the table's own.
        auto source = std::make_shared<qint64>(next);
        x->setKeySource(QStringLiteral("uq_id"), [source] { return std::optional<Value>(Value::integer((*source)++)); });
    }
    const int naziv = w->fieldIndex(QStringLiteral("naziv"));
    auto apply = [&](Cursor &x) {
        // A row far down is renamed so that it moves under the name order, another is deleted,
        // two rows are appended, one of them named to stand at the very start of that order.
        ASSERT_TRUE(x.locate(QStringLiteral("naziv = 'Lj'")));
        ASSERT_TRUE(x.replace(naziv, Value::text(QStringLiteral("AAA"))));
        ASSERT_TRUE(x.locate(QStringLiteral("naziv = 'Zebra'")));
        ASSERT_TRUE(x.deleteRow());
        ASSERT_TRUE(x.append());
        ASSERT_TRUE(x.replace(naziv, Value::text(QStringLiteral("A"))));
        ASSERT_TRUE(x.append());
        ASSERT_TRUE(x.replace(naziv, Value::text(QString::fromUtf8("Žž"))));
    };
    apply(*w);
    apply(*c);
    EXPECT_LT(c->heldCount(), kRows);
    EXPECT_EQ(forward(*c), forward(*w));
    EXPECT_EQ(backward(*c), backward(*w));
    for (Cursor *x : {w, c}) ASSERT_TRUE(x->addTag(QStringLiteral("n"), QStringLiteral("naziv")));
    EXPECT_EQ(forward(*c), forward(*w));
    EXPECT_EQ(backward(*c), backward(*w));
    EXPECT_EQ(c->visibleCount(), w->visibleCount());
    for (Cursor *x : {w, c}) ASSERT_TRUE(x->setFilter(QStringLiteral("naziv = 'A' .OR. naziv = 'Ž'")));
    EXPECT_EQ(forward(*c), forward(*w));
    EXPECT_EQ(c->visibleCount(), w->visibleCount());
    // A revert takes the changes away on both.
    EXPECT_EQ(c->revertAll(), w->revertAll());
    for (Cursor *x : {w, c}) x->setFilter(QString());
    EXPECT_EQ(forward(*c), forward(*w));
    EXPECT_TRUE(failures.isEmpty()) << str(failures.join(QLatin1Char('\n')));
}

TEST_P(PartialCursorTest, ASaveAfterScrollingWritesTheRowsAndAConflictIsRefusedAsBefore)
{
    DataSession b;
    Cursor *c = chunked(b, QStringLiteral("roba"), 3, 4);
    QString error;
    const auto target = engine::UpdateTarget::forTable(conn, *c, QStringLiteral("roba"), QStringLiteral("uq_id"), &error);
    ASSERT_TRUE(target.has_value()) << str(error);
    ASSERT_TRUE(engine::installKeySource(conn, *c, *target));
    const int naziv = c->fieldIndex(QStringLiteral("naziv"));
    ASSERT_TRUE(c->goBottom());
    const qint64 last = key(*c);
    ASSERT_TRUE(c->replace(naziv, Value::text(QStringLiteral("zadnji"))));
    c->skip(-5);
    const qint64 middle = key(*c);
    ASSERT_TRUE(c->replace(naziv, Value::text(QStringLiteral("srednji"))));
    ASSERT_TRUE(c->append());
    const qint64 added = key(*c);
    ASSERT_TRUE(c->replace(naziv, Value::text(QStringLiteral("novi"))));
    ASSERT_TRUE(engine::writeCursor(conn, *c, *target, &error)) << str(error);
    EXPECT_FALSE(c->hasPendingChanges());
    auto nameIn = [this](qint64 k) {
        const auto rs = conn.query(QStringLiteral("SELECT naziv FROM roba WHERE uq_id = ?"), {Value::integer(k)});
        return rs && !rs->rows.empty() ? engine::rtrim(rs->rows[0][0].toText()) : QStringLiteral("<none>");
    };
    EXPECT_EQ(str(nameIn(last)), "zadnji");
    EXPECT_EQ(str(nameIn(middle)), "srednji");
    EXPECT_EQ(str(nameIn(added)), "novi");
    // The saved new row is read once: the rest of the table read after the save does not bring
    // it again.
    EXPECT_EQ(c->recordCount(), kRows + 1);

    // Another workstation changes a row this one has changed too: the save is refused and the
    // change stays pending, so it can be saved again once the row is read anew.
    DataSession s;
    Cursor *d = chunked(s, QStringLiteral("roba"), 3, 4);
    ASSERT_TRUE(d->goBottom());
    d->skip(-2);
    const qint64 k = key(*d);
    ASSERT_TRUE(d->replace(naziv, Value::text(QStringLiteral("moje"))));
    Connection other;
    ASSERT_TRUE(db_->open(other)) << str(db_->error());
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE roba SET naziv = 'tude' WHERE uq_id = ?"), {Value::integer(k)}));
    const auto t2 = engine::UpdateTarget::forTable(conn, *d, QStringLiteral("roba"), QStringLiteral("uq_id"), &error);
    ASSERT_TRUE(t2.has_value());
    EXPECT_FALSE(engine::writeCursor(conn, *d, *t2, &error));
    EXPECT_TRUE(d->hasPendingChanges());
    EXPECT_EQ(str(engine::rtrim(d->value(naziv).toText())), "moje");
    EXPECT_EQ(str(nameIn(k)), "tude");
    other.close();
    EXPECT_TRUE(failures.isEmpty()) << str(failures.join(QLatin1Char('\n')));
}

TEST_P(PartialCursorTest, ViewsSeeWhereUnreadRowsMayStandAndReadThereOneChunkAtATime)
{
    DataSession b;
    Cursor *c = chunked(b, QStringLiteral("roba"), 3, 4);
    std::vector<int> reads;
    c->addListener([&reads](engine::CursorEvent e, int recno) {
        if (e == engine::CursorEvent::RowsRead) reads.push_back(recno);
    });
    Cursor::HeldRows held = c->heldVisibleRows();
    ASSERT_EQ(held.rows.size(), 3u);
    EXPECT_FALSE(held.gapBefore);
    EXPECT_EQ(held.gapAfter, (std::vector<char>{0, 0, 1}));
    EXPECT_EQ(c->readNext(held.rows.back(), 1), 4);
    EXPECT_EQ(reads, std::vector<int>{4});
    // From the end: the last rows, with the unread middle between.
    EXPECT_EQ(c->readNext(0, -1), 4);
    held = c->heldVisibleRows();
    ASSERT_EQ(held.rows.size(), 11u);
    EXPECT_EQ(held.gapAfter, (std::vector<char>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
    // Reading the whole middle closes the gap.
    for (int guard = 0; guard < kRows; ++guard) {
        const auto gap = std::find(held.gapAfter.begin(), held.gapAfter.end(), 1);
        if (gap == held.gapAfter.end()) break;
        EXPECT_GT(c->readNext(held.rows[std::size_t(gap - held.gapAfter.begin())], 1), 0);
        held = c->heldVisibleRows();
    }
    EXPECT_EQ(int(held.rows.size()), kRows);
    EXPECT_EQ(std::count(held.gapAfter.begin(), held.gapAfter.end(), 1), 0);
    EXPECT_FALSE(c->isPartial() && held.gapBefore);
}

TEST_P(PartialCursorTest, AFailedReadIsReportedOnceAndNothingIsMadeUp)
{
    DataSession b;
    Cursor *c = chunked(b, QStringLiteral("roba"), 3, 4);
    const QString firstRow = row(*c);
    conn.close();
    EXPECT_TRUE(c->goBottom());
    EXPECT_EQ(failures.size(), 1);
    EXPECT_FALSE(c->isPartial());
    // What was read stays; no further read is tried, so nothing more is reported.
    EXPECT_EQ(c->heldCount(), 3);
    c->goTop();
    EXPECT_EQ(row(*c), firstRow);
    c->skip(10);
    EXPECT_EQ(failures.size(), 1);
    EXPECT_TRUE(reopen());
}

TEST_P(PartialCursorTest, ARowWhoseKeyChangedIsHeldOnceBeforeAndAfterItsSave)
{
    // The key of a row already read is changed; what is read of the table afterwards (after an
    // append, or after the save) must not bring the row a second time, under its old key or
    // under its new one.
    struct Case {
        const char *what;
        bool append;
        bool save;
        qint64 newKey;
    };
    // The saves come last: they change the table.
    for (const Case &tc : {Case{"pending", true, false, 999}, Case{"saved", false, true, 998},
                           Case{"saved with an append", true, true, 997}}) {
        SCOPED_TRACE(tc.what);
        DataSession a, b;
        Cursor *w = whole(a, QStringLiteral("roba"));
        Cursor *c = chunked(b, QStringLiteral("roba"), 3, 4);
        QString error;
        const auto target = engine::UpdateTarget::forTable(conn, *c, QStringLiteral("roba"), QStringLiteral("uq_id"), &error);
        ASSERT_TRUE(target.has_value()) << str(error);
        const int id = c->fieldIndex(QStringLiteral("uq_id"));
        const int naziv = c->fieldIndex(QStringLiteral("naziv"));
        qint64 next = 1;
        for (Cursor *x : {w, c}) {
            auto source = std::make_shared<qint64>(next);
            x->setKeySource(QStringLiteral("uq_id"), [source] { return std::optional<Value>(Value::integer((*source)++)); });
            ASSERT_TRUE(x->goTop());
            ASSERT_TRUE(x->replace(id, Value::integer(tc.newKey)));
            if (tc.append) {
                ASSERT_TRUE(x->append());
                ASSERT_TRUE(x->replace(naziv, Value::text(QStringLiteral("novi"))));
            }
        }
        if (tc.save) {
            for (Cursor *x : {w, c}) {
                const auto t = engine::UpdateTarget::forTable(conn, *x, QStringLiteral("roba"), QStringLiteral("uq_id"), &error);
                ASSERT_TRUE(t.has_value()) << str(error);
                if (x == c) {
                    ASSERT_TRUE(engine::writeCursor(conn, *x, *t, &error)) << str(error);
                } else {
                    x->commitAll(); // the table holds what the other cursor wrote
                }
            }
        }
        // Another order reads the table again from its start.
        for (Cursor *x : {w, c}) ASSERT_TRUE(x->addTag(QStringLiteral("n"), QStringLiteral("naziv")));
        EXPECT_EQ(forward(*c), forward(*w));
        EXPECT_EQ(backward(*c), backward(*w));
        EXPECT_EQ(c->recordCount(), kRows + (tc.append ? 1 : 0));
        int heldUnderNewKey = 0;
        for (int r = 1; r <= c->heldCount(); ++r)
            if (c->valueAt(r, id).toInteger() == tc.newKey) ++heldUnderNewKey;
        EXPECT_EQ(heldUnderNewKey, 1);
        EXPECT_TRUE(failures.isEmpty()) << str(failures.join(QLatin1Char('\n')));
        failures.clear();
    }
}

} // namespace

DBTEST_ON_BOTH_ENGINES(PartialCursorTest);
