/*
 * Exercises how components nested in Qt widgets talk through their parents and children. Changes,
 * notes, tasks, moves and questions climb from a control or container to a fake controller, which
 * records what arrives; clearing the changed status, refreshing and notes to children run down the
 * same tree. Links between objects lie across it and are emptied on release, either all of them or
 * those to one object. Tests use the shared Tree or build a smaller one, start a call at some
 * level and compare what the ends recorded. The last test covers a button's guard against a second
 * click.
 */
#include "treefakes.h"

#include "component/xcgrstd2.h"
#include "component/xcmdstd2.h"
#include "component/xcntstd2.h"
#include "component/xpagstd2.h"
#include "component/xpgfstd2.h"

#include <QTabBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using comptest::FakeController;
using comptest::FakeGrid;
using comptest::FakeTextBox;
using comptest::Recorder;
using component::ParamObject;
using engine::Value;

namespace {

const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);

/// controller → page frame → two pages; the first holds a container that holds a text box.
struct Tree {
    // Members are initialised in the order they are declared, so the controller must stand above
    // the frame, whose initialiser takes its address. The raw pointers are not deleted here: Qt
    // parents own the widgets.
    FakeController controller;
    component::xpgfstd2 *frame = new component::xpgfstd2(&controller);
    component::xpagstd2 *first = new component::xpagstd2;
    component::xpagstd2 *second = new component::xpagstd2;
    component::xcntstd2 *box = nullptr;
    FakeTextBox *field = nullptr;

    Tree()
    {
        // The pages are created without a parent; addTab hands them to the tab widget, which puts
        // them into its internal stack. A page's direct Qt parent is therefore not the frame, and
        // climbing has to pass over it.
        frame->addTab(first, QStringLiteral("Prva"));
        frame->addTab(second, QStringLiteral("Druga"));
        // A layout's holder widget stands between the page and the container.
        auto *holder = new QWidget(first);
        box = new component::xcntstd2(holder);
        field = new FakeTextBox(box);
        controller.show();
    }
    QColor tabColor(component::xpagstd2 *page) const { return frame->tabBar()->tabTextColor(frame->indexOf(page)); }
};

} // namespace

TEST(TreeStatusTest, AChangeClimbsToTheControllerColouringContainersAndPageTabs)
{
    Tree t;
    t.field->userChanged();
    EXPECT_EQ(t.controller.statusSender, t.field) << "the controller learns which field changed";
    EXPECT_TRUE(t.controller.updated);
    EXPECT_TRUE(t.frame->lupdated());
    EXPECT_TRUE(t.first->lupdated());
    EXPECT_TRUE(t.box->lupdated());
    EXPECT_FALSE(t.second->lupdated());
    EXPECT_EQ(t.box->textColor(), kBlue);
    EXPECT_EQ(t.tabColor(t.first), kBlue);
    EXPECT_NE(t.tabColor(t.second), kBlue);

    // The controller clears the tree after a save: everything below is unchanged and black.
    t.frame->setupdatedstatus(false, &t.controller);
    EXPECT_FALSE(t.frame->lupdated());
    EXPECT_FALSE(t.first->lupdated());
    EXPECT_FALSE(t.box->lupdated());
    EXPECT_FALSE(t.field->lupdated()) << "the false status reaches the field controls";
    EXPECT_EQ(t.box->textColor(), kBlack);
    EXPECT_EQ(t.tabColor(t.first), kBlack);
    EXPECT_EQ(t.tabColor(t.second), kBlack);
}

TEST(TreeStatusTest, TheDecoratorMarksAndColoursTheObjectItDecorates)
{
    FakeController controller;
    auto *frame = new component::xpgfstd2(&controller);
    auto *page = new comptest::DecoratedPage;
    frame->addTab(page, QStringLiteral("Stavke"));
    auto *field = new FakeTextBox(page);

    field->userChanged();
    EXPECT_TRUE(page->lupdated());
    EXPECT_EQ(page->color, kBlue);
    EXPECT_TRUE(frame->lupdated());
    EXPECT_EQ(controller.statusSender, field);

    frame->setupdatedstatus(false, &controller);
    EXPECT_FALSE(page->lupdated());
    EXPECT_EQ(page->color, kBlack);
    EXPECT_FALSE(field->lupdated());
}

