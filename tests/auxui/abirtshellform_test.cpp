/*
 * Creates the shell form four times with the ribbon definition, its result or the command bars
 * changed, and checks that Init() succeeds only when all of them are there. buildRibbon() stands
 * in for a ribbon definition: it fills the tab widget that RibbonForm supplies and records the
 * name it was called with. The definition is set through a static function shared by all forms, so
 * each case sets it before the form is made and puts the old one back after Init().
 */
#include "screenshot.h"

#include "auxui/abirtshellform.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// A form whose subclass supplies its command bars.
class RibbonForm : public auxui::abirtshellform {
protected:
    // Parented to the form, which therefore deletes it. The cases without bars create the base
    // class instead, and Init() is then expected to refuse.
    QTabWidget *createCommandBars() override { return new QTabWidget(this); }
};

// The shell's ribbon: tab "tabHome" with the font group and its two boxes.
bool buildRibbon(QTabWidget *bars, const QString &name, QStringList *names)
{
    *names << name;
    auto *home = new QWidget;
    home->setObjectName(QStringLiteral("tabHome"));
    auto *group = new QGroupBox(QStringLiteral("Font"), home);
    group->setObjectName(QStringLiteral("grpFont"));
    auto *row = new QHBoxLayout(group);
    for (const char *box : {"cboFontName", "cboFontSize"}) {
        auto *combo = new QComboBox(group);
        combo->setObjectName(QString::fromLatin1(box));
        row->addWidget(combo);
    }
    auto *layout = new QHBoxLayout(home);
    layout->addWidget(group);
    layout->addStretch();
    bars->addTab(home, QStringLiteral("Home"));
    return true;
}

} // namespace

// The form is created only with a ribbon definition and command bars that the definition fills;
// then the font boxes list the installed fonts (the form's own selected) and the sizes.
TEST(RibbonShellForm, CreatedOnlyWithItsDefinitionAndCommandBars)
{
    QStringList built;
    struct Case { const char *name; bool definition; bool refuses; bool bars; bool created; };
    const QList<Case> cases = {
        {"no ribbon definition", false, false, true, false},
        {"no command bars", true, false, false, false},
        {"a definition that fails", true, true, true, false},
        {"definition and command bars", true, false, true, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        built.clear();
        auxui::abirtshellform::RibbonDefinition definition;
        if (k.definition)
            definition = [&, refuses = k.refuses](QTabWidget *bars, const QString &name) {
                // buildRibbon() stands left of the && so that it runs in the failing case too: the
                // tab is filled and "Ribbon" recorded, and only then does the definition report
                // false.
                return buildRibbon(bars, name, &built) && !refuses;
            };
        const auto previous = auxui::abirtshellform::setRibbonDefinition(definition);
        std::unique_ptr<auxui::abirtshellform> form(k.bars ? new RibbonForm : new auxui::abirtshellform);
        const bool created = form->Init();
        // Put back before the first check, because the definition refers to `built`, a local of
        // this test.
        auxui::abirtshellform::setRibbonDefinition(previous);
        EXPECT_EQ(created, k.created);
        // Without command bars the definition must not be called at all, so `built` stays empty; a
        // definition that fails has still been called once, with the name "Ribbon".
        EXPECT_EQ(built, k.definition && k.bars ? QStringList{QStringLiteral("Ribbon")} : QStringList());
        // Expected in the refused cases as well, so the program's folder has to be registered
        // whatever Init() returns.
        EXPECT_TRUE(QDir::searchPaths(QStringLiteral("icons")).contains(QDir::cleanPath(QCoreApplication::applicationDirPath())));
        if (!k.created) continue;
        const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath());
        EXPECT_TRUE(QDir::searchPaths(QStringLiteral("icons")).contains(folder + QStringLiteral("/NewIcons")));
        EXPECT_TRUE(QDir::searchPaths(QStringLiteral("icons")).contains(folder + QStringLiteral("/Icons")));
        EXPECT_EQ(form->menuWidget(), form->CBM.data());
        QComboBox *names = form->cboFontName();
        QComboBox *sizes = form->cboFontSize();
        ASSERT_TRUE(names && sizes);
        QStringList listed;
        for (int i = 0; i < names->count(); ++i) listed << names->itemText(i);
        EXPECT_EQ(listed, QFontDatabase::families());
        EXPECT_EQ(names->currentText(), form->font().family());
        QStringList offered;
        for (int i = 0; i < sizes->count(); ++i) offered << sizes->itemText(i);
        EXPECT_EQ(offered, QStringLiteral("8 9 10 11 12 14 16 18 20 22 24 26 28 36 48 72").split(QLatin1Char(' ')));
        EXPECT_EQ(sizes->currentText(), QStringLiteral("8"));
        form->resize(600, 300);
        form->show();
        saveScreenshot(*form, QStringLiteral("abirtshellform"));
    }
}
