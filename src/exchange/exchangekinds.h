#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace exchange {

/// Which pair of tables a document kind lives in.
enum class DocFamily { Shipment, Invoice };

/// A document kind the wizards offer: its id, its name in the kinds list, its tables' family and
/// the `item_id` its headers carry.
struct DocKind {
    QString id;
    QString name;
    DocFamily family;
    QString itemId;
};

/// The seven kinds in list order. "ADEVFAKT" finds the foreign-currency air-waybill invoices,
/// whose headers carry the kind "AWBDEVFAKT".
const std::vector<DocKind> &docKinds();
/// The kind of an id (blanks around it ignored); nullptr for an id no wizard knows.
const DocKind *docKind(const QString &id);

/// The tables the wizards read and write; tests point the invoices at tables of their own.
struct ExchangeTables {
    QString shipmentHeaders = QStringLiteral("zbpos_z");
    QString shipmentItems = QStringLiteral("pojpos_z");
    QString invoiceHeaders = QStringLiteral("faktura_z");
    QString invoiceItems = QStringLiteral("faktura_s");

    QString headers(DocFamily f) const { return f == DocFamily::Shipment ? shipmentHeaders : invoiceHeaders; }
    QString items(DocFamily f) const { return f == DocFamily::Shipment ? shipmentItems : invoiceItems; }
};

/// A kind in the kinds list of a wizard, with its tick.
struct KindTick {
    bool selected = true;
    QString doctypeid;
    QString doctypename;
};
/// The kinds list as a wizard starts with it: every kind ticked.
std::vector<KindTick> initialKindTicks();

/// A document listed by a wizard, with its tick.
struct ListedDoc {
    bool selected = true;
    QString doctypeid;
    QString uq_id;
    QString ozn_dok;
    QDate docdate;
};

/// One row of the exchange packet: one block of one document.
struct PacketRow {
    bool selected = true;
    QString doctypeid;
    QString uq_id;
    QString ozn_dok;
    QDate docdate;
    QString docdata; ///< the escaped inner document
    QString lv_id;   ///< "Z" header block, "S" item block
};

/// Asked between steps of a long action with the steps done and the steps in all; false stops
/// the action (the user pressed "Odustani").
using Progress = std::function<bool(int done, int total)>;

} // namespace exchange
