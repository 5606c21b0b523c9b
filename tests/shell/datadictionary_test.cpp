/*
 * Runs the field property readers against a datadictionary table in a test database. The fixture
 * installs its own DataDictionary as the current one, so the free functions such as DBGetFldProp
 * reach the test's connection and data session. Tests add attribute rows for a field and read them
 * back one at a time, into a PropertyBag, into an Array or into a collection. They pin down type
 * conversion, matching of field names, the subset of extra attributes, and what happens on
 * repeated rows or a failed read.
 */
#include "schematestsupport.h"

#include "../base/noticerecorder.h"

#include "base/caerrormessage.h"
#include "engine/array.h"
#include "engine/datasession.h"
#include "engine/propertybag.h"
#include "shell/datadictionary.h"

namespace {

using engine::Type;
using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }

/// The application's schema with the run's dictionary readers bound to the test database.
class DataDictionaryTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so without this check
        // the dictionary would be built on a setup that is not complete.
        if (HasFatalFailure()) return;
        dictionary_ = std::make_unique<shell::DataDictionary>(conn, dbSession);
        // The free reader functions take no dictionary argument, so the test's one has to be
        // installed before they are called. The one it displaces is kept for TearDown.
        previous_ = shell::setDataDictionary(dictionary_.get());
    }
    void TearDown() override
    {
        // The installed pointer is put back first, as dictionary_ is destroyed with the fixture
        // and must not stay reachable afterwards.
        shell::setDataDictionary(previous_);
        // Cursors the readers left open are closed before the base class takes down its part.
        dbSession.closeAll();
        AppSchemaTest::TearDown();
    }

    /// Adds one dictionary row; the keys are written as given.
    void addRow(const QString &path, const QString &name, const QString &attrname, const QString &attrtxt,
                const QString &attrtype, const QString &objtype = QStringLiteral("FIELD"))
    {
        // Values are bound and not pasted into the statement, so texts with quotes arrive as they
        // are. The growing key also numbers the rows in the order they were added, on which the
        // test with repeated attributes depends.
        run(QStringLiteral("INSERT INTO datadictionary (uq_id, objpath, objname, objtype, attrname, attrtxt, attrtype) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {Value::integer(++lastKey_), Value::text(path), Value::text(name), Value::text(objtype), Value::text(attrname),
             Value::text(attrtxt), Value::text(attrtype)});
    }
    // Path and name are upper case as stored keys, while the tests ask with lower-case names such
    // as zbpos_z.pozicija.
    void addField(const QString &attrname, const QString &attrtxt, const QString &attrtype)
    {
        addRow(QStringLiteral("DATA!ZBPOS_Z"), QStringLiteral("POZICIJA"), attrname, attrtxt, attrtype);
    }

    engine::DataSession dbSession; ///< the database session's own data session

private:
    // Declared after dbSession and so destroyed before it, which matters because the dictionary
    // was given that session.
    std::unique_ptr<shell::DataDictionary> dictionary_;
    shell::DataDictionary *previous_ = nullptr;
    qint64 lastKey_ = 0;
};

void expectSame(const Value &got, const Value &expected, const QString &what)
{
    // The type is compared on its own, so that a number of the right size but the wrong type is
    // reported as such.
    EXPECT_EQ(got.type(), expected.type()) << str(what) << ": " << str(got.debugString());
    EXPECT_EQ(got, expected) << str(what) << ": " << str(got.debugString());
}

