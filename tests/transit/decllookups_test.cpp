// The declaration editor's boxes and cells that take their values from lookups, over fixture
// lookups configured as an installation configures them (the data dictionary names a lookup for
// the bound field, the lookup row names the component that serves it): a partner chosen by name
// fills its trader block, a guarantee chosen by number fills its type and access code, F5 in the
// tariff-number cell positions the tariff lookup by prefix among the rows it holds, and the
// tariff number's questions come once per change.

#include "editortestsupport.h"

#include "../component/boundcontrolfixtures.h"

#include "base/notices.h"
#include "base/secrets.h"
#include "component/xgrdstd2.h"

using comptest::calllog;
using comptest::FixtureLookup;
using engine::PropertyBag;
using engine::Value;
using transittest::text;
using transittest::typeInto;

namespace {

const QString HEAD = QStringLiteral("CA__GDHEAD");

PropertyBag record(std::initializer_list<std::pair<const char *, const char *>> fields)
{
    PropertyBag r;
    for (const auto &[name, value] : fields) r.set(QString::fromLatin1(name), Value::text(QString::fromUtf8(value)));
    return r;
}

class DeclarationLookups : public transittest::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (HasFatalFailure()) return;
        comptest::registerLookupRoads();
        comptest::FixtureFactory::refuse = false;
        calllog().clear();
        comptest::lookuprecords().clear();
        const auto fixture = [](const char *id) {
            return comptest::LookupRow{QString::fromLatin1(id), QString(), QStringLiteral("fixture"), QStringLiteral("fixturefactory"),
                                       QStringLiteral("fixturemod")};
        };
        lookups = std::make_unique<comptest::LookupSetup>(
            std::vector<comptest::LookupRow>{fixture("PARTNERI"), fixture("GUA"), fixture("CUSTTARIFF")},
            std::vector<std::pair<QString, QString>>{{QStringLiteral("CIJELI"), QStringLiteral("retmode=RC")}});
        // The trader names look partners up by name, the guarantee number the guarantees by
        // number; each hands back the whole record.
        for (const char *field : {"consignorname", "consigneename"}) {
            lookups->addField(QStringLiteral("gdhead"), QString::fromLatin1(field), QStringLiteral("lookup_id"), QStringLiteral("PARTNERI"),
                              QStringLiteral("C"));
            lookups->addField(QStringLiteral("gdhead"), QString::fromLatin1(field), QStringLiteral("lookup_retfld"), QStringLiteral("naziv"),
                              QStringLiteral("C"));
            lookups->addField(QStringLiteral("gdhead"), QString::fromLatin1(field), QStringLiteral("lookup_template"),
                              QStringLiteral("CIJELI"), QStringLiteral("C"));
        }
        lookups->addField(QStringLiteral("gdhead"), QStringLiteral("guarefnum"), QStringLiteral("lookup_id"), QStringLiteral("GUA"),
                          QStringLiteral("C"));
        lookups->addField(QStringLiteral("gdhead"), QStringLiteral("guarefnum"), QStringLiteral("lookup_retfld"), QStringLiteral("refnum"),
                          QStringLiteral("C"));
        lookups->addField(QStringLiteral("gdhead"), QStringLiteral("guarefnum"), QStringLiteral("lookup_template"), QStringLiteral("CIJELI"),
                          QStringLiteral("C"));
    }
    void TearDown() override
    {
        EditorTest::TearDown();
        lookups.reset();
        comptest::lookuprecords().clear();
    }

    std::unique_ptr<comptest::LookupSetup> lookups;
};

