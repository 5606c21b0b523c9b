/*
 * Runs forms and formsets that write their hook and task calls to a log, and compares the joined
 * log with the expected sequence. The tests cover the save, add, revert, delete and print
 * wrappers, the handing of tasks to a formset, the unsaved-changes flag, and the start and end of
 * linked windows. The last ones check the plain helpers for parameters, alias lists, keys and
 * window positions. Many are tables of cases that build fresh objects for each row. The dialog
 * answerer, the print manager opener and the usable area outlive a single form, so a test that
 * changes one puts it back.
 */
#include "recordingform.h"

#include "forms/aliaslist.h"
#include "forms/formkeys.h"
#include "forms/formview.h"
#include "shell/app.h"
#include "shell/dialoganswerer.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using engine::Value;
using forms::ParamRow;

std::string str(const QString &s) { return s.toStdString(); }
// Joins a log into one line so that a failure shows the whole sequence. An empty list gives an
// empty string, which is how the case tables say that no call was logged.
std::string str(const QStringList &l) { return l.join(QStringLiteral(" | ")).toStdString(); }

/// A form on its own over aliases of its session that hold no pending changes.
struct LoneForm : ::testing::Test {
    RecordingForm form;
    void SetUp() override
    {
        for (const char *alias : {"A", "B", "C"}) {
            engine::Cursor *c = form.session().create(QString::fromLatin1(alias), QStringLiteral("x C(5)"));
            ASSERT_NE(c, nullptr);
            ASSERT_TRUE(c->setBufferMode(engine::BufferMode::Table));
        }
        // Line breaks separate the aliases. A wrapper called without a list of its own goes
        // through all three in this order.
        form.setCdatasource(QStringLiteral("A\nB\nC"));
    }
};

TEST_F(LoneForm, AVetoingHookStopsItsWrapperAtThatAlias)
{
    // A veto names one hook at one alias, as "hook:alias". The log ends with the refusing hook
    // unless the wrapper has a failure hook to run.
    struct Case {
        const char *veto;
        std::function<bool(RecordingForm &)> run;
        const char *log;
    };
    // The before-hooks run for all aliases ahead of the first after-hook, so a veto at
    // "aftersave:A" comes after three beforesave entries. A refused add reports the failure to
    // each alias in the list, even C, whose AddBefore never ran. A refused print likewise runs
    // AfterFailPrint.
    const Case cases[] = {
        {"beforesave:B", [](RecordingForm &f) { return f.saveform(); }, "beforesave:A | beforesave:B"},
        {"aftersave:A", [](RecordingForm &f) { return f.saveform(); },
         "beforesave:A | beforesave:B | beforesave:C | aftersave:A"},
        {"beforerevert:B", [](RecordingForm &f) { return f.revertform(); }, "beforerevert:A | beforerevert:B"},
        {"AddBefore:B", [](RecordingForm &f) { return f.add(); },
         "AddBefore:A | AddBefore:B | addafterbeforefailed:A | addafterbeforefailed:B | addafterbeforefailed:C"},
        {"beforedelete:A", [](RecordingForm &f) { return f.deleteform(); }, "beforedelete:A"},
        {"BeforePrint:DEFAULT", [](RecordingForm &f) { return f.printform(); }, "BeforePrint:DEFAULT | AfterFailPrint:DEFAULT"},
    };
    for (const Case &c : cases) {
        // One form serves all cases, so the log, the veto and the flag are set anew for each;
        // otherwise a case would see what the last one left.
        form.log.clear();
        form.vetoes = {QString::fromLatin1(c.veto)};
        form.setLupdated(true);
        EXPECT_FALSE(c.run(form)) << c.veto;
        EXPECT_EQ(str(form.log), std::string(c.log)) << c.veto;
        form.setLupdated(false);
    }
    // Nothing was appended by the refused add.
    EXPECT_EQ(form.session().cursor(QStringLiteral("A"))->recordCount(), 0);
}

