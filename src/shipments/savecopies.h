#pragma once

#include "consignmentprofile.h"

namespace engine {
class Cursor;
}

namespace shipments {

/// What a single consignment's save does to its two current rows before they are written: the
/// consignment's link takes the transport row's key, the profile's copies run in order, and both
/// rows take the window's kind, direction and sign (a window that stamps nothing makes only the
/// copies). False with `error` when a value does not fit its field: every copy is checked
/// first, so nothing is copied or cut then (declared packages too many for `brkoleta` say so).
bool applySaveCopies(const ConsignmentProfile &profile, engine::Cursor &consignment, engine::Cursor &transport,
                     QString *error = nullptr);

} // namespace shipments
