/*
 * Spells an amount by cutting its fixed-width decimal text into groups of three digits. BtoS walks
 * the groups from the largest down and appends the hundreds and tens directly. The last number
 * word goes to groupWord, which returns it joined to the group's name in the matching form. The
 * lipa are copied as two digits, not spelled.
 */
#include "amountwords.h"

#include "value.h"

#include <cmath>

namespace engine {

namespace {

/// 0 to 19.
QString numberWord(int n)
{
    // The empty entry for 0 lets 20 or 100 end without a further word. n indexes the table
    // directly, so it must be 0 to 19.
    static const char16_t *const words[20] = {
        u"",          u"jedan",     u"dva",        u"tri",        u"četiri",
        u"pet",       u"šest",      u"sedam",      u"osam",       u"devet",
        u"deset",     u"jedanaest", u"dvanaest",   u"trinaest",   u"četrnaest",
        u"petnaest",  u"šesnaest",  u"sedamnaest", u"osamnaest",  u"devetnaest"};
    return QString::fromUtf16(words[n]);
}

QString tensWord(int t)
{
    // Entries 0 and 1 stay empty because BtoS takes 10 to 19 from numberWord.
    static const char16_t *const words[10] = {
        u"", u"", u"dvadeset", u"trideset", u"četrdeset",
        u"pedeset", u"šezdeset", u"sedamdeset", u"osamdeset", u"devedeset"};
    return QString::fromUtf16(words[t]);
}

QString hundredsWord(int h)
{
    switch (h) {
    case 0: return {};
    case 1: return QStringLiteral("sto");
    case 2: return QStringLiteral("dvjesto");
    case 4: return QStringLiteral("četiristo");
    case 6: return QStringLiteral("šeststo");
    default: return numberWord(h) + QStringLiteral("sto");
    }
}

enum class Group { Bilijun, Milijarda, Milijun, Tisuca, Units };

/// The group word with the ending that the last number word w asks for.
QString groupWord(Group g, const QString &w)
{
    // The whole word is compared, so "jedanaest" (11) does not count as one; 21 does, because BtoS
    // writes "dvadeset" itself and passes just "jedan".
    const bool one = w == QLatin1String("jedan");
    const bool two = w == QLatin1String("dva");
    const bool threeFour = w == QLatin1String("tri") || w == QStringLiteral("četiri");
    switch (g) {
    case Group::Bilijun:
        return one ? QStringLiteral("jedanbilijun") : w + QStringLiteral("bilijuna");
    case Group::Milijarda:
        if (one)
            return QStringLiteral("jednamilijarda");
        if (two)
            return QStringLiteral("dvijemilijarde");
        return w + (threeFour ? QStringLiteral("milijarde") : QStringLiteral("milijardi"));
    case Group::Milijun:
        return one ? QStringLiteral("jedanmilijun") : w + QStringLiteral("milijuna");
    case Group::Tisuca:
        if (one)
            return QStringLiteral("jednatisuća");
        if (two)
            return QStringLiteral("dvijetisuće");
        return w + (threeFour ? QStringLiteral("tisuće") : QStringLiteral("tisuća"));
    case Group::Units:
        if (one)
            return QStringLiteral("jedna");
        if (two)
            return QStringLiteral("dvije");
        return w;
    }
    return w;
}

} // namespace

QString BtoS(double amount)
{
    const double a = engine::roundHalfAway(std::fabs(amount), 2);
    // Tested after rounding, so an amount that rounds up to 10^15 is refused too; the negated
    // comparison also catches NaN.
    if (!(a < 1e15))
        return {};
    // 18 characters: five groups of three digits, the decimal point, two lipa digits.
    const QString s = engine::numberText(a, 2, QLatin1Char('.')).rightJustified(18, QLatin1Char(' '));
    // Padding blanks read as 0, so a short amount has empty leading groups.
    auto digitAt = [&s](int i) { return s.at(i).isDigit() ? s.at(i).unicode() - '0' : 0; };

    static const Group groups[5] = {Group::Bilijun, Group::Milijarda, Group::Milijun,
                                    Group::Tisuca, Group::Units};
    QString words;
    for (int g = 0; g < 5; ++g) {
        // For 1234.56 the 1 stands at index 11: group 3 reads 0, 0, 1 and group 4 reads 2, 3, 4.
        const int h = digitAt(g * 3), t = digitAt(g * 3 + 1), u = digitAt(g * 3 + 2);
        // A group of zeros adds nothing, not even its name: 1000000 gives just "jedanmilijun"
        // before the currency.
        if (h == 0 && t == 0 && u == 0)
            continue;
        words += hundredsWord(h);
        QString w;
        if (t == 1) {
            w = numberWord(10 + u);
        } else {
            words += tensWord(t);
            w = numberWord(u);
        }
        words += groupWord(groups[g], w);
    }
    if (words.isEmpty())
        words = QStringLiteral("nula");
    // A negative amount (a credit note's) keeps its sign; one that rounds to 0 has none.
    if (amount < 0 && a > 0)
        words = QStringLiteral("minus ") + words;
    return words + QStringLiteral(" Kn i ") + s.mid(16, 2) + QStringLiteral(" Lp");
}

} // namespace engine