TEST_P(DataDictionaryTest, ValuesAreConvertedByTheirTypeLetter)
{
    const struct {
        const char *attr, *text, *letter;
        Value expected;
    } cases[] = {
        {"lcanbeempty", ".F.", "L", Value::logical(false)},
        {"lmustbeinlookup", ".t.", "L", Value::logical(true)},
        {"lautocomplete", "true", "L", Value::logical(true)},
        {"mustbeunique", "1", "L", Value::logical(true)},
        {"ninsertpoint", "12", "N", Value::integer(12)},
        {"nwidth", "12,5", "N", Value::number(12.5, 1)},
        {"ncount", "7", "I", Value::integer(7)},
        {"nrate", "3,25", "Y", Value::number(3.25, 2)},
        {"statusbartext", "\"Pozicija u \"\"tarifi\"\"\"", "C", Value::text(QStringLiteral("Pozicija u tarifi"))},
        {"comment", "Napomena", "M", Value::text(QStringLiteral("Napomena"))},
        {"dfrom", "01.02.2024", "D", Value::date(QDate(2024, 2, 1))},
        {"tfrom", "01.02.2024 10:20:30", "T", Value::dateTime(engine::makeDateTime(QDate(2024, 2, 1), QTime(10, 20, 30)))},
        {"odd", "abc", "X", Value::logical(false)},
        {"untyped", "abc", "", Value::logical(false)},
    };
    for (const auto &c : cases) addField(QString::fromUtf8(c.attr), QString::fromUtf8(c.text), QString::fromUtf8(c.letter));

    engine::PropertyBag object;
    // All 14 attribute names differ, so no repeated one ends the reading early and the count
    // equals the size of the table.
    ASSERT_EQ(shell::DBGetFldPropColl2Object(QStringLiteral("zbpos_z.pozicija"), object), int(std::size(cases)));
    for (const auto &c : cases) {
        const QString attr = QString::fromUtf8(c.attr);
        // The single read and the read into an object are compared with the same expectation,
        // which keeps the two ways of reading in step.
        expectSame(shell::DBGetFldProp(QStringLiteral("zbpos_z.pozicija"), attr), c.expected, attr);
        expectSame(object.value(attr), c.expected, attr);
    }
}

TEST_P(DataDictionaryTest, ControlSourcesFindTheirFieldInDatabaseData)
{
    addField(QStringLiteral("CAPTION"), QStringLiteral("Pozicija"), QStringLiteral("C"));
    // Keys with trailing blanks, as another loader may store them (bound texts lose theirs).
    run(QStringLiteral("INSERT INTO datadictionary (uq_id, objpath, objname, objtype, attrname, attrtxt, attrtype) "
                       "VALUES (100, 'DATA!ZBPOS_Z   ', 'OPIS  ', 'FIELD ', 'CAPTION  ', 'Opis  ', 'C ')"));
    // This row differs from the first one in object type and text alone. If the type were not part
    // of the condition, the counts of 1 below would become 2.
    addRow(QStringLiteral("DATA!ZBPOS_Z"), QStringLiteral("POZICIJA"), QStringLiteral("CAPTION"), QStringLiteral("tablica"),
           QStringLiteral("C"), QStringLiteral("TABLE"));
    // The database part may be left out, but when given it has to match. Source names are matched
    // without regard to case; a name without a table or with a cursor's prefix finds nothing.
    const struct {
        const char *source;
        const char *caption; // null: no such attribute
    } cases[] = {
        {"data!zbpos_z.pozicija", "Pozicija"},
        {"DATA!ZBPOS_Z.POZICIJA", "Pozicija"},
        {"zbpos_z.pozicija", "Pozicija"},
        {"zbpos_z.opis", "Opis"},             // stored keys with trailing blanks
        {"other!zbpos_z.pozicija", nullptr},  // another database
        {"pozicija", nullptr},                // no table part
        {"ca__zbpos_z.pozicija", nullptr},    // a component cursor's name
        {"zbpos_z.nema", nullptr},
    };
    for (const auto &c : cases) {
        const QString source = QString::fromUtf8(c.source);
        const Value got = shell::DBGetFldProp(source, QStringLiteral("CAPTION"));
        if (c.caption) {
            expectSame(got, Value::text(QString::fromUtf8(c.caption)), source);
        } else {
            // A missing attribute gives null, which differs from the logical false of an
            // unreadable type or a failed read.
            EXPECT_TRUE(got.isNull()) << c.source << ": " << str(got.debugString());
        }
        engine::PropertyBag object;
        EXPECT_EQ(shell::DBGetFldPropColl2Object(source, object), c.caption ? 1 : 0) << c.source;
    }
    // The single read asks for the name exactly and leaves its rows in the database session.
    EXPECT_TRUE(shell::DBGetFldProp(QStringLiteral("zbpos_z.pozicija"), QStringLiteral("caption")).isNull());
    ASSERT_TRUE(dbSession.isOpen(QStringLiteral("ca__datadictionary")));
    // The cursor is open with no rows because the last read asked for "caption" while the stored
    // name is "CAPTION"; attribute names, unlike sources, are case-sensitive in the single read.
    EXPECT_EQ(dbSession.cursor(QStringLiteral("ca__datadictionary"))->recordCount(), 0);
    shell::DBGetFldProp(QStringLiteral("zbpos_z.pozicija"), QStringLiteral("CAPTION"));
    EXPECT_EQ(dbSession.cursor(QStringLiteral("ca__datadictionary"))->recordCount(), 1);
    EXPECT_EQ(dbSession.aliases(), QStringList{QStringLiteral("ca__datadictionary")}); // the set reads closed theirs
}

