/*
 * Builds the browser's profile on the first call and returns the same constant object from then
 * on; whatever is not set here keeps the defaults of ConsignmentProfile.
 */
#include "awbbrowserprofile.h"

namespace shipments {

const ConsignmentProfile &airWaybillBrowserProfile()
{
    static const ConsignmentProfile profile = [] {
        ConsignmentProfile p;
        p.name = QStringLiteral("awbposiljke");
        p.caption = QStringLiteral("Avionske pošiljke");
        // Kind and direction name the save scripts ("AWBPOS;ULAZ") for both directions.
        p.itemId = QStringLiteral("AWBPOS");
        p.operId = QStringLiteral("ULAZ");
        p.filterByOper = false;
        p.linkField = QStringLiteral("uq_iduzbpos");
        p.transportLinks = {QStringLiteral("uq_iduzbpos"), QStringLiteral("uq_idizbpos")};
        p.addsAndDeletes = false;
        p.stampsAndCopies = false;
        // Works on `p` itself, so its place matters: the assignments below have the last word over
        // anything it sets, those above do not.
        setAirWaybillHeader(p);
        p.accompanyingDocuments = true;
        p.forwarderPrefixLength = 4;
        p.passesGoodsValue = false;
        p.importerFillsParties = true;
        p.saveCopies = airWaybillReferenceCopies();
        p.printForms = QStringLiteral("AWBOBAVPRIS");
        p.vatPrintForms = {};
        return p;
    }();
    return profile;
}

} // namespace shipments
