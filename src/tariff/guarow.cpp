#include "guarow.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

namespace tariff {

const QString &guaranteeRowFields()
{
    // The rate strings (`stopa`, `osn`) hold items of a key, "=" and a value, each closed by
    // ":"; a tariff line may carry several, so they get room beyond the calculator's 120.
    static const QString fields = QStringLiteral(
        "tar_br C(10), fakvrival N(13,2), fakvrido N(13,2), valuta C(3), izndav N(13,2), izntar N(13,2), "
        "iznmin N(13,2), osnmin N(12,2), stomin N(12,2), kolmin N(12,2), stopa C(254), osn C(254), "
        "tecaj N(17,8), tecajeur N(17,8), osjroba L, osjtb C(10), dtb C(2), obrtip C(1), rbr_im N(5,0)");
    return fields;
}

const std::vector<engine::FieldDef> &guaranteeRowDefs()
{
    static const std::vector<engine::FieldDef> defs = engine::parseFieldList(guaranteeRowFields()).value_or(std::vector<engine::FieldDef>{});
    return defs;
}

engine::Cursor *createGuaranteeRowCursor(engine::DataSession &session, const QString &alias, QString *error)
{
    if (engine::Cursor *open = session.cursor(alias)) {
        open->zap();
        return open;
    }
    return session.create(alias, guaranteeRowFields(), error);
}

} // namespace tariff
