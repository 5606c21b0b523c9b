/*
 * Drives data-entry boxes through validation, letter conversion, lookup results, focus and
 * lookup-window handling, without a database. Most tests show a value, trigger one entry point of
 * the box and compare its value, colour, change mark and hook counts with a table of cases. The
 * code list is an in-memory object that logs its calls, so the order and arguments of searches can
 * be compared as one string. Where focus matters, boxes sit in a shown and activated window, and
 * events must be processed before the results are read.
 */
#include "dataentrytestsupport.h"
#include "gridtestsupport.h"

#include "engine/datasession.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using engine::Type;
using engine::Value;

// Going through std::string lets gtest print both sides of a failed comparison as readable text.
std::string str(const QString &s) { return s.toStdString(); }
// One joined string checks content, count and order of the logged calls together.
std::string str(const QStringList &l) { return l.join(QStringLiteral(" | ")).toStdString(); }

// The three colours follow a box's state: blue for typed and not yet validated, red for refused,
// black for accepted.
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

/// A box for a three-letter currency code, served by a stand-in code list it already holds.
struct CodeBox {
    HookedBox box;
    FakeLookup lookup;
    CodeBox()
    {
        box.setValueType(Type::Character, 3);
        // This one field name is both the column searched (it appears in the logged finds) and the
        // column whose text becomes the box's value.
        box.lookup_retfld = QStringLiteral("tekst");
        // The box is handed the window object directly, so no lookup id has to be set for it to
        // search.
        box.properties().setObject(QStringLiteral("oLookUpObject"), &lookup);
    }
    bool validate(const QString &typed)
    {
        // A Character value is padded to its declared width of 3: "EU" is searched as "EU ", and
        // an empty text as three blanks.
        box.showValue(Value::text(typed));
        // The mark is set by hand so that the outcome shows: acceptance must clear it, refusal
        // must leave it on.
        box.setSetting(QStringLiteral("lupdated"), Value::logical(true));
        return box.procdataentry();
    }
};

TEST(DataEntryBox, ValidationFollowsEmptinessLookupAndCompletionRules)
{
    // Which hook answers no; Both means that both accept.
    enum Hooks { Both, ValidRefuses, RulesRefuse };
    const struct {
        const char *typed;
        bool canBeEmpty, mustBeInLookup, autocomplete;
        Hooks hooks;
        bool accepted;
        const char *value;    // the value afterwards, trimmed
        const char *finds;    // what the box asked the code list
        const char *received; // TEKST of the record the hooks got; "" for the empty result
        int validCalls, rulesCalls;
    } cases[] = {
        // An empty value that may be empty: no search, the hooks get the empty result.
        {"", true, true, true, Both, true, "", "", "", 1, 1},
        // An empty value that must not be: completion takes the first record.
        {"", false, false, true, Both, true, "HRK", "find:FLD:tekst:[   ] | find:PART:tekst:[]", "HRK", 1, 1},
        {"", false, false, false, Both, false, "", "find:FLD:tekst:[   ]", "", 0, 0},
        {"EUR", true, true, false, Both, true, "EUR", "find:FLD:tekst:[EUR]", "EUR", 1, 1},
        // Found by its beginning: the value becomes the record's code.
        {"EU", true, true, true, Both, true, "EUR", "find:FLD:tekst:[EU ] | find:PART:tekst:[EU]", "EUR", 1, 1},
        {"XX", true, true, true, Both, false, "XX", "find:FLD:tekst:[XX ] | find:PART:tekst:[XX]", "", 0, 0},
        {"XX", true, false, true, Both, true, "XX", "find:FLD:tekst:[XX ] | find:PART:tekst:[XX]", "", 1, 1},
        {"XX", true, true, false, Both, false, "XX", "find:FLD:tekst:[XX ]", "", 0, 0},
        {"XX", true, false, false, Both, true, "XX", "find:FLD:tekst:[XX ]", "", 1, 1},
        // The hooks: a refusal of `datavalid` skips the rules; a refusal of either refuses.
        {"EUR", true, true, false, ValidRefuses, false, "EUR", "find:FLD:tekst:[EUR]", "EUR", 1, 0},
        {"EUR", true, true, false, RulesRefuse, false, "EUR", "find:FLD:tekst:[EUR]", "EUR", 1, 1},
    };
    // Each case gets a fresh box and code list, so the call log, the counters and the cursor
    // position start anew.
    for (const auto &c : cases) {
        CodeBox b;
        b.box.lcanbeempty = c.canBeEmpty;
        b.box.lmustbeinlookup = c.mustBeInLookup;
        b.box.lautocomplete = c.autocomplete;
        // A single enum value drives both answers: with RulesRefuse, datavalid still says yes, so
        // the refusal can come from the second hook alone.
        b.box.validAnswer = c.hooks != ValidRefuses;
        b.box.rulesAnswer = c.hooks != RulesRefuse;
        const std::string what = std::string("\"") + c.typed + "\" empty:" + std::to_string(c.canBeEmpty)
                               + " must:" + std::to_string(c.mustBeInLookup) + " auto:" + std::to_string(c.autocomplete)
                               + " hooks:" + std::to_string(int(c.hooks));
        // Take "EU" with completion on: the exact search compares "EU" with "EUR" and fails, the
        // search by beginning stops on EUR, and that record's TEKST replaces the typed text. With
        // "" the beginning is empty, every record matches, and the first one, HRK, is taken.
        EXPECT_EQ(b.validate(QString::fromLatin1(c.typed)), c.accepted) << what;
        // Trimming removes the padding to three characters, so a box left empty compares equal to
        // "".
        EXPECT_EQ(str(b.box.value().toText().trimmed()), c.value) << what;
        EXPECT_EQ(str(b.lookup.finds()), c.finds) << what;
        EXPECT_EQ(b.box.validCalls, c.validCalls) << what;
        EXPECT_EQ(b.box.rulesCalls, c.rulesCalls) << what;
        // Without a hook call lastRecord was never filled, so there is nothing to compare.
        if (c.validCalls > 0) {
            // An empty expected code means that no record was found or searched for. The hooks
            // then still get an array of a name row and a value row, with one column holding empty
            // text in both.
            if (*c.received == 0) {
                EXPECT_EQ(b.box.lastRecord.cols(), 1) << what << ": the empty result";
                EXPECT_EQ(str(b.box.lastRecord.at(0, 0).toText()), "") << what;
                EXPECT_EQ(str(b.box.lastRecord.at(1, 0).toText()), "") << what;
            } else {
                EXPECT_EQ(str(recordField(b.box.lastRecord, QStringLiteral("TEKST"))), c.received) << what;
            }
        }
        EXPECT_EQ(b.box.textColour(), c.accepted ? kBlack : kRed) << what;
        EXPECT_EQ(b.box.lupdated(), !c.accepted) << what << ": a refusal keeps the change mark";
    }
}

