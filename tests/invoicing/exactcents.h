#pragma once

// The amounts the grid tests expect, worked out in whole numbers.

#include <QtGlobal>

namespace grid {

/// n / d rounded half away from zero, in integers.
inline qint64 divided(qint64 n, qint64 d)
{
    const qint64 q = (n < 0 ? -n : n) / d, r = (n < 0 ? -n : n) % d;
    const qint64 away = q + (2 * r >= d ? 1 : 0);
    return n < 0 ? -away : away;
}

} // namespace grid
