/*
 * Tests the path from a command's text to the code it runs. parseCommandText turns one call with
 * literal arguments into a name and typed values, or into an error. CommandRegistry takes such a
 * text, finds the procedure regardless of case and runs it, turning failures into notices.
 * ClassRegistry creates widgets and objects by module and class name; it is reached through static
 * calls, so its entries outlast a test unless they are removed.
 */
#include "shell/classregistry.h"
#include "shell/commandregistry.h"
#include "shell/commandtext.h"

#include "../base/noticerecorder.h"

#include <gtest/gtest.h>

#include <QWidget>

using engine::Value;
using shell::parseCommandText;

namespace {

TEST(CommandText, CallsWithLiteralArguments)
{
    // Text may stand in double quotes, single quotes or square brackets, and a double quote inside
    // the other two is plain text: [b"c] is b"c. Commas and parentheses inside quotes neither
    // split arguments nor end the call. Logical values are read in either case, as .T. and .f.
    // show.
    const struct {
        QString text;
        QString name;
        std::vector<Value> args;
    } cases[] = {
        {R"(doForm("valute"))", "doForm", {Value::text("valute")}},
        {R"(doCompFactory("viewer","factory","ncts"))", "doCompFactory",
         {Value::text("viewer"), Value::text("factory"), Value::text("ncts")}},
        {R"(  f ( 'a' , [b"c] , 12 , -3.5 , .T. , .f. )  )", "f",
         {Value::text("a"), Value::text("b\"c"), Value::number(12, 0), Value::number(-3.5, 1),
          Value::logical(true), Value::logical(false)}},
        {"izlaz()", "izlaz", {}},
        {R"(f("a, b", 'it"s'))", "f", {Value::text("a, b"), Value::text("it\"s")}},
        {R"x(_x1("(nije poziv)"))x", "_x1", {Value::text("(nije poziv)")}},
        {"f(.5)", "f", {Value::number(0.5, 1)}},
    };
    for (const auto &c : cases) {
        const shell::CommandCall call = parseCommandText(c.text);
        ASSERT_TRUE(call.ok()) << qPrintable(c.text) << ": " << qPrintable(call.error);
        EXPECT_EQ(call.name, c.name);
        ASSERT_EQ(call.args.size(), c.args.size()) << qPrintable(c.text);
        for (size_t i = 0; i < c.args.size(); ++i) {
            EXPECT_EQ(call.args[i], c.args[i]) << qPrintable(c.text) << " argument " << i;
            // Decimals come from the digits written after the point: 12 has 0, -3.5 has 1, and .5
            // is 0.5 with 1.
            EXPECT_EQ(call.args[i].type(), c.args[i].type()) << qPrintable(c.text);
            EXPECT_EQ(call.args[i].decimals(), c.args[i].decimals()) << qPrintable(c.text);
        }
    }
}

TEST(CommandText, MalformedTextsAreRefused)
{
    // The whole text must be one call. A bare name, a missing quote or parenthesis, an empty
    // argument slot, an unquoted word or anything after the closing parenthesis is refused, so
    // doForm("a"); quit() gives an error and not its first call.
    const char *const texts[] = {
        "",
        "   ",
        "doForm",
        "do form valute",
        "doForm(",
        R"(doForm("valute")",
        R"(doForm("valute))",
        "doForm(valute)",
        "doForm(1,)",
        "doForm(,1)",
        R"(doForm("a" "b"))",
        R"(doForm("a") + 1)",
        R"(doForm("a"); quit())",
        "1abc()",
        "f(-)",
        "f(.X.)",
        "f(1.2.3)",
        "f(12abc)",
    };
    for (const char *text : texts) {
        const shell::CommandCall call = parseCommandText(QString::fromUtf8(text));
        EXPECT_FALSE(call.ok()) << text;
    }
}

TEST(CommandRegistry, RunsRegisteredProceduresOnly)
{
    NoticeRecorder notices;
    shell::CommandRegistry registry;
    std::vector<std::vector<Value>> calls;
    // The procedure succeeds only with exactly one argument, so the two-argument call below comes
    // back false without a notice, while the unknown and the malformed command add one each.
    registry.add("doForm", [&calls](const std::vector<Value> &args) {
        calls.push_back(args);
        return args.size() == 1;
    });

    EXPECT_TRUE(registry.run(R"(DOFORM("valute"))"));
    EXPECT_FALSE(registry.run(R"(doForm("a", "b"))")); // the procedure's own false
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::vector<Value>{Value::text("valute")});
    EXPECT_TRUE(notices.log.isEmpty());

    EXPECT_FALSE(registry.run(R"(doNista("valute"))"));
    EXPECT_FALSE(registry.run(R"(doForm(valute))"));
    EXPECT_EQ(calls.size(), 2u) << "nothing runs for an unknown or malformed command";
    ASSERT_EQ(notices.log.size(), 2);
    EXPECT_EQ(notices.log[0], "box:Nepoznata naredba \"doNista\".");
    EXPECT_TRUE(notices.log[1].startsWith("box:Neispravna naredba \"doForm(valute)\"")) <<
        qPrintable(notices.log[1]);
    EXPECT_TRUE(registry.contains("doform"));
    EXPECT_FALSE(registry.contains("doNista"));
}

TEST(CommandRegistry, AFailingProcedureIsReported)
{
    NoticeRecorder notices;
    shell::CommandRegistry registry;
    // The exception must not escape run: it becomes a false result and one notice carrying the
    // exception's text.
    registry.add("pukni", [](const std::vector<Value> &) -> bool {
        throw std::runtime_error("nema baze");
    });
    EXPECT_FALSE(registry.run("pukni()"));
    ASSERT_EQ(notices.log.size(), 1);
    EXPECT_TRUE(notices.log[0].contains("nema baze"));
}

TEST(ClassRegistry, CreatesRegisteredClassesByModuleAndName)
{
    using shell::ClassRegistry;
    // Registered in one mix of cases and created in another, since module and class match
    // regardless of case.
    ClassRegistry::addWidget("Viewer", "Factory", [](QWidget *parent) {
        auto *w = new QWidget(parent);
        w->setObjectName("viewer");
        return w;
    });
    ClassRegistry::addObject("g2bmsg", "factory", [](QObject *parent) {
        auto *o = new QObject(parent);
        o->setObjectName("g2b");
        return o;
    });

    QWidget parent;
    QWidget *w = ClassRegistry::createWidget("viewer", "FACTORY", &parent);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "viewer");
    EXPECT_EQ(w->parentWidget(), &parent);
    QObject *o = ClassRegistry::createObject("G2BMSG", "Factory", &parent);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->objectName(), "g2b");

    EXPECT_EQ(ClassRegistry::createWidget("viewer", "nema"), nullptr);
    EXPECT_EQ(ClassRegistry::createObject("viewer", "factory"), nullptr) << "kinds are separate";
    // Removal takes no kind: the same call drops a widget class and an object class, and creating
    // the widget afterwards gives null.
    ClassRegistry::remove("viewer", "factory");
    ClassRegistry::remove("g2bmsg", "factory");
    EXPECT_EQ(ClassRegistry::createWidget("viewer", "factory"), nullptr);
    EXPECT_FALSE(ClassRegistry::hasObject("g2bmsg", "factory"));
}

} // namespace
