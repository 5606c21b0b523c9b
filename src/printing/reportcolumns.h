#pragma once

#include "reportjob.h"
#include "reportlayout.h"

#include <functional>

namespace engine {
class Cursor;
}

namespace printing {

/// Lays a layout's column list (`<columns>`) out over the fields of `driving`. With `shown` (the
/// visible columns of the printing window's list of that cursor) one column per shown column,
/// in its order, headed by its caption and as wide as it is in the window; without, one column
/// per field except the key fields (`uq_id`, `cguid`, `puq_id`, `pcguid`) and memo fields, as
/// wide as its widest of value and heading, headed by `caption(field)` (the field name when
/// empty). Never a field `secret` names, nor one whose values are password hashes
/// ("$argon2…") or sealed texts ("sealed:…"). No column is narrower than its heading or 12
/// characters of a wider field. The headings stand below the page header's own items, one
/// detail line per record (numbers to the right, logicals as "Da"/"Ne", empty dates blank).
/// A list wider than the portrait page turns the page to landscape (ORIENTATION=1), and the
/// items of the other bands that reach the portrait page's right margin reach the landscape one
/// (widened when they span from the left margin, else moved); a list wider than that goes on
/// over further pages of columns, each beginning with the first column. Nothing for a layout
/// without one.
void layOutColumns(ReportLayout &layout, const engine::Cursor &driving,
                   const std::function<QString(const QString &field)> &caption,
                   const std::vector<ShownColumn> *shown = nullptr,
                   const std::function<bool(const QString &field)> &secret = {});

/// Whether a value is a password hash or a sealed secret, which no print shows.
bool isSecretValue(const QString &value);

} // namespace printing
