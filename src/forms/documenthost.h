#pragma once

#include "parseparam.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace forms {

class DataFormsetWindows;
class StandardFormWidget;
class xfrmsetdatastd;

/// The windows of a data formset as document windows of the main window's work area: one
/// sub-window per member form, each shown and hidden as the formset shows and hides its form;
/// they close when the formset is released, and the formset is released when the work area
/// lets them go. The host owns the formset.
class DocumentHost : public QObject {
    Q_OBJECT
public:
    /// Takes over `formset` (loaded, not yet started) and makes a window for each of its member
    /// forms.
    explicit DocumentHost(xfrmsetdatastd *formset);
    ~DocumentHost() override;

    /// Places the member forms' windows in the work area, hidden, each framed at the size it has.
    void placeWindows();

    xfrmsetdatastd &formset() const { return *formset_; }
    /// The window of a member form ("frmBrowse", "frmData", "frmBrowse1" …); null when gone.
    StandardFormWidget *window(const QString &member) const;

private:
    void windowGone();
    void formsetReleased();

    QPointer<xfrmsetdatastd> formset_;
    DataFormsetWindows *windows_ = nullptr;
    bool ending_ = false;
};

/// Makes a document's formset (the window's subclass, not yet loaded).
using FormsetMaker = std::function<xfrmsetdatastd *()>;
/// Fills a document's windows with their controls once they exist, before the formset starts.
using DocumentBuilder = std::function<void(DocumentHost &host)>;

/// Opens a document: makes its formset, loads it (null, nothing left open, when the load fails),
/// lets `build` fill its windows, places them in the work area and starts the formset with
/// `ctrlArray`; a caller named there holds the formset by the time this returns. The windows
/// show as the start mode says.
DocumentHost *openDocument(const FormsetMaker &make, const DocumentBuilder &build,
                           const std::vector<ParamRow> &ctrlArray = {});

/// Registers a document under `name`: `doForm(name)` opens it for maintenance, and a `lookup`
/// row whose `formsetname` is `name` opens it as the lookup window of a data-entry box.
void registerDocument(const QString &name, FormsetMaker make, DocumentBuilder build);

} // namespace forms
