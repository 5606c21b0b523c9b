/*
 * Converts a grid's column layout to and from a text of entries ended by semicolons with fields
 * split by hash signs, and computes and formats the values shown in columns. applyColumnString
 * reads the text through columnStringEntries and columnEntryFields, and columnString writes the
 * same shape back. aggregateValues yields a typed total, while formatCell turns one value into
 * display text in Croatian notation. The functions share no state; reading a layout changes the
 * caller's column list in place.
 */
#include "jgridcolumns.h"

#include <QLocale>

#include <cmath>

namespace auxui {

namespace {

// Empty runs vanish instead of keeping their place: "a##b" split at the hash gives a, b, so a
// field after an empty one moves up by one position.
QStringList nonEmptyRuns(const QString &text, QChar separator)
{
    QStringList runs;
    for (const QString &part : text.split(separator))
        if (!part.isEmpty()) runs << part;
    return runs;
}

// columnString ends each entry with a semicolon and a carriage return, so the next entry begins
// with that return; as a space it is trimmed off before the ".T." test.
QString cleaned(QString text)
{
    for (QChar &c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t')) c = QLatin1Char(' ');
    return text;
}

// The integer part of a number written in a field ("120", "120.5", " 7 "); 0 when none.
int integerPart(const QString &field)
{
    bool ok = false;
    const double v = field.trimmed().toDouble(&ok);
    return ok ? int(std::trunc(v)) : 0;
}

int decimalsOf(const engine::FieldDef &field)
{
    switch (field.type) {
    case engine::Type::Numeric: return field.decimals;
    case engine::Type::Currency: return 4;
    default: return 0;
    }
}

QLocale croatian()
{
    QLocale l(QLocale::Croatian, QLocale::Croatia);
    l.setNumberOptions(QLocale::DefaultNumberOptions);
    return l;
}

} // namespace

QStringList columnStringEntries(const QString &text) { return nonEmptyRuns(text, QLatin1Char(';')); }

QStringList columnEntryFields(const QString &entry) { return nonEmptyRuns(cleaned(entry), QLatin1Char('#')); }

bool applyColumnString(QList<JgridColumn> &columns, const QString &text)
{
    if (text.isEmpty()) return false;
    // Keyed columns start hidden, so one the text does not name ends up hidden; columns without a
    // key keep their state.
    for (JgridColumn &c : columns)
        if (!c.key.isEmpty()) c.visible = false;
    for (const QString &entry : columnStringEntries(text)) {
        const QStringList f = columnEntryFields(entry);
        // This also drops the lone line break left after the last semicolon.
        if (f.size() < 2 || f[1].isEmpty()) continue;
        // The match is exact, case and spaces included, and takes the first column with that key.
        auto it = std::find_if(columns.begin(), columns.end(), [&](const JgridColumn &c) { return c.key == f[1]; });
        if (it == columns.end()) continue;
        const auto at = [&](int i) { return i < f.size() ? f[i] : QString(); };
        it->visible = at(0).trimmed() == QLatin1String(".T.");
        it->caption = at(2);
        it->width = integerPart(at(3));
        // A blank or absent field keeps the present aggregate, while a written 0 replaces it;
        // width, by contrast, falls to 0 when absent.
        if (!at(4).trimmed().isEmpty()) it->aggregate = integerPart(at(4));
        it->prefix = at(5).trimmed();
        it->format = at(6).trimmed();
    }
    return true;
}

QString columnString(const QList<JgridColumn> &columns)
{
    QString out;
    for (const JgridColumn &c : columns) {
        // The space after prefix and format keeps those fields from being empty, so they hold
        // their places on reading. A visible column "ime" with caption "Ime", width 120, aggregate
        // 0 and neither text gives ".T.#ime#Ime#120#0# # ;" and reads back as seven fields.
        out += (c.visible ? QStringLiteral(".T.") : QStringLiteral(".F.")) + QLatin1Char('#') + c.key + QLatin1Char('#')
            + c.caption + QLatin1Char('#') + QString::number(c.width) + QLatin1Char('#') + QString::number(c.aggregate)
            + QLatin1Char('#') + c.prefix + QLatin1Char(' ') + QLatin1Char('#') + c.format + QLatin1Char(' ')
            + QStringLiteral(";\r");
    }
    return out;
}

std::optional<engine::Value> aggregateValues(int code, const engine::FieldDef &field,
                                             const std::vector<const engine::Value *> &values)
{
    using engine::Value;
    const auto agg = JgridAggregate(code);
    // Count includes nulls; VCount below leaves out nulls and empty values.
    if (agg == JgridAggregate::Count) return Value::integer(std::int64_t(values.size()));
    if (agg == JgridAggregate::VCount) {
        std::int64_t n = 0;
        for (const Value *v : values)
            if (!v->isNull() && !v->isEmpty()) ++n;
        return Value::integer(n);
    }
    if (agg == JgridAggregate::Min || agg == JgridAggregate::Max) {
        const Value *best = nullptr;
        for (const Value *v : values) {
            // Blank dates are passed over, so they cannot become the minimum; blank values of
            // other types still compete.
            if (v->isNull() || ((v->isDate() || v->isDateTime()) && v->isEmpty())) continue;
            if (!best) { best = v; continue; }
            const auto c = engine::compareValues(*v, *best);
            // A comparison without a result, or a tie, keeps the earlier value.
            if (c && ((agg == JgridAggregate::Min && *c < 0) || (agg == JgridAggregate::Max && *c > 0))) best = v;
        }
        if (!best) return std::nullopt;
        return *best;
    }
    if (agg != JgridAggregate::Sum && agg != JgridAggregate::Avg && agg != JgridAggregate::Stdev) return std::nullopt;
    if (!engine::isNumericType(field.type)) return std::nullopt;
    const int d = decimalsOf(field);
    // Adding whole units at the field's decimals keeps binary fractions from drifting: with two
    // decimals, 0.10 and 0.20 add as 10 + 20.
    std::int64_t units = 0;
    std::int64_t n = 0;
    for (const Value *v : values) {
        if (v->isNull()) continue;
        units += engine::toUnits(v->toNumber(), d);
        ++n;
    }
    // With no non-null values the sum is 0, whereas the average has no result.
    if (agg == JgridAggregate::Sum) return Value::number(engine::fromUnits(units, d), d);
    if (n == 0) return std::nullopt;
    const double mean = engine::fromUnits(units, d) / double(n);
    if (agg == JgridAggregate::Avg) return Value::number(mean);
    // The sample deviation divides by n - 1, so it needs two values: 2, 4, 6 have mean 4 and
    // squares 8, giving the root of 8 / 2, which is 2.
    if (n < 2) return std::nullopt;
    double squares = 0;
    for (const Value *v : values)
        if (!v->isNull()) squares += (v->toNumber() - mean) * (v->toNumber() - mean);
    return Value::number(std::sqrt(squares / double(n - 1)));
}

QString formatCell(const engine::Value &value, const QString &format, int decimals)
{
    using engine::Type;
    if (value.isNull()) return {};
    const QString f = format.trimmed().toLower();
    const QLocale hr = croatian();
    // Tested ahead of the type branches, so this format works on any non-null value: a number is
    // yes when not zero, a text when not empty.
    if (f == QLatin1String("yes/no")) {
        const bool yes = value.isLogical() ? value.toBool() : (value.isNumber() ? value.toNumber() != 0 : !value.isEmpty());
        return yes ? QStringLiteral("Da") : QStringLiteral("Ne");
    }
    if (value.isNumber()) {
        const double v = value.toNumber();
        // The amount rounded as everywhere in the program (half away from zero, from its decimal
        // form) before the locale writes it: its own rounding of the binary value would show
        // 0,015 as 0,01.
        const auto fixed = [&v](const QLocale &locale, int places) {
            return locale.toString(engine::roundHalfAway(v, places), 'f', places);
        };
        // Grouping separates these from "fixed": 1234.5 shows as 1.234,50 here and as 1234,50
        // there.
        if (f == QLatin1String("standard") || f == QLatin1String("currency")) return fixed(hr, 2);
        QLocale plain = hr;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        if (f == QLatin1String("fixed")) return fixed(plain, 2);
        if (f == QLatin1String("general number")) return plain.toString(v, 'g', 15);
        // A negative argument means the value's own decimals are used; integers ignore both and
        // print plain digits.
        const int d = decimals >= 0 ? decimals : value.decimals();
        if (value.type() == Type::Integer) return QString::number(value.toInteger());
        return fixed(plain, std::max(0, d));
    }
    if (value.isLogical()) return value.toBool() ? QStringLiteral("Da") : QStringLiteral("Ne");
    if (value.isDate()) return value.toDate().isValid() ? value.toDate().toString(QStringLiteral("dd.MM.yyyy")) : QString();
    if (value.isDateTime())
        return value.toDateTime().isValid() ? value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString();
    return engine::rtrim(value.toText());
}

} // namespace auxui
