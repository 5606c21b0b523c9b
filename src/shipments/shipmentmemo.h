#pragma once

#include "engine/fielddef.h"
#include "engine/value.h"

#include <QString>

#include <vector>

namespace shipments {

// The small tables a consignment keeps in its memos, in the "DEL:" memo row form with "/":
// the goods value per currency `fakvripos` and the cost calculation `obracun`. Invoices and the
// exchange read both memos, so their layouts stay as they are.

/// A goods-value row: `fakvri` N(12,2), `cid_val` C(3).
const std::vector<engine::FieldDef> &goodsValueFields();
/// A cost row: `sifra` C(40), `iznbp`, `iznpor`, `iznos` N(16,2), `por_stopa` N(6,2), `cijena`,
/// `kolicina` N(16,4), `tip_stranke` C(20), `ozn_ugo` C(20), `iznfix` L.
const std::vector<engine::FieldDef> &costLineFields();
/// An accompanying-document row (`vrstadok` C(3), `brdok` N(3), `ozndok` C(20)) of the work
/// cursor `pojpos_poprdok` the air-waybill windows declare; no control uses it yet.
const std::vector<engine::FieldDef> &accompanyingDocumentFields();
/// The cost row's fields with `id_kupca` C(40) after them, as the VAT print data and the
/// invoices read the memo.
const std::vector<engine::FieldDef> &costLineFieldsWithCustomer();

using MemoRow = std::vector<engine::Value>;

/// Whether a goods-value row is kept in the memo: an amount above zero and a currency.
bool keepsGoodsValueRow(const MemoRow &row);
/// Whether a cost row is kept in the memo: it has a service code.
bool keepsCostRow(const MemoRow &row);

/// The consignment's goods value as its save writes it: `cid_val` is the currency of the first
/// row kept in the memo and `vrijednost` the sum, exact to the cent, of the kept rows in that
/// currency (other currencies stay in the memo only); 0 and blanks when no row is kept.
struct GoodsValueTotal {
    double vrijednost = 0;
    QString cidVal;
};
GoodsValueTotal goodsValueTotal(const std::vector<MemoRow> &rows);

/// Reads and writes the memos (the engine's memo row codec with "/").
std::vector<MemoRow> readMemoRows(const QString &memo, const std::vector<engine::FieldDef> &fields);
QString writeMemoRows(const std::vector<MemoRow> &rows, const std::vector<engine::FieldDef> &fields);

} // namespace shipments
