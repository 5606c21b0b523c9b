#include "consignmentprofile.h"

namespace shipments {

QString ConsignmentProfile::listFilter() const
{
    return QStringLiteral("item_id = '%1 ' AND oper_id = '%2 '").arg(itemId, operId);
}

QString ConsignmentProfile::transportFilter() const
{
    return QStringLiteral("uq_id = pojpos_z.%1").arg(linkField);
}

const ConsignmentProfile &receivedSingleProfile()
{
    static const ConsignmentProfile profile = [] {
        ConsignmentProfile p;
        p.name = QStringLiteral("pojpos_ul");
        p.caption = QStringLiteral("Prijem pojedinačnih pošiljki");
        p.itemId = QStringLiteral("POJPOS");
        p.operId = QStringLiteral("ULAZ");
        p.operSign = 1;
        p.linkField = QStringLiteral("uq_iduzbpos");
        using To = FieldCopy::To;
        p.saveCopies = {
            {To::Transport, QStringLiteral("id_pojpos"), QStringLiteral("zbirpos_id")},
            {To::Transport, QStringLiteral("brutto"), QStringLiteral("pristiglo_brutto")},
            {To::Transport, QStringLiteral("brkoleta"), QStringLiteral("pristiglo_koleta"), true},
            {To::Transport, QStringLiteral("sklbrutto"), QStringLiteral("sklbrutto")},
            {To::Transport, QStringLiteral("sklbrkol"), QStringLiteral("sklbrkol"), true},
        };
        for (const char *field : {"ci_pr_kontbr", "ci_pr_datum", "ci_prijave_id", "ci_prijave_tx", "vozilo_regbr",
                                  "vozilo_regbr_prik", "inosped_pozicija"})
            p.saveCopies.push_back({To::Consignment, QString::fromLatin1(field), QString::fromLatin1(field)});
        p.printForms = QStringLiteral("POJEDOBAVPRIS;POJEDPTVDOK");
        return p;
    }();
    return profile;
}

} // namespace shipments
