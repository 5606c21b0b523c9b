/*
 * Keeps the button's settings as named properties and passes Qt's clicked signal through two
 * virtual steps: runClick, which a subclass can wrap, and onclick, which holds the action. The
 * defaults and the starting geometry are set during construction; parseparam can then change the
 * properties. Actions that need the form find it through the parent chain.
 */
#include "stdcommandbutton.h"

#include "standardformwidget.h"

namespace forms {

using engine::Value;

StdCommandButton::StdCommandButton(QWidget *parent) : QPushButton(parent)
{
    setText(QStringLiteral("xcmdstd"));
    props_.setValue(QStringLiteral("olinkedobject"), Value::text(QString()));
    props_.setValue(QStringLiteral("resizemode"), Value::text(QStringLiteral("S")));
    props_.setValue(QStringLiteral("resizefixedpoints"), Value::text(QStringLiteral("RBHW")));
    props_.setValue(QStringLiteral("resizechild"), Value::logical(false));
    for (const char *bound : {"maxheight", "maxwidth", "maxleft", "maxtop", "minheight", "minwidth", "minleft", "mintop"})
        props_.setValue(QString::fromLatin1(bound), Value::integer(0));
    // The button has not been laid out yet, so this records its geometry at creation; call it
    // again after placing the button to record that place.
    recordInitialLayout();
    connect(this, &QPushButton::clicked, this, [this] { runClick(); });
}

void StdCommandButton::recordInitialLayout()
{
    props_.setValue(QStringLiteral("initialtop"), Value::integer(y()));
    props_.setValue(QStringLiteral("initialleft"), Value::integer(x()));
    props_.setValue(QStringLiteral("initialwidth"), Value::integer(width()));
    props_.setValue(QStringLiteral("initialheight"), Value::integer(height()));
}

void StdCommandButton::parseparam(const std::vector<ParamRow> &rows, const TemplateReader &templates)
{
    // The forms:: prefix is needed because the member of the same name hides the free function.
    forms::parseparam(props_, rows, templates);
}

void StdCommandButton::resizeme(double, double) {}

std::vector<ParamRow> StdCommandButton::layoutRows() const
{
    // isVisible also answers false when a parent is hidden, so a button in a hidden window reports
    // Visible as false.
    return {{QStringLiteral("Top"), Value::integer(y())},
            {QStringLiteral("Left"), Value::integer(x())},
            {QStringLiteral("Height"), Value::integer(height())},
            {QStringLiteral("Width"), Value::integer(width())},
            {QStringLiteral("Visible"), Value::logical(isVisible())}};
}

StandardForm *StdCommandButton::form() const
{
    // The nearest enclosing form window wins.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *formWidget = qobject_cast<StandardFormWidget *>(w)) return &formWidget->form();
    return nullptr;
}

void StdCommandButton::runClick() { onclick(); }

} // namespace forms