TEST_F(LoneForm, WrappersRunTheirHooksInOrderAndClearTheFlag)
{
    form.setCaption(QStringLiteral("Knjiga"));
    form.setLupdated(true);
    // A list passed in takes the place of the form's own data source, so C does not appear in the
    // log.
    ASSERT_TRUE(form.saveform(QStringLiteral("A\nB")));
    EXPECT_EQ(str(form.log), "beforesave:A | beforesave:B | aftersave:A | aftersave:B");
    EXPECT_FALSE(form.lupdated());
    EXPECT_EQ(str(form.caption()), "Knjiga");

    form.log.clear();
    // Stands in for the step that fills a new record before it is added. What it sets in the bag
    // must turn up in the appended row.
    form.prepare = [](const QString &, engine::PropertyBag &rec) { rec.set(QStringLiteral("x"), Value::text(QStringLiteral("novi"))); };
    ASSERT_TRUE(form.add(QStringLiteral("B")));
    EXPECT_EQ(str(form.log), "AddBefore:B | adddataprepare:B | addafterbeforesuccess:B");
    engine::Cursor *b = form.session().cursor(QStringLiteral("B"));
    ASSERT_EQ(b->recordCount(), 1);
    // The field is five characters wide and "novi" has four, so the padding is cut before the
    // comparison.
    EXPECT_EQ(str(engine::rtrim(b->value(0).toText())), "novi");

    // A revert whose data step succeeds but whose after-hook fails still clears the flag.
    form.log.clear();
    form.setLupdated(true);
    form.vetoes = {QStringLiteral("afterrevert:B")};
    EXPECT_FALSE(form.revertform(QStringLiteral("B")));
    // The row added above was still pending in the table buffer, so the revert takes the count
    // from 1 back to 0 even though the wrapper returns false.
    EXPECT_EQ(b->recordCount(), 0);
    EXPECT_FALSE(form.lupdated());
    EXPECT_EQ(str(form.caption()), "Knjiga");
}

TEST_F(LoneForm, AddToAnAliasThatIsNotOpenFailsAndSaysWhy)
{
    // The before-hook runs before the missing alias is noticed, so the log holds AddBefore and
    // then the failure hook. The message must name the alias.
    EXPECT_FALSE(form.add(QStringLiteral("nema")));
    EXPECT_EQ(str(form.log), "AddBefore:nema | addafterbeforefailed:nema");
    ASSERT_EQ(form.messages.size(), 1);
    EXPECT_TRUE(form.messages.front().contains(QStringLiteral("nema")));
}

TEST(StandardFormFlag, CaptionMarkerFollowsTheFlag)
{
    struct Step {
        bool value;
        const char *caption;
    };
    RecordingForm form;
    form.setCaption(QStringLiteral("Knjiga prispjeća"));
    // Setting the same value twice must not change the caption again: a second true gives no "* *
    // ", and a second false cuts nothing more off.
    const Step steps[] = {{true, "* Knjiga prispjeća"}, {true, "* Knjiga prispjeća"}, {false, "Knjiga prispjeća"},
                          {false, "Knjiga prispjeća"}};
    for (const Step &s : steps) {
        form.setLupdated(s.value);
        EXPECT_EQ(form.caption(), QString::fromUtf8(s.caption));
    }
    form.setLupdated(true);
    // Replaces the whole caption, marker included, while the flag stays set. Clearing the flag
    // must therefore look for the marker and not blindly cut two characters.
    form.setCaption(QStringLiteral("Drugi naslov"));
    // Setting the flag as a named property has the same effect as its setter, and blanks around
    // the name do not count.
    form.setproperty(QStringLiteral(" lupdated "), Value::logical(false));
    EXPECT_EQ(str(form.caption()), "Drugi naslov"); // no "* " to take away
    EXPECT_FALSE(form.lupdated());
}

TEST(StandardFormFlag, MarkingAMemberOfAMultiFormFormsetDisablesTheOthers)
{
    RecordingFormset set;
    set.multiform = true;
    RecordingForm a, b;
    set.members = {&a, &b};
    a.setFormset(&set);
    b.setFormset(&set);
    // Keeps the last enabled state it was told and ignores the other calls. It starts as true, so
    // a form whose window is never touched counts as enabled.
    struct Enabled : forms::FormView {
        bool enabled = true;
        void showCaption(const QString &) override {}
        void showWindow(bool) override {}
        void enableWindow(bool e) override { enabled = e; }
        void refreshWindow() override {}
        void resetControls() override {}
        void releaseControlLinks() override {}
        void closeWindow() override {}
        QObject *activeControl() const override { return nullptr; }
    } va, vb;
    a.setView(&va);
    b.setView(&vb);
    // The changed form stays usable while its sibling is locked, which keeps the user on the
    // unsaved member until it is saved.
    a.setLupdated(true);
    EXPECT_TRUE(va.enabled);
    EXPECT_FALSE(vb.enabled);
    // A successful save clears the flag, and that unlocks the sibling again.
    ASSERT_TRUE(a.saveform());
    EXPECT_TRUE(va.enabled);
    EXPECT_TRUE(vb.enabled);
}

