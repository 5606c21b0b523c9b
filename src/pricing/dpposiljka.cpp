/*
 * Joins the active consignment with its transport header into one object. A record must have been
 * made active first; without a consignment or a header the result is empty.
 */
#include "recordprovider.h"

#include "engine/cursor.h"

namespace pricing {

DPPosiljka::DPPosiljka()
    : RecordProvider(QStringLiteral("DPPosiljka"), QStringLiteral("pojpos_z"), QStringLiteral("id_pojpos"))
{
}

engine::PropertyBag DPPosiljka::UzmiObjekt()
{
    engine::PropertyBag consignment = activeRecordObject();
    if (consignment.isEmpty()) return {};
    // Set before the merge, so that the copy travels along with the other consignment fields.
    consignment.set(QStringLiteral("pozicija_kupca"), consignment.value(QStringLiteral("inosped_pozicija")));

    // The header the consignment arrived with, else the one it left with.
    engine::Value link = consignment.value(QStringLiteral("uq_iduzbpos"));
    if (link.isNull() || link.isEmpty()) link = consignment.value(QStringLiteral("uq_idizbpos"));
    if (link.isNull() || link.isEmpty()) return {};
    engine::Cursor *header = readByKey(QStringLiteral("zbpos_z"), link, QStringLiteral("zapisi_zagl"));
    if (!header || !header->goTop() || header->eof()) return {};

    engine::PropertyBag merged;
    // Header fields go in first; the `has` test below then keeps consignment fields of the same
    // name from overwriting them.
    for (int i = 0; i < header->fieldCount(); ++i) merged.set(header->fields()[std::size_t(i)].name, header->value(i));
    for (const auto &member : consignment) {
        if (!merged.has(member.second.name)) merged.set(member.second.name, member.second.value);
    }
    return merged;
}

} // namespace pricing
