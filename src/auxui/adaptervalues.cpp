/*
 * Lends an adapter a bag of parameter values while its clause refers to one of the given names.
 * bindTo swaps the bag in and remembers the caller's object; releaseIfUnused or the destructor
 * puts that object back.
 */
#include "adaptervalues.h"

#include "base/datacursor.h"

#include <utility>

namespace auxui {

AdapterValues::AdapterValues(QStringList names) : names_(std::move(names)) {}

AdapterValues::~AdapterValues()
{
    engine::DataSession *session = adapterSession_.get();
    if (adapterAlias_.isEmpty() || !session) return;
    base::datacursor *adapter = base::datacursor::owning(*session, adapterAlias_);
    // Only an adapter still pointing at this bag is touched.
    if (!adapter || adapter->parameterObject() != &values_) return;
    adapter->setParameterObject(callerParameters_);
    if (refersToBox(adapter->chaving())) adapter->setChaving(QString());
}

bool AdapterValues::refersToBox(const QString &clause) const
{
    for (const QString &name : names_)
        if (clause.contains(QStringLiteral("?oreferenca.") + name)) return true;
    return false;
}

void AdapterValues::bindTo(base::datacursor *adapter, engine::DataSession &session, const QString &alias)
{
    // On a repeated bind the bag must not be recorded as the caller's object, or the destructor
    // would hand back a pointer to itself.
    if (adapter->parameterObject() != &values_) {
        callerParameters_ = adapter->parameterObject();
        values_ = callerParameters_ ? *callerParameters_ : engine::PropertyBag();
    }
    adapter->setParameterObject(&values_);
    adapterAlias_ = alias;
    adapterSession_ = &session;
}

void AdapterValues::releaseIfUnused(base::datacursor *adapter)
{
    if (!refersToBox(adapter->chaving())) adapter->setParameterObject(callerParameters_);
}

} // namespace auxui
