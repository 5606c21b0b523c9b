/*
 * Turns digits typed between fixed separators into a date and back, and keeps an emptied box apart
 * from a text that is no date.
 */
#include "bookdatebox.h"

namespace invoicing {

BookDateBox::BookDateBox(QChar separator, QWidget *parent) : StdTextBox(parent), separator_(separator)
{
    // Places that take a digit or stay blank; the separators are typed over.
    const QString sep(separator);
    setInputMask(QStringLiteral("00") + sep + QStringLiteral("00") + sep + QStringLiteral("0000; "));
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
}

QString BookDateBox::format() const { return QStringLiteral("dd%1MM%1yyyy").arg(separator_); }

void BookDateBox::setDate(const QDate &date) { setText(date.isValid() ? date.toString(format()) : QString()); }

std::optional<QDate> BookDateBox::date() const
{
    // The mask leaves its separators in an emptied box's text, so they are dropped before the
    // blank test; "31.02.2024" passes that test and ends as nullopt.
    QString digits = text();
    digits.remove(separator_);
    if (digits.trimmed().isEmpty()) return QDate();
    const QDate d = QDate::fromString(text(), format());
    if (!d.isValid()) return std::nullopt;
    return d;
}

} // namespace invoicing
