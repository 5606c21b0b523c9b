// The data formset without a window and without a database: its tables are cursors of its own
// data session, so the navigation lock, the search, the hand-over, the cascade rules, the task
// guard and the save road are seen on the cursors themselves.

#include "dataformsettestsupport.h"

#include "forms/dataentrylookup.h"
#include "forms/formview.h"
#include "forms/writeerror.h"
#include "shell/dialoganswerer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using dfs::DocFormset;
using dfs::str;
using engine::Value;

/// The fixture document held in cursors: three headers, three lines, five sub-rows and two
/// transport rows; every table buffered and following its parent by a filter.
std::unique_ptr<DocFormset> makeDoc(std::vector<forms::RefIntRule> rules = dfs::documentRules(),
                                    const std::vector<forms::ParamRow> &ctrlArray = {},
                                    forms::TemplateReader templates = {},
                                    const std::function<void(DocFormset &)> &beforeInit = {})
{
    // The order of the steps below matters: the callback, the template reader and the rules are in
    // place first, then the cursors are opened, and Init comes last because it starts the window
    // from all of them. A test that has to change something before the start must do it through
    // beforeInit, since the returned formset is already running.
    auto doc = std::make_unique<DocFormset>();
    // At this moment the formset has no rules and its session holds no tables, so the callback may
    // add member forms but must not touch the cursors.
    if (beforeInit) beforeInit(*doc);
    if (templates) doc->setTemplateReader(std::move(templates));
    doc->rules = std::move(rules);
    engine::DataSession &s = doc->session();
    engine::SessionGuard guard(s);
    // One counter serves all four cursors, so new keys are unique across tables. It starts at 100
    // and is raised before use, so the first key handed out is 101, well clear of the keys 1 to 42
    // in the rows below. The key functions stay with the cursors after makeDoc returns, which is
    // why they share ownership of the counter instead of referring to a local.
    auto keys = std::make_shared<qint64>(100);
    const auto make = [&](const char *alias, const char *fields, std::vector<std::vector<Value>> rows,
                          const char *filter) {
        engine::Cursor *c = s.create(QString::fromLatin1(alias), QString::fromLatin1(fields));
        EXPECT_NE(c, nullptr) << alias;
        EXPECT_TRUE(c->loadRows(std::move(rows)));
        // With table buffering a changed or appended row stays pending in the cursor until a save
        // or a revert. Nearly every test below reads that pending state, so a cursor without it
        // would make the checks meaningless.
        c->setBufferMode(engine::BufferMode::Table);
        c->setKeySource(QStringLiteral("uq_id"), [keys]() -> std::optional<Value> { return Value::integer(++*keys); });
        // The filter of a child table names its parent's current row, so what is visible in the
        // child changes whenever the parent's pointer moves. The header has an empty filter text
        // and shows all its rows.
        if (*filter) { EXPECT_TRUE(c->setFilter(QString::fromLatin1(filter))); }
        c->goTop();
    };
    const auto t = [](const char *s) { return Value::text(QString::fromUtf8(s)); };
    const auto n = [](double v) { return Value::number(v, 2); };
    const auto i = [](qint64 v) { return Value::integer(v); };
    const auto d = [](int day) { return Value::date(QDate(2024, 1, day)); };
    make("dfs_sub", "uq_id I, id_parent I, opis C(20)",
         {{i(31), i(21), t("S1")}, {i(32), i(21), t("S2")}, {i(33), i(22), t("S3")}, {i(34), i(22), t("S4")},
          {i(35), i(23), t("S5")}},
         "id_parent = dfs_line.uq_id");
    // Records 1 and 2 are the lines of header 1 and record 3 is the only line of header 2; header
    // 3 has none. A cascade that reaches too far therefore shows up on record 3.
    make("dfs_line", "uq_id I, id_parent I, opis C(20), kol N(10,2)",
         {{i(21), i(1), t("L1"), n(1)}, {i(22), i(1), t("L2"), n(2)}, {i(23), i(2), t("L3"), n(3)}},
         "id_parent = dfs_head.uq_id");
    make("dfs_trans", "uq_id I, id_parent I, opis C(20)", {{i(41), i(1), t("T1")}, {i(42), i(2), t("T2")}},
         "id_parent = dfs_head.uq_id");
    // The opis values are chosen for the searches: "ABCD" and "AB  x" share their first two
    // letters, but only the second has blanks after them. The amounts 1.5, 2.5 and 3 rise with the
    // record number, so a condition on iznos picks a known set of rows.
    make("dfs_head", "uq_id I, broj C(10), opis C(40), iznos N(10,2), datum D",
         {{i(1), t("A1"), t("ABCD"), n(1.5), d(1)},
          {i(2), t("A2"), t("AB  x"), n(2.5), d(2)},
          {i(3), t("B3"), t("XY"), n(3), d(3)}},
         "");
    // The window's start puts every table below the header on the header's first rows.
    for (const char *alias : {"dfs_line", "dfs_sub", "dfs_trans"}) s.cursor(QString::fromLatin1(alias))->goTop();
    // Init goes last because it lists the data sources from the rules, applies the control array
    // and the template, and starts the member forms on the header's current row.
    doc->Init(ctrlArray);
    return doc;
}

// The alias has to be open in the document's session: the session answers a null pointer for one
// that is not, and the result is dereferenced here at once.
engine::Cursor &cur(DocFormset &doc, const char *alias) { return *doc.session().cursor(QString::fromLatin1(alias)); }

// Covers edited, appended and deleted rows in the four tables of makeDoc only; a cursor that a
// test opens for itself has to be checked separately.
bool anyPending(DocFormset &doc)
{
    for (const char *alias : {"dfs_head", "dfs_line", "dfs_sub", "dfs_trans"})
        if (cur(doc, alias).hasPendingChanges()) return true;
    return false;
}

// --- data sources and navigation -----------------------------------------------------------

TEST(DataFormsetSources, AnAliasMovesOnlyWhileEveryTableBelowItMayMove)
{
    auto doc = makeDoc();
    // Asks for the effective answer, which depends on the alias's own column and on those of the
    // tables below it. Reading aDataSources directly gives the own column alone.
    const auto may = [&](const char *alias) {
        return doc->getdatasourceprop(QString::fromLatin1(alias), QStringLiteral("lcannavigate")).toBool();
    };
    // Init has made one row for the header and one for each of the three tables below it, without
    // any call from the test.
    ASSERT_EQ(doc->aDataSources.size(), 4u);
    EXPECT_TRUE(may("dfs_head"));

    // A sub-row being edited locks its line and the header above it, not the transport row.
    ASSERT_TRUE(doc->setdatasourceprop(QStringLiteral("dfs_sub"), QStringLiteral("LCANNAVIGATE"), Value::logical(false)));
    // The alias is written in other letter cases and with a trailing blank on purpose: the lookup
    // must still find the existing row. If it did not, a new row with the default true would be
    // added and the lock would be missed.
    EXPECT_FALSE(may("DFS_HEAD"));
    EXPECT_FALSE(may("dfs_line "));
    EXPECT_TRUE(may("dfs_trans"));
    // Only the row's own column says false.
    EXPECT_TRUE(doc->aDataSources[0][1].toBool());

    doc->movenext();
    EXPECT_EQ(cur(*doc, "dfs_head").recno(), 1);
    doc->movelast(QStringLiteral("dfs_line"));
    EXPECT_EQ(cur(*doc, "dfs_line").recno(), 1);

    doc->setdatasourceprop(QStringLiteral("DFS_SUB"), QStringLiteral("lcannavigate"), Value::logical(true));
    doc->movenext();
    // With header 2 current, the line filter leaves only record 3 (key 23), the sub-row filter
    // then leaves only record 5, and the transport filter only record 2. The sub-rows come out
    // right only if the lines are positioned before them.
    EXPECT_EQ(cur(*doc, "dfs_head").recno(), 2);
    // The M children follow, and theirs in turn.
    EXPECT_EQ(cur(*doc, "dfs_line").recno(), 3);
    EXPECT_EQ(cur(*doc, "dfs_sub").recno(), 5);
    EXPECT_EQ(cur(*doc, "dfs_trans").recno(), 2);
}