// Having no code list switches the membership rule off, while the rule about empty values still
// holds.
TEST(DataEntryBox, WithoutALookupAnyValueIsAcceptedButAnEmptyOneOnlyWhenAllowed)
{
    HookedBox box;
    box.setValueType(Type::Character, 3);
    box.lmustbeinlookup = true; // no lookup id: nothing to be in
    box.showValue(Value::text(QStringLiteral("XX")));
    EXPECT_TRUE(box.procdataentry());
    // The hooks run even though no lookup took place.
    EXPECT_EQ(box.rulesCalls, 1);
    box.lcanbeempty = false;
    box.showValue(Value::text(QString()));
    EXPECT_FALSE(box.procdataentry());
    EXPECT_EQ(box.textColour(), kRed);
}

// Each letter works on the result of the one before it. "UR" turns "ab   " into "AB   " and then "
// AB". Centring "ab" in five places leaves three blanks, one in front and two behind. Letters with
// no conversion, as in "xQ9", are passed over.
TEST(DataEntryBox, ConversionLettersApplyLeftToRightAndKeepTheLength)
{
    const struct {
        const char *codes;
        const char *before;
        const char *after;
    } cases[] = {
        {"U", " ab  ", " AB  "}, {"D", " AB  ", " ab  "}, {"L", "  ab ", "ab   "}, {"R", " ab  ", "   ab"},
        {"C", "ab   ", " ab  "}, {"UR", "ab   ", "   AB"}, {"RD", "AB   ", "   ab"}, {"xQ9", " ab  ", " ab  "},
        {"", " ab  ", " ab  "},
    };
    for (const auto &c : cases) {
        forms::DataEntryBox box;
        // Each before and after text is exactly five characters long, so a conversion that lost or
        // added a blank would show.
        box.setValueType(Type::Character, 5);
        box.cconvertcodes = QString::fromLatin1(c.codes);
        box.showValue(Value::text(QString::fromLatin1(c.before)));
        EXPECT_TRUE(box.dataconvert());
        EXPECT_EQ(str(box.value().toText()), c.after) << c.codes << " on \"" << c.before << "\"";
    }
    // For a numeric box the letters have no effect, and the conversion still reports success.
    forms::DataEntryBox number;
    number.setValueType(Type::Numeric, 5, 0);
    number.cconvertcodes = QStringLiteral("UR");
    number.showValue(Value::number(12, 0));
    EXPECT_TRUE(number.dataconvert());
    EXPECT_DOUBLE_EQ(number.value().toNumber(), 12.0);
}

