/*
 * Turns a code-list definition into a working window over one table. The formset opens the table,
 * the window is then built on the formset with the definition's fields, and the start comes last
 * with the caller's control array. Registration stores this sequence under the list's name twice,
 * once for opening it as a form and once for lookups.
 */
#include "codelistwindow.h"

#include "forms/dataentrylookup.h"
#include "shell/classregistry.h"
#include "shell/componentlaunch.h"
#include "shell/tableaccess.h"

namespace codelists {

CodeListFormset::CodeListFormset(CodeListDefinition definition, QObject *parent)
    : xfrmsetdatalookup(parent), definition_(std::move(definition))
{
    // Reads the member, since the parameter has already been moved from.
    setCaption(definition_.caption);
}

bool CodeListFormset::load()
{
    // For the currencies this opens `data!valuta` under the alias `valuta`, the same alias that
    // `unload` closes.
    return shell::DBOpenAlias(QStringLiteral("data!") + definition_.table, definition_.table);
}

void CodeListFormset::unload() { shell::DBCloseAlias(definition_.table); }

forms::LookupFormsetWindow *openCodeList(const CodeListDefinition &definition,
                                         const std::vector<forms::ParamRow> &ctrlArray)
{
    auto *formset = new CodeListFormset(definition);
    if (!formset->Load()) {
        // The formset was created without a parent and no window holds it yet, so it has to be
        // deleted here.
        delete formset;
        return nullptr;
    }
    auto *window = new forms::LookupFormsetWindow(formset, definition.table, definition.fields);
    window->setObjectName(definition.name);
    window->setWindowTitle(definition.caption);
    // Started only once the window exists and carries its name and title.
    formset->start(ctrlArray);
    return window;
}

void registerCodeList(const CodeListDefinition &definition)
{
    // Both lambdas keep their own copy of the definition, so the caller's object need not outlive
    // this call. Each invocation opens a new window, or gives null when the table cannot be
    // opened.
    shell::ClassRegistry::addWidget(QString::fromLatin1(shell::kFormModule), definition.name,
                                    [definition](QWidget *parent) -> QWidget * {
                                        forms::LookupFormsetWindow *window = openCodeList(definition);
                                        if (window && parent) window->setParent(parent);
                                        return window;
                                    });
    forms::registerLookupWindow(definition.name, [definition](const std::vector<forms::ParamRow> &ctrlArray) -> QObject * {
        // A lookup caller receives the formset and not the window, which it can reach only through
        // that object.
        forms::LookupFormsetWindow *window = openCodeList(definition, ctrlArray);
        return window ? &window->formset() : nullptr;
    });
}

const CodeListDefinition &valuteDefinition()
{
    static const CodeListDefinition valute{
        QStringLiteral("valute"),
        QStringLiteral("valuta"),
        QStringLiteral("Valute"),
        {
            {QStringLiteral("Sifra:"), QStringLiteral("sifra"), 3},
            {QStringLiteral("Tekst:"), QStringLiteral("tekst"), 3},
            {QStringLiteral("Imeval:"), QStringLiteral("imeval"), 25},
            {QStringLiteral("Kom. oznaka:"), QStringLiteral("kozn"), 0},
        },
    };
    return valute;
}

void registerCodeListWindows() { registerCodeList(valuteDefinition()); }

} // namespace codelists
