#pragma once

#include "printing/printcontroler.h"

#include <QString>

namespace ncts {

/// The arrival notification's printer controller (component "printer" of `gdarrfactory`): reads
/// the arrival a job names afresh from the database with its list of en-route events, and lays
/// those events out as the flat print cursor `c_gdarrere` (running number `rbr`, country
/// `arectycode`, place `areplace`), over which the layout runs and from which it reaches the
/// arrival through `CA__GDARR.field`. A job whose arrival cannot be read or is not found, or whose
/// stored events cannot be read, is refused and said; nothing is printed for it.
class gdarrprintcontroler : public printing::printcontroler {
    Q_OBJECT
public:
    explicit gdarrprintcontroler(QWidget *parent = nullptr);

    /// The alias of the en-route events' print cursor.
    static const QString &eventsAlias();

protected:
    bool beforeprint(const QString &alias, component::ParamRef printjob) override;
};

/// Registers the arrival's printer controller under "ncts".
void registerArrivalPrinter();

} // namespace ncts
