// The declaration through its data component's model, on each engine, asserting the stored
// rows: a new declaration's defaults and its first item, the LRN of the first save, the sealed
// access code, the lists' padding and save filters, and the refused conflicting save.

#include "transittestsupport.h"

#include "transit/declmodel.h"

#include "base/secrets.h"
#include "engine/cursorxmlio.h"
#include "engine/datasession.h"
#include "shell/lrn.h"

#include <QDate>

#include <tuple>

using transittest::text;
using engine::Value;

namespace {

// The header's alias stands for the whole declaration in dataadd, datasave and dataread: the tests
// below pass only HEAD, yet the item and the lists are added, saved and read with it.
const QString HEAD = QStringLiteral("CA__GDHEAD");
const QString ITEM = QStringLiteral("CA__GDITEM");

// Each test calls open() first and then works on the model's cursors, checking the database
// through the stored(), count() and rows() helpers. cur(), set(), save() and read() all go through
// model_, so they need a successful open() before them.
class DeclarationModel : public transittest::TransitTest {
protected:
    /// The data component, its session current while the test uses it.
    void open(const QString &componentId = QStringLiteral("data"))
    {
        // A test that opens more than once resets guard_ and then component_ beforehand; otherwise
        // this assignment would replace the component while the guard of its session is still
        // held.
        component_ = build(componentId);
        ASSERT_NE(component_, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
        controller_ = controllerOf(component_.get());
        ASSERT_NE(controller_, nullptr);
        // The controller hands out its model by a general type; the cast gives access to
        // saverefusal and fails the test if the component was built with another model.
        model_ = dynamic_cast<ncts::model *>(controller_->model());
        ASSERT_NE(model_, nullptr);
        guard_ = std::make_unique<engine::SessionGuard>(controller_->datasession());
    }
    void TearDown() override
    {
        // The guard goes before the component, because it refers to the session of the component's
        // controller. The tests that reopen in a loop keep the same order.
        guard_.reset();
        component_.reset();
        TransitTest::TearDown();
    }
    engine::Cursor &cur(const QString &alias)
    {
        engine::Cursor *c = model_->cursorOf(alias);
        EXPECT_NE(c, nullptr) << alias.toStdString();
        static engine::Cursor none(QStringLiteral("none"), {});
        return c ? *c : none;
    }
    void set(const QString &alias, const char *field, const Value &v)
    {
        QString why;
        // The value goes into the row the cursor stands on, so for a list the caller must call
        // goTo() first. A value the field refuses ends the helper with the field name and the
        // cursor's reason.
        ASSERT_TRUE(cur(alias).replace(QString::fromLatin1(field), v, &why)) << field << ": " << why.toStdString();
    }
    /// A new declaration, as the editor's NEW adds it.
    void addDeclaration() { ASSERT_TRUE(model_->dataadd(HEAD)) << reported.join(QLatin1Char('\n')).toStdString(); }
    // A false result leaves the reason in model_->saverefusal, which the tests read right after
    // the call.
    bool save() { return model_->datasave(HEAD); }
    /// Reads the stored declaration of a key again, with its items and lists.
    bool read(const QString &key)
    {
        // The key travels as a named parameter, UQ_ID, the way dataread expects its arguments. The
        // read replaces what the cursors held, so row positions from before it no longer count.
        auto id = component::ParamObject::create();
        id->set(QStringLiteral("UQ_ID"), Value::text(key));
        return model_->dataread(HEAD, *id);
    }

    std::unique_ptr<QObject> component_;
    // controller_ and model_ are not owned here. open() takes them from component_ and they are of
    // use only until component_ is reset; the next open() sets them again.
    component::ControllerBase *controller_ = nullptr;
    ncts::model *model_ = nullptr;
    // Declared after component_, so even without TearDown() the guard would be destroyed first.
    std::unique_ptr<engine::SessionGuard> guard_;
};

// The four cases vary two inputs, the branch's city and the firm's numeric country code; the rest
// of the defaults must come out the same each time.
TEST_P(DeclarationModel, ANewDeclarationTakesTheFirmsTheUsersAndTheBranchsDataAndOneBlankItem)
{
    struct Case {
        const char *branchCity;
        const char *firmCountry;
        const char *place;
        const char *country;
    } cases[] = {
        {"", "191", "Zagreb", "HR"},     // no branch city: the firm's city
        {"Rijeka", "191", "Rijeka", "HR"}, // the branch's city first
        {"", "040", "Zagreb", "AT"},     // the country's two letters, found by its numeric code
        {"", "999", "Zagreb", ""},       // a country the list does not hold: blank, never "99"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.firmCountry + std::string(" / ") + c.branchCity);
        // Firm and user are written before the component is opened and the declaration added, so
        // the defaults can only come from this case's data.
        setFirm(QString::fromLatin1(c.firmCountry), transittest::kOib);
        setUser(QString::fromUtf8(c.branchCity));
        open();
        addDeclaration();
        const engine::Cursor &h = cur(HEAD);
        EXPECT_EQ(text(h, "declplace"), QString::fromUtf8(c.place));
        EXPECT_EQ(text(h, "principalctycode"), QString::fromLatin1(c.country));
        EXPECT_EQ(text(h, "representativename"), QStringLiteral("Ana Horvat"));
        EXPECT_EQ(text(h, "principalname"), QStringLiteral("Demo Špedicija d.o.o."));
        EXPECT_EQ(text(h, "principalstrandnum"), QStringLiteral("Ulica grada Vukovara 1"));
        EXPECT_EQ(text(h, "principalcity"), QStringLiteral("Zagreb"));
        EXPECT_EQ(text(h, "principalpostcode"), QStringLiteral("10000"));
        EXPECT_EQ(text(h, "principaltype"), QStringLiteral("SL"));
        // The prefix is HR in all four cases, also where principalctycode is AT or blank: the TIN
        // does not follow the country code.
        EXPECT_EQ(text(h, "principaltin"), QStringLiteral("HR") + transittest::kOib);
        EXPECT_EQ(text(h, "guatype"), QStringLiteral("1"));
        EXPECT_EQ(text(h, "guarefnum"), QStringLiteral("09HR00000000000A1"));
        EXPECT_EQ(h.value(QStringLiteral("decldate"))->toDate(), QDate::currentDate());
        EXPECT_EQ(text(h, "locrefnum"), QString());
        // The header's key is drawn at once, and the one blank item carries it.
        const QString key = text(h, "uq_id");
        EXPECT_TRUE(key.startsWith(QStringLiteral("07")) && key.size() == 10) << key.toStdString();
        const engine::Cursor &i = cur(ITEM);
        ASSERT_EQ(i.recordCount(), 1);
        // An item belongs to its header by two values, puq_id against uq_id and pcguid against
        // cguid. Reading needs both to match, so a new item must carry both before the first save.
        EXPECT_EQ(text(i, "puq_id"), key);
        EXPECT_EQ(text(i, "pcguid"), text(h, "cguid"));
        EXPECT_FALSE(text(i, "cguid").isEmpty());

        ASSERT_TRUE(save()) << model_->saverefusal.toStdString() << reported.join(QLatin1Char('\n')).toStdString();
        // The stored row is checked as well as the cursor, since a default could show in the
        // editor and still not reach the table.
        EXPECT_EQ(stored(QStringLiteral("SELECT declplace FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), QString::fromUtf8(c.place));
        EXPECT_EQ(stored(QStringLiteral("SELECT principalctycode FROM gdhead WHERE uq_id = ?"), {Value::text(key)}),
                  QString::fromLatin1(c.country));
        EXPECT_EQ(count(QStringLiteral("gditem"), QStringLiteral("puq_id = ? AND pcguid = ?"),
                        {Value::text(key), Value::text(text(h, "cguid"))}),
                  1);
        // Each case starts with a new component, so nothing of the previous declaration can stand
        // in for a default.
        guard_.reset();
        component_.reset();
    }
}

TEST_P(DeclarationModel, TheFirstSaveTakesTheLrnTheSecondKeepsItAndATypedOneIsKept)
{
    open();
    addDeclaration();
    ASSERT_TRUE(save()) << model_->saverefusal.toStdString();
    // The save writes the number it has drawn back into the cursor, so the user sees it without a
    // new read.
    const QString lrn = text(cur(HEAD), "locrefnum");
    // Two digits with a leading zero: 2022 gives 22, and a year such as 2105 gives 05 rather than
    // 5, which would make the LRN one character short.
    const QString year = QString::number(QDate::currentDate().year() % 100).rightJustified(2, QLatin1Char('0'));
    // The LRN is the firm's OIB, the year and DS with a seven-digit number. With 2 characters for
    // the year and 9 for DS0000001, the 22 in all leave 11 for the OIB.
    EXPECT_EQ(lrn, transittest::kOib + year + QStringLiteral("DS0000001"));
    EXPECT_EQ(lrn.size(), 22);
    const QString key = text(cur(HEAD), "uq_id");
    EXPECT_EQ(stored(QStringLiteral("SELECT locrefnum FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), lrn);

    set(HEAD, "declplace", Value::text(QStringLiteral("Sisak")));
    ASSERT_TRUE(save());
    EXPECT_EQ(stored(QStringLiteral("SELECT locrefnum FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), lrn);
    EXPECT_EQ(stored(QStringLiteral("SELECT declplace FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), QStringLiteral("Sisak"));
    // Two saves of one declaration have used one number: the counter moves only when a declaration
    // without an LRN is saved.
    EXPECT_EQ(lrnCounter(), 1);

    // A number typed into a new declaration is kept and takes nothing from the counter.
    addDeclaration();
    set(HEAD, "locrefnum", Value::text(QStringLiteral("HRTYPED0000000000000A1")));
    ASSERT_TRUE(save());
    EXPECT_EQ(stored(QStringLiteral("SELECT locrefnum FROM gdhead WHERE uq_id = ?"), {Value::text(text(cur(HEAD), "uq_id"))}),
              QStringLiteral("HRTYPED0000000000000A1"));
    // Still 1 after a second declaration, so the next one without a typed number would get
    // DS0000002 and the series has no gap.
    EXPECT_EQ(lrnCounter(), 1);
}

TEST_P(DeclarationModel, AFailedSaveGivesTheLrnBackAndTheRetryTakesIt)
{
    open();
    addDeclaration();
    // The stored table refuses the item: another workstation's row already holds its key.
    const QString itemKey = text(cur(ITEM), "uq_id");
    // The item's key is already drawn by dataadd, so the clash can be set up before the save that
    // will run into it.
    run(QStringLiteral("INSERT INTO gditem (uq_id, cguid) VALUES (?, 'ELSEWHERE')"), {Value::text(itemKey)});
    // The save is one unit: the refused item also takes back the header row and the counter's
    // step. In the cursor the LRN is blank again, while the other values, such as Zagreb, stay for
    // the retry.
    EXPECT_FALSE(save());
    EXPECT_EQ(count(QStringLiteral("gdhead")), 0);
    EXPECT_EQ(lrnCounter(), 0);
    EXPECT_EQ(text(cur(HEAD), "locrefnum"), QString());
    EXPECT_EQ(text(cur(HEAD), "declplace"), QStringLiteral("Zagreb"));

    run(QStringLiteral("DELETE FROM gditem"));
    ASSERT_TRUE(save()) << model_->saverefusal.toStdString();
    // The retry gets number 1, not 2, because the failed save returned it.
    EXPECT_TRUE(text(cur(HEAD), "locrefnum").endsWith(QStringLiteral("DS0000001")));
    EXPECT_EQ(lrnCounter(), 1);
    EXPECT_EQ(count(QStringLiteral("gditem")), 1);
}

TEST_P(DeclarationModel, FirmDataUnfitForAnLrnRefuseTheSaveWithTheShellsReason)
{
    setFirm(QStringLiteral("191"), QStringLiteral("1234"));
    open();
    addDeclaration();
    EXPECT_FALSE(save());
    const QString reason = shell::lrnRefusal(QStringLiteral("1234"), QStringLiteral("DS"));
    // Needed before the next check: every string contains the empty string, so an empty reason
    // would let it pass without proving anything.
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(model_->saverefusal.contains(reason)) << model_->saverefusal.toStdString();
    EXPECT_EQ(count(QStringLiteral("gdhead")), 0);
    EXPECT_EQ(lrnCounter(), 0);
}

TEST_P(DeclarationModel, AnAccessCodeIsStoredSealedWhetherTypedInClearOrCopiedFromTheGuarantee)
{
    const auto fromGuarantee = base::sealSecret(QStringLiteral("B456"));
    // sealSecret gives an optional, and the table below dereferences it, so the test must stop
    // here if sealing fails.
    ASSERT_TRUE(fromGuarantee);
    struct Case {
        QString given;
        const char *clear;
    } cases[] = {{QStringLiteral("A123"), "A123"}, {*fromGuarantee, "B456"}};
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clear);
        addDeclaration();
        set(HEAD, "guaacccode", Value::text(c.given));
        ASSERT_TRUE(save()) << model_->saverefusal.toStdString() << reported.join(QLatin1Char('\n')).toStdString();
        const QString code = stored(QStringLiteral("SELECT guaacccode FROM gdhead WHERE uq_id = ?"), {Value::text(text(cur(HEAD), "uq_id"))});
        EXPECT_TRUE(base::isSealedSecret(code)) << code.toStdString();
        EXPECT_FALSE(code.contains(QString::fromLatin1(c.clear)));
        // If the stored code does not open, value_or gives an empty string, which matches neither
        // expected code, so the failure shows as a plain mismatch.
        EXPECT_EQ(base::openSecret(code).value_or(QString()), QString::fromLatin1(c.clear));
        if (c.given != QLatin1String("A123")) {
            EXPECT_EQ(code, c.given); // a sealed code is kept as it is
        }
    }
    // The clear code must not leak through messages either; this looks at everything reported
    // during both saves.
    EXPECT_FALSE(reported.join(QLatin1Char('\n')).contains(QStringLiteral("A123")));
}

TEST_P(DeclarationModel, AStoredDeclarationsListsOfferTheirCountPlusOneBlankRows)
{
    // One office of transit and one previous document stored; each list is padded to its count
    // plus one when the declaration is read, whatever it holds (the editor's offices count 9).
    open();
    addDeclaration();
    // The lists of a new declaration already have blank rows, so the test fills the first one
    // instead of adding a row.
    cur(QStringLiteral("CA__GDHEADTRCUSTOFF")).goTo(1);
    set(QStringLiteral("CA__GDHEADTRCUSTOFF"), "custoffrefnum", Value::text(QStringLiteral("HR010015")));
    cur(QStringLiteral("CA__GDITEMPREVADMREF")).goTo(1);
    set(QStringLiteral("CA__GDITEMPREVADMREF"), "doctype", Value::text(QStringLiteral("T1")));
    ASSERT_TRUE(save()) << model_->saverefusal.toStdString();
    const QString key = text(cur(HEAD), "uq_id");
    guard_.reset();
    component_.reset();

    // The total does not depend on what is stored. The transit offices hold one row and the
    // itinerary none, yet both read as 11 in the data component: 10 plus 1, with the stored row
    // counted in. The editor's offices read as 9 plus 1.
    struct Case {
        const char *component;
        const char *alias;
        int rows;
    } cases[] = {
        {"data", "CA__GDHEADTRCUSTOFF", 11},   {"editor", "CA__GDHEADTRCUSTOFF", 10}, {"printer", "CA__GDHEADTRCUSTOFF", 11},
        {"data", "CA__GDHEADITINERARY", 11},   {"editor", "CA__GDHEADITINERARY", 11}, {"data", "CA__GDITEMPREVADMREF", 11},
        {"data", "CA__GDITEMPRODDOCCERT", 11}, {"data", "CA__GDITEMGUAAMTCALC", 11},  {"editor", "CA__GDITEMGUAAMTCALC", 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.component) + " " + c.alias);
        open(QString::fromLatin1(c.component));
        ASSERT_TRUE(read(key));
        EXPECT_EQ(cur(QString::fromLatin1(c.alias)).recordCount(), c.rows);
        guard_.reset();
        component_.reset();
    }
}

TEST_P(DeclarationModel, TheSaveDropsOnlyBlankListRowsAndKeepsNamedOnes)
{
    open();
    addDeclaration();
    engine::Cursor &route = cur(QStringLiteral("CA__GDHEADITINERARY"));
    route.goTo(1);
    set(QStringLiteral("CA__GDHEADITINERARY"), "ctycode", Value::text(QStringLiteral("SI")));
    // Row 2 is left blank on purpose. The save drops it, so AT, typed in row 3, comes back in row
    // 2.
    route.goTo(3);
    set(QStringLiteral("CA__GDHEADITINERARY"), "ctycode", Value::text(QStringLiteral("AT")));
    engine::Cursor &docs = cur(QStringLiteral("CA__GDITEMPRODDOCCERT"));
    docs.goTo(2);
    set(QStringLiteral("CA__GDITEMPRODDOCCERT"), "doctype", Value::text(QStringLiteral("N935"))); // a type without a reference stays
    engine::Cursor &gua = cur(QStringLiteral("CA__GDITEMGUAAMTCALC"));
    gua.goTo(1);
    set(QStringLiteral("CA__GDITEMGUAAMTCALC"), "tar_br", Value::text(QStringLiteral("2204210000")));
    set(QStringLiteral("CA__GDITEMGUAAMTCALC"), "fakvrido", Value::number(1200, 2));
    set(QStringLiteral("CA__GDITEMGUAAMTCALC"), "stopa", Value::text(QStringLiteral("CAR=10:PDV=25:")));
    ASSERT_TRUE(save()) << model_->saverefusal.toStdString();
    const QString key = text(cur(HEAD), "uq_id");

    // Read back afresh: only the named rows were stored, each list padded again.
    ASSERT_TRUE(read(key));
    // The cursor is fetched again after the read instead of using route, so the checks work on
    // what was just loaded.
    engine::Cursor &again = cur(QStringLiteral("CA__GDHEADITINERARY"));
    again.goTo(1);
    EXPECT_EQ(text(again, "ctycode"), QStringLiteral("SI"));
    again.goTo(2);
    EXPECT_EQ(text(again, "ctycode"), QStringLiteral("AT"));
    again.goTo(3);
    EXPECT_EQ(text(again, "ctycode"), QString());
    EXPECT_EQ(again.recordCount(), 11);
    const QString docsXml = stored(QStringLiteral("SELECT proddoccert FROM gditem WHERE puq_id = ?"), {Value::text(key)});
    EXPECT_EQ(docsXml.count(QStringLiteral("N935")), 1);
    // Each list is stored as XML in one field of its parent row, so counting "<row" counts the
    // stored list rows. One means that the ten blank rows were left out.
    EXPECT_EQ(docsXml.count(QStringLiteral("<row")), 1) << docsXml.toStdString();
    const QString guaXml = stored(QStringLiteral("SELECT guaamtcalc FROM gditem WHERE puq_id = ?"), {Value::text(key)});
    EXPECT_EQ(guaXml.count(QStringLiteral("<row")), 1) << guaXml.toStdString();
    EXPECT_TRUE(guaXml.contains(QStringLiteral("CAR=10:PDV=25:")));
    // No office of transit: the memo holds an empty list and reading it back gives blank rows only.
    EXPECT_EQ(stored(QStringLiteral("SELECT transitcustoff FROM gdhead WHERE uq_id = ?"), {Value::text(key)}).count(QStringLiteral("<row")), 0);
}

TEST_P(DeclarationModel, AListRowWithValuesButWithoutItsNameRefusesTheSaveNamingListAndRow)
{
    // The second case shows that a tariff number alone is not enough in the guarantee list: the
    // same number with fakvrido at 1200 and a stopa is stored in the test above, but here it is
    // refused.
    struct Case {
        const char *alias;
        int row;
        const char *field;
        Value value;
        const char *says;
    } cases[] = {
        // A guarantee row at 0 kuna, as a currency without a rate gives it.
        {"CA__GDITEMGUAAMTCALC", 2, "fakvrival", Value::number(500, 2), "Lista \"Izračun mogućeg duga\", red 2"},
        {"CA__GDITEMGUAAMTCALC", 1, "tar_br", Value::text(QStringLiteral("2204210000")), "Lista \"Izračun mogućeg duga\", red 1"},
        {"CA__GDITEMPRODDOCCERT", 3, "docref", Value::text(QStringLiteral("EUR.1 A 1234567")), "Lista \"Predočene isprave\", red 3"},
        {"CA__GDITEMPREVADMREF", 1, "docref", Value::text(QStringLiteral("T1 22HR0001")), "Lista \"Prethodne isprave\", red 1"},
        {"CA__GDHEADTRCUSTOFF", 4, "arrtime", Value::dateTime(QDateTime(QDate(2022, 12, 28), QTime(10, 30))),
         "Lista \"Provozne carinarnice\", red 4"},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        addDeclaration();
        const QString alias = QString::fromLatin1(c.alias);
        cur(alias).goTo(c.row);
        set(alias, c.field, c.value);
        // The refused save must also leave the list on row c.row, because the check of the typed
        // value and the blanking below use the current row without another goTo().
        EXPECT_FALSE(save());
        // The row number in the message is the one goTo() takes, counted from 1, blank rows
        // included: row 4 is named although rows 1 to 3 are empty.
        EXPECT_TRUE(model_->saverefusal.startsWith(QString::fromUtf8(c.says))) << model_->saverefusal.toStdString();
        EXPECT_EQ(count(QStringLiteral("gdhead")), 0);
        EXPECT_EQ(count(QStringLiteral("gditem")), 0);
        EXPECT_EQ(lrnCounter(), 0);
        // The typing stays; the row is blanked again, and the save goes through.
        EXPECT_FALSE(cur(alias).value(QString::fromLatin1(c.field))->isEmpty());
        set(alias, c.field, Value::blank(c.value.type()));
        ASSERT_TRUE(save()) << model_->saverefusal.toStdString();
        run(QStringLiteral("DELETE FROM gditem"));
        run(QStringLiteral("DELETE FROM gdhead"));
        // Emptying the counters with the tables puts lrnCounter() back to 0, which the next case
        // checks after its own refused save.
        run(QStringLiteral("DELETE FROM dbcounters"));
    }
}

TEST_P(DeclarationModel, ANumberTooWideForItsFieldIsRefusedWithAMessageAndNeverStoredCut)
{
    open();
    addDeclaration();
    // replace() is called directly instead of through set(), because here the refusal is the
    // expected result and its text is checked.
    QString why;
    // A mass beyond N(12,3) never reaches the row, rounded or cut.
    EXPECT_FALSE(cur(ITEM).replace(QStringLiteral("grossmass"), Value::number(1234567890123.0, 3), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("grossmass"), Qt::CaseInsensitive)) << why.toStdString();
    // The widest value that fits N(12,3): eight digits, the point and three decimals make 12
    // characters. It must come back from the table with all eleven digits.
    ASSERT_TRUE(cur(ITEM).replace(QStringLiteral("grossmass"), Value::number(99999999.999, 3), &why)) << why.toStdString();
    ASSERT_TRUE(save()) << model_->saverefusal.toStdString();
    const auto mass = rows(QStringLiteral("SELECT grossmass FROM gditem"));
    ASSERT_EQ(mass.size(), 1u);
    EXPECT_DOUBLE_EQ(mass.front().front().toNumber(), 99999999.999);
}

// Of the four items, 11 and 13 match header 1 on both keys, 12 belongs to header 2, and 14 matches
// on puq_id only. The expected list is 11, 13, although 13 was stored first.
TEST_P(DeclarationModel, ADeclarationReadsOnlyItsOwnItemsInAscendingKeyOrder)
{
    run(QStringLiteral("INSERT INTO gdhead (uq_id, cguid, locrefnum) VALUES ('0700000001', 'H1', 'L1')"));
    run(QStringLiteral("INSERT INTO gdhead (uq_id, cguid, locrefnum) VALUES ('0700000002', 'H2', 'L2')"));
    // Stored out of key order; one item carries the right key under another header's client key.
    for (const auto &[key, puq, pcguid] : {std::tuple{"0700000013", "0700000001", "H1"}, std::tuple{"0700000011", "0700000001", "H1"},
                                         std::tuple{"0700000012", "0700000002", "H2"}, std::tuple{"0700000014", "0700000001", "H2"}})
        run(QStringLiteral("INSERT INTO gditem (uq_id, cguid, puq_id, pcguid) VALUES (?, ?, ?, ?)"),
            {Value::text(QString::fromLatin1(key)), Value::text(QStringLiteral("I") + QString::fromLatin1(key)),
             Value::text(QString::fromLatin1(puq)), Value::text(QString::fromLatin1(pcguid))});
    open();
    ASSERT_TRUE(read(QStringLiteral("0700000001")));
    engine::Cursor &items = cur(ITEM);
    QStringList keys;
    for (items.goTop(); !items.eof(); items.skip(1)) keys << text(items, "uq_id");
    EXPECT_EQ(keys, (QStringList{QStringLiteral("0700000011"), QStringLiteral("0700000013")}));
}

TEST_P(DeclarationModel, AnotherWorkstationsChangeOfAFieldThisSaveChangesRefusesItWithTheTypingKept)
{
    open();
    addDeclaration();
    ASSERT_TRUE(save());
    const QString key = text(cur(HEAD), "uq_id");
    run(QStringLiteral("UPDATE gdhead SET declplace = 'Karlovac' WHERE uq_id = ?"), {Value::text(key)});
    set(HEAD, "declplace", Value::text(QStringLiteral("Sisak")));
    // This session saved Zagreb, the table now holds Karlovac and the cursor Sisak. Saving would
    // silently overwrite the other workstation's change, so it is refused and neither side loses
    // its value.
    EXPECT_FALSE(save());
    EXPECT_EQ(text(cur(HEAD), "declplace"), QStringLiteral("Sisak"));
    EXPECT_EQ(stored(QStringLiteral("SELECT declplace FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), QStringLiteral("Karlovac"));
}

TEST_P(DeclarationModel, AnMrnTheIntakeWroteMeanwhileSurvivesASaveOfOtherFields)
{
    open();
    addDeclaration();
    ASSERT_TRUE(save());
    const QString key = text(cur(HEAD), "uq_id");
    run(QStringLiteral("UPDATE gdhead SET movrefnum = '22HR010007000001A4' WHERE uq_id = ?"), {Value::text(key)});
    set(HEAD, "commrefnum", Value::text(QStringLiteral("FAKT 1182/2022")));
    // Conflicts are judged by field: only commrefnum was changed here, so the outside change of
    // movrefnum does not stop the save. The cursor's older, blank MRN must not be written along
    // with it, or the intake's number would be lost.
    ASSERT_TRUE(save()) << model_->saverefusal.toStdString() << reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT movrefnum FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), QStringLiteral("22HR010007000001A4"));
    EXPECT_EQ(stored(QStringLiteral("SELECT commrefnum FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), QStringLiteral("FAKT 1182/2022"));

    // A save that changes the MRN itself meets the intake's write: refused.
    run(QStringLiteral("UPDATE gdhead SET movrefnum = '22HR010007000002B9' WHERE uq_id = ?"), {Value::text(key)});
    set(HEAD, "movrefnum", Value::text(QStringLiteral("22HR010007000009Z9")));
    // Now both sides have changed movrefnum, so the same rule that let the previous save through
    // refuses this one, and the intake's number stays.
    EXPECT_FALSE(save());
    EXPECT_EQ(stored(QStringLiteral("SELECT movrefnum FROM gdhead WHERE uq_id = ?"), {Value::text(key)}), QStringLiteral("22HR010007000002B9"));
}

} // namespace

// Parameterised tests run only once they are instantiated; this line runs each test above once per
// database engine.
COMPONENT_TEST_ON_BOTH_ENGINES(DeclarationModel);
