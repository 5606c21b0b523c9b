#pragma once

#include "printing/printcontroler.h"

#include <QString>

namespace ncts {

/// The unloading remarks' printer controller (component "printer" of `gdunlfactory`): reads the
/// remarks a job names afresh by its key in `gdunlhead`, with their items and lists, and prepares
/// the flat print data the layout runs over: `c_gdunlstavke` (one row per item with its
/// containers, produced documents and results of control as texts) and `c_gdunlkontrola` (the
/// header's results of control). A job whose remarks cannot be read, or are not found, is
/// refused and said; nothing is printed for it.
class gdunlprintctrl : public printing::printcontroler {
    Q_OBJECT
public:
    explicit gdunlprintctrl(QWidget *parent = nullptr);

    /// The print-form id of the unloading remarks.
    static const QString &form();
    /// The aliases of the print data.
    static const QString &itemsAlias();
    static const QString &controlsAlias();

protected:
    bool beforeprint(const QString &alias, component::ParamRef printjob) override;

private:
    bool prepare(QString *why);
};

/// Registers the unloading remarks' printer controller under "ncts".
void registerUnloadingPrinter();

} // namespace ncts
