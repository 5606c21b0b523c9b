/*
 * Builds the form on which a declaration and its items are entered, with the rules that run while
 * it is filled in. headereditorview holds four pages; the last hosts an itemview, whose frame
 * pairs a browse page with an edit page. Boxes are tied to the cursors ca__gdhead and ca__gditem
 * by control source, and small box subclasses pass validation, focus and choice events to hooks
 * set by the block that owns them. In the guarantee grid a cell's Valid climbs to its
 * ctlitemguaamtcalc, which recalculates the row and sums the rows into the item.
 */
#include "decleditor.h"

#include "declfactory.h"
#include "docblocks.h"
#include "declmodel.h"

#include "component/boundlookup.h"
#include "component/xcbostd2.h"
#include "component/xchkstd2.h"
#include "component/xfrmstd2.h"
#include "component/xgrdstd2.h"
#include "component/xtxtstd2.h"

#include "tariff/gdavrow.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/classregistry.h"

#include <QDate>
#include <QGridLayout>
#include <QTabBar>
#include <QVBoxLayout>

#include <functional>

namespace ncts {

using component::ParamObject;
using component::ParamRef;
using engine::Value;

namespace {

// Both names serve as cursor aliases and, with a dot and a field name, as control sources, as in
// ca__gdhead.guacurr.
const QString kHead = QStringLiteral("ca__gdhead");
const QString kItem = QStringLiteral("ca__gditem");

/// A text box whose validated value runs a rule of its block.
class rulebox : public component::xtxtstd2 {
public:
    explicit rulebox(QWidget *parent) : component::xtxtstd2(parent) {}
    // Run with the record found for the validated value; it may be left unset, and the box then
    // has no rule.
    std::function<void(const ParamObject &)> onrecord;
    // Run when the box gets the focus, before the base handles it, so lookup rules set by the hook
    // already hold for this visit.
    std::function<void()> onfocus;
    bool updateruledobjects(const ParamObject &found) override
    {
        if (onrecord) onrecord(found);
        return true;
    }
    void GotFocus() override
    {
        if (onfocus) onfocus();
        component::xtxtstd2::GotFocus();
    }
};

/// The guarantee's access code: four mask characters whatever the field holds (a code in
/// clear or sealed), four characters typed; the model seals a typed code when it saves.
class acccodebox : public component::xtxtstd2 {
public:
    explicit acccodebox(QWidget *parent) : component::xtxtstd2(parent) { setEchoMode(QLineEdit::Password); }
    /// While the box shows the mask, its value is the code it masks: a code set into the box (a
    /// guarantee chosen from the list) goes into the field as it is, not as four mask characters.
    Value value() const override
    {
        // Example: a stored code of 20 characters shows as four asterisks, and value gives back
        // all 20. Once the user types 1234 the text differs from the mask and the typed text is
        // the value.
        if (!masked_.isEmpty() && text() == mask()) return Value::text(masked_);
        return component::xtxtstd2::value();
    }

protected:
    // The code is taken from v and not from the box, because setMaxLength cuts the box's text to
    // four characters and the mask then replaces it.
    void showValue(const Value &v) override
    {
        component::xtxtstd2::showValue(v);
        setMaxLength(4);
        masked_ = engine::rtrim(v.toText()).trimmed();
        setText(masked_.isEmpty() ? QString() : mask());
    }

private:
    static QString mask() { return QStringLiteral("****"); }
    // The trimmed code last shown, empty for an empty field; it is kept while the user types, and
    // value decides by the box's text whether it still counts.
    QString masked_;
};

/// A drop-down list whose choice runs a rule of its block.
class rulecombo : public component::xcbostd2 {
public:
    explicit rulecombo(QWidget *parent) : component::xcbostd2(parent) {}
    std::function<void()> onchoice;
    // The base goes first, so the rule reads the list after the base has dealt with the choice.
    void InteractiveChange() override
    {
        component::xcbostd2::InteractiveChange();
        if (onchoice) onchoice();
    }
};

// Makes a box of the wanted class and ties it to a field. Name and control source are set before
// Init runs. The minimum width grows with the field's length up to 24 characters: 9 characters
// give 66 pixels, while 24 and 35 both give 156.
template <class Box>
Box *bound(QWidget *parent, const QString &name, const QString &controlSource, int chars)
{
    auto *box = new Box(parent);
    box->setObjectName(name);
    box->ControlSource = controlSource;
    box->Init();
    box->setMinimumWidth(qMin(chars, 24) * 6 + 12);
    return box;
}

QString trimmed(const QString &s) { return engine::rtrim(s).trimmed(); }

/// The caption of a framed block, as wide as its text.
void settitle(component::ctlcomplex *block, const QString &text)
{
    block->lblTitle->setText(text);
    block->lblTitle->adjustSize();
}

// A name the record lacks reads the same as an empty value wherever has is not asked first.
QString recordtext(const ParamObject &record, const char *name)
{
    return trimmed(record.value(QString::fromLatin1(name)).toText());
}

component::xlblstd2 *label(QWidget *parent, const QString &text)
{
    auto *l = new component::xlblstd2(parent);
    l->setText(text);
    return l;
}

/// A labelled frame block for an embedded list; the factory configures its grid.
component::ctlgrid *listblock(QWidget *parent, const QString &name, const QString &caption)
{
    auto *g = new component::ctlgrid(parent);
    g->setObjectName(name);
    g->lbltitle->setText(caption);
    g->grddata->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    g->setMinimumSize(320, 150);
    return g;
}

/// A cell of the guarantee rows: leaving it after a change validates it, has the block's
/// calculator process its field on the current row and sums the rows into the item; a
/// result cell (a debt typed over the computed one) only sums. A cell of the currency or of a
/// value keeps its change once it has one, so leaving it again later, in whatever row,
/// calculates the row once more; the tariff number's cell forgets it, so the questions of a
/// tariff number come once per change.
class guacell : public component::xtxtstdgrid2 {
public:
    // An empty field marks the cell as a result cell: it sums the rows but has nothing calculated
    // from it.
    guacell(QWidget *parent, const QString &field, bool keepschange = false)
        : component::xtxtstdgrid2(parent), field_(field), keepschange_(keepschange)
    {
    }
    void InteractiveChange() override
    {
        component::xtxtstdgrid2::InteractiveChange();
        changed_ = true;
    }
    bool Valid() override
    {
        // Typing sets changed_, while lupdated covers a change the base knows of. The flag is
        // settled before the base validates: with keepschange it stays true from the first change
        // on, otherwise it falls back to false.
        const bool changed = changed_ || lupdated();
        changed_ = keepschange_ && changed;
        component::xtxtstdgrid2::Valid();
        if (!changed) return true;
        // The cell does not know its block and finds it by climbing the parents; outside a
        // ctlitemguaamtcalc the change is validated and nothing is calculated.
        for (QWidget *w = parentWidget(); w; w = w->parentWidget())
            if (auto *block = qobject_cast<ctlitemguaamtcalc *>(w)) {
                if (field_.isEmpty()) block->sumrows();
                else block->valproc(field_);
                break;
            }
        return true;
    }

protected:
    // The row field handed to the block's valproc, such as valuta or fakvrival.
    QString field_;
    bool keepschange_ = false; ///< a currency or value cell: its change is never forgotten
    bool changed_ = false;     ///< typed into (since the cell was last left, unless it keeps it)
};

/// The tariff-number cell: F5 positions the tariff lookup on the first number that begins with
/// the cell's text (the first row when none does) among the rows the lookup holds, without
/// reading them again.
class guatariffcell : public guacell {
public:
    // keepschange keeps its default of false here, which gives the tariff cell its once-per-change
    // behaviour.
    explicit guatariffcell(QWidget *parent) : guacell(parent, QStringLiteral("tar_br")) {}
    void calllookup(const QString &) override
    {
        QObject *component = getlookup(QStringLiteral("view"));
        if (!component) return;
        // The field searched is the one the lookup is set up to return to the cell.
        const QString field = linkText(component::kLookupView, QStringLiteral("retfld"));
        const QString typed = engine::rtrim(text());
        const ParamRef sp = searchparams(QStringLiteral("PART"), field, Value::text(typed));
        // An empty cell skips the search and goes straight to the first row, the same place a
        // search without a hit ends at. The lookup is positioned before it is shown.
        if (typed.isEmpty() || !component::lookupcalls::finddata(component, *sp))
            component::lookupcalls::exectask(component, QStringLiteral("MOVEFIRST"));
        component::lookupcalls::show(component);
    }
};

/// The type-of-declaration block: a list of "T1", "T2" and "T-" with their descriptions,
/// with a blank entry at the end where the type may stay empty.
QWidget *typeofdeclblock(QWidget *parent, const QString &name, const QString &controlSource, bool blank)
{
    auto *block = new component::ctlcomplex(parent);
    block->setObjectName(name);
    settitle(block, QStringLiteral("Deklaracija"));
    auto *combo = bound<component::xcbostd2>(block, QStringLiteral("fldtypeofdecl"), controlSource, 30);
    // Each entry is added as a text and a code; column 2 makes the code, such as T1, the bound
    // value instead of the description.
    combo->BoundColumn = 2;
    combo->setEditable(false);
    combo->additem(QStringLiteral("T1  Strana roba"), QStringLiteral("T1"));
    combo->additem(QStringLiteral("T2  Domaća roba"), QStringLiteral("T2"));
    combo->additem(QStringLiteral("T-  Razna (dom./str.) roba"), QStringLiteral("T-"));
    // The blank entry is two spaces wide, as wide as the codes T1, T2 and T-.
    if (blank) combo->additem(QStringLiteral("  "), QStringLiteral("  "));
    combo->setToolTip(QStringLiteral("Obavezan podatak\nVrsta deklaracije"));
    auto *g = new QGridLayout(block);
    g->setContentsMargins(10, 28, 10, 8);
    g->addWidget(combo, 0, 0);
    return block;
}

} // namespace

// --- item pages ---------------------------------------------------------------------------------

itempg::itempg(QWidget *parent) : component::xpagstd2(parent) {}

// Trims and upper-cases the name, then adds _ITEM to the five tasks that the declaration has as
// well, so " new " becomes NEW_ITEM and MOVEFIRST stays as it is. A name already renamed passes
// unchanged, so applying this twice does no harm.
QString itempg::itemtaskname(const QString &taskname)
{
    const QString t = taskname.trimmed().toUpper();
    static const QStringList renamed{QStringLiteral("NEW"), QStringLiteral("EDIT"), QStringLiteral("DELETE"),
                                     QStringLiteral("SAVE"), QStringLiteral("REVERT")};
    return renamed.contains(t) ? t + QStringLiteral("_ITEM") : t;
}

// Tasks raised on an item page would otherwise reach the controller under the declaration's own
// names: a SAVE from here has to arrive as SAVE_ITEM.
void itempg::exectask(const QString &taskname, ParamRef taskparams)
{
    // Parameters given by the caller are passed on untouched; only a call without them gets the
    // item alias filled in.
    if (!taskparams) {
        taskparams = ParamObject::create();
        taskparams->set(QStringLiteral("Alias"), Value::text(itemalias));
    }
    component::xpagstd2::exectask(itemtaskname(taskname), taskparams);
}

itempgf::itempgf(QWidget *parent) : component::xpgfstd2(parent) {}

// The object name is what page searches for, so it has to be unique within the frame; the order of
// calls fixes the tab indexes.
itempg *itempgf::addpage(const QString &name, const QString &caption)
{
    auto *p = new itempg(this);
    p->setObjectName(name);
    p->setCaption(caption);
    addTab(p, caption);
    return p;
}

itempg *itempgf::page(const QString &name) const
{
    for (int i = 0; i < count(); ++i)
        if (widget(i)->objectName() == name) return qobject_cast<itempg *>(widget(i));
    return nullptr;
}

// In the item area a move to another row refreshes the edit page at index 1 before the note goes
// on to the parents. A frame without itemarea, like the one inside the item editor, only passes
// the note on.
void itempgf::notifyparent(QObject *sender, const QString &note, ParamRef para)
{
    if (itemarea && note == component::notename::ROWCHANGE)
        if (itempg *edit = qobject_cast<itempg *>(widget(1))) edit->Refresh();
    component::xpgfstd2::notifyparent(sender, note, para);
}

void itempgf::setupdatedstatus(bool value, QObject *sender)
{
    // While the item holds unsaved changes the list is closed, so the user cannot move to another
    // row under them; clearing the status opens it again.
    if (itemarea) setbrowseenabled(!value);
    component::xpgfstd2::setupdatedstatus(value, sender);
}

// Counts on the browse page being at index 0, the order in which itemview adds its pages.
void itempgf::setbrowseenabled(bool on)
{
    setTabEnabled(0, on);
    if (QWidget *w = widget(0)) w->setEnabled(on);
}

// --- blocks -------------------------------------------------------------------------------------

ctlfield::ctlfield(QWidget *parent, const QString &name, const QString &caption, const QString &controlSource,
                   const QString &tooltip)
    : component::ctlsimple(parent)
{
    setObjectName(name);
    lbltitle->setText(caption);
    setControlSource(controlSource);
    if (!tooltip.isEmpty()) {
        setToolTip(tooltip);
        fldvalue->setToolTip(tooltip);
    }
}

// Null when the block's value control is not a text box.
component::xtxtstd2 *ctlfield::box() const { return qobject_cast<component::xtxtstd2 *>(fldvalue); }

// One block serves all the trader groups of the header and the item. The prefix picks the fields,
// bindctyname says whether the country's name is stored, and typefield names a type field that
// does not follow the prefix.
ctltrader::ctltrader(QWidget *parent, const QString &name, const QString &caption, const QString &cursor,
                     const QString &prefix, bool bindctyname, const QString &typefield)
    : component::ctlcomplex(parent)
{
    setObjectName(name);
    settitle(this, caption);
    // With the cursor ca__gdhead and the prefix consignor the boxes bind to
    // ca__gdhead.consignorname, ca__gdhead.consignorcity and so on.
    const QString src = cursor + QLatin1Char('.') + prefix;
    // A typefield lets two blocks share one type: the prefix consignorsec with typefield
    // consignortype binds to the same field as the block with the prefix consignor.
    auto *type = bound<rulecombo>(this, QStringLiteral("fldtype"),
                                  typefield.isEmpty() ? src + QStringLiteral("type") : cursor + QLatin1Char('.') + typefield, 12);
    type->BoundColumn = 2;
    // Free text is ruled out, so a choice is one of the four codes that applytype knows.
    type->setEditable(false);
    // The captions hold letters outside Latin-1 and are decoded as UTF-8; the codes are plain
    // ASCII.
    for (const auto &[text, code] : {std::pair{"Domaći", "DO"}, {"Strani", "ST"}, {"Razni", "RA"}, {"Sl. unos", "SL"}})
        type->additem(QString::fromUtf8(text), QString::fromLatin1(code));
    fldtype = type;
    auto *nameBox = bound<rulebox>(this, QStringLiteral("fldname"), src + QStringLiteral("name"), 35);
    fldname = nameBox;
    fldstrandadr = bound<component::xtxtstd2>(this, QStringLiteral("fldstrandadr"), src + QStringLiteral("strandnum"), 35);
    fldpostcode = bound<component::xtxtstd2>(this, QStringLiteral("fldpostcode"), src + QStringLiteral("postcode"), 9);
    fldcity = bound<component::xtxtstd2>(this, QStringLiteral("fldcity"), src + QStringLiteral("city"), 35);
    auto *cty = bound<rulebox>(this, QStringLiteral("fldctycode"), src + QStringLiteral("ctycode"), 2);
    fldctycode = cty;
    // Without bindctyname the box gets no control source: it shows the name the rules below put
    // there, and no field is named to hold it.
    fldctyname = bound<component::xtxtstd2>(this, QStringLiteral("fldctyname"),
                                            bindctyname ? src + QStringLiteral("ctyname") : QString(), 20);
    fldtin = bound<component::xtxtstd2>(this, QStringLiteral("fldtin"), src + QStringLiteral("tin"), 17);
    fldid = bound<component::xtxtstd2>(this, QStringLiteral("fldid"), src + QStringLiteral("id"), 10);
    // The id is not for typing: the box stays hidden and carries the directory's skr_naziv into
    // the id field when a trader is chosen.
    fldid->hide();

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 28, 10, 8);
    grid->setSpacing(3);
    grid->addWidget(fldtype, 0, 0);
    grid->addWidget(label(this, QStringLiteral("naziv")), 0, 1);
    grid->addWidget(fldname, 0, 2, 1, 3);
    grid->addWidget(label(this, QStringLiteral("adresa")), 1, 0);
    grid->addWidget(fldstrandadr, 1, 1, 1, 4);
    grid->addWidget(fldpostcode, 2, 0);
    grid->addWidget(label(this, QStringLiteral("mjesto")), 2, 1);
    grid->addWidget(fldcity, 2, 2, 1, 3);
    grid->addWidget(label(this, QStringLiteral("država")), 3, 0);
    grid->addWidget(fldctycode, 3, 1);
    grid->addWidget(fldctyname, 3, 2);
    grid->addWidget(label(this, QStringLiteral("TIN")), 3, 3);
    grid->addWidget(fldtin, 3, 4);
    const QString tip = QStringLiteral("Ako se koriste polja adresa, sva polja osim naziva zemlje moraju biti popunjena");
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(fldname), static_cast<QWidget *>(fldstrandadr),
                       static_cast<QWidget *>(fldpostcode), static_cast<QWidget *>(fldcity),
                       static_cast<QWidget *>(fldctycode), static_cast<QWidget *>(fldctyname)})
        w->setToolTip(tip);

    // The type chosen decides the fields entered; "Razni" empties them.
    type->onchoice = [this] {
        // Only a choice made by the user empties the boxes. Refresh calls applytype alone, so
        // showing a stored row of type RA does not change its data.
        const QString t = trimmed(fldtype->value().toText());
        if (t == QLatin1String("RA"))
            for (component::xtxtstd2 *b : {fldname, fldstrandadr, fldpostcode, fldcity, fldctycode, fldctyname, fldtin})
                b->setvalue(Value::text(QString()));
        applytype(t);
    };
    // A name must come from the directory for a domestic or a foreign trader.
    nameBox->onfocus = [this] {
        // Decided each time the name gets the focus, because the type may have changed since the
        // last visit. With SL, RA or no type a name outside the directory is accepted.
        const QString t = trimmed(fldtype->value().toText());
        fldname->rules.mustbeinlookup = t == QLatin1String("DO") || t == QLatin1String("ST");
    };
    nameBox->onrecord = [this](const ParamObject &found) {
        // Clearing the name clears what came with it; the type stays, as it says how the trader is
        // entered.
        if (trimmed(fldname->value().toText()).isEmpty()) {
            for (component::xtxtstd2 *b : {fldcity, fldid, fldctyname, fldpostcode, fldstrandadr, fldctycode, fldtin})
                b->setvalue(Value::text(QString()));
            return;
        }
        // A record without the seat's city is not taken as a directory entry, and what was typed
        // by hand is kept.
        if (!found.has(QStringLiteral("sjedmje"))) return;
        fldcity->setvalue(Value::text(recordtext(found, "sjedmje")));
        fldid->setvalue(Value::text(recordtext(found, "skr_naziv")));
        fldctyname->setvalue(Value::text(recordtext(found, "drzava")));
        fldpostcode->setvalue(Value::text(recordtext(found, "sjedpb")));
        fldstrandadr->setvalue(Value::text(recordtext(found, "sjedadr")));
        const QString alpha2 = countryalpha2(recordtext(found, "sif_drzave"));
        // Without a two-letter code the country code and the TIN keep their values, although name,
        // address and id have already been replaced.
        if (alpha2.isEmpty()) return;
        fldctycode->setvalue(Value::text(alpha2));
        const QString oib = recordtext(found, "oib");
        // The TIN is made for HR only: an oib of 12345678901 gives HR12345678901. For other
        // countries, or without an oib, the box is left alone.
        if (alpha2 == QLatin1String("HR") && !oib.isEmpty()) fldtin->setvalue(Value::text(QStringLiteral("HR") + oib));
    };
    cty->onrecord = [this](const ParamObject &found) {
        // A record without a name does not wipe the country name already shown.
        if (const QString n = recordtext(found, "naziv"); !n.isEmpty()) fldctyname->setvalue(Value::text(n));
    };
}

