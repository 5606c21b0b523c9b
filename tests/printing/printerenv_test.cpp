/*
 * Checks the functions that edit a report's printer settings, kept as a list of KEY=value lines.
 * The table of cases feeds patchEnvironment a header, an overlay text, a printer and a copy count
 * and compares the resulting list, order included. The plain tests below cover the steps around
 * it: splitting text into lines and joining them again, building lines from a dialog's choices,
 * and reading known keys back.
 */
#include "printtestsupport.h"

#include "printing/printerenv.h"

#include <gtest/gtest.h>

using namespace printing;

namespace {

// The cases fill this by position, so the order of the fields matters. A right line in the wrong
// place of the wanted list fails the case.
struct PatchCase {
    const char *name;
    QStringList header;
    QString overlay;
    QString printer;
    int copies;
    QStringList want;
};

class PatchTest : public ::testing::TestWithParam<PatchCase> {};

TEST_P(PatchTest, HeaderIsPatchedAsTheEngineDoes)
{
    const PatchCase &c = GetParam();
    // The name is printed on failure because the test names carry only the case's index; gtest
    // allows no blanks or punctuation in them.
    EXPECT_EQ(patchEnvironment(c.header, c.overlay, c.printer, c.copies), c.want) << c.name;
}

const QString D = QStringLiteral("DEVICE=");

// A replaced line keeps its place and a new one goes to the end: COPIES=4 with printer P and 0
// copies gives COPIES=1 first, then DEVICE=P.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatchTest,
    ::testing::Values(
        PatchCase{"device and copies replaced in place, output dropped",
                  {"ORIENTATION=0", "DEVICE=Stari", "OUTPUT=LPT1:", "COPIES=5", "PAPERSIZE=9"}, "", " NCTS_B ", 2,
                  {"ORIENTATION=0", "DEVICE=NCTS_B", "COPIES=2", "PAPERSIZE=9"}},
        PatchCase{"missing DEVICE and COPIES lines are appended", {"ORIENTATION=1"}, "", "NCTS_A", 3,
                  {"ORIENTATION=1", "DEVICE=NCTS_A", "COPIES=3"}},
        PatchCase{"copies 0 print one copy", {"COPIES=4"}, "", "P", 0, {"COPIES=1", "DEVICE=P"}},
        PatchCase{"a lower-case key is not found, a further line is added", {"device=Stari"}, "", "P", 1,
                  {"device=Stari", "DEVICE=P", "COPIES=1"}},
        PatchCase{"header lines without = disappear, blank lines too", {"DRIVER", "", "DUPLEX=1"}, "", "P", 1,
                  {"DUPLEX=1", "DEVICE=P", "COPIES=1"}},
        PatchCase{"an overlay line replaces the line of its key, a new key is appended, a line without = is ignored",
                  {"PAPERSIZE=9", "DUPLEX=1"}, "PAPERSIZE=11\r\n  COLOR=2 \r\nnothing here\r\n", "P", 1,
                  {"PAPERSIZE=11", "DUPLEX=1", "COLOR=2", "DEVICE=P", "COPIES=1"}},
        PatchCase{"the overlay cannot keep the printer or copies the engine writes", {"DEVICE=A"},
                  "DEVICE=Overlay\nCOPIES=7", "Configured", 2, {"DEVICE=Configured", "COPIES=2"}},
        PatchCase{"only the first OUTPUT line goes", {"OUTPUT=1", "OUTPUT=2"}, "", "P", 1,
                  {"OUTPUT=2", "DEVICE=P", "COPIES=1"}},
        PatchCase{"an empty printer writes an empty DEVICE line", {}, "", "", 1, {"DEVICE=", "COPIES=1"}}),
    [](const ::testing::TestParamInfo<PatchCase> &i) { return "case" + std::to_string(i.index); });

TEST(PrinterEnvironment, LinesAreTrimmedAndWrittenWithCrLf)
{
    // CRLF, LF and a lone CR all end a line here. X survives the splitting, and environmentText
    // then drops it because it has no "=".
    const QStringList lines = environmentLines(QStringLiteral("  DEVICE=A \r\nCOPIES=2\nX\rORIENTATION=1\r\n"));
    EXPECT_EQ(lines, (QStringList{"DEVICE=A", "COPIES=2", "X", "ORIENTATION=1"}));
    EXPECT_EQ(environmentText(lines), QStringLiteral("DEVICE=A\r\nCOPIES=2\r\nORIENTATION=1\r\n"));
}

TEST(PrinterEnvironment, TheDialogWritesExactlyFourLines)
{
    EXPECT_EQ(choiceEnvironment(1, 8, 3, 7),
              (QStringList{"ORIENTATION=1", "PAPERSIZE=8", "COPIES=3", "DEFAULTSOURCE=7"}));
}

TEST(PrinterEnvironment, PresetReadsTheFiveKeysInAnyCase)
{
    const EnvironmentPreset p =
        readPreset({"device=NCTS_C", "Orientation=1", "PAPERSIZE=5", "COPIES=12", "DEFAULTSOURCE=15", "OUTPUT=LPT1:"});
    EXPECT_EQ(p.device.value_or(QString()), QStringLiteral("NCTS_C"));
    EXPECT_EQ(p.orientation.value_or(-1), 1);
    EXPECT_EQ(p.paperSize.value_or(-1), 5);
    EXPECT_EQ(p.copies.value_or(-1), 12);
    EXPECT_EQ(p.defaultSource.value_or(-1), 15);
    // A key that is not there leaves its field without a value, so a caller can tell "not set"
    // from 0.
    const EnvironmentPreset none = readPreset({"OUTPUT=LPT1:"});
    EXPECT_FALSE(none.device || none.orientation || none.paperSize || none.copies || none.defaultSource);
}

} // namespace
