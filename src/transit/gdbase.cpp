/*
 * Enters the gd classes in the class registry under the module name gd, after the component
 * classes have been registered; later calls do nothing.
 */
#include "gdbase.h"

#include "shell/classregistry.h"

namespace gd {

void registerGdClasses()
{
    static bool done = false;
    if (done) return;
    // Set before the work starts, so that a call made from within the registrations returns at
    // once.
    done = true;
    component::registerAppClasses();
    using shell::ClassRegistry;
    ClassRegistry::addObject(kModule, QStringLiteral("headadapter"), [](QObject *p) { return new headadapter(p); });
    ClassRegistry::addObject(kModule, QStringLiteral("itemadapter"), [](QObject *p) { return new itemadapter(p); });
    ClassRegistry::addObject(kModule, QStringLiteral("gdarradapter"), [](QObject *p) { return new gdarradapter(p); });
    // gd has no plain adapter of its own, so component's stands under this name.
    ClassRegistry::addObject(kModule, QStringLiteral("adapter"), [](QObject *p) { return new component::adapter(p); });
    ClassRegistry::addObject(kModule, QStringLiteral("factory"), [](QObject *p) { return new factory(p); });
    ClassRegistry::addWidget(kModule, QStringLiteral("browserview"), [](QWidget *p) { return new browserview(p); });
    ClassRegistry::addWidget(kModule, QStringLiteral("editorview"), [](QWidget *p) { return new editorview(p); });
}

} // namespace gd
