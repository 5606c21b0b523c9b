/*
 * Moves goods-value rows between memo text and a work cursor. One field list shapes the cursor,
 * the parsing and the writing, so changing it also changes how stored memos are read.
 */
#include "goodsvalue.h"

#include "engine/memorows.h"
#include "engine/value.h"

namespace invoicing {

const std::vector<engine::FieldDef> &goodsValueFields()
{
    static const std::vector<engine::FieldDef> fields{{QStringLiteral("fakvri"), engine::Type::Numeric, 12, 2},
                                                      {QStringLiteral("cid_val"), engine::Type::Character, 3, 0}};
    return fields;
}

engine::Cursor *openGoodsValues(engine::DataSession &session)
{
    const QString alias = QStringLiteral("faktura_fakvripos");
    session.close(alias);
    return session.create(alias, goodsValueFields());
}

bool refillGoodsValues(engine::Cursor &cursor, const QString &memo)
{
    // The old rows go before the memo is parsed, so they are gone even when the result is false.
    cursor.zap();
    const bool loaded = cursor.loadRows(engine::memoRowsReadDel(memo, goodsValueFields()));
    cursor.goTop();
    return loaded;
}

QString goodsValuesMemo(const engine::Cursor &cursor)
{
    std::vector<std::vector<engine::Value>> rows;
    for (int recno = 1; recno <= cursor.heldCount(); ++recno) {
        if (cursor.isDeleted(recno)) continue;
        // Fields are read by position, 0 for the value and 1 for the currency, and must follow the
        // order in goodsValueFields.
        const engine::Value &value = cursor.valueAt(recno, 0);
        const engine::Value &currency = cursor.valueAt(recno, 1);
        if (value.toNumber() > 0 && !engine::alltrim(currency.toText()).isEmpty()) rows.push_back({value, currency});
    }
    return engine::memoRowsWriteDel(goodsValueFields(), rows);
}

} // namespace invoicing
