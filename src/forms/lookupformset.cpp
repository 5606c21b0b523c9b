#include "lookupformset.h"

#include "grid.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

namespace forms {

using engine::Value;

xfrmsetdatalookup::xfrmsetdatalookup(QObject *parent) : xfrmsetdatastd(parent)
{
    // List and entry form side by side; while the entry form holds changes the list is disabled.
    setLmultiform(true);
}

void xfrmsetdatalookup::start(const std::vector<ParamRow> &ctrlArray)
{
    if (StandardForm *entry = frmData()) entry->setVisible(true);
    Init(ctrlArray);
}

void xfrmsetdatalookup::setBrowseGrid(xgrdstd *grid)
{
    if (grid_) disconnect(grid_, nullptr, this, nullptr);
    grid_ = grid;
    if (grid) connect(grid, &xgrdstd::rowColChanged, this, &xfrmsetdatalookup::browseRowColChanged);
}

xgrdstd *xfrmsetdatalookup::browsegrid() const { return grid_.data(); }

void xfrmsetdatalookup::browseRowColChanged()
{
    if (StandardForm *entry = frmData()) entry->refreshform();
}

} // namespace forms
