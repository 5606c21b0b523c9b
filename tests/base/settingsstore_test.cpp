/*
 * Saves settings to table q7sett and reads them back through RestoreSetting and, to see the stored
 * form, through plain SELECTs. A save rewrites the row it matches or appends a new one; the name,
 * the user and, by choice, the value take part in the match. RestoreSetting gets a filter whose
 * ?oreferenca places are filled from a PropertyBag. The current user is the shared
 * oappset().ckorisnik, so it is set before the calls that depend on it. A last fixture makes the
 * same calls without the table.
 */
#include "base/settingsstore.h"

#include "appdbtestsupport.h"

#include "engine/propertybag.h"

#include <QLineEdit>
#include <QWidget>

namespace {

using base::RestoreSetting;
using base::SaveSetting;
using engine::Value;

// Gives two views of a saved setting: stored() reads the table directly and shows all rows of the
// name, restore() shows the one value a caller gets. Names are stored in lower case, so both are
// called with lower-case names.
class SettingsStoreTest : public AppDbTest {
protected:
    /// svalue of the rows of a setting name, in stored order.
    QStringList stored(const QString &sprop)
    {
        QStringList out;
        for (const auto &r : rows(QStringLiteral("SELECT svalue FROM q7sett WHERE sprop = ? ORDER BY q7settid"),
                                  {Value::text(sprop)}))
            out << r.at(0).toText();
        return out;
    }
    QString restore(const QString &sprop, bool lchkuser = false)
    {
        engine::PropertyBag bag;
        bag.set(QStringLiteral("prop"), Value::text(sprop));
        return RestoreSetting(QStringLiteral("sprop = ?oreferenca.prop"), &bag, lchkuser);
    }
};

TEST_P(SettingsStoreTest, PlainValuesRoundTripOneRowPerKeyOrPerValue)
{
    base::oappset().ckorisnik = QStringLiteral("ivo");
    // This open, selected cursor plays the caller's work, so a save that changed the selection or
    // left its own cursor open shows up below.
    session.create(QStringLiteral("moj"), QStringLiteral("a C(1)"));

    ASSERT_TRUE(SaveSetting(Value::text(QStringLiteral("A4")), QStringLiteral("Papir")));
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("moj")) << "the selected alias comes back";
    EXPECT_EQ(session.aliases(), QStringList{QStringLiteral("moj")}) << "no work cursor stays open";
    const auto row = rows(QStringLiteral("SELECT sprogram, sproc, sobjpath, sprop, svalue, skey, suser, sgrupuser, "
                                         "q7settid FROM q7sett"));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][3].toText().trimmed(), QStringLiteral("papir"));
    EXPECT_EQ(row[0][4].toText(), QStringLiteral("A4"));
    EXPECT_EQ(row[0][5].toText().trimmed(), QStringLiteral("Papir"));
    EXPECT_EQ(row[0][6].toText().trimmed(), QStringLiteral("ivo"));
    // Columns 0, 1, 2 and 7 are sprogram, sproc, sobjpath and sgrupuser, which stay blank for a
    // plain value.
    for (int i : {0, 1, 2, 7}) EXPECT_TRUE(row[0][std::size_t(i)].toText().trimmed().isEmpty()) << i;
    EXPECT_GT(row[0][8].toInteger(), 0) << "the key drawn at append is stored";
    EXPECT_EQ(restore(QStringLiteral("papir")), QStringLiteral("A4"));

    // Without the value in the match the row is rewritten; with it each distinct value has a row.
    ASSERT_TRUE(SaveSetting(Value::text(QStringLiteral("A3")), QStringLiteral("Papir"), false));
    // With false as the third argument the value is not part of the match, so A4 became A3 in the
    // same row.
    EXPECT_EQ(stored(QStringLiteral("papir")), QStringList{QStringLiteral("A3")});
    ASSERT_TRUE(SaveSetting(Value::text(QStringLiteral("Letter")), QStringLiteral("Papir")));
    ASSERT_TRUE(SaveSetting(Value::text(QStringLiteral("A3")), QStringLiteral("Papir")));
    EXPECT_EQ(stored(QStringLiteral("papir")), (QStringList{QStringLiteral("A3"), QStringLiteral("Letter")}));
    EXPECT_EQ(restore(QStringLiteral("papir")), QStringLiteral("A3")) << "the first row in stored order";

    // Values are matched as they are: wildcards and quotes in them match nothing else.
    for (const char *v : {"abc", "a_c", "50 posto", "50%", "O'Brien", "O'Brien"})
        ASSERT_TRUE(SaveSetting(Value::text(QString::fromUtf8(v)), QStringLiteral("Oznaka"))) << v;
    // Six saves give five rows, as the second O'Brien finds the first. If _ or % worked as a
    // wildcard, a_c would find abc and 50% would find 50 posto, and their rows would be missing.
    EXPECT_EQ(stored(QStringLiteral("oznaka")), (QStringList{QStringLiteral("abc"), QStringLiteral("a_c"),
                                                             QStringLiteral("50 posto"), QStringLiteral("50%"),
                                                             QStringLiteral("O'Brien")}));

    // Numbers and dates go in their value text form; a long value is kept whole.
    ASSERT_TRUE(SaveSetting(Value::number(12.5, 2), QStringLiteral("Margina"), false));
    EXPECT_EQ(restore(QStringLiteral("margina")), QStringLiteral("12,50"));
    // A save with an empty name goes under the name varijabla.
    ASSERT_TRUE(SaveSetting(Value::date(QDate(2024, 3, 5)), {}, false));
    EXPECT_EQ(restore(QStringLiteral("varijabla")), QStringLiteral("05.03.2024"));
    const QString longText = QString(300, QLatin1Char('x')) + QStringLiteral("čćž");
    ASSERT_TRUE(SaveSetting(Value::text(longText), QStringLiteral("Dugo"), false));
    EXPECT_EQ(restore(QStringLiteral("dugo")), longText);

    // A name longer than its field still finds the row it wrote.
    const QString longName = QStringLiteral("Sirina_stupca_naziv_u_pregledu_partnera");
    ASSERT_TRUE(SaveSetting(Value::number(120), longName, false));
    ASSERT_TRUE(SaveSetting(Value::number(140), longName, false));
    // The name has 39 characters and is stored cut to 30. A match on the uncut name would miss the
    // row of 120 and leave two rows instead of one rewritten to 140.
    EXPECT_EQ(stored(longName.toLower().left(30)), QStringList{QStringLiteral("140")});

    EXPECT_EQ(restore(QStringLiteral("nema")), QString());
    EXPECT_EQ(fatalEnds, 0);
}

