/*
 * Makes the field controls creatable by name, entering one factory per control class in the
 * shell's class registry.
 */
#include "fieldcontrols.h"

#include "xcbostd2.h"
#include "xchkstd2.h"
#include "xedtstd2.h"
#include "xtxtstd2.h"

#include "shell/classregistry.h"

namespace component {

void registerFieldControlClasses()
{
    // The static flag makes every call after the first return at once, so no class is registered
    // twice; it is a plain bool without a lock.
    static bool done = false;
    if (done) return;
    done = true;
    const QString module = QStringLiteral("genclass");
    shell::ClassRegistry::addWidget(module, QStringLiteral("xtxtstd2"), [](QWidget *p) { return new xtxtstd2(p); });
    shell::ClassRegistry::addWidget(module, QStringLiteral("xtxtstdgrid2"), [](QWidget *p) { return new xtxtstdgrid2(p); });
    shell::ClassRegistry::addWidget(module, QStringLiteral("xcbostd2"), [](QWidget *p) { return new xcbostd2(p); });
    shell::ClassRegistry::addWidget(module, QStringLiteral("xedtstd2"), [](QWidget *p) { return new xedtstd2(p); });
    shell::ClassRegistry::addWidget(module, QStringLiteral("xchkstd2"), [](QWidget *p) { return new xchkstd2(p); });
}

} // namespace component
