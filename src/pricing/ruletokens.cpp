/*
 * Replaces the "#...#" tokens of a rule text with property names from a fixed table before the
 * text is parsed. Beside the text it keeps two parallel lists, with one entry per character, that
 * tell where the character came from and which token produced it. Later stages use them to report
 * failures in terms of the writer's own text.
 */
#include "ruletokens.h"

#include <array>
#include <utility>

namespace pricing {

namespace {

// Both pointers refer to zero-terminated UTF-16 literals; QString::fromUtf16 relies on that end
// mark, as no length is given.
struct TokenName {
    const char16_t *token;
    const char16_t *property;
};

// The token table of the calculator. The last three tokens name properties the calculator does
// not have, so a text that uses one of them always fails to evaluate.
constexpr std::array<TokenName, 19> kTokens{{
    {u"#BTO#", u"ninbto"},
    {u"#KG#", u"nobrkg"},
    {u"#OBRKG#", u"ninobrkg"},
    {u"#PB#", u"cinpb"},
    {u"#DRZ#", u"cindrz"},
    {u"#KOLETA#", u"ninbrkol"},
    {u"#VALUTA#", u"cfakvrirobeval"},
    {u"#VAL#", u"cfakvrirobeval"},
    {u"#VRIJEDNOST#", u"nfakvrirobeizn"},
    {u"#VR#", u"nfakvrirobeizn"},
    {u"#IZNOS#", u"ncellvalue"},
    {u"#IZN#", u"ncellvalue"},
    {u"#KOLICINA#", u"ninkolicina"},
    {u"#KOL#", u"ninkolicina"},
    {u"#DAN#", u"nindan"},
    {u"#TJEDAN#", u"nintjedan"},
    {u"#TJ#", u"nintjedan"},
    {u"#MJ#", u"ninmjera"},
    {u"#MJERA#", u"ninmjera"},
}};

RuleCheck tokenFailure(int position, const QString &reason)
{
    return RuleCheck::failed(RuleFault::Token, position, reason);
}

} // namespace

QString convertstring(const QString &token)
{
    // Letter case and blanks around the token do not matter, so "#kg#" finds #KG#; blanks inside
    // the marks do, so "# KG #" is unknown.
    const QString key = token.trimmed().toUpper();
    for (const TokenName &t : kTokens) {
        if (key == QStringView(t.token)) return QString::fromUtf16(t.property);
    }
    return kRuleError;
}

// Covers the properties behind #DAN#, #TJEDAN#, #TJ#, #MJ# and #MJERA#, in any letter case; it
// must change together with the table.
bool isDeadTokenName(const QString &name)
{
    const QString n = name.toLower();
    return n == u"nindan" || n == u"nintjedan" || n == u"ninmjera";
}

int ReplacedRule::originalPosition(int replacedPosition, int originalLength) const
{
    if (replacedPosition < 0) return -1;
    // A place at or past the end, as for an expression that breaks off, becomes the end of the
    // original text.
    if (replacedPosition >= int(origin.size())) return originalLength;
    return origin[std::size_t(replacedPosition)];
}

ReplacedRule replaceRuleTokens(const QString &text)
{
    ReplacedRule r;
    r.text = text;
    r.origin.resize(std::size_t(text.size()));
    // An empty entry marks a character the writer typed, as opposed to one that came from a token.
    r.fromToken.resize(std::size_t(text.size()));
    for (int i = 0; i < int(text.size()); ++i) r.origin[std::size_t(i)] = i;

    // The first "#" and the next one make a token; every occurrence of that spelling is replaced,
    // and the search starts again from the beginning. A property name holds no "#", so each round
    // finds the next marker of the original text.
    while (true) {
        // Quoted texts are not treated apart: a "#" inside a literal counts as a token mark too.
        const qsizetype open = r.text.indexOf(QLatin1Char('#'));
        if (open < 0) return r;
        // Earlier rounds may have shifted the text, so the place is read from origin: in "#KG# +
        // #" the lone mark stands at 9 after the first replacement but is reported at 7.
        const int openOrigin = r.origin[std::size_t(open)];
        const qsizetype close = r.text.indexOf(QLatin1Char('#'), open + 1);
        if (close < 0) {
            r.failure = tokenFailure(openOrigin, QStringLiteral("Znak \"#\" nema para koji bi zatvorio oznaku"));
            break;
        }
        const QString token = r.text.mid(open, close - open + 1);
        const QString property = convertstring(token);
        if (property == kRuleError) {
            r.failure = tokenFailure(openOrigin, QStringLiteral("\"%1\" nije oznaka kalkulatora").arg(token.trimmed()));
            break;
        }
        QString out;
        std::vector<int> origin;
        std::vector<QString> from;
        out.reserve(r.text.size());
        qsizetype from0 = 0;
        while (true) {
            // Matches the exact spelling, so "#KG#" and "#kg#" in one text are replaced in
            // separate rounds.
            const qsizetype at = r.text.indexOf(token, from0);
            const qsizetype end = at < 0 ? r.text.size() : at;
            for (qsizetype k = from0; k < end; ++k) {
                out.append(r.text.at(k));
                origin.push_back(r.origin[std::size_t(k)]);
                from.push_back(r.fromToken[std::size_t(k)]);
            }
            if (at < 0) break;
            const int tokenOrigin = r.origin[std::size_t(at)];
            for (QChar c : property) {
                out.append(c);
                // The whole name maps to the opening "#" of its token, so a failure in the name
                // points at the token.
                origin.push_back(tokenOrigin);
                from.push_back(token);
            }
            from0 = at + token.size();
        }
        // The three are swapped together; they must keep equal lengths, since a place in the text
        // indexes both lists.
        r.text = std::move(out);
        r.origin = std::move(origin);
        r.fromToken = std::move(from);
    }
    // After a failure no half-replaced text remains, only the reason and place.
    r.text.clear();
    r.origin.clear();
    r.fromToken.clear();
    return r;
}

QString parseformula(const QString &text)
{
    const ReplacedRule r = replaceRuleTokens(text);
    return r.ok() ? r.text : kRuleError;
}

} // namespace pricing
