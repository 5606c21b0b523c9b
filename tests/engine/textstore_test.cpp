// What a text field stores on each engine: widths count characters, so a character outside the
// basic plane is never split and n characters fit C(n); a text with a NUL character is refused
// with the same error on both engines.

#include "dbtestsupport.h"

#include "engine/cursor.h"
#include "engine/schema.h"
#include "engine/textwidth.h"
#include "engine/writeback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

using engine::Value;

namespace {

const char *kSchema = R"(
TABLE oznake
uq_id I NOT NULL
kod C(3)
opis M
naziv C(24)
KEY uq_id
)";

QString utf8Hex(const QString &s) { return QString::fromLatin1(s.toUtf8().toHex()).toUpper(); }

class TextStoreTest : public dbtest::EngineTest {
protected:
    void SetUp() override
    {
        dbtest::EngineTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.addChangeText(1, QString::fromUtf8(kSchema), &error)) << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
    }

    /// The table's rows in a table-buffered cursor, `buffered`, and the `target` that saves it.
    void openBuffered()
    {
        const auto rs = conn.query(QStringLiteral("SELECT * FROM oznake ORDER BY uq_id"));
        ASSERT_TRUE(rs);
        buffered = std::make_unique<engine::Cursor>(QStringLiteral("oznake"), rs->fields);
        ASSERT_TRUE(buffered->setBufferMode(engine::BufferMode::Table));
        QString error;
        target = engine::UpdateTarget::forTable(conn, *buffered, QStringLiteral("oznake"), QStringLiteral("uq_id"), &error);
        ASSERT_TRUE(target) << error.toStdString();
    }

    /// The bytes the database holds for a row's code, in upper-case hexadecimal.
    QString storedBytes(qint64 key)
    {
        const QString sql = isSqlite() ? QStringLiteral("SELECT hex(CAST(kod AS BLOB)) AS h FROM oznake WHERE uq_id = ?")
                                       : QStringLiteral("SELECT upper(encode(convert_to(kod, 'UTF8'), 'hex')) AS h FROM oznake WHERE uq_id = ?");
        const auto rs = conn.query(sql, {Value::integer(key)});
        EXPECT_TRUE(rs && rs->rows.size() == 1) << conn.lastError().toStdString();
        return rs && !rs->rows.empty() ? engine::rtrim(rs->rows[0][0].toText()) : QString();
    }

    std::unique_ptr<engine::Cursor> buffered;
    std::optional<engine::UpdateTarget> target;
};

TEST_P(TextStoreTest, WidthsCountCharactersAndACutNeverSplitsOne)
{
    openBuffered();
    if (HasFatalFailure()) return;
    engine::Cursor &cursor = *buffered;
    QString error;

    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two UTF-16 units
    const QString acute = QString::fromUtf8("e\xCC\x81");        // e and a combining acute: two characters
    const struct Case {
        QString given;
        QString stored; // what C(3) holds, without its padding
    } cases[] = {
        {QStringLiteral("ab") + grin, QStringLiteral("ab") + grin},
        {grin + grin + grin, grin + grin + grin},                 // three characters fit C(3)
        {grin + grin + grin + grin, grin + grin + grin},          // the program's own long text is cut
        {QStringLiteral("abc") + grin, QStringLiteral("abc")},    // no half character at the end
        {acute + QStringLiteral("x"), acute + QStringLiteral("x")},
        {acute + acute, acute + QStringLiteral("e")},             // the cut counts code points
        {QString::fromUtf8("čćž"), QString::fromUtf8("čćž")},
        {QString::fromUtf8("Đš"), QString::fromUtf8("Đš")},
    };
    qint64 key = 0;
    for (const Case &c : cases) {
        ASSERT_TRUE(cursor.append());
        ASSERT_TRUE(cursor.replace(QStringLiteral("uq_id"), Value::integer(++key)));
        ASSERT_TRUE(cursor.replace(QStringLiteral("kod"), Value::text(c.given), &error)) << error.toStdString();
        EXPECT_EQ(engine::textWidth(cursor.value(QStringLiteral("kod"))->toText()), 3);
    }
    ASSERT_TRUE(engine::writeCursor(conn, cursor, *target, &error)) << error.toStdString();

    const auto back = conn.query(QStringLiteral("SELECT uq_id, kod FROM oznake ORDER BY uq_id"));
    ASSERT_TRUE(back) << conn.lastError().toStdString();
    ASSERT_EQ(back->rows.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.given.toStdString());
        EXPECT_EQ(storedBytes(qint64(i) + 1), utf8Hex(c.stored));
        // Read back padded to three characters, and equal to what was stored.
        EXPECT_EQ(back->rows[i][1].toText(), engine::padToWidth(c.stored, 3));
        const auto found = conn.query(QStringLiteral("SELECT uq_id FROM oznake WHERE kod = ?"), {Value::text(c.stored)});
        ASSERT_TRUE(found) << conn.lastError().toStdString();
        const auto same = std::count_if(std::begin(cases), std::end(cases), [&c](const Case &o) { return o.stored == c.stored; });
        EXPECT_EQ(found->rows.size(), std::size_t(same));
    }
}

