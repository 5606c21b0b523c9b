/*
 * Tests the task buttons by clicking them on a form whose formset records the calls it gets. A
 * click goes from the button to its form and on to ProbeFormset, which runs an optional test
 * callback before it logs the call, so a test can look at the button or form while the task is
 * still under way. ButtonFixture ties form and formset together, and place() adds a button to the
 * widget it stands on.
 */
#include "recordingform.h"

#include "forms/standardformwidget.h"
#include "forms/taskbuttons.h"

#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using engine::Value;

/// A formset whose save and data-source hooks let a test act while a task runs.
class ProbeFormset : public RecordingFormset {
public:
    std::function<void()> duringSave;
    std::function<void()> duringEdit;
    bool saveform(const std::optional<QString> &a) override
    {
        if (duringSave) duringSave();
        return RecordingFormset::saveform(a);
    }
    void setdatasourceprop(const QString &alias, const QString &name, const Value &v) override
    {
        // Other properties pass without the callback; the name must match in exact lower case.
        if (duringEdit && name == QLatin1String("ndatamanmode")) duringEdit();
        RecordingFormset::setdatasourceprop(alias, name, v);
    }
};

struct ButtonFixture {
    // Declared before the widget so that it is destroyed after it: the form is given a pointer to
    // the formset.
    ProbeFormset formset;
    RecordingForm *form = new RecordingForm;
    forms::StandardFormWidget widget{form};

    ButtonFixture()
    {
        form->setFormset(&formset);
        form->setCdatasource(QStringLiteral("zaglavlje"));
        new QVBoxLayout(&widget);
    }
    // The widget goes in as the last constructor argument: for a TaskButton with "NEW" this builds
    // TaskButton("NEW", &widget), and for an ExitButton without arguments ExitButton(&widget).
    template <class T, class... A> T *place(A &&...args)
    {
        auto *button = new T(std::forward<A>(args)..., &widget);
        widget.layout()->addWidget(button);
        return button;
    }
};

TEST(TaskButtons, CaptionsAndSettings)
{
    ButtonFixture f;
    const struct {
        const char *task;
        const char *caption;
        const char *resizemode;
    } cases[] = {{"NEW", "Novi", "S"},       {"REVERT", "&Vrati", "S"}, {"RETRESULT", "Vrati rezultat", "S"},
                 {"EDIT", "Izmjena", "S"},   {"SAVE", "&Spremi", ""}};
    for (const auto &c : cases) {
        auto *button = f.place<forms::TaskButton>(QString::fromLatin1(c.task));
        EXPECT_EQ(button->text().toStdString(), c.caption);
        EXPECT_EQ(button->properties().text("resizemode").toStdString(), c.resizemode) << c.task;
    }
    auto *exit = f.place<forms::ExitButton>();
    EXPECT_EQ(exit->text(), "Izlaz");
    EXPECT_EQ(exit->toolTip(), "Zatvori aktivnu Formu");
    EXPECT_EQ(exit->properties().text("resizefixedpoints"), "RBHW");
}

TEST(TaskButtons, EachButtonHandsItsTaskToItsForm)
{
    const struct {
        const char *task;
        const char *trace;
    } cases[] = {{"NEW", "add(zaglavlje)"},     {"REVERT", "revertform(<none>)"}, {"RETRESULT", "returnresult"},
                 {"SAVE", "saveform(zaglavlje)"}, {"EDIT", "zaglavlje.ndatamanmode=1"}};
    for (const auto &c : cases) {
        // A new fixture per case, so a trace cannot come from the button tried before. NEW and
        // SAVE pass the data source along, REVERT passes none, and EDIT sets the mode to 1 on the
        // data source.
        ButtonFixture f;
        f.place<forms::TaskButton>(QString::fromLatin1(c.task))->click();
        EXPECT_TRUE(f.formset.log.contains(QString::fromLatin1(c.trace)))
            << c.task << ": " << f.formset.log.join(" | ").toStdString();
    }
}

