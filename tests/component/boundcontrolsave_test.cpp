// Field controls in a component window: an invalid value refuses Ctrl+S, a revert makes the
// control clean again so the next save is accepted, and untouched controls never refuse it.

#include "boundcontrolfixtures.h"
#include "componenttestsupport.h"

#include "component/model.h"
#include "component/xchkstd2.h"
#include "component/xedtstd2.h"
#include "component/xfrmstd2.h"
#include "component/xtxtstd2.h"

#include "engine/cursor.h"
#include "engine/runtimeerror.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

using component::ParamObject;
using component::ParamRef;
using engine::Value;
namespace colour = component::statecolour;

namespace comptest {
namespace {

// Drives a component window over one stored row of osobe and checks what Ctrl+S writes back. SetUp
// builds a model with one data source, puts it in a window and binds four controls to columns of
// that source. The tests then change a control, let Valid judge it, send Ctrl+S or Ctrl+R, and
// compare the control's colour with the row read back by SQL. The model and the window must exist
// before the controls are bound, and the window must go before the lookup setup and the database
// session it was built on.
class BoundControlSave : public ComponentDbTest {
protected:
    void SetUp() override
    {
        ComponentDbTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the code below would go on with no connected database.
        if (HasFatalFailure()) return;
        registerLookupRoads();
        // This flag is static and outlives a test, so it is set here rather than relied on.
        FixtureFactory::refuse = false;
        // The stored texts Horvat and prva are not among these records, so a save accepted while
        // they are shown proves that an unchanged value is not held against the lookup.
        setLookupRecords({{1, "AB2"}, {2, "AB1"}});
        lookups = std::make_unique<LookupSetup>(
            std::vector<LookupRow>{{QStringLiteral("ROBA"), QString(), QStringLiteral("roba"), QStringLiteral("fixturefactory"),
                                    QStringLiteral("fixturemod")}},
            std::vector<std::pair<QString, QString>>{});
        run(QStringLiteral("INSERT INTO osobe (uq_id, cguid, prezime, iznos, aktivan, napomena) VALUES (1, 'G1', 'Horvat', 1, 1, 'prva')"));
        previousHandler = engine::setRuntimeErrorHandler([this](const QString &m) { reported << m; });

        auto *model = new component::xdestd2;
        component::refintrule root;
        root.Slave = QStringLiteral("CA__OSOBE");
        model->configdata.RefIntRules.push_back(root);
        auto params = ParamObject::create();
        params->set(QStringLiteral("Autoconfig"), Value::logical(true));
        model->Init(params.get());
        component::datasourceentry e;
        e.alias = QStringLiteral("CA__OSOBE");
        // release() ends the unique_ptr's ownership, so the adapter outlives this statement and
        // the fixture does not delete it.
        e.adapter = makeAdapter(configFor(QStringLiteral("osobe"))).release();
        model->adddatasource(e);

        window = new component::xfrmstd2;
        window->setmodel(model);
        const QString mustBeInLookup = QStringLiteral("LOOKUP_ID=ROBA\nLOOKUP_RETFLD=sifra\nMUSTBEINLOOKUP=.T.");
        prezime = bind<component::xtxtstd2>(QStringLiteral("ca__osobe.prezime"), mustBeInLookup);
        iznos = bind<component::xtxtstd2>(QStringLiteral("ca__osobe.iznos"), QStringLiteral("CANBEEMPTY=.T."));
        napomena = bind<component::xedtstd2>(QStringLiteral("ca__osobe.napomena"), mustBeInLookup);
        // An unticked box counts as empty here, so .F. is what makes unticking it invalid.
        aktivan = bind<component::xchkstd2>(QStringLiteral("ca__osobe.aktivan"), QStringLiteral("CANBEEMPTY=.F."));
        for (component::BoundControl *c : std::initializer_list<component::BoundControl *>{prezime, iznos, napomena, aktivan})
            c->readsource();
    }
    void TearDown() override
    {
        delete window;
        // deleteLater requests left by the window are carried out now, while the database session
        // is still open.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        lookups.reset();
        // The installed handler captures this, so it must not stay in place once the fixture is
        // destroyed.
        engine::setRuntimeErrorHandler(previousHandler);
        ComponentDbTest::TearDown();
    }

    template <class T> T *bind(const QString &source, const QString &ini)
    {
        auto *c = new T(window);
        c->ControlSource = source;
        // The settings object is a temporary that lives until the end of this statement, long
        // enough for the Init call.
        c->Init(settings(ini).get());
        return c;
    }