// Opens the boxes that may be typed into. DO opens name and TIN, since the address comes from the
// directory; ST opens the name alone; RA opens none; SL opens all of them. The flags start as
// true, so each branch names just what it closes.
void ctltrader::applytype(const QString &type)
{
    bool name = true, address = true, tin = true;
    if (type == QLatin1String("DO")) address = false;
    else if (type == QLatin1String("ST")) address = tin = false;
    else if (type == QLatin1String("RA")) name = address = tin = false;
    else if (type != QLatin1String("SL")) return;
    fldname->setEnabled(name);
    for (QWidget *w : {fldstrandadr, fldpostcode, fldcity, fldctycode, fldctyname}) w->setEnabled(address);
    fldtin->setEnabled(tin);
}

// The base shows the current row first; the type is read afterwards, so the open boxes match the
// row now shown and not the previous one.
void ctltrader::Refresh()
{
    component::ctlcomplex::Refresh();
    applytype(trimmed(fldtype->value().toText()));
}

ctlgua::ctlgua(QWidget *parent) : component::ctlcomplex(parent)
{
    setObjectName(QStringLiteral("Ctlgua1"));
    settitle(this, QStringLiteral("Jamstvo"));
    fldtype = bound<component::xtxtstd2>(this, QStringLiteral("fldtype"), kHead + QStringLiteral(".guatype"), 1);
    // The local pointer keeps the rulebox type, which carries the onrecord hook set near the end;
    // the same goes for amount and goods.
    auto *ref = bound<rulebox>(this, QStringLiteral("fldrefnum"), kHead + QStringLiteral(".guarefnum"), 24);
    fldrefnum = ref;
    fldacccode = bound<acccodebox>(this, QStringLiteral("fldacccode"), kHead + QStringLiteral(".guaacccode"), 4);
    fldothref = bound<component::xtxtstd2>(this, QStringLiteral("fldothref"), kHead + QStringLiteral(".guaothref"), 24);
    auto *amount = bound<rulebox>(this, QStringLiteral("fldamtconc"), kHead + QStringLiteral(".guaamtconc"), 14);
    fldamtconc = amount;
    auto *goods = bound<rulebox>(this, QStringLiteral("fldtotalgoodsvalue"), kHead + QStringLiteral(".totalgoodsvalue"), 14);
    fldtotalgoodsvalue = goods;
    fldcurr = bound<component::xtxtstd2>(this, QStringLiteral("fldcurr"), kHead + QStringLiteral(".guacurr"), 3);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 28, 10, 8);
    grid->setSpacing(3);
    int row = 0;
    fldrefnum->setToolTip(QString());
    fldothref->setToolTip(QStringLiteral("Druge oznake"));
    fldacccode->setToolTip(QStringLiteral("Pristupna šifra - obavezan podatak"));
    fldtype->setToolTip(QStringLiteral("Vrsta garanacije"));
    fldamtconc->setToolTip(QStringLiteral("Iznos mogućeg duga"));
    fldcurr->setToolTip(QStringLiteral("Šifra valute"));
    fldtotalgoodsvalue->setToolTip(QStringLiteral(" Ukupna vrijednost robe (Kn)"));
    // One row per pair, in reading order. The access code and the currency have an empty caption
    // and sit under the box they belong to.
    for (const auto &[text, box] : {std::pair{"broj", fldrefnum}, {"", fldacccode}, {"druge oznake", fldothref},
                                    {"vrsta", fldtype}, {"mogući dug", fldamtconc}, {"", fldcurr},
                                    {"Vr. robe.", fldtotalgoodsvalue}}) {
        grid->addWidget(label(this, QString::fromUtf8(text)), row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
    // A guarantee of the list fills its type and its access code.
    ref->onrecord = [this](const ParamObject &found) {
        // A typed number that the list does not hold comes without this field, and the code and
        // type entered by hand then stay.
        if (!found.has(QStringLiteral("refnum"))) return;
        // The code goes in as stored and shows as the mask; acccodebox gives the full code back
        // when the field is written.
        fldacccode->setvalue(found.value(QStringLiteral("acccode")));
        fldtype->setvalue(found.value(QStringLiteral("type")));
    };
    // A non-zero amount in an empty currency means kuna.
    auto currency = [this](component::xtxtstd2 *box) {
        // With an empty currency, an amount of 100 sets HRK and an amount of 0 sets nothing; a
        // currency already entered is not replaced.
        if (box->value().toNumber() != 0 && trimmed(fldcurr->value().toText()).isEmpty())
            fldcurr->setvalue(Value::text(QStringLiteral("HRK")));
    };
    amount->onrecord = [this, currency](const ParamObject &) { currency(fldamtconc); };
    goods->onrecord = [this, currency](const ParamObject &) { currency(fldtotalgoodsvalue); };
}

ctlitemguaamtcalc::ctlitemguaamtcalc(QWidget *parent) : component::ctlgrid(parent)
{
    setObjectName(QStringLiteral("Ctlitemguaamtcalc"));
    lbltitle->setText(QStringLiteral("Izračun mogućeg duga"));
    grddata->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The two totals belong to the item, not to the guarantee rows: sumrows fills them, and being
    // bound they carry the sums into ca__gditem.
    fldgoodsvalue = bound<component::xtxtstd2>(this, QStringLiteral("fldgoodsvalue"), kItem + QStringLiteral(".goodsvalue"), 14);
    fldizndav = bound<component::xtxtstd2>(this, QStringLiteral("fldizndav"), kItem + QStringLiteral(".izndav"), 14);
    auto *totals = new QHBoxLayout;
    totals->addWidget(label(this, QStringLiteral("Vrijednost robe (Kn)")));
    totals->addWidget(fldgoodsvalue);
    totals->addWidget(label(this, QStringLiteral("Mogući dug (Kn)")));
    totals->addWidget(fldizndav);
    // The totals go under the grid inside the base's own layout, provided that is a vertical box.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout())) box->addLayout(totals);
    setMinimumSize(640, 220);
}

// Defined here, where the included gdavrow.h makes the calculator's type complete, which deleting
// it through the unique_ptr requires.
ctlitemguaamtcalc::~ctlitemguaamtcalc() = default;

// The calculator is made at first use and then kept for the life of the block, unless setgdavcalc
// replaces it.
tariff::gdavrowcalc &ctlitemguaamtcalc::gdavcalc()
{
    if (!calc_) calc_ = std::make_unique<tariff::gdavrowcalc>(nullptr, nullptr);
    return *calc_;
}

// Takes ownership and destroys the calculator held before. After a null argument the next gdavcalc
// call makes a default one again.
void ctlitemguaamtcalc::setgdavcalc(std::unique_ptr<tariff::gdavrowcalc> calc) { calc_ = std::move(calc); }

namespace {

/// The data session of the window a widget stands in: its cursors are the block's.
engine::DataSession &sessionof(QWidget *w)
{
    // The search starts at the widget itself and takes the nearest enclosing form; a widget
    // outside any form falls back to the session that is current.
    for (; w; w = w->parentWidget())
        if (auto *window = qobject_cast<component::xfrmstd2 *>(w)) return window->datasession();
    return engine::DataSession::current();
}

} // namespace

// Lets the calculator work out the current row from the field just changed, then brings the item's
// totals in line. With no current row the calculation is skipped and the sums are still taken.
void ctlitemguaamtcalc::valproc(const QString &field)
{
    engine::DataSession &session = sessionof(this);
    engine::SessionGuard inSession(session);
    engine::Cursor *rows = session.cursor(QStringLiteral("ca__gditemguaamtcalc"));
    if (rows && !rows->eof()) {
        // Stays a null date when there is no header row or its decldate is empty, and is passed to
        // the calculator like that.
        QDate date;
        if (engine::Cursor *head = session.cursor(kHead); head && !head->eof())
            date = head->value(QStringLiteral("decldate")).value_or(Value()).toDate();
        gdavcalc().valproc(*rows, field, date);
        // The calculator writes into the cursor behind the grid's back, so the visible cells are
        // asked to repaint.
        grddata->viewport()->update();
    }
    sumrows();
}

// Adds up izndav and fakvrido over the rows by record number, which leaves the current row of the
// grid where it is.
void ctlitemguaamtcalc::sumrows()
{
    engine::SessionGuard inSession(sessionof(this));
    engine::Cursor *c = engine::DataSession::current().cursor(QStringLiteral("ca__gditemguaamtcalc"));
    if (!c) return;
    const int debt = c->fieldIndex(QStringLiteral("izndav"));
    const int kuna = c->fieldIndex(QStringLiteral("fakvrido"));
    // Both fields are needed; with either one missing the item's totals stay untouched.
    if (debt < 0 || kuna < 0) return;
    // Summed in thousandths, so the totals are the decimal sums of the rows.
    qint64 debtSum = 0, kunaSum = 0;
    for (int recno = 1; recno <= c->heldCount(); ++recno) {
        // heldCount still counts deleted rows, so they are left out of the sums here.
        if (c->isDeleted(recno)) continue;
        // Example: 0.10 and 0.20 become 100 and 200, and their sum 300 gives 0.30, where adding
        // the doubles would give 0.30000000000000004.
        debtSum += qRound64(c->valueAt(recno, debt).toNumber() * 1000);
        kunaSum += qRound64(c->valueAt(recno, kuna).toNumber() * 1000);
    }
    const Value sumDebt = Value::number(double(debtSum) / 1000, 2), sumKuna = Value::number(double(kunaSum) / 1000, 2);
    // A total is set only when it differs, so leaving a cell without a new result does not write
    // the item again. The isEmpty test lets a sum of 0 replace a blank, which compares equal to it
    // as a number.
    if (fldgoodsvalue->value().toNumber() != sumKuna.toNumber() || fldgoodsvalue->value().isEmpty())
        fldgoodsvalue->setvalue(sumKuna);
    if (fldizndav->value().toNumber() != sumDebt.toNumber() || fldizndav->value().isEmpty()) fldizndav->setvalue(sumDebt);
}

// --- views --------------------------------------------------------------------------------------

itembrowserview::itembrowserview(QWidget *parent) : gd::browserview(parent)
{
    setObjectName(QStringLiteral("view"));
}

// Lays the item out on three pages of a nested frame. Each control gets the page it stands on as
// its parent and a control source in ca__gditem. The list blocks are kept in members so that code
// outside the constructor can reach them.
itemeditorview::itemeditorview(QWidget *parent) : gd::editorview(parent)
{
    setObjectName(QStringLiteral("view"));
    pgframe1 = new itempgf(this);
    pgframe1->setObjectName(QStringLiteral("pgframe1"));
    itempg *std = pgframe1->addpage(QStringLiteral("pgitemstd"), QStringLiteral("Osnovni podaci"));
    itempg *sec = pgframe1->addpage(QStringLiteral("pgitemsec"), QStringLiteral("Pošiljatelj / primatelj"));
    itempg *third = pgframe1->addpage(QStringLiteral("Itempg3"), QStringLiteral("Sigurnost"));

    const QString item = kItem + QLatin1Char('.');
    auto *packages = new component::ctlcomplex(std);
    packages->setObjectName(QStringLiteral("Ctlitempackages1"));
    settitle(packages, QStringLiteral("Pakiranja"));
    {
        auto *g = new QGridLayout(packages);
        g->setContentsMargins(10, 28, 10, 8);
        int row = 0;
        for (const auto &[text, name, field] : {std::tuple{"oznake", "fldmarandnum", "packagesmarandnum"},
                                                {"vrsta", "fldkind", "packageskind"},
                                                {"broj", "fldnum", "packagesnum"}}) {
            g->addWidget(label(packages, QString::fromLatin1(text)), row, 0);
            g->addWidget(bound<component::xtxtstd2>(packages, QString::fromLatin1(name), item + QString::fromLatin1(field), 20),
                         row, 1);
            ++row;
        }
    }
    Ctlitemproddoccert = listblock(std, QStringLiteral("Ctlitemproddoccert"), QStringLiteral("Predočene isprave / Potvrde i odobrenja"));
    Ctlitemguaamtcalc = new ctlitemguaamtcalc(std);
    // The two wide blocks are marked with a span of 2 before they are handed to layoutblocks,
    // which is called with two columns.
    Ctlitemguaamtcalc->setProperty("span", 2);
    Ctlitemproddoccert->setProperty("span", 2);
    // The item's type of declaration may stay empty: the list ends with a blank entry.
    QWidget *typeofdecl = typeofdeclblock(std, QStringLiteral("Ctlitemtypeofdecl1"), item + QStringLiteral("typeofdecl"), true);
    layoutblocks(std, {new ctlfield(std, QStringLiteral("Ctlitemnum1"), QStringLiteral("32. Br. stavke"), item + QStringLiteral("itemnum")),
                     new ctlfield(std, QStringLiteral("Ctlitemctydestcode"), QStringLiteral("17. Odredišna zemlja"),
                                  item + QStringLiteral("ctydestcode"),
                                  QStringLiteral("Obavezan podatak - zemlja odredišta\nOstaviti prazno ako je popunjeno na zaglavlju")),
                     new ctlfield(std, QStringLiteral("Ctlitemgoodsdesc1"), QStringLiteral("31/2. Opis robe"), item + QStringLiteral("goodsdesc")),
                     typeofdecl,
                     new ctlfield(std, QStringLiteral("Ctlitemgrossmass"), QStringLiteral("35. Bruto masa"), item + QStringLiteral("grossmass")),
                     new ctlfield(std, QStringLiteral("Ctlitemnettomass"), QStringLiteral("38. Neto masa"), item + QStringLiteral("nettomass")),
                     new ctlfield(std, QStringLiteral("Ctlitemcommcode1"), QStringLiteral("33. Šifra robe"), item + QStringLiteral("commodcode")),
                     new ctlfield(std, QStringLiteral("Ctlitemctydispexpcode"), QStringLiteral("15. Otpr./Izv. zemlja"),
                                  item + QStringLiteral("ctydispexpcode"),
                                  QStringLiteral("Obavezan podatak - zemlja otpreme\nOstaviti prazno ako je popunjeno na zaglavlju")),
                     packages,
                     new ctlfield(std, QStringLiteral("Ctlitemcontainers"), QStringLiteral("Kontejneri"), item + QStringLiteral("containers")),
                     Ctlitemproddoccert, Ctlitemguaamtcalc},
               2);

    Ctlitemprevadmref = listblock(sec, QStringLiteral("Ctlitemprevadmref"), QStringLiteral("Skraćena deklaracija/Prethodna isprava"));
    Ctlitemprevadmref->setProperty("span", 2);
    layoutblocks(sec, {new ctltrader(sec, QStringLiteral("Ctlitemconsignee1"), QStringLiteral("8. Primatelj"), kItem, QStringLiteral("consignee"), false),
                     new ctltrader(sec, QStringLiteral("Ctlitemconsignor1"), QStringLiteral("2. Pošiljatelj/Izvoznik"), kItem, QStringLiteral("consignor"), false),
                     Ctlitemprevadmref},
               2);
    // These blocks use the sec fields. The consignor's takes its type from consignortype, the
    // field the consignor block on the second page also shows, and it is the one item trader block
    // that binds the country's name.
    layoutblocks(third, {new ctltrader(third, QStringLiteral("Ctlitemconsigneesec1"), QStringLiteral("8. Primatelj"), kItem,
                                     QStringLiteral("consigneesec"), false),
                       new ctltrader(third, QStringLiteral("Ctlitemconsignorsec1"), QStringLiteral("2. Pošiljatelj/Izvoznik"), kItem,
                                     QStringLiteral("consignorsec"), true, QStringLiteral("consignortype"))},
               2);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(pgframe1);
}

itemview::itemview(QWidget *parent) : component::xcntstd2(parent)
{
    setObjectName(QStringLiteral("view"));
    pgframe1 = new itempgf(this);
    pgframe1->setObjectName(QStringLiteral("pgframe1"));
    // Switches on the item rules of the frame: refreshing the edit page on a row change and
    // closing the list while changes are unsaved.
    pgframe1->itemarea = true;
    pgframe1->tabBar()->setExpanding(false);
    // The order is fixed: the frame's methods and showeditpage reach the browse page as index 0
    // and the edit page as index 1.
    itempg *pgview = pgframe1->addpage(QStringLiteral("pgview"), QStringLiteral("Pregled"));
    itempg *pgedit = pgframe1->addpage(QStringLiteral("pgedit"), QStringLiteral("Unos/Ispravak"));
    browser = new itembrowserview(pgview);
    editor = new itemeditorview(pgedit);
    for (auto [page, v] : {std::pair<itempg *, QWidget *>{pgview, browser}, {pgedit, editor}}) {
        auto *l = new QVBoxLayout(page);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(v, 1);
    }
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pgframe1);
}

