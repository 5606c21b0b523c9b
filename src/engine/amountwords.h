#pragma once

#include <QString>

namespace engine {

/// An amount in Croatian words for printed documents, words joined without blanks:
/// 1234,56 gives "jednatisućadvjestotridesetčetiri Kn i 56 Lp". The amount is rounded to
/// lipa; its sign is not written. An amount of 0 gives " " + " Kn i 00 Lp"; an amount of
/// 10^15 or more (beyond the five groups of three digits) gives an empty text.
QString BtoS(double amount);

} // namespace engine
