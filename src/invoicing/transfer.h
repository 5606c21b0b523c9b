#pragma once

#include "saveresult.h"
#include "worklist.h"

#include "engine/connection.h"

#include <optional>

namespace invoicing {

/// Turns the work list's cost lines of the header's customer into lines of its header, after
/// the header was saved, in one transaction of its own: each line gets its service's text,
/// tariff, exemption ("TEKST=" + the exemption's text) and posting scheme and the tax by the
/// line tax rule; on an invoice in another currency the kuna amount is converted by the latest
/// list of the header's bank on or before `datum_dok`. Then the header's totals are set from
/// its stored lines. On success the list is consumed (reset); on failure nothing is written,
/// the list waits and the message says "Stavke pošiljke nisu prenesene: <razlog>. Ponovite
/// spremanje.". A list built for another header is refused and kept. With a `language` (a
/// foreign-currency invoice's) a line takes its service's text in that language where it has one.
SaveResult transferWorkList(engine::Connection &conn, std::optional<WorkList> &list, const QString &headerKey,
                            const QString &language = {});

/// The message of a transfer that did not happen.
QString transferFailure(const QString &reason);

} // namespace invoicing
