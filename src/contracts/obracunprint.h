#pragma once

#include "engine/datasession.h"
#include "engine/value.h"

namespace contracts {

/// Builds the print data of "SPEDOBRACUN" for the calculation keyed `headerKey` from its stored
/// rows, in `session`: `zaglavlje`, one row per party of its lines in party order (the header's
/// columns, the party's sums `uk_iznbp`, `uk_iznpor`, `uk_iznfak`, `uk_iznupl` (0), `uk_iznpla`,
/// `id_stranke`, and `tx_stranke` of the party's last line), and `stavke`, the lines by party and
/// exemption; `zaglavlje` follows the party of the current `stavke` row. False, with neither
/// cursor left open, when one cannot be built.
bool openObracunPrintData(engine::DataSession &session, const engine::Value &headerKey);
/// Closes whichever of the two print cursors is open.
void closeObracunPrintData(engine::DataSession &session);

} // namespace contracts
