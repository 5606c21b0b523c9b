/*
 * Finds a calculation scheme by its code and keeps the key in schemeKey_, under which getallschsta
 * then loads the scheme's lines into a cursor and turns them into XML, so setactivescheme has to
 * run first.
 */
#include "schemeobracuna.h"

#include "servicequery.h"

#include "engine/cursorxmlio.h"

namespace pricing {

namespace {
const QString kService = QStringLiteral("schemeobracuna");
}

QString schemeobracuna::setactivescheme(const QString &code)
{
    // The previous scheme is cleared before the lookup, so a code that finds nothing leaves a null
    // key, for which readRowsInto loads no row.
    schemeid.clear();
    scheme_ozn.clear();
    schemeKey_ = engine::Value();
    if (!isSearchableCode(code)) return schemeid;
    const CodeCondition match = codeEquals(QStringLiteral("ozn_scheme"), code);
    const auto rs = serviceQuery(kService,
                                 QStringLiteral("SELECT uq_id, ozn_scheme FROM schobr_z WHERE %1 ORDER BY uq_id").arg(match.sql),
                                 match.params);
    if (!rs || rs->rows.empty()) return schemeid;
    schemeKey_ = rs->rows.front()[0];
    schemeid = keyText(schemeKey_);
    scheme_ozn = textAt(rs->rows.front(), 1);
    return schemeid;
}

int schemeobracuna::getallschsta(QString &text)
{
    engine::Cursor *cursor = readRowsInto(session_, kService, QStringLiteral("schobr_s"), QStringLiteral("uq_idschobr"),
                                          schemeKey_, QStringLiteral("cstavke"));
    if (!cursor) return 0;
    text = engine::cursorToXml(*cursor, cursor->alias(), true);
    return cursor->visibleCount();
}

} // namespace pricing
