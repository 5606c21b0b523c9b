#pragma once

#include <QString>

namespace pricing {

/// The per-currency sum of two goods-value lists (memo rows of `fakvri` N(12,2) and `cid_val`
/// C(3)). For the format "DEL:" both lists are read with the delimiter, rows of amount 0 left
/// out, the amounts summed per currency and written back in the same format, one row per
/// currency in ascending order of the code. Any other format gives an empty text.
QString SumFakVriPos(const QString &list1, const QString &list2, const QString &format, const QString &delimiter);

} // namespace pricing
