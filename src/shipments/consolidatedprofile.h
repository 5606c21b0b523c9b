#pragma once

#include <QString>

namespace shipments {

/// What sets one consolidated-shipment window apart from the others: the document identity
/// stamped on the transport and its consignments, the consignments' link to the transport and
/// the print forms of the two lists. The consolidated base is made from a profile.
struct ConsolidatedProfile {
    QString name;           ///< the window's formset name ("frmsetzbpos_z")
    QString caption;        ///< "Primljene zbirne pošiljke"
    QString itemId;         ///< document kind ("ZBPOS")
    QString operId;         ///< direction ("ULAZ")
    int operSign = 1;       ///< 1 received, -1 dispatched
    QString headerTable;    ///< "zbpos_z"
    QString consignmentTable; ///< "pojpos_z"
    QString linkField;      ///< the consignment's link to its transport ("uq_iduzbpos")
    QString headerPrintForms;      ///< print forms of the header list, ";"-separated
    QString consignmentPrintForms; ///< print forms of the consignment list
};

/// The received consolidated shipments ("ZBPOS", "ULAZ", 1).
const ConsolidatedProfile &receivedConsolidatedProfile();

} // namespace shipments
