/*
 * Tests the thin standard controls, the page frame and the report settings without a database.
 * Small helper widgets append to a shared list when one of their slots runs, so the joined list
 * shows both who was called and in what order. The helpers carry Q_OBJECT inside a source file, so
 * the moc output has to be included at the end.
 */
#include "recordingform.h"

#include "engine/datasession.h"
#include "forms/reportform.h"
#include "forms/standardformwidget.h"
#include "forms/stdcontrols.h"

#include <QApplication>
#include <QRadioButton>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

/// A page or control that logs its release.
class Releasing : public QWidget {
    Q_OBJECT
public:
    QStringList *log = nullptr;
    Releasing(const QString &name, QStringList *l, QWidget *parent = nullptr) : QWidget(parent), log(l) { setObjectName(name); }
public slots:
    void releaselinkedobject() { *log << objectName(); }
    void Destroy() { *log << objectName() + ".destroy"; }
};

TEST(StdControls, CaptionsAndDefaults)
{
    forms::StdLabel label;
    forms::StdCheckBox check;
    forms::StdToolbar toolbar;
    forms::StdToolbarButton button;
    forms::StdOptionGroup group;
    EXPECT_EQ(label.text(), "xlblstd");
    EXPECT_EQ(check.text(), "xchk");
    EXPECT_EQ(toolbar.windowTitle(), "xtbrstd");
    EXPECT_EQ(button.text(), "X");
    ASSERT_EQ(group.buttons().size(), 2);
    EXPECT_EQ(group.buttons()[1]->text(), "Op2");
    EXPECT_EQ(group.value(), 1);
    group.buttons()[1]->setChecked(true);
    // Values count from 1 while buttons() counts from 0, so checking buttons()[1] gives 2.
    EXPECT_EQ(group.value(), 2);
    label.setProperty("resizemode", "S");
    EXPECT_EQ(label.property("resizemode").toString(), "S");
}

TEST(StdControls, EveryThinClassButTheControlHasTheResizeSetting)
{
    forms::StdLine line;
    forms::StdShape shape;
    forms::StdSeparator separator;
    forms::StdControl control;
    for (QWidget *w : std::initializer_list<QWidget *>{&line, &shape, &separator})
        EXPECT_EQ(w->property("resizemode").toString(), "") << w->metaObject()->className();
    EXPECT_FALSE(control.property("resizemode").isValid());
    EXPECT_EQ(line.frameShape(), QFrame::HLine);
    EXPECT_EQ(separator.frameShape(), QFrame::VLine);
}

TEST(StdControls, ComboSelectsItsWholeTextOnFocus)
{
    QWidget window;
    auto *other = new forms::StdTextBox(&window);
    auto *combo = new forms::StdComboBox(&window);
    // lineEdit() is null for a combo box that is not editable.
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("Zagreb"));
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
    // Focus starts elsewhere and with nothing selected, so the selection found at the end can only
    // come from the focus change.
    combo->lineEdit()->deselect();
    combo->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(combo->lineEdit()->selectedText(), "Zagreb");
}

TEST(StdPageFrame, ReleasesPagesThenTheirControlsThenItsOwnWindow)
{
    QStringList log;
    forms::StdPageFrame frame;
    auto *first = new Releasing("page1", &log);
    auto *second = new QWidget; // a page without the operation
    frame.addTab(first, "1");
    frame.addTab(second, "2");
    new Releasing("grid1", &log, first);
    new Releasing("text2", &log, second);
    Releasing linked("linked", &log);
    frame.properties().setObject("olinkedobject", &linked);
    // The pages come first, then the controls of both pages, then the linked object. The second
    // page logs nothing, having no such slot, but text2 on it is still reached; the linked object
    // gets Destroy rather than releaselinkedobject.
    frame.releaselinkedobject();
    EXPECT_EQ(log.join(','), "page1,grid1,text2,linked.destroy");
}

/// A page frame that logs its refresh.
class RefreshingFrame : public forms::StdPageFrame {
    Q_OBJECT
public:
    QStringList *log = nullptr;
    RefreshingFrame(const QString &name, QStringList *l, QWidget *parent) : forms::StdPageFrame(parent), log(l)
    {
        setObjectName(name);
    }
public slots:
    void refreshme() { *log << objectName(); }
};

/// Not a page frame, though it has an operation of that name.
class RefreshingWidget : public QWidget {
    Q_OBJECT
public:
    QStringList *log = nullptr;
    RefreshingWidget(QStringList *l, QWidget *parent) : QWidget(parent), log(l) {}
public slots:
    void refreshme() { *log << "widget"; }
};

// A frame must pass two conditions: its type is a page frame and its parent is the window itself.
// The plain widget fails the first and the frame inside the box fails the second, which leaves
// pgf1 and pgf2 in creation order.
TEST(StdPageFrame, RefreshingTheFormRefreshesThePageFramesPlacedDirectlyOnIt)
{
    QStringList log;
    forms::StandardFormWidget window;
    new RefreshingFrame("pgf1", &log, &window);
    new RefreshingWidget(&log, &window);
    auto *box = new QWidget(&window);
    new RefreshingFrame("nested", &log, box);
    new RefreshingFrame("pgf2", &log, &window);
    EXPECT_TRUE(window.form().refreshform());
    EXPECT_EQ(log.join(','), "pgf1,pgf2");
}

TEST(StdPageFrame, ReleasingALinkedStandardFormRunsItsEnd)
{
    forms::StdPageFrame frame;
    RecordingForm caller;
    auto *linked = new RecordingForm;
    // Linking happens from the parameters: given a caller and the mode LINKED, init() enters the
    // form in the caller's oLinkedObject.
    linked->init({{"Caller_ID", engine::Value(), &caller}, {"cLinkMode", engine::Value::text("LINKED")}});
    ASSERT_EQ(caller.properties().object("oLinkedObject"), linked);
    frame.properties().setObject("olinkedobject", linked);
    frame.releaselinkedobject();
    EXPECT_EQ(caller.properties().object("oLinkedObject"), nullptr);
    // Releasing through the frame cleared the caller's slot but did not free the form, so the test
    // still owns it.
    delete linked;
}

TEST(ReportForm, AppliesTheReportEnvironmentToItsSession)
{
    // Starts out different from the expected result in all five fields, so a setting the function
    // left alone would show up.
    engine::SessionSettings settings;
    settings.decimalPoint = '.';
    settings.thousandsSeparator = ',';
    settings.dateFormat = "MM/dd/yy";
    settings.deletedHidden = false;
    settings.exclusiveUse = true;
    forms::applyReportEnvironment(settings);
    EXPECT_EQ(settings.decimalPoint, QChar(','));
    EXPECT_EQ(settings.thousandsSeparator, QChar('.'));
    EXPECT_EQ(settings.dateFormat, "dd.MM.yyyy");
    EXPECT_TRUE(settings.deletedHidden);
    EXPECT_FALSE(settings.exclusiveUse);
}

} // namespace

#include "stdcontrols_test.moc"
