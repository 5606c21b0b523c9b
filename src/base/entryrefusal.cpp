/*
 * Reads what a user types into a field and words the reason when it cannot be stored. typedValue
 * turns the text into a value of the field's type, or nullopt when it reads as none; entryRefusal
 * takes the text with such a value and returns a reason, or an empty string once
 * engine::fitToField accepts it. Reasons kept by widgets are found again by refusalAmong through a
 * dynamic property, and endsCellEdit picks out the events that would close an edit.
 */
#include "entryrefusal.h"

#include <QKeyEvent>
#include <QObject>
#include <QRegularExpression>
#include <QVariant>

#include <cmath>

namespace base {

QString entryRefusal(const engine::FieldDef &field, const QString &typed, const std::optional<engine::Value> &value)
{
    using engine::Type;
    const QString shown = typed.trimmed();
    const QString name = field.name.toUpper();
    if (!value) {
        switch (field.type) {
        case Type::Date:
        case Type::DateTime:
            // The two-argument arg() fills both places in one pass, so a "%2" inside the typed
            // text stays as typed.
            return QStringLiteral("\"%1\" nije postojeći datum (upišite dan, mjesec i godinu: dd.mm.gggg) u polju %2.").arg(shown, name);
        case Type::Numeric:
        case Type::Integer:
        case Type::Currency:
            return QStringLiteral("\"%1\" nije broj (decimalni zarez, točke samo između tisućica) u polju %2.").arg(shown, name);
        default: return QStringLiteral("\"%1\" nije ispravna vrijednost polja %2.").arg(shown, name);
        }
    }
    QString error;
    if (engine::fitToField(field, *value, &error)) return QString();
    switch (field.type) {
    case Type::Numeric: {
        // The decimals and their separator take room from the width: width 8 with 2 decimals
        // leaves 8 - 3 = 5 digits, while 0 decimals leave all 8.
        const int whole = field.width - (field.decimals > 0 ? field.decimals + 1 : 0);
        return QStringLiteral("broj %1 ne stane u polje %2, koje prima najviše %3 znamenki prije decimalnog zareza.")
            .arg(shown, name)
            .arg(std::max(whole, 1));
    }
    case Type::Integer:
    case Type::Currency: return QStringLiteral("broj %1 ne stane u polje %2.").arg(shown, name);
    default: return QStringLiteral("vrijednost \"%1\" ne može se upisati u polje %2 (%3).").arg(shown, name, error);
    }
}

std::optional<engine::Value> typedValue(const engine::FieldDef &field, const QString &text)
{
    using engine::Type;
    using engine::Value;
    const QString t = text.trimmed();
    switch (field.type) {
    case Type::Numeric:
    case Type::Integer:
    case Type::Currency: {
        if (t.isEmpty()) return field.blank();
        static const QRegularExpression number(QStringLiteral(R"(^[-+]?(\d{1,3}(\.\d{3})+|\d+)?(,\d+)?$)"));
        // Every part of the pattern is optional, so a lone "-" matches it; the search for a digit
        // turns that away.
        if (!number.match(t).hasMatch() || !t.contains(QRegularExpression(QStringLiteral("\\d")))) return std::nullopt;
        bool ok = false;
        // The points must go before the comma becomes one: "1.234,5" turns into "1234,5", then
        // "1234.5".
        const double n = QString(t).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok) return std::nullopt;
        // A fraction is rounded rather than refused, halves away from zero: "2,5" gives 3.
        if (field.type == Type::Integer) return Value::integer(std::int64_t(std::llround(n)));
        if (field.type == Type::Currency) return Value::currency(n);
        return Value::number(n, field.decimals);
    }
    case Type::Date: {
        // An untouched input mask leaves only points and blanks, which count as empty.
        if (QString(t).remove(QLatin1Char('.')).trimmed().isEmpty()) return field.blank();
        const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        return d.isValid() ? std::optional<Value>(Value::date(d)) : std::nullopt;
    }
    case Type::DateTime: {
        if (QString(t).remove(QLatin1Char('.')).remove(QLatin1Char(':')).trimmed().isEmpty()) return field.blank();
        const QDateTime dt = engine::parseDateTime(t);
        return dt.isValid() ? std::optional<Value>(Value::dateTime(dt)) : std::nullopt;
    }
    case Type::Logical: {
        const QString u = t.toUpper().remove(QLatin1Char('.'));
        // Points are dropped first, so ".T." reads as "T"; empty text gives false, not the field's
        // blank.
        if (u.isEmpty() || u == QLatin1String("F") || u == QLatin1String("N")) return Value::logical(false);
        if (u == QLatin1String("T") || u == QLatin1String("D") || u == QLatin1String("Y")) return Value::logical(true);
        return std::nullopt;
    }
    case Type::Memo: return Value::memo(text);
    default: return Value::text(text);
    }
}

bool endsCellEdit(const QEvent &event)
{
    if (event.type() == QEvent::FocusOut) return true;
    if (event.type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent &>(event).key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

QString refusalAmong(const QObject *root)
{
    if (!root) return QString();
    const QString own = root->property(kValueRefusalProperty).toString();
    if (!own.isEmpty()) return own;
    // A widget's own reason wins over its children's, and the search stops at the first one found.
    for (const QObject *child : root->children())
        if (const QString found = refusalAmong(child); !found.isEmpty()) return found;
    return QString();
}

} // namespace base