TEST_P(SettingsStoreTest, RowsBelongToTheirUser)
{
    base::oappset().ckorisnik = QStringLiteral("ivo");
    ASSERT_TRUE(SaveSetting(Value::text(QStringLiteral("ivin")), QStringLiteral("Boja"), false));
    base::oappset().ckorisnik = QStringLiteral("ana");
    EXPECT_EQ(restore(QStringLiteral("boja"), true), QString()) << "another user's row";
    EXPECT_EQ(restore(QStringLiteral("boja")), QStringLiteral("ivin")) << "without the user check";
    // The user is part of the match by default, so this save leaves ivo's row alone even though
    // the value is not compared.
    ASSERT_TRUE(SaveSetting(Value::text(QStringLiteral("anin")), QStringLiteral("Boja"), false));
    EXPECT_EQ(stored(QStringLiteral("boja")), (QStringList{QStringLiteral("ivin"), QStringLiteral("anin")}));
    EXPECT_EQ(restore(QStringLiteral("boja"), true), QStringLiteral("anin"));
    // A row stored without the user check belongs to nobody: it is found under the empty user.
    ASSERT_TRUE(SaveSetting(Value::text(QStringLiteral("svima")), QStringLiteral("Font"), false, false));
    EXPECT_EQ(rows(QStringLiteral("SELECT suser FROM q7sett WHERE sprop = 'font'")).at(0).at(0).toText().trimmed(),
              QString());
    // The current user is still ana, and a row with an empty suser does not count as hers.
    EXPECT_EQ(restore(QStringLiteral("font"), true), QString());
    base::oappset().ckorisnik.clear();
    EXPECT_EQ(restore(QStringLiteral("font"), true), QStringLiteral("svima"));
}

