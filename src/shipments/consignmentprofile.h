#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace shipments {

/// One field a save copies between the two rows of a single consignment: from the consignment
/// to its transport row or back, optionally the integer part of a number only.
struct FieldCopy {
    enum class To { Transport, Consignment };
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
    /// Declared and arrived consignment counts a new transport row starts with (0: left).
    int newPairConsignments = 1;
    /// Fields the save copies, in order, before the stamps.
    std::vector<FieldCopy> saveCopies;
    /// The importer fills the consignee and the importer's own forwarder.
    bool importerFillsParties = true;
    /// How many leading characters of the position follow the foreign forwarder's id.
    int forwarderPrefixLength = 4;
    CostVariant costVariant = CostVariant::Kuna;
    /// Print-form ids of the list form, ";"-separated.
    QString printForms;
    /// Print-form id prefixes whose data the window prepares as the VAT print data.
    QStringList vatPrintForms{QStringLiteral("ZBIRPTVDOK"), QStringLiteral("POJEDPTVDOK")};

    /// The list filter: rows of this kind and direction (each followed by one blank, compared as
    /// a prefix of the stored value).
    QString listFilter() const;
    /// The transport row's filter: the row the current consignment's link names.
    QString transportFilter() const;
};

/// The received single consignments ("POJPOS", "ULAZ", 1, `uq_iduzbpos`).
const ConsignmentProfile &receivedSingleProfile();

} // namespace shipments
