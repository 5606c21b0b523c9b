/*
 * Answers from one constant table: a lookup returns a copy of the matching row, and a number group
 * is collected from the same rows by their credit-note flag, so a row added to the table takes
 * part in both.
 */
#include "documentkinds.h"

#include "engine/value.h"

#include <vector>

namespace invoicing {

namespace {

const std::vector<DocumentKind> &kinds()
{
    static const std::vector<DocumentKind> all{
        {QStringLiteral("SPEDFAKT"), 1, false, {QStringLiteral("SPEDFAKT")}, false},
        {QStringLiteral("SDEVFAKT"), 1, false,
         {QStringLiteral("SDEVFAKT"), QStringLiteral("SPECDEVFAKT"), QStringLiteral("SDEVFAKTAVIO"), QStringLiteral("SDEVFAKTBROD")},
         true},
        {QStringLiteral("AWBFAKT"), 1, false, {QStringLiteral("AWBFAKT")}, false},
        {QStringLiteral("AWBDEVFAKT"), 1, false, {QStringLiteral("AWBDEVFAKT"), QStringLiteral("SPECDEVFAKT")}, false},
        {QStringLiteral("WWBDEVFAKT"), 1, false, {QStringLiteral("WWBDEVFAKT"), QStringLiteral("SPECDEVFAKT")}, false},
        {QStringLiteral("SPEDODO"), -1, true, {QStringLiteral("SPEDODO")}, false},
    };
    return all;
}

} // namespace

std::optional<DocumentKind> documentKind(const QString &itemId)
{
    // The comparison is exact and case-sensitive, and the table's ids carry no padding, so blanks
    // around a column value must go first.
    const QString id = engine::alltrim(itemId);
    for (const DocumentKind &k : kinds())
        if (k.itemId == id) return k;
    return std::nullopt;
}

QStringList numberGroup(bool creditNotes)
{
    QStringList ids;
    // Passing true gives just SPEDODO; false gives the other five ids in table order.
    for (const DocumentKind &k : kinds())
        if (k.creditNote == creditNotes) ids << k.itemId;
    return ids;
}

} // namespace invoicing
