#pragma once

#include "forms/grid.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace forms {
class xfrmsetdatastd;
}

namespace contracts {

/// The tariff matrix of the current contract item over `ugo_val`: the row names fixed on the
/// left while the ten cell columns scroll; each cell column headed by the name of the item's
/// zone column of its index ("01" … "10" when the item has none). Entering a cell makes that
/// zone column current and its header shows the zone's name as it is then; another row makes
/// that matrix row's rule row current.
class UgoMatrix : public QWidget {
    Q_OBJECT
public:
    UgoMatrix(forms::xfrmsetdatastd &formset, QWidget *parent);

    /// The grid of the row names (the first column) and the grid of the cells.
    forms::xgrdstd *names() const { return names_; }
    forms::xgrdstd *cells() const { return cells_; }
    /// Rebuilds the headers from the current item's zone columns, puts the zone columns, matrix
    /// rows and rule rows on their first rows and the cursor in the first row's first cell.
    void rebuild();
    /// The header texts of the ten cell columns, in order.
    QStringList headers() const;

signals:
    /// The current zone column or rule row changed: their fields are to be shown again.
    void currentChanged();

private:
    void cellEntered(int column, bool rowMoved);
    void followRow();
    /// Puts `ugo_col` on the current item's column of `index`; its name, or the index when the
    /// item has none.
    QString selectZone(const QString &index);

    QPointer<forms::xfrmsetdatastd> formset_;
    forms::xgrdstd *names_ = nullptr;
    forms::xgrdstd *cells_ = nullptr;
};

/// Puts `cursor` on its first row (in record order) whose `field` equals `value` (keys and texts
/// compared trimmed); false, the pointer left alone, when none does.
bool goToRowWhere(engine::Cursor &cursor, const QString &field, const engine::Value &value,
                  const QString &field2 = {}, const engine::Value &value2 = {});

} // namespace contracts
