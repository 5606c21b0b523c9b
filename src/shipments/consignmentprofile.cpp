/*
 * Builds the profiles that set the single-consignment windows apart and answers what a window asks
 * of them: its list filter, its transport filter and its captions. Each profile accessor builds
 * its object on the first call, in a local static filled by a lambda, and hands out the same const
 * object afterwards. The air-waybill import profile is assembled from the helpers above it, which
 * supply header rules, save copies and new-row defaults. The settings it takes are read during
 * that one build, so changing them later does not alter a profile already made.
 */
#include "consignmentprofile.h"

#include <QSettings>

namespace shipments {

QString ConsignmentProfile::listFilter() const
{
    // Without the kind filter the direction is not tested either, so filterByOper has no effect on
    // its own. For POJPOS and ULAZ the full result is: item_id = 'POJPOS ' AND oper_id = 'ULAZ '.
    // The blank inside the quotes keeps a longer kind that merely starts with POJPOS from
    // matching.
    if (!filterByKind) return {};
    if (!filterByOper) return QStringLiteral("item_id = '%1 '").arg(itemId);
    return QStringLiteral("item_id = '%1 ' AND oper_id = '%2 '").arg(itemId, operId);
}

QString ConsignmentProfile::transportFilter() const
{
    // Exact equality: a blank link (a consignment that left or arrived without a row of its
    // own) must match no key, where "=" would take it as a prefix of every key.
    QStringList terms;
    // An empty transportLinks falls back to a one-element list of linkField. With the two links of
    // the posiljke profile the result is: uq_id == pojpos_z.uq_iduzbpos OR uq_id ==
    // pojpos_z.uq_idizbpos.
    for (const QString &link : transportLinks.isEmpty() ? QStringList{linkField} : transportLinks)
        terms << QStringLiteral("uq_id == pojpos_z.%1").arg(link);
    return terms.join(QStringLiteral(" OR "));
}

bool refusesNegative(const QString &field)
{
    static const QStringList quantities{QStringLiteral("brutto"),           QStringLiteral("sklbrutto"),
                                        QStringLiteral("brkoleta"),         QStringLiteral("sklbrkol"),
                                        QStringLiteral("obr_kg"),           QStringLiteral("lade_m"),
                                        QStringLiteral("volumen"),          QStringLiteral("prijavljeno_koleta"),
                                        QStringLiteral("prijavljeno_brutto"), QStringLiteral("pristiglo_koleta"),
                                        QStringLiteral("pristiglo_brutto")};
    // Section -1 is the text after the last dot, or the whole name when there is none, so
    // "zbpos_z.sklbrkol" and "sklbrkol" give the same answer.
    const QString name = field.section(QLatin1Char('.'), -1).trimmed();
    return quantities.contains(name, Qt::CaseInsensitive);
}

QString ConsignmentProfile::captionOf(const QString &source, const QString &fallback) const
{
    // The map orders its keys case-sensitively, so a find() would miss a source spelled in another
    // case; hence the walk through the entries.
    for (const auto &[box, caption] : captions)
        if (box.compare(source, Qt::CaseInsensitive) == 0) return caption;
    return fallback;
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
        // The trailing true marks package counts, of which only the integer part is copied: 12.5
        // packages arrive in the transport row as 12, while weights keep their decimals.
        p.saveCopies = {
            {To::Transport, QStringLiteral("id_pojpos"), QStringLiteral("zbirpos_id")},
            {To::Transport, QStringLiteral("brutto"), QStringLiteral("pristiglo_brutto")},
            {To::Transport, QStringLiteral("brkoleta"), QStringLiteral("pristiglo_koleta"), true},
            {To::Transport, QStringLiteral("sklbrutto"), QStringLiteral("sklbrutto")},
            {To::Transport, QStringLiteral("sklbrkol"), QStringLiteral("sklbrkol"), true},
        };
        // These run the other way, from the transport row into the consignment's field of the same
        // name, and come after the copies above.
        for (const char *field : {"ci_pr_kontbr", "ci_pr_datum", "ci_prijave_id", "ci_prijave_tx", "vozilo_regbr",
                                  "vozilo_regbr_prik", "inosped_pozicija"})
            p.saveCopies.push_back({To::Consignment, QString::fromLatin1(field), QString::fromLatin1(field)});
        p.printForms = QStringLiteral("POJEDOBAVPRIS;POJEDPTVDOK");
        return p;
    }();
    return profile;
}

const ConsignmentProfile &consignmentsProfile()
{
    static const ConsignmentProfile profile = [] {
        ConsignmentProfile p;
        p.name = QStringLiteral("posiljke");
        p.caption = QStringLiteral("Pošiljke");
        // Kind and direction only name the save scripts: every consignment runs those of the
        // received single consignments.
        p.itemId = QStringLiteral("POJPOS");
        p.operId = QStringLiteral("ULAZ");
        p.linkField = QStringLiteral("uq_iduzbpos");
        p.transportLinks = {QStringLiteral("uq_iduzbpos"), QStringLiteral("uq_idizbpos")};
        // Makes listFilter() return an empty filter, so the kind and direction set above do not
        // narrow the list.
        p.filterByKind = false;
        p.addsAndDeletes = false;
        p.stampsAndCopies = false;
        p.multiform = false;
        p.idSource = QStringLiteral("zbpos_z.zbirpos_id");
        p.passesGoodsValue = false;
        p.movesConsolidatedTotals = true;
        p.printForms = QStringLiteral("POJEDOBAVPRIS");
        p.vatPrintForms = {};
        return p;
    }();
    return profile;
}