// The refresh comes on top of the page change, because setCurrentIndex does nothing visible when
// the edit page is already in front, while the row may be another one.
void itemview::showeditpage()
{
    pgframe1->setCurrentIndex(1);
    if (auto *edit = qobject_cast<itempg *>(pgframe1->widget(1))) edit->Refresh();
}

// Builds the four header pages and fills them one after another, moving p from page to page.
// Blocks whose members are set here are reached from outside by those members; the other fields
// are found through boxof by their control source.
headereditorview::headereditorview(QWidget *parent) : gd::editorview(parent)
{
    pgframe1 = new component::xpgfstd2(this);
    pgframe1->setObjectName(QStringLiteral("pgframe1"));
    // The tabs read in their tab order: the item area comes last.
    pghead = addpage(pgframe1, QStringLiteral("pghead"), QStringLiteral("Osnovni podaci"));
    pgostalo = addpage(pgframe1, QStringLiteral("pgostalo"), QStringLiteral("Ostali podaci"));
    pgheadsec = addpage(pgframe1, QStringLiteral("pgheadsec"), QStringLiteral("Sigurnosni podaci"));
    pgitem = addpage(pgframe1, QStringLiteral("pgitem"), QStringLiteral("Imenovanja"));

    const QString head = kHead + QLatin1Char('.');
    // The field and transport lambdas capture p by reference, so controls they make get whatever
    // page p points to at the time of the call. It has to be moved on before a page's first
    // control is made.
    QWidget *p = pghead;
    auto field = [&](const char *name, const char *caption, const char *f, const QString &tip = QString()) {
        return new ctlfield(p, QString::fromLatin1(name), QString::fromUtf8(caption), head + QString::fromLatin1(f), tip);
    };
    // The boxes are named fldid and fldnat in both transport blocks, which lets the loop below
    // pair them by name.
    auto transport = [&](const char *name, const char *caption, const char *idf, const char *natf) {
        auto *b = new component::ctlcomplex(p);
        b->setObjectName(QString::fromLatin1(name));
        settitle(b, QString::fromUtf8(caption));
        auto *g = new QGridLayout(b);
        g->setContentsMargins(10, 28, 10, 8);
        g->addWidget(bound<rulebox>(b, QStringLiteral("fldid"), head + QString::fromLatin1(idf), 27), 0, 0);
        g->addWidget(bound<rulebox>(b, QStringLiteral("fldnat"), head + QString::fromLatin1(natf), 2), 0, 1);
        return b;
    };
    Ctltotalgrossmass1 = field("Ctltotalgrossmass1", "Uk. bto.", "totalgrossmass",
                               QStringLiteral("Obavezan podatak:\nVrijednost je jednaka zbroju bruto masa po stavkama."));
    Ctltotalnumitems1 = field("Ctltotalnumitems1", "5. Ukup. broj stavki", "totalnumitems",
                              QStringLiteral("Obavezan podatak:\nVrijednost je jednaka broju stavaka."));
    Ctltotalnumpackages1 = field("Ctltotalnumpackages1", "6. Ukup. pakir.", "totalnumpackages",
                                 QStringLiteral("Obavezan podatak:\nVrijednost je jednaka zbroju rubrika broj komada + broj "
                                                "paketa + 1 za svaki rasuti teret."));
    auto *trmdep = transport("Ctltrmdep1", "18. Ident. i nac. prev. sred. u polasku", "idtrmdep", "nattrmdep");
    auto *trmcross = transport("Ctltrmcrossbrd1", "21. Ident. i nac. prev. sred. prel gran.", "idtrmcrossbrd", "nattrmcrossbrd");
    // The departure's identity and nationality go on to the border crossing.
    for (const char *f : {"fldid", "fldnat"}) {
        // rulebox has no Q_OBJECT of its own, so this search matches by its base class and the
        // name; transport therefore has to go on making these boxes as rulebox.
        auto *from = trmdep->findChild<rulebox *>(QString::fromLatin1(f));
        auto *to = trmcross->findChild<component::xtxtstd2 *>(QString::fromLatin1(f));
        // The copying goes one way, on each validation of a departure box: it overwrites the
        // crossing's value, and a crossing typed later stays until the departure box is validated
        // again.
        if (from && to) from->onrecord = [from, to](const ParamObject &) { to->setvalue(from->value()); };
    }
    QWidget *typeofdecl = typeofdeclblock(p, QStringLiteral("Ctltypeofdecl1"), head + QStringLiteral("typeofdecl"), false);
    auto *seals = new component::ctlcomplex(p);
    seals->setObjectName(QStringLiteral("Ctlseals1"));
    settitle(seals, QStringLiteral("Carinske oznake"));
    {
        auto *g = new QGridLayout(seals);
        g->setContentsMargins(10, 28, 10, 8);
        g->addWidget(label(seals, QStringLiteral("broj")), 0, 0);
        g->addWidget(bound<component::xtxtstd2>(seals, QStringLiteral("fldsealsnum"), head + QStringLiteral("sealsnum"), 4), 0, 1);
        g->addWidget(label(seals, QStringLiteral("oznake")), 1, 0);
        g->addWidget(bound<component::xtxtstd2>(seals, QStringLiteral("fldsealsid"), head + QStringLiteral("sealsid"), 30), 1, 1);
    }
    Ctlgua1 = new ctlgua(p);
    auto *containerised = bound<component::xchkstd2>(p, QStringLiteral("Ctlcontainerised1"), head + QStringLiteral("containerisedind"), 10);
    containerised->setText(QStringLiteral("Kontejner"));
    auto *consignor = new ctltrader(p, QStringLiteral("Ctlconsignor1"), QStringLiteral("2. Pošiljatelj/Izvoznik"), kHead,
                                    QStringLiteral("consignor"), false);
    auto *consignee = new ctltrader(p, QStringLiteral("Ctlconsignee1"), QStringLiteral("8. Primatelj"), kHead,
                                    QStringLiteral("consignee"), false);
    layoutblocks(pghead,
               {consignor, consignee,
                field("Ctlctydestcode1", "17. Odredišna zemlja", "ctydestcode",
                      QStringLiteral("Obavezan podatak - zemlja odredišta\nOstaviti prazno ako se popunjava na stavkama")),
                field("Ctlctydispexpcode1", "15. Otpr./Izv. zemlja", "ctydispexpcode",
                      QStringLiteral("Obavezan podatak - zemlja otpreme\nOstaviti prazno ako se popunjava na stavkama")),
                field("Ctlbrdtransmode1", "25. Vrst.prom na gran.", "brdtransmode"),
                field("Ctlinltransmode1", "26. Vrs. prom u unut.", "inltransmode"), Ctltotalgrossmass1, Ctltotalnumitems1,
                Ctltotalnumpackages1, trmdep, trmcross, typeofdecl,
                field("Ctldecldate1", "Datum", "decldate", QStringLiteral("Obavezan podatak - datum podnošenja deklaracije")),
                field("Ctldeclplace1", "Mjesto", "declplace", QStringLiteral("Obavezan podatak - mjesto podnošenja deklaracije")),
                field("Ctllocrefnum1", "LRN", "locrefnum"), field("Ctlmovrefnum1", "MRN", "movrefnum"), Ctlgua1,
                field("Ctlplaceloadcode1", "Šifra mjesta utovara", "placeloadcode", QStringLiteral("Obavezan podatak - mjesto utovara")),
                seals,
                field("Ctldestcustoffrefnum1", "53. odredišna carinarnica", "destcustoffrefnum",
                      QStringLiteral("Obavezan podatak - odredišna carinarnica")),
                field("Ctldepcustoffrefnum1", "Otpremna carinarnica", "depcustoffrefnum",
                      QStringLiteral("Obavezan podatak - otpremna carinarnica")),
                containerised},
               3);

    // From here on field makes its controls on the security page.
    p = pgheadsec;
    auto *security = bound<component::xchkstd2>(p, QStringLiteral("Ctlsecurity1"), head + QStringLiteral("security"), 10);
    security->setText(QStringLiteral("Sigurnost"));
    // The consignor here shares consignortype with the block on the first page, so a type chosen
    // on one page is seen on the other after its refresh.
    layoutblocks(pgheadsec,
               {new ctltrader(p, QStringLiteral("Ctlconsignorsec1"), QStringLiteral("2. Pošiljatelj/Izvoznik"), kHead,
                              QStringLiteral("consignorsec"), false, QStringLiteral("consignortype")),
                new ctltrader(p, QStringLiteral("Ctlconsigneesec1"), QStringLiteral("8. Primatelj"), kHead, QStringLiteral("consigneesec"), false),
                field("Ctlspeccircind1", "Ind. posebnih okol.", "speccircind"), security,
                field("Ctlcommrefnum1", "Broj komerc. isprave", "commrefnum"),
                field("Ctlplaceunloadcode1", "27. Šif. mjesta istov.", "placeunloadcode")},
               2);

    p = pgostalo;
    Ctlitinerary = listblock(p, QStringLiteral("Ctlitinerary"), QStringLiteral("Plan puta"));
    Ctltransitcustoff = listblock(p, QStringLiteral("Ctltransitcustoff"), QStringLiteral("Provozna carinarnica"));
    auto *principal = new ctltrader(p, QStringLiteral("Ctlprincipal1"), QStringLiteral("50. Glavni obveznik"), kHead,
                                    QStringLiteral("principal"), false);
    // The representative is a child of the principal's block and not of the page, so it moves with
    // that block.
    auto *representative = new ctlfield(principal, QStringLiteral("Ctlrepresentative1"), QStringLiteral("Zastupnik"),
                                        head + QStringLiteral("representativename"));
    // The trader grid uses rows 0 to 3 and five columns; the representative goes into the free row
    // 4 across all five.
    if (auto *g = qobject_cast<QGridLayout *>(principal->layout())) g->addWidget(representative, 4, 0, 1, 5);
    auto *ctrlres = new component::ctlcomplex(p);
    ctrlres->setObjectName(QStringLiteral("Ctlctrlres1"));
    settitle(ctrlres, QStringLiteral("Rezultat kontrole"));
    {
        auto *g = new QGridLayout(ctrlres);
        g->setContentsMargins(10, 28, 10, 8);
        g->addWidget(bound<component::xtxtstd2>(ctrlres, QStringLiteral("fldcode"), head + QStringLiteral("ctrlrescode"), 2), 0, 0);
        g->addWidget(bound<component::xtxtstd2>(ctrlres, QStringLiteral("flddatelimit"), head + QStringLiteral("ctrlresdatelimit"), 10), 0, 1);
    }
    layoutblocks(pgostalo,
               {Ctlitinerary,
                new ctltrader(p, QStringLiteral("Ctlcarrier1"), QStringLiteral("Prijevoznik"), kHead, QStringLiteral("carrier"), true),
                principal, field("Ctlauthlocgoodscode1", "Šifra odobrenog mjesta robe", "authlocgoodscode"), ctrlres,
                Ctltransitcustoff},
               2);

    // The item area stands on a page of its own with its own frame, nested in the frame of the
    // header.
    view = new itemview(pgitem);
    auto *l = new QVBoxLayout(pgitem);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(view);

    // A page shows the current row when it comes to the front: two pages show the same fields
    // (the consignor's type on the header and on the security page).
    connect(pgframe1, &QTabWidget::currentChanged, this, [this](int index) {
        auto *page = qobject_cast<component::xpagstd2 *>(pgframe1->widget(index));
        // Without any page the index is -1 and the widget null, which ends here as well.
        if (!page) return;
        // The signal can arrive while another window's session is current; the page has to read
        // the cursors of its own form.
        engine::SessionGuard inSession(sessionof(this));
        page->Refresh();
    });

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(pgframe1);
    resize(1100, 720);
}

