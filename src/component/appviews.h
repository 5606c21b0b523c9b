#pragma once

#include "plaincontrols.h"
#include "xcntstd2.h"
#include "xgrdstd2.h"

namespace component {

// The views of the component windows and the framed field blocks that table components
// compose their edit views from. They take part in the tree as containers: the grid's notes
// pass through them to the controller, and tasks asked by name alone get the alias of the
// control holding the focus.

/// The view of every browse window: one grid, `grid1`, filling it. The factory gives the grid
/// its configuration.
class browserview : public xcntstd2 {
    Q_OBJECT
public:
    explicit browserview(QWidget *parent = nullptr);
    xgrdstd2 *grid1 = nullptr;
};

/// The view of every edit window: empty; each table component's subclass places its labels
/// and field controls on it.
class editorview : public xcntstd2 {
    Q_OBJECT
public:
    explicit editorview(QWidget *parent = nullptr);
};

/// A labelled one-field block: the caption in `lbltitle`, the field in `fldvalue` (the
/// framework's data-bound text box).
class ctlsimple : public xcntstd2 {
    Q_OBJECT
public:
    explicit ctlsimple(QWidget *parent = nullptr);
    xlblstd2 *lbltitle = nullptr;
    QWidget *fldvalue = nullptr;
    /// Binds `fldvalue` to a field of a component cursor ("ca__table.field") and initialises
    /// it again, so it takes that field's settings.
    bool setControlSource(const QString &controlSource);
};

/// A labelled grid in a rounded frame; the owning factory configures `grddata`.
class ctlgrid : public xcntstd2 {
    Q_OBJECT
public:
    explicit ctlgrid(QWidget *parent = nullptr);
    xshpstd2 *shape = nullptr;
    xlblstd2 *lbltitle = nullptr;
    xgrdstd2 *grddata = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

/// A titled rounded frame for labels and field controls of a subclass's own.
class ctlcomplex : public xcntstd2 {
    Q_OBJECT
public:
    explicit ctlcomplex(QWidget *parent = nullptr);
    xshpstd2 *shape = nullptr;
    xlblstd2 *lblTitle = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

/// Registers the views and field blocks under their class names (module "appclass"); runs once.
void registerViewClasses();

} // namespace component
