#pragma once

#include "component/appfactory.h"

#include <QStringList>

namespace codelists {

/// The model of a table with a secret column (a password hash, a sealed access code): the
/// template model whose XML export of a row leaves the secret columns out. Lookups still get
/// the whole row, as the documents that copy it need.
class secretsafemodel : public component::model {
    Q_OBJECT
public:
    explicit secretsafemodel(QStringList secrets, QObject *parent = nullptr)
        : component::model(parent), secrets_(std::move(secrets))
    {
    }
    int getdata(const component::ParamObject &datarequest, component::ParamObject &result) override;

private:
    QStringList secrets_; ///< lower-case field names
};

} // namespace codelists
