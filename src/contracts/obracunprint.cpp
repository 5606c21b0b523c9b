#include "obracunprint.h"

#include "base/querycursor.h"
#include "engine/cursor.h"
#include "engine/propertybag.h"

namespace contracts {

namespace {

const QString kHeader = QStringLiteral("zaglavlje");
const QString kLines = QStringLiteral("stavke");

// One row per party: the header's columns, the party's sums and the text of its last line in
// stored order (the highest key). Bound by the header's key; a blank code sorts first on every
// engine (a database may keep it as NULL, which the engines sort apart).
const QString kHeaderSql = QStringLiteral(
    "SELECT z.uq_id, z.ozn_obrac, z.ozn_pos, z.id_posilj, z.tx_posilj, z.ozn_scheme, z.brutto, z.brkoleta, "
    "z.opirobe, z.opikoleta, z.napomena, g.uk_iznbp, g.uk_iznpor, g.uk_iznfak, 0 AS uk_iznupl, "
    "g.uk_iznfak AS uk_iznpla, g.id_stranke, t.tx_stranke "
    "FROM obracun_z z "
    "JOIN (SELECT COALESCE(id_stranke, '') AS id_stranke, SUM(iznbp_s) AS uk_iznbp, SUM(iznpor) AS uk_iznpor, "
    "SUM(iznos) AS uk_iznfak, MAX(uq_id) AS zadnja FROM obracun_s WHERE uq_idobrac = ?oreferenca.kljuc "
    "GROUP BY COALESCE(id_stranke, '')) g ON 1 = 1 "
    "JOIN obracun_s t ON t.uq_id = g.zadnja "
    "WHERE z.uq_id = ?oreferenca.kljuc ORDER BY g.id_stranke");
const QString kLinesSql = QStringLiteral(
    "SELECT * FROM obracun_s WHERE uq_idobrac = ?oreferenca.kljuc "
    "ORDER BY COALESCE(id_stranke, ''), COALESCE(id_porosl, ''), uq_id");

} // namespace

bool openObracunPrintData(engine::DataSession &session, const engine::Value &headerKey)
{
    engine::SessionGuard guard(session);
    const QString previous = session.selectedAlias();
    engine::PropertyBag reference;
    reference.set(QStringLiteral("kljuc"), headerKey);
    const bool ok = base::crecursor(kHeaderSql, kHeader, &reference) >= 0 && base::crecursor(kLinesSql, kLines, &reference) >= 0;
    engine::Cursor *header = session.cursor(kHeader);
    engine::Cursor *lines = session.cursor(kLines);
    // The header block shows the party of the line being printed.
    if (!ok || !header || !lines || !header->setFilter(QStringLiteral("id_stranke == stavke.id_stranke"))) {
        closeObracunPrintData(session);
        session.select(previous);
        return false;
    }
    lines->goTop();
    header->goTop();
    session.select(previous);
    return true;
}

void closeObracunPrintData(engine::DataSession &session)
{
    for (const QString &alias : {kHeader, kLines})
        if (session.cursor(alias)) session.close(alias);
}

} // namespace contracts
