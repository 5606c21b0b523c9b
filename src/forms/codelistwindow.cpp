#include "codelistwindow.h"

#include "dataentrylookup.h"
#include "shell/classregistry.h"
#include "shell/componentlaunch.h"
#include "shell/tableaccess.h"

namespace forms {

CodeListFormset::CodeListFormset(CodeListDefinition definition, QObject *parent)
    : xfrmsetdatalookup(parent), definition_(std::move(definition))
{
    setCaption(definition_.caption);
}

bool CodeListFormset::load()
{
    if (!shell::DBOpenAlias(QStringLiteral("data!") + definition_.table, definition_.table, shell::TableRows::None))
        return false;
    engine::Cursor *table = session().cursor(definition_.table);
    if (table && table->bufferMode() != definition_.buffering && !shell::tableSetBuffering(definition_.table, definition_.buffering)) {
        shell::DBCloseAlias(definition_.table);
        return false;
    }
    return true;
}

bool CodeListFormset::beforesave(const QString &alias)
{
    if (!definition_.beforeSave || alias.compare(definition_.table, Qt::CaseInsensitive) != 0) return true;
    engine::Cursor *table = session().cursor(definition_.table);
    return !table || definition_.beforeSave(*table);
}

void CodeListFormset::unload() { shell::DBCloseAlias(definition_.table); }

LookupFormsetWindow *openCodeList(const CodeListDefinition &given, const std::vector<ParamRow> &ctrlArray)
{
    // A list without a caption of its own is named as the menu names it, also when it opens as
    // a box's lookup.
    CodeListDefinition definition = given;
    if (definition.caption.trimmed().isEmpty())
        definition.caption = shell::openingCaption().isEmpty() ? shell::menuCaptionOfForm(definition.name) : shell::openingCaption();
    auto *formset = new CodeListFormset(definition);
    if (!formset->Load()) {
        delete formset;
        return nullptr;
    }
    auto *window = new LookupFormsetWindow(formset, definition.table, definition.fields, nullptr, definition.style);
    window->setObjectName(definition.name);
    window->setWindowTitle(definition.caption);
    for (const QString &field : definition.hiddenColumns) window->hideListColumn(field);
    // A document window of the work area, hidden until the formset shows it.
    QWidget *frame = shell::placeInWorkArea(window);
    if (definition.style.maximized && frame) frame->setWindowState(frame->windowState() | Qt::WindowMaximized);
    formset->start(ctrlArray);
    return window;
}

void registerCodeList(const CodeListDefinition &definition)
{
    shell::ClassRegistry::addWidget(QString::fromLatin1(shell::kFormModule), definition.name,
                                    [definition](QWidget *parent) -> QWidget * {
                                        LookupFormsetWindow *window = openCodeList(definition);
                                        if (window && parent) window->setParent(parent);
                                        return window;
                                    });
    registerLookupWindow(definition.name, [definition](const std::vector<ParamRow> &ctrlArray) -> QObject * {
        LookupFormsetWindow *window = openCodeList(definition, ctrlArray);
        return window ? &window->formset() : nullptr;
    });
}

} // namespace forms
