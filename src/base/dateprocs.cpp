/*
 * Date helpers that work on plain values and keep no state: tests for empty dates, first and last
 * days of periods, shifting by months, adding DDMMYY periods and weekday names. Only the two
 * functions for the current year read the clock.
 */
#include "dateprocs.h"

namespace base {

namespace {

/// The whole number in two characters of a DDMMYY text (0 when they hold none).
int numberAt(const QString &s, int from)
{
    // A text that is too short gives an empty part and so counts as 0.
    return int(engine::leadingNumber(s.mid(from, 2), QLatin1Char(',')));
}

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

} // namespace

bool EMPTYD(const QDate &date)
{
    return !date.isValid() || date == QDate(1900, 1, 1);
}

bool EMPTYD(const engine::Value &date)
{
    if (date.isNull() || date.isEmpty())
        return true;
    if (date.isDateTime())
        return EMPTYD(date.toDateTime().date());
    return EMPTYD(date.toDate());
}

QDate EOY(int year)
{
    return QDate(year, 12, 31);
}

QDate TOY(int year)
{
    return QDate(year, 1, 1);
}

QDate LDOM(int year, int month)
{
    if (month < 1 || month > 12)
        return {};
    // Stepping back from the first of the next month handles leap years: for February 2024 it goes
    // from 1 March to 29 February.
    return QDate(year, month, 1).addMonths(1).addDays(-1);
}

QDate CALC_DAT_DDMMGG(const QDate &reference, int days, int months, int years, int factor)
{
    if (!reference.isValid())
        return {};
    return reference.addMonths((months + 12 * years) * factor).addDays(-days);
}

QString CALC_DDMMYY(const QString &first, const QString &second)
{
    // "201105" plus "150203": 35 days become 5 and carry 1, the 14 months become 2 and carry 1,
    // the years make 9, so the result is "050209". Each day count is capped at 30, so 60 is the
    // highest sum and the one case that carries two months.
    int days = qMin(numberAt(first, 0), 30) + qMin(numberAt(second, 0), 30);
    int carry = 0;
    if (days == 60) {
        days = 0;
        carry = 2;
    } else if (days >= 30) {
        days -= 30;
        carry = 1;
    }
    int months = carry + numberAt(first, 2) + numberAt(second, 2);
    const int yearCarry = months / 12;
    months %= 12;
    const int years = yearCarry + numberAt(first, 4) + numberAt(second, 4);
    return twoDigits(days) + twoDigits(months) + twoDigits(years);
}

QString HRDAN(const QDate &date)
{
    if (!date.isValid())
        return {};
    // Qt numbers the days Monday 1 to Sunday 7.
    static const char16_t *const names[7] = {u"Ponedjeljak", u"Utorak", u"Srijeda", u"Četvrtak",
                                             u"Petak",       u"Subota", u"Nedjelja"};
    return QString::fromUtf16(names[date.dayOfWeek() - 1]);
}

QDate TOPDAT()
{
    return QDate(QDate::currentDate().year(), 1, 1);
}

QDate BOTDAT()
{
    return QDate(QDate::currentDate().year(), 12, 28);
}

engine::Value emptydate(const QString &engineName)
{
    const QString name = engineName.trimmed().toUpper();
    if (name == QLatin1String("UBX")) return engine::Value::date(QDate());
    if (name == QLatin1String("PGSQL")) return engine::Value::date(QDate(1, 1, 1));
    return engine::Value::logical(false);
}

} // namespace base
