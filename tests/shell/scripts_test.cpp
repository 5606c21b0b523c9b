/*
 * Checks the scripts that may stop an action such as a save. Runscript looks an id up in the
 * installed ScriptSource, runs the code with the caller's properties and the data session within
 * reach, and returns whether to go on. The first tests keep scripts in memory and cover results,
 * errors, properties, cursors and the names a script can see. The later ones read table `scripts`
 * of a real database through ConnectionScriptSource. Error and notice captures stand in for the
 * user, so a refusal is checked by its result and by its message.
 */
#include "shell/scripts.h"

#include "launchtestsupport.h"

#include "engine/connection.h"
#include "engine/datasession.h"
#include "engine/propertybag.h"

#include <QDate>
#include <QJSEngine>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

using namespace shell;
using engine::DataSession;
using engine::PropertyBag;
using engine::Value;

namespace {

/// Scripts held in memory, by exact id.
class MapSource : public ScriptSource {
public:
    std::optional<QString> find(const QString &id, QString *error) override
    {
        // Noted before the failure check, so failed lookups are listed as well.
        lookups << id;
        // A failed read and a missing script both return nullopt; only the text in `error` tells
        // them apart.
        if (!failure.isEmpty()) {
            if (error) *error = failure;
            return std::nullopt;
        }
        const auto it = scripts.find(id);
        return it == scripts.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    std::map<QString, QString> scripts;
    QString failure;
    QStringList lookups;
};

/// A window-like caller with properties of several kinds.
class Caller : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString citem_id MEMBER citemId)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(QDate datum MEMBER datum)
    Q_PROPERTY(bool locked READ locked)
    Q_PROPERTY(QObject *helper MEMBER helper)
public:
    // Without a WRITE or MEMBER part the property is read-only, which the refused assignments
    // below rely on.
    bool locked() const { return true; }
    QString citemId = QStringLiteral("POJPOS");
    int count = 4;
    QDate datum = QDate(2024, 2, 29);
    // Points to the object itself, so it is not null: a script that could see it would not find
    // undefined.
    QObject *helper = this;
};

class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() { previous = setScriptSource(&source); }
    // The source is taken out while `source` still exists, as members are destroyed after this
    // body.
    ~ScriptTest() override { setScriptSource(previous); }

    /// Stores `code` under one id and runs it with a property bag as the caller.
    bool runCode(const QString &code)
    {
        // The same id is used for each call, so new code replaces the code before it.
        source.scripts[QStringLiteral("T;;BEFORESAVE")] = code;
        return Runscript(QStringLiteral("T;;BEFORESAVE"), bag, session);
    }

    MapSource source;
    ScriptSource *previous = nullptr;
    ErrorCapture errors;
    NoticeCapture notices;
    DataSession session;
    PropertyBag bag;
};

TEST_F(ScriptTest, ResultOfTheScript)
{
    struct Case {
        const char *code;
        bool result;
        int errors;
        const char *reported; ///< part of the reported message
    };
    // A script that returns nothing lets the action go on, while false, 0 and null stop it without
    // a message. A thrown value or a syntax error stops it with one message. The "(redak 3)" row
    // checks that the reported line counts from the first line of the stored code, whatever is put
    // around it to run it.
    const Case cases[] = {
        {"", true, 0, ""},
        {"  \n\t ", true, 0, ""},
        {"return true;", true, 0, ""},
        {"var x = 1;", true, 0, ""},
        {"return;", true, 0, ""},
        {"return false;", false, 0, ""},
        {"return 0;", false, 0, ""},
        {"return null;", false, 0, ""},
        {"return 'da';", true, 0, ""},
        {"throw new Error('zaustavi');", false, 1, "zaustavi"},
        {"throw 'samo tekst';", false, 1, "samo tekst"},
        {"var a = 1;\nvar b = 2;\nreturn nepoznato + a;", false, 1, "(redak 3)"},
        {"return (;", false, 1, "SyntaxError"},
        {"return import('/etc/passwd');", false, 1, "SyntaxError"},
    };
    for (const Case &c : cases) {
        // Cleared for each row, so the count below belongs to that script alone.
        errors.messages.clear();
        EXPECT_EQ(runCode(QString::fromUtf8(c.code)), c.result) << c.code;
        ASSERT_EQ(errors.messages.size(), c.errors) << c.code;
        if (c.errors) {
            EXPECT_TRUE(errors.messages[0].startsWith("Greška u skripti \"T;;BEFORESAVE\""))
                << errors.messages[0].toStdString();
            EXPECT_TRUE(errors.messages[0].contains(QString::fromUtf8(c.reported)))
                << c.code << " -> " << errors.messages[0].toStdString();
        }
    }
}