// Gives the first text box bound to the field, compared without regard to case, from the whole
// form including the item area. Drop-down lists and check boxes are not searched. Null means that
// no text box shows the field, and a caller then has to write to the row itself.
component::xtxtstd2 *headereditorview::boxof(const QString &controlSource) const
{
    for (component::xtxtstd2 *b : findChildren<component::xtxtstd2 *>())
        if (b->ControlSource.compare(controlSource, Qt::CaseInsensitive) == 0) return b;
    return nullptr;
}

void registerEditorViews()
{
    using shell::ClassRegistry;
    // The cells of the guarantee rows, found by name as the framework's cell controls are.
    for (const auto &[cls, field] : {std::pair{"ctlguaamtcalccurrcode", "valuta"}, {"ctlguaamtcalcfrnvalue", "fakvrival"},
                                     {"ctlguaamtcalcdomvalue", "fakvrido"}, {"ctlguaamtcalcresult", ""}}) {
        // The result cell has an empty field, which also makes keepschange false for it; the three
        // cells with a field get true.
        const QString f = QString::fromLatin1(field);
        // The field name is captured by value, since the factory function runs long after this
        // loop has ended.
        ClassRegistry::addWidget(QStringLiteral("appclass"), QString::fromLatin1(cls),
                                 [f](QWidget *p) { return new guacell(p, f, !f.isEmpty()); });
    }
    ClassRegistry::addWidget(QStringLiteral("appclass"), QStringLiteral("ctlguaamtcalccommcode"),
                             [](QWidget *p) { return new guatariffcell(p); });
    ClassRegistry::addWidget(kModule, QStringLiteral("headereditorview"), [](QWidget *p) { return new headereditorview(p); });
}

} // namespace ncts