TEST(DataEntryBox, TakesTheReturnFieldColumnOfALookupResult)
{
    // A lookup result has two rows: row 0 holds the column names and row 1 the values of the
    // chosen record.
    engine::Array record = engine::Array::twoDim(2, 3);
    const char *names[] = {"SIFRA", "TEKST", "IMEVAL"};
    const char *values[] = {"978", "EUR", "Euro"};
    for (int i = 0; i < 3; ++i) {
        record.at(0, i) = Value::text(QString::fromLatin1(names[i]));
        record.at(1, i) = Value::text(QString::fromLatin1(values[i]));
    }
    const struct {
        const char *retfld;
        const char *value;
        // Expected calls of the rules hook: one when a column was taken, none when the value
        // stayed.
        int validations;
    } cases[] = {
        {"Tekst", "EUR", 1}, // letter case ignored
        {" sifra ", "978", 1},
        {"kozn", "HRK", 0},  // no such column: the value stays
        {"", "HRK", 0},
    };
    for (const auto &c : cases) {
        HookedBox box;
        box.setValueType(Type::Character, 3);
        // The start value differs from every value in the record, so an untouched box can be told
        // from one that took a column.
        box.showValue(Value::text(QStringLiteral("HRK")));
        // The field name is matched without regard to letter case or surrounding blanks, so "
        // sifra " finds SIFRA.
        box.lookup_retfld = QString::fromLatin1(c.retfld);
        // The call succeeds even when the result has no column of that name; the difference shows
        // in the value and the hook count.
        EXPECT_TRUE(box.proclookup(record));
        EXPECT_EQ(str(box.value().toText()), c.value) << c.retfld;
        // A value set by code is marked and validated: the hooks see it.
        EXPECT_EQ(box.rulesCalls, c.validations) << c.retfld;
    }
}

// Follows one box through focus, typing and leaving. Typing marks the box and colours it, but the
// hooks wait until the focus moves on.
TEST(DataEntryBox, ATypedChangeIsBlueAndMarksTheBoxUntilItIsAccepted)
{
    QWidget window;
    // The window is the parent of both boxes and deletes them when it goes out of scope.
    auto *box = new HookedBox(&window);
    auto *next = new forms::DataEntryBox(&window);
    box->setValueType(Type::Character, 3);
    window.show();
    // Qt gives the keyboard focus to widgets of the active window, so the window is activated
    // before setFocus.
    QApplication::setActiveWindow(&window);
    box->setFocus();
    // Events are processed after each focus change so that its effects have arrived before the
    // checks.
    QApplication::processEvents();
    EXPECT_TRUE(box->lcanproclookup()) << "the focus lets the box take a record";

    typeText(box, QStringLiteral("ab"));
    EXPECT_TRUE(box->lupdated());
    EXPECT_EQ(box->textColour(), kBlue);
    EXPECT_EQ(box->rulesCalls, 0);

    next->setFocus(); // leaving validates
    QApplication::processEvents();
    EXPECT_EQ(box->rulesCalls, 1);
    EXPECT_FALSE(box->lupdated());
    EXPECT_EQ(box->textColour(), kBlack);

    // Leaving again without a change validates nothing.
    box->setFocus();
    // The mark was cleared by the accepted validation, so this second visit has nothing to
    // validate and the count stays at 1.
    QApplication::processEvents();
    next->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(box->rulesCalls, 1);
}

// Point 0 with selection on entry selects the whole text, leaving the caret at its end. A positive
// point is a caret position, cut to the text length (9 becomes 5), and selects nothing even when
// selection on entry is on. With -1 the caret goes right behind the blank, which is 3 in "AB CD",
// or to 0 when there is none.
TEST(DataEntryBox, FocusPlacesTheCaretByTheInsertPoint)
{
    const struct {
        int insertPoint;
        bool selectOnEntry;
        const char *value;
        int caret;
        bool selected;
    } cases[] = {
        {0, true, "AB CD", 5, true}, {2, true, "AB CD", 2, false}, {-1, false, "AB CD", 3, false},
        {-1, false, "ABCDE", 0, false}, {9, false, "AB CD", 5, false},
    };
    for (const auto &c : cases) {
        QWidget window;
        auto *box = new forms::DataEntryBox(&window);
        auto *other = new forms::DataEntryBox(&window);
        box->setValueType(Type::Character, 5);
        box->showValue(Value::text(QString::fromLatin1(c.value)));
        box->ninsertpoint = c.insertPoint;
        box->selectonentry = c.selectOnEntry;
        window.show();
        QApplication::setActiveWindow(&window);
        // The other box takes the focus first, so that focusing the tested box is a real change
        // and its entry handling runs.
        other->setFocus();
        box->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(box->cursorPosition(), c.caret) << c.insertPoint << " " << c.value;
        EXPECT_EQ(box->hasSelectedText(), c.selected) << c.insertPoint << " " << c.value;
    }
}

TEST(DataEntryBox, ReleaseDropsTheLookupWindow)
{
    CodeBox b;
    EXPECT_TRUE(b.box.releaselinkedobject());
    EXPECT_TRUE(b.lookup.released);
    EXPECT_EQ(b.box.olookupobject(), nullptr);
}

TEST(DataEntryBox, CalllookupBringsAHeldWindowUpOnItsListWithoutSearching)
{
    CodeBox b;
    // The held window starts out hidden, so the call has to change the mode itself.
    b.lookup.props.setValue(QStringLiteral("StartMode"), Value::text(QStringLiteral("STEALTH")));
    EXPECT_TRUE(b.box.calllookup());
    // The whole log is compared: a search or a separate show call would appear in it. The mode is
    // logged as it stands at the time of the call, so BROWSE must be set before the window is
    // asked to apply it.
    EXPECT_EQ(str(b.lookup.log), "setstartmode:BROWSE | refresh");
    EXPECT_TRUE(b.lookup.shown);
}

} // namespace