// Reading a property can change the list: the first two calls take it from four rows to six. The
// later calls, with an unknown column, a known alias in another case and a value that is not text,
// must leave it at six.
TEST(DataFormsetSources, UnknownAliasesAndNames)
{
    auto doc = makeDoc();
    // An alias not yet listed gets a row with the defaults.
    EXPECT_EQ(doc->getdatasourceprop(QStringLiteral("x_new"), QStringLiteral("NDATAMANMODE")).toInteger(), 0);
    EXPECT_TRUE(doc->getdatasourceprop(QStringLiteral("y_new"), QStringLiteral("LCANNAVIGATE")).toBool());
    EXPECT_EQ(doc->aDataSources.size(), 6u);
    // An unknown column writes nothing and adds no row; a listed alias is not added twice.
    EXPECT_FALSE(doc->setdatasourceprop(QStringLiteral("z_new"), QStringLiteral("LFOO"), Value::logical(true)));
    EXPECT_FALSE(doc->getdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("LFOO")).toBool());
    EXPECT_TRUE(doc->adddatasource(QStringLiteral("Dfs_Line")));
    // An alias has to be text; a number is refused and adds no row.
    EXPECT_FALSE(doc->adddatasource(Value::integer(1)));
    EXPECT_EQ(doc->aDataSources.size(), 6u);
    EXPECT_EQ(str(doc->getdatasourceprop(QStringLiteral("dfs_line"), QStringLiteral("parentalias")).toText()), "DFS_HEAD");
}

// The moves keep the pointer on a real row at either end, unlike a plain skip on the cursor, which
// can run past the last one.
TEST(DataFormsetSources, MovesStopAtTheEndsAndLeaveAnEmptyTableAlone)
{
    auto doc = makeDoc();
    engine::Cursor &head = cur(*doc, "dfs_head");
    doc->moveprev();
    EXPECT_EQ(head.recno(), 1);
    EXPECT_FALSE(head.bof());
    doc->movelast();
    doc->movenext();
    EXPECT_EQ(head.recno(), 3);
    EXPECT_FALSE(head.eof());
    // Found past its end, the alias goes to its last row.
    head.skip(1);
    ASSERT_TRUE(head.eof());
    doc->adjustdatasources();
    EXPECT_EQ(head.recno(), 3);

    // This table is opened after Init and has no rows. There is no first or last row to go back
    // to, so eof stays true and the moves have to accept that.
    doc->session().create(QStringLiteral("dfs_empty"), QStringLiteral("uq_id I"));
    doc->movenext(QStringLiteral("dfs_empty"));
    doc->moveprev(QStringLiteral("dfs_empty"));
    EXPECT_TRUE(cur(*doc, "dfs_empty").eof());
    // An alias that is not open is no error.
    doc->movefirst(QStringLiteral("nowhere"));
}

// --- search and hand-over -------------------------------------------------------------------

TEST(DataFormsetSearch, FinddataByFieldPrefixAndCondition)
{
    struct Case {
        const char *mode, *field;
        Value value;
        int found; ///< record number, 0: not found and left past the last row, -1: not searched
        const char *expression = "";
    };
    // Every case starts on record 2, so a hit on record 1 shows that the search begins at the top.
    // PART drops trailing blanks: "AB  " becomes "AB" and finds "ABCD". FLD keeps them, passes
    // over "ABCD" and finds "AB  x" on record 2. Text is turned into the field's type, so "2,5"
    // finds 2.5 and "03.01.2024" finds 3 January.
    const Case cases[] = {
        {"PART", "opis", Value::text(QStringLiteral("AB  ")), 1},
        {"FLD", "opis", Value::text(QStringLiteral("AB  ")), 2}, // trailing blanks count
        {"PART", "opis", Value::text(QStringLiteral("")), 1},
        {"fld", "dfs_head.broj", Value::text(QStringLiteral("B3")), 3},
        {"FLD", "opis", Value::text(QStringLiteral("ZZ")), 0},
        {"FLD", "iznos", Value::text(QStringLiteral("2,5")), 2},
        {"FLD", "iznos", Value::number(3), 3},
        {"FLD", "datum", Value::text(QStringLiteral("03.01.2024")), 3},
        {"FLD", "datum", Value::date(QDate(2024, 1, 2)), 2},
        {"EXP", "", Value::text(QString()), 3, "iznos > 2 .AND. broj = 'B'"},
        {"EXP", "", Value::text(QString()), 0, "iznos > 5"},
        {"FLD", "", Value::text(QStringLiteral("A1")), -1},
        {"FLD", "nosuch", Value::text(QStringLiteral("A1")), -1},
        {"XYZ", "opis", Value::text(QStringLiteral("XY")), -1},
    };
    for (const Case &c : cases) {
        // Each case gets its own document, so neither the search settings nor the pointer of one
        // case can reach the next.
        auto doc = makeDoc();
        engine::Cursor &head = cur(*doc, "dfs_head");
        head.goTo(2);
        doc->setSearchmode(QString::fromLatin1(c.mode));
        doc->setSearchfld(QString::fromLatin1(c.field));
        doc->setSearchval(c.value);
        doc->properties().setValue(QStringLiteral("searchexp"), Value::text(QString::fromLatin1(c.expression)));
        // Names the case in every failure message, since the checks below are shared by all rows
        // of the table.
        const std::string what = std::string(c.mode) + " " + c.field + " " + str(engine::valueText(c.value)) + c.expression;
        EXPECT_EQ(doc->finddata(), c.found > 0) << what;
        if (c.found > 0) { EXPECT_EQ(head.recno(), c.found) << what; }
        if (c.found == 0) { EXPECT_TRUE(head.eof()) << what; }
        // A search that cannot be carried out, for want of a field, a known field or a known mode,
        // leaves the pointer on record 2. That differs from a search that ran without a hit, which
        // ends past the last row.
        if (c.found < 0) { EXPECT_EQ(head.recno(), 2) << what; }
        EXPECT_FALSE(doc->lintask()) << what;
        EXPECT_TRUE(head.filter().isEmpty());
    }
}

// A failed findnextdata ends on the last row and not past it, unlike finddata. Because of that,
// the next call starts on the last row, and a match there counts once more instead of being
// skipped.
TEST(DataFormsetSearch, FindnextdataGoesOnFromTheCurrentRowAndEndsOnTheLast)
{
    auto doc = makeDoc();
    engine::Cursor &head = cur(*doc, "dfs_head");
    doc->setSearchmode(QStringLiteral("PART"));
    doc->setSearchfld(QStringLiteral("opis"));
    doc->setSearchval(Value::text(QStringLiteral("AB")));
    ASSERT_TRUE(doc->finddata());
    EXPECT_EQ(head.recno(), 1);
    EXPECT_TRUE(doc->findnextdata());
    EXPECT_EQ(head.recno(), 2);
    EXPECT_FALSE(doc->findnextdata());
    EXPECT_EQ(head.recno(), 3);
    EXPECT_FALSE(head.eof());

    // On the last row, a match there is found again.
    doc->setSearchval(Value::text(QStringLiteral("XY")));
    EXPECT_TRUE(doc->findnextdata());
    EXPECT_EQ(head.recno(), 3);

    // A search asked for while a task runs is refused and moves nothing.
    doc->during = [&](const QString &entry) {
        if (entry == QLatin1String("beforesave:dfs_head")) {
            EXPECT_FALSE(doc->finddata());
            EXPECT_FALSE(doc->findnextdata());
            EXPECT_EQ(str(doc->ccurenttaskname()), "SAVE");
        }
    };
    head.goTo(1);
    EXPECT_TRUE(doc->saveform());
    EXPECT_EQ(head.recno(), 1);
}