TEST_F(ScriptTest, MissingScriptIsSuccessAndIdsAreExact)
{
    // This script refuses, so a lookup that matched loosely would show up as false for the IZLAZ
    // id.
    source.scripts[QStringLiteral("POJPOS;ULAZ;BEFORESAVE")] = QStringLiteral("return false;");
    EXPECT_FALSE(Runscript(QStringLiteral("POJPOS;ULAZ;BEFORESAVE"), bag, session));
    EXPECT_TRUE(Runscript(QStringLiteral("POJPOS;IZLAZ;BEFORESAVE"), bag, session));
    EXPECT_EQ(source.lookups, QStringList({"POJPOS;ULAZ;BEFORESAVE", "POJPOS;IZLAZ;BEFORESAVE"}));

    // Passing null removes the source; the fixture's destructor puts the earlier one back.
    setScriptSource(nullptr);
    EXPECT_TRUE(Runscript(QStringLiteral("POJPOS;ULAZ;BEFORESAVE"), bag, session))
        << "without a source no script exists";
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(ScriptTest, FailedReadStopsAndIsReportedOnce)
{
    source.failure = QStringLiteral("no such table: scripts");
    // A missing script lets the action go on but an unreadable one does not, since nobody can tell
    // whether it would have refused.
    EXPECT_FALSE(Runscript(QStringLiteral("POJPOS;ULAZ;BEFORESAVE"), bag, session));
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].contains("no such table: scripts"));
    EXPECT_TRUE(errors.messages[0].contains("POJPOS;ULAZ;BEFORESAVE"));
}

TEST(ScriptIdTest, KindAndOperationAreTrimmed)
{
    EXPECT_EQ(scriptId(" POJPOS  ", " ULAZ ", "BEFORESAVE"), "POJPOS;ULAZ;BEFORESAVE");
    // A blank operation leaves its place empty, and both semicolons stay.
    EXPECT_EQ(scriptId("SPEDFAKT  ", "    ", "AFTERSAVE"), "SPEDFAKT;;AFTERSAVE");
}

TEST_F(ScriptTest, ObjectCallerShowsItsPlainPropertiesByName)
{
    Caller caller;
    // Names match in any case. JavaScript counts months from 0, so February is 1. The object
    // property `helper` looks exactly like one that does not exist, both to `in` and when read.
    source.scripts[QStringLiteral("read")] = QStringLiteral(
        "return caller.CITEM_ID === 'POJPOS' && caller.count === 4 && caller.locked === true"
        " && caller.datum.getFullYear() === 2024 && caller.datum.getMonth() === 1"
        " && caller.datum.getDate() === 29 && ('Citem_Id' in caller) && !('helper' in caller)"
        " && caller.helper === undefined && caller.nema === undefined;");
    EXPECT_TRUE(Runscript(QStringLiteral("read"), &caller, session));

    // 4 + 2.4 = 6.4 is stored as 6 in the int property. The date drops its time and must keep the
    // local day: 23:30 on 31 December, taken as UTC in a zone west of Greenwich, would become 1
    // January.
    source.scripts[QStringLiteral("write")] = QStringLiteral(
        "caller.Count = caller.count + 2.4; caller.citem_id = 'SPEDFAKT';"
        " caller.datum = new Date(2025, 11, 31, 23, 30); return true;");
    EXPECT_TRUE(Runscript(QStringLiteral("write"), &caller, session));
    EXPECT_EQ(caller.count, 6);
    EXPECT_EQ(caller.citemId, "SPEDFAKT");
    EXPECT_EQ(caller.datum, QDate(2025, 12, 31));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();

    struct Refused {
        const char *code;
        const char *reported;
    };
    // A refused assignment stops the script, so the "return true;" after it does not count. 1e12
    // is beyond the range of an int, and functions and objects are not turned into text.
    const Refused refused[] = {
        {"caller.nema = 1;", "Svojstvo \"nema\" ne postoji"},
        {"caller.locked = false;", "se ne može mijenjati"},
        {"caller.helper = null;", "Svojstvo \"helper\" ne postoji"},
        {"caller.count = 'pet';", "ne prima vrijednost"},
        {"caller.count = 1e12;", "ne prima vrijednost"},
        {"caller.citem_id = function () {};", "nije promijenjeno"},
        {"caller.citem_id = { a: 1 };", "nije promijenjeno"},
    };
    for (const Refused &r : refused) {
        errors.messages.clear();
        source.scripts[QStringLiteral("bad")] = QString::fromUtf8(r.code) + "\nreturn true;";
        EXPECT_FALSE(Runscript(QStringLiteral("bad"), &caller, session)) << r.code;
        ASSERT_EQ(errors.messages.size(), 1) << r.code;
        EXPECT_TRUE(errors.messages[0].contains(QString::fromUtf8(r.reported)))
            << r.code << " -> " << errors.messages[0].toStdString();
    }
    // The values written by the "write" script are still there, so no refused assignment left a
    // trace.
    EXPECT_EQ(caller.count, 6);
    EXPECT_EQ(caller.citemId, "SPEDFAKT");
    EXPECT_EQ(caller.helper, &caller);
}

