/*
 * Checks a single intake pass and the checker that repeats it, by the traces they leave. With a
 * FakeG2bModule in place, intakeTrace lists the steps; without one, the tests look for errors and
 * notices and expect none. The fake has to exist before the checker, whose construction already
 * adds a step.
 */
#include "g2bintake.h"

#include "apptestsupport.h"

#include "engine/runtimeerror.h"

using namespace ncts;

namespace {

/// Collects the run-time errors reported while it lives.
class ErrorLog {
public:
    // The handler writes to messages, which is declared before previous_ and so is already
    // constructed when the handler goes in. It captures `this`, so the log must not move while it
    // is installed.
    ErrorLog() : previous_(engine::setRuntimeErrorHandler([this](const QString &m) { messages << m; })) {}
    ~ErrorLog() { engine::setRuntimeErrorHandler(previous_); }
    QStringList messages;

private:
    engine::RuntimeErrorHandler previous_;
};

TEST(G2bIntake, WithoutTheExchangeAPassDoesNothingAndSaysNothing)
{
    ErrorLog errors;
    NoticeLog notices;
    {
        const base::ScopedNoticeSink sink(&notices);
        runG2bIntake();
        G2bChecker checker;
        checker.setEnabled(true);
        checker.tick();
    }
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join("|").toStdString();
    EXPECT_TRUE(notices.log.isEmpty());
}

TEST(G2bIntake, APassRunsTheTaskOnAFreshDataComponent)
{
    const FakeG2bModule module;
    runG2bIntake();
    runG2bIntake();
    EXPECT_EQ(intakeTrace(), QStringList({"create:data", "G2BTODB", "create:data", "G2BTODB"}));
}

TEST(G2bIntake, TheCheckerTicksEveryMinuteOnItsOwnComponent)
{
    const FakeG2bModule module;
    G2bChecker checker;
    EXPECT_EQ(intakeTrace(), QStringList({"create:data"})) << "the component is made with the checker";
    EXPECT_EQ(checker.interval(), 60000);
    EXPECT_FALSE(checker.isEnabled());
    checker.setEnabled(true);
    EXPECT_TRUE(checker.isEnabled());
    checker.tick();
    checker.tick();
    // Two ticks share the one component, whereas two calls of runG2bIntake create two.
    EXPECT_EQ(intakeTrace(), QStringList({"create:data", "G2BTODB", "G2BTODB"}));
    checker.setEnabled(false);
    EXPECT_FALSE(checker.isEnabled());
}

} // namespace