TEST(StandardFormTasks, MemberFormHandsTasksToItsFormset)
{
    struct Case {
        const char *task;
        bool saveOk;
        const char *log;
    };
    // Starting an edit or a new record sets mode 1 or 2 and blocks navigation; a successful save
    // or a revert returns to mode 0 and allows it. SAVE and NEW pass the form's alias K, while
    // DELETE and REVERT pass no list. Task names are case-sensitive, so "save" does nothing, just
    // like an unknown name.
    const Case cases[] = {
        {"SAVE", true, "saveform(K) | K.ndatamanmode=0 | K.lcannavigate=.T."},
        {"SAVE", false, "saveform(K)"}, // a failed save stays in edit mode
        {"NEW", true, "add(K) | K.ndatamanmode=2 | K.lcannavigate=.F."},
        {"EDIT", true, "K.ndatamanmode=1 | K.lcannavigate=.F."},
        {"DELETE", true, "deleteform(<none>,<none>)"},
        {"REVERT", true, "revertform(<none>) | K.ndatamanmode=0 | K.lcannavigate=.T."},
        {"EXIT", true, "release"},
        {"RETRESULT", true, "returnresult"},
        {"MOVEPREV", true, "MOVEPREV"},
        {"FINDNEXT", true, "FINDNEXT"},
        {"FILTERADD", true, ""},
        {"save", true, ""},
        {"MOVEANY", true, ""},
    };
    for (const Case &c : cases) {
        RecordingFormset set;
        set.result = c.saveOk;
        RecordingForm form;
        form.setFormset(&set);
        form.setCdatasource(QStringLiteral("K"));
        // The result says that the task was taken, not that it worked: it is true for the failed
        // save and for names that do nothing.
        EXPECT_TRUE(form.exectask(QString::fromLatin1(c.task))) << c.task;
        EXPECT_EQ(str(set.log), std::string(c.log)) << c.task;
    }
}

TEST(StandardFormTasks, FormOnItsOwnRunsItsWrappersOnItsTables)
{
    struct Case {
        const char *task;
        const char *log;
    };
    // Without a formset the same task names reach the form's own wrappers, seen here by their
    // hooks. EDIT, MOVEFIRST and SEARCH run none of these hooks.
    const Case cases[] = {
        {"SAVE", "beforesave:K | aftersave:K"},
        {"NEW", "AddBefore:K | adddataprepare:K | addafterbeforesuccess:K"},
        {"DELETE", "beforedelete:K | afterdelete:K"},
        {"REVERT", "beforerevert:K | afterrevert:K"},
        {"EDIT", ""},
        {"MOVEFIRST", ""},
        {"SEARCH", ""},
    };
    for (const Case &c : cases) {
        RecordingForm form;
        engine::Cursor *k = form.session().create(QStringLiteral("K"), QStringLiteral("x C(5)"));
        ASSERT_TRUE(k->setBufferMode(engine::BufferMode::None));
        form.setCdatasource(QStringLiteral("K"));
        EXPECT_TRUE(form.exectask(QString::fromLatin1(c.task)));
        EXPECT_EQ(str(form.log), std::string(c.log)) << c.task;
    }
    RecordingForm form;
    // A task that is not text is accepted and ignored.
    EXPECT_TRUE(form.exectask(Value::number(3)));
    EXPECT_TRUE(form.log.isEmpty());
}

