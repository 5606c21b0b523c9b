/*
 * Stacks the seat frame, the business frame and the country row on a view, each placed from the
 * finished geometry of the one above, so the order of the steps matters. Once the boxes stand,
 * their rules are attached as lambdas. These hold plain pointers to other boxes of the same view
 * and count on them living as long as the box that runs the rule.
 */
#include "partyaddress.h"

#include "viewlayout.h"

#include "engine/value.h"

namespace codelists {

namespace {

using component::xplainedt2;
using component::xtxtstd2;

// Trailing blanks don't count, so a field filled with blanks is blank too.
bool isBlank(const engine::Value &v) { return engine::rtrim(v.toText()).isEmpty(); }

/// A multi-line address box: three lines high.
xplainedt2 *addressBox(QWidget *parent, const QString &cursor, const QString &field, int left, int top)
{
    auto *box = placeBound<xplainedt2>(parent, cursor, field, left, top, 40, false);
    // The height has to be final here, as the place line is put below this box's bottom edge.
    box->resize(box->width(), box->fontMetrics().lineSpacing() * 3 + 12);
    return box;
}

/// The place, postal code and region of a group, in one line: postal code, place, region.
template <class Box> void placeLine(QWidget *group, const QString &cursor, const QString &prefix, int labels, int boxes, int top,
                                    Box *&pb, Box *&mje, Box *&pokr)
{
    placeLabel(group, QStringLiteral("Mjesto:"), labels, top);
    pb = placeBound<Box>(group, cursor, prefix + QStringLiteral("pb"), boxes, top, 5);
    // QRect::right() is the last pixel inside, so adding 4 leaves 3 free: a box from 88, 50 wide,
    // ends at 137 and the next starts at 141.
    mje = placeBound<Box>(group, cursor, prefix + QStringLiteral("mje"), pb->geometry().right() + 4, top, 30);
    pokr = placeBound<Box>(group, cursor, prefix + QStringLiteral("pokr"), mje->geometry().right() + 4, top, 20);
}

component::ctlcomplex *group(QWidget *view, const QString &caption, int left, int top)
{
    // The frame gets its size only when its boxes are in place.
    auto *frame = new component::ctlcomplex(view);
    frame->lblTitle->setText(caption);
    frame->lblTitle->adjustSize();
    frame->move(left, top);
    return frame;
}

} // namespace

partyaddress placePartyAddress(QWidget *view, const QString &cursor, int labels, int boxes, int top,
                               const QString &businessCaption)
{
    partyaddress a;
    // Left edge of the boxes inside a frame. With labels 12 and boxes 100 the frame stands at 4,
    // its captions at 12 on the view, and its boxes at 88 inside, 92 on the view.
    const int inner = boxes - labels;
    // Generic because the seat's line is made of ruledtxt boxes and the business line of plain
    // xtxtstd2; the pointer types choose the class placeLine builds.
    auto fill = [&](component::ctlcomplex *frame, const QString &prefix, xplainedt2 *&adr, auto *&pb, auto *&mje, auto *&pokr) {
        placeLabel(frame, QStringLiteral("Adresa:"), 8, 24);
        adr = addressBox(frame, cursor, prefix + QStringLiteral("adr"), inner, 24);
        placeLine(frame, cursor, prefix, 8, inner, adr->geometry().bottom() + 6, pb, mje, pokr);
        frame->resize(pokr->geometry().right() + 10, pokr->geometry().bottom() + 10);
    };
    a.seat = group(view, QStringLiteral("Sjedište"), labels - 8, top);
    fill(a.seat, QStringLiteral("sjed"), a.sjedadr, a.sjedpb, a.sjedmje, a.sjedpokr);
    a.business = group(view, businessCaption, labels - 8, a.seat->geometry().bottom() + 6);
    fill(a.business, QStringLiteral("dost"), a.dostadr, a.dostpb, a.dostmje, a.dostpokr);

    const int country = a.business->geometry().bottom() + 8;
    placeLabel(view, QStringLiteral("Država:"), labels, country);
    a.sif_drzave = placeBound<ruledtxt>(view, cursor, QStringLiteral("sif_drzave"), boxes, country, 3);
    a.drzava = placeBound<xtxtstd2>(view, cursor, QStringLiteral("drzava"), a.sif_drzave->geometry().right() + 4, country, 30);
    a.bottom = a.drzava->geometry().bottom();

    // A seat value accepted after a change goes to its business twin while that is blank;
    // nothing goes back, and a cleared seat field clears nothing.
    const auto twin = [](xtxtstd2 *seat, xtxtstd2 *business) {
        return [seat, business](const component::ParamObject &) {
            const engine::Value v = seat->value();
            if (!isBlank(v) && isBlank(business->value())) business->setvalue(v);
            return true;
        };
    };
    a.sjedmje->ruled = twin(a.sjedmje, a.dostmje);
    a.sjedpb->ruled = twin(a.sjedpb, a.dostpb);
    a.sjedpokr->ruled = twin(a.sjedpokr, a.dostpokr);
    // The multi-line box reports through a callback without an answer, so this rule can't refuse
    // the value.
    a.sjedadr->leftafterchange = [seat = a.sjedadr, business = a.dostadr] {
        const engine::Value v = seat->value();
        if (!isBlank(v) && isBlank(business->value())) business->assign(v);
    };
    // The looked-up country's name replaces the one shown; a code not found leaves it.
    a.sif_drzave->ruled = [drzava = a.drzava](const component::ParamObject &found) {
        if (found.has(QStringLiteral("naziv"))) drzava->setvalue(found.value(QStringLiteral("naziv")));
        return true;
    };
    return a;
}

} // namespace codelists
