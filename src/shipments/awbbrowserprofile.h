#pragma once

#include "consignmentprofile.h"

namespace shipments {

/// The air-waybill shipment browser ("awbposiljke", "Avionske pošiljke"): every "AWBPOS"
/// consignment of both directions with the header either link names; no new or deleted
/// consignments, nothing stamped; the save copies MAWB, HAWB and the declaration data into the
/// consignment (not the figures); the importer brings the consignee and his forwarder, the
/// foreign forwarder the first four places of the position; costs priced without the goods value.
/// The "AWBPOS_ID" lookup window.
const ConsignmentProfile &airWaybillBrowserProfile();

} // namespace shipments