TEST(TaskButtons, SaveButtonStaysDisabledWhileItsClickRuns)
{
    ButtonFixture f;
    auto *save = f.place<forms::TaskButton>(QStringLiteral("SAVE"));
    bool enabledDuring = true;
    f.formset.duringSave = [&] {
        enabledDuring = save->isEnabled();
        // click() does nothing on a disabled button. If the button were still enabled, this would
        // start another save, which would run this callback again.
        save->click(); // a second, quick click
    };
    save->click();
    EXPECT_FALSE(enabledDuring);
    EXPECT_EQ(f.formset.log.count("saveform(zaglavlje)"), 1);
    EXPECT_TRUE(save->isEnabled());
}

TEST(TaskButtons, EditRunsWithTheFormDisabledAndNotOnADisabledForm)
{
    ButtonFixture f;
    auto *edit = f.place<forms::TaskButton>(QStringLiteral("EDIT"));
    bool formEnabledDuring = true;
    f.formset.duringEdit = [&] { formEnabledDuring = f.widget.isEnabled(); };
    edit->click();
    EXPECT_FALSE(formEnabledDuring);
    EXPECT_TRUE(f.widget.isEnabled());
    EXPECT_EQ(f.formset.log.count("zaglavlje.ndatamanmode=1"), 1);

    f.formset.log.clear();
    f.widget.setEnabled(false);
    edit->onclick(); // a disabled form takes no clicks; the action itself must refuse too
    EXPECT_TRUE(f.formset.log.isEmpty()) << f.formset.log.join(" | ").toStdString();
    // The refusal leaves the form as it found it; it must not end by enabling it, as the normal
    // run does.
    EXPECT_FALSE(f.widget.isEnabled());
}

TEST(TaskButtons, ExitButtonEndsAFormWithoutChanges)
{
    auto *form = new RecordingForm;
    auto *widget = new forms::StandardFormWidget(form);
    auto *exit = new forms::ExitButton(widget);
    widget->show();
    exit->click();
    // Read before the deferred deletions run, since the form may be gone after them.
    EXPECT_TRUE(form->isReleased());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(StdCommandButton, LayoutAndParameters)
{
    QWidget parent;
    auto *button = new forms::StdCommandButton(&parent);
    button->setGeometry(10, 20, 80, 25);
    button->recordInitialLayout();
    EXPECT_EQ(button->properties().value("INITIALLEFT").toInteger(), 10);
    EXPECT_EQ(button->properties().value("initialheight").toInteger(), 25);
    EXPECT_EQ(button->text(), "xcmdstd");

    QStringList names;
    for (const forms::ParamRow &row : button->layoutRows())
        names << row.name;
    EXPECT_EQ(names.join(','), "Top,Left,Height,Width,Visible");

    // Maps a template name to its text, a section with key=value lines; an unknown name gives
    // nullopt.
    auto templates = [](const QString &name) -> std::optional<QString> {
        if (name == QLatin1String("CVALUTA")) return QStringLiteral("[a]\nclookup=VALUTA\nnsirina=3\n");
        return std::nullopt;
    };
    // The TEMPLATE row is replaced by what the template holds: clookup and nsirina become
    // properties and TEMPLATE itself does not. A plain row such as resizemode is set directly in
    // the same call.
    button->parseparam({{QStringLiteral("TEMPLATE"), Value::text(QStringLiteral("CVALUTA"))},
                        {QString(), Value::text(QStringLiteral("x"))},
                        {QStringLiteral("resizemode"), Value::text(QStringLiteral("N"))}},
                       templates);
    EXPECT_EQ(button->properties().text("clookup"), "VALUTA");
    EXPECT_EQ(engine::valueText(button->properties().value("nsirina")), "3");
    EXPECT_FALSE(button->properties().has("TEMPLATE"));
    EXPECT_EQ(button->properties().text("resizemode"), "N");
}

} // namespace
