// The calculation schemes with their lines in the work area, once per engine, over the demo
// schemes ("UVOZ-STD" with three lines, "IZVOZ-STD" with none), driven by keys: "Stavke" stores
// a new scheme and shows its empty line list; a line saved under a scheme not yet stored stores
// both in one transaction, or neither; a line goes without a question, a scheme after one with
// its lines; the scheme codes' lookup is served by this window.

#include "contracttestsupport.h"

#include "forms/boundoptiongroup.h"

namespace {

using engine::Value;

class SchObrWindowTest : public ContractWindowTest {};

TEST_P(SchObrWindowTest, StavkeStoresANewSchemeAndALineGoesWithAnUnsavedSchemeInOneTransaction)
{
    open("sch_obr");
    EXPECT_EQ(columnTexts(grid("frmBrowse"), "ozn_scheme"), "UVOZ-STD IZVOZ-STD");
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 3) << "the first scheme's lines";

    // "Stavke" on a new scheme: stored, and its line list shows no line.
    key(grid("frmBrowse"), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    type(box("frmData", "ozn_scheme"), QStringLiteral("TRANZIT"));
    click("frmData", "STAVKE");
    EXPECT_EQ(count("schobr_z", QStringLiteral("ozn_scheme = 'TRANZIT'")), "1");
    EXPECT_TRUE(window("frmBrowse1")->isVisible());
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 0);
    EXPECT_FALSE(form("frmData")->lupdated());

    // Another new scheme, its first line reached through the line list's task before the scheme
    // is stored: a failed insert of the line stores neither, the retry both.
    focus(grid("frmBrowse"));
    key(grid("frmBrowse"), Qt::Key_N, Qt::ControlModifier);
    type(box("frmData", "ozn_scheme"), QStringLiteral("ZRAKO"));
    key(box("frmData", "ozn_scheme"), Qt::Key_Tab);
    form("frmBrowse1")->exectask(Value::text(QStringLiteral("NEW")));
    ASSERT_TRUE(window("frmdata1")->isVisible());
    EXPECT_EQ(window("frmdata1")->windowTitle(), QStringLiteral("* Unos / Ispravak  podataka "));
    enter("frmdata1", "ozn_stavke", QStringLiteral("PRIJEVOZ"));
    enter("frmdata1", "tip_stranke", QStringLiteral("#NIKO#")); // no party token: kept as typed
    auto *kind = window("frmdata1")->findChild<forms::BoundOptionGroup *>(QStringLiteral("obr_type"));
    ASSERT_NE(kind, nullptr);
    focus(kind->findChildren<QAbstractButton *>().at(1));
    key(kind->findChildren<QAbstractButton *>().at(1), Qt::Key_Space);
    enter("frmdata1", "osn_izn", QStringLiteral("35"));
    picture(QStringLiteral("schobr-line"));
    conn.setStatementHook([](const QString &sql, const std::vector<Value> &) { return !sql.startsWith(QLatin1String("INSERT INTO schobr_s")); });
    key(box("frmdata1", "osn_izn"), Qt::Key_W, Qt::ControlModifier);
    conn.setStatementHook({});
    EXPECT_EQ(count("schobr_z", QStringLiteral("ozn_scheme = 'ZRAKO'")), "0");
    EXPECT_TRUE(form("frmdata1")->lupdated()) << "the line stays in its form";
    EXPECT_EQ(text("frmdata1", "tip_stranke"), "#NIKO#");
    key(box("frmdata1", "osn_izn"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(form("frmdata1")->lupdated());
    EXPECT_EQ(column(QStringLiteral("SELECT z.ozn_scheme || '/' || s.ozn_stavke || '/' || s.tip_stranke || '/' || s.obr_type || '/' || "
                                    "CAST(s.osn_izn AS INTEGER) FROM schobr_s s JOIN schobr_z z ON z.uq_id = s.uq_idschobr "
                                    "WHERE z.ozn_scheme = 'ZRAKO'")),
              "ZRAKO/PRIJEVOZ/#NIKO#/2/35");
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 1);
}

TEST_P(SchObrWindowTest, ALineGoesWithoutAQuestionASchemeAfterOneWithItsLines)
{
    open("sch_obr");
    focus(grid("frmBrowse1"));
    key(grid("frmBrowse1"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(count("schobr_s"), "2");
    answer = 7;
    key(grid("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Želite obrisati podatak ?")});
    EXPECT_EQ(count("schobr_z"), "2");
    answer = 6;
    key(grid("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(column(QStringLiteral("SELECT ozn_scheme FROM schobr_z")), "IZVOZ-STD");
    EXPECT_EQ(count("schobr_s"), "0");
}

TEST_P(SchObrWindowTest, TheSchemeCodeOfACalculationIsCheckedAgainstTheSchemes)
{
    open("obracun_z");
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    enter("frmData", "ozn_scheme", QStringLiteral("NEMA"));
    EXPECT_EQ(box("frmData", "ozn_scheme")->textColour(), QColor(Qt::red));
    key(box("frmData", "ozn_scheme"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(column(QStringLiteral("SELECT ozn_scheme FROM obracun_z")), "UVOZ-STD") << "refused";
    enter("frmData", "ozn_scheme", QStringLiteral("IZVOZ-STD"));
    key(box("frmData", "ozn_scheme"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(column(QStringLiteral("SELECT ozn_scheme FROM obracun_z")), "IZVOZ-STD");
}

} // namespace

DBTEST_ON_BOTH_ENGINES(SchObrWindowTest);
