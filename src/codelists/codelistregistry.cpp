// Registration of every table component of the code lists under its module.

#include "codelistcomponent.h"
#include "codelistfactories.h"
#include "partycomponents.h"
#include "rivoracomponent.h"
#include "secretsafemodel.h"
#include "valutacomponent.h"

#include "shell/classregistry.h"

namespace codelists {

namespace {

// Wraps a constructor in a function that returns the base pointer, so that factories of different
// classes fit the same parameter. Each call creates a new factory with the given parent.
template <class Factory> std::function<component::factory *(QObject *)> made()
{
    return [](QObject *p) -> component::factory * { return new Factory(p); };
}

} // namespace

void registerComponentCodeLists()
{
    using shell::ClassRegistry;
    registerValutaComponent();
    registerRivoraComponent();
    registerPartyComponents();
    // The module name selects the branch, so a list that gets its own factory class needs a branch
    // here; otherwise it falls through to the plain registration at the end.
    for (const codelistdef &def : componentcodelists()) {
        const QString &m = def.module;
        if (m == QLatin1String("drzave")) {
            registercodelist(def, made<drzavefactory>());
            // `drzavefactory::initsect1` points its components' models at this module, so the
            // class has to be registered under it.
            ClassRegistry::addObject(m, QStringLiteral("model"), [](QObject *p) { return new drzavemodel(p); });
            // The rate lists' library declares the countries' component a second time.
            ClassRegistry::addObject(QStringLiteral("teclist"), QStringLiteral("factory"),
                                     [](QObject *p) { return new drzavefactory(p); });
        } else if (m == QLatin1String("tecaji")) {
            registercodelist(def, made<tecajifactory>());
        } else if (m == QLatin1String("gua")) {
            registercodelist(def, made<guafactory>());
            // The model is created with `acccode` as its field list, and `guafactory` directs its
            // components to this module.
            ClassRegistry::addObject(m, QStringLiteral("model"),
                                     [](QObject *p) { return new secretsafemodel({QStringLiteral("acccode")}, p); });
        } else if (m == QLatin1String("gdctrlrescodes")) {
            registercodelist(def, made<gdctrlrescodesfactory>());
        } else if (m == QLatin1String("lookup")) {
            registercodelist(def, made<lookupfactory>(), false);
            // `lookupfactory::initsect1` names this class as the viewer's controller; the two
            // spellings must stay the same.
            ClassRegistry::addWidget(m, QStringLiteral("lookupbrowser"), [](QWidget *p) { return new lookupbrowser(p); });
        } else {
            registercodelist(def);
        }
    }
}

} // namespace codelists