TEST_F(ScriptTest, PropertyBagCallerShowsItsMembers)
{
    // The members have mixed case here, and the script reads them in other spellings.
    bag.set(QStringLiteral("cItem_id"), Value::text(QStringLiteral("POJPOS")));
    bag.set(QStringLiteral("nIznos"), Value::number(10.5, 2));
    bag.set(QStringLiteral("dDatum"), Value::date(QDate(2024, 1, 31)));
    bag.set(QStringLiteral("lGotovo"), Value::logical(false));

    // The script returns false on the first wrong reading, so true means that the values also
    // arrived with the right types. Setting a member to null is allowed.
    EXPECT_TRUE(runCode(
        "if (caller.CITEM_ID !== 'POJPOS' || caller.niznos !== 10.5 || caller.ddatum.getDate() !== 31"
        " || caller.lgotovo !== false) return false;"
        "caller.nIznos = caller.nIznos * 2; caller.dDatum = new Date(2024, 5, 1, 13, 0);"
        "caller.lGotovo = true; caller.citem_id = null; return true;"));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    EXPECT_EQ(bag.value("niznos").toNumber(), 21.0);
    // The script assigned 13:00 on 1 June; the time is dropped because the member held a date.
    EXPECT_EQ(bag.value("ddatum"), Value::date(QDate(2024, 6, 1))) << "a date member stays a date";
    EXPECT_TRUE(bag.value("lgotovo").toBool());
    EXPECT_TRUE(bag.value("citem_id").isNull());

    EXPECT_FALSE(runCode("caller.novi = 1; return true;"));
    // An unknown name is refused, so a misspelt assignment does not quietly create a new member.
    EXPECT_FALSE(bag.has("novi"));
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].contains("Svojstvo \"novi\" ne postoji"));
}