// The result has two rows: the field names in row 0 and the values of the current row in row 1.
// The array is given new dimensions for this, so the caller may pass one of any size.
TEST(DataFormsetSearch, GetdataHandsOverOneFieldOrTheWholeRow)
{
    auto doc = makeDoc();
    cur(*doc, "dfs_head").goTo(2);
    engine::Array result = engine::Array::twoDim(1, 1);
    result.at(0, 0) = Value::text(QStringLiteral("as before"));

    // The blanks around the field name are part of the test: they are trimmed before the field is
    // looked up, and the name is handed over without them.
    doc->properties().setValue(QStringLiteral("retmode"), Value::text(QStringLiteral("FLD: opis ")));
    EXPECT_EQ(doc->getdata(Value::text(QString()), result), 0);
    ASSERT_EQ(result.rows(), 2);
    ASSERT_EQ(result.cols(), 1);
    EXPECT_EQ(str(result.at(0, 0).toText()), "opis");
    EXPECT_EQ(str(engine::rtrim(result.at(1, 0).toText())), "AB  x");

    doc->properties().setValue(QStringLiteral("retmode"), Value::text(QStringLiteral("RC")));
    // The returned number tells the two modes apart: 1 for the whole row and 0 for a single field.
    // As 0 is also the answer when nothing is handed over, it cannot be used to tell whether the
    // array was filled.
    EXPECT_EQ(doc->getdata(Value::text(QString()), result), 1);
    ASSERT_EQ(result.cols(), 5);
    EXPECT_EQ(str(result.at(0, 0).toText()), "UQ_ID");
    EXPECT_EQ(str(result.at(0, 4).toText()), "DATUM");
    EXPECT_EQ(result.at(1, 0).toInteger(), 2);
    EXPECT_DOUBLE_EQ(result.at(1, 3).toNumber(), 2.5);

    // Any other mode hands over nothing and leaves the array as it was.
    engine::Array untouched = engine::Array::twoDim(1, 1);
    untouched.at(0, 0) = Value::text(QStringLiteral("as before"));
    // The lower-case "rc" belongs here because the mode, unlike aliases and rule flags, is
    // compared with regard to case.
    for (const char *mode : {"RSET", "rc", ""}) {
        doc->properties().setValue(QStringLiteral("retmode"), Value::text(QString::fromLatin1(mode)));
        EXPECT_EQ(doc->getdata(Value::text(QStringLiteral("CURRENT")), untouched), 0) << mode;
        EXPECT_EQ(str(untouched.at(0, 0).toText()), "as before") << mode;
    }
}

// --- cascade rules ----------------------------------------------------------------------------

TEST(DataFormsetCascade, EachFlagCascadesItsOwnOperationOnly)
{
    // One rule from the header to its lines; what each operation of the header does to them.
    const char *flagSets[] = {"MUDRA", "mudr", "MUAR", "", "D", "a"};
    // For each set of flags all five operations are tried, and each check compares what happened
    // with whether the flag is present. So a flag that works is tested as well as one that is
    // missing. "mudr" and "a" show that the letters count in either case.
    for (const char *flags : flagSets) {
        const QString f = QString::fromLatin1(flags).toUpper();
        // Builds a document whose only rule is the one under test. With the usual rules the other
        // tables would take part as well and a wrong flag could go unnoticed.
        const auto single = [&] {
            return makeDoc({dfs::rule("DFS_HEAD", "DFS_LINE", "ID_PARENT=DFS_HEAD.UQ_ID", flags)});
        };
        {   // M: the lines go to their first row when the header moves.
            auto doc = single();
            // The lines start on record 2, so the pointer is on neither the first line of header 1
            // nor that of header 2. After the move to header 2 its first line is record 3, which
            // is reached only when M makes the lines follow.
            cur(*doc, "dfs_line").goTo(2);
            doc->movenext();
            EXPECT_EQ(cur(*doc, "dfs_line").recno() == 3, f.contains('M')) << flags;
        }
        {   // U: the lines' pending changes are written with the header.
            auto doc = single();
            // Both tables get a change, so the header's result shows that the save itself worked,
            // and the line's result shows whether the cascade took it along.
            cur(*doc, "dfs_head").replace(QStringLiteral("opis"), Value::text(QStringLiteral("novo")));
            cur(*doc, "dfs_line").replace(QStringLiteral("kol"), Value::number(9));
            EXPECT_TRUE(doc->saveform());
            EXPECT_FALSE(cur(*doc, "dfs_head").hasPendingChanges()) << flags;
            EXPECT_EQ(!cur(*doc, "dfs_line").hasPendingChanges(), f.contains('U')) << flags;
        }
        {   // R: the lines' pending changes are discarded with the header's.
            auto doc = single();
            cur(*doc, "dfs_head").replace(QStringLiteral("opis"), Value::text(QStringLiteral("novo")));
            cur(*doc, "dfs_line").replace(QStringLiteral("kol"), Value::number(9));
            EXPECT_TRUE(doc->revertform());
            EXPECT_FALSE(cur(*doc, "dfs_head").hasPendingChanges()) << flags;
            EXPECT_EQ(!cur(*doc, "dfs_line").hasPendingChanges(), f.contains('R')) << flags;
        }
        {   // D: the header's lines go with it, the other header's stay.
            auto doc = single();
            EXPECT_TRUE(doc->deleteform());
            engine::Cursor &line = cur(*doc, "dfs_line");
            EXPECT_TRUE(cur(*doc, "dfs_head").isDeleted(1)) << flags;
            EXPECT_EQ(line.isDeleted(1) && line.isDeleted(2), f.contains('D')) << flags;
            EXPECT_FALSE(line.isDeleted(3)) << flags;
        }
        {   // A: a new header gets a new line; without A the lines go to their first row.
            // With A the line appended for the new header must carry the key that the header has
            // just received; without A nothing is appended, and as no line has that key yet, the
            // filter leaves the line table empty.
            auto doc = single();
            cur(*doc, "dfs_line").goTo(2);
            EXPECT_TRUE(doc->add());
            engine::Cursor &line = cur(*doc, "dfs_line");
            EXPECT_EQ(line.hasPendingChanges(), f.contains('A')) << flags;
            if (f.contains('A')) {
                EXPECT_EQ(line.value(QStringLiteral("id_parent"))->toInteger(),
                          cur(*doc, "dfs_head").value(QStringLiteral("uq_id"))->toInteger());
            } else {
                EXPECT_TRUE(line.eof()) << flags; // the new header has no lines yet
            }
        }
    }
}

TEST(DataFormsetCascade, AddRunsTheChildsOwnHooksAndDefaults)
{
    auto doc = makeDoc();
    ASSERT_TRUE(doc->frmBrowse()->exectask(QStringLiteral("NEW")));
    // The child's add is nested in the header's: it starts after the header's AddValid and ends
    // before the header's success hook. So the header's key exists when the child row is filled,
    // and the header counts as added only after its children. The header's alias appears as the
    // form gives it, the child's as the rule writes it.
    EXPECT_EQ(str(doc->log), "beforeadd:dfs_head | AddWhen: | adddataprepare:dfs_head | AddValid:dfs_head | "
                             "beforeadd:DFS_TRANS | AddWhen: | adddataprepare:DFS_TRANS | AddValid:DFS_TRANS | "
                             "afteraddbeforesuccess:DFS_TRANS | afteraddbeforesuccess:dfs_head");
    engine::Cursor &head = cur(*doc, "dfs_head");
    engine::Cursor &trans = cur(*doc, "dfs_trans");
    EXPECT_EQ(head.rowState(head.recno()), engine::RowState::Appended);
    EXPECT_EQ(trans.rowState(trans.recno()), engine::RowState::Appended);
    EXPECT_EQ(trans.value(QStringLiteral("id_parent"))->toInteger(), head.value(QStringLiteral("uq_id"))->toInteger());
    // Append mode, locked, the entry form marked changed and shown beside the list.
    EXPECT_EQ(doc->getdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("NDATAMANMODE")).toInteger(), 2);
    EXPECT_FALSE(doc->getdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("LCANNAVIGATE")).toBool());
    EXPECT_TRUE(doc->frmData()->lupdated());
    EXPECT_EQ(str(doc->frmData()->caption()), "* Dokument - unos/izmjena");
    EXPECT_TRUE(doc->frmData()->isShown());
    EXPECT_TRUE(doc->frmBrowse()->isShown());

    // Esc on the entry form reverts the blank rows and goes back to browsing.
    doc->frmData()->exectask(QStringLiteral("REVERT"));
    // The revert has to remove the appended rows altogether, not merely blank them, which the
    // record count going back from 4 to 3 shows.
    EXPECT_FALSE(anyPending(*doc));
    EXPECT_EQ(head.recordCount(), 3);
    EXPECT_EQ(doc->getdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("NDATAMANMODE")).toInteger(), 0);
    EXPECT_TRUE(doc->getdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("LCANNAVIGATE")).toBool());
    EXPECT_EQ(str(doc->frmData()->caption()), "Dokument - unos/izmjena");
}

