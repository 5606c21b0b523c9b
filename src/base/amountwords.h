#pragma once

// The amount in words lives with the expression language, whose print layouts call it as BTOS().
#include "engine/amountwords.h"

namespace base {

using engine::BtoS;

} // namespace base
