#pragma once

#include "consignmentprofile.h"

namespace shipments {

/// The dispatched single consignments ("pojpos_iz": "POJPOS", "IZLAZ", -1, linked by
/// `uq_idizbpos`): a held consignment picked by its number copies itself whole into the new
/// dispatch (`applyPickedConsignment`), a new transport row counts one dispatched consignment, a
/// party left empty or not found stores the snapshot "=", the dispatch note "POJEDOTPREMNICA".
const ConsignmentProfile &singleDispatchProfile();

} // namespace shipments
