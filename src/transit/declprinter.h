#pragma once

#include "printing/printcontroler.h"

#include <QString>

namespace ncts {

/// The declaration's printer controller (component "printer"): reads the declaration a job names
/// afresh from the database with its items and lists, and for the guarantee print-out prepares
/// the print lines of every item's guarantee rows. A job whose declaration cannot be read, or is
/// not found, is refused and said; nothing is printed for it.
class printcontroler : public printing::printcontroler {
    Q_OBJECT
public:
    explicit printcontroler(QWidget *parent = nullptr);

    /// The print-form id of the guarantee print-out.
    static const QString &guaranteeForm();
    /// What a job says when its document is not there.
    static const QString &notFound();

protected:
    /// Reads the job's declaration; for the guarantee print-out builds `curGuaAmtCalc` (every
    /// item's guarantee rows with `rbr_im`, the running ordinal among the items with rows) and the
    /// print lines `c_gdavobr2` (each item's commodity code as its group code, the item's own
    /// number in `pozicija`) and starts the report there. The selected cursor stays.
    bool beforeprint(const QString &alias, component::ParamRef printjob) override;
    void afterprint(const QString &alias, component::ParamRef printjob) override;

private:
    bool prepareguarantee(component::ParamRef printjob);
};

/// Registers the declaration's printer controller under "ncts".
void registerPrinter();

} // namespace ncts
