/*
 * Exercises how a component takes its settings from a parameter object handed to Init. The first
 * test fixes the rules of that object itself: names ignore case and members come in upper-case
 * order, which later decides whether a template or an explicit member has the last word. The rest
 * build a parameter object, pass it to a fresh component and read the properties back. They
 * contrast two forms: the page takes only settings it already has, while the button and the
 * command group also gain unknown members as new properties, and the button expands TEMPLATE.
 */
#include "componenttestsupport.h"

#include "component/xcgrstd2.h"
#include "component/xcmdstd2.h"
#include "component/xcntstd2.h"
#include "component/xpagstd2.h"

#include "engine/runtimeerror.h"

#include <gtest/gtest.h>

using component::ParamObject;
using engine::Value;

namespace {

// Callers pass get() of the result straight into Init. That works with a temporary because it
// lives until the end of the full statement, so the object outlasts the call.
component::ParamRef params(std::initializer_list<std::pair<const char *, Value>> members)
{
    return ParamObject::fromBag(comptest::bag(members));
}

QString text(const component::FrameworkObject &o, const char *name)
{
    return o.propertyValue(QString::fromLatin1(name)).value_or(Value()).toText();
}

} // namespace

TEST(ParamObjectTest, MembersIgnoreCaseComeInUpperCaseOrderAndObjectsAreShared)
{
    ParamObject p;
    p.set(QStringLiteral("zeta"), Value::integer(1));
    auto inner = ParamObject::create();
    p.setObject(QStringLiteral("Beta"), inner);
    p.set(QStringLiteral("alpha"), Value::text(QStringLiteral("a")));
    // The second spelling hits the same member: the value becomes "b" while the listed name stays
    // alpha, as first written.
    p.set(QStringLiteral("ALPHA"), Value::text(QStringLiteral("b")));

    QStringList names;
    for (const auto &m : p.members()) names << m.name;
    // Comparing in upper case gives ALPHA, BETA, ZETA. A plain character comparison would put Beta
    // first, since 'B' sorts before 'a'.
    EXPECT_EQ(names, (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("zeta")}));
    EXPECT_EQ(p.value(QStringLiteral("Alpha")).toText(), QStringLiteral("b"));
    EXPECT_EQ(p.object(QStringLiteral("BETA")), inner);

    // A value replaces an object member of the same name and the other way round.
    p.set(QStringLiteral("beta"), Value::integer(2));
    EXPECT_FALSE(p.isObject(QStringLiteral("beta")));
    p.setObject(QStringLiteral("ZETA"), inner);
    EXPECT_FALSE(p.get(QStringLiteral("zeta")).has_value());
    EXPECT_EQ(p.size(), 3);
}

TEST(ParseParamTest, SetExistingTakesOnlyTheReceiversSettingsAddAllTakesEveryMember)
{
    const auto given = params({{"CAPTION", Value::text(QStringLiteral("Osnovno"))}, {"FOO", Value::integer(7)}});

    component::xpagstd2 page;
    page.Init(given.get());
    EXPECT_EQ(page.caption(), QStringLiteral("Osnovno"));
    EXPECT_FALSE(page.hasNamedProperty(QStringLiteral("FOO")));

    component::xcmdstd2 button;
    button.Init(given.get());
    EXPECT_EQ(button.text(), QStringLiteral("Osnovno"));
    ASSERT_TRUE(button.hasNamedProperty(QStringLiteral("foo")));
    EXPECT_EQ(button.propertyValue(QStringLiteral("Foo"))->toInteger(), 7);

    component::xcgrstd2 group;
    group.Init(given.get());
    EXPECT_EQ(text(group, "caption"), QStringLiteral("Osnovno")) << "a command group has no caption of its own: it gains one";
}

TEST(ParseParamTest, InitRunsTheHooksAroundTheParameters)
{
    // Each hook notes its number and the lupdated value it sees. 1:F followed by 2:T therefore
    // places the reading of the parameters between the two hooks.
    struct Hooked : component::xcntstd2 {
        QStringList order;
        void initsect1() override { order << QStringLiteral("1:") + (lupdated() ? QStringLiteral("T") : QStringLiteral("F")); }
        void initsect2() override { order << QStringLiteral("2:") + (lupdated() ? QStringLiteral("T") : QStringLiteral("F")); }
    };
    Hooked with;
    with.Init(params({{"lupdated", Value::logical(true)}}).get());
    EXPECT_EQ(with.order, (QStringList{QStringLiteral("1:F"), QStringLiteral("2:T")}));
    Hooked without;
    without.Init();
    EXPECT_EQ(without.order, (QStringList{QStringLiteral("1:F"), QStringLiteral("2:F")}));
}

TEST(ParseParamTest, AMismatchedValueIsAFaultThePageReportsAndTheContainerSwallows)
{
    QStringList reported;
    // The handler captures the local list by reference, so the previous one must be back in place
    // before the test returns. The checks in between are EXPECT, which do not return early on
    // failure.
    const auto previous = engine::setRuntimeErrorHandler([&](const QString &m) { reported << m; });
    const auto given = params({{"lupdated", Value::text(QStringLiteral("da"))}, {"Caption", Value::text(QStringLiteral("Dalje"))}});

    component::xpagstd2 page;
    page.Init(given.get());
    EXPECT_EQ(reported.size(), 1);
    EXPECT_EQ(page.caption(), QStringLiteral("Dalje")) << "reading goes on after the fault";

    component::xcntstd2 container;
    container.Init(given.get());
    EXPECT_EQ(reported.size(), 1) << "the container's own error hook reports nothing";
    engine::setRuntimeErrorHandler(previous);
}