// --- mended faults -------------------------------------------------------------------------------

TEST(DataFormsetFaults, ARefusedAddLeavesTheWindowBrowsingWithNothingPending)
{
    // The three refusals come at different points of the add: before it starts, at AddWhen and
    // after the header's data are prepared. Whatever was done up to then must be undone, so the
    // same end state is expected for all of them. The text after the colon is empty for AddWhen
    // because the hook is logged that way.
    for (const char *veto : {"beforeadd:dfs_head", "AddWhen:", "AddValid:dfs_head"}) {
        auto doc = makeDoc();
        doc->vetoes = {QString::fromLatin1(veto)};
        doc->frmBrowse()->exectask(QStringLiteral("NEW"));
        EXPECT_FALSE(anyPending(*doc)) << veto;
        EXPECT_EQ(cur(*doc, "dfs_head").recordCount(), 3) << veto;
        EXPECT_EQ(doc->getdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("NDATAMANMODE")).toInteger(), 0) << veto;
        EXPECT_TRUE(doc->getdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("LCANNAVIGATE")).toBool()) << veto;
        EXPECT_FALSE(doc->frmData()->lupdated()) << veto;
        EXPECT_EQ(str(doc->frmData()->caption()), "Dokument - unos/izmjena") << veto;
        EXPECT_FALSE(doc->frmData()->isShown()) << veto;
        EXPECT_FALSE(doc->lintask()) << veto;
        // The failure hook is expected as the last entry for the two later refusals; the check
        // leaves out the one at beforeadd.
        if (QString::fromLatin1(veto) != QLatin1String("beforeadd:dfs_head")) {
            EXPECT_EQ(str(doc->log.back()), "afteraddbeforefail:dfs_head") << veto;
        }
        // No child row was appended for the refused header.
        EXPECT_EQ(cur(*doc, "dfs_trans").recordCount(), 2) << veto;
    }
}

TEST(DataFormsetFaults, AFailedDeletePutsTheMarksBackAndSaysSo)
{
    // The lines are marked first; the transport rule's condition then cannot be read.
    auto doc = makeDoc({dfs::rule("DFS_HEAD", "DFS_LINE", "ID_PARENT=DFS_HEAD.UQ_ID", "MUDR"),
                        dfs::rule("DFS_HEAD", "DFS_TRANS", "ID_PARENT=NOSUCH.UQ_ID", "MUDAR")});
    EXPECT_FALSE(doc->deleteform());
    engine::Cursor &head = cur(*doc, "dfs_head");
    engine::Cursor &line = cur(*doc, "dfs_line");
    EXPECT_FALSE(head.isDeleted(1));
    EXPECT_FALSE(line.isDeleted(1));
    EXPECT_FALSE(line.isDeleted(2));
    EXPECT_FALSE(anyPending(*doc));
    EXPECT_EQ(head.recno(), 1);
    EXPECT_EQ(str(doc->log.back()), "afterfaildelete:dfs_head");
    ASSERT_EQ(doc->messages.size(), 1);
    EXPECT_TRUE(doc->messages.front().startsWith(QStringLiteral("Brisanje nije izvedeno: "))) << str(doc->messages);
    // A later save has nothing to write.
    line.goTop();
    // Both lines of header 1 are visible again. The save that follows would write any delete mark
    // left in the buffer, so it is the real proof that the marks were undone and not only hidden.
    EXPECT_EQ(line.visibleCount(), 2);
    EXPECT_TRUE(doc->saveform());
    EXPECT_FALSE(line.isDeleted(1));
}

TEST(DataFormsetFaults, TheDeleteCascadeTakesTheChildrenOfEveryDeletedChild)
{
    auto doc = makeDoc();
    ASSERT_TRUE(doc->deleteform());
    engine::Cursor &sub = cur(*doc, "dfs_sub");
    for (int recno = 1; recno <= 4; ++recno) EXPECT_TRUE(sub.isDeleted(recno)) << recno;
    EXPECT_FALSE(sub.isDeleted(5));
    EXPECT_TRUE(cur(*doc, "dfs_trans").isDeleted(1));
    EXPECT_FALSE(cur(*doc, "dfs_trans").isDeleted(2));
    // The pointer left the deleted header for the next one.
    EXPECT_EQ(cur(*doc, "dfs_head").recno(), 2);
    // Only the header's hooks are logged: the children are deleted by the rules without hooks of
    // their own, unlike in an add, where the child's hooks do run.
    EXPECT_EQ(str(doc->log), "beforedelete:dfs_head | afterdelete:dfs_head");
}

TEST(DataFormsetFaults, AFailingAfterSaveStepStillEndsTheSaveAsDone)
{
    struct Case {
        const char *what;
        std::map<QString, QString> scripts;
        QSet<QString> vetoes;
        const char *afterLog;
    };
    // In the script case no aftersave hook is expected, because the script runs first and its
    // false ends the step. In the hook case the script is absent and the hook itself refuses. Both
    // must end the same way, since the data are already written by then.
    const Case cases[] = {
        {"script", {{QStringLiteral("DOC;ULAZ;AFTERSAVE"), QStringLiteral("return false;")}}, {}, ""},
        {"hook", {}, {QStringLiteral("aftersave:dfs_head")}, "aftersave:dfs_head"},
    };
    for (const Case &c : cases) {
        // Has to exist before the save and live until after it, because it supplies the scripts
        // that are looked up while the task runs.
        dfs::ScriptTable scripts(c.scripts);
        auto doc = makeDoc();
        doc->vetoes = c.vetoes;
        cur(*doc, "dfs_head").replace(QStringLiteral("opis"), Value::text(QStringLiteral("izmjena")));
        // These three settings put the window by hand into the state of an edit: edit mode,
        // navigation locked and the entry form marked changed. The checks below then show that the
        // save took each of them back.
        doc->setdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("NDATAMANMODE"), Value::integer(1));
        doc->setdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("LCANNAVIGATE"), Value::logical(false));
        doc->frmData()->setLupdated(true);
        doc->log.clear();
        doc->frmData()->exectask(QStringLiteral("SAVE"));

        EXPECT_FALSE(cur(*doc, "dfs_head").hasPendingChanges()) << c.what;
        EXPECT_EQ(str(doc->logFrom(QStringLiteral("aftersave"))), c.afterLog) << c.what;
        // A failed step after the write must not be reported as a failed save: the failure hook
        // would treat data as unsaved that are already stored. The user gets a message that
        // separates the two instead.
        EXPECT_FALSE(doc->log.contains(QStringLiteral("aftersavefail:dfs_head"))) << c.what;
        EXPECT_EQ(doc->getdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("NDATAMANMODE")).toInteger(), 0) << c.what;
        EXPECT_TRUE(doc->getdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("LCANNAVIGATE")).toBool()) << c.what;
        EXPECT_FALSE(doc->frmData()->lupdated()) << c.what;
        EXPECT_TRUE(doc->frmBrowse()->isShown()) << c.what;
        EXPECT_EQ(str(doc->messages), "Podaci su spremljeni, ali korak nakon spremanja nije uspio.") << c.what;
    }
}