TEST(StandardFormTasks, ExitWithUnsavedChangesAsksAndFollowsTheAnswer)
{
    struct Case {
        int answer;
        bool saveOk;
        const char *formsetLog;
        bool stillChanged;
    };
    // The answers count the dialog's buttons from 1: save, discard, stay. Saving or discarding
    // ends in a release, but a failed save stops before it and keeps the flag. Staying calls
    // nothing on the formset.
    const Case cases[] = {
        {1, true, "saveform(K) | K.ndatamanmode=0 | K.lcannavigate=.T. | release", false},
        {1, false, "saveform(K)", true}, // a failed save does not end the window
        {2, true, "revertform(<none>) | K.ndatamanmode=0 | K.lcannavigate=.T. | release", false},
        {3, true, "", true},
    };
    for (const Case &c : cases) {
        QStringList questions;
        // Answers in place of the user and notes the button captions. It refers to locals of this
        // loop pass, so it must not stay installed after the pass ends.
        const auto previous = shell::setDialogAnswerer([&](const shell::DialogRequest &r) {
            questions << r.captions.join(QLatin1Char('/'));
            return c.answer;
        });
        RecordingFormset set;
        set.result = c.saveOk;
        RecordingForm form;
        form.setFormset(&set);
        form.setCdatasource(QStringLiteral("K"));
        form.setLupdated(true);
        form.exectask(QStringLiteral("EXIT"));
        // Restored before the assertion below, because a failing ASSERT returns from the test at
        // once and would leave the answerer pointing at dead locals.
        shell::setDialogAnswerer(previous);
        ASSERT_EQ(questions.size(), 1) << c.answer;
        EXPECT_EQ(str(questions.front()), "Spremi/Odbaci promjene/Ostani u prozoru");
        EXPECT_EQ(str(set.log), std::string(c.formsetLog)) << c.answer;
        EXPECT_EQ(form.lupdated(), c.stillChanged) << c.answer;
    }
    // Without unsaved changes nothing is asked.
    int asked = 0;
    // Counts the questions, so any dialog at all makes the check below fail.
    const auto previous = shell::setDialogAnswerer([&](const shell::DialogRequest &) { return ++asked; });
    RecordingForm form;
    form.exectask(QStringLiteral("EXIT"));
    shell::setDialogAnswerer(previous);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(form.isReleased());
}

TEST(StandardFormPrint, WithoutThePrintManagerTheUserIsToldAndThePrintFails)
{
    RecordingForm form;
    // An empty list of reports becomes the name DEFAULT in the hooks.
    EXPECT_FALSE(form.printform(QString()));
    EXPECT_EQ(str(form.log), "BeforePrint:DEFAULT | AfterFailPrint:DEFAULT");
    ASSERT_EQ(form.messages.size(), 1);
    EXPECT_EQ(str(form.messages.front()), "Ispis još nije dostupan.");

    // A print manager that registers itself is shown; the next print brings it back.
    int opened = 0;
    RecordingForm *manager = nullptr;
    // The opener gets the start rows and passes them to init, which is how the new window lands in
    // the caller's oPrintObject slot. It captures locals by reference and is therefore emptied
    // before the test ends.
    forms::StandardForm::setPrintManagerOpener([&](const std::vector<ParamRow> &rows) {
        ++opened;
        manager = new RecordingForm;
        // Starts the manager hidden, so the later isShown check proves that printform itself
        // brought it up.
        manager->properties().setValue(QStringLiteral("startmode"), Value::text(QStringLiteral("STEALTH")));
        manager->init(rows);
    });
    form.log.clear();
    EXPECT_TRUE(form.printform(QStringLiteral("R1;R2")));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(form.properties().object(QStringLiteral("oPrintObject")), manager);
    EXPECT_EQ(str(manager->properties().text(QStringLiteral("cObrasci"))), "R1;R2");
    EXPECT_TRUE(manager->isShown());
    manager->setLupdated(false);
    manager->properties().setValue(QStringLiteral("startmode"), Value::text(QStringLiteral("STEALTH")));
    // Applies the hidden start mode again. The second print must then show the existing manager,
    // and the opener count stays at 1.
    manager->setstartmode();
    EXPECT_TRUE(form.printform(QString()));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(manager->isShown());
    forms::StandardForm::setPrintManagerOpener({});
    // Release ends the window and empties the caller's slot but does not free the object, so the
    // test still has to delete it.
    manager->release();
    EXPECT_EQ(form.properties().object(QStringLiteral("oPrintObject")), nullptr);
    delete manager;
}

