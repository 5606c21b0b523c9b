#include "commandregistry.h"

#include "base/notices.h"
#include "commandtext.h"

#include "engine/runtimeerror.h"

#include <exception>

namespace shell {

CommandRegistry &CommandRegistry::instance()
{
    static CommandRegistry registry;
    return registry;
}

void CommandRegistry::add(const QString &name, Handler handler)
{
    handlers_.insert(name.toLower(), std::move(handler));
}

bool CommandRegistry::contains(const QString &name) const
{
    return handlers_.contains(name.toLower());
}

bool CommandRegistry::run(const QString &commandText) const
{
    const CommandCall call = parseCommandText(commandText);
    if (!call.ok()) {
        base::messageBox(QStringLiteral("Neispravna naredba \"%1\": %2.")
                             .arg(commandText.trimmed(), call.error));
        return false;
    }
    const auto it = handlers_.constFind(call.name.toLower());
    if (it == handlers_.constEnd()) {
        base::messageBox(QStringLiteral("Nepoznata naredba \"%1\".").arg(call.name));
        return false;
    }
    // Every run-time error of the command names it in its chain of calls.
    const engine::OperationScope operation(QStringLiteral("Naredba %1").arg(commandText.trimmed()));
    try {
        return (*it)(call.args);
    } catch (const std::exception &e) {
        base::messageBox(QStringLiteral("Greška kod izvođenja naredbe \"%1\": %2")
                             .arg(call.name, QString::fromUtf8(e.what())));
        return false;
    }
}

} // namespace shell
