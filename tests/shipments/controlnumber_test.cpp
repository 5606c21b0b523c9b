// The customs control numbers and the position that follows the foreign forwarder, as tables of
// what the user typed or set and what the row then holds.

#include "shipments/controlnumber.h"

#include <gtest/gtest.h>

namespace {

using namespace shipments;

// Pins the fixed 21-character layout of a control number: office in 5 places, 3 characters, a
// running number in 6 and a year in 4, with a slash between the parts. The setters for office and
// year overwrite only their own places, while normalising rebuilds the separators and the running
// number. The last test applies the same overwriting to the front of a position. Expected texts
// are compared with their blanks, so padding counts.
std::string s(const QString &q) { return q.toStdString(); }

TEST(ControlNumber, TheOfficeAndTheYearTakeTheirPositions)
{
    struct Case {
        const char *before;
        const char *office;
        QDate date;
        const char *after;
    };
    const Case cases[] = {
        {"", "10214", QDate(2019, 3, 4), "10214            2019"},
        {"00000/ABC/    12/1999", "10214", QDate(2021, 1, 1), "10214/ABC/    12/2021"},
        {"10214/ABC/    12/2021", "1", QDate(2018, 12, 31), "1    /ABC/    12/2018"},
        {"10214/ABC/    12/2021", "1021499", QDate(2020, 6, 1), "10214/ABC/    12/2020"},
        // a cleared date leaves four blanks, never "   0"
        {"10214/ABC/    12/2021", "10214", QDate(), "10214/ABC/    12/    "},
    };
    for (const Case &c : cases) {
        // The two setters are chained, so each must leave the other's places alone. Office "1" is
        // padded to "1    " over the old 10214, and "1021499" is cut to 10214.
        const QString n = controlNumberWithYear(controlNumberWithOffice(QString::fromLatin1(c.before), QString::fromLatin1(c.office)), c.date);
        EXPECT_EQ(s(n), c.after) << c.before << " + " << c.office;
        EXPECT_EQ(n.size(), kControlNumberWidth);
    }
}

TEST(ControlNumber, TheRunningNumberIsRightAlignedAndAnEmptiedNumberIsBlank)
{
    // 000012 is kept as 12 behind four blanks, while 0 and x1 both leave six blanks. Slashes with
    // nothing between them collapse to 21 blanks.
    const std::pair<const char *, const char *> cases[] = {
        {"10214/ABC/12    /2021", "10214/ABC/    12/2021"},
        {"10214/ABC/000012/2021", "10214/ABC/    12/2021"},
        {"10214/ABC/     0/2021", "10214/ABC/      /2021"},
        {"10214/ABC/      /2021", "10214/ABC/      /2021"},
        {"10214/ABC/x1    /2021", "10214/ABC/      /2021"},
        {"10214/ABC/999999/2021", "10214/ABC/999999/2021"},
        {"10214", "10214/   /      /    "},
        {"     /   /      /    ", "                     "},
        {"", "                     "},
        {"                     ", "                     "},
    };
    for (auto [typed, stored] : cases) EXPECT_EQ(s(normalisedControlNumber(QString::fromLatin1(typed))), stored) << typed;
}

TEST(ControlNumber, ThePositionFollowsTheForeignForwardersId)
{
    struct Case {
        const char *position;
        const char *forwarder;
        // How many leading characters are replaced: 4 takes the dash of "OBB-" too, 3 leaves it
        // standing.
        int length;
        const char *after;
    };
    const Case cases[] = {
        {"OBB-2024-001", "SCHE", 4, "SCHE2024-001"},
        {"OBB-2024-001", "SCHENKER", 4, "SCHE2024-001"},
        {"OBB-2024-001", "DB", 4, "DB  2024-001"}, // a short id brings its blanks
        {"", "OBB", 4, "OBB "},
        {"OBB-2024-001", "A30", 3, "A30-2024-001"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(s(positionWithForwarder(QString::fromLatin1(c.position), QString::fromLatin1(c.forwarder), c.length)), c.after)
            << c.position << " + " << c.forwarder;
}

} // namespace
