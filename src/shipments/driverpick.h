#pragma once

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace shipments {

/// What a chosen driver brings into a dispatched transport, read from the NAD text of the
/// driver's row: for each of the lines "PREV_ID=", "VOZILO_REGBR=" and "VOZILO_REGBR_PR=" (the
/// first line beginning with it) the transport's field `prev_id`, `vozilo_regbr` or
/// `vozilo_regbr_prik` and the line's text after its "=", trimmed, when that differs from the
/// field's trimmed content (`current`). An empty carrier line empties the carrier; a missing
/// line changes nothing.
std::vector<std::pair<QString, QString>> driverChanges(const QString &nad, const std::function<QString(const QString &field)> &current);

} // namespace shipments