TEST(DataFormsetFaults, ExitWithUnsavedChangesAsksFirst)
{
    struct Case {
        int answer; ///< 1 save, 2 discard, 3 stay
        bool released;
        const char *opis; ///< the header's text afterwards
        bool pending;
    };
    // Answer 1 writes the change and closes, answer 2 restores "ABCD" and closes, and answer 3
    // does neither. Only the third leaves the change pending, with the window still open.
    const Case cases[] = {{1, true, "izmjena", false}, {2, true, "ABCD", false}, {3, false, "izmjena", true}};
    for (const Case &c : cases) {
        QStringList questions;
        // The answerer is shared by the whole program and this one refers to locals of the loop.
        // The former one is therefore put back right after EXIT, before the ASSERT that could
        // leave the test early.
        const auto previous = shell::setDialogAnswerer([&](const shell::DialogRequest &r) {
            questions << r.message + QLatin1Char('/') + r.captions.join(QLatin1Char('/'));
            return c.answer;
        });
        auto doc = makeDoc();
        engine::Cursor &head = cur(*doc, "dfs_head");
        head.replace(QStringLiteral("opis"), Value::text(QStringLiteral("izmjena")));
        doc->frmData()->setLupdated(true);
        doc->frmBrowse()->exectask(QStringLiteral("EXIT"));
        shell::setDialogAnswerer(previous);
        ASSERT_EQ(questions.size(), 1) << c.answer;
        EXPECT_EQ(str(questions.front()), "Podaci su promijenjeni i nisu spremljeni. Želite li ih spremiti?/"
                                          "Spremi/Odbaci promjene/Ostani u prozoru");
        EXPECT_EQ(doc->isReleased(), c.released) << c.answer;
        EXPECT_EQ(str(engine::rtrim(head.value(QStringLiteral("opis"))->toText())), c.opis) << c.answer;
        EXPECT_EQ(head.hasPendingChanges(), c.pending) << c.answer;
    }
    // Without changes nothing is asked.
    int asked = 0;
    // Counts the questions; any call at all makes the check below fail, so the answer it returns
    // does not matter.
    const auto previous = shell::setDialogAnswerer([&](const shell::DialogRequest &) { return ++asked; });
    auto doc = makeDoc();
    doc->frmBrowse()->exectask(QStringLiteral("EXIT"));
    shell::setDialogAnswerer(previous);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(doc->isReleased());
}

// --- the window's own member forms, the redraw after a revert, the load --------------------------

/// The document with its own list and entry form in place of the plain ones.
std::unique_ptr<DocFormset> makeHookedDoc(dfs::HookedForm *&list, dfs::HookedForm *&entry)
{
    // The forms are added through beforeInit because Init starts the members it finds; added
    // later, they would miss that start. The formset takes ownership, so list and entry are plain
    // pointers, good only as long as the returned document lives. Callers should check both for
    // null, which is what addMemberForm answers when it refuses a form.
    return makeDoc(dfs::documentRules(), {}, {}, [&](DocFormset &doc) {
        list = static_cast<dfs::HookedForm *>(doc.addMemberForm(
            QStringLiteral("frmBrowse"), std::make_unique<dfs::HookedForm>(doc, forms::DataFormsetForm::Role::List, "list")));
        entry = static_cast<dfs::HookedForm *>(doc.addMemberForm(
            QStringLiteral("frmData"), std::make_unique<dfs::HookedForm>(doc, forms::DataFormsetForm::Role::Entry, "entry")));
    });
}

TEST(DataFormsetMembers, AWindowGivesTheFormsetItsOwnMemberForms)
{
    dfs::HookedForm *list = nullptr, *entry = nullptr;
    auto doc = makeHookedDoc(list, entry);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(entry, nullptr);
    // They take the places of the plain forms and are started like them.
    EXPECT_EQ(doc->frmBrowse(), list);
    EXPECT_EQ(doc->frmData(), entry);
    // Still two members: a form added under a name already in use replaces the one there instead
    // of standing beside it.
    ASSERT_EQ(doc->members().size(), 2);
    EXPECT_EQ(doc->members().at(0), list);
    EXPECT_EQ(str(entry->caption()), "Dokument - unos/izmjena");
    EXPECT_EQ(str(entry->cdatasource()), "dfs_head");
    // One entry in all: the start redraws the entry form a single time, with the text of header 1.
    EXPECT_EQ(str(entry->seen), "ABCD");
    // A further member form of the window's own class.
    auto *lines = doc->addMemberForm(QStringLiteral("frmdata1"),
                                     std::make_unique<dfs::HookedForm>(*doc, forms::DataFormsetForm::Role::Other, "lines"));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(doc->member(QStringLiteral("FRMDATA1")), lines);
    EXPECT_EQ(doc->members().size(), 3);

    // The entry form's own hooks run around the formset's save.
    cur(*doc, "dfs_head").replace(QStringLiteral("opis"), Value::text(QStringLiteral("izmjena")));
    entry->setLupdated(true);
    doc->log.clear();
    entry->exectask(QStringLiteral("SAVE"));
    // The form's steps enclose the formset's: its own beforesave comes first and its own aftersave
    // last. A form can therefore refuse before the formset does anything and can act once the save
    // is complete.
    EXPECT_EQ(str(doc->log), "entry.beforesave:dfs_head | beforesave:dfs_head | aftersave:dfs_head | entry.aftersave:dfs_head");
    EXPECT_FALSE(cur(*doc, "dfs_head").hasPendingChanges());

    // Its own refusal stops the save before the formset is asked; its failure hook runs when
    // the formset's save fails.
    cur(*doc, "dfs_head").replace(QStringLiteral("opis"), Value::text(QStringLiteral("opet")));
    for (const char *veto : {"entry.beforesave:dfs_head", "beforesave:dfs_head"}) {
        doc->vetoes = {QString::fromLatin1(veto)};
        doc->log.clear();
        EXPECT_FALSE(entry->saveform(entry->cdatasource())) << veto;
        // Which of the two refused decides the expected log. After the form's own refusal nothing
        // else runs, not even its failure hook. After the formset's refusal both failure hooks
        // run, the formset's first.
        const bool own = QString::fromLatin1(veto).startsWith(QLatin1String("entry."));
        EXPECT_EQ(str(doc->log), own ? "entry.beforesave:dfs_head"
                                     : "entry.beforesave:dfs_head | beforesave:dfs_head | aftersavefail:dfs_head | "
                                       "entry.afterfailsave:dfs_head")
            << veto;
        EXPECT_TRUE(cur(*doc, "dfs_head").hasPendingChanges()) << veto;
    }

    // Once the window is shown, its member forms stay.
    doc->vetoes.clear();
    // A view that does nothing. The formset only needs the form to have one, which is how it tells
    // that the window is shown.
    struct NoView : forms::FormView {
        void showCaption(const QString &) override {}
        void showWindow(bool) override {}
        void enableWindow(bool) override {}
        void refreshWindow() override {}
        void resetControls() override {}
        void releaseControlLinks() override {}
        void closeWindow() override {}
        QObject *activeControl() const override { return nullptr; }
    } view;
    entry->setView(&view);
    EXPECT_EQ(doc->addMemberForm(QStringLiteral("frmData"), std::make_unique<forms::DataFormsetForm>(
                                                                *doc, forms::DataFormsetForm::Role::Entry)),
              nullptr);
    EXPECT_EQ(doc->frmData(), entry);
    // The view is declared after the document and so is destroyed before it. It must be taken off
    // here, or the form would keep a pointer to a view that no longer exists.
    entry->setView(nullptr);
}

