#pragma once

#include "ubxtextbox.h"

namespace base {

/// The order-code box: a lookup text box for a two-character code of an order ("nalog"),
/// upper-cased as typed and checked against the orders table `oznal`. The orders table and its
/// lookup form `d_oznal` belong to a host that has them; here the box names them but keeps
/// `llookup`, `seeklookup` and `autorefresh` off, so nothing reaches for them unless a host
/// turns these on.
class oz_nal : public ubxtextbox {
    Q_OBJECT
public:
    explicit oz_nal(QWidget *parent = nullptr);

    /// The base check (its result unused); then, unless the last key was F5: no order found
    /// refuses the value with "Nalog sa tom oznakom ne postoji !", otherwise the parent's
    /// `txtbrnal` is disabled, its `txtdatknj` enabled and its `txtnaziv_nal` shown.
    bool Valid() override;
};

} // namespace base