    /// A key with Ctrl, sent where the window's key map takes it.
    void ctrl(Qt::Key key, QWidget *to = nullptr)
    {
        // The event can live on the stack because sendEvent returns only after it has been
        // handled.
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(to ? to : window, &press);
    }
    static void type(component::xtxtstd2 *box, const QString &text)
    {
        box->setText(text);
        // Reports the change as typing would but leaves Valid uncalled, so a test can look at the
        // state between the two.
        box->InteractiveChange();
    }
    Value storedValue(const char *field)
    {
        // Reads the table itself, so a change still waiting in the window does not show up here.
        const auto r = rows(QStringLiteral("SELECT %1 FROM osobe WHERE uq_id = 1").arg(QString::fromLatin1(field)));
        return r.empty() ? Value() : r[0][0];
    }
    // Trailing blanks are cut so that a padded character column compares equal to the plain text.
    QString stored(const char *field) { return engine::rtrim(engine::valueText(storedValue(field))); }

    std::unique_ptr<LookupSetup> lookups;
    component::xfrmstd2 *window = nullptr;
    component::xtxtstd2 *prezime = nullptr;
    component::xtxtstd2 *iznos = nullptr;
    component::xedtstd2 *napomena = nullptr;
    component::xchkstd2 *aktivan = nullptr;
    QStringList reported;
    engine::RuntimeErrorHandler previousHandler;
};

TEST_P(BoundControlSave, ARedTextBoxRefusesTheSaveUntilARevertMakesItBlackAgain)
{
    type(prezime, QStringLiteral("Nepoznat"));
    prezime->Valid();
    ASSERT_EQ(prezime->ForeColor, colour::Red);
    EXPECT_TRUE(window->lupdated());

    ctrl(Qt::Key_S);
    EXPECT_EQ(stored("prezime"), QStringLiteral("Horvat")) << "refused";
    // The refused save keeps the change pending; nothing is lost until the revert.
    EXPECT_TRUE(window->lupdated());

    ctrl(Qt::Key_R);
    EXPECT_FALSE(window->lupdated());
    EXPECT_EQ(prezime->ForeColor, colour::Black);
    EXPECT_TRUE(prezime->valueisvalid);
    EXPECT_EQ(prezime->text(), QStringLiteral("Horvat")) << "the reverted value is shown";

    // The invalid value is gone: a valid change elsewhere is saved. Untouched memo and logical
    // fields never refuse it.
    type(iznos, QStringLiteral("12,5"));
    // The decimal comma is parsed on the way: 12,5 typed over the stored 1 comes back as the
    // number 12.5.
    iznos->Valid();
    ctrl(Qt::Key_S);
    EXPECT_EQ(storedValue("iznos").toNumber(), 12.5) << str(reported.join(QStringLiteral(" | ")));
    EXPECT_FALSE(window->lupdated());
    EXPECT_EQ(iznos->ForeColor, colour::Black);
}

TEST_P(BoundControlSave, ARedEditBoxOrCheckBoxRefusesTheSaveLikeATextBox)
{
    // With everything selected, the insertion replaces prva instead of adding to it.
    napomena->selectAll();
    napomena->insertPlainText(QStringLiteral("nije u šifrarniku"));
    napomena->Valid();
    ASSERT_EQ(napomena->ForeColor, colour::Red);
    ctrl(Qt::Key_S);
    EXPECT_EQ(stored("napomena"), QStringLiteral("prva")) << "refused";

    // Clears the memo's error first, so the second refusal below can come only from the check box.
    ctrl(Qt::Key_R);
    EXPECT_EQ(napomena->ForeColor, colour::Black);
    EXPECT_EQ(napomena->toPlainText(), QStringLiteral("prva"));

    // A check box that must stay ticked, unticked: red, and the save is refused too.
    aktivan->click();
    aktivan->Valid();
    ASSERT_EQ(aktivan->ForeColor, colour::Red);
    ctrl(Qt::Key_S);
    EXPECT_EQ(stored("aktivan"), QStringLiteral(".T.")) << "refused";
    ctrl(Qt::Key_R);
    EXPECT_EQ(aktivan->ForeColor, colour::Black);
    EXPECT_TRUE(aktivan->valueisvalid);
}

TEST_P(BoundControlSave, AValueTypedWithTheFocusStillInTheFieldIsValidatedBeforeTheSave)
{
    window->show();
    prezime->setFocus();
    type(prezime, QStringLiteral("Nepoznat"));
    // Green is the changed but not yet validated state; the test never calls Valid itself, so the
    // red after Ctrl+S must come from the save.
    ASSERT_EQ(prezime->ForeColor, colour::Green);
    ctrl(Qt::Key_S, prezime);
    EXPECT_EQ(prezime->ForeColor, colour::Red);
    EXPECT_EQ(stored("prezime"), QStringLiteral("Horvat")) << "refused";

    // No revert this time: typing a value from the lookup records over the refused one is enough
    // for the next save to pass.
    type(prezime, QStringLiteral("AB1"));
    ctrl(Qt::Key_S, prezime);
    EXPECT_EQ(stored("prezime"), QStringLiteral("AB1")) << str(reported.join(QStringLiteral(" | ")));
}

INSTANTIATE_TEST_SUITE_P(Engines, BoundControlSave, ::testing::Values(std::string("sqlite")), dbtest::engineCaseName);

} // namespace
} // namespace comptest
