/*
 * Makes the printer-choice dialog callable from command texts, turning the optional layout path
 * into a control row before the dialog opens.
 */
#include "printcommands.h"

#include "reportformprompt.h"

#include "base/notices.h"
#include "shell/commandregistry.h"

namespace printing {

void registerPrintingCommands(shell::CommandRegistry &commands)
{
    commands.add(QStringLiteral("reportformprompt"), [](const std::vector<engine::Value> &args) {
        // A number or a second argument gives the message and false before any row is built.
        if (args.size() > 1 || (args.size() == 1 && !args[0].isText())) {
            base::messageBox(QStringLiteral("Naredba \"reportformprompt\" ima neispravne argumente."));
            return false;
        }
        std::vector<forms::ParamRow> rows = forms::controlArray(20);
        if (!args.empty()) forms::setControlRow(rows, QStringLiteral("cReportName"), args[0]);
        openReportFormPrompt(rows);
        return true;
    });
}

} // namespace printing