TEST(StandardFormStart, StartProtocolAppliesParametersShowsAndRegistersWithTheCaller)
{
    struct Case {
        const char *linkMode;
        const char *slot;
        const char *startMode;
        bool shown;
    };
    // The link mode picks the slot in the caller whatever its letter case, and an unknown mode
    // such as "OTHER" gets none. Of the start modes here STEALTH alone hides the window; an empty
    // or unknown one, such as "x", shows it.
    const Case cases[] = {
        {"linked", "oLinkedObject", "", true},        {"LOOKUP", "oLookUpObject", "VISIBLE", true},
        {"Print", "oPrintObject", "STEALTH", false},  {"search", "oSearchObject", "x", true},
        {"UNDERLAY", "oUnderlayObject", "", true},    {"OTHER", "", "", true},
    };
    for (const Case &c : cases) {
        RecordingForm caller;
        auto child = std::make_unique<RecordingForm>();
        std::vector<ParamRow> rows = forms::controlArray();
        forms::setControlRow(rows, QStringLiteral("Caller_ID"), &caller);
        forms::setControlRow(rows, QStringLiteral("cLinkMode"), Value::text(QString::fromLatin1(c.linkMode)));
        forms::setControlRow(rows, QStringLiteral("StartMode"), Value::text(QString::fromLatin1(c.startMode)));
        forms::setControlRow(rows, QStringLiteral("nBroj"), Value::number(7));
        child->init(rows);
        // The four start sections run in a fixed order. The second already sees the start mode,
        // and by the third the window has been shown or kept hidden, so code in these sections can
        // rely on that.
        EXPECT_EQ(str(child->log), "initsect1: | initsect2:" + std::string(c.startMode) + " | initsect3:" +
                                       (c.shown ? "shown" : "hidden") + " | initsect4:")
            << c.linkMode;
        // Rows the start protocol has no use for become properties of the form, and their names
        // match in any letter case: nBroj is read back as NBROJ.
        EXPECT_EQ(child->properties().value(QStringLiteral("NBROJ")).toNumber(), 7);
        EXPECT_EQ(child->isShown(), c.shown) << c.linkMode;
        if (*c.slot) {
            EXPECT_EQ(caller.properties().object(QString::fromLatin1(c.slot)), child.get()) << c.linkMode;
            child->release();
            // The slot stays as a property after the child's release and just holds no object, so
            // has() is true while object() is null.
            EXPECT_TRUE(caller.properties().has(QString::fromLatin1(c.slot)));
            EXPECT_EQ(caller.properties().object(QString::fromLatin1(c.slot)), nullptr) << c.linkMode;
        } else {
            EXPECT_FALSE(caller.properties().has(QStringLiteral("oOtherObject")));
        }
    }
}

TEST(StandardFormStart, AFormThatEndsEmptiesItsCallersSlotOnlyWhileTheSlotHoldsIt)
{
    RecordingForm caller;
    std::vector<ParamRow> rows = forms::controlArray();
    forms::setControlRow(rows, QStringLiteral("Caller_ID"), &caller);
    forms::setControlRow(rows, QStringLiteral("cLinkMode"), Value::text(QStringLiteral("LINKED")));
    auto first = std::make_unique<RecordingForm>();
    first->init(rows);
    auto second = std::make_unique<RecordingForm>();
    second->init(rows);
    // Both children start from the same rows, so the second overwrites the first in the slot. On
    // release a form must compare the slot with itself, or the first one's end would cut off the
    // second.
    ASSERT_EQ(caller.properties().object(QStringLiteral("oLinkedObject")), second.get()) << "the later window took the slot";
    first->release();
    EXPECT_EQ(caller.properties().object(QStringLiteral("oLinkedObject")), second.get()) << "the first one's end leaves it alone";
    second->release();
    EXPECT_EQ(caller.properties().object(QStringLiteral("oLinkedObject")), nullptr);
}

TEST(StandardFormStart, ReleasingTheCallerEndsItsLinkedWindowsAndAMemberStartsQuietly)
{
    RecordingForm caller;
    auto *linked = new RecordingForm;
    std::vector<ParamRow> rows = forms::controlArray();
    forms::setControlRow(rows, QStringLiteral("Caller_ID"), &caller);
    forms::setControlRow(rows, QStringLiteral("cLinkMode"), Value::text(QStringLiteral("LINKED")));
    linked->init(rows);
    // The release passes down to the linked window but does not delete it, so the test frees it
    // afterwards.
    caller.release();
    EXPECT_TRUE(linked->isReleased());
    delete linked;

    RecordingFormset set;
    RecordingForm member;
    // The formset has to be set before init, since membership decides how the form starts: it
    // takes no slot in the caller, keeps no link mode and stays hidden.
    member.setFormset(&set);
    RecordingForm other;
    std::vector<ParamRow> memberRows = forms::controlArray();
    forms::setControlRow(memberRows, QStringLiteral("Caller_ID"), &other);
    forms::setControlRow(memberRows, QStringLiteral("cLinkMode"), Value::text(QStringLiteral("LINKED")));
    member.init(memberRows);
    // Accepts either outcome: the property is missing, or it is there and empty.
    EXPECT_FALSE(member.properties().has(QStringLiteral("cLinkMode")) && !member.cLinkMode().isEmpty());
    EXPECT_EQ(other.properties().object(QStringLiteral("oLinkedObject")), nullptr);
    EXPECT_FALSE(member.isShown());
}

