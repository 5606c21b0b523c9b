#pragma once

#include "consignmentprofile.h"

namespace shipments {

/// The air-waybill export consignments ("awbpos_iz": "AWBPOS", "IZLAZ", -1, linked by
/// `uq_idizbpos`): the air-waybill header with "-E" in the new position (setting
/// "Shipments/awbExportPositionMark"), the exporter that becomes the sender too, a picked
/// consignment id that copies the other consignment's data, the delivery note "AWBDOSTAVNICA".
const ConsignmentProfile &airWaybillExportProfile();

} // namespace shipments
