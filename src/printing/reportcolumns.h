#pragma once

#include "reportlayout.h"

#include <functional>

namespace engine {
class Cursor;
}

namespace printing {

/// Lays a layout's column list (`<columns>`) out over the fields of `driving`: one column per
/// field except the key fields (`uq_id`, `cguid`, `puq_id`, `pcguid`) and memo fields, as wide
/// as its widest of value and heading, headed by `caption(field)` (the field name when empty)
/// below the page header's own items, and one detail line per record (numbers to the right,
/// logicals as "Da"/"Ne", empty dates blank). A list wider than the portrait page turns the page to landscape
/// (ORIENTATION=1), and the items of the other bands that reach the portrait page's right margin
/// reach the landscape one (widened when they span from the left margin, else moved); a list wider than that is narrowed to fit. Nothing for a layout
/// without one.
void layOutColumns(ReportLayout &layout, const engine::Cursor &driving,
                   const std::function<QString(const QString &field)> &caption);

} // namespace printing
