#pragma once

#include "standardformwidget.h"

namespace engine {
struct SessionSettings;
}

namespace forms {

/// The report environment of the register windows: decimal comma, "." between thousands,
/// dates day.month.four-digit year, deleted rows hidden, tables used shared.
void applyReportEnvironment(engine::SessionSettings &settings);

/// A standard form for the register windows that list a period's records and print them
/// (`xfrmreport`): its data session gets the report environment before anything is opened.
class ReportFormWidget : public StandardFormWidget {
    Q_OBJECT
public:
    explicit ReportFormWidget(StandardForm *logic = nullptr, QWidget *parent = nullptr);
};

} // namespace forms