TEST(TreeNotesTest, NotesClimbToTheControllerAndDescendToEveryMember)
{
    Tree t;
    auto *recorder = new Recorder(t.box);
    auto *onSecond = new Recorder(t.second);
    auto para = ParamObject::create();
    para->set(QStringLiteral("alias"), Value::text(QStringLiteral("ca__osobe")));

    t.box->notifyparent(recorder, component::notename::ROWCHANGE, para);
    ASSERT_EQ(t.controller.notes.size(), 1u);
    EXPECT_EQ(t.controller.notes[0].sender, recorder) << "the sender is passed on unchanged";
    EXPECT_EQ(t.controller.notes[0].note, component::notename::ROWCHANGE);

    t.frame->notifychildren(&t.controller, component::notename::RELOAD_START, nullptr);
    // Exactly one entry: the ROWCHANGE that climbed earlier was not sent back down to the members.
    EXPECT_EQ(recorder->notes, QStringList{component::notename::RELOAD_START});
    EXPECT_EQ(onSecond->notes, QStringList{component::notename::RELOAD_START});
}

TEST(TreeNotesTest, TheDecoratorReachesTheChildrenOfTheDecoratedPage)
{
    auto *page = new comptest::DecoratedPage;
    auto *onPage = new Recorder(page);
    // This recorder hangs from the decorator itself. It must stay empty, which shows that the
    // descent walks the page's children and not the decorator's own.
    auto *onDecorator = new comptest::NoteRecorder(page->fndecorator);
    page->notifychildren(nullptr, component::notename::RELOAD_DONE, nullptr);
    EXPECT_EQ(onPage->notes, QStringList{component::notename::RELOAD_DONE});
    EXPECT_TRUE(onDecorator->notes.isEmpty());
    delete page;
}

// The alias comes from the focused control: a grid gives its recordSource whole, a text box the
// part of controlSource before the dot, so ca__drzave.naziv gives ca__drzave and naziv alone gives
// an empty alias. Letter case is kept.
TEST(TreeTaskTest, ATaskByNameAloneCarriesTheAliasOfTheFocusedControl)
{
    Tree t;
    auto *grid = new FakeGrid(t.second);
    grid->recordSource = QStringLiteral("CA__DRZAVE");
    auto *bound = new FakeTextBox(t.first);
    bound->controlSource = QStringLiteral("ca__drzave.naziv");
    auto *bare = new FakeTextBox(t.box);
    bare->controlSource = QStringLiteral("naziv");
    for (QWidget *w : {static_cast<QWidget *>(grid), static_cast<QWidget *>(bound), static_cast<QWidget *>(bare)}) w->show();

    struct Case {
        const char *name;
        QWidget *focus;
        component::TreeTasks *from;
        QString alias;
    } cases[] = {
        {"grid", grid, t.second, QStringLiteral("CA__DRZAVE")},
        {"bound text box", bound, t.first, QStringLiteral("ca__drzave")},
        {"bare field name", bare, t.box, QString()},
        {"no focused control", nullptr, t.first, QString()},
    };
    for (const Case &c : cases) {
        // The case without focus has to undo what the case before it left behind: bare lies inside
        // the first page and is still its focusWidget.
        if (c.focus) c.focus->setFocus();
        else if (QWidget *f = t.first->focusWidget()) f->clearFocus();
        // Emptied so that the ASSERT below proves this call delivered an object, not that the case
        // before it did.
        t.controller.params.reset();
        c.from->exectask(QStringLiteral("save"));
        EXPECT_EQ(t.controller.task, QStringLiteral("save")) << c.name << ": the name goes on as written";
        ASSERT_TRUE(t.controller.params) << c.name;
        // The size tells an empty alias from a missing one, which the text alone may not: Alias is
        // sent even when nothing names a source.
        EXPECT_EQ(t.controller.params->size(), 1) << c.name;
        EXPECT_EQ(t.controller.params->value(QStringLiteral("Alias")).toText(), c.alias) << c.name;
    }

    // The grid has a source to offer, so the empty parameters that follow are the frame's doing
    // and not for lack of focus.
    grid->setFocus();
    t.frame->exectask(QStringLiteral("SAVE"));
    ASSERT_TRUE(t.controller.params);
    EXPECT_TRUE(t.controller.params->isEmpty()) << "a page frame sends a taskparams without members";

    auto given = ParamObject::create();
    given->set(QStringLiteral("objid"), Value::integer(4));
    t.second->exectask(QStringLiteral("EDIT"), given);
    EXPECT_EQ(t.controller.params, given) << "a caller's taskparams reaches the controller unchanged";
    EXPECT_FALSE(given->has(QStringLiteral("Alias")));
}