TEST_P(DataDictionaryTest, ExtraReadsTakeOnlyTheTenExtraAttributes)
{
    addField(QStringLiteral("CAPTION"), QStringLiteral("Pozicija"), QStringLiteral("C"));
    addField(QStringLiteral("LOOKUP_ID"), QStringLiteral("CI"), QStringLiteral("C"));
    addField(QStringLiteral("inputmask"), QStringLiteral("9999"), QStringLiteral("C"));
    addField(QStringLiteral("lcanbeempty"), QStringLiteral(".F."), QStringLiteral("L"));
    addRow(QStringLiteral("DATA!ZBPOS_Z"), QStringLiteral("OPIS"), QStringLiteral("CAPTION"), QStringLiteral("Opis"),
           QStringLiteral("C"));

    engine::Array all, extra;
    // CAPTION and inputmask count among all attributes but not among the extra ones, so the same
    // field gives 4 and 2. The stored "LOOKUP_ID" is still recognised as an extra one in upper
    // case.
    ASSERT_EQ(shell::DBGetFldPropColl2Array(QStringLiteral("zbpos_z.pozicija"), all), 4);
    ASSERT_EQ(shell::DBGetFldExPropColl2Array(QStringLiteral("zbpos_z.pozicija"), extra), 2);
    const struct {
        const engine::Array *array;
        QStringList names;
    } expected[] = {
        {&all, {QStringLiteral("CAPTION"), QStringLiteral("LOOKUP_ID"), QStringLiteral("inputmask"), QStringLiteral("lcanbeempty")}},
        {&extra, {QStringLiteral("LOOKUP_ID"), QStringLiteral("lcanbeempty")}},
    };
    for (const auto &e : expected) {
        ASSERT_EQ(e.array->rows(), e.names.size());
        ASSERT_EQ(e.array->cols(), 2);
        // Column 0 holds the name as stored, column 1 the converted value, and the rows keep the
        // order in which they were added.
        for (int row = 0; row < e.array->rows(); ++row) EXPECT_EQ(e.array->at(row, 0).toText(), e.names.at(row)) << row;
    }
    EXPECT_EQ(extra.at(0, 1), Value::text(QStringLiteral("CI")));
    expectSame(extra.at(1, 1), Value::logical(false), QStringLiteral("lcanbeempty"));

    engine::PropertyBag object;
    // The object starts with one property that the read will meet and one that it will not.
    object.set(QStringLiteral("lookup_id"), Value::text(QStringLiteral("staro")));
    object.set(QStringLiteral("own"), Value::integer(1));
    EXPECT_EQ(shell::DBGetFldExPropColl2Object(QStringLiteral("zbpos_z.pozicija"), object), 2);
    // lookup_id is overwritten despite the different case, lcanbeempty is added and own is kept: 2
    // + 1 = 3.
    EXPECT_EQ(object.size(), 3);
    EXPECT_EQ(object.value(QStringLiteral("lookup_id")), Value::text(QStringLiteral("CI")));

    // A field with only a caption has no extra attributes: the array and object stay as they were.
    engine::Array kept = engine::Array::oneDim(3);
    engine::PropertyBag untouched;
    EXPECT_EQ(shell::DBGetFldExPropColl2Array(QStringLiteral("zbpos_z.opis"), kept), 0);
    EXPECT_EQ(shell::DBGetFldExPropColl2Object(QStringLiteral("zbpos_z.opis"), untouched), 0);
    EXPECT_EQ(kept.rows(), 3);
    // An array prepared with one dimension would become two-dimensional if a read without results
    // still resized it.
    EXPECT_FALSE(kept.isTwoDimensional());
    EXPECT_TRUE(untouched.isEmpty());
}

