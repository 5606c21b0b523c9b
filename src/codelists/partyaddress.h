#pragma once

#include "component/appviews.h"
#include "component/plainbound.h"
#include "component/xtxtstd2.h"

#include <functional>

namespace codelists {

/// A field control whose accepted value runs a rule of its view: `ruled` gets the lookup's
/// result (the found row's fields in return mode "RC") and answers whether the value stands.
class ruledtxt : public component::xtxtstd2 {
    Q_OBJECT
public:
    explicit ruledtxt(QWidget *parent = nullptr) : component::xtxtstd2(parent) {}
    std::function<bool(const component::ParamObject &)> ruled;
    bool updateruledobjects(const component::ParamObject &result) override { return ruled ? ruled(result) : true; }
};

/// The seat and business addresses and the country of a party (a partner, the firm) on an edit
/// view, each group in a titled frame, with the rules of both: a seat field accepted after a
/// change fills its business twin while that is blank, and a country code looked up fills the
/// country name from the country's `naziv`.
struct partyaddress {
    component::ctlcomplex *seat = nullptr;
    component::ctlcomplex *business = nullptr;
    component::xplainedt2 *sjedadr = nullptr;
    ruledtxt *sjedpb = nullptr;
    ruledtxt *sjedmje = nullptr;
    ruledtxt *sjedpokr = nullptr;
    component::xplainedt2 *dostadr = nullptr;
    component::xtxtstd2 *dostpb = nullptr;
    component::xtxtstd2 *dostmje = nullptr;
    component::xtxtstd2 *dostpokr = nullptr;
    ruledtxt *sif_drzave = nullptr;
    component::xtxtstd2 *drzava = nullptr;
    int bottom = 0; ///< the lowest edge of what was placed
};

/// Places the two address groups (the second titled `businessCaption`) and the country below
/// them on `view`, bound to `cursor`, from `top` down; `labels` and `boxes` are the left edges
/// of the captions and the boxes.
partyaddress placePartyAddress(QWidget *view, const QString &cursor, int labels, int boxes, int top,
                               const QString &businessCaption);

} // namespace codelists
