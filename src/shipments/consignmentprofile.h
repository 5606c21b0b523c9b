#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace shipments {

/// One field a save copies between the two rows of a single consignment: from the consignment
/// to its transport row or back, optionally the integer part of a number only.
struct FieldCopy {
    /// Into the transport row from the consignment, into the consignment from the transport
    /// row, or from one field of the transport row into another.
    enum class To { Transport, Consignment, WithinTransport };
    To to;
    QString from;
    QString into;
    bool integerPart = false;
};

/// How the contract prices of a cost calculation are kept: converted into kuna, or in the
/// contract's currency.
enum class CostVariant { Kuna, ContractCurrency };

/// What sets one single-consignment window apart from the others: the document identity it
/// stamps, the link from the consignment to its own transport row, the list filter, the defaults
/// of a new pair, what a save copies, the field rules that differ and the print forms. The
/// single-consignment base window is made from a profile; each window is one profile.
struct ConsignmentProfile {
    QString name;      ///< the window's name for `doForm` and lookups ("pojpos_ul")
    QString caption;   ///< "Prijem pojedinačnih pošiljki"
    QString itemId;    ///< document kind stamped on both rows ("POJPOS")
    QString operId;    ///< direction ("ULAZ", "IZLAZ")
    int operSign = 1;  ///< 1 received, -1 dispatched
    QString linkField; ///< the consignment's link to its transport row ("uq_iduzbpos")
    /// The links a transport row is shown by (the first row in stored order whose key equals
    /// one of them); the link field alone unless set.
    QStringList transportLinks;
    /// The list holds only rows of this kind and direction; false: every consignment.
    bool filterByKind = true;
    /// With `filterByKind`, the list holds only rows of this direction; false: both directions.
    bool filterByOper = true;
    /// The window adds and deletes consignments; false: the list refuses "NEW" and "DELETE".
    bool addsAndDeletes = true;
    /// The save links, copies and stamps both rows; false: it leaves kind and links as stored
    /// and makes only the copies `saveCopies` lists.
    bool stampsAndCopies = true;
    /// List and entry form side by side; false: one at a time.
    bool multiform = true;
    /// The field "Id pošiljke:" shows and the position rule writes.
    QString idSource = QStringLiteral("pojpos_z.id_pojpos");
    /// The cost calculation passes the goods value to the contracts.
    bool passesGoodsValue = true;
    /// The cost calculation takes gross weight and packages from the transport row's declared
    /// figures (which the save copies into the consignment) instead of the consignment's.
    bool weightsFromDeclared = false;
    /// The border office, number and date are copied into the declaration's.
    bool declarationFollowsBorder = false;
    /// Characters a new transport row's position carries from `positionMarkAt` (1-based).
    QString positionMark;
    int positionMarkAt = 13;
    /// Boxes ("alias.field") a new consignment sets, validated and with their rules, in order.
    std::vector<std::pair<QString, QString>> newDefaults;
    /// Captions of boxes ("alias.field") that differ from the received single consignments'.
    std::map<QString, QString> captions;
    /// Input masks of boxes that differ.
    std::map<QString, QString> masks;
    /// Boxes ("alias.field") the window leaves out.
    QStringList hiddenBoxes;
    /// Declared and arrived consignment counts a new transport row starts with (0: left).
    int newPairConsignments = 1;
    /// With `newPairConsignments`, the declared count starts so too; false: only the arrived
    /// (dispatched) one.
    bool newPairDeclares = true;
    /// A save moves the totals of the consolidated transports the consignment is stored in by
    /// its change, in the save's transaction, as the consolidated windows do.
    bool movesConsolidatedTotals = false;
    /// Fields the save copies, in order, before the stamps.
    std::vector<FieldCopy> saveCopies;
    /// The importer fills the consignee and the importer's own forwarder.
    bool importerFillsParties = true;
    /// With `importerFillsParties`, the importer's own forwarder goes into the forwarder too.
    bool importerFillsForwarder = true;
    /// A consignment id that names a stored consignment copies its parties, goods texts, terms
    /// and goods value into the boxes (`copyFromPicked`).
    bool copiesFromPicked = false;
    /// A consignment id that names a held consignment copies it whole, scheme and warehouse
    /// quantities included (`applyPickedConsignment`).
    bool picksConsignment = false;
    /// The snapshot a party stores when its id is emptied or names no partner; empty: nothing.
    QString emptySnapshot;
    /// A successful save shows the entry form again from the stored rows (the figures the save
    /// copied into the transport row among them).
    bool refreshesAfterSave = false;
    /// The window declares the accompanying-document work cursor `pojpos_poprdok` as a data
    /// source below the consignment (no control uses it).
    bool accompanyingDocuments = false;
    /// How many leading characters of the position follow the foreign forwarder's id.
    int forwarderPrefixLength = 4;
    CostVariant costVariant = CostVariant::Kuna;
    /// Print-form ids of the list form, ";"-separated.
    QString printForms;
    /// Print-form id prefixes whose data the window prepares as the VAT print data.
    QStringList vatPrintForms{QStringLiteral("ZBIRPTVDOK"), QStringLiteral("POJEDPTVDOK")};

    /// The list filter: rows of this kind and direction (each followed by one blank, compared as
    /// a prefix of the stored value); empty when the list holds every consignment.
    QString listFilter() const;
    /// The box caption of `source`, or `fallback` where this window keeps it.
    QString captionOf(const QString &source, const QString &fallback) const;
    bool shows(const QString &source) const { return !hiddenBoxes.contains(source, Qt::CaseInsensitive); }
    /// The transport row's filter: the row the current consignment's link names.
    QString transportFilter() const;
};

/// What the air-waybill windows share: the boxes of an air transport (airline, MAWB in 4 + 10
/// characters, HAWB, transport mode), the boxes they leave out, the declaration that follows
/// the border, the 3-character forwarder prefix and the declared figures the cost calculation
/// prices by.
void setAirWaybillHeader(ConsignmentProfile &profile);

/// Whether a field of a consignment or of its transport row ("brutto", "zbpos_z.sklbrkol") is
/// a weight, a volume, loading metres or packages: its box refuses a typed negative value.
bool refusesNegative(const QString &field);
/// The copies from the header into the consignment that the air-waybill invoices read: MAWB,
/// HAWB and the declaration's number, date, office and its snapshot.
std::vector<FieldCopy> airWaybillReferenceCopies();
/// The copies of a saved air-waybill consignment: its id into the header, the references into
/// the consignment, the declared figures into the arrived and warehouse ones and on into the
/// consignment.
std::vector<FieldCopy> airWaybillSaveCopies();
/// A new air-waybill header's box defaults: border office and transport mode (settings
/// "Shipments/awbBorderOffice", "Shipments/awbTransportMode").
std::vector<std::pair<QString, QString>> airWaybillNewDefaults();

/// The received single consignments ("POJPOS", "ULAZ", 1, `uq_iduzbpos`).
const ConsignmentProfile &receivedSingleProfile();
/// Every consignment of every kind with a transport row it is linked to ("posiljke"): no new
/// or deleted consignments, no stamps or copies, costs priced without the goods value.
const ConsignmentProfile &consignmentsProfile();
/// The air-waybill import consignments ("awbpos_uv": "AWBPOS", "ULAZ", 1): airline, MAWB and
/// HAWB in the transport row, the declared figures copied into the arrived, warehouse and
/// consignment figures, the border office "41017" and transport mode "40" by default (settings
/// "Shipments/awbBorderOffice", "Shipments/awbTransportMode", "Shipments/awbPositionMark").
const ConsignmentProfile &airWaybillImportProfile();

} // namespace shipments
