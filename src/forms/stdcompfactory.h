#pragma once

#include <QObject>
#include <QString>

namespace forms {

/// The component factory of the first-generation windows (`xstdcompfactory`): it makes
/// nothing; `create` takes the component id and answers true.
class StdCompFactory : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    /// Takes a component id, does nothing and answers true.
    Q_INVOKABLE bool create(const QString &tcCompId);
};

/// The data component factory of the first-generation windows (`xdbdatafactory`): a
/// StdCompFactory with nothing of its own.
class DbDataFactory : public StdCompFactory {
    Q_OBJECT
public:
    using StdCompFactory::StdCompFactory;
};

} // namespace forms
