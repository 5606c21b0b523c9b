// The condition a table feed gives the database for a text search by a beginning, as the grids'
// type-ahead and the search boxes search: the stored text, maybe without its leading blanks or
// white space, maybe upper-cased, begins with the text typed. Upper-casing is Qt's (full case
// mapping: "ß" becomes "SS"), which no SQL function of both engines repeats; the table is then
// asked for the characters, position by position, that upper-case to the character typed, as
// far as each stored character stands for one character of the upper-cased text.

#include "tablefeed.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace engine {

namespace {

/// For each UTF-16 unit of an upper-cased text: the other characters that upper-case to exactly
/// that unit, and those whose upper case begins with it and goes on (ß: "SS"), or that stand
/// for two units in a text (beyond the BMP), after which a text's positions no longer match its
/// upper case's one for one.
struct UpperPreimages {
    QHash<char16_t, QString> others;
    QHash<char16_t, QStringList> longer;
};

const UpperPreimages &upperPreimages()
{
    static const UpperPreimages table = [] {
        UpperPreimages t;
        for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            // Characters without case: unassigned, private, and other letters (ideographs and
            // the like, most of the code space).
            const QChar::Category cat = QChar::category(cp);
            if (cat == QChar::Other_NotAssigned || cat == QChar::Other_PrivateUse || cat == QChar::Letter_Other) continue;
            const QString s = QString::fromUcs4(&cp, 1);
            const QString u = s.toUpper();
            if (u == s) continue;
            if (u.size() == 1 && s.size() == 1) t.others[u.at(0).unicode()] += s;
            else t.longer[u.at(0).unicode()] << s;
        }
        return t;
    }();
    return table;
}

/// The characters a text may hold where its upper case holds `c`, one for one.
QString upperPreimage(QChar c)
{
    QString chars = upperPreimages().others.value(c.unicode());
    if (QString(c).toUpper() == QString(c)) chars.prepend(c);
    return chars;
}

/// Every character QString::trimmed drops.
QString whiteSpace()
{
    static const QString chars = [] {
        QString s;
        for (char32_t u = 0; u <= 0xFFFF; ++u)
            if (QChar::isSpace(u)) s += QChar(char16_t(u));
        return s;
    }();
    return chars;
}

/// Positions compared one by one at most: the first characters narrow the rows enough.
constexpr int kUpperPositions = 16;

} // namespace

std::optional<FeedFilter> TableFeed::prefixCondition(int field, const TextPrefix &prefix) const
{
    if (field < 0 || field >= int(fields_.size()) || !isTextType(fields_[std::size_t(field)].type)) return std::nullopt;
    using Trim = TextPrefix::Trim;
    // What a stored value is padded with or loses at its end never counts: the beginning is
    // tested without the blanks (or white space) it ends with.
    QString text = prefix.text;
    while (!text.isEmpty() && (prefix.leading == Trim::WhiteSpace ? text.back().isSpace() : text.back() == QLatin1Char(' ')))
        text.chop(1);
    bool exact = text.size() == prefix.text.size();

    FeedFilter out;
    std::vector<Value> &params = out.where.params;
    // The stored text as the search reads it; each use of it binds its own parameters first.
    QString stored = QStringLiteral("COALESCE(%1, '')").arg(column(field));
    if (prefix.leading == Trim::Blanks) stored = QStringLiteral("ltrim(%1)").arg(stored);
    if (prefix.leading == Trim::WhiteSpace) stored = QStringLiteral("ltrim(%1, ?)").arg(stored);
    const auto useStored = [&] {
        if (prefix.leading == Trim::WhiteSpace) params.push_back(Value::memo(whiteSpace()));
        return stored;
    };
    QStringList terms;
    if (!prefix.upper) {
        if (text.isEmpty()) return std::nullopt;
        // A text that begins with the sought one after what is trimmed holds it: that cheap test
        // first, so that the trim is made only for the rows that hold it.
        if (prefix.leading != Trim::None) {
            const QString find = dialect_ == Dialect::PostgreSQL ? QStringLiteral("strpos") : QStringLiteral("instr");
            terms << QStringLiteral("%1(COALESCE(%2, ''), ?) > 0").arg(find, column(field));
            params.push_back(Value::memo(text));
        }
        // Lengths in characters, as both engines count them.
        terms << QStringLiteral("substr(%1, 1, %2) = ?").arg(useStored()).arg(text.toUcs4().size());
        params.push_back(Value::memo(text));
    } else {
        // Position by position: a character that upper-cases to the one typed, and the rest
        // matched on; or one whose upper case begins with it and goes on, after which the
        // positions are not followed (such rows are few, and tested by the search itself).
        const int positions = int(std::min<qsizetype>(text.size(), kUpperPositions));
        bool narrowOnly = false;
        const std::function<QString(int)> from = [&](int j) -> QString {
            if (j >= positions || text.at(j).isSurrogate()) return {};
            const auto oneOf = [&](const QStringList &chars) {
                const QString at = QStringLiteral("substr(%1, %2, 1)").arg(useStored()).arg(j + 1);
                QStringList marks;
                for (const QString &ch : chars) {
                    marks << QStringLiteral("?");
                    params.push_back(Value::memo(ch)); // a blank stays a blank
                }
                return marks.size() == 1 ? at + QStringLiteral(" = ?") : QStringLiteral("%1 IN (%2)").arg(at, marks.join(QStringLiteral(", ")));
            };
            QStringList same;
            for (QChar ch : upperPreimage(text.at(j))) same << QString(ch);
            const QStringList others = upperPreimages().longer.value(text.at(j).unicode());
            if (!others.isEmpty()) narrowOnly = true;
            if (same.isEmpty()) return others.isEmpty() ? QStringLiteral("(1 = 0)") : QStringLiteral("(%1)").arg(oneOf(others));
            QString term = oneOf(same);
            if (const QString rest = from(j + 1); !rest.isEmpty()) term += QStringLiteral(" AND ") + rest;
            else if (j + 1 < text.size()) narrowOnly = true; // the positions after it are not followed
            if (others.isEmpty()) return QStringLiteral("(%1)").arg(term);
            return QStringLiteral("(%1 OR %2)").arg(term, oneOf(others));
        };
        const QString term = from(0);
        if (term.isEmpty()) return std::nullopt;
        terms << term;
        exact = exact && !narrowOnly;
    }
    out.where.sql = terms.join(QStringLiteral(" AND "));
    // A NULL that a search reads as ".NULL." may match too.
    const QString null = QStringLiteral(".NULL.");
    if (null.startsWith(text)) {
        out.where.sql = QStringLiteral("((%1) OR %2 IS NULL)").arg(out.where.sql, column(field));
        exact = false;
    }
    out.exact = exact;
    return out;
}

} // namespace engine
