#pragma once

#include "headerlinesformset.h"

#include "forms/documenthost.h"

namespace contracts {

/// The calculation schemes `schobr_z` with their lines `schobr_s` (service, party token, kind
/// of amount and the kept terms), four forms side by side. A line is saved together with its
/// scheme in one transaction, so a new scheme is stored with its first line; a scheme is deleted
/// with its lines, a line without a question.
class SchObrFormset : public HeaderLinesFormset {
    Q_OBJECT
public:
    explicit SchObrFormset(QObject *parent = nullptr);

    void frmDataExectask(forms::StandardForm &form, const engine::Value &taskName) override;
};

/// Fills the four windows of the calculation schemes.
void buildSchObrWindows(forms::DocumentHost &host);

/// Registers `sch_obr` for `doForm` and as the lookup window of the scheme codes.
void registerSchObrWindow();

} // namespace contracts
