#pragma once

#include <QString>
#include <QStringList>

namespace invoicing {

/// The outcome of an invoice write: whether the database committed it, and what to tell the
/// user (why it failed, or notices beside a success).
struct SaveResult {
    bool ok = false;
    QString message;    ///< why the write failed; empty on success
    QStringList notices; ///< for the user beside a success (a transfer that did not happen)
};

} // namespace invoicing
