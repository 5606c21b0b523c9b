/*
 * Works out header values, default texts and checks purely from the arguments. Nothing is written
 * back, so the caller decides when a changed field makes another one be computed again.
 */
#include "headerrules.h"
#include "engine/value.h"

#include <cmath>

namespace invoicing {

QDate dueDate(const QDate &dvo, int termDays)
{
    return dvo.isValid() ? dvo.addDays(termDays) : QDate();
}

int termDays(const QDate &dvo, const QDate &due)
{
    // The count is signed: a due date before the DVO date gives a negative term, and dueDate turns
    // that term back into the same date. A result of 0 can mean the same day or a missing date.
    return dvo.isValid() && due.isValid() ? int(dvo.daysTo(due)) : 0;
}

double amountToPay(double total, double paid)
{
    // Subtracting whole cents leaves no binary remainder: 100.10 less 0.20 is 10010 - 20 = 9990,
    // so 99.90. An overpayment comes out negative.
    return engine::fromUnits(engine::toUnits(total, 2) - engine::toUnits(paid, 2), 2);
}

QString paymentsText(const QString &current)
{
    return current.trimmed().isEmpty() ? QStringLiteral("Uplaćeno avansom od ") : current;
}

QString paymentsText(const QString &current, const QString &langId)
{
    if (!current.trimmed().isEmpty()) return current;
    return langId.trimmed() == QLatin1String("191") ? QStringLiteral("Uplaćeno avansom od ")
                                                     : QStringLiteral("Payment in advance on ");
}

bool positionDiffers(const QString &position, const QString &consignmentId)
{
    const QString id = consignmentId.trimmed();
    // This is a case-sensitive prefix test: for consignment "12" the position "123/A" passes,
    // while "012" or an empty position differs.
    return !id.isEmpty() && !position.trimmed().startsWith(id);
}

QString positionNotice() { return QStringLiteral("Pozicija i oznaka pošiljke se razlikuju"); }

const QStringList &consignmentCopyOrder()
{
    static const QStringList order{
        QStringLiteral("ID_UVOZ"),      QStringLiteral("ID_KORIS"),     QStringLiteral("ID_POSILJ"),
        QStringLiteral("ID_OTPR"),      QStringLiteral("BRUTTO"),       QStringLiteral("ID_PARIT"),
        QStringLiteral("OPIPARIT"),     QStringLiteral("FAKVRIPOS"),    QStringLiteral("CI_PRIJAVE_ID"),
        QStringLiteral("CI_PR_KONTBR"), QStringLiteral("CI_PR_DATUM"),  QStringLiteral("OPIROBE"),
        QStringLiteral("BRKOLETA"),     QStringLiteral("OPIKOLETA"),    QStringLiteral("LADE_M"),
        QStringLiteral("OBR_KG"),       QStringLiteral("VOLUMEN"),      QStringLiteral("OBRACUN")};
    return order;
}

QString missingHeaderField(const QString &number, const QString &customer, const QDate &documentDate)
{
    // The first empty box ends the check, so with customer and date both missing the message names
    // the customer.
    if (number.trimmed().isEmpty()) return QStringLiteral("Upišite broj dokumenta.");
    if (customer.trimmed().isEmpty()) return QStringLiteral("Upišite kupca.");
    if (!documentDate.isValid()) return QStringLiteral("Upišite datum dokumenta.");
    return {};
}

} // namespace invoicing
