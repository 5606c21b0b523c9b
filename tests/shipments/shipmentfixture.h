#pragma once

// The shipment services' database fixture: the pricing fixture's database with the rate lists
// of HNB and PBZ, and helpers for contracts that price one service by one formula.

#include "../pricing/pricingfixture.h"

class ShipmentDbTest : public PricingDbTest {
protected:
    /// A contract of `customer` in a currency whose one zone column prices `service` by
    /// `formula` over a cell of `cell`.
    void priced(const char *number, const char *customer, const char *service, const char *cid, const char *nid,
                const char *formula, double cell, const char *columnRule = ".T.")
    {
        const engine::Value c = contract(number, customer, "", cid, nid);
        const engine::Value i = item(c);
        column(i, "01", service, columnRule);
        matrixRow(i, ".T.", formula, {cell});
    }
    /// A scheme line: service, party token, 1 fixed / 2 by contract, base amount.
    void line(const engine::Value &scheme, const char *service, const char *token, int type, double base)
    {
        add("schobr_s", {{"uq_idschobr", scheme}, {"ozn_stavke", txt(service)}, {"tip_stranke", txt(token)},
                         {"obr_type", num(type)}, {"osn_izn", num(base)}});
    }
};