TEST(DataFormsetMembers, ASaveAskedForDuringTheSaveRunsTheFormsOwnStepsAndOnlyTheFormsetRefuses)
{
    // As a line's after-save step starts the header entry form's save while the window still
    // saves the line.
    dfs::HookedForm *list = nullptr, *entry = nullptr;
    auto doc = makeHookedDoc(list, entry);
    cur(*doc, "dfs_head").replace(QStringLiteral("opis"), Value::text(QStringLiteral("izmjena")));
    entry->setLupdated(true);
    // Starts as true so that the check for false below also fails when the hook was not reached at
    // all.
    bool inner = true;
    doc->during = [&](const QString &hook) {
        // The inner save is refused by the formset, so it does not come to aftersave again and
        // this callback cannot call itself without end.
        if (hook == QLatin1String("aftersave:dfs_head")) inner = entry->saveform(entry->cdatasource());
    };
    doc->log.clear();
    entry->exectask(QStringLiteral("SAVE"));
    EXPECT_FALSE(inner);
    // The inner attempt is the fourth and fifth entry: the form's beforesave, then its failure
    // hook. None of the formset's hooks appear between them, because the formset refuses on
    // account of the running task. The outer save then ends normally with the form's aftersave.
    EXPECT_EQ(str(doc->log), "entry.beforesave:dfs_head | beforesave:dfs_head | aftersave:dfs_head | "
                             "entry.beforesave:dfs_head | entry.afterfailsave:dfs_head | entry.aftersave:dfs_head");
    EXPECT_FALSE(cur(*doc, "dfs_head").hasPendingChanges());
    EXPECT_FALSE(entry->lupdated());
    EXPECT_FALSE(doc->lintask());
}

TEST(DataFormsetMembers, AMemberFormRefusingAfterTheAddLeavesTheWindowBrowsingWithNothingPending)
{
    dfs::HookedForm *list = nullptr, *entry = nullptr;
    auto doc = makeHookedDoc(list, entry);
    // This refusal comes later than those of the formset: by then the header and its transport row
    // have been appended and the formset's success hook has run. The formset has nothing left to
    // refuse, so its finished add must be undone from outside.
    doc->vetoes = {QStringLiteral("list.addafterbeforesuccess:dfs_head")};
    list->exectask(QStringLiteral("NEW"));
    // The formset's add succeeded and appended the header with its transport row.
    EXPECT_TRUE(doc->log.contains(QStringLiteral("afteraddbeforesuccess:dfs_head"))) << str(doc->log);
    EXPECT_EQ(str(doc->log.back()), "list.addafterbeforesuccess:dfs_head");
    EXPECT_FALSE(anyPending(*doc));
    EXPECT_EQ(cur(*doc, "dfs_head").recordCount(), 3);
    EXPECT_EQ(cur(*doc, "dfs_trans").recordCount(), 2);
    EXPECT_EQ(cur(*doc, "dfs_head").recno(), 1);
    EXPECT_EQ(doc->getdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("NDATAMANMODE")).toInteger(), 0);
    EXPECT_TRUE(doc->getdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("LCANNAVIGATE")).toBool());
    EXPECT_FALSE(entry->lupdated());
    EXPECT_FALSE(entry->isShown());
    // Changes made before the refused add are kept.
    doc->vetoes.clear();
    // Header 1 now holds a change from before the add. Undoing the add by reverting whole tables
    // would lose it, so exactly one pending row is expected afterwards: the edited header, without
    // the appended one.
    cur(*doc, "dfs_head").replace(QStringLiteral("opis"), Value::text(QStringLiteral("prije")));
    doc->vetoes = {QStringLiteral("list.addafterbeforesuccess:dfs_head")};
    list->exectask(QStringLiteral("NEW"));
    EXPECT_EQ(cur(*doc, "dfs_head").pendingCount(), 1);
    EXPECT_EQ(str(engine::rtrim(cur(*doc, "dfs_head").value(QStringLiteral("opis"))->toText())), "prije");
}

TEST(DataFormsetMembers, ARevertRedrawsTheMemberFormsWithTheDataAsTheyWere)
{
    struct Case {
        const char *what;
        bool added; ///< a blank header appended by NEW instead of a changed one
    };
    for (const Case c : {Case{"edit", false}, Case{"new", true}}) {
        dfs::HookedForm *list = nullptr, *entry = nullptr;
        auto doc = makeHookedDoc(list, entry);
        if (c.added) {
            list->exectask(QStringLiteral("NEW"));
            ASSERT_EQ(cur(*doc, "dfs_head").recordCount(), 4) << c.what;
        } else {
            // EDIT is followed by setting mode, lock and changed mark by hand, so the revert finds
            // a window that is fully in the middle of an edit.
            doc->frmBrowse()->exectask(QStringLiteral("EDIT"));
            cur(*doc, "dfs_head").replace(QStringLiteral("opis"), Value::text(QStringLiteral("discarded")));
            doc->setdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("NDATAMANMODE"), Value::integer(1));
            doc->setdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("LCANNAVIGATE"), Value::logical(false));
            entry->setLupdated(true);
        }
        // Clears what the forms showed up to now, so only redraws caused by the revert are
        // counted.
        entry->seen.clear();
        list->seen.clear();
        entry->exectask(QStringLiteral("REVERT"));
        EXPECT_FALSE(anyPending(*doc)) << c.what;
        // Both forms show the row the pointer stands on now, as it is stored.
        ASSERT_FALSE(entry->seen.isEmpty()) << c.what;
        ASSERT_FALSE(list->seen.isEmpty()) << c.what;
        // The last redraw is the one that counts. A redraw made before the buffer was reverted
        // would leave "discarded" or the blank new row on the screen, although the table is
        // already back at "ABCD".
        EXPECT_EQ(str(entry->seen.back()), "ABCD") << c.what;
        EXPECT_EQ(str(list->seen.back()), "ABCD") << c.what;
        EXPECT_EQ(doc->getdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("NDATAMANMODE")).toInteger(), 0) << c.what;
        EXPECT_FALSE(entry->lupdated()) << c.what;
        EXPECT_TRUE(list->isShown()) << c.what;
    }
}

/// A document window whose load opens its tables in its own session, the header last.
class LoadingDoc : public DocFormset {
public:
    // The tables are opened whatever this holds, so a load can be tested that opens its tables and
    // then reports failure.
    bool opened = true; ///< what the load answers
    int unloads = 0;
    bool load() override
    {
        log << QStringLiteral("load");
        session().create(QStringLiteral("dfs_line"), QStringLiteral("uq_id I, id_parent I, opis C(20)"));
        session().create(QStringLiteral("dfs_head"), QStringLiteral("uq_id I, broj C(10), opis C(40)"));
        // The start takes its main table from this selection when no data source was named, so the
        // header has to be selected when the load returns.
        session().select(QStringLiteral("dfs_head"));
        return opened;
    }
    void unload() override
    {
        ++unloads;
        session().close(QStringLiteral("dfs_line"));
        session().close(QStringLiteral("dfs_head"));
    }
};

TEST(DataFormsetStart, TheLoadLeavesItsMainTableSelectedForTheStartAndTheReleaseUnloads)
{
    LoadingDoc doc;
    // Without a named data source the formset has to find its main table itself; otherwise the
    // checks after Init would pass without the load's selection.
    doc.setCdatasource(QString());
    {
        // Whatever is current around the load, its selection is the formset's.
        engine::DataSession other;
        // Makes a foreign session current during the load. The load must work in the formset's own
        // session all the same, and the selection it makes must survive the end of this block.
        engine::SessionGuard outer(other);
        EXPECT_TRUE(doc.Load());
    }
    EXPECT_TRUE(doc.isLoaded());
    EXPECT_EQ(str(doc.session().selectedAlias().toLower()), "dfs_head");
    doc.Init();
    EXPECT_EQ(str(doc.cdatasource().toLower()), "dfs_head");
    EXPECT_EQ(str(doc.aDataSources.front()[0].toText().toLower()), "dfs_head");
    // Released twice on purpose: the second call must not unload again, since the tables are
    // closed by then.
    doc.release();
    doc.release();
    EXPECT_EQ(doc.unloads, 1);
    EXPECT_EQ(doc.session().cursor(QStringLiteral("dfs_head")), nullptr);

    // A failed load unloads nothing.
    LoadingDoc failed;
    // The load answers false although it opened both tables. The formset does not count as loaded
    // then, and its release leaves unload out.
    failed.opened = false;
    EXPECT_FALSE(failed.Load());
    EXPECT_FALSE(failed.isLoaded());
    failed.release();
    EXPECT_EQ(failed.unloads, 0);
}