// The repeated row is what stops the loop, not merely a row that is passed over, so attributes
// after it are lost. Its value is dropped and the first one stays.
TEST_P(DataDictionaryTest, ASecondRowOfAnAttributeEndsTheReading)
{
    addField(QStringLiteral("comment"), QStringLiteral("prvi"), QStringLiteral("C"));
    addField(QStringLiteral("statusbartext"), QStringLiteral("traka"), QStringLiteral("C"));
    addField(QStringLiteral("CAPTION"), QStringLiteral("Pozicija"), QStringLiteral("C"));
    addField(QStringLiteral("CAPTION"), QStringLiteral("opet"), QStringLiteral("C"));
    addField(QStringLiteral("lookup_id"), QStringLiteral("CI"), QStringLiteral("C"));
    addField(QStringLiteral("comment"), QStringLiteral("drugi"), QStringLiteral("C"));
    addField(QStringLiteral("lautocomplete"), QStringLiteral(".T."), QStringLiteral("L"));

    shell::DataDictionary d(conn, dbSession);
    shell::FieldPropertyColl coll;
    // All attributes stop at the second CAPTION; the extra ones at the second comment.
    EXPECT_EQ(d.GetFldPropColl(coll, false, QStringLiteral("pozicija"), QStringLiteral("zbpos_z"), QString()), 3);
    // With the extra filter the CAPTION rows are out of play: comment, statusbartext and lookup_id
    // are taken, the second comment ends the reading and lautocomplete is never reached.
    EXPECT_EQ(d.GetFldPropColl(coll, true, QStringLiteral("pozicija"), QStringLiteral("zbpos_z"), QString()), 3);
    ASSERT_EQ(coll.size(), 3u);
    // The collection already held three entries, the third of them CAPTION. Size 3 with lookup_id
    // in this place shows that a read replaces the content and does not append.
    EXPECT_EQ(coll[2].name, QStringLiteral("lookup_id"));
    EXPECT_EQ(coll[0].value, Value::text(QStringLiteral("prvi")));
}

TEST_P(DataDictionaryTest, AFailedReadIsReportedAndEndsTheProgram)
{
    // Dropping the table makes the query itself fail, unlike a query that finds no rows.
    run(QStringLiteral("DROP TABLE datadictionary"));
    NoticeRecorder notices;
    int ends = 0;
    // The hook replaces the end of the program with a counter. Because it returns, the readers go
    // on after the failure and their return values can be checked.
    const base::FatalEnd previous = base::setFatalEnd([&ends] { ++ends; });
    engine::PropertyBag object;
    const Value single = shell::DBGetFldProp(QStringLiteral("zbpos_z.pozicija"), QStringLiteral("CAPTION"));
    const int count = shell::DBGetFldExPropColl2Object(QStringLiteral("zbpos_z.pozicija"), object);
    // Restored before the expectations, since the lambda refers to the local counter and must not
    // stay installed after the test.
    base::setFatalEnd(previous);
    // One end for the single read and one for the read into the object.
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(notices.log.isEmpty());
    // A failed single read gives logical false, so the result alone cannot be told from a stored
    // false.
    expectSame(single, Value::logical(false), QStringLiteral("single"));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(object.isEmpty());
}

// TEST_P only defines the tests; they run once the fixture is instantiated with its parameters.
DBTEST_ON_BOTH_ENGINES(DataDictionaryTest);

} // namespace
