/*
 * Turns a report's FOR/WHILE text and scope text into a selection, then applies it to a cursor to
 * get the record numbers to print. Parsing finds the two keywords outside quotes, cuts the text at
 * them and compiles each part. Selecting first narrows the visible rows to a range by scope, then
 * tests the conditions row by row through the resolver, whose row it sets for each test. Failures
 * come back as an empty optional with a message, whereas a selection that matches nothing is an
 * empty vector.
 */
#include "reportselection.h"

#include "reportresolver.h"

#include "engine/cursor.h"

#include <algorithm>

namespace printing {

namespace {

// Where the word `word` stands in `text` as a word of its own outside quotes; -1 when nowhere.
QList<qsizetype> keywordPositions(const QString &text, const QString &word)
{
    // Collects the start positions in ascending order; the list is empty when the word is not
    // found.
    QList<qsizetype> out;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        // Square brackets delimit a string too, but the closing character differs from the opening
        // one, so the closer is what gets remembered.
        if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
            continue;
        }
        // A dot counts as part of a name on either side, so a qualified field such as "x.for" is
        // not taken for the keyword.
        const bool startOk = i == 0 || !(text.at(i - 1).isLetterOrNumber() || text.at(i - 1) == QLatin1Char('_')
                                         || text.at(i - 1) == QLatin1Char('.'));
        if (!startOk || text.mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0) continue;
        const qsizetype end = i + word.size();
        if (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == QLatin1Char('_')
                                  || text.at(end) == QLatin1Char('.')))
            continue;
        out.append(i);
    }
    return out;
}

bool fail(QString *error, const QString &why)
{
    if (error) *error = why;
    return false;
}

// `out` is assigned only after the text has both parsed and passed as a plain condition, so a
// failure leaves it as it was.
bool condition(const QString &text, const QString &word, std::optional<engine::Expression> &out, QString *error)
{
    if (text.trimmed().isEmpty()) return fail(error, QStringLiteral("%1 needs a condition").arg(word));
    QString why;
    auto e = engine::Expression::parse(text.trimmed(), &why);
    if (!e) return fail(error, QStringLiteral("%1 %2: %3").arg(word, text.trimmed(), why));
    if (!e->isPlainCondition(&why)) return fail(error, QStringLiteral("%1 %2: %3").arg(word, text.trimmed(), why));
    out = std::move(*e);
    return true;
}

bool scopeOf(const QString &text, ReportScope &out, QString *error)
{
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Empty text is valid and leaves `given` false, which selectRecords uses to choose the
    // starting row.
    if (words.isEmpty()) return true;
    const QString kind = words.front().toUpper();
    out.given = true;
    if ((kind == QLatin1String("ALL") || kind == QLatin1String("REST")) && words.size() == 1) {
        out.kind = kind == QLatin1String("ALL") ? ReportScope::Kind::All : ReportScope::Kind::Rest;
        return true;
    }
    if ((kind == QLatin1String("NEXT") || kind == QLatin1String("RECORD")) && words.size() == 2) {
        bool ok = false;
        out.count = words[1].toInt(&ok);
        // NEXT 0 is accepted and selects nothing, while RECORD needs at least 1.
        if (!ok || out.count < (kind == QLatin1String("NEXT") ? 0 : 1))
            return fail(error, QStringLiteral("%1 needs a whole number: %2").arg(kind, text.trimmed()));
        out.kind = kind == QLatin1String("NEXT") ? ReportScope::Kind::Next : ReportScope::Kind::Record;
        return true;
    }
    return fail(error, QStringLiteral("unknown scope: %1").arg(text.trimmed()));
}

} // namespace

