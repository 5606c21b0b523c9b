#pragma once

#include "dataentrylookup.h"
#include "dataformset.h"

#include <QPointer>

namespace forms {

class xgrdstd;

/// The code-list formset (`xfrmsetdatalookup`): a data formset whose list form (a read-only
/// grid `browsegrid` over the table) and entry form stand side by side. Opened from the menu it
/// maintains its table; opened by a data-entry box with a control array it serves that box as
/// its lookup window: it opens on the box's value, hands the chosen row back on Enter, or checks
/// values hidden. Runs without a window; LookupFormsetWindow shows it.
class xfrmsetdatalookup : public xfrmsetdatastd {
    Q_OBJECT
public:
    explicit xfrmsetdatalookup(QObject *parent = nullptr);

    /// Starts the window (after `Load`): the data formset's start with the control array. Both
    /// forms count as visible before the start mode decides which are shown.
    void start(const std::vector<ParamRow> &ctrlArray = {});

    /// The list grid of the list form, when the window has one.
    void setBrowseGrid(xgrdstd *grid);
    xgrdstd *browsegrid() const;
    /// A row or column change of the list grid: the entry form shows the list's current row.
    void browseRowColChanged();

protected:
    /// The entry form shows the row the list stands on.
    void lookupRowShown() override { browseRowColChanged(); }

private:
    QPointer<xgrdstd> grid_;
};

} // namespace forms
