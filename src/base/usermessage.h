#pragma once

#include <QString>

namespace base {

/// A message for the user: the Croatian text first, then on a line of its own the technical
/// detail (a driver's or the system's words, often English) when there is one.
QString withDetail(const QString &text, const QString &detail);

} // namespace base
