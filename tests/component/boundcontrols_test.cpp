// The data-bound field controls: where their settings come from, the order of their
// validation, autocomplete, lookup templates, the roads to a lookup component, F5 and the
// choice taken back, and the colour of each state.

#include "boundcontrolfixtures.h"

#include "component/fieldcontrols.h"
#include "component/plainbound.h"
#include "component/xcbostd2.h"
#include "component/xchkstd2.h"
#include "component/xedtstd2.h"
#include "component/xtxtstd2.h"

#include "engine/cursor.h"
#include "engine/runtimeerror.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <functional>

using component::BoundControl;
using component::kLookupData;
using component::kLookupView;
using component::ParamObject;
using component::ParamRef;
using engine::Value;
namespace colour = component::statecolour;

namespace comptest {
namespace {

/// A control whose hooks write to the log: the members of the lookup result they receive.
template <class Base> class Logged : public Base {
public:
    using Base::Base;
    // The answer datavalid gives after logging. With true the hook turns nothing down, so a
    // refusal comes from the rules that run before it: empty, lookup or uniqueness.
    bool datavalidAnswer = true;
    void dataconvert() override { calllog() << QStringLiteral("dataconvert"); }
    // The log line holds the names of the members in the lookup result, so a test can tell an
    // empty result ("datavalid") from a single field ("datavalid sifra") and from a whole record
    // ("datavalid naziv,sifra,uq_id").
    bool datavalid(const ParamObject &r) override
    {
        calllog() << QStringLiteral("datavalid") + names(r);
        return datavalidAnswer;
    }
    // Runs after datavalid in each accepted validation the tests log, so one "updateruledobjects"
    // entry stands for one completed validation. The once-per-change test counts these entries.
    bool updateruledobjects(const ParamObject &r) override
    {
        calllog() << QStringLiteral("updateruledobjects") + names(r);
        return true;
    }

private:
    // Joins the member names in the order members() gives them, in lower case, with a leading
    // blank. An empty result adds nothing, not even the blank, because the logs are compared as
    // exact strings.
    static QString names(const ParamObject &r)
    {
        QStringList n;
        for (const ParamObject::Member &m : r.members()) n << m.name.toLower();
        return n.isEmpty() ? QString() : QLatin1Char(' ') + n.join(QLatin1Char(','));
    }
};

using Txt = Logged<component::xtxtstd2>;
using Cbo = Logged<component::xcbostd2>;
using Edt = Logged<component::xedtstd2>;
using Chk = Logged<component::xchkstd2>;

// Selects a control in the table-driven tests. make() turns it into a class, a bound field and,
// for the combo box, a list of items.
enum class Kind { Txt, Cbo, Edt, Chk };
// Names the control in failure messages, since one test body runs for several kinds. The return
// after the switch gives the function a value on the path that no enumerator takes.
const char *kindName(Kind k)
{
    switch (k) {
    case Kind::Txt: return "xtxtstd2";
    case Kind::Cbo: return "xcbostd2";
    case Kind::Edt: return "xedtstd2";
    case Kind::Chk: return "xchkstd2";
    }
    return "";
}

// The smallest settings that lead to the fixture factory's lookup, row ROBA, and return its field
// sifra. The closing newline matters: tests append further name=value lines directly, as in
// kLookups + "AUTOCOMPLETE=.T.".
const QString kLookups = QStringLiteral("LOOKUP_ID=ROBA\nLOOKUP_RETFLD=sifra\n");

// Gives each test a data session with one blank record, lookup rows and templates, and a parent
// that owns the controls. Nearly every check compares the shared call log, the control's state and
// the bound field after one action.
class BoundControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration comes before any control or lookup is made, because the lookup roads find
        // their forms and classes by name in the registry.
        component::registerFieldControlClasses();
        registerLookupRoads();
        // A static switch that one test turns on and does not turn off again. Resetting it here
        // keeps that factory refusal out of the tests that run afterwards.
        FixtureFactory::refuse = false;
        calllog().clear();
        // Lookup order is not alphabetical: a prefix completes to the first in this order.
        setLookupRecords({{1, "AB2"}, {2, "AB1"}, {3, "XY"}});
        // The first table holds lookup rows by id: ROBA goes through the factory, FORMA and 101
        // open a window by name, KLASA names a library class, and NEMA names a window that is not
        // registered. The second holds templates by name, whose name=value lines are laid over a
        // link's settings.
        lookups = std::make_unique<LookupSetup>(
            std::vector<LookupRow>{
                {QStringLiteral("ROBA"), QString(), QStringLiteral("bilo sto"), QStringLiteral("fixturefactory"), QStringLiteral("fixturemod")},
                {QStringLiteral("FORMA"), QStringLiteral("frmfixture"), QString(), QString(), QString()},
                {QStringLiteral("KLASA"), QStringLiteral("fixlib.lookups.lookupclass"), QString(), QString(), QString()},
                {QStringLiteral("101"), QStringLiteral("frmfixture"), QString(), QString(), QString()},
                {QStringLiteral("NEMA"), QStringLiteral("frmnepostoji"), QString(), QString(), QString()},
            },
            std::vector<std::pair<QString, QString>>{
                {QStringLiteral("DEFAULT"), QStringLiteral("showmode=D\nstartmode=S")},
                {QStringLiteral("SIFRE"), QStringLiteral("retfld=sifra\nretmode=RC\nextra=1")},
                {QStringLiteral("POLJE"), QStringLiteral("retmode=FLD")},
            });
        // Must be in place before a control is made: a control binds to the session that is
        // current at that time, as the test with a session of its own shows.
        guard = std::make_unique<engine::SessionGuard>(session);
        // One field for each sort of binding: sifra is text of at most ten characters, opis a memo
        // without that limit, aktivan a logical value for the check box. The alias carries the
        // prefix ca__, while the dictionary entries use the bare table name roba.
        engine::Cursor *c = session.create(QStringLiteral("ca__roba"), QStringLiteral("sifra c(10), opis m, aktivan l"));
        ASSERT_NE(c, nullptr);
        // A record must exist before put() can replace a field in it and before a control has
        // something to read. Its fields start out blank.
        ASSERT_TRUE(c->append());
        parent = std::make_unique<FixtureParent>();
        // Runtime errors are collected rather than shown, so a test can count them. The previous
        // handler is kept because the replacement captures this fixture and must not stay
        // installed longer than the fixture lives.
        previousHandler = engine::setRuntimeErrorHandler([this](const QString &m) { reported << m; });
    }
    // Takes things down against the order of their use. The handler goes back first, then the
    // parent deletes its controls while the session they are bound to still exists, and only then
    // are the guard, the cursors and the lookup tables released.
    void TearDown() override
    {
        engine::setRuntimeErrorHandler(previousHandler);
        parent.reset();
        guard.reset();
        session.closeAll();
        lookups.reset();
        // Objects given to deleteLater wait for an event loop, and none runs between tests.
        // Delivering the deferred deletes here keeps leftover lookup components from reaching the
        // next test.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// A control of a kind on the fixture parent, bound as the kind's field is, made with the
    /// settings given (none: the control chooses its source itself).
    template <class T> T *make(const QString &source, ParamRef given = nullptr, const QString &comment = QString())
    {
        // The parent owns the control, so a test may leave it undeleted; TearDown then removes it
        // with the parent.
        auto *ctl = new T(parent.get());
        ctl->ControlSource = source;
        ctl->Comment = comment;
        // Init comes last because it picks the settings from what is already there: the object
        // given, else Comment, else the dictionary entry found through ControlSource. A property
        // set after it would take no part in that choice.
        ctl->Init(given.get());
        return ctl;
    }
    BoundControl *make(Kind kind, const QString &ini, const QString &comment = QString())
    {
        // Null and empty strings mean different things. A null string passes no settings object,
        // and the control looks for its own source; an empty string passes an object without
        // settings, which leaves the defaults and stops the search.
        ParamRef given = ini.isNull() ? nullptr : settings(ini);
        switch (kind) {
        case Kind::Txt: return make<Txt>(QStringLiteral("ca__roba.sifra"), given, comment);
        case Kind::Cbo: {
            auto *c = make<Cbo>(QStringLiteral("ca__roba.sifra"), given, comment);
            // Editable, so that the box can show and take text that is no list item, such as the
            // prefix "AB". The item "ZZ" is the reverse case: it is in the list but in no lookup
            // record, so a lookup rule can refuse it.
            c->setEditable(true);
            for (const char *item : {"AB2", "AB1", "XY", "ZZ"}) c->additem(QString::fromLatin1(item));
            return c;
        }
        case Kind::Edt: return make<Edt>(QStringLiteral("ca__roba.sifra"), given, comment);
        case Kind::Chk: return make<Chk>(QStringLiteral("ca__roba.aktivan"), given, comment);
        }
        return nullptr;
    }

    /// The bound record's field takes a value and the control shows it, as on a read.
    void put(BoundControl *ctl, const Value &v)
    {
        // The field name is the part after the period, so "ca__roba.sifra" gives "sifra". The
        // record is changed first and the control reads it afterwards, which counts as a read and
        // leaves the changed flag alone.
        QString field = ctl->ControlSource.section(QLatin1Char('.'), 1);
        // A failed assertion in a helper returns from the helper only; the calling test is marked
        // as failed but runs on.
        ASSERT_TRUE(session.cursor(QStringLiteral("ca__roba"))->replace(field, v));
        ctl->readsource();
    }
    // Reads the field from the fixture's session and not through the control. Comparing both shows
    // whether an edit really reached the record.
    Value field(const char *name) { return *session.cursor(QStringLiteral("ca__roba"))->value(QString::fromLatin1(name)); }
    // Drops trailing blanks, so "AB1" compares equal whether or not it comes padded to the width
    // of its field.
    static QString trimmedText(const Value &v) { return engine::rtrim(v.toText()); }

    /// The changed flag and the validation result a control holds.
    static bool isvalid(BoundControl *ctl) { return ctl->propertyValue(QStringLiteral("valueisvalid"))->toBool(); }

    // Declared before the guard and the parent. Members are destroyed in reverse order, so the
    // session outlives both even if SetUp stops early at a failed assertion.
    engine::DataSession session;
    std::unique_ptr<engine::SessionGuard> guard;
    std::unique_ptr<LookupSetup> lookups;
    std::unique_ptr<FixtureParent> parent;
    // Runtime error messages in the order they came. It needs no clearing, as the test framework
    // builds a new fixture object for each test.
    QStringList reported;
    engine::RuntimeErrorHandler previousHandler;
};

// --- where the settings come from ------------------------------------------------------------

TEST_F(BoundControlTest, SettingsComeFromTheParameterObjectElseTheCommentElseTheDataDictionary)
{
    // Each entry is table, field, property, value and type. The two bound fields, sifra and
    // aktivan, get the same three rules, so one expected row serves all four kinds. Only opis has
    // mustbeunique, which shows when the dictionary was asked through dbpropkey instead of the
    // bound field.
    lookups->addField(QStringLiteral("roba"), QStringLiteral("sifra"), QStringLiteral("lcanbeempty"), QStringLiteral(".F."), QStringLiteral("L"));
    lookups->addField(QStringLiteral("roba"), QStringLiteral("sifra"), QStringLiteral("lookup_id"), QStringLiteral("FORMA"), QStringLiteral("C"));
    lookups->addField(QStringLiteral("roba"), QStringLiteral("sifra"), QStringLiteral("lautocomplete"), QStringLiteral(".T."), QStringLiteral("L"));
    lookups->addField(QStringLiteral("roba"), QStringLiteral("sifra"), QStringLiteral("statusbartext"), QStringLiteral("Šifra robe"), QStringLiteral("C"));
    lookups->addField(QStringLiteral("roba"), QStringLiteral("aktivan"), QStringLiteral("lcanbeempty"), QStringLiteral(".F."), QStringLiteral("L"));
    lookups->addField(QStringLiteral("roba"), QStringLiteral("aktivan"), QStringLiteral("lookup_id"), QStringLiteral("FORMA"), QStringLiteral("C"));
    lookups->addField(QStringLiteral("roba"), QStringLiteral("aktivan"), QStringLiteral("lautocomplete"), QStringLiteral(".T."), QStringLiteral("L"));
    lookups->addField(QStringLiteral("roba"), QStringLiteral("opis"), QStringLiteral("mustbeunique"), QStringLiteral(".T."), QStringLiteral("L"));

    const struct Case {
        const char *what;
        const char *given; // null: no settings object
        const char *comment;
        // When set, it replaces the bound field as the key to the dictionary and is not merged
        // with it. "ROBA.OPIS" therefore yields unique alone, without the autocomplete or the id
        // FORMA that sifra has. Its capitals still match the entry written in lower case.
        const char *dbpropkey;
        bool canbeempty, autocomplete, unique;
        const char *id;
    } cases[] = {
        {"object given: neither comment nor dictionary", "MUSTBEUNIQUE=.T.", "LOOKUP_ID=KLASA", "", true, false, true, ""},
        {"empty object given: the defaults", "", "LOOKUP_ID=KLASA", "", true, false, false, ""},
        {"comment: the dictionary is not read", nullptr, "LOOKUP_ID=KLASA\nLCANBEEMPTY=.F.", "", false, false, false, "KLASA"},
        {"comment without name=value: no settings", nullptr, "ca__roba.sifra", "", true, false, false, ""},
        {"dictionary of the bound field", nullptr, "", "", false, true, false, "FORMA"},
        {"dictionary of the dbpropkey", nullptr, "", "ROBA.OPIS", true, false, true, ""},
        {"later of two names wins (LCANBEEMPTY after CANBEEMPTY)", "CANBEEMPTY=.F.\nLCANBEEMPTY=.T.", "", "", true, false, false, ""},
        {"later of two names wins (reversed)", "CANBEEMPTY=.T.\nLCANBEEMPTY=.F.", "", "", false, false, false, ""},
    };
    for (Kind kind : {Kind::Txt, Kind::Cbo, Kind::Edt, Kind::Chk}) {
        for (const Case &c : cases) {
            const std::string what = std::string(kindName(kind)) + ": " + c.what;
            BoundControl *ctl = nullptr;
            {
                // The dbpropkey is a design-time setting: it is there before Init.
                ParamRef given = c.given ? settings(QString::fromUtf8(c.given)) : nullptr;
                const QString source = kind == Kind::Chk ? QStringLiteral("ca__roba.aktivan") : QStringLiteral("ca__roba.sifra");
                // The controls are built here by hand and not with make(), because make() calls
                // Init before a test could set dbpropkey.
                QWidget *w = nullptr;
                switch (kind) {
                case Kind::Txt: w = new Txt(parent.get()); break;
                case Kind::Cbo: w = new Cbo(parent.get()); break;
                case Kind::Edt: w = new Edt(parent.get()); break;
                case Kind::Chk: w = new Chk(parent.get()); break;
                }
                // A cast across the class: the widget and BoundControl are separate bases of the
                // control, so it takes a dynamic_cast to get from one to the other.
                ctl = dynamic_cast<BoundControl *>(w);
                ctl->ControlSource = source;
                ctl->Comment = QString::fromUtf8(c.comment);
                ctl->dbpropkey = QString::fromUtf8(c.dbpropkey);
                ctl->Init(given.get());
            }
            EXPECT_EQ(ctl->rules.canbeempty, c.canbeempty) << what;
            EXPECT_EQ(ctl->rules.AutoComplete, c.autocomplete) << what;
            EXPECT_EQ(ctl->rules.mustbeunique, c.unique) << what;
            // One LOOKUP_ID serves both the hidden data link and the visible view link, so both
            // must show the same id, or a blank one where the source gave none.
            for (const QString &key : {kLookupData, kLookupView})
                EXPECT_EQ(trimmedText(ctl->lookuplink(key)->value(QStringLiteral("id"))), QString::fromLatin1(c.id)) << what;
            // Deletes through the QObject side, whose destructor is virtual. The control also
            // leaves its parent's child list, so the parent will not delete it a second time.
            delete ctl->asObject();
        }
    }
}

TEST_F(BoundControlTest, OtherSettingsSetPropertiesOfTheControlAndUnknownNamesAreIgnored)
{
    // Four kinds of name in one text: a property whose value is written in quotes and stored
    // without them, one that must also reach the widget's status tip, one that no control knows,
    // and one that belongs to the lookup links.
    auto *txt = make<Txt>(QStringLiteral("ca__roba.sifra"),
                          settings(QStringLiteral("INPUTMASK=\"999\"\nStatusBarText=Unesite šifru\nNEPOZNATO=1\nLOOKUP_TEMPLATE=SIFRE")));
    EXPECT_EQ(txt->InputMask, QStringLiteral("999"));
    EXPECT_EQ(txt->StatusBarText, QStringLiteral("Unesite šifru"));
    EXPECT_EQ(txt->statusTip(), QStringLiteral("Unesite šifru"));
    EXPECT_FALSE(txt->hasNamedProperty(QStringLiteral("NEPOZNATO")));
    EXPECT_EQ(txt->lookuplink(kLookupView)->value(QStringLiteral("template")).toText(), QStringLiteral("SIFRE"));
    // The dictionary's "ninsertpoint" is no setting of the control.
    lookups->addField(QStringLiteral("roba"), QStringLiteral("sifra"), QStringLiteral("ninsertpoint"), QStringLiteral("3"), QStringLiteral("N"));
    // Made without a settings object or a comment, so this control does read the dictionary. The
    // first one had an object and would not have looked there.
    auto *other = make<Txt>(QStringLiteral("ca__roba.sifra"));
    EXPECT_FALSE(other->hasNamedProperty(QStringLiteral("ninsertpoint")));
}

// --- the order of the validation --------------------------------------------------------------

TEST_F(BoundControlTest, EachControlValidatesInItsOwnOrder)
{
    const QString lookup = kLookups;
    const struct Case {
        const char *what;
        Kind kind;
        QString ini;
        Value value;
        // The answer the fixture parent gives when asked through chkisunique. It matters only if
        // the validation gets that far: the unticked check box has false here and is still valid,
        // because an allowed empty value is not checked for uniqueness.
        bool unique;
        bool valid;
        // The exact calls in their exact order. "create data" and "parseparam" appear only where
        // the validation first needs the lookup. "filterdata", "RELOAD" and "finddata" make up one
        // search, with FLD for an exact value and PART for a prefix. "getdata" names the return
        // mode, or "-" when the link has none.
        QStringList log;
    } cases[] = {
        {"text box, found", Kind::Txt, lookup + "MUSTBEUNIQUE=.T.", Value::text("AB1"), true, true,
         {"dataconvert", "create data", "parseparam", "filterdata FLD sifra=AB1", "RELOAD", "finddata FLD sifra=AB1",
          "chkisunique ca__roba.sifra", "getdata FLD", "datavalid sifra", "updateruledobjects sifra"}},
        {"text box, not in lookup: no uniqueness, no hooks", Kind::Txt, lookup + "MUSTBEINLOOKUP=.T.\nMUSTBEUNIQUE=.T.",
         Value::text("QQ"), true, false,
         {"dataconvert", "create data", "parseparam", "filterdata FLD sifra=QQ", "RELOAD", "finddata FLD sifra=QQ"}},
        {"text box, not unique", Kind::Txt, lookup + "MUSTBEUNIQUE=.T.", Value::text("QQ"), false, false,
         {"dataconvert", "create data", "parseparam", "filterdata FLD sifra=QQ", "RELOAD", "finddata FLD sifra=QQ",
          "chkisunique ca__roba.sifra"}},
        {"text box, empty allowed: hooks with an empty result", Kind::Txt, lookup + "MUSTBEUNIQUE=.T.", Value::text(""), true,
         true, {"dataconvert", "datavalid", "updateruledobjects"}},
        {"text box, empty refused", Kind::Txt, lookup + "CANBEEMPTY=.F.", Value::text(""), true, false, {"dataconvert"}},
        {"combo box, found: no result without retmode", Kind::Cbo, lookup + "MUSTBEUNIQUE=.T.", Value::text("AB1"), true, true,
         {"dataconvert", "create data", "parseparam", "filterdata FLD sifra=AB1", "RELOAD", "finddata FLD sifra=AB1",
          "chkisunique ca__roba.sifra", "getdata -", "datavalid", "updateruledobjects"}},
        {"combo box, autocomplete runs for an empty value", Kind::Cbo, lookup + "AUTOCOMPLETE=.T.", Value::text(""), true, true,
         {"dataconvert", "create data", "parseparam", "filterdata FLD sifra=", "RELOAD", "finddata FLD sifra=",
          "filterdata PART sifra=", "RELOAD", "finddata PART sifra=", "getdata -", "datavalid", "updateruledobjects"}},
        {"edit box: uniqueness before the lookup", Kind::Edt, lookup + "MUSTBEUNIQUE=.T.", Value::text("AB1"), true, true,
         {"dataconvert", "chkisunique ca__roba.sifra", "create data", "parseparam", "filterdata FLD sifra=AB1", "RELOAD",
          "finddata FLD sifra=AB1", "getdata -", "datavalid", "updateruledobjects"}},
        {"edit box, not unique: no lookup", Kind::Edt, lookup + "MUSTBEUNIQUE=.T.", Value::text("AB1"), false, false,
         {"dataconvert", "chkisunique ca__roba.sifra"}},
        {"edit box, empty refused after the lookup is searched", Kind::Edt, lookup + "CANBEEMPTY=.F.", Value::text(""), true,
         false, {"dataconvert", "create data", "parseparam", "filterdata FLD sifra=", "RELOAD", "finddata FLD sifra="}},
        {"edit box, not in lookup", Kind::Edt, lookup + "MUSTBEINLOOKUP=.T.", Value::text("QQ"), true, false,
         {"dataconvert", "create data", "parseparam", "filterdata FLD sifra=QQ", "RELOAD", "finddata FLD sifra=QQ"}},
        {"edit box, empty allowed", Kind::Edt, lookup + "MUSTBEUNIQUE=.T.", Value::text(""), true, true,
         {"dataconvert", "datavalid", "updateruledobjects"}},
        {"check box, ticked and unique", Kind::Chk, QStringLiteral("MUSTBEUNIQUE=.T."), Value::logical(true), true, true,
         {"dataconvert", "chkisunique ca__roba.aktivan", "datavalid", "updateruledobjects"}},
        {"check box, unticked counts as empty", Kind::Chk, QStringLiteral("MUSTBEUNIQUE=.T."), Value::logical(false), false,
         true, {"dataconvert", "datavalid", "updateruledobjects"}},
        {"check box, unticked refused", Kind::Chk, QStringLiteral("CANBEEMPTY=.F."), Value::logical(false), true, false,
         {"dataconvert"}},
    };
    for (const Case &c : cases) {
        // A new control for each case, so that each log shows the lookup being made at its first
        // use and no state carries over.
        BoundControl *ctl = make(c.kind, c.ini);
        put(ctl, c.value);
        parent->unique = c.unique;
        // Cleared after the control is made and its value read, so the log holds the calls of
        // procdataentry alone.
        calllog().clear();
        EXPECT_EQ(ctl->procdataentry(), c.valid) << c.what;
        EXPECT_EQ(calllog(), c.log) << c.what << "\n got: " << str(calllog().join(QStringLiteral(" | ")));
        // An accepted value is black here because put() is a read and nothing counts as changed.
        // After a real change the text box would stay blue instead.
        EXPECT_EQ(ctl->ForeColor, c.valid ? colour::Black : colour::Red) << c.what;
        delete ctl->asObject();
    }
}

TEST_F(BoundControlTest, WithoutALookupRowTheLookupRulesHaveNoEffectExceptInTheEditBox)
{
    // No row NEPOSTOJI was set up, so no lookup component can be made. The text box and the combo
    // box then accept "QQ" in spite of MUSTBEINLOOKUP, and only the edit box refuses it. The check
    // box is left out, as it has nothing to look up.
    for (Kind kind : {Kind::Txt, Kind::Cbo, Kind::Edt}) {
        BoundControl *ctl = make(kind, QStringLiteral("LOOKUP_ID=NEPOSTOJI\nLOOKUP_RETFLD=sifra\nMUSTBEINLOOKUP=.T.\nAUTOCOMPLETE=.T."));
        put(ctl, Value::text("QQ"));
        calllog().clear();
        // The edit box's own flow refuses a value that must be in a lookup it does not have.
        EXPECT_EQ(ctl->procdataentry(), kind != Kind::Edt) << kindName(kind);
        EXPECT_EQ(trimmedText(ctl->value()), QStringLiteral("QQ")) << kindName(kind);
        EXPECT_EQ(ctl->getlookup(QStringLiteral("data")), nullptr);
        EXPECT_FALSE(ctl->lcanproclookup);
        delete ctl->asObject();
    }
}

TEST_F(BoundControlTest, UniquenessIsRefusedWithoutAParentThatAnswers)
{
    for (Kind kind : {Kind::Txt, Kind::Edt, Kind::Chk}) {
        // Declared before the control and made its parent, so the control is deleted along with it
        // at the end of each round; that is why this loop has no delete of its own.
        QWidget holder; // a parent without chkisunique
        BoundControl *ctl = make(kind, QStringLiteral("MUSTBEUNIQUE=.T."));
        ctl->asObject()->setParent(&holder);
        put(ctl, kind == Kind::Chk ? Value::logical(true) : Value::text("AB1"));
        EXPECT_FALSE(ctl->procdataentry()) << kindName(kind);
        // The same control with an empty value passes, because the rule for empty values comes
        // before the question to the parent. For the check box, unticked is the empty value.
        put(ctl, kind == Kind::Chk ? Value::logical(false) : Value::text(""));
        EXPECT_TRUE(ctl->procdataentry()) << kindName(kind) << ": an allowed empty value";
    }
}

// --- autocomplete ----------------------------------------------------------------------------

TEST_F(BoundControlTest, AutocompleteKeepsAnExactValueAndCompletesAPrefixToTheFirstInLookupOrder)
{
    const QString ac = kLookups + "AUTOCOMPLETE=.T.\n";
    const struct Case {
        const char *what;
        Kind kind;
        QString ini;
        // Put into the field and read by the control, not entered by key. Completion therefore
        // works on the value at validation time, whether or not a user changed it.
        const char *typed;
        // Expected in the control and in the bound field alike. "AB" becomes "AB2" because record
        // 1 comes before "AB1" in lookup order. An empty text is a prefix of every record, so
        // where it is searched it also ends at the first record, "AB2".
        const char *result;
    } cases[] = {
        {"text box, exact value stays", Kind::Txt, ac, "AB1", "AB1"},
        {"text box, prefix: first in lookup order", Kind::Txt, ac, "AB", "AB2"},
        {"text box, no record starts with it", Kind::Txt, ac, "Q", "Q"},
        {"text box, empty is not completed", Kind::Txt, ac, "", ""},
        {"combo box, no retmode: unchanged", Kind::Cbo, ac, "AB", "AB"},
        {"combo box, template retmode FLD", Kind::Cbo, ac + "LOOKUP_TEMPLATE=POLJE", "AB", "AB2"},
        {"combo box, exact value stays", Kind::Cbo, ac + "LOOKUP_TEMPLATE=POLJE", "AB1", "AB1"},
        {"combo box, empty is completed too", Kind::Cbo, ac + "LOOKUP_TEMPLATE=POLJE", "", "AB2"},
        {"edit box, without the record's uq_id: unchanged", Kind::Edt, ac, "AB", "AB"},
        {"edit box, template retmode RC", Kind::Edt, ac + "LOOKUP_TEMPLATE=SIFRE", "AB", "AB2"},
        {"edit box, exact value stays", Kind::Edt, ac + "LOOKUP_TEMPLATE=SIFRE", "AB1", "AB1"},
        {"edit box, allowed empty is not searched", Kind::Edt, ac + "LOOKUP_TEMPLATE=SIFRE", "", ""},
        {"edit box, refused empty is completed", Kind::Edt, ac + "LOOKUP_TEMPLATE=SIFRE\nCANBEEMPTY=.F.", "", "AB2"},
    };
    for (const Case &c : cases) {
        BoundControl *ctl = make(c.kind, c.ini);
        put(ctl, Value::text(QString::fromLatin1(c.typed)));
        // Valid in each case, even for "Q", which matches no record: autocomplete alone does not
        // demand that a value be in the lookup. That takes MUSTBEINLOOKUP.
        EXPECT_TRUE(ctl->procdataentry()) << c.what;
        EXPECT_EQ(trimmedText(ctl->value()), QString::fromLatin1(c.result)) << c.what;
        EXPECT_EQ(trimmedText(field("sifra")), QString::fromLatin1(c.result)) << c.what << ": the bound field";
        // The flag must be down again when the validation returns, in the cases that write a
        // completed value and in those that leave the value alone.
        EXPECT_FALSE(ctl->ldontprocessprogrammaticchangeevent) << c.what;
        delete ctl->asObject();
    }
}

TEST_F(BoundControlTest, TheEditBoxValidatesTheCompletedValueInsideItsValidation)
{
    auto *edt = static_cast<Edt *>(make(Kind::Edt, kLookups + "AUTOCOMPLETE=.T.\nLOOKUP_TEMPLATE=SIFRE"));
    put(edt, Value::text("AB"));
    calllog().clear();
    EXPECT_TRUE(edt->procdataentry());
    // "AB" has no exact match, so the prefix search finds record 1, "AB2". Its uq_id is read with
    // mode RC and used to find the record once more. Writing "AB2" then starts a complete inner
    // validation, and the outer one still ends with its own hooks. Both hooks thus run twice for
    // one completion, and the lookup is made only once.
    const QStringList expected{
        "dataconvert", "create data", "parseparam", "filterdata FLD sifra=AB", "RELOAD", "finddata FLD sifra=AB",
        "filterdata PART sifra=AB", "RELOAD", "finddata PART sifra=AB", "getdata RC", "finddata FLD UQ_ID=1", "getdata RC",
        // the completed value, validated as a change by code
        "dataconvert", "filterdata FLD sifra=AB2", "RELOAD", "finddata FLD sifra=AB2", "getdata RC",
        "datavalid naziv,sifra,uq_id", "updateruledobjects naziv,sifra,uq_id",
        // the end of the outer validation
        "datavalid naziv,sifra,uq_id", "updateruledobjects naziv,sifra,uq_id"};
    EXPECT_EQ(calllog(), expected) << str(calllog().join(QStringLiteral(" | ")));
    EXPECT_GT(parent->reported, 0) << "the completion is reported as a change";
}

// --- templates -------------------------------------------------------------------------------

TEST_F(BoundControlTest, ALinkWithoutTemplateGetsDefaultOnlyInTheTextBox)
{
    const struct Case {
        Kind kind;
        const char *extra;
        // DEFAULT brings showmode=D, so this member shows whether a template was applied. The text
        // box takes DEFAULT when no template is named; a template given as an empty string counts
        // as named and brings nothing. The other kinds take DEFAULT only when asked to.
        const char *showmode; // null: stays null
    } cases[] = {
        {Kind::Txt, "", "D"},
        {Kind::Txt, "LOOKUP_TEMPLATE=\"\"", nullptr},
        {Kind::Cbo, "", nullptr},
        {Kind::Edt, "", nullptr},
        {Kind::Chk, "", nullptr},
        {Kind::Cbo, "LOOKUP_TEMPLATE=DEFAULT", "D"},
    };
    for (const Case &c : cases) {
        const std::string what = std::string(kindName(c.kind)) + " " + c.extra;
        BoundControl *ctl = make(c.kind, kLookups + QString::fromLatin1(c.extra));
        ASSERT_NE(ctl->getlookup(QStringLiteral("view")), nullptr) << what;
        // Only the visible lookup was opened, but the template's settings are expected on both
        // links.
        for (const QString &key : {kLookupData, kLookupView}) {
            const Value v = ctl->lookuplink(key)->value(QStringLiteral("showmode"));
            if (c.showmode) {
                EXPECT_EQ(v.toText(), QString::fromLatin1(c.showmode)) << what;
            } else {
                EXPECT_TRUE(v.isNull()) << what;
            }
        }
        auto *view = static_cast<FixtureLookup *>(ctl->linkObject(kLookupView));
        // A null link setting is left out of what the component receives, instead of being passed
        // as null; hence the check for presence and not for a value.
        EXPECT_EQ(view->received.has(QStringLiteral("ShowMode")), c.showmode != nullptr) << what;
        delete ctl->asObject();
    }
}

TEST_F(BoundControlTest, ATemplateOverridesTheLinkSettingsAndAddsItsOwn)
{
    // The link asks for naziv and the template says sifra, so the result shows which one wins. The
    // member extra is not among the link settings given here and can come only from the template.
    auto *txt = make<Txt>(QStringLiteral("ca__roba.sifra"),
                          settings(QStringLiteral("LOOKUP_ID=ROBA\nLOOKUP_RETFLD=naziv\nLOOKUP_TEMPLATE=SIFRE")));
    ASSERT_NE(txt->getlookup(QStringLiteral("data")), nullptr);
    for (const QString &key : {kLookupData, kLookupView}) {
        const ParamRef link = txt->lookuplink(key);
        EXPECT_EQ(link->value(QStringLiteral("retfld")).toText(), QStringLiteral("sifra"));
        EXPECT_EQ(link->value(QStringLiteral("retmode")).toText(), QStringLiteral("RC"));
        EXPECT_EQ(link->value(QStringLiteral("extra")).toNumber(), 1);
    }
    // What the component was handed, as opposed to what the link holds. The two can differ:
    // members meant for the visible lookup stay away from the data component, and null ones are
    // dropped.
    auto *data = static_cast<FixtureLookup *>(txt->linkObject(kLookupData));
    EXPECT_EQ(data->received.value(QStringLiteral("RetFld")).toText(), QStringLiteral("sifra"));
    EXPECT_EQ(data->received.value(QStringLiteral("RetMode")).toText(), QStringLiteral("RC"));
    EXPECT_EQ(data->received.value(QStringLiteral("CollabMode")).toText(), QStringLiteral("L"));
    EXPECT_FALSE(data->received.has(QStringLiteral("ShowMode"))) << "view-only members stay with the visible lookup";
    EXPECT_FALSE(data->received.has(QStringLiteral("SearchOrder"))) << "a null member is not passed";

    // With RC the lookup result carries the whole record.
    put(txt, Value::text("AB1"));
    calllog().clear();
    EXPECT_TRUE(txt->procdataentry());
    EXPECT_TRUE(calllog().contains(QStringLiteral("datavalid naziv,sifra,uq_id"))) << str(calllog().join(QStringLiteral(" | ")));
}

// --- the roads to a lookup component ---------------------------------------------------------

TEST_F(BoundControlTest, GetlookupOpensTheComponentTheWindowOrTheLibraryClassTheRowNames)
{
    const struct Case {
        const char *what;
        const char *id;
        // Which of the two links is used. The key the component gets to know its caller by is made
        // from it: "view" gives "lookupview".
        const char *kind;
        // The calls that building the component logs. For KLASA, "fixlib.lookups.lookupclass" is
        // split into the library "fixlib.lookups" and the class "lookupclass"; a split at the
        // first period would look for a different class.
        QStringList made;
    } cases[] = {
        {"component: the factory's viewer", "ROBA", "view", {"create viewer", "parseparam"}},
        {"component: the factory's data, whatever the column says", "ROBA", "data", {"create data", "parseparam"}},
        {"window by name", "FORMA", "view", {"form", "parseparam"}},
        {"class of a library, split at the last period", "KLASA", "data", {"class", "parseparam"}},
        {"an id written as a number", "101", "data", {"form", "parseparam"}},
    };
    for (const Case &c : cases) {
        // The settings come through the comment here, with no settings object. The id 101 thus
        // arrives as bare digits and must still match the row whose id is the text "101".
        auto *txt = make<Txt>(QStringLiteral("ca__roba.sifra"), nullptr,
                              QStringLiteral("LOOKUP_ID=%1\nLOOKUP_RETFLD=sifra").arg(QString::fromLatin1(c.id)));
        calllog().clear();
        QObject *component = txt->getlookup(QString::fromLatin1(c.kind));
        ASSERT_NE(component, nullptr) << c.what;
        EXPECT_EQ(calllog(), c.made) << c.what << ": " << str(calllog().join(QStringLiteral(" | ")));
        EXPECT_TRUE(txt->lcanproclookup) << c.what;
        auto *lookup = static_cast<FixtureLookup *>(component);
        EXPECT_EQ(lookup->caller.data(), static_cast<QObject *>(txt)) << c.what;
        EXPECT_EQ(lookup->callerKey, QStringLiteral("lookup") + QString::fromLatin1(c.kind)) << c.what;
        EXPECT_EQ(lookup->received.value(QStringLiteral("caller_callback")).toText(), QStringLiteral("callback")) << c.what;
        if (auto *w = qobject_cast<QWidget *>(component)) {
            EXPECT_FALSE(w->isVisible()) << c.what << ": made hidden";
        }
        // Made once, then reused.
        calllog().clear();
        // The second request must return the same object and log nothing; otherwise each
        // validation would build another component.
        EXPECT_EQ(txt->getlookup(QString::fromLatin1(c.kind)), component) << c.what;
        EXPECT_TRUE(calllog().isEmpty()) << c.what;
        delete txt;
    }
    // The components are removed by a deferred delete, which needs an event loop or this call to
    // take effect. Counting the living ones without it could still find some.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FixtureLookup::alive(), 0) << "the lookup components end with their control";
    EXPECT_TRUE(reported.isEmpty()) << str(reported.join(QStringLiteral(" | ")));
}

TEST_F(BoundControlTest, ALookupWindowThatCannotBeOpenedLeavesTheLinkEmptyAndTheNextUseTriesAgain)
{
    auto *txt = make<Txt>(QStringLiteral("ca__roba.sifra"), settings(QStringLiteral("LOOKUP_ID=NEMA\nLOOKUP_RETFLD=sifra\nMUSTBEINLOOKUP=.T.")));
    EXPECT_EQ(txt->getlookup(QStringLiteral("view")), nullptr);
    EXPECT_EQ(txt->linkObject(kLookupView), nullptr);
    // One failed attempt gives exactly one message, and the message names the window that could
    // not be opened.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.front().contains(QStringLiteral("frmnepostoji"))) << str(reported.front());
    // Without a component the lookup rules have no effect and F5 does nothing.
    put(txt, Value::text("QQ"));
    // MUSTBEINLOOKUP is set and "QQ" is in no record, yet the value passes: without a component
    // there is nothing to check it against.
    EXPECT_TRUE(txt->procdataentry());
    txt->calllookup();

    // The window becomes available: the next use opens it.
    shell::ClassRegistry::addWidget(QString::fromLatin1(shell::kFormModule), QStringLiteral("frmnepostoji"),
                                    [](QWidget *p) { return new FixtureLookup(p); });
    EXPECT_NE(txt->getlookup(QStringLiteral("view")), nullptr);
    // The registry is shared by the whole process. If the name stayed registered, a later test
    // that relies on this window being absent would find it.
    shell::ClassRegistry::remove(QString::fromLatin1(shell::kFormModule), QStringLiteral("frmnepostoji"));

    // A factory that makes nothing: no component, and the next use asks it again.
    FixtureFactory::refuse = true;
    // The refusal set above stays on to the end of the test; the next SetUp clears it. Two
    // requests must log two "create" entries, which shows that a failed attempt is not remembered.
    auto *other = make<Txt>(QStringLiteral("ca__roba.sifra"), settings(kLookups));
    calllog().clear();
    EXPECT_EQ(other->getlookup(QStringLiteral("data")), nullptr);
    EXPECT_EQ(other->getlookup(QStringLiteral("data")), nullptr);
    EXPECT_EQ(calllog().filter(QStringLiteral("create")).size(), 2);
}

// --- F5 and the choice taken back -------------------------------------------------------------

void pressF5(QWidget *w)
{
    // Sent straight to the widget, so it needs no focus, and sendEvent returns only after the key
    // has been handled. The event may therefore live on the stack, and the results can be checked
    // right away.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

TEST_F(BoundControlTest, F5OpensTheVisibleLookupOnTheValueOrOnItsFirstRecord)
{
    auto *txt = make<Txt>(QStringLiteral("ca__roba.sifra"), settings(kLookups));
    put(txt, Value::text("AB1"));
    calllog().clear();
    pressF5(txt);
    auto *view = static_cast<FixtureLookup *>(txt->linkObject(kLookupView));
    ASSERT_NE(view, nullptr);
    // The visible lookup is reloaded and positioned but not filtered, unlike the data lookup in a
    // validation: there is no "filterdata" entry. The user sees the value's record among the
    // others.
    EXPECT_EQ(calllog(), QStringList({"create viewer", "parseparam", "RELOAD", "finddata FLD sifra=AB1"}));
    // Positions count from zero in the order of SetUp, so "AB1" is at 1. "QQ" is not found below,
    // and the lookup falls back to position 0, "AB2".
    EXPECT_EQ(view->current(), 1);
    EXPECT_TRUE(view->isVisible());

    view->hide();
    put(txt, Value::text("QQ"));
    calllog().clear();
    pressF5(txt);
    EXPECT_EQ(calllog(), QStringList({"RELOAD", "finddata FLD sifra=QQ", "MOVEFIRST"})) << "reused, on its first record";
    EXPECT_EQ(view->current(), 0);

    // A lookup that closes itself releases its links: the next F5 makes a new one.
    view->releaselinkedobject();
    EXPECT_EQ(txt->linkObject(kLookupView), nullptr);
    calllog().clear();
    pressF5(txt);
    EXPECT_EQ(calllog().first(), QStringLiteral("create viewer"));

    // The check box has nothing to look up.
    BoundControl *chk = make(Kind::Chk, kLookups);
    calllog().clear();
    pressF5(static_cast<Chk *>(chk));
    EXPECT_TRUE(calllog().isEmpty());
}

TEST_F(BoundControlTest, EnterInTheVisibleLookupWritesTheChoiceAndHidesTheLookup)
{
    const struct Case {
        Kind kind;
        bool validatedAtOnce;
        // Blue has two meanings here. The text box has validated the choice and still counts as
        // changed; the combo box has not validated it yet and will do so when it is left. The edit
        // box validates at once and then no longer counts as changed, so it is black.
        int colourAfter;
    } cases[] = {
        {Kind::Txt, true, colour::Blue},
        {Kind::Cbo, false, colour::Blue},
        {Kind::Edt, true, colour::Black},
    };
    for (const Case &c : cases) {
        BoundControl *ctl = make(c.kind, kLookups + "MUSTBEINLOOKUP=.T.");
        // Starts from a value in no record, so that both the new value and its colour must come
        // from the choice.
        put(ctl, Value::text("QQ"));
        pressF5(static_cast<QWidget *>(ctl->asObject()));
        auto *view = static_cast<FixtureLookup *>(ctl->linkObject(kLookupView));
        ASSERT_NE(view, nullptr) << kindName(c.kind);
        // Reset after the lookup is open, so that only reports caused by the choice are counted.
        parent->reported = 0;
        calllog().clear();
        // Picks position 2, the record "XY", as Enter in the lookup would.
        view->choose(2);
        EXPECT_EQ(trimmedText(ctl->value()), QStringLiteral("XY")) << kindName(c.kind);
        EXPECT_EQ(trimmedText(field("sifra")), QStringLiteral("XY")) << kindName(c.kind);
        EXPECT_TRUE(calllog().contains(QStringLiteral("getdata FLD"))) << kindName(c.kind) << ": FLD whatever the link's mode";
        // The search for the new value is the sign that a validation ran inside the choice; the
        // combo box must not show it yet.
        EXPECT_EQ(calllog().contains(QStringLiteral("finddata FLD sifra=XY")), c.validatedAtOnce) << kindName(c.kind);
        EXPECT_EQ(ctl->ForeColor, c.colourAfter) << kindName(c.kind);
        EXPECT_GT(parent->reported, 0) << kindName(c.kind) << ": the change goes up";
        EXPECT_FALSE(view->isVisible()) << kindName(c.kind);

        // Another task of the visible lookup hides only the combo box's lookup.
        view->show();
        // Not a choice, just another task the lookup reports to its caller. The text box and the
        // edit box leave the lookup open, while the combo box hides it.
        view->report(QStringLiteral("RELOAD"));
        EXPECT_EQ(view->isVisible(), c.kind != Kind::Cbo) << kindName(c.kind);
        delete ctl->asObject();
    }
}

// --- the binding: a user's edit and a change by code ------------------------------------------

void typeText(QWidget *w, const QString &text)
{
    // One key press per character, each handled before the next, so a limit or a changed flag
    // takes effect in the middle of a text as it would for a user. The key code is unknown because
    // the inserted text comes from the event's string.
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

TEST_F(BoundControlTest, TheBindingTellsAUsersEditFromAChangeByCode)
{
    auto *txt = make<Txt>(QStringLiteral("ca__roba.sifra"), settings(kLookups));
    put(txt, Value::text("AB"));
    EXPECT_FALSE(txt->lupdated()) << "a read is no change";
    typeText(txt, QStringLiteral("1"));
    EXPECT_TRUE(txt->lupdated());
    // An edit makes any earlier validation result out of date, so the control must ask for a new
    // one when it is left.
    EXPECT_FALSE(txt->validationisdone);
    EXPECT_EQ(trimmedText(field("sifra")), QStringLiteral("AB1")) << "the edit reaches the bound field";

    auto *edt = static_cast<Edt *>(make(Kind::Edt, kLookups));
    put(edt, Value::text("AB"));
    EXPECT_FALSE(edt->lupdated());
    typeText(edt, QStringLiteral("Z"));
    EXPECT_TRUE(edt->lupdated());
    EXPECT_EQ(edt->ForeColor, colour::Blue);

    // A null string: no settings object, no comment and no dictionary entry, so the check box runs
    // on its defaults.
    auto *chk = static_cast<Chk *>(make(Kind::Chk, QString()));
    put(chk, Value::logical(true));
    EXPECT_FALSE(chk->lupdated());
    EXPECT_TRUE(chk->isChecked());
    // The box was ticked by a read, so the click unticks it; the field must then hold false.
    chk->click();
    EXPECT_TRUE(chk->lupdated());
    EXPECT_FALSE(field("aktivan").toBool());

    // An editable combo box counts typing as an edit, a value shown by code as none.
    auto *cbo = static_cast<Cbo *>(make(Kind::Cbo, kLookups));
    put(cbo, Value::text("AB"));
    EXPECT_FALSE(cbo->lupdated());
    // The keys go to the inner line edit, which is the widget that takes the typing in an editable
    // combo box.
    typeText(cbo->lineEdit(), QStringLiteral("1"));
    EXPECT_TRUE(cbo->lupdated());
    EXPECT_FALSE(cbo->validationisdone);
    EXPECT_EQ(trimmedText(field("sifra")), QStringLiteral("AB1"));
}

// --- colours ---------------------------------------------------------------------------------

/// One step of a colour walk and the state after it.
struct Step {
    const char *what;
    std::function<void(BoundControl *)> act;
    int colour;
    bool lupdated;
    // True also means not yet refused. Typing over a red value sets it back to true before
    // anything is validated, so it must be read together with lupdated.
    bool valid;
};

void userSets(BoundControl *ctl, const QString &text)
{
    // Setting text by code emits no edit signal, so the text box and the combo box call
    // InteractiveChange by hand to count as edited. The edit box is typed into instead, and the
    // first key replaces the selected text. A check box matches no branch and is left unchanged;
    // its walk uses click().
    if (auto *t = dynamic_cast<component::xtxtstd2 *>(ctl)) {
        t->setText(text);
        t->InteractiveChange();
    } else if (auto *c = dynamic_cast<component::xcbostd2 *>(ctl)) {
        c->setEditText(text);
        c->InteractiveChange();
    } else if (auto *e = dynamic_cast<component::xedtstd2 *>(ctl)) {
        e->selectAll();
        typeText(e, text);
    }
}

TEST_F(BoundControlTest, ColoursFollowTheStateOfEachControl)
{
    // Leaving a control is played by calling its Valid slot by name, which works for each kind
    // through the common base. The direct connection runs it at once, before the state is
    // compared.
    auto leave = [](BoundControl *c) { QMetaObject::invokeMethod(c->asObject(), "Valid", Qt::DirectConnection); };
    // Stands for the controller taking the change as settled: the changed flag falls, a red value
    // turns black and counts as valid again, although no rule is run.
    auto clear = [this](BoundControl *c) { c->setupdatedstatus(false, parent.get()); };
    // Only the text box and the combo box do something when entered; for the other kinds this step
    // has no effect.
    auto enter = [](BoundControl *c) {
        if (auto *t = dynamic_cast<component::xtxtstd2 *>(c)) t->GotFocus();
        if (auto *b = dynamic_cast<component::xcbostd2 *>(c)) b->GotFocus();
    };
    auto type = [](const char *text) { return [text](BoundControl *c) { userSets(c, QString::fromLatin1(text)); }; };

    // The steps of a walk share one control, so each begins in the state the one before left, and
    // their order matters. Green marks typing in the text box and the combo box, blue marks it in
    // the edit box and the check box. After an accepted value only the text box stays changed and
    // blue; the others go black.
    const struct Walk {
        Kind kind;
        std::vector<Step> steps;
    } walks[] = {
        {Kind::Txt,
         {{"typing an unknown value: green", type("QQ"), colour::Green, true, true},
          {"leaving: red, the focus moves on", leave, colour::Red, true, false},
          {"entering again keeps red", enter, colour::Red, true, false},
          {"typing a known value: green", type("AB1"), colour::Green, true, true},
          {"leaving: blue, still changed", leave, colour::Blue, true, true},
          {"leaving again validates again: blue", leave, colour::Blue, true, true},
          {"the controller clears: black", clear, colour::Black, false, true},
          {"setvalue of an unknown value: red", [](BoundControl *c) { static_cast<Txt *>(c)->setvalue(Value::text("QQ")); },
           colour::Red, true, false},
          {"cleared after a revert: black and valid", clear, colour::Black, false, true},
          {"entering stays black", enter, colour::Black, false, true}}},
        {Kind::Cbo,
         {{"choosing a known value: green", type("AB1"), colour::Green, true, true},
          {"leaving: black, no longer changed", leave, colour::Black, false, true},
          {"assigned by code: blue, not validated", [](BoundControl *c) { c->assign(Value::text("ZZ")); }, colour::Blue, true, true},
          {"leaving: red", leave, colour::Red, true, false},
          {"leaving again: red", leave, colour::Red, true, false},
          {"the controller clears: black", clear, colour::Black, false, true},
          {"entering after the clearing: black", enter, colour::Black, false, true}}},
        {Kind::Edt,
         {{"typing: blue", type("QQ"), colour::Blue, true, true},
          {"leaving: red", leave, colour::Red, true, false},
          {"typing a known value: blue", type("AB1"), colour::Blue, true, true},
          {"leaving: black, no longer changed", leave, colour::Black, false, true},
          {"assigned by code: validated at once", [](BoundControl *c) { c->assign(Value::text("QQ")); }, colour::Red, true, false},
          {"cleared after a revert: black", clear, colour::Black, false, true}}},
        {Kind::Chk,
         {{"ticking: blue", [](BoundControl *c) { static_cast<Chk *>(c)->click(); }, colour::Blue, true, true},
          {"leaving: black", leave, colour::Black, false, true},
          {"ticked by a sibling's rule, not unique: red at once",
           [this](BoundControl *c) {
               // The box is already ticked by the earlier click, so it is first unticked and then
               // ticked, to give a real change. Unticking passes even though the parent now
               // answers not unique, as it counts as empty; the ticking is what gets refused.
               parent->unique = false;
               c->assign(Value::logical(false));
               c->assign(Value::logical(true));
           },
           colour::Red, true, false},
          {"cleared after a read: black", clear, colour::Black, false, true}}},
    };
    for (const Walk &w : walks) {
        // The check box's walk leaves this at false, so it is set again before each walk.
        parent->unique = true;
        // Each walk needs a rule that can refuse a value to reach red. The check box has no
        // lookup, so it uses uniqueness.
        BoundControl *ctl = make(w.kind, w.kind == Kind::Chk ? QStringLiteral("MUSTBEUNIQUE=.T.") : kLookups + "MUSTBEINLOOKUP=.T.");
        put(ctl, w.kind == Kind::Chk ? Value::logical(false) : Value::text(""));
        EXPECT_EQ(ctl->ForeColor, colour::Black) << kindName(w.kind);
        for (const Step &s : w.steps) {
            const std::string what = std::string(kindName(w.kind)) + ": " + s.what;
            calllog().clear();
            s.act(ctl);
            EXPECT_EQ(ctl->ForeColor, s.colour) << what;
            EXPECT_EQ(ctl->lupdated(), s.lupdated) << what;
            EXPECT_EQ(isvalid(ctl), s.valid) << what;
            // ForeColor is only the stored number. The palette shows that the colour really
            // reaches the text on the screen.
            const QColor shown = static_cast<QWidget *>(ctl->asObject())->palette().color(QPalette::Text);
            EXPECT_EQ(shown, colour::toColor(s.colour)) << what;
        }
        delete ctl->asObject();
    }
}

TEST_F(BoundControlTest, ALeftComboBoxOrEditBoxIsValidatedOncePerChangeAndTheTextBoxEachTime)
{
    for (Kind kind : {Kind::Txt, Kind::Cbo, Kind::Edt}) {
        BoundControl *ctl = make(kind, kLookups);
        userSets(ctl, QStringLiteral("AB1"));
        calllog().clear();
        // Leaves the control twice without an edit in between. The combo box and the edit box drop
        // their changed flag on the first accepted validation, so the second leaving runs none;
        // the text box keeps its flag and validates again.
        for (int i = 0; i < 2; ++i) QMetaObject::invokeMethod(ctl->asObject(), "Valid", Qt::DirectConnection);
        EXPECT_EQ(calllog().filter(QStringLiteral("updateruledobjects")).size(), kind == Kind::Txt ? 2 : 1) << kindName(kind);
        delete ctl->asObject();
    }
    // The grid-cell text box validates once per change too.
    auto *cell = make<Logged<component::xtxtstdgrid2>>(QStringLiteral("ca__roba.sifra"), settings(kLookups));
    // As in userSets, InteractiveChange is called by hand because setText alone does not count as
    // an edit.
    cell->setText(QStringLiteral("AB1"));
    cell->InteractiveChange();
    calllog().clear();
    cell->Valid();
    cell->Valid();
    EXPECT_EQ(calllog().filter(QStringLiteral("updateruledobjects")).size(), 1);
}

// --- the width of a text field ----------------------------------------------------------------

TEST_F(BoundControlTest, AnEditBoxOfATextFieldTakesNoMoreCharactersThanTheFieldHolds)
{
    struct Case {
        const char *what;
        const char *source;
        std::function<void(component::xedtstd2 *)> act;
        const char *shown; ///< what the box shows and the field holds
    };
    // Pastes through the real clipboard and Ctrl+V, so the control's own handling of the key is
    // tested. The cases below hold this function by reference, so it must be declared before them
    // and live as long.
    const auto paste = [](component::xedtstd2 *e, const QString &text) {
        QApplication::clipboard()->setText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(e, &press);
    };
    // Each box starts with "AB", which leaves eight places in C(10). Typing fills them with C to J
    // and drops K to N, giving "ABCDEFGHIJ". A paste of the same twelve characters is refused
    // whole and not cut to fit, so "AB" stays.
    const std::vector<Case> cases = {
        {"typed past the width of C(10)", "ca__roba.sifra", [](component::xedtstd2 *e) { typeText(e, QStringLiteral("CDEFGHIJKLMN")); },
         "ABCDEFGHIJ"},
        {"a paste that does not fit", "ca__roba.sifra",
         [&paste](component::xedtstd2 *e) { paste(e, QStringLiteral("CDEFGHIJKLMN")); }, "AB"},
        {"a paste that fits", "ca__roba.sifra", [&paste](component::xedtstd2 *e) { paste(e, QStringLiteral("CDEF")); },
         "ABCDEF"},
        {"a memo takes it all", "ca__roba.opis", [](component::xedtstd2 *e) { typeText(e, QStringLiteral("CDEFGHIJKLMN")); },
         "ABCDEFGHIJKLMN"},
    };
    for (bool plain : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(plain ? "xplainedt2: " : "xedtstd2: ") + c.what);
            // Both the class and the field vary, and the expected text is the same for both
            // classes. The limit thus depends on the bound field and not on the class of the box.
            const QString source = QString::fromLatin1(c.source);
            component::xedtstd2 *edt = plain ? static_cast<component::xedtstd2 *>(make<component::xplainedt2>(source))
                                             : make<Edt>(source, settings(QStringLiteral("CANBEEMPTY=.T.")));
            const QString name = source.section(QLatin1Char('.'), 1);
            put(edt, name == QLatin1String("opis") ? Value::memo(QStringLiteral("AB")) : Value::text(QStringLiteral("AB")));
            edt->setFocus();
            // The cursor goes to the end so that new text follows "AB"; at the start, the same
            // keys would give a different text.
            edt->moveCursor(QTextCursor::End);
            c.act(edt);
            EXPECT_EQ(edt->toPlainText().toStdString(), c.shown) << "what the box shows";
            // The record is checked as well as the box, so a text that was shown in full but cut
            // on its way to the field would be found out.
            EXPECT_EQ(trimmedText(field(name.toLatin1().constData())).toStdString(), c.shown) << "what the field holds";
            delete edt;
        }
    }
}

TEST_F(BoundControlTest, AControlThatOutlivesItsDataSessionIsBoundToNothing)
{
    // A text box made in a data session of its own, which ends first (as a session whose
    // window went while a control of it was kept): reading and typing find no bound field and
    // write nowhere, instead of reaching into the ended session.
    auto own = std::make_unique<engine::DataSession>();
    Txt *txt = nullptr;
    {
        // Makes the second session current for this block only. The text box is made inside it and
        // binds there, while its parent belongs to the fixture and keeps the control alive after
        // the block.
        engine::SessionGuard inOwn(*own);
        engine::Cursor *c = own->create(QStringLiteral("ca__roba"), QStringLiteral("sifra c(10)"));
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(c->append());
        ASSERT_TRUE(c->replace(QStringLiteral("sifra"), Value::text(QStringLiteral("AB"))));
        txt = make<Txt>(QStringLiteral("ca__roba.sifra"));
        txt->readsource();
        ASSERT_EQ(txt->text(), QStringLiteral("AB"));
    }
    // The session ends while its control lives on. The calls that follow must find that the
    // binding is gone and must not touch the freed cursor.
    own.reset();
    txt->readsource();
    typeText(txt, QStringLiteral("1"));
    // The read without a session leaves "AB" in place, and the typed "1" is added to it.
    EXPECT_EQ(txt->text(), QStringLiteral("AB1")) << "the typing stays in the box";
    // The fixture's session holds a cursor of the same name; the control never turns to it.
    EXPECT_EQ(trimmedText(field("sifra")), QString());
}

TEST_F(BoundControlTest, TheFieldControlsAreRegisteredByName)
{
    for (const char *name : {"xtxtstd2", "xtxtstdgrid2", "xcbostd2", "xedtstd2", "xchkstd2"}) {
        // Made without a parent, so the pointer owns the widget and deletes it at the end of each
        // round.
        std::unique_ptr<QWidget> w(shell::ClassRegistry::createWidget(QStringLiteral("genclass"), QString::fromLatin1(name)));
        ASSERT_NE(w, nullptr) << name;
        // A name could be registered with a plain widget class; the cast shows that the registry
        // makes a control with the bound behaviour.
        EXPECT_NE(dynamic_cast<BoundControl *>(w.get()), nullptr) << name;
    }
}

} // namespace
} // namespace comptest
