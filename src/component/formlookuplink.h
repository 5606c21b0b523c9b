#pragma once

#include "boundlookup.h"
#include "paramobject.h"
#include "tree.h"

#include "forms/dataentrylookup.h"
#include "forms/formproperties.h"

#include "engine/array.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace component {

class BoundControl;

/// A first-generation lookup window serving a field control of the component framework, as
/// the control's lookup component. The window is opened as its code list opens for a
/// data-entry box (hidden, with a control array naming this link as its caller); the link
/// stands in for the box: it offers the window's caller interface (`lCanProcLookUp`,
/// `nLookUpRetCnt`, `proclookup`) and holds the window in its slot "oLookUpObject". To the
/// control it answers as any lookup component: the search by FLD or PART, the current record's
/// data by `getdata`, RELOAD and MOVEFIRST, showing and hiding. A record the user hands back
/// from the window reaches the control as the choice of its visible lookup (SELECTIONDONE).
///
/// A window that ended (after handing a record back, or closed by the user) is opened anew
/// when the control next needs it.
class formlookuplink : public QObject,
                       public forms::PropertyOwner,
                       public forms::LookupCaller,
                       public TreeTasks,
                       public LookupComponent,
                       public ShownLookup {
    Q_OBJECT
public:
    /// A link of the control's lookup `key` ("lookupview" or "lookupdata") to the window that
    /// `formsetname` names, started with the control's `lookupparams`.
    formlookuplink(BoundControl *control, const QString &key, const QString &formsetname, const ParamObject &lookupparams,
                   QObject *parent = nullptr);
    /// Releases the window it holds.
    ~formlookuplink() override;

    /// Opens the window (hidden); false when the configuration names no window the program has.
    bool open();
    /// The window the link holds now; null once it ended.
    QObject *window() const;

    forms::Properties &properties() override { return props_; }

    // --- the caller interface the window uses -------------------------------------------------
    bool lcanproclookup() const override;
    void setNlookupretcnt(int count) override { retcount_ = count; }
    /// The record the user chose: handed to the control as its lookup view's choice.
    bool proclookup(engine::Array &result) override;

    // --- what the control asks of a lookup component ------------------------------------------
    /// RELOAD shows the window's current record again; MOVEFIRST goes to its first record.
    void exectask(const QString &taskname, ParamRef taskparams = nullptr) override;
    /// A window searches its own table: there is no filter to set.
    void filterdata(const ParamObject &) override {}
    /// FLD (the first record whose field equals the value) or PART (the first that begins
    /// with it), in the window.
    bool finddata(const ParamObject &searchparams) override;
    /// The current record's return field ("FLD") or every field ("RC"); while a chosen record
    /// is being handed over, that record.
    int getdata(const ParamObject &datarequest, ParamObject &result) override;
    /// The window on its list, in front.
    void showlookup() override;
    /// The window hides itself after handing a record back, as its return mode says.
    void hidelookup() override {}

private:
    forms::LookupWindow *lookupwindow(bool openWhenGone);

    QPointer<QObject> control_;
    BoundControl *boundcontrol_ = nullptr;
    QString key_;
    QString formsetname_;
    ParamRef lookupparams_;
    forms::Properties props_;
    int retcount_ = 0;
    std::optional<engine::Array> chosen_; ///< the record being handed over
};

} // namespace component