TEST_F(ScriptTest, RunsInTheCallersDataSession)
{
    engine::Cursor *own = session.create("pojpos", "broj C(10), iznos N(12,2), datum D, vrijeme T");
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(own->append());
    own->replace("broj", Value::text("A-1"));
    own->replace("iznos", Value::number(10.25, 2));
    session.create("other", "x I");
    // Selected explicitly so that the later checks can show that the script's calls leave the
    // selected alias as it was.
    session.select("pojpos");

    // A second session with the same alias and its own amount is made current. If the script
    // worked there, the 99 would turn into 198 and the caller's cursor would stay at 10.25.
    DataSession elsewhere;
    engine::Cursor *foreign = elsewhere.create("pojpos", "broj C(10), iznos N(12,2), datum D, vrijeme T");
    ASSERT_TRUE(foreign->append());
    foreign->replace("iznos", Value::number(99, 2));
    engine::SessionGuard outer(elsewhere);

    QList<DataSession *> currentAtMessage;
    // Records the current session from inside the script's message call, the one moment when the
    // test gets control while the script runs.
    notices.onBox = [&](const QString &) { currentAtMessage << &DataSession::current(); };

    EXPECT_TRUE(runCode(
        "var broj = field('pojpos', 'BROJ');"
        "replace('POJPOS', 'iznos', field('pojpos', 'iznos') * 2 + 0.004);"
        "replace('pojpos', 'datum', new Date(2024, 0, 31, 22, 15));"
        "replace('pojpos', 'vrijeme', new Date(2024, 0, 31, 22, 15, 5));"
        "message('[' + broj + ']'); return true;"));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    // The field is C(10), so "A-1" comes with seven blanks.
    EXPECT_EQ(notices.log, QStringList({"box:[A-1       ]"})) << "texts keep their field width";
    ASSERT_EQ(currentAtMessage.size(), 1);
    EXPECT_EQ(currentAtMessage[0], &session) << "the caller's session is current while it runs";
    EXPECT_EQ(&DataSession::current(), &elsewhere) << "and the previous one afterwards";
    EXPECT_EQ(session.selectedAlias(), "pojpos");

    // 10.25 * 2 + 0.004 = 20.504, rounded to the field's two decimals.
    EXPECT_EQ(own->value("iznos")->toNumber(), 20.5);
    // The field type decides what is kept of a JavaScript date: D drops the time, T keeps it to
    // the second.
    EXPECT_EQ(*own->value("datum"), Value::date(QDate(2024, 1, 31)));
    EXPECT_EQ(*own->value("vrijeme"),
              Value::dateTime(engine::makeDateTime(QDate(2024, 1, 31), QTime(22, 15, 5))));
    EXPECT_EQ(foreign->value("iznos")->toNumber(), 99.0) << "another session's cursor is untouched";

    struct Refused {
        const char *code;
        const char *reported;
    };
    // Each of these must throw inside the script, giving one message and false. 1e12 has 13 digits
    // and does not fit N(12,2); NaN is a number in JavaScript but no value for a field.
    const Refused refused[] = {
        {"field('nema', 'broj');", "Alias \"nema\" nije otvoren"},
        {"field('pojpos', 'nema');", "Polje \"nema\" ne postoji"},
        {"replace('pojpos', 'iznos', 'deset');", "Polje \"pojpos.iznos\" nije promijenjeno"},
        {"replace('pojpos', 'iznos', 1e12);", "nije promijenjeno"},
        {"replace('pojpos', 'iznos', NaN);", "nije promijenjeno"},
        {"replace('nema', 'x', 1);", "Alias \"nema\" nije otvoren"},
    };
    for (const Refused &r : refused) {
        errors.messages.clear();
        EXPECT_FALSE(runCode(QString::fromUtf8(r.code) + "\nreturn true;")) << r.code;
        ASSERT_EQ(errors.messages.size(), 1) << r.code;
        EXPECT_TRUE(errors.messages[0].contains(QString::fromUtf8(r.reported)))
            << r.code << " -> " << errors.messages[0].toStdString();
    }
    EXPECT_EQ(own->value("iznos")->toNumber(), 20.5);
    EXPECT_EQ(session.selectedAlias(), "pojpos");
}

TEST_F(ScriptTest, ScriptReachesNothingBeyondItsBinding)
{
    // Only the binding's three names are added to the plain script engine, whose global object
    // holds the language's own objects and nothing of Qt.
    QJSEngine plain;
    // The function call gives the global object, whose own names form the list to compare with.
    const QStringList builtIns =
        plain.evaluate("Object.getOwnPropertyNames((function () { return this; })())").toVariant().toStringList();
    // The plain engine is checked first: a name already present there would not show up in the
    // difference taken below.
    for (const char *name : {"Qt", "XMLHttpRequest", "print", "console", "require", "gc", "qsTr",
                             "importScripts", "fetch", "Worker"})
        EXPECT_FALSE(builtIns.contains(QString::fromLatin1(name))) << name;

    EXPECT_TRUE(runCode("message(Object.getOwnPropertyNames((function () { return this; })()).join(','));"
                        "return true;"));
    ASSERT_EQ(notices.log.size(), 1);
    QSet<QString> added;
    // mid(4) cuts off the "box:" that NoticeCapture puts before the text.
    for (const QString &name : notices.log[0].mid(4).split(','))
        if (!builtIns.contains(name))
            added << name;
    EXPECT_EQ(added, QSet<QString>({"field", "replace", "message"}));

    // typeof gives 'undefined' for an unknown name where a plain read would throw.
    EXPECT_TRUE(runCode("return typeof XMLHttpRequest === 'undefined' && typeof Qt === 'undefined'"
                        " && typeof require === 'undefined' && typeof print === 'undefined'"
                        " && typeof console === 'undefined';"));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
}

// --- scripts read from table `scripts` ---------------------------------------------------------