TEST(DataFormsetFaults, TheUserIsToldWhyAWriteWasRefusedInCroatian)
{
    struct Case {
        const char *detail;
        const char *shown;
    };
    // The same cause comes in the wording of SQLite, of PostgreSQL or of the program itself and
    // must lead to one sentence for the user. Table, field and constraint names in the detail do
    // not reach the screen. The last two rows are the fallback for a detail that is empty or fits
    // no known cause.
    const Case cases[] = {
        {"faktura_z uq_id = 5 was changed or deleted by another user since it was read",
         "drugi korisnik je u međuvremenu promijenio ili obrisao isti zapis."},
        {"faktura_z uq_id = 5 is no longer in the table", "drugi korisnik je u međuvremenu promijenio ili obrisao isti zapis."},
        {"UNIQUE constraint failed: valuta.sifra", "zapis s istim ključem već postoji."},
        {"ERROR: duplicate key value violates unique constraint \"valuta_pkey\"", "zapis s istim ključem već postoji."},
        {"NOT NULL constraint failed: dfs_head.uq_id", "nije upisan obavezan podatak."},
        {"ERROR: null value in column \"uq_id\" violates not-null constraint", "nije upisan obavezan podatak."},
        {"FOREIGN KEY constraint failed", "zapis je povezan s drugim podacima."},
        {"CHECK constraint failed: kol", "podatak nije u dopuštenim granicama."},
        {"dfs_line.kol: broj 123456789012 ne stane u polje kol N(10,2)", "broj je prevelik za svoje polje."},
        {"dfs_head: the alias is not open", "promjene nije bilo moguće zapisati."},
        {"", "promjene nije bilo moguće zapisati."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(forms::userWriteError(QString::fromUtf8(c.detail))), c.shown) << c.detail;
}

// --- the save road and the task guard ---------------------------------------------------------------

TEST(DataFormsetSave, ScriptsAndHooksStopTheSaveBeforeAnythingIsWritten)
{
    struct Case {
        const char *what;
        std::map<QString, QString> scripts;
        QSet<QString> vetoes;
        bool saved;
        const char *log;
    };
    const QString before = QStringLiteral("DOC;ULAZ;BEFORESAVE");
    // The logs show the order: the BEFORESAVE script comes before the beforesave hook, since the
    // hook is missing where the script says no. Either refusal still ends in aftersavefail. The
    // refusing script compares citem_id with "DOC", which also shows that a script can read the
    // formset as caller.
    const Case cases[] = {
        {"no scripts", {}, {}, true, "beforesave:dfs_head | aftersave:dfs_head"},
        {"scripts say yes", {{before, QStringLiteral("return true;")}, {QStringLiteral("DOC;ULAZ;AFTERSAVE"), QString()}}, {},
         true, "beforesave:dfs_head | aftersave:dfs_head"},
        {"BEFORESAVE says no", {{before, QStringLiteral("return caller.citem_id != 'DOC';")}}, {}, false,
         "aftersavefail:dfs_head"},
        {"beforesave says no", {}, {QStringLiteral("beforesave:dfs_head")}, false, "beforesave:dfs_head | aftersavefail:dfs_head"},
    };
    for (const Case &c : cases) {
        dfs::ScriptTable scripts(c.scripts);
        auto doc = makeDoc();
        doc->vetoes = c.vetoes;
        cur(*doc, "dfs_head").replace(QStringLiteral("opis"), Value::text(QStringLiteral("izmjena")));
        doc->frmData()->setLupdated(true);
        EXPECT_EQ(doc->frmData()->saveform(), c.saved) << c.what;
        EXPECT_EQ(str(doc->log), c.log) << c.what;
        // A refused save must keep the user's change and the form's changed mark, so that it can
        // be tried again; a save that went through clears both.
        EXPECT_EQ(cur(*doc, "dfs_head").hasPendingChanges(), !c.saved) << c.what;
        EXPECT_EQ(doc->frmData()->lupdated(), !c.saved) << c.what;
        EXPECT_FALSE(doc->lintask()) << c.what;
    }
}

TEST(DataFormsetSave, WhileThePrintManagerIsOpenEveryOtherTaskIsRefused)
{
    auto doc = makeDoc();
    // Belongs to the test, which deletes it below to play the end of the print manager. The
    // QPointer becomes null at that moment instead of pointing to a deleted form.
    QPointer<forms::StandardForm> manager = new forms::StandardForm;
    std::vector<forms::ParamRow> handed;
    // The opener stands in for the real print manager. It keeps the rows it is handed and enters
    // the manager as oprintobject at the caller named in them, which is how the formset learns
    // that printing goes on after printform has returned. It is shared by all forms and refers to
    // locals, so it is taken out at the end of the test.
    forms::StandardForm::setPrintManagerOpener([&](const std::vector<forms::ParamRow> &rows) {
        handed = rows;
        // Asked while it opens, the formset is busy printing already.
        EXPECT_FALSE(doc->saveform());
        for (const forms::ParamRow &row : rows)
            if (row.name == QLatin1String("Caller_ID"))
                forms::propertiesOf(row.object)->setObject(QStringLiteral("oprintobject"), manager);
    });
    EXPECT_TRUE(doc->printform(QStringLiteral("DOC1;DOC2")));
    ASSERT_EQ(handed.size(), 20u);
    EXPECT_EQ(str(handed[3].name), "cObrasci");
    EXPECT_EQ(str(handed[3].value.toText()), "DOC1;DOC2");
    // printform has returned, but the task has not ended: it lasts as long as the print manager is
    // open.
    EXPECT_EQ(str(doc->ccurenttaskname()), "PRINT");

    cur(*doc, "dfs_head").replace(QStringLiteral("opis"), Value::text(QStringLiteral("izmjena")));
    doc->log.clear();
    // Each task is asked for in turn, printing itself included. The empty log shows that they are
    // refused before any hook runs, and the pending change shows that neither the save nor the
    // revert touched the data.
    EXPECT_FALSE(doc->saveform());
    EXPECT_FALSE(doc->add());
    EXPECT_FALSE(doc->deleteform());
    EXPECT_FALSE(doc->revertform());
    EXPECT_FALSE(doc->refreshform());
    EXPECT_FALSE(doc->printform(QStringLiteral("DOC1")));
    EXPECT_TRUE(doc->log.isEmpty()) << str(doc->log);
    EXPECT_TRUE(cur(*doc, "dfs_head").hasPendingChanges());

    // The print manager ends; the same save goes through.
    delete manager;
    // The flag is cleared by hand as part of ending the print manager; the save after it has to
    // find no task running.
    doc->properties().setValue(QStringLiteral("lintask"), Value::logical(false));
    EXPECT_TRUE(doc->saveform());
    EXPECT_FALSE(cur(*doc, "dfs_head").hasPendingChanges());

    // A refusing BeforePrint opens nothing and leaves the window usable.
    handed.clear();
    doc->vetoes = {QStringLiteral("BeforePrint:DOC1")};
    // True is returned although nothing was opened, so the answer does not tell whether the print
    // manager came up. That is read from the rows handed to the opener, which stay empty.
    EXPECT_TRUE(doc->printform(QStringLiteral("DOC1")));
    EXPECT_TRUE(handed.empty());
    EXPECT_FALSE(doc->lintask());
    forms::StandardForm::setPrintManagerOpener({});
}

// --- start, hand-over and keys -------------------------------------------------------------------

/// A control waiting for a lookup result, as a data-entry box waits.
class WaitingBox : public QObject, public forms::LookupCaller {
public:
    // The box is made before the document, because its address goes into the control array that
    // the document is started with. It therefore refers to the caller's pointer, which is filled
    // in afterwards, and proclookup may run only once that is done.
    explicit WaitingBox(DocFormset *&doc) : doc_(doc) {}
    bool accepts = true;
    // Set to a number the formset does not hand over, so -1 afterwards means that no result was
    // offered.
    int count = -1;
    engine::Array received;
    bool couldNavigate = true;
    bool lcanproclookup() const override { return accepts; }
    void setNlookupretcnt(int n) override { count = n; }
    bool proclookup(engine::Array &result) override
    {
        received = result;
        // Asked during the hand-over, since the lock lasts only as long as the hand-over does.
        couldNavigate = doc_->getdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("LCANNAVIGATE")).toBool();
        return true;
    }

private:
    DocFormset *&doc_;
};

