/*
 * Builds the export profile once, on the first call, and returns that same object afterwards. One
 * value comes from the settings, so it too is fixed by the first call.
 */
#include "awbexportprofile.h"

#include <QSettings>

namespace shipments {

const ConsignmentProfile &airWaybillExportProfile()
{
    static const ConsignmentProfile profile = [] {
        ConsignmentProfile p;
        p.name = QStringLiteral("awbpos_iz");
        p.caption = QStringLiteral("Avionske pošiljke - IZVOZ");
        p.itemId = QStringLiteral("AWBPOS");
        p.operId = QStringLiteral("IZLAZ");
        p.operSign = -1;
        p.linkField = QStringLiteral("uq_idizbpos");
        setAirWaybillHeader(p);
        p.accompanyingDocuments = true;
        // The exporter is the sender as well; the exporter's own forwarder is not taken.
        p.importerFillsParties = true;
        p.importerFillsForwarder = false;
        p.copiesFromPicked = true;
        // Read once: a changed setting takes effect at the next program start. QSettings() finds
        // its store by the application's organisation and name, so these must be set before the
        // first call. "-E" applies only when the key is missing; a stored empty text stays empty.
        p.positionMark = QSettings().value(QStringLiteral("Shipments/awbExportPositionMark"), QStringLiteral("-E")).toString();
        p.newDefaults = airWaybillNewDefaults();
        p.saveCopies = airWaybillSaveCopies();
        // Prefixes the table, so c("id_uvoz") is "pojpos_z.id_uvoz"; the keys outside that table
        // are written in full below.
        const auto c = [](const char *f) { return QStringLiteral("pojpos_z.") + QString::fromLatin1(f); };
        p.captions[c("id_uvoz")] = QStringLiteral("Izvoznik:");
        p.captions[c("id_koris")] = QStringLiteral("Pošiljatelj:");
        p.captions[c("id_posilj")] = QStringLiteral("Primatelj:");
        p.captions[QStringLiteral("group.prijavljeno")] = QStringLiteral("Odjavljeno");
        p.captions[QStringLiteral("zbpos_z.vozilo_regbr")] = QStringLiteral("MAWB :");
        p.printForms = QStringLiteral("AWBDOSTAVNICA");
        p.vatPrintForms = {};
        return p;
    }();
    return profile;
}

} // namespace shipments