TEST_P(DeclarationLookups, APartnerFillsItsTraderBlockAndOnlyADomesticOneTheTin)
{
    comptest::lookuprecords() = {
        record({{"naziv", "Podravka d.d."}, {"skr_naziv", "PODR"}, {"sjedadr", "Ante Starčevića 32"}, {"sjedpb", "48000"},
                {"sjedmje", "Koprivnica"}, {"drzava", "Hrvatska"}, {"sif_drzave", "191"}, {"oib", "18928523252"}}),
        record({{"naziv", "Spar Österreich GmbH"}, {"skr_naziv", "SPAR"}, {"sjedadr", "Europastraße 3"}, {"sjedpb", "5015"},
                {"sjedmje", "Salzburg"}, {"drzava", "Austrija"}, {"sif_drzave", "040"}, {"oib", "12345678901"}}),
    };
    openNew();
    view->pgframe1->setCurrentWidget(view->pghead);
    auto *consignor = editor->findChild<ncts::ctltrader *>(QStringLiteral("Ctlconsignor1"));
    ASSERT_NE(consignor, nullptr);

    struct Case {
        const char *name;
        const char *city, *street, *postcode, *country, *countryName, *tin;
    } cases[] = {
        // A domestic partner: its address, "HR" and "HR" followed by its OIB.
        {"Podravka d.d.", "Koprivnica", "Ante Starčevića 32", "48000", "HR", "Hrvatska", "HR18928523252"},
        // A foreign one: its address and country; the TIN stays as it was.
        {"Spar Österreich GmbH", "Salzburg", "Europastraße 3", "5015", "AT", "Austrija", "HR18928523252"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        typeInto(consignor->fldname, QString::fromUtf8(c.name));
        EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
        const engine::Cursor &h = cur(HEAD);
        EXPECT_EQ(text(h, "consignorname"), QString::fromUtf8(c.name));
        EXPECT_EQ(consignor->fldcity->text().trimmed(), QString::fromUtf8(c.city));
        EXPECT_EQ(text(h, "consignorstrandnum"), QString::fromUtf8(c.street));
        EXPECT_EQ(text(h, "consignorpostcode"), QString::fromUtf8(c.postcode));
        EXPECT_EQ(consignor->fldctycode->text().trimmed(), QString::fromUtf8(c.country));
        EXPECT_EQ(text(h, "consignorctycode"), QString::fromUtf8(c.country));
        EXPECT_EQ(consignor->fldtin->text().trimmed(), QString::fromUtf8(c.tin));
        EXPECT_EQ(text(h, "consignortin"), QString::fromUtf8(c.tin));
    }
}

TEST_P(DeclarationLookups, AGuaranteeFillsItsTypeAndSealedCodeAndAnUnknownNumberFillsNothing)
{
    comptest::lookuprecords() = {record({{"refnum", "09HR00000000000B7"}, {"type", "3"}, {"acccode", "QW12"}})};
    openNew();
    view->pgframe1->setCurrentWidget(view->pghead);
    // The firm's own guarantee stands in a new declaration.
    ASSERT_EQ(shown("Ctlgua1", "fldtype"), QStringLiteral("1"));

    // An unknown number: type and code stay as they were.
    typeInto(box("Ctlgua1", "fldrefnum"), QStringLiteral("09HR99"));
    EXPECT_EQ(text(cur(HEAD), "guarefnum"), QStringLiteral("09HR99"));
    EXPECT_EQ(shown("Ctlgua1", "fldtype"), QStringLiteral("1"));
    EXPECT_EQ(text(cur(HEAD), "guaacccode"), QString());
    EXPECT_EQ(shown("Ctlgua1", "fldacccode"), QString());

    // A guarantee of the list: its type, and its code shown as four mask characters.
    typeInto(box("Ctlgua1", "fldrefnum"), QStringLiteral("09HR00000000000B7"));
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shown("Ctlgua1", "fldtype"), QStringLiteral("3"));
    EXPECT_EQ(text(cur(HEAD), "guatype"), QStringLiteral("3"));
    EXPECT_EQ(shown("Ctlgua1", "fldacccode"), QStringLiteral("****"));

    // Saved: the code is stored sealed, never in clear, and still shown masked.
    view->pgframe1->setCurrentWidget(view->pgitem);
    typeItem(QStringLiteral("1"), QStringLiteral("1"));
    view->pgframe1->setCurrentWidget(view->pghead);
    box("Ctldeclplace1")->setFocus(Qt::OtherFocusReason);
    keyAtFocus(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor->lupdated()) << messages.join(QLatin1Char('\n')).toStdString();
    const QString sealed = stored(QStringLiteral("SELECT guaacccode FROM gdhead"));
    EXPECT_TRUE(base::isSealedSecret(sealed)) << sealed.toStdString();
    EXPECT_FALSE(sealed.contains(QStringLiteral("QW12")));
    EXPECT_EQ(stored(QStringLiteral("SELECT guatype FROM gdhead")), QStringLiteral("3"));
    EXPECT_EQ(shown("Ctlgua1", "fldacccode"), QStringLiteral("****"));
}

