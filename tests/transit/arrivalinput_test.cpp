// Bad input in the arrival's edit window on each engine: an office its lookup does not know turns
// red and refuses the save, and a save over a row another user changed meanwhile is refused with
// the typing kept.

#include "doctestsupport.h"

#include "../component/boundcontrolfixtures.h"

#include "component/boundcontrol.h"

using engine::Value;

namespace {

class ArrivalInput : public transittest::DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so without this check the
        // insert would still run.
        if (HasFatalFailure()) return;
        run(QStringLiteral("INSERT INTO gdarr (uq_id, cguid, movrefnum, arrnotplace, prescustoffrefnum) VALUES "
                           "('0700000001', 'A1', '26HR010007000001A4', 'Graz', 'AT100000')"));
    }
    void TearDown() override
    {
        DocTest::TearDown();
        // The lookup setup outlives the base teardown; the shared records are emptied so that the
        // next test starts without them.
        lookups.reset();
        comptest::lookuprecords().clear();
    }
    /// The edit window of the stored arrival, opened by Ctrl+I in its browser's list.
    component::editorcontroler *edit()
    {
        auto *b = open<ncts::gdarrbrwctrl>("gdarrfactory", QStringLiteral("viewer"));
        // EXPECT, since ASSERT cannot be used in a function that returns a value. The null goes on
        // to the caller, which asserts on it.
        EXPECT_NE(b, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
        return b ? editorByKey<component::editorcontroler>(*b, Qt::Key_I) : nullptr;
    }
    std::unique_ptr<comptest::LookupSetup> lookups;
};

TEST_P(ArrivalInput, AnOfficeTheLookupDoesNotKnowTurnsRedAndRefusesTheSave)
{
    comptest::registerLookupRoads();
    comptest::FixtureFactory::refuse = false;
    comptest::setLookupRecords({{1, "AT100000"}, {2, "HR010007"}});
    lookups = std::make_unique<comptest::LookupSetup>(
        std::vector<comptest::LookupRow>{{QStringLiteral("CI"), QString(), QStringLiteral("fixture"), QStringLiteral("fixturefactory"),
                                          QStringLiteral("fixturemod")}},
        std::vector<std::pair<QString, QString>>{});
    // The first element spells out std::tuple; the bare braces after it take their type from it.
    // "CI" must match the lookup row registered above.
    for (const auto &[attr, value, type] : {std::tuple{"lookup_id", "CI", "C"}, {"lookup_retfld", "sifra", "C"},
                                             {"lmustbeinlookup", ".T.", "L"}, {"lcanbeempty", ".T.", "L"}})
        lookups->addField(QStringLiteral("gdarr"), QStringLiteral("prescustoffrefnum"), QString::fromLatin1(attr),
                          QString::fromLatin1(value), QString::fromLatin1(type));
    component::editorcontroler *e = edit();
    ASSERT_NE(e, nullptr);
    component::xtxtstd2 *office = boxIn(e, "Ctlarrprescustoffrefnum1");
    ASSERT_NE(office, nullptr);
    struct Case {
        const char *typed;
        bool valid;
        const char *stored; ///< after the save
    };
    // Both cases run in one editor, in this order: XX999999 is refused, so AT100000 stays stored
    // and the change stays pending; HR010007 then replaces it, is saved and clears the pending
    // flag.
    for (const Case &c : {Case{"XX999999", false, "AT100000"}, Case{"HR010007", true, "HR010007"}}) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        transittest::typeInto(office, QString::fromLatin1(c.typed));
        EXPECT_EQ(office->valueisvalid, c.valid);
        // Compares two booleans: red text is expected for the invalid code, any other colour for
        // the valid one.
        EXPECT_EQ(office->palette().color(QPalette::Text) == component::statecolour::toColor(component::statecolour::Red), !c.valid);
        keyAtFocus(e, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(stored(QStringLiteral("SELECT prescustoffrefnum FROM gdarr")), QString::fromLatin1(c.stored));
        EXPECT_EQ(e->lupdated(), !c.valid);
    }
}

TEST_P(ArrivalInput, ASaveOverAnotherUsersChangeIsRefusedWithTheTypingKept)
{
    component::editorcontroler *e = edit();
    ASSERT_NE(e, nullptr);
    transittest::typeInto(boxIn(e, "Ctlarrarrnotplace1"), QStringLiteral("Linz"));
    // Must come after the editor has read the row and before its save, or there is no conflict to
    // detect.
    run(QStringLiteral("UPDATE gdarr SET arrnotplace = 'Salzburg' WHERE uq_id = '0700000001'"));
    keyAtFocus(e, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_EQ(stored(QStringLiteral("SELECT arrnotplace FROM gdarr")), QStringLiteral("Salzburg"));
    // The box keeps Linz although the table holds Salzburg, so the user loses nothing by the
    // refusal.
    EXPECT_EQ(boxIn(e, "Ctlarrarrnotplace1")->text().trimmed(), QStringLiteral("Linz"));
    EXPECT_TRUE(e->lupdated());
}

COMPONENT_TEST_ON_BOTH_ENGINES(ArrivalInput);

} // namespace
