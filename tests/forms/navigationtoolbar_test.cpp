/*
 * Runs the navigation toolbar inside a shown main window with an MDI area and reads the effect of
 * each click from a log. In a fixture form, the formset, the refresh hook and the text box share
 * one log, so the position of an entry tells whether validation, task or refresh came first. The
 * form tests activate a sub-window, clear its log where earlier entries would disturb the check,
 * trigger actions by object name and then compare. The remaining tests check order, pictures,
 * registration with the dashboard and the state without a form.
 */
#include "recordingform.h"
#include "validatingedit.h"

#include "forms/navigationtoolbar.h"
#include "forms/standardformwidget.h"
#include "forms/taskbuttons.h"
#include "shell/classregistry.h"
#include "shell/commandregistry.h"
#include "shell/dashboard.h"
#include "shell/dashboardbuilder.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QDir>
#include <QHash>
#include <QStyle>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

std::string str(const QStringList &l) { return l.join(QStringLiteral(" | ")).toStdString(); }

/// A recording form that also logs its refreshes.
class TrackedForm : public RecordingForm {
public:
    // Has to be set before the first refresh, because the hook dereferences it unchecked. It is
    // separate from the log inherited from RecordingForm, where the other hooks keep writing.
    QStringList *tasks = nullptr;
    bool BeforeRefresh() override
    {
        *tasks << QStringLiteral("refresh");
        return true;
    }
};

/// One fixture form in an MDI sub-window: a member of a recording formset (so every task
/// leaves a trace) with a validating text box.
struct FixtureForm {
    RecordingFormset formset;
    TrackedForm *form = new TrackedForm;
    forms::StandardFormWidget *widget = new forms::StandardFormWidget(form);
    ValidatingEdit *edit = new ValidatingEdit;
    // Deleted by hand in the destructor, so a fixture form must be declared after its MainFixture.
    // In the other order the MDI area would delete the sub-window first and the destructor would
    // delete it again.
    QMdiSubWindow *sub = nullptr;

    FixtureForm(QMdiArea &area, const QString &caption)
    {
        // Form and text box both write into the formset's log, which puts "Valid", the task and
        // "refresh" into one sequence.
        form->tasks = &formset.log;
        edit->log = &formset.log;
        form->setFormset(&formset);
        // This name turns up in the traces, as in "saveform(zaglavlje)" or
        // "zaglavlje.ndatamanmode=1".
        form->setCdatasource(QStringLiteral("zaglavlje"));
        form->setCaption(caption);
        (new QVBoxLayout(widget))->addWidget(edit);
        // The sub-window takes over the widget, and the layout has already made the text box a
        // child of that widget, so deleting the sub-window frees both.
        sub = area.addSubWindow(widget);
        sub->show();
    }
    ~FixtureForm() { delete sub; } // the window goes before the formset it hands tasks to
};

/// The main window with the MDI area, a side dock and the navigation toolbar.
struct MainFixture {
    QMainWindow main;
    QMdiArea *area = new QMdiArea;
    QDockWidget *dock = new QDockWidget(QStringLiteral("navigator"));
    QPushButton *dockButton = new QPushButton(QStringLiteral("mapa"));
    // Needs the main window as parent, so it must stay declared after it.
    forms::NavigationToolbar *toolbar = new forms::NavigationToolbar(&main);

    MainFixture()
    {
        main.setCentralWidget(area);
        dock->setWidget(dockButton);
        main.addDockWidget(Qt::LeftDockWidgetArea, dock);
        main.addToolBar(Qt::TopToolBarArea, toolbar);
        main.resize(900, 600);
        main.show();
        // Qt reports a focus widget only while one of the application's windows is active; without
        // this and the event pass, the focus checks in the tests would see null.
        QApplication::setActiveWindow(&main);
        QApplication::processEvents();
    }
    void activate(FixtureForm &f)
    {
        area->setActiveSubWindow(f.sub);
        f.edit->setFocus();
        // Delivers the pending activation and focus events now, so that entries they cause are in
        // the logs before a test clears them.
        QApplication::processEvents();
    }
    void click(const QString &member)
    {
        QAction *action = toolbar->findChild<QAction *>(member);
        // A fatal assertion in a helper leaves only the helper; the calling test goes on after a
        // missing action.
        ASSERT_NE(action, nullptr) << member.toStdString();
        action->trigger();
    }
};

TEST(NavigationToolbar, MembersAreInToolbarOrder)
{
    MainFixture f;
    QStringList names;
    for (QAction *a : f.toolbar->actions())
        names << a->objectName();
    EXPECT_EQ(str(names), "Xsepstd1 | cmdNew | cmdedit | cmdSave | cmdUndo | cmdDelete | sep1 | cmdFind | "
                          "cmdfirst | cmdBack | cmdNext | cmdLast | sep2 | Xsepstd2");
    EXPECT_EQ(f.toolbar->windowTitle(), "Navigation");
    for (QAction *a : f.toolbar->actions())
        if (QWidget *w = f.toolbar->widgetForAction(a); w && !a->isSeparator()) {
            // Checked on the button widget itself, because click() triggers the action without a
            // mouse press and would not show a button that takes the focus.
            EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << a->objectName().toStdString();
        }
}

