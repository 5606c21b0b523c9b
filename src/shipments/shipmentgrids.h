#pragma once

#include "schemeexpansion.h"

#include "forms/dataformset.h"
#include "forms/gridmemo.h"

namespace shipments {

/// The goods-value grid of a consignment over `pojpos_fakvripos`, stored into the memo field
/// `memoSource` ("pojpos_z.fakvripos"): "Iznos" and "Val" (a currency found in the lookup
/// "VALUTA"); only rows with an amount above 0 and a currency are stored.
forms::xgrdstdmemo *goodsValueGrid(QWidget *page, forms::xfrmsetdatastd &formset, const QString &memoSource);

/// The cost grid of a consignment over `pojpos_obracun`, stored into `memoSource`
/// ("pojpos_z.obracun"): service, net amount, party token, fixed mark and contract; only rows
/// with a service are stored.
forms::xgrdstdmemo *costLinesGrid(QWidget *page, forms::xfrmsetdatastd &formset, const QString &memoSource);

/// The visible rows of a memo list cursor (`pojpos_fakvripos`), every field; none without a cursor.
std::vector<MemoRow> visibleMemoRows(const engine::Cursor *cursor);

/// The expansion input of the consignment at `consignment`'s current row as it stands, saved
/// or not: its parties, the sender's snapshot, its weights and measures.
ExpansionInput expansionInputOf(const engine::Cursor &consignment);

/// Replaces every row of the formset's cost list `pojpos_obracun` (typed ones and earlier
/// expansions alike) by the expansion of the scheme `code` over `input`, marks the list changed
/// and refreshes its grids. A line whose amount does not fit `iznbp` is left out, the others
/// stay. Returns the notice naming the missing rate lists and each line left out (empty when
/// none); `error` tells when the rows could not be stored.
QString replaceCostLines(forms::xfrmsetdatastd &formset, const QString &code, const ExpansionInput &input, QString *error);

} // namespace shipments