TEST(ParseParamTest, AnObjectMemberIsTheCallersOwnObject)
{
    auto result = ParamObject::create();
    ParamObject given;
    given.setObject(QStringLiteral("retvalobject"), result);
    component::xcmdstd2 button;
    button.Init(&given);
    ASSERT_EQ(button.objectProperty(QStringLiteral("RETVALOBJECT")), result);
    // Writing through the button and reading through result shows that both hold one object; a
    // copy would leave result without the member.
    button.objectProperty(QStringLiteral("retvalobject"))->set(QStringLiteral("cancellreason"), Value::text(QStringLiteral("kriv unos")));
    EXPECT_EQ(result->value(QStringLiteral("cancellreason")).toText(), QStringLiteral("kriv unos"));
}

TEST(ParseParamTest, TemplateSettingsApplyAtTheTemplatesPlaceInTheOrder)
{
    comptest::TemplateCache templates({
        {QStringLiteral("gumb"), QStringLiteral("Caption='Iz predloška'\r\nToolTipText='Savjet predloška'\r\nsirina=80")},
        {QStringLiteral("vanjski"), QStringLiteral("Caption='Vanjski'\r\nTEMPLATE='unutarnji'\r\nzona=1")},
        {QStringLiteral("unutarnji"), QStringLiteral("Caption='Unutarnji'\r\nzona=2\r\ndubina=3")},
    });

    // The added field lists the properties Init creates on the button. Caption and ToolTipText
    // from a template are absent there because the button already has them; sirina is new. The
    // last two cases name no stored template, so nothing is added: GUMB does not match gumb,
    // although member names ignore case.
    struct Case {
        const char *name;
        component::ParamRef given;
        QString caption;
        QString tooltip;
        QStringList added;
    } cases[] = {
        // CAPTION sorts before TEMPLATE, so the template's caption wins; TOOLTIPTEXT sorts after.
        {"member before and after", params({{"CAPTION", Value::text(QStringLiteral("Moj"))}, {"TEMPLATE", Value::text(QStringLiteral("gumb"))}, {"TOOLTIPTEXT", Value::text(QStringLiteral("Moj savjet"))}}),
         QStringLiteral("Iz predloška"), QStringLiteral("Moj savjet"), {QStringLiteral("sirina")}},
        // A template within a template expands at its own place: the inner caption comes after
        // the outer one and wins, the outer zona comes after the inner one and wins.
        {"nested", params({{"TEMPLATE", Value::text(QStringLiteral("vanjski"))}}), QStringLiteral("Unutarnji"), QString(),
         {QStringLiteral("dubina"), QStringLiteral("zona")}},
        {"unknown template", params({{"Caption", Value::text(QStringLiteral("Ostaje"))}, {"TEMPLATE", Value::text(QStringLiteral("nema"))}}),
         QStringLiteral("Ostaje"), QString(), {}},
        {"name compared exactly", params({{"TEMPLATE", Value::text(QStringLiteral("GUMB"))}}), QString(), QString(), {}},
    };
    for (const Case &c : cases) {
        component::xcmdstd2 button;
        button.Init(c.given.get());
        EXPECT_EQ(button.text(), c.caption) << c.name;
        EXPECT_EQ(button.toolTip(), c.tooltip) << c.name;
        EXPECT_EQ(button.addedPropertyNames(), c.added) << c.name << ": no property TEMPLATE is created";
    }
    // The table compares only names, so the surviving value is checked apart: the inner template
    // writes zona 2, then the outer one writes 1.
    EXPECT_EQ(
        [] {
            component::xcmdstd2 b;
            b.Init(params({{"TEMPLATE", Value::text(QStringLiteral("vanjski"))}}).get());
            return b.propertyValue(QStringLiteral("zona"))->toInteger();
        }(),
        1);

    // In the set-existing form TEMPLATE is an ordinary name: a page has no such setting.
    component::xpagstd2 page;
    page.Init(params({{"TEMPLATE", Value::text(QStringLiteral("gumb"))}}).get());
    // Page1 is the caption the page has when none is given, so the caption in the gumb template
    // was not applied.
    EXPECT_EQ(page.caption(), QStringLiteral("Page1"));
}

TEST(ParseParamTest, ATemplateThatNamesItselfAddsNothingTheSecondTime)
{
    comptest::TemplateCache templates({
        {QStringLiteral("sam"), QStringLiteral("TEMPLATE='sam'\r\nbroj=1")},
        {QStringLiteral("prvi"), QStringLiteral("TEMPLATE='drugi'\r\nzadnji='prvi'")},
        {QStringLiteral("drugi"), QStringLiteral("TEMPLATE='prvi'\r\nzadnji='drugi'\r\nsamodrugi=1")},
    });
    component::xcmdstd2 self;
    self.Init(params({{"TEMPLATE", Value::text(QStringLiteral("sam"))}}).get());
    // The inner mention of sam is skipped and reading goes on with the line after it, so broj is
    // still added.
    EXPECT_EQ(self.addedPropertyNames(), QStringList{QStringLiteral("broj")});

    // prvi → drugi → (prvi again adds nothing) → drugi's own settings → prvi's own settings.
    component::xcmdstd2 chain;
    // drugi writes zadnji first and prvi overwrites it, so the final value is prvi. samodrugi
    // occurs only in drugi and proves that this template was read at all.
    chain.Init(params({{"TEMPLATE", Value::text(QStringLiteral("prvi"))}}).get());
    EXPECT_EQ(text(chain, "zadnji"), QStringLiteral("prvi"));
    EXPECT_TRUE(chain.hasNamedProperty(QStringLiteral("samodrugi")));
}
