#pragma once

#include "grid.h"

#include "engine/value.h"

#include <functional>

namespace forms {

/// A grid whose rows live in one memo field of the current document row (`xgrdstdmemo`): its
/// record source is a work cursor the window creates; `readmemodata` fills it from the memo,
/// `writememodata` writes the rows back. The form reads its memo grids at every refresh and
/// revert and writes them before every save. Rows are edited in the cells; moving below the
/// last row appends one.
class xgrdstdmemo : public xgrdstd {
    Q_OBJECT
public:
    explicit xgrdstdmemo(QWidget *parent = nullptr);

    /// "DEL:" rows with a field delimiter, or "XML:".
    QString cdataformat = QStringLiteral("DEL:");
    /// The field delimiter of "DEL:" ("/" in every window; "/" also when left empty).
    QString cflddelimiter;
    /// The memo field: alias, "." and field name.
    QString cdatasource;
    /// Whether moving below the last row appends a row.
    bool allowAddNew = true;

    /// Empties the record source and fills it from `text` when that is a text, else from the
    /// memo field; then the first row is current. False when the text could not be read.
    Q_INVOKABLE bool readmemodata(const engine::Value &text = engine::Value());
    /// Stores the rows for which memodatarule holds into the field named by `field` when that is
    /// a text, else into the memo field, in the current row of its table. False when there is
    /// no such field or row to store into.
    Q_INVOKABLE bool writememodata(const engine::Value &field = engine::Value());
    /// Creation: the standard grid's, then the grid enters its form's memo grid list.
    bool init() override;
    /// The standard columns, editable (windows build their own).
    void setgrid() override;
    /// Leaving the grid: in a formset, its record source goes back to browsing with
    /// navigation allowed.
    void Valid();

    /// Whether the current row of the record source is stored on writing; every row by default.
    /// A window replaces it, or sets `rowRule`.
    virtual bool memodatarule();
    std::function<bool()> rowRule;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    /// The cursor and field index that `source` ("alias.field") names in the grid's session.
    engine::Cursor *memoField(const QString &source, int *field) const;
};

/// The memo grids that entered themselves on a form (its `aMemoGrids`), in the order they
/// came; grids gone since are left out. `form` is the grid's form (the standard form, or the
/// window for a grid outside one).
QList<xgrdstdmemo *> memoGrids(const QObject *form);
/// Every memo grid of the form reads its memo again and is redrawn (refresh and revert).
void readMemoGrids(const QObject *form);
/// Every memo grid of the form writes its memo (before a save); false when one that holds rows
/// could not (its memo field or the field's row is missing), so the save does not lose them.
bool writeMemoGrids(const QObject *form);

} // namespace forms