TEST(StandardFormClose, CloseBoxRefusesUnsavedChangesAndMembersDependOnTheirFormset)
{
    RecordingForm lone;
    lone.setLupdated(true);
    // Closing asks nothing here: with unsaved changes it is refused, and once the flag is cleared
    // it is allowed.
    EXPECT_FALSE(lone.queryUnload());
    lone.setLupdated(false);
    EXPECT_TRUE(lone.queryUnload());

    // A member never lets its own window close; it hides instead. The formset is released with it
    // when it has no caller, but stays alive when it has one.
    for (bool hasCaller : {false, true}) {
        RecordingFormset set;
        set.caller = hasCaller;
        RecordingForm member;
        member.setFormset(&set);
        set.members = {&member};
        member.setstartmode();
        EXPECT_FALSE(member.queryUnload());
        EXPECT_FALSE(member.isShown());
        EXPECT_EQ(str(set.log), hasCaller ? "" : "release");
    }
}

TEST(ParseParam, TemplatesExpandInPlaceOverrideAndStopAtCycles)
{
    // VANJSKI includes CVALUTA between two members of its own, SAM includes itself, and PRAZAN
    // holds just a comment line.
    const std::map<QString, QString> stored{
        {QStringLiteral("CVALUTA"), QStringLiteral("cPolje=\"valuta\"\nnSirina=3")},
        {QStringLiteral("VANJSKI"), QStringLiteral("cPrvi=\"v\"\nTEMPLATE=CVALUTA\nnSirina=10")},
        {QStringLiteral("SAM"), QStringLiteral("TEMPLATE=SAM\ncSam=\"da\"")},
        {QStringLiteral("PRAZAN"), QStringLiteral("; samo komentar")},
    };
    int reads = 0;
    // Looks the name up exactly as given and returns no value for an unknown one, so "cvaluta"
    // does not find CVALUTA.
    const forms::TemplateReader reader = [&](const QString &name) -> std::optional<QString> {
        ++reads;
        const auto it = stored.find(name);
        return it == stored.end() ? std::nullopt : std::optional<QString>(it->second);
    };
    struct Case {
        std::vector<std::pair<const char *, Value>> rows;
        std::map<QString, QString> expected; ///< member → value text; "-" for absent
    };
    // A template expands where its row stands and the later value wins: nSirina=1 before CVALUTA
    // ends as 3, after it as 1. In VANJSKI the nested 3 is overridden by the 10 that follows. The
    // inner SAM is skipped but cSam is still set. Rows after a nameless row or an empty template
    // are still applied.
    const Case cases[] = {
        {{{"TEMPLATE", Value::text("CVALUTA")}}, {{"cPolje", "valuta"}, {"nSirina", "3"}, {"TEMPLATE", "-"}}},
        {{{"template", Value::text("cvaluta")}}, {{"cPolje", "-"}}},
        {{{"nSirina", Value::number(1)}, {"TEMPLATE", Value::text("CVALUTA")}}, {{"nSirina", "3"}}},
        {{{"TEMPLATE", Value::text("CVALUTA")}, {"NSIRINA", Value::number(1)}}, {{"nSirina", "1"}}},
        {{{"TEMPLATE", Value::text("VANJSKI")}}, {{"cPrvi", "v"}, {"cPolje", "valuta"}, {"nSirina", "10"}}},
        {{{"TEMPLATE", Value::text("SAM")}}, {{"cSam", "da"}}},
        {{{"", Value::text("x")}, {"TEMPLATE", Value::text("PRAZAN")}, {"cZadnji", Value::text("z")}}, {{"cZadnji", "z"}}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        forms::Properties target;
        std::vector<ParamRow> rows;
        for (const auto &[name, value] : cases[i].rows) rows.push_back(ParamRow{QString::fromLatin1(name), value, nullptr});
        forms::parseparam(target, rows, reader);
        for (const auto &[name, want] : cases[i].expected) {
            if (want == QLatin1String("-"))
                EXPECT_FALSE(target.has(name)) << i << " " << str(name);
            else
                EXPECT_EQ(str(engine::valueText(target.value(name))), str(want)) << i << " " << str(name);
        }
    }
    // Guards against a pass in which the templates were never read.
    EXPECT_GT(reads, 0);
}

TEST(AliasLists, ItemsSplitAtSemicolonsAndLineBreaks)
{
    struct Case {
        const char *list;
        int item;
        std::optional<const char *> want;
    };
    // Items count from 1, and 0 also gives the first. Past the end there is no value, which
    // differs from the empty item between two semicolons. Items are trimmed, and "\r\n" counts as
    // one break, so B is item 2 and not 3.
    const Case cases[] = {{"A;B", 3, std::nullopt}, {"A;B", 0, "A"}, {"A; B ", 2, "B"}, {"A;;B", 2, ""}, {"A\r\nB", 2, "B"}};
    for (const Case &c : cases) {
        const auto got = forms::getitem(QString::fromLatin1(c.list), c.item);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.list << c.item;
        if (got) {
            EXPECT_EQ(str(*got), std::string(*c.want));
        }
    }
    // A position given as text is not converted: "2" yields the first item.
    EXPECT_EQ(str(*forms::getitem(QStringLiteral("A;B"), Value::text("2"))), "A");
    // With no list and an empty data source the result is one empty name, not an empty list, so a
    // loop over it still runs once.
    EXPECT_EQ(forms::wrapperAliasList(std::nullopt, QString()), QStringList{QString()});
    EXPECT_EQ(forms::wrapperAliasList(std::nullopt, QStringLiteral(" a \nb")), (QStringList{"a", "b"}));
    EXPECT_EQ(forms::wrapperAliasList(QStringLiteral("x"), QStringLiteral("a")), QStringList{"x"});
}

TEST(FormKeys, FunctionKeysCountOnlyWithoutModifiers)
{
    using forms::FormKey;
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        FormKey want;
    };
    // The keypad modifier does not count as one, so F7 with it still searches, while Shift, Ctrl
    // or Alt hands the key on as Inherited. F3 gives Nothing, a result separate from Inherited.
    const Case cases[] = {
        {Qt::Key_F2, Qt::NoModifier, FormKey::Print},     {Qt::Key_F2, Qt::ShiftModifier, FormKey::Inherited},
        {Qt::Key_F5, Qt::NoModifier, FormKey::Lookup},    {Qt::Key_F5, Qt::ControlModifier, FormKey::Inherited},
        {Qt::Key_F7, Qt::KeypadModifier, FormKey::Search}, {Qt::Key_F7, Qt::AltModifier, FormKey::Inherited},
        {Qt::Key_F3, Qt::NoModifier, FormKey::Nothing},   {Qt::Key_F4, Qt::NoModifier, FormKey::Template},
        {Qt::Key_F8, Qt::NoModifier, FormKey::FindNext},  {Qt::Key_F1, Qt::NoModifier, FormKey::Inherited},
        {Qt::Key_A, Qt::NoModifier, FormKey::Inherited},  {Qt::Key_Escape, Qt::NoModifier, FormKey::Escape},
    };
    for (const Case &c : cases) EXPECT_EQ(forms::formKeyAction(c.key, c.mods), c.want) << c.key;
}

TEST(StandardFormArea, MovedWindowsKeepInsideTheUsableLeftAndTopEdges)
{
    shell::oenv().nuileft = 40;
    shell::oenv().nuitop = 30;
    // Each coordinate is raised to its edge on its own: x goes from 10 to 40 while y stays at 100.
    // There is no limit on the far side, so 5000 is kept.
    EXPECT_EQ(forms::StandardForm::keepInsideUsableArea(QPoint(10, 100)), QPoint(40, 100));
    EXPECT_EQ(forms::StandardForm::keepInsideUsableArea(QPoint(5000, 5)), QPoint(5000, 30));
    // The settings are shared, so they go back to 0 for the tests that run later.
    shell::oenv().nuileft = 0;
    shell::oenv().nuitop = 0;
}

} // namespace