TEST(TreeDataTest, MovesAndQuestionsGoToTheParentChkisuniqueOnlyWhenItAnswers)
{
    Tree t;
    EXPECT_TRUE(t.box->movenext(QStringLiteral("ca__osobe")));
    EXPECT_TRUE(t.first->moveinchildren(QStringLiteral("ca__osobe"), QStringLiteral("F")));
    // The fake answers with the name of the property it was asked for, so the text shows that the
    // reply came back down through the levels.
    EXPECT_EQ(t.box->getdatasourceprop(QStringLiteral("ca__osobe"), QStringLiteral("datamanmode")).toText(), QStringLiteral("datamanmode"));
    EXPECT_EQ(t.controller.moves, (QStringList{QStringLiteral("movenext:ca__osobe"), QStringLiteral("moveinchildren:ca__osobe"),
                                               QStringLiteral("getdatasourceprop:ca__osobe")}));

    const ParamObject search;
    t.controller.unique = true;
    EXPECT_TRUE(t.box->chkisunique(search));
    t.controller.unique = false;
    EXPECT_FALSE(t.box->chkisunique(search));

    // Under a command group, which does not answer it, and with no parent at all: false.
    component::xcgrstd2 group;
    auto *inGroup = new component::xcntstd2(&group);
    EXPECT_FALSE(inGroup->chkisunique(search));
    component::xcntstd2 alone;
    EXPECT_FALSE(alone.chkisunique(search));
    EXPECT_FALSE(alone.movefirst(QStringLiteral("x"))) << "a move without a parent is a fault the container takes silently";
}

TEST(TreeLinksTest, ReleaseWithoutArgumentDropsTheCallerAndEmptiesEveryLink)
{
    Tree t;
    Recorder linked;
    Recorder other;
    Recorder lookup;
    // The controller opened the page as its "edit" component.
    t.controller.links.set(QStringLiteral("edit"), {QStringLiteral("edit"), t.first, {}});
    // The two links belong together: the caller link carries the name edit, the key under which
    // the controller holds this page, so the opener's entry can be found from the page's side.
    t.first->linkedobjects().set(component::kCallerLink, {QStringLiteral("edit"), &t.controller, QStringLiteral("callback")});
    t.first->linkedobjects().set(QStringLiteral("data"), {QStringLiteral("data"), &linked, {}});
    t.first->linkedobjects().set(QStringLiteral("print"), {QStringLiteral("print"), &other, {}});
    t.box->linkedobjects().set(QStringLiteral("lookup"), {QStringLiteral("lookup"), &lookup, {}});

    EXPECT_TRUE(t.first->releaselinkedobject());
    ASSERT_NE(t.controller.links.find(QStringLiteral("edit")), nullptr) << "the opener keeps its entry";
    EXPECT_TRUE(t.controller.links.find(QStringLiteral("edit"))->object.isNull());
    // The caller link is removed outright, while data and print keep their entries with an empty
    // object; hence a size of 2.
    EXPECT_EQ(t.first->linkedobjects().find(component::kCallerLink), nullptr);
    ASSERT_EQ(t.first->linkedobjects().size(), 2);
    EXPECT_TRUE(t.first->linkedobjects().find(QStringLiteral("data"))->object.isNull());
    EXPECT_TRUE(t.first->linkedobjects().find(QStringLiteral("print"))->object.isNull());
    EXPECT_EQ(linked.releases, 1) << "the linked object was asked to release its own links";
    EXPECT_EQ(other.releases, 1);
    EXPECT_TRUE(t.box->linkedobjects().find(QStringLiteral("lookup"))->object.isNull()) << "the children released theirs";
    EXPECT_EQ(lookup.releases, 1);
}

