/*
 * Holds the fixed table of document kinds in one static list, which the lookup by id and the
 * starting tick list both read, so a kind added there reaches both.
 */
#include "exchangekinds.h"

namespace exchange {

// The list is built on the first call and lives until the program ends, so the pointers docKind
// returns into it stay valid.
const std::vector<DocKind> &docKinds()
{
    static const std::vector<DocKind> kinds{
        {QStringLiteral("ZBPOS"), QStringLiteral("Zbirna pošiljke"), DocFamily::Shipment, QStringLiteral("ZBPOS")},
        {QStringLiteral("POJPOS"), QStringLiteral("Pojedinačne pošiljke"), DocFamily::Shipment, QStringLiteral("POJPOS")},
        {QStringLiteral("AWBPOS"), QStringLiteral("Avionske pošiljke"), DocFamily::Shipment, QStringLiteral("AWBPOS")},
        {QStringLiteral("SPEDFAKT"), QStringLiteral("Kunske fakture"), DocFamily::Invoice, QStringLiteral("SPEDFAKT")},
        {QStringLiteral("SDEVFAKT"), QStringLiteral("Devizne fakture"), DocFamily::Invoice, QStringLiteral("SDEVFAKT")},
        {QStringLiteral("AWBFAKT"), QStringLiteral("Kunske Avio fakture"), DocFamily::Invoice, QStringLiteral("AWBFAKT")},
        {QStringLiteral("ADEVFAKT"), QStringLiteral("Devizne Avio fakture"), DocFamily::Invoice, QStringLiteral("AWBDEVFAKT")},
    };
    return kinds;
}

const DocKind *docKind(const QString &id)
{
    // Only the blanks around the id are dropped and case still counts: " ZBPOS " is found, "zbpos"
    // gives nullptr.
    const QString key = id.trimmed();
    for (const DocKind &k : docKinds())
        if (k.id == key) return &k;
    return nullptr;
}

std::vector<KindTick> initialKindTicks()
{
    std::vector<KindTick> ticks;
    for (const DocKind &k : docKinds()) ticks.push_back({true, k.id, k.name});
    return ticks;
}

} // namespace exchange
