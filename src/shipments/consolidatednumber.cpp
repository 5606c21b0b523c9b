/*
 * Composes and parses a consignment's number within its transport, and finds which numbers the
 * transport already holds. Composing and parsing work on text alone; the two lookups read the
 * consignments linked to the transport through the profile's table and link field, then compare
 * here rather than in SQL, so blanks at the ends do not count. A lookup that cannot read returns
 * nullopt, which a caller must keep apart from "none" or "not taken".
 */
#include "consolidatednumber.h"

namespace shipments {

namespace {

/// Whether two stored keys name one row: branch keys (texts) by their text, blanks at the end
/// aside; integer keys by their number.
bool sameKey(const engine::Value &a, const engine::Value &b)
{
    if (a.isNumber() && b.isNumber()) return a.toInteger() == b.toInteger();
    return a.toText().trimmed() == b.toText().trimmed();
}

} // namespace

QString consolidatedNumber(const QString &position, int sequence)
{
    if (sequence < 1 || sequence > kMaxConsolidatedSequence) return QString();
    // The blank pad keeps numbers of one position equally long, so as plain text "517/ 9" sorts
    // before "517/10".
    return position.trimmed() + QLatin1Char('/') + QStringLiteral("%1").arg(sequence, 2);
}

QString consolidatedNumberTooWide(const QString &number)
{
    return QStringLiteral("Broj pošiljke %1 ne stane u polje: skratite poziciju prijevoza.").arg(number);
}

int consolidatedSequenceOf(const QString &position, const QString &id)
{
    // The slash belongs to the prefix, so position "51" does not claim "517/ 3".
    const QString prefix = position.trimmed() + QLatin1Char('/');
    const QString trimmed = id.trimmed();
    if (!trimmed.startsWith(prefix)) return 0;
    const QString rest = trimmed.mid(prefix.size()).trimmed();
    bool ok = false;
    const int n = rest.toInt(&ok);
    // A rest that is no whole number, as in "517/A", counts as no sequence and leaves the highest
    // unchanged.
    return ok && n > 0 ? n : 0;
}

std::optional<int> highestConsolidatedSequence(engine::Connection &conn, const ConsolidatedProfile &profile,
                                               const engine::Value &headerKey, const QString &position,
                                               const QStringList &pendingIds, QString *error)
{
    const auto rows = conn.query(QStringLiteral("SELECT id_pojpos FROM %1 WHERE %2 = ?")
                                     .arg(profile.consignmentTable, profile.linkField),
                                 {headerKey});
    if (!rows) {
        if (error) *error = conn.lastError();
        return std::nullopt;
    }
    // Starting from 0 gives a transport without numbered consignments 1 as its next sequence.
    int highest = 0;
    for (const auto &row : rows->rows)
        highest = std::max(highest, consolidatedSequenceOf(position, row.at(0).toText()));
    for (const QString &id : pendingIds) highest = std::max(highest, consolidatedSequenceOf(position, id));
    return highest;
}

std::optional<bool> consolidatedNumberTaken(engine::Connection &conn, const ConsolidatedProfile &profile,
                                            const engine::Value &headerKey, const engine::Value &consignmentKey,
                                            const QString &id, QString *error)
{
    const auto rows = conn.query(QStringLiteral("SELECT uq_id, id_pojpos FROM %1 WHERE %2 = ?")
                                     .arg(profile.consignmentTable, profile.linkField),
                                 {headerKey});
    if (!rows) {
        if (error) *error = conn.lastError();
        return std::nullopt;
    }
    const QString wanted = id.trimmed();
    for (const auto &row : rows->rows) {
        // The consignment's own row is no clash, so it can be saved again under its number; a null
        // key skips no row.
        if (!consignmentKey.isNull() && sameKey(row.at(0), consignmentKey)) continue;
        if (row.at(1).toText().trimmed() == wanted) return true;
    }
    return false;
}

} // namespace shipments
