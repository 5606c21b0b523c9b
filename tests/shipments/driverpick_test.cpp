// What a chosen driver brings into a dispatched transport, from the NAD text of the driver's
// row, against what the transport holds.

#include "shipments/driverpick.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>

namespace {

// Feeds the driver's NAME=value lines and a lookup of the transport's present fields to
// driverChanges, and compares the returned field and value pairs as one joined text. Both sides
// are trimmed before they are compared, and only differing fields come back. A name present with
// an empty value clears its field, whereas a missing name leaves the field as it is. Joining the
// pairs also pins their order, whatever the order of the lines.
TEST(DriverChanges, TakeTheCarrierAndRegistrationsThatDifferAfterTrimming)
{
    // VOZILO_REGBR is also the beginning of VOZILO_REGBR_PR, so a name has to match up to its
    // equals sign. VOZAC and VOZILO_VRSTA_ID bring no change.
    const QString full = QStringLiteral("VOZAC=Ivan Horvat\rPREV_ID=PREVOZNIK_BABIC\rVOZILO_REGBR=ZG1234AB\r"
                                        "VOZILO_REGBR_PR=ZG567CD\rVOZILO_VRSTA_ID=TEG\r");
    struct Case {
        const char *what;
        QString nad;
        std::map<QString, QString> held; ///< the transport's fields as they stand
        const char *changes;             ///< "field:value" joined by "|", in the targets' order
    } const cases[] = {
        {"an empty transport takes all three", full, {}, "prev_id:PREVOZNIK_BABIC|vozilo_regbr:ZG1234AB|vozilo_regbr_prik:ZG567CD"},
        {"equal after trimming: nothing",
         full,
         {{"prev_id", "PREVOZNIK_BABIC  "}, {"vozilo_regbr", " ZG1234AB"}, {"vozilo_regbr_prik", "ZG567CD"}},
         ""},
        {"only the one that differs", full, {{"prev_id", "PREVOZNIK_BABIC"}, {"vozilo_regbr", "ZG1234AB"}, {"vozilo_regbr_prik", "ZG999"}},
         "vozilo_regbr_prik:ZG567CD"},
        {"a driver without a carrier empties the carrier",
         QStringLiteral("VOZAC=Hans\r\nPREV_ID=\r\nVOZILO_REGBR= M-AB 1234 \r\n"),
         {{"prev_id", "SCHENKER_AT"}, {"vozilo_regbr", "M-AB 1234"}, {"vozilo_regbr_prik", "ZG567CD"}},
         "prev_id:"},
        {"no carrier over none changes nothing", QStringLiteral("PREV_ID=   \n"), {{"prev_id", " "}}, ""},
        {"the trailer's line first is not the vehicle's", QStringLiteral("VOZILO_REGBR_PR=RI321GH\rVOZILO_REGBR=RI789EF\r"), {},
         "vozilo_regbr:RI789EF|vozilo_regbr_prik:RI321GH"},
        {"the first of two lines counts; the text is all after the first =",
         QStringLiteral("PREV_ID=A=B\rPREV_ID=C\r"), {}, "prev_id:A=B"},
        {"a line must begin with the name", QStringLiteral("XPREV_ID=X\r PREV_ID=Y\r"), {}, ""},
        {"an empty lookup result changes nothing", QStringLiteral("="), {{"prev_id", "SCHENKER_AT"}}, ""},
    };
    for (const Case &c : cases) {
        // The callback stands in for the transport row; a field missing from held reads as an
        // empty string, so any non-blank value from the driver counts as a change.
        const auto changes = shipments::driverChanges(c.nad, [&](const QString &field) {
            const auto it = c.held.find(field);
            return it == c.held.end() ? QString() : it->second;
        });
        QStringList got;
        for (const auto &[field, value] : changes) got << field + QLatin1Char(':') + value;
        EXPECT_EQ(got.join(QLatin1Char('|')).toStdString(), c.changes) << c.what;
    }
}

} // namespace