TEST(DataFormsetStart, TheControlArrayTheTemplateAndTheRegistrationWithTheCaller)
{
    forms::StandardForm caller;
    // The rows start with their defaults, and a row is changed by its name, so a test sets only
    // what it needs.
    std::vector<forms::ParamRow> rows = forms::controlArray(20);
    forms::setControlRow(rows, QStringLiteral("Caller_ID"), &caller);
    forms::setControlRow(rows, QStringLiteral("cLinkMode"), Value::text(QStringLiteral("linked")));
    forms::setControlRow(rows, QStringLiteral("TEMPLATE"), Value::text(QStringLiteral("DOKUMENT")));
    forms::setControlRow(rows, QStringLiteral("ShowCriteria"), Value::text(QStringLiteral("iznos >= 3")));
    const forms::TemplateReader templates = [](const QString &name) -> std::optional<QString> {
        if (name != QLatin1String("DOKUMENT")) return std::nullopt;
        // The two criteria cannot be confused: "iznos > 5" would leave no header, as the largest
        // amount is 3, while "iznos >= 3" leaves exactly record 3. The start mode is set by the
        // template alone, so the entry form being shown proves that the template was read.
        return QStringLiteral("ShowCriteria=\"iznos > 5\"\nShowMode=\"FLT\"\nStartMode=\"DATAENTRY\"");
    };
    auto doc = makeDoc(dfs::documentRules(), rows, templates);

    // The template's criteria gave way to the row after it: one header is left, the third.
    engine::Cursor &head = cur(*doc, "dfs_head");
    EXPECT_EQ(head.visibleCount(), 1);
    EXPECT_EQ(head.recno(), 3);
    EXPECT_TRUE(doc->frmData()->isShown());
    EXPECT_FALSE(doc->frmBrowse()->isShown());
    EXPECT_EQ(str(doc->frmBrowse()->caption()), "Dokument - pregled");
    EXPECT_EQ(caller.properties().object(QStringLiteral("oLinkedObject")), doc.get());

    // The release has to undo the link on both sides, or the caller would keep a pointer to a
    // window that is gone.
    doc->release();
    EXPECT_EQ(caller.properties().object(QStringLiteral("oLinkedObject")), nullptr);
    EXPECT_EQ(doc->callerId(), nullptr);
}

TEST(DataFormsetStart, RetresultHandsTheRowToTheCallerWhileNavigationIsLocked)
{
    struct Case {
        const char *retmode, *after;
        bool accepts;
        int count, columns;
        bool released;
    };
    // The count is what getdata returns, so it is 1 only for the whole row. The array has one
    // column even for RSET, where nothing was filled. In the last row the box does not accept a
    // result: it gets neither count nor array, and the window stays open in spite of EXIT.
    const Case cases[] = {
        {"RC", "EXIT", true, 1, 5, true},
        {"FLD:broj", "STAY", true, 0, 1, false},
        {"RSET", "HIDE", true, 0, 1, false}, // nothing filled: one column of empty texts
        {"RC", "EXIT", false, -1, 0, false},
    };
    for (const Case &c : cases) {
        // Filled in after makeDoc; until then the box must not be asked for a result.
        DocFormset *raw = nullptr;
        WaitingBox box(raw);
        box.accepts = c.accepts;
        std::vector<forms::ParamRow> rows = forms::controlArray(20);
        forms::setControlRow(rows, QStringLiteral("Caller_ID"), &box);
        forms::setControlRow(rows, QStringLiteral("RetMode"), Value::text(QString::fromLatin1(c.retmode)));
        forms::setControlRow(rows, QStringLiteral("AfterRetResMode"), Value::text(QString::fromLatin1(c.after)));
        auto doc = makeDoc(dfs::documentRules(), rows);
        raw = doc.get();
        cur(*doc, "dfs_head").goTo(2);
        doc->frmBrowse()->exectask(QStringLiteral("RETRESULT"));
        EXPECT_EQ(box.count, c.count) << c.retmode;
        EXPECT_EQ(box.received.cols(), c.columns) << c.retmode;
        EXPECT_EQ(doc->isReleased(), c.released) << c.retmode;
        if (c.columns == 5) { EXPECT_EQ(box.received.at(1, 0).toInteger(), 2); }
        if (c.columns == 1) {
            // For "FLD:broj" on record 2 the value is "A2". For RSET the first letter is not F, so
            // an empty text is expected.
            EXPECT_EQ(str(engine::rtrim(box.received.at(1, 0).toText())), c.count == 0 && c.retmode[0] == 'F' ? "A2" : "")
                << c.retmode;
        }
        if (c.accepts) { EXPECT_FALSE(box.couldNavigate) << c.retmode; }
        // Checked for every case, the refused one too: a lock that stayed on would leave the user
        // unable to move in the list.
        EXPECT_TRUE(doc->getdatasourceprop(QStringLiteral("dfs_head"), QStringLiteral("LCANNAVIGATE")).toBool());
        EXPECT_EQ(str(doc->messages), c.accepts ? "" : "Nema vraćanja rezultata") << c.retmode;
    }
}

TEST(DataFormsetKeys, TheKeyMapOfTheListAndTheEntryForm)
{
    auto doc = makeDoc();
    forms::StandardForm &list = *doc->frmBrowse();
    forms::StandardForm &entry = *doc->frmData();
    struct Case {
        forms::StandardForm *form;
        int key;
        Qt::KeyboardModifiers mods;
        bool grid;
        const char *task;
    };
    // keytask only names the task for a key and does not run it, so one document serves all cases.
    // The same key can mean different things on the two forms: Esc leaves the window from the list
    // but reverts on the entry form. With modifiers, Esc still works on the list in the case with
    // Shift and Alt, while Ctrl+Esc does nothing on the entry form.
    const Case cases[] = {
        {&list, Qt::Key_I, Qt::ControlModifier, false, "EDIT"},
        {&list, Qt::Key_N, Qt::ControlModifier, true, "NEW"},
        {&list, Qt::Key_B, Qt::ControlModifier, false, "DELETE"},
        {&list, Qt::Key_Escape, Qt::NoModifier, false, "EXIT"},
        {&list, Qt::Key_Escape, Qt::ShiftModifier | Qt::AltModifier, false, "EXIT"},
        {&list, Qt::Key_Return, Qt::NoModifier, true, ""}, // no caller: an ordinary key of the grid
        {&list, Qt::Key_W, Qt::ControlModifier, false, ""},
        {&entry, Qt::Key_W, Qt::ControlModifier, false, "SAVE"},
        {&entry, Qt::Key_Escape, Qt::NoModifier, false, "REVERT"},
        {&entry, Qt::Key_Escape, Qt::ControlModifier, false, ""},
        {&entry, Qt::Key_N, Qt::ControlModifier, false, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(doc->keytask(*c.form, c.key, c.mods, c.grid)), c.task) << c.key << " " << int(c.mods);

    // With a caller waiting, Enter on the grid hands the row over; elsewhere on the form it does not.
    forms::StandardForm caller;
    // Set directly as a property, because the document was started without a caller. Enter then
    // has a meaning it did not have in the table above.
    doc->properties().setObject(QStringLiteral("caller_id"), &caller);
    EXPECT_EQ(str(doc->keytask(list, Qt::Key_Return, Qt::NoModifier, true)), "RETRESULT");
    EXPECT_EQ(str(doc->keytask(list, Qt::Key_Enter, Qt::NoModifier, false)), "");
    // The caller is declared after the document and is destroyed first, so the document must not
    // still refer to it when it goes.
    doc->properties().setObject(QStringLiteral("caller_id"), nullptr);
}

} // namespace
