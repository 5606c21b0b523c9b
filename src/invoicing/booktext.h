#pragma once

#include "engine/value.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace invoicing {

/// The part of a position after its second "-" ("A-2010-123" → "123"); the whole position when
/// it has fewer than two. Used by the arrival book on every engine.
QString positionNumberPart(const QString &pozicija);

/// A vehicle's registration and its trailer's, each without surrounding blanks, joined by "/".
QString joinedRegistration(const QString &regbr, const QString &regbrPrik);

/// A text cut or padded with blanks to `width` characters.
QString fitted(const QString &text, int width);

/// The period of a book: an invalid date is the empty date, which comes before every date.
struct BookPeriod {
    QDate first;
    QDate last;
};

/// The condition that keeps the rows of `column` in the period, its dates appended to `params`
/// as bound values; nullopt when the period holds no row at all (a last day before the first,
/// or an empty last day after a dated first day). An empty first day opens the period to the
/// past, undated rows included; both empty keeps only the undated rows.
std::optional<QString> periodCondition(const QString &column, const BookPeriod &period,
                                       std::vector<engine::Value> &params);

/// Rows a book's window reads at once: its first screen and more; the rest as it scrolls.
inline constexpr int kBookFirstRows = 200;

/// "?, ?, ?" for `count` placeholders.
QString placeholders(int count);

} // namespace invoicing
