#pragma once

#include <QString>

namespace shipments {

/// What sets one consolidated-shipment window apart from the others: the document identity
/// stamped on the transport and its consignments, the consignments' link to the transport, the
/// print forms of the two lists, the captions that name the parties and figures in its
/// direction and the rules only one direction has. The consolidated base is made from a profile.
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

    /// Captions of the consignment's parties `id_uvoz`, `id_koris` and `id_posilj`.
    QString importerCaption = QStringLiteral("Uvoznik:");
    QString consigneeCaption = QStringLiteral("Primatelj:");
    QString senderCaption = QStringLiteral("Posiljalac:");
    /// Captions of the transport's two customs offices (`ci_granica_id`, `ci_prijave_id`).
    QString borderOfficeCaption = QStringLiteral("Granična CI:");
    QString declarationOfficeCaption = QStringLiteral("CI prijave");
    /// Headings of the declared and the arrived (dispatched) figures of the transport.
    QString declaredHeading = QStringLiteral("Prijavljeno");
    QString movedHeading = QStringLiteral("Pristiglo");

    /// The transport has a driver (`vozac_id`) who brings carrier and registrations, and no
    /// border forwarder.
    bool driver = false;
    /// Accepting a consignment number that the consignment lookup finds copies that consignment
    /// into the new one.
    bool consignmentPick = false;
    /// A new consignment takes the transport's declaration office, text, number and date.
    bool newTakesDeclaration = true;
    /// The consignment form shows the consignment's foreign position `inosped_pozicija`.
    bool showsForeignPosition = true;
    /// The consignment list moves and finds by the toolbar and F8 as any list does; when not, it
    /// knows only its own tasks.
    bool consignmentListMoves = true;
    /// The consignment list has a close box.
    bool consignmentListClosable = true;
};

/// The received consolidated shipments ("ZBPOS", "ULAZ", 1).
const ConsolidatedProfile &receivedConsolidatedProfile();

/// The dispatched consolidated shipments ("ZBPOS", "IZLAZ", -1), their consignments picked from
/// those the office holds.
const ConsolidatedProfile &dispatchConsolidatedProfile();

} // namespace shipments