// Without the installation's pictures every button shows the style's standard picture of its
// task, exactly as the style draws it at the toolbar's size, enabled and disabled.
TEST(NavigationToolbar, ButtonsWithoutInstalledPicturesShowTheStylesStandardIcons)
{
    MainFixture f;
    ASSERT_FALSE(QDir(forms::NavigationToolbar::pictureFolder()).exists());
    const QHash<QString, QStyle::StandardPixmap> expected{
        {"cmdNew", QStyle::SP_FileIcon},           {"cmdedit", QStyle::SP_DialogOpenButton},
        {"cmdSave", QStyle::SP_DialogSaveButton},  {"cmdUndo", QStyle::SP_DialogResetButton},
        {"cmdDelete", QStyle::SP_TrashIcon},       {"cmdFind", QStyle::SP_FileDialogContentsView},
        {"cmdfirst", QStyle::SP_MediaSkipBackward}, {"cmdBack", QStyle::SP_ArrowLeft},
        {"cmdNext", QStyle::SP_ArrowRight},        {"cmdLast", QStyle::SP_MediaSkipForward},
    };
    const QSize size = f.toolbar->iconSize();
    int buttons = 0;
    for (QAction *a : f.toolbar->actions()) {
        if (a->isSeparator()) continue;
        ++buttons;
        SCOPED_TRACE(a->objectName().toStdString());
        ASSERT_TRUE(expected.contains(a->objectName()));
        const QIcon standard = f.toolbar->style()->standardIcon(expected.value(a->objectName()));
        // A null icon gives null images, and two null images compare equal, so the comparison
        // below could pass without any picture.
        ASSERT_FALSE(a->icon().isNull());
        // Icons have no useful equality, so the rendered images are compared; the fixed ratio of
        // 1.0 keeps their size independent of the screen.
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
            EXPECT_EQ(a->icon().pixmap(size, 1.0, mode).toImage(), standard.pixmap(size, 1.0, mode).toImage());
    }
    // The lookup above rejects unknown buttons; this count catches a missing one.
    EXPECT_EQ(buttons, expected.size());
}

