/*
 * Defines the row layouts of the consignment's memo tables, the rules for which rows count, and
 * the goods-value total. Each layout is parsed once, on first use, and shared by reference
 * afterwards. Reading and writing go through the engine's codec with the same "/" delimiter, so a
 * memo must be read with the layout it was written with.
 */
#include "shipmentmemo.h"

#include "engine/memorows.h"
#include "engine/value.h"

#include <cmath>

namespace shipments {

namespace {

// The parse result is dereferenced unchecked, so `list` must be a valid field list; the callers
// pass literals.
std::vector<engine::FieldDef> parsed(const char *list)
{
    return *engine::parseFieldList(QString::fromLatin1(list));
}

} // namespace

const std::vector<engine::FieldDef> &goodsValueFields()
{
    static const std::vector<engine::FieldDef> fields = parsed("fakvri N(12,2), cid_val C(3)");
    return fields;
}

const std::vector<engine::FieldDef> &costLineFields()
{
    static const std::vector<engine::FieldDef> fields =
        parsed("sifra C(40), iznbp N(16,2), iznpor N(16,2), iznos N(16,2), por_stopa N(6,2), cijena N(16,4), "
               "kolicina N(16,4), tip_stranke C(20), ozn_ugo C(20), iznfix L");
    return fields;
}

const std::vector<engine::FieldDef> &accompanyingDocumentFields()
{
    static const std::vector<engine::FieldDef> fields = parsed("vrstadok C(3), brdok N(3), ozndok C(20)");
    return fields;
}

const std::vector<engine::FieldDef> &costLineFieldsWithCustomer()
{
    // Works on a copy, so the shared cost layout keeps its ten fields; `id_kupca` becomes index
    // 10.
    static const std::vector<engine::FieldDef> fields = [] {
        std::vector<engine::FieldDef> f = costLineFields();
        f.push_back(parsed("id_kupca C(40)").front());
        return f;
    }();
    return fields;
}

bool keepsGoodsValueRow(const MemoRow &row)
{
    return row.size() >= 2 && row[0].toNumber() > 0 && !row[1].toText().trimmed().isEmpty();
}

bool keepsCostRow(const MemoRow &row) { return !row.empty() && !row[0].toText().trimmed().isEmpty(); }

// Rows of 100.10 EUR, 50.00 USD and 0.20 EUR give 10010 + 20 = 10030 cents, so 100.30 EUR. A
// leading row with amount 0 does not set the currency.
GoodsValueTotal goodsValueTotal(const std::vector<MemoRow> &rows)
{
    GoodsValueTotal total;
    std::int64_t cents = 0;
    bool first = true;
    for (const MemoRow &row : rows) {
        if (!keepsGoodsValueRow(row)) continue;
        const QString cid = row[1].toText().trimmed();
        if (first) {
            total.cidVal = cid;
            first = false;
        }
        // Sums whole cents, so no binary fractions build up over many rows. The comparison is
        // case-sensitive: "eur" does not add to "EUR".
        if (cid == total.cidVal) cents += engine::toUnits(row[0].toNumber(), 2);
    }
    total.vrijednost = double(cents) / 100;
    return total;
}

std::vector<MemoRow> readMemoRows(const QString &memo, const std::vector<engine::FieldDef> &fields)
{
    return engine::memoRowsReadDel(memo, fields, QLatin1Char('/'));
}

QString writeMemoRows(const std::vector<MemoRow> &rows, const std::vector<engine::FieldDef> &fields)
{
    return engine::memoRowsWriteDel(fields, rows, QLatin1Char('/'));
}

} // namespace shipments
