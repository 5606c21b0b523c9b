#include "consolidatedprofile.h"

namespace shipments {

const ConsolidatedProfile &receivedConsolidatedProfile()
{
    static const ConsolidatedProfile profile{
        QStringLiteral("frmsetzbpos_z"),
        QStringLiteral("Primljene zbirne pošiljke"),
        QStringLiteral("ZBPOS"),
        QStringLiteral("ULAZ"),
        1,
        QStringLiteral("zbpos_z"),
        QStringLiteral("pojpos_z"),
        QStringLiteral("uq_iduzbpos"),
        QStringLiteral("ZBIROBAVPRIS;ZBIRPOPISZAISTOVAR;ZBIRPTVDOK"),
        QStringLiteral("POJEDOBAVPRIS;POJEDPTVDOK"),
    };
    return profile;
}

} // namespace shipments