class StoredScriptTest : public ::testing::Test {
protected:
    // Done here and not in the constructor because ASSERT macros return from the function, which a
    // constructor does not allow.
    void SetUp() override
    {
        const QString error = openAppDatabase(dir, conn);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    /// Rows of table `scripts` (its `script_id` is 60 characters wide).
    void fillTable()
    {
        insert(1, "POJPOS;ULAZ;BEFORESAVE", "return false;");
        insert(2, "SPEDFAKT;;AFTERSAVE   ", "return true;"); // written by a tool that kept blanks
        insert(3, kSixty, "return 'dugi';");
        // Two rows share an id, and the one with the higher key goes in first, so neither
        // insertion order nor chance can pass for order by key.
        insert(5, "DVA;;BEFORESAVE", "return 'drugi';");
        insert(4, "DVA;;BEFORESAVE", "return 'prvi';");
        // Empty code is still a row, which find must report as found.
        insert(6, "PRAZNO;;BEFORESAVE", "");
    }

    // Exactly 60 characters: 26 capitals, 10 digits and the letters a to x. It fills the field
    // with no blank left.
    static constexpr const char *kSixty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwx";

    void insert(int key, const char *id, const char *code)
    {
        ASSERT_TRUE(conn.exec("INSERT INTO scripts (uq_id, script_id, scr_code) VALUES (?, ?, ?)",
                              {Value::integer(key), Value::text(id), Value::memo(code)}));
        // The layer binds texts without trailing blanks; keep the blanks a foreign tool left.
        if (QString::fromUtf8(id).endsWith(' ')) {
            ASSERT_TRUE(conn.exec(QStringLiteral("UPDATE scripts SET script_id = script_id || '   ' "
                                                 "WHERE uq_id = %1").arg(key)));
        }
    }

    // Declared before `conn`, so the connection is destroyed before the folder with its database
    // file is removed.
    QTemporaryDir dir;
    engine::Connection conn;
};

TEST_F(StoredScriptTest, FindsTheRowOfTheIdPaddedToTheFieldWidth)
{
    fillTable();
    ConnectionScriptSource source(conn);
    // Blanks at the end do not count, blanks at the start do, and a shorter id is no match. The id
    // of 71 characters is cut to the field's 60 and so finds the row of kSixty. Of the two DVA
    // rows the lower key, 4, wins.
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"POJPOS;ULAZ;BEFORESAVE", QStringLiteral("return false;")},
        {"POJPOS;ULAZ;BEFORESAVE      ", QStringLiteral("return false;")},
        {"POJPOS;IZLAZ;BEFORESAVE", std::nullopt},
        {" POJPOS;ULAZ;BEFORESAVE", std::nullopt},
        {"POJPOS;ULAZ", std::nullopt},
        {"SPEDFAKT;;AFTERSAVE", QStringLiteral("return true;")},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwx;BEFORESAVE",
         QStringLiteral("return 'dugi';")},
        {"DVA;;BEFORESAVE", QStringLiteral("return 'prvi';")},
        {"PRAZNO;;BEFORESAVE", QString()},
    };
    for (const auto &[id, expected] : cases) {
        QString error;
        const std::optional<QString> found = source.find(QString::fromUtf8(id), &error);
        EXPECT_EQ(found.value_or("<none>").toStdString(), expected.value_or("<none>").toStdString()) << id;
        EXPECT_TRUE(error.isEmpty()) << id << ": " << error.toStdString();
    }

    ErrorCapture errors;
    ScriptSource *previous = setScriptSource(&source);
    DataSession session;
    PropertyBag caller;
    // Three outcomes through the real table: the stored script refuses, an id without a row lets
    // the save go on, and so does a row with empty code.
    EXPECT_FALSE(Runscript("POJPOS;ULAZ;BEFORESAVE", caller, session));
    EXPECT_TRUE(Runscript("POJPOS;IZLAZ;BEFORESAVE", caller, session));
    EXPECT_TRUE(Runscript("PRAZNO;;BEFORESAVE", caller, session));
    // `source` is a local of this test, so it must be taken out before the test ends.
    setScriptSource(previous);
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(StoredScriptTest, DatabaseWithoutTheTableStopsTheSave)
{
    ASSERT_TRUE(conn.exec("DROP TABLE scripts"));
    ConnectionScriptSource source(conn);
    QString error;
    // The result is the same nullopt as for a missing row, so the error text is what makes
    // Runscript stop below.
    EXPECT_EQ(source.find("POJPOS;ULAZ;BEFORESAVE", &error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());

    ErrorCapture errors;
    ScriptSource *previous = setScriptSource(&source);
    DataSession session;
    // An empty bag is enough, as the script is never reached.
    PropertyBag caller;
    EXPECT_FALSE(Runscript("POJPOS;ULAZ;BEFORESAVE", caller, session));
    setScriptSource(previous);
    // One message that names the id, although the lookup failed in the database and not in the
    // script.
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].startsWith("Skripta \"POJPOS;ULAZ;BEFORESAVE\" nije pročitana"));
}

} // namespace

#include "scripts_test.moc"
