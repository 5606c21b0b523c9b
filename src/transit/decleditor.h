#pragma once

// The declaration editor's views: the header view with its four pages of field blocks, the
// item area (item list and item editor in one page frame) and the pages of that frame, which
// turn the common task names of their bars into the item task names.

#include "gdbase.h"

#include "component/appviews.h"
#include "component/xpagstd2.h"
#include "component/xpgfstd2.h"

#include <memory>

namespace component {
class xtxtstd2;
class xcbostd2;
class xchkstd2;
} // namespace component

namespace tariff {
class gdavrowcalc;
}

namespace ncts {

/// The declaration's item cursor.
inline const QString kItemAlias = QStringLiteral("CA__GDITEM");

/// A page of the item page frame. A task sent up by its bar gets a parameter with `Alias`
/// naming the item cursor (a task that comes with its own parameter keeps it), its name trimmed
/// and upper-cased, "NEW", "EDIT", "DELETE", "SAVE" and "REVERT" renamed to their item tasks.
class itempg : public component::xpagstd2 {
    Q_OBJECT
public:
    explicit itempg(QWidget *parent = nullptr);
    /// The item cursor the page names; the unloading remarks put their own.
    QString itemalias = kItemAlias;
    void exectask(const QString &taskname, component::ParamRef taskparams = nullptr) override;
    /// The item task a page turns a common task name into.
    static QString itemtaskname(const QString &taskname);
};

/// The item page frame: tasks go up unchanged. Inside the item area it refreshes its edit page
/// when the item grid moves, and disables its browse page while an item holds changes.
class itempgf : public component::xpgfstd2 {
    Q_OBJECT
public:
    explicit itempgf(QWidget *parent = nullptr);
    /// Adds a page of the frame under a member name with its caption.
    itempg *addpage(const QString &name, const QString &caption);
    itempg *page(const QString &name) const;
    /// Set on the frame of the item area: the two reactions below apply.
    bool itemarea = false;
    void notifyparent(QObject *sender, const QString &note, component::ParamRef para) override;
    void setupdatedstatus(bool value, QObject *sender) override;
    /// Enables or disables the browse page ("Pregled").
    void setbrowseenabled(bool on);
};

/// A field block of one value with its caption: the declaration's one-field blocks.
class ctlfield : public component::ctlsimple {
    Q_OBJECT
public:
    ctlfield(QWidget *parent, const QString &name, const QString &caption, const QString &controlSource,
             const QString &tooltip = QString());
    component::xtxtstd2 *box() const;
};

/// A party of the declaration (principal, consignor, consignee, carrier and their security
/// and item forms): the trader type chooses the fields that are entered, a partner from the
/// directory fills the address and the Croatian TIN.
class ctltrader : public component::ctlcomplex {
    Q_OBJECT
public:
    ctltrader(QWidget *parent, const QString &name, const QString &caption, const QString &cursor, const QString &prefix,
              bool bindctyname, const QString &typefield = QString());
    component::xcbostd2 *fldtype = nullptr;
    component::xtxtstd2 *fldname = nullptr;
    component::xtxtstd2 *fldstrandadr = nullptr;
    component::xtxtstd2 *fldpostcode = nullptr;
    component::xtxtstd2 *fldcity = nullptr;
    component::xtxtstd2 *fldctycode = nullptr;
    component::xtxtstd2 *fldctyname = nullptr;
    component::xtxtstd2 *fldtin = nullptr;
    component::xtxtstd2 *fldid = nullptr;
    /// Enables the fields by the type shown; a blank type leaves them as they are.
    void applytype(const QString &type);
    void Refresh() override;
};

/// The guarantee block "Jamstvo": type, reference number (its lookup fills type and access
/// code), access code (four mask characters), other reference, amount concerned, goods value
/// and currency.
class ctlgua : public component::ctlcomplex {
    Q_OBJECT
public:
    explicit ctlgua(QWidget *parent);
    component::xtxtstd2 *fldtype = nullptr;
    component::xtxtstd2 *fldrefnum = nullptr;
    component::xtxtstd2 *fldacccode = nullptr;
    component::xtxtstd2 *fldothref = nullptr;
    component::xtxtstd2 *fldamtconc = nullptr;
    component::xtxtstd2 *fldtotalgoodsvalue = nullptr;
    component::xtxtstd2 *fldcurr = nullptr;
};

/// The item's guarantee-calculation block "Izračun mogućeg duga": the grid of the rows with,
/// under it, the item's value in kuna and its possible debt, which follow every change of
/// the grid.
class ctlitemguaamtcalc : public component::ctlgrid {
    Q_OBJECT
public:
    explicit ctlitemguaamtcalc(QWidget *parent);
    ~ctlitemguaamtcalc() override;
    /// The calculator of the rows (null: the real dialogs ask).
    tariff::gdavrowcalc &gdavcalc();
    /// Replaces the calculator (tests give one with their own answerers).
    void setgdavcalc(std::unique_ptr<tariff::gdavrowcalc> calc);
    /// Processes the change of a field of the grid's current row, then sums the rows.
    void valproc(const QString &field);
    component::xtxtstd2 *fldgoodsvalue = nullptr;
    component::xtxtstd2 *fldizndav = nullptr;
    /// Sums the rows' kuna values and debts (blank rows count 0) into the two boxes, the grid's
    /// row kept.
    void sumrows();

private:
    std::unique_ptr<tariff::gdavrowcalc> calc_;
};

/// The item list: grid `grid1` over the items.
class itembrowserview : public gd::browserview {
    Q_OBJECT
public:
    explicit itembrowserview(QWidget *parent = nullptr);
};

/// The item editor: three pages of item blocks.
class itemeditorview : public gd::editorview {
    Q_OBJECT
public:
    explicit itemeditorview(QWidget *parent = nullptr);
    itempgf *pgframe1 = nullptr;
    ctlitemguaamtcalc *Ctlitemguaamtcalc = nullptr;
    component::ctlgrid *Ctlitemproddoccert = nullptr;
    component::ctlgrid *Ctlitemprevadmref = nullptr;
};

/// The item area: the item list on "Pregled", the item editor on "Unos/Ispravak".
class itemview : public component::xcntstd2 {
    Q_OBJECT
public:
    explicit itemview(QWidget *parent = nullptr);
    itempgf *pgframe1 = nullptr;
    itembrowserview *browser = nullptr;
    itemeditorview *editor = nullptr;
    /// Shows the edit page and refreshes it.
    void showeditpage();
};

/// The declaration editor's view: pages "Osnovni podaci", "Ostali podaci", "Sigurnosni
/// podaci" and "Imenovanja" (the item area).
class headereditorview : public gd::editorview {
    Q_OBJECT
public:
    explicit headereditorview(QWidget *parent = nullptr);
    component::xpgfstd2 *pgframe1 = nullptr;
    component::xpagstd2 *pghead = nullptr;
    component::xpagstd2 *pgitem = nullptr;
    component::xpagstd2 *pgheadsec = nullptr;
    component::xpagstd2 *pgostalo = nullptr;
    itemview *view = nullptr;
    ctlgua *Ctlgua1 = nullptr;
    ctlfield *Ctltotalgrossmass1 = nullptr;
    ctlfield *Ctltotalnumitems1 = nullptr;
    ctlfield *Ctltotalnumpackages1 = nullptr;
    component::ctlgrid *Ctlitinerary = nullptr;
    component::ctlgrid *Ctltransitcustoff = nullptr;

    /// The text box bound to a field ("ca__gdhead.field", any case); null when none shows it.
    component::xtxtstd2 *boxof(const QString &controlSource) const;
};

/// Registers the editor's views under "ncts".
void registerEditorViews();

} // namespace ncts
