/*
 * Looks rows up in the loaded header cursor and turns search requests into database conditions.
 * finddata and findnextdata move the current row, filterdata sets the condition that the next
 * datareload uses, getdata copies values into a parameter object, and chkisunique asks the tables.
 * Each test starts with both seeded headers loaded and header 1001 current. Requests are parameter
 * objects naming a mode, a field and a value. The same text can match in one call and miss in
 * another, because cursor values keep their padding blanks.
 */
#include "modeltestsupport.h"

#include <algorithm>

using namespace comptest;
using engine::Value;

namespace {

class ModelSearch : public ModelDbTest {
protected:
    void SetUp() override
    {
        ModelDbTest::SetUp();
        // Without this check seed() would run its inserts against tables that a failed base setup
        // did not create.
        if (HasFatalFailure()) return;
        seed();
        build();
        ASSERT_TRUE(model->datareload(HEAD));
    }

    // Field and value stay empty for the modes that take their input elsewhere: the caller adds
    // ObjId for OBJID and searchexp for EXP.
    static component::ParamObject search(const char *mode, const char *field = "", Value value = Value())
    {
        component::ParamObject p;
        p.set(QStringLiteral("searchmode"), Value::text(QString::fromLatin1(mode)));
        p.set(QStringLiteral("searchfld"), Value::text(QString::fromLatin1(field)));
        p.set(QStringLiteral("searchval"), value);
        return p;
    }
    static Value t(const char *s) { return Value::text(QString::fromLatin1(s)); }
};

TEST_P(ModelSearch, FinddataByMode)
{
    struct Case {
        const char *name;
        component::ParamObject params;
        // -1 marks a request that cannot be searched at all, because it names no field or an
        // unknown mode.
        int uqId; // 0: not found
    };
    component::ParamObject byId = search("OBJID");
    byId.setObject(QStringLiteral("ObjId"), objid({{"UQ_ID", Value::integer(1002)}}));
    component::ParamObject byExp = search("EXP");
    byExp.set(QStringLiteral("searchexp"), t("naziv == 'Drugi'"));
    // broj is C(10), so FLD needs all ten characters: "HR1" misses and "HR1" with seven blanks
    // hits. PART drops the trailing blanks of "HR2  " and matches the start of "HR22". The letter
    // case of the mode itself does not matter, that of the value does.
    const std::vector<Case> cases = {
        {"objid", byId, 1002},
        {"exp", byExp, 1002},
        {"fld unpadded", search("FLD", "broj", t("HR1")), 0},
        {"fld padded", search("fld", "broj", t("HR1       ")), 1001},
        {"part", search("PART", "broj", t("HR2  ")), 1002},
        {"part is case-sensitive", search("PART", "broj", t("hr")), 0},
        {"no field", search("FLD", "", t("HR1")), -1},
        {"unknown mode", search("ALL", "broj", t("HR1")), -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The case before may have left the cursor at the end or on 1002, and the -1 cases expect
        // 1001.
        cur(HEAD).goTop();
        const bool found = model->finddata(k.params);
        EXPECT_EQ(found, k.uqId > 0);
        if (k.uqId > 0) {
            EXPECT_EQ(num(HEAD, "uq_id"), k.uqId);
        } else if (k.uqId == 0) {
            // A miss moves past the last row, unlike findnextdata, which stays on it.
            EXPECT_TRUE(cur(HEAD).eof());
        } else {
            EXPECT_EQ(num(HEAD, "uq_id"), 1001); // nothing searched: the row stays
        }
    }
}

TEST_P(ModelSearch, FindnextdataStepsOnAndBack)
{
    ASSERT_TRUE(model->finddata(search("FLD", "broj", t("HR1       "))));
    // The next match after the first row; the items follow the step.
    EXPECT_TRUE(model->findnextdata(search("FLD", "broj", t("HR"))));
    // FLD with "HR" stops at "HR22" here, though finddata would want the full padded value.
    EXPECT_EQ(num(HEAD, "uq_id"), 1002);
    EXPECT_EQ(text(ITEM, "opis"), QStringLiteral("c"));
    // On the last row, which matches, it stays there.
    EXPECT_TRUE(model->findnextdata(search("PART", "broj", t("HR2"))));
    EXPECT_EQ(num(HEAD, "uq_id"), 1002);
    // A miss leaves the last row current.
    EXPECT_FALSE(model->findnextdata(search("FLD", "broj", t("XX"))));
    EXPECT_FALSE(cur(HEAD).eof());
    EXPECT_EQ(num(HEAD, "uq_id"), 1002);
    // PART reads the text as the column's type.
    cur(HEAD).goTop();
    EXPECT_TRUE(model->findnextdata(search("PART", "uq_id", t("1002"))));
    // A request without a mode finds nothing and answers false.
    EXPECT_FALSE(model->findnextdata(component::ParamObject()));
}

TEST_P(ModelSearch, FilterdataSetsTheNextReloadsCondition)
{
    // The rows the next reload brings, by their keys; the same on both engines.
    struct Case {
        const char *name;
        component::ParamObject params;
        std::vector<int> keys;
    } cases[] = {
        {"fld", search("FLD", "broj", t("HR22")), {1002}},
        {"fld is the whole value", search("FLD", "broj", t("HR2")), {}},
        {"part is a prefix", search("PART", "broj", t("HR")), {1001, 1002}},
        {"part of the longer one", search("PART", "broj", t("HR2")), {1002}},
        {"part ignores trailing blanks", search("PART", "naziv", t("Pr   ")), {1001}},
        {"part counts letter case", search("PART", "naziv", t("pr")), {}},
        {"a percent sign is no wildcard", search("PART", "naziv", t("P%")), {}},
        {"an underscore is no wildcard", search("PART", "naziv", t("_rvi")), {}},
        {"the escape character is a character", search("PART", "naziv", t("P!")), {}},
        {"a quote is a character", search("PART", "naziv", t("Pr'")), {}},
        {"part of a number is equality", search("PART", "uq_id", Value::integer(1001)), {1001}},
        {"a mode not listed: every row", search("NONE"), {1001, 1002}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Each call replaces the condition of the case before. The last case shows it: after a
        // filter on 1001 alone, an unlisted mode brings both rows back. Unlike finddata on the
        // cursor, the database finds "HR22" without padding.
        model->filterdata(k.params);
        // A reload that brings no rows still answers true; only a failed query answers false.
        ASSERT_TRUE(model->datareload(HEAD));
        std::vector<int> keys;
        for (int r : cur(HEAD).visibleRows())
            keys.push_back(int(cur(HEAD).valueAt(r, cur(HEAD).fieldIndex(QStringLiteral("uq_id"))).toNumber()));
        // The expected keys are written in ascending order, and the order of the rows is not under
        // test.
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, k.keys);
    }
    // A quote or escape character that broke the SQL would leave an adapter message here.
    EXPECT_TRUE(notices.log.isEmpty()) << notices.log.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ModelSearch, GetdataGivesAFieldARowOrTheCursor)
{
    component::ParamObject fld;
    fld.set(QStringLiteral("retmode"), t("FLD"));
    // The blanks around the name are trimmed: the answer is stored under plain "naziv".
    fld.set(QStringLiteral("fldname"), t(" naziv "));
    component::ParamObject one;
    EXPECT_EQ(model->getdata(fld, one), 1);
    EXPECT_EQ(one.size(), 1);
    EXPECT_EQ(engine::rtrim(one.value(QStringLiteral("naziv")).toText()), QStringLiteral("Prvi"));

    component::ParamObject rc;
    rc.set(QStringLiteral("retmode"), t("RC"));
    component::ParamObject row;
    EXPECT_EQ(model->getdata(rc, row), 1);
    // One member for each column of mhead: uq_id, cguid, broj, naziv and rute.
    EXPECT_EQ(row.size(), 5);
    EXPECT_EQ(row.value(QStringLiteral("uq_id")).toNumber(), 1001);
    rc.set(QStringLiteral("alias"), t("nosuch"));
    component::ParamObject none;
    // An unknown alias answers 0 and leaves the output object empty; without an alias the header
    // is used.
    EXPECT_EQ(model->getdata(rc, none), 0);
    EXPECT_TRUE(none.isEmpty());

    component::ParamObject xml;
    xml.set(QStringLiteral("format"), t("XML"));
    component::ParamObject all;
    EXPECT_EQ(model->getdata(xml, all), 1);
    const QString data = all.value(QStringLiteral("data")).toText();
    // Row 1001 is current, yet "HR22" of row 1002 is there too: the XML holds the whole cursor.
    EXPECT_TRUE(data.contains(QStringLiteral("HR22")) && data.contains(QStringLiteral("Prvi")) && data.contains(QStringLiteral("schema")));

    component::ParamObject rset;
    rset.set(QStringLiteral("retmode"), t("RSET"));
    EXPECT_EQ(model->getdata(rset, none), 0);
}

TEST_P(ModelSearch, ChkisuniqueByKeyMode)
{
    // Key mode C: the row being edited does not count against itself.
    EXPECT_TRUE(model->chkisunique(search("FLD", "broj", t("HR1"))));
    // "HR22" belongs to 1002 while 1001 is current, so the value is taken by another row.
    EXPECT_FALSE(model->chkisunique(search("FLD", "broj", t("HR22"))));
    EXPECT_TRUE(model->chkisunique(search("FLD", "broj", t("HR9"))));
    component::ParamObject exp = search("EXP");
    exp.set(QStringLiteral("searchexp"), t("naziv = 'Drugi'"));
    EXPECT_FALSE(model->chkisunique(exp));
    // Key mode M: the current row counts.
    model->entry(HEAD)->adapter->keyfieldvalueretreivemode = QStringLiteral("M");
    // The same request passed above; now row 1001 finds its own "HR1".
    EXPECT_FALSE(model->chkisunique(search("FLD", "broj", t("HR1"))));
    // A failed query answers false as well, so this proves that the false answers above came from
    // rows found.
    EXPECT_TRUE(reported.isEmpty());
}

TEST_P(ModelSearch, AFailedExistenceQueryIsNeverUnique)
{
    component::ParamObject exp = search("EXP");
    exp.set(QStringLiteral("searchexp"), t("nosuch = 1"));
    // No answer from the database must not read as "no such row", or a duplicate could be saved.
    EXPECT_FALSE(model->chkisunique(exp));
    EXPECT_EQ(reported.size(), 1);
    EXPECT_FALSE(model->chkisunique(search("FLD", "", t("x"))));
}

// TEST_P only defines a test pattern; it needs an instantiation like this one to run.
COMPONENT_TEST_ON_BOTH_ENGINES(ModelSearch);

} // namespace
