#pragma once
// The consignment pick of the dispatch windows: a consignment the office holds, found by its
// number through the lookup "POJPOS_ID", is copied into the consignment being entered.
//
//   bool applyPickedConsignment(QWidget &form, forms::xfrmsetdatastd &formset,
//                               const engine::Array &picked,
//                               const QString &alias = QStringLiteral("pojpos_z"));
//
// `picked` is what the lookup returned in its mode "RC": row 0 the upper-case field names,
// row 1 the values, columns in any order. `form` is the entry form that shows the current row
// of `alias` in `formset`'s data session.

#include "engine/array.h"

#include <QString>

#include <vector>

class QWidget;

namespace forms {
class xfrmsetdatastd;
}

namespace shipments {

/// One copied field: the returned field and the fields of the row it goes into, in order.
struct PickedField {
    const char *returned;
    const char *into[2];
};

/// The fields the pick copies, in the order it copies them whatever the lookup's column order:
/// the parties (the importer first, then consignee, forwarder, sender and foreign forwarder, so
/// that the importer rule cannot overwrite a picked party); the warehouse quantities as gross and
/// warehouse figures, chargeable weight, loading metres and the goods value; the texts, parity
/// and clearance office; the scheme last, so that its expansion prices with every copied value.
const std::vector<PickedField> &pickedFields();

/// Copies the picked consignment into the current row of `alias`. Each value goes through its
/// field as if typed: the box bound to "alias.field" wherever it lies on `form` (validated by its
/// lookup, with its rule: snapshots, the importer rule, the scheme expansion), else the
/// multi-line box bound to it, else straight into the row. The returned "FAKVRIPOS" memo
/// replaces the rows of the goods-value grid over "alias.fakvripos" and is stored in the field.
/// A returned field that is missing is skipped; every field not listed is ignored (volume, ADR,
/// goods-value total and currency, snapshots, cost rows, links, identity). Nothing of the picked
/// row is written. Returns false and copies nothing when `picked` holds no row.
bool applyPickedConsignment(QWidget &form, forms::xfrmsetdatastd &formset, const engine::Array &picked,
                            const QString &alias = QStringLiteral("pojpos_z"));

} // namespace shipments