TEST(TreeLinksTest, ReleaseOfOneObjectEmptiesOnlyTheEntriesPointingAtIt)
{
    component::xcntstd2 box;
    Recorder a;
    Recorder b;
    box.linkedobjects().set(component::kCallerLink, {QStringLiteral("edit"), &b, {}});
    box.linkedobjects().set(QStringLiteral("one"), {QStringLiteral("one"), &a, {}});
    box.linkedobjects().set(QStringLiteral("two"), {QStringLiteral("two"), &a, {}});
    box.linkedobjects().set(QStringLiteral("three"), {QStringLiteral("three"), &b, {}});

    // Both entries to a are emptied, so the search must not stop at the first match. The caller
    // link survives because it points at b.
    EXPECT_TRUE(box.releaselinkedobject(&a));
    EXPECT_TRUE(box.linkedobjects().find(QStringLiteral("one"))->object.isNull());
    EXPECT_TRUE(box.linkedobjects().find(QStringLiteral("two"))->object.isNull());
    EXPECT_EQ(box.linkedobjects().find(QStringLiteral("three"))->object, &b);
    EXPECT_EQ(box.linkedobjects().find(component::kCallerLink)->object, &b);
    // With an argument only the links are cleared; neither object is asked to release its own,
    // unlike the form without argument.
    EXPECT_EQ(a.releases + b.releases, 0);
}

TEST(TreeRefreshTest, APageFrameRefreshesHiddenPagesToo)
{
    component::xpgfstd2 frame;
    auto *shown = new component::xpagstd2;
    auto *hidden = new component::xpagstd2;
    frame.addTab(shown, QStringLiteral("A"));
    frame.addTab(hidden, QStringLiteral("B"));
    auto *onShown = new Recorder(shown);
    // The recorder sits one level deeper, in a container, so the refresh must go through the
    // hidden page's children as well.
    auto *onHidden = new Recorder(new component::xcntstd2(hidden));
    frame.setCurrentIndex(0);
    frame.show();
    ASSERT_FALSE(hidden->isVisible());
    frame.Refresh();
    EXPECT_EQ(onShown->refreshes, 1);
    EXPECT_EQ(onHidden->refreshes, 1);
}

TEST(ButtonTest, AClickRunsOnclickOnceWhileTheButtonIsUnavailable)
{
    struct Counting : component::xcmdstd2 {
        int runs = 0;
        // Starts as true so that a false afterwards can only come from onclick.
        bool enabledDuring = true;
        void onclick() override
        {
            ++runs;
            enabledDuring = isEnabled();
            // Qt's click() does nothing on a disabled button, so this returns at once. Were the
            // button still enabled, the call would enter onclick again without end.
            click(); // a second click while the first runs
        }
    };
    Counting button;
    button.click();
    EXPECT_EQ(button.runs, 1);
    EXPECT_FALSE(button.enabledDuring);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_TRUE(button.text().isEmpty());

    component::xcmdcbar bar;
    EXPECT_EQ(bar.toolTip(), QStringLiteral("Ovo je command button"));
    EXPECT_FALSE(bar.focusPolicy() & Qt::TabFocus) << "the Tab key passes over a command-bar button";
}