TEST_P(SettingsStoreTest, APropertyOfAnObjectIsKeyedByItsWindowAndPath)
{
    // The widgets live on the stack, parent first. They are destroyed in reverse order, so a child
    // leaves its parent before the parent deletes its children; with the parent declared last it
    // would delete stack objects.
    QWidget window;
    window.setObjectName(QStringLiteral("frmPartner"));
    QWidget page(&window);
    page.setObjectName(QStringLiteral("pgOsnovno"));
    QLineEdit box(&page);
    box.setObjectName(QStringLiteral("txtNaziv"));
    box.setText(QStringLiteral("  Zagreb  "));

    EXPECT_EQ(base::settingObjectPath(&box), QStringLiteral("frmPartner.pgOsnovno.txtNaziv"));
    EXPECT_EQ(base::settingModuleName(&box), QStringLiteral("QWidget"));
    ASSERT_TRUE(SaveSetting(&box, QStringLiteral("Text"), false));
    box.setText(QStringLiteral("Split"));
    ASSERT_TRUE(SaveSetting(&box, QStringLiteral("Text"), false));
    ASSERT_TRUE(SaveSetting(&box, QStringLiteral("readOnly"), false));
    const auto r = rows(QStringLiteral("SELECT sproc, sobjpath, sprop, svalue, skey FROM q7sett ORDER BY q7settid"));
    // Three saves leave two rows, because the second save of Text rewrote the first.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][0].toText().trimmed(), QStringLiteral("qwidget"));
    EXPECT_EQ(r[0][1].toText().trimmed(), QStringLiteral("frmpartner.pgosnovno.txtnaziv"));
    EXPECT_EQ(r[0][2].toText().trimmed(), QStringLiteral("text"));
    EXPECT_EQ(r[0][3].toText(), QStringLiteral("Split"));
    EXPECT_EQ(r[0][4].toText().trimmed(), QString());
    // A logical property is stored in the text form .F., here for readOnly at its default of
    // false.
    EXPECT_EQ(r[1][3].toText(), QStringLiteral(".F."));

    engine::PropertyBag bag;
    bag.set(QStringLiteral("path"), Value::text(QStringLiteral("frmpartner.pgosnovno.txtnaziv")));
    EXPECT_EQ(RestoreSetting(QStringLiteral("sobjpath = ?oreferenca.path AND sprop = 'text'"), &bag),
              QStringLiteral("Split"));

    // A property the object does not have makes the save fail and adds no row.
    EXPECT_FALSE(SaveSetting(&box, QStringLiteral("nemaTakvog")));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM q7sett")).at(0).at(0).toInteger(), 2);
}

DBTEST_ON_BOTH_ENGINES(SettingsStoreTest);

/// A database without table q7sett.
class SettingsWithoutTableTest : public QueryTest {};

// Makes one save and one restore without the table. On SQLite both must come back empty and
// silent; on the other engine each must end in a fatal report, which gives the count of 2.
TEST_P(SettingsWithoutTableTest, NativeStoresNothingOdbcReportsTheFailedQuery)
{
    const bool saved = SaveSetting(Value::text(QStringLiteral("x")), QStringLiteral("Papir"));
    const QString restored = RestoreSetting(QString());
    EXPECT_FALSE(saved);
    EXPECT_EQ(restored, QString());
    if (isSqlite()) {
        EXPECT_EQ(fatalEnds, 0);
        EXPECT_TRUE(notices.log.isEmpty()) << notices.log.join(QLatin1Char('\n')).toStdString();
    } else {
        EXPECT_EQ(fatalEnds, 2) << "each failed query ends the program with its report";
    }
}

DBTEST_ON_BOTH_ENGINES(SettingsWithoutTableTest);

} // namespace
