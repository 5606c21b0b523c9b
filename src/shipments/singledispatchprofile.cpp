/*
 * Builds the one settings object that makes the general single-consignment formset and windows
 * into the dispatch window. The formset takes from it the record's kind, sign and link; the window
 * builder takes captions and the switches of the field rules. On a save, `saveCopies` keeps the
 * consignment and its transport row in step.
 */
#include "singledispatchprofile.h"

namespace shipments {

const ConsignmentProfile &singleDispatchProfile()
{
    static const ConsignmentProfile profile = [] {
        ConsignmentProfile p;
        p.name = QStringLiteral("pojpos_iz");
        p.caption = QStringLiteral("Otprema pojedinačnih pošiljki");
        p.itemId = QStringLiteral("POJPOS");
        p.operId = QStringLiteral("IZLAZ");
        p.operSign = -1;
        p.linkField = QStringLiteral("uq_idizbpos");
        // The declared count stays as typed; only the dispatched one starts at 1.
        p.newPairDeclares = false;
        // The importer becomes the consignee; its own forwarder is not taken.
        p.importerFillsParties = true;
        p.importerFillsForwarder = false;
        p.picksConsignment = true;
        // Not being empty, this is also stored for an id the lookup does not find, not just for an
        // emptied field.
        p.emptySnapshot = QStringLiteral("=");
        p.refreshesAfterSave = true;
        using To = FieldCopy::To;
        p.saveCopies = {
            {To::Transport, QStringLiteral("brutto"), QStringLiteral("pristiglo_brutto")},
            {To::Transport, QStringLiteral("brkoleta"), QStringLiteral("pristiglo_koleta"), true},
            {To::Transport, QStringLiteral("sklbrutto"), QStringLiteral("sklbrutto")},
            {To::Transport, QStringLiteral("sklbrkol"), QStringLiteral("sklbrkol"), true},
        };
        // The opposite way to the figures above: the declaration's fields are typed on the
        // transport row and copied to the same names on the consignment.
        for (const char *field : {"ci_pr_kontbr", "ci_pr_datum", "ci_prijave_id", "ci_prijave_tx"})
            p.saveCopies.push_back({To::Consignment, QString::fromLatin1(field), QString::fromLatin1(field)});
        // The key must match the lower-cased heading that `buildTransportPage` looks up.
        p.captions[QStringLiteral("group.prijavljeno")] = QStringLiteral("Odjavljeno");
        p.captions[QStringLiteral("group.pristiglo")] = QStringLiteral("Otpremljeno");
        p.printForms = QStringLiteral("POJEDOTPREMNICA");
        p.vatPrintForms = {};
        return p;
    }();
    return profile;
}

} // namespace shipments