TEST(NavigationToolbar, EachButtonDrivesOnlyTheActiveFormInItsOrder)
{
    // member, its task, the trace the task leaves on the form, validates first, refreshes after
    struct Case {
        const char *member;
        const char *task;
        // Matched as a prefix: "add(" finds "add(zaglavlje)". The move tasks are logged by their
        // bare names.
        const char *trace;
        bool validates;
        bool refreshes;
    };
    const Case cases[] = {
        {"cmdNew", "NEW", "add(", false, false},
        {"cmdedit", "EDIT", "zaglavlje.ndatamanmode=1", true, false},
        {"cmdSave", "SAVE", "saveform(", true, false},
        {"cmdUndo", "REVERT", "revertform(", true, false},
        {"cmdDelete", "DELETE", "deleteform(", true, false},
        {"cmdfirst", "MOVEFIRST", "MOVEFIRST", false, false},
        {"cmdBack", "MOVEPREV", "MOVEPREV", false, true},
        {"cmdNext", "MOVENEXT", "MOVENEXT", false, true},
        {"cmdLast", "MOVELAST", "MOVELAST", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        MainFixture f;
        FixtureForm first(*f.area, QStringLiteral("Prvi"));
        FixtureForm second(*f.area, QStringLiteral("Drugi"));
        // Both forms are activated in turn, which proves that each text box can take the focus
        // before the click is judged.
        f.activate(second);
        ASSERT_EQ(QApplication::focusWidget(), second.edit);
        f.activate(first);
        ASSERT_EQ(QApplication::focusWidget(), first.edit);
        first.formset.log.clear();
        second.formset.log.clear();

        f.click(QString::fromLatin1(c.member));

        const QStringList &log = first.formset.log;
        EXPECT_TRUE(second.formset.log.isEmpty()) << str(second.formset.log);
        int traceAt = -1;
        for (int i = 0; i < log.size(); ++i)
            if (traceAt < 0 && log[i].startsWith(QString::fromLatin1(c.trace))) traceAt = i;
        ASSERT_GE(traceAt, 0) << str(log);
        // Index 0 means that validation came before everything else, and the count below rules out
        // a second one. For cmdSave the log starts with "Valid" and "saveform(" follows later.
        EXPECT_EQ(log.indexOf("Valid"), c.validates ? 0 : -1) << str(log);
        EXPECT_EQ(log.count("Valid"), c.validates ? 1 : 0) << str(log);
        // The toolbar leaves the focus where it was.
        EXPECT_EQ(QApplication::focusWidget(), first.edit);
        // Some tasks refresh the form themselves: the toolbar adds one refresh, after the task,
        // exactly for the buttons that ask for it.
        QStringList alone;
        {
            // Runs the same task directly on a third form to learn how many refreshes it causes by
            // itself. If that is one, cmdNext must show two and cmdSave one. It comes after the
            // focus check because showing another sub-window can move the focus.
            FixtureForm baseline(*f.area, QStringLiteral("Treci"));
            baseline.formset.log.clear();
            baseline.form->exectask(QString::fromLatin1(c.task));
            alone = baseline.formset.log;
        }
        EXPECT_EQ(log.count("refresh"), alone.count("refresh") + (c.refreshes ? 1 : 0)) << str(log);
        if (c.refreshes) {
            EXPECT_EQ(log.last(), "refresh") << str(log);
        }
    }
}

TEST(NavigationToolbar, FollowsTheActiveWindowOnEveryClick)
{
    MainFixture f;
    FixtureForm first(*f.area, QStringLiteral("Prvi"));
    FixtureForm second(*f.area, QStringLiteral("Drugi"));
    f.activate(first);
    f.click("cmdSave");
    f.activate(second);
    f.click("cmdSave");
    // Counts one entry instead of comparing the whole log, since this test doesn't clear what
    // activation leaves there.
    EXPECT_EQ(first.formset.log.count("saveform(zaglavlje)"), 1) << str(first.formset.log);
    EXPECT_EQ(second.formset.log.count("saveform(zaglavlje)"), 1) << str(second.formset.log);
}

TEST(NavigationToolbar, NothingHappensWithoutAnActiveStandardForm)
{
    // Includes cmdFind, which has no row in the table of the task test.
    const char *members[] = {"cmdNew", "cmdedit", "cmdSave", "cmdUndo", "cmdDelete", "cmdFind",
                             "cmdfirst", "cmdBack", "cmdNext", "cmdLast"};
    {
        MainFixture f; // no window open
        for (const char *m : members)
            f.click(m);
        EXPECT_EQ(f.toolbar->activeForm(), nullptr);
    }
    {
        // The side navigator has the focus.
        MainFixture f;
        FixtureForm form(*f.area, QStringLiteral("Prvi"));
        f.activate(form);
        form.formset.log.clear();
        // Only the keyboard focus moves to the dock; no other sub-window is activated. Having been
        // the last active sub-window must therefore not be enough to receive a task.
        f.dockButton->setFocus();
        QApplication::processEvents();
        for (const char *m : members)
            f.click(m);
        EXPECT_TRUE(form.formset.log.isEmpty()) << str(form.formset.log);
    }
    {
        // The active sub-window holds a window of another kind.
        MainFixture f;
        FixtureForm form(*f.area, QStringLiteral("Prvi"));
        // The fixture form stays open beside this plain widget, so the toolbar must not fall back
        // to it.
        QMdiSubWindow *other = f.area->addSubWindow(new QWidget);
        other->show();
        f.area->setActiveSubWindow(other);
        QApplication::processEvents();
        form.formset.log.clear();
        for (const char *m : members)
            f.click(m);
        EXPECT_TRUE(form.formset.log.isEmpty()) << str(form.formset.log);
    }
}

TEST(NavigationToolbar, RegisteredClassIsDockedByTheDashboard)
{
    // The registry is reached through static calls and outlives the test. Removing the class first
    // makes the registration below the one that counts, and removing it at the end leaves nothing
    // for other tests.
    shell::ClassRegistry::remove("genclass", "xtbrstdmanagednav");
    forms::registerNavigationToolbar();
    shell::DashboardDef def;
    def.toolbars.push_back({QStringLiteral("navtoolbar")});
    shell::CommandRegistry commands;
    QMainWindow main;
    shell::Dashboard *dashboard = shell::buildDashboard(&main, def, commands);
    ASSERT_NE(dashboard, nullptr);
    auto *toolbar = main.findChild<forms::NavigationToolbar *>("navtoolbar");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(dashboard->member("navtoolbar"), toolbar);
    EXPECT_EQ(main.toolBarArea(toolbar), Qt::TopToolBarArea);
    // Ten buttons and four separators.
    EXPECT_EQ(toolbar->actions().size(), 14);
    shell::ClassRegistry::remove("genclass", "xtbrstdmanagednav");
}

TEST(ManagedToolbar, SetdatasessionDisablesWithoutAnActiveForm)
{
    MainFixture f;
    f.toolbar->setdatasession();
    // Separators are included in this check, not just the buttons.
    for (QAction *a : f.toolbar->actions())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

} // namespace
