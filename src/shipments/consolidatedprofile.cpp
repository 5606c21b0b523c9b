/*
 * Holds the two fixed descriptions, received and dispatched, that the shared consolidated-shipment
 * code takes its tables, link field, captions and rules from. Each is built on the first call and
 * handed out by reference.
 */
#include "consolidatedprofile.h"

namespace shipments {

const ConsolidatedProfile &receivedConsolidatedProfile()
{
    // A function-local static lives until the program ends, so a formset may keep the reference.
    // The designated initializers must follow the order of the struct's members; those left out,
    // here the captions and rules of the received direction, keep the defaults of the header.
    static const ConsolidatedProfile profile{
        .name = QStringLiteral("frmsetzbpos_z"),
        .caption = QStringLiteral("Primljene zbirne pošiljke"),
        .itemId = QStringLiteral("ZBPOS"),
        .operId = QStringLiteral("ULAZ"),
        .operSign = 1,
        .headerTable = QStringLiteral("zbpos_z"),
        .consignmentTable = QStringLiteral("pojpos_z"),
        .linkField = QStringLiteral("uq_iduzbpos"),
        .headerPrintForms = QStringLiteral("ZBIROBAVPRIS;ZBIRPOPISZAISTOVAR;ZBIRPTVDOK"),
        .consignmentPrintForms = QStringLiteral("POJEDOBAVPRIS;POJEDPTVDOK"),
    };
    return profile;
}

const ConsolidatedProfile &dispatchConsolidatedProfile()
{
    // Both directions use the same two tables. The link field tells them apart: lookups, counts
    // and deletes by it reach just the consignments linked to a transport in this direction.
    static const ConsolidatedProfile profile{
        .name = QStringLiteral("frmsetzbpos_iz"),
        .caption = QStringLiteral("Otprema zbirnih pošiljki"),
        .itemId = QStringLiteral("ZBPOS"),
        .operId = QStringLiteral("IZLAZ"),
        .operSign = -1,
        .headerTable = QStringLiteral("zbpos_z"),
        .consignmentTable = QStringLiteral("pojpos_z"),
        .linkField = QStringLiteral("uq_idizbpos"),
        .headerPrintForms = QStringLiteral("IZBIROTPREMNICA;IZBIRPOPISZAUTOVAR;BORDERO"),
        .consignmentPrintForms = QStringLiteral("POJEDOTPREMNICA"),
        .importerCaption = QStringLiteral("Izvoznik:"),
        .consigneeCaption = QStringLiteral("Pošiljatelj:"),
        .senderCaption = QStringLiteral("Primatelj:"),
        .borderOfficeCaption = QStringLiteral("Uputna CI.:"),
        .declarationOfficeCaption = QStringLiteral("CI odjave"),
        .declaredHeading = QStringLiteral("Odjavljeno"),
        .movedHeading = QStringLiteral("Otpremljeno"),
        .driver = true,
        .consignmentPick = true,
        .newTakesDeclaration = false,
        .showsForeignPosition = false,
        .consignmentListMoves = false,
        .consignmentListClosable = false,
    };
    return profile;
}

} // namespace shipments