TEST_P(TextStoreTest, ATextWithANulCharacterIsRefusedAlikeOnBothEngines)
{
    const QString nul = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    const QString insert = QStringLiteral("INSERT INTO oznake (uq_id, kod, opis) VALUES (?, ?, ?)");
    const struct {
        std::vector<Value> params;
        const char *says;
    } refused[] = {
        {{Value::integer(1), Value::text(nul), Value::memo(QStringLiteral("x"))}, "text value 2 holds a NUL character"},
        {{Value::integer(2), Value::text(QStringLiteral("ab")), Value::memo(nul)}, "text value 3 holds a NUL character"},
        // Short texts and long ones are searched differently: the NUL as the last character of
        // each, at the length where the one search gives way to the other.
        {{Value::integer(4), Value::text(QStringLiteral("ab")), Value::memo(QString(31, QLatin1Char('y')) + QChar(0))},
         "text value 3 holds a NUL character"},
        {{Value::integer(5), Value::text(QStringLiteral("ab")), Value::memo(QString(32, QLatin1Char('y')) + QChar(0))},
         "text value 3 holds a NUL character"},
        {{Value::integer(6), Value::text(QStringLiteral("ab")), Value::memo(QString(400, QLatin1Char('z')) + QChar(0) + QLatin1Char('z'))},
         "text value 3 holds a NUL character"},
    };
    for (const auto &r : refused) {
        EXPECT_FALSE(conn.exec(insert, r.params));
        EXPECT_TRUE(conn.lastError().startsWith(QString::fromUtf8(r.says))) << conn.lastError().toStdString();
    }
    // A query with such a value is refused the same way rather than answering for "ab".
    ASSERT_TRUE(conn.exec(insert, {Value::integer(3), Value::text(QStringLiteral("ab")), Value::memo(QStringLiteral("x"))}));
    EXPECT_FALSE(conn.query(QStringLiteral("SELECT uq_id FROM oznake WHERE kod = ?"), {Value::text(nul)}));
    EXPECT_TRUE(conn.lastError().startsWith(QStringLiteral("text value 1 holds a NUL character"))) << conn.lastError().toStdString();
    EXPECT_FALSE(conn.exec(QStringLiteral("UPDATE oznake SET kod = 'a") + QChar(0) + QStringLiteral("' WHERE uq_id = 3")));
    EXPECT_TRUE(conn.lastError().contains(QStringLiteral("NUL character")));
    // A statement run again, the same text, has each run's values checked; a text refused once
    // is refused every time it is run.
    const QString update = QStringLiteral("UPDATE oznake SET opis = ? WHERE uq_id = ?");
    EXPECT_TRUE(conn.exec(update, {Value::memo(QStringLiteral("y")), Value::integer(3)})) << conn.lastError().toStdString();
    EXPECT_FALSE(conn.exec(update, {Value::memo(nul), Value::integer(3)}));
    EXPECT_TRUE(conn.lastError().startsWith(QStringLiteral("text value 1 holds a NUL character"))) << conn.lastError().toStdString();
    const QString nulText = QStringLiteral("UPDATE oznake SET kod = 'b") + QChar(0) + QStringLiteral("' WHERE uq_id = ?");
    for (int run = 1; run <= 2; ++run) {
        EXPECT_FALSE(conn.exec(nulText, {Value::integer(3)})) << "run " << run;
        EXPECT_TRUE(conn.lastError().contains(QStringLiteral("NUL character"))) << "run " << run;
    }

    const auto rows = conn.query(QStringLiteral("SELECT uq_id, kod FROM oznake"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->rows.size(), 1u) << "nothing of the refused statements was stored";
    EXPECT_EQ(rows->rows[0][1].toText(), QStringLiteral("ab "));
}

TEST_P(TextStoreTest, ANulAnywhereInAShortTextIsFoundWithOrWithoutTrailingBlanks)
{
    // Texts up to the length where the short search gives way to Qt's, the NUL at every place
    // (and so at every place within a group of four units), followed by none to five blanks.
    const QString insert = QStringLiteral("INSERT INTO oznake (uq_id, opis, naziv) VALUES (?, ?, ?)");
    int refused = 0, cases = 0;
    for (int length = 1; length <= 33; ++length)
        for (int at = 0; at < length; ++at)
            for (int blanks : {0, 1, 4, 5}) {
                QString text(length, QLatin1Char('y'));
                text[at] = QChar(0);
                text += QString(blanks, QLatin1Char(' '));
                ++cases;
                const bool asCode = (length + at) % 2 == 0; // as a C(n) text or as a memo
                const std::vector<Value> params = {Value::integer(1), asCode ? Value::memo(QStringLiteral("x")) : Value::memo(text),
                                                   asCode ? Value::text(text) : Value::text(QStringLiteral("x"))};
                if (!conn.exec(insert, params)
                    && conn.lastError().startsWith(QStringLiteral("text value %1 holds a NUL character").arg(asCode ? 3 : 2)))
                    ++refused;
                else
                    ADD_FAILURE() << "not refused: length " << length << ", NUL at " << at << ", " << blanks << " blanks";
            }
    EXPECT_EQ(refused, cases);
    const auto rows = conn.query(QStringLiteral("SELECT COUNT(*) AS n FROM oznake"));
    ASSERT_TRUE(rows && rows->rows.size() == 1);
    EXPECT_EQ(rows->rows[0][0].toInteger(), 0);
}

TEST_P(TextStoreTest, ASaveStoresEachTextAsItsUtf8WhereverItsWideCharactersFall)
{
    // Texts of every length up to nine, made of ASCII letters, a blank, two-byte and three-byte
    // characters and a pair of UTF-16 units, each followed by none to six blanks: the ASCII runs
    // end at every place within a group of four units. Saved from a buffered cursor, as the
    // program saves; a C(n) column holds the text without its trailing blanks, a memo whole.
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString pieces[] = {QStringLiteral("a"), QStringLiteral("Z"), QStringLiteral(" "), QString::fromUtf8("č"),
                              QString::fromUtf8("€"), grin, QStringLiteral("7")};
    std::vector<QString> texts;
    unsigned seed = 12345;
    for (int length = 0; length <= 9; ++length)
        for (int blanks = 0; blanks <= 6; ++blanks)
            for (int variant = 0; variant < 3; ++variant) {
                QString t;
                for (int i = 0; i < length; ++i) {
                    seed = seed * 1103515245u + 12345u;
                    // Mostly ASCII, so that wide characters come after runs of every length.
                    const unsigned pick = (seed >> 16) % 14;
                    t += pieces[pick < 7 ? pick : pick % 2];
                }
                texts.push_back(t + QString(blanks, QLatin1Char(' ')));
            }

    openBuffered();
    if (HasFatalFailure()) return;
    engine::Cursor &cursor = *buffered;
    QString error;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(cursor.append());
        ASSERT_TRUE(cursor.replace(QStringLiteral("uq_id"), Value::integer(qint64(i) + 1)));
        ASSERT_TRUE(cursor.replace(QStringLiteral("naziv"), Value::text(texts[i]), &error)) << error.toStdString();
        ASSERT_TRUE(cursor.replace(QStringLiteral("opis"), Value::memo(texts[i]), &error)) << error.toStdString();
    }
    ASSERT_TRUE(engine::writeCursor(conn, cursor, *target, &error)) << error.toStdString();
    // Saved again with every text changed, so that the conflict check binds each as an old value.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = texts[(i + 7) % texts.size()];
        ASSERT_TRUE(cursor.replaceAt(int(i) + 1, cursor.fieldIndex(QStringLiteral("naziv")), Value::text(texts[i]), &error));
        ASSERT_TRUE(cursor.replaceAt(int(i) + 1, cursor.fieldIndex(QStringLiteral("opis")), Value::memo(texts[i]), &error));
    }
    ASSERT_TRUE(engine::writeCursor(conn, cursor, *target, &error)) << error.toStdString();

    const QString sql = isSqlite() ? QStringLiteral("SELECT uq_id, hex(CAST(naziv AS BLOB)) AS n, hex(CAST(opis AS BLOB)) AS o "
                                                    "FROM oznake ORDER BY uq_id")
                                   : QStringLiteral("SELECT uq_id, upper(encode(convert_to(naziv, 'UTF8'), 'hex')) AS n, "
                                                    "upper(encode(convert_to(opis, 'UTF8'), 'hex')) AS o FROM oznake ORDER BY uq_id");
    const auto back = conn.query(sql);
    ASSERT_TRUE(back) << conn.lastError().toStdString();
    ASSERT_EQ(back->rows.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        EXPECT_EQ(back->rows[i][1].toText().trimmed(), utf8Hex(engine::rtrim(texts[i])));
        EXPECT_EQ(back->rows[i][2].toText().trimmed(), utf8Hex(texts[i]));
    }
}

DBTEST_ON_BOTH_ENGINES(TextStoreTest);

} // namespace