TEST_P(DeclarationLookups, AChosenGuaranteesAccessCodeIsTheOneTheDeclarationKeepsAndSendsNotItsMask)
{
    // The guarantee list keeps its codes sealed or, from older rows, in clear: either way the
    // declaration takes the guarantee's own four characters, shown masked, and stores them sealed.
    const std::optional<QString> sealedInList = base::sealSecret(QStringLiteral("ZX34"));
    ASSERT_TRUE(sealedInList);
    struct Case {
        const char *what;
        QString listed;
        QString code;
    } const cases[] = {
        {"in clear", QStringLiteral("QW12"), QStringLiteral("QW12")},
        {"sealed", *sealedInList, QStringLiteral("ZX34")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        comptest::lookuprecords() = {PropertyBag()};
        comptest::lookuprecords().front().set(QStringLiteral("refnum"), Value::text(QStringLiteral("09HR00000000000B7")));
        comptest::lookuprecords().front().set(QStringLiteral("type"), Value::text(QStringLiteral("3")));
        comptest::lookuprecords().front().set(QStringLiteral("acccode"), Value::text(c.listed));
        openNew();
        view->pgframe1->setCurrentWidget(view->pghead);
        typeInto(box("Ctlgua1", "fldrefnum"), QStringLiteral("09HR00000000000B7"));
        EXPECT_EQ(shown("Ctlgua1", "fldacccode"), QStringLiteral("****"));
        EXPECT_EQ(base::openSecret(text(cur(HEAD), "guaacccode")).value_or(QStringLiteral("(does not open)")), c.code);

        view->pgframe1->setCurrentWidget(view->pgitem);
        typeItem(QStringLiteral("1"), QStringLiteral("1"));
        view->pgframe1->setCurrentWidget(view->pghead);
        box("Ctldeclplace1")->setFocus(Qt::OtherFocusReason);
        keyAtFocus(Qt::Key_S, Qt::ControlModifier);
        ASSERT_FALSE(editor->lupdated()) << messages.join(QLatin1Char('\n')).toStdString();
        const QString stored = this->stored(QStringLiteral("SELECT guaacccode FROM gdhead WHERE uq_id = ?"),
                                            {Value::text(text(cur(HEAD), "uq_id"))});
        EXPECT_TRUE(base::isSealedSecret(stored)) << stored.toStdString();
        EXPECT_EQ(base::openSecret(stored).value_or(QStringLiteral("(does not open)")), c.code);
        EXPECT_EQ(shown("Ctlgua1", "fldacccode"), QStringLiteral("****"));
    }
}

TEST_P(DeclarationLookups, FFiveInTheTariffCellPositionsTheLookupByPrefixWithoutReadingItsRowsAgain)
{
    comptest::lookuprecords() = {record({{"tarbr", "0101210000"}}), record({{"tarbr", "2204210000"}}),
                                 record({{"tarbr", "2204290000"}}), record({{"tarbr", "2402209000"}})};
    openNew();
    component::xgrdstd2 *grid = view->view->editor->Ctlitemguaamtcalc->grddata;
    struct Case {
        const char *typed;
        int row; // the lookup's position after F5
    } cases[] = {
        {"22042", 1}, // the first that begins with the text
        {"2402", 3},
        {"2204 ", 1},  // trailing blanks ignored
        {"9999", 0},   // none begins with it: the first row
        {"", 0},       // nothing typed: the first row
        {"0101", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(grid->activateCell(0, 3));
        grid->edit(grid->currentIndex());
        auto *cell = qobject_cast<component::xtxtstd2 *>(grid->column(4)->control());
        ASSERT_NE(cell, nullptr);
        cell->setText(QString::fromLatin1(c.typed));
        calllog().clear();
        transittest::key(cell, Qt::Key_F5);
        QApplication::processEvents();
        auto *lookup = qobject_cast<FixtureLookup *>(cell->getlookup(QStringLiteral("view")));
        ASSERT_NE(lookup, nullptr);
        EXPECT_EQ(lookup->current(), c.row) << calllog().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(calllog().contains(QStringLiteral("RELOAD"))) << calllog().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(calllog().join(QLatin1Char('|')).contains(QStringLiteral("filterdata")));
        lookup->hide();
    }
    // The lookup's rows held when it was made serve every F5: a row added later is not seen.
    comptest::lookuprecords().push_back(record({{"tarbr", "0000000001"}}));
    auto *cell = qobject_cast<component::xtxtstd2 *>(grid->column(4)->control());
    ASSERT_NE(cell, nullptr);
    cell->setText(QStringLiteral("0000"));
    transittest::key(cell, Qt::Key_F5);
    auto *lookup = qobject_cast<FixtureLookup *>(cell->getlookup(QStringLiteral("view")));
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->current(), 0);
}

/// The message boxes the calculator shows, caught.
class CaughtBoxes : public base::NoticeSink {
public:
    void showMessage(const QString &, bool) override {}
    void clearMessage() override {}
    void messageBox(const QString &text) override { boxes << text; }
    QStringList boxes;
};

TEST_P(DeclarationLookups, TheTariffNumberAsksOncePerChange)
{
    CaughtBoxes caught;
    base::ScopedNoticeSink sink(&caught);
    openNew();
    component::xgrdstd2 *grid = view->view->editor->Ctlitemguaamtcalc->grddata;
    auto enter = [&]() -> component::xtxtstd2 * {
        EXPECT_TRUE(grid->activateCell(0, 3));
        grid->edit(grid->currentIndex());
        return qobject_cast<component::xtxtstd2 *>(grid->column(4)->control());
    };
    auto leave = [&](component::xtxtstd2 *cell) {
        QMetaObject::invokeMethod(cell, "Valid");
        QApplication::processEvents();
    };
    auto asked = [&](const QString &number) {
        return int(caught.boxes.filter(QStringLiteral("Tarifni broj %1 nije u carinskoj tarifi").arg(number)).size());
    };
    component::xtxtstd2 *cell = enter();
    ASSERT_NE(cell, nullptr);
    typeInto(cell, QStringLiteral("9999999999"), false);
    leave(cell);
    EXPECT_EQ(asked(QStringLiteral("9999999999")), 1) << caught.boxes.join(QLatin1Char('\n')).toStdString();
    // Left again without a change: no question.
    cell = enter();
    leave(cell);
    cell = enter();
    leave(cell);
    EXPECT_EQ(asked(QStringLiteral("9999999999")), 1);
    // Another number: asked once more.
    cell = enter();
    typeInto(cell, QStringLiteral("8888888888"), false);
    leave(cell);
    EXPECT_EQ(asked(QStringLiteral("8888888888")), 1);
    EXPECT_EQ(text(cur(QStringLiteral("CA__GDITEMGUAAMTCALC")), "tar_br"), QStringLiteral("8888888888"));
}

COMPONENT_TEST_ON_BOTH_ENGINES(DeclarationLookups);

} // namespace
