/*
 * Runs the customs message intake task on a data component obtained through the class registry,
 * either once on a fresh component or at each timer tick on one that is kept. Both ways end in the
 * same helper, whose cast yields null for a missing component, so the pass then does nothing.
 */
#include "g2bintake.h"

#include "shell/classregistry.h"
#include "shell/componentlaunch.h"

namespace ncts {

namespace {

void runIntakeTask(QObject *component)
{
    if (auto *data = dynamic_cast<shell::DataController *>(component))
        data->exectask(QString::fromLatin1(kG2bIntakeTask));
}

} // namespace

QObject *makeG2bDataComponent()
{
    const QString module = QString::fromLatin1(kG2bModule);
    const QString factory = QString::fromLatin1(kG2bFactory);
    if (!shell::ClassRegistry::hasObject(module, factory)) return nullptr;
    return shell::doCompFactory(QStringLiteral("data"), factory, module);
}

void runG2bIntake()
{
    const std::unique_ptr<QObject> component(makeG2bDataComponent());
    runIntakeTask(component.get());
}

// The component is requested only here, so a factory registered later is not picked up by the
// ticks.
G2bChecker::G2bChecker(QObject *parent)
    : QObject(parent), component_(makeG2bDataComponent())
{
    timer_.setInterval(IntervalMs);
    connect(&timer_, &QTimer::timeout, this, &G2bChecker::tick);
}

G2bChecker::~G2bChecker() = default;

void G2bChecker::setEnabled(bool enabled)
{
    if (enabled) timer_.start();
    else timer_.stop();
}

void G2bChecker::tick() { runIntakeTask(component_.get()); }

} // namespace ncts
