#pragma once

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/fielddef.h"

#include <QString>

#include <vector>

namespace invoicing {

/// The fields of a goods-value row of `faktura_z.fakvripos`: invoice value N(12,2) and its
/// currency's letter code C(3).
const std::vector<engine::FieldDef> &goodsValueFields();

/// Opens the window's goods-value work cursor `faktura_fakvripos` in the session, empty (an
/// open one is replaced).
engine::Cursor *openGoodsValues(engine::DataSession &session);

/// Replaces the work cursor's rows by the rows of a header's memo.
bool refillGoodsValues(engine::Cursor &cursor, const QString &memo);

/// The memo of the work cursor's rows: only those with a value above 0 and a currency, in the
/// memo row format ("/" after each field, rows ended by CR).
QString goodsValuesMemo(const engine::Cursor &cursor);

} // namespace invoicing
