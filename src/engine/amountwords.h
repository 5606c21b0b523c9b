#pragma once

#include <QString>

namespace engine {

/// An amount in Croatian words for printed documents, words joined without blanks:
/// 1234,56 gives "jednatisućadvjestotridesetčetiri Kn i 56 Lp". The amount is rounded to
/// lipa; a negative one begins with "minus ", less than one kuna says "nula" (0,01 gives
/// "nula Kn i 01 Lp"); an amount of 10^15 or more (beyond the five groups of three digits)
/// gives an empty text.
QString BtoS(double amount);

} // namespace engine
