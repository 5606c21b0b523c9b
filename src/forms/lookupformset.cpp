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

bool xfrmsetdatalookup::lookupSetStartMode()
{
    const bool ok = setstartmode();
    if (engine::Cursor *c = session().cursor(engine::alltrim(cdatasource())); c && c->eof()) lookupMoveFirst();
    if (isVisible()) emit showRequested();
    return ok;
}

bool xfrmsetdatalookup::lookupFind()
{
    const bool found = finddata();
    if (found) browseRowColChanged();
    return found;
}

void xfrmsetdatalookup::lookupMoveFirst()
{
    movefirst();
    browseRowColChanged();
}

int xfrmsetdatalookup::lookupGetData(engine::Array &result) { return getdata(Value::text(QString()), result); }

void xfrmsetdatalookup::showLookup()
{
    if (!isVisible()) setstartmode();
    emit showRequested();
}

} // namespace forms