std::optional<ReportSelection> parseSelection(const QString &forWhile, const QString &scope, QString *error)
{
    ReportSelection s;
    if (!scopeOf(scope, s.scope, error)) return std::nullopt;
    const QString text = forWhile.trimmed();
    if (text.isEmpty()) return s;
    const QList<qsizetype> fors = keywordPositions(text, QStringLiteral("FOR"));
    const QList<qsizetype> whiles = keywordPositions(text, QStringLiteral("WHILE"));
    if (fors.size() > 1 || whiles.size() > 1) {
        fail(error, QStringLiteral("FOR and WHILE may each stand once: %1").arg(text));
        return std::nullopt;
    }
    const qsizetype f = fors.isEmpty() ? -1 : fors.front();
    const qsizetype w = whiles.isEmpty() ? -1 : whiles.front();
    // The text is trimmed, so one keyword must stand at position 0; anything before the first
    // keyword is an error.
    if (f != 0 && w != 0) {
        fail(error, QStringLiteral("a selection begins with FOR or WHILE: %1").arg(text));
        return std::nullopt;
    }
    // Each condition runs to the other keyword if that comes later, else to the end. In "FOR a = 1
    // WHILE b < 3", f is 0 and w is 10, so FOR takes the 7 characters from position 3 and WHILE
    // the 6 from position 15.
    if (f >= 0) {
        const qsizetype end = w > f ? w : text.size();
        if (!condition(text.mid(f + 3, end - f - 3), QStringLiteral("FOR"), s.forCondition, error)) return std::nullopt;
    }
    if (w >= 0) {
        const qsizetype end = f > w ? f : text.size();
        if (!condition(text.mid(w + 5, end - w - 5), QStringLiteral("WHILE"), s.whileCondition, error))
            return std::nullopt;
    }
    return s;
}

// The resolver must stand over the same cursor, because the record numbers found here are handed
// to it as its row.
std::optional<std::vector<int>> selectRecords(const engine::Cursor &cursor, const ReportSelection &selection,
                                              ReportResolver &resolver, QString *error)
{
    const std::vector<int> rows = cursor.visibleRows();
    std::size_t from = 0;
    std::size_t to = rows.size();
    const ReportScope &scope = selection.scope;
    // Without a scope a WHILE condition runs from the current row, as the legacy engine's did.
    const bool fromCurrent = scope.kind == ReportScope::Kind::Rest || scope.kind == ReportScope::Kind::Next
                             || (!scope.given && selection.whileCondition);
    if (fromCurrent) {
        const auto it = std::find(rows.begin(), rows.end(), cursor.recno());
        // If the current record is not among the visible rows, the range is empty and nothing is
        // selected.
        from = it == rows.end() ? rows.size() : std::size_t(it - rows.begin());
        // Counts visible rows before FOR filters them, so fewer may be returned. With rows 2, 5,
        // 7, 9 and record 5 current, NEXT 2 gives from 1 and to 3, which covers 5 and 7.
        if (scope.kind == ReportScope::Kind::Next) to = std::min(rows.size(), from + std::size_t(scope.count));
    } else if (scope.kind == ReportScope::Kind::Record) {
        const auto it = std::find(rows.begin(), rows.end(), scope.count);
        if (it == rows.end()) return std::vector<int>{};
        from = std::size_t(it - rows.begin());
        to = from + 1;
    }
    std::vector<int> out;
    const engine::EvalContext ctx = resolver.context();
    for (std::size_t i = from; i < to; ++i) {
        resolver.setRow(rows[i]);
        // Starts empty for each row, since a non-empty message is what tells a failed evaluation
        // from a condition that is false.
        QString why;
        if (selection.whileCondition) {
            const bool holds = selection.whileCondition->isTrue(ctx, &why);
            if (!why.isEmpty()) {
                fail(error, QStringLiteral("WHILE %1: %2").arg(selection.whileCondition->text(), why));
                return std::nullopt;
            }
            // WHILE is tested before FOR: the first row that fails it ends the run, even if FOR
            // would have skipped that row, whereas a failed FOR passes over just the one row.
            if (!holds) break;
        }
        if (selection.forCondition) {
            const bool holds = selection.forCondition->isTrue(ctx, &why);
            if (!why.isEmpty()) {
                fail(error, QStringLiteral("FOR %1: %2").arg(selection.forCondition->text(), why));
                return std::nullopt;
            }
            if (!holds) continue;
        }
        out.push_back(rows[i]);
    }
    // Puts the resolver back on the blank row, so later lookups don't read the last record tested.
    resolver.setRow(0);
    return out;
}

} // namespace printing