void setAirWaybillHeader(ConsignmentProfile &p)
{
    p.forwarderPrefixLength = 3;
    p.weightsFromDeclared = true;
    p.declarationFollowsBorder = true;
    const auto z = [](const char *f) { return QStringLiteral("zbpos_z.") + QString::fromLatin1(f); };
    p.captions = {{z("prev_id"), QStringLiteral("Avio kompanija:")},
                  {z("inosped_pozicija"), QStringLiteral("HAWB:")},
                  {z("vozilo_vrsta_id"), QStringLiteral("Šifra prometa:")},
                  {z("vozilo_regbr"), QStringLiteral("MAWB:")},
                  {QStringLiteral("pojpos_z.popr_dok"), QStringLiteral("Popr_dok:")}};
    p.masks = {{z("vozilo_regbr"), QStringLiteral("XXXX")}, {z("vozilo_regbr_prik"), QStringLiteral("XXXXXXXXXX")}};
    // Apart from grsped_id, these boxes hold figures that airWaybillSaveCopies() derives from the
    // declared ones, so a value typed here would be overwritten by the save.
    for (const char *field : {"pristiglo_posiljki", "pristiglo_brutto", "pristiglo_koleta", "sklbrutto", "sklbrkol", "grsped_id"})
        p.hiddenBoxes << z(field);
    for (const char *field : {"brutto", "brkoleta", "sklbrutto", "sklbrkol", "obr_kg", "lade_m", "volumen", "adr"})
        p.hiddenBoxes << QStringLiteral("pojpos_z.") + QString::fromLatin1(field);
}

std::vector<FieldCopy> airWaybillReferenceCopies()
{
    std::vector<FieldCopy> copies;
    for (const char *field : {"vozilo_regbr", "vozilo_regbr_prik", "inosped_pozicija", "ci_pr_kontbr", "ci_pr_datum", "ci_prijave_id",
                              "ci_prijave_tx"})
        copies.push_back({FieldCopy::To::Consignment, QString::fromLatin1(field), QString::fromLatin1(field)});
    return copies;
}

std::vector<FieldCopy> airWaybillSaveCopies()
{
    using To = FieldCopy::To;
    std::vector<FieldCopy> copies{{To::Transport, QStringLiteral("id_pojpos"), QStringLiteral("zbirpos_id")}};
    for (FieldCopy &copy : airWaybillReferenceCopies()) copies.push_back(std::move(copy));
    const auto copy = [&copies](To to, const char *from, const char *into) {
        copies.push_back({to, QString::fromLatin1(from), QString::fromLatin1(into)});
    };
    // Order matters from here on: the declared figures must reach the arrived and warehouse fields
    // before those are copied into the consignment. A declared gross weight of 120 becomes
    // pristiglo_brutto 120 and sklbrutto 120, then the consignment's brutto 120; with the two
    // groups swapped, the consignment would receive the figures from before this save.
    copy(To::WithinTransport, "prijavljeno_brutto", "pristiglo_brutto");
    copy(To::WithinTransport, "prijavljeno_brutto", "sklbrutto");
    copy(To::WithinTransport, "prijavljeno_koleta", "pristiglo_koleta");
    copy(To::WithinTransport, "prijavljeno_koleta", "sklbrkol");
    copy(To::WithinTransport, "prijavljeno_posiljki", "pristiglo_posiljki");
    copy(To::Consignment, "pristiglo_brutto", "brutto");
    copy(To::Consignment, "pristiglo_koleta", "brkoleta");
    copy(To::Consignment, "sklbrutto", "sklbrutto");
    copy(To::Consignment, "sklbrkol", "sklbrkol");
    return copies;
}

std::vector<std::pair<QString, QString>> airWaybillNewDefaults()
{
    // A default-constructed QSettings relies on the application's organization and application
    // names, so these must be set before the first call.
    const QSettings settings;
    return {{QStringLiteral("zbpos_z.ci_granica_id"),
             settings.value(QStringLiteral("Shipments/awbBorderOffice"), QStringLiteral("41017")).toString()},
            {QStringLiteral("zbpos_z.vozilo_vrsta_id"),
             settings.value(QStringLiteral("Shipments/awbTransportMode"), QStringLiteral("40")).toString()}};
}

const ConsignmentProfile &airWaybillImportProfile()
{
    static const ConsignmentProfile profile = [] {
        ConsignmentProfile p;
        p.name = QStringLiteral("awbpos_uv");
        p.caption = QStringLiteral("Avionske pošiljke - UVOZ");
        p.itemId = QStringLiteral("AWBPOS");
        p.operId = QStringLiteral("ULAZ");
        p.operSign = 1;
        p.linkField = QStringLiteral("uq_iduzbpos");
        p.importerFillsParties = true;
        setAirWaybillHeader(p);
        // With positionMarkAt left at 13, the default mark "-I" takes characters 13 and 14 of a
        // new position.
        p.positionMark = QSettings().value(QStringLiteral("Shipments/awbPositionMark"), QStringLiteral("-I")).toString();
        p.newDefaults = airWaybillNewDefaults();
        p.saveCopies = airWaybillSaveCopies();
        p.printForms = QStringLiteral("AWBOBAVPRIS;POJEDPTVDOK");
        return p;
    }();
    return profile;
}

} // namespace shipments
