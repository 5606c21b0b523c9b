/*
 * Copies a looked-up consignment into the current row, field by field. applyPickedConsignment
 * walks the fixed list of pickedFields, finds each column by its name in row 0 and takes the value
 * from row 1. The value goes to the control of the form bound to the target field, and straight
 * into the cursor when there is none.
 */
#include "consignmentpick.h"

#include "engine/cursor.h"
#include "forms/boundcontrols.h"
#include "forms/dataentrybox.h"
#include "forms/dataformset.h"
#include "forms/gridmemo.h"

#include <QWidget>

namespace shipments {

using engine::Value;

// A null second target means the value goes to one field only; SKLBRUTTO and SKLBRKOL fill two
// each.
const std::vector<PickedField> &pickedFields()
{
    static const std::vector<PickedField> fields{
        {"ID_UVOZ", {"id_uvoz", nullptr}},        {"ID_KORIS", {"id_koris", nullptr}},
        {"ID_OTPR", {"id_otpr", nullptr}},        {"ID_POSILJ", {"id_posilj", nullptr}},
        {"ID_INOOTPR", {"id_inootpr", nullptr}},  {"SKLBRUTTO", {"sklbrutto", "brutto"}},
        {"SKLBRKOL", {"sklbrkol", "brkoleta"}},   {"OBR_KG", {"obr_kg", nullptr}},
        {"LADE_M", {"lade_m", nullptr}},          {"FAKVRIPOS", {"fakvripos", nullptr}},
        {"OPIROBE", {"opirobe", nullptr}},        {"OPIKOLETA", {"opikoleta", nullptr}},
        {"SIGNO", {"signo", nullptr}},            {"POPR_DOK", {"popr_dok", nullptr}},
        {"NAPOMENA", {"napomena", nullptr}},      {"ID_PARIT", {"id_parit", nullptr}},
        {"OPIPARIT", {"opiparit", nullptr}},      {"ID_CI_CARIN", {"id_ci_carin", nullptr}},
        {"ID_SCHOBR", {"id_schobr", nullptr}}};
    return fields;
}

namespace {

// Searches the form's children at every depth and returns the first whose source matches, ignoring
// case and outer blanks; nullptr when none does.
template <class Control> Control *boundTo(QWidget &form, const QString &source)
{
    for (Control *control : form.findChildren<Control *>())
        if (control->controlSource().trimmed().compare(source, Qt::CaseInsensitive) == 0) return control;
    return nullptr;
}

forms::xgrdstdmemo *gridOver(QWidget &form, const QString &source)
{
    for (forms::xgrdstdmemo *grid : form.findChildren<forms::xgrdstdmemo *>())
        if (grid->cdatasource.trimmed().compare(source, Qt::CaseInsensitive) == 0) return grid;
    return nullptr;
}

/// The returned column of `name`; -1 when the lookup did not return it.
int columnOf(const engine::Array &picked, const char *name)
{
    for (int col = 0; col < picked.cols(); ++col)
        if (picked.at(0, col).toText().trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return col;
    return -1;
}

// Stores nothing when the session has no such cursor or the cursor stands past its last row.
void storeInto(forms::xfrmsetdatastd &formset, const QString &alias, const QString &field, const Value &value)
{
    engine::Cursor *row = formset.session().cursor(alias);
    if (row && !row->eof()) row->replace(field, value);
}

} // namespace

bool applyPickedConsignment(QWidget &form, forms::xfrmsetdatastd &formset, const engine::Array &picked, const QString &alias)
{
    // One row alone holds just the field names, so there is nothing to copy.
    if (picked.rows() < 2 || picked.cols() == 0) return false;
    for (const PickedField &copy : pickedFields()) {
        const int col = columnOf(picked, copy.returned);
        if (col < 0) continue;
        const Value value = picked.at(1, col);
        for (const char *target : copy.into) {
            if (!target) continue;
            const QString field = QString::fromLatin1(target);
            // With the default alias, SKLBRUTTO is given first to "pojpos_z.sklbrutto" and then to
            // "pojpos_z.brutto", each looked up on the form by itself.
            const QString source = alias + QLatin1Char('.') + field;
            if (field == QLatin1String("fakvripos")) {
                // A value that is not text becomes an empty one, which clears both the field and
                // the grid. The two are filled from the same `rows`, so they agree; the field is
                // stored even when the form has no such grid.
                const QString rows = value.isText() ? value.toText() : QString();
                storeInto(formset, alias, field, Value::memo(rows));
                if (forms::xgrdstdmemo *grid = gridOver(form, source)) {
                    grid->readmemodata(Value::text(rows));
                    grid->refresh();
                }
            } else if (forms::DataEntryBox *box = boundTo<forms::DataEntryBox>(form, source)) {
                // The entry box is tried before the multi-line box, so it wins when both are bound
                // to the field.
                box->setValue(value);
            } else if (forms::BoundEditBox *memo = boundTo<forms::BoundEditBox>(form, source)) {
                // Text is turned into a memo value for the multi-line box; a value of another type
                // is passed on unchanged.
                memo->setValue(value.isText() ? Value::memo(value.toText()) : value);
            } else {
                storeInto(formset, alias, field, value);
            }
        }
    }
    // True means a row was there to copy from, even if none of its columns was in the list.
    return true;
}

} // namespace shipments
