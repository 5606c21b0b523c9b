#pragma once

#include "engine/datasession.h"
#include "engine/lifetime.h"
#include "engine/propertybag.h"

#include <QString>
#include <QStringList>

namespace base {
class datacursor;
}

namespace auxui {

/// The values a grid's search box binds in the query of its record source's cursor adapter: a
/// copy of the values the adapter's own query binds (its caller's), with the box's beside them.
/// The adapter gets its caller's values back once none of its clauses names the box's; when the
/// box goes, also a HAVING condition that still names them goes, as it must not outlive the
/// values it binds.
class AdapterValues {
public:
    /// `names`: the names under which the box binds its values ("?oreferenca.<name>" in a clause).
    explicit AdapterValues(QStringList names);
    ~AdapterValues();
    AdapterValues(const AdapterValues &) = delete;
    AdapterValues &operator=(const AdapterValues &) = delete;

    /// Puts the box's values in place of the adapter's own parameters (the alias's adapter in
    /// `session`); the box then sets its values into `values()`.
    void bindTo(base::datacursor *adapter, engine::DataSession &session, const QString &alias);
    /// Gives the adapter its own parameters back once no clause refers to the box's values.
    void releaseIfUnused(base::datacursor *adapter);
    engine::PropertyBag &values() { return values_; }

private:
    bool refersToBox(const QString &clause) const;

    QStringList names_;
    engine::PropertyBag values_;
    const engine::PropertyBag *callerParameters_ = nullptr;
    QString adapterAlias_;
    engine::Watch<engine::DataSession> adapterSession_;
};

} // namespace auxui
