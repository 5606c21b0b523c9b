#include "reportform.h"

#include "stdcontrols.h"

#include "engine/datasession.h"

namespace forms {

void applyReportEnvironment(engine::SessionSettings &settings)
{
    settings.decimalPoint = QLatin1Char(',');
    settings.thousandsSeparator = QLatin1Char('.');
    settings.dateFormat = QStringLiteral("dd.MM.yyyy");
    settings.deletedHidden = true;
    settings.exclusiveUse = false;
}

ReportFormWidget::ReportFormWidget(StandardForm *logic, QWidget *parent) : StandardFormWidget(logic, parent)
{
    applyReportEnvironment(form().session().settings());
    addResizeSetting(this);
}

} // namespace forms
