#pragma once

#include "forms/dataformset.h"
#include "forms/documenthost.h"

namespace codelists {

/// The reduced header editor of the calculation schemes `schobr_z`: a read-only list and an entry
/// form holding the scheme's note, with a button "Stavke" whose task no form of the window runs.
class SchObr1Formset : public forms::xfrmsetdatastd {
    Q_OBJECT
public:
    explicit SchObr1Formset(QObject *parent = nullptr);
    bool load() override;
    void unload() override;
};

/// Fills the list form and the entry form of `sch_obr1`.
void buildSchObr1Windows(forms::DocumentHost &host);

/// Registers `sch_obr1` for `doForm` and as a lookup window.
void registerSchObr1Window();

} // namespace codelists
