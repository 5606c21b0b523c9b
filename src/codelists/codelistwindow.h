#pragma once

#include "forms/lookupformset.h"
#include "forms/lookupformsetwindow.h"
#include "forms/parseparam.h"

#include <QString>

#include <vector>

namespace codelists {

/// A first-generation code list of one table: the window's name (as menus and `lookup` rows
/// name it), its table, its caption and the fields of its entry form.
struct CodeListDefinition {
    QString name;
    QString table;
    QString caption;
    std::vector<forms::EntryField> fields;
};

/// The formset of a code list of one table: its load opens the table through DBOpenAlias
/// under the table's name and selects it; its unload releases it.
class CodeListFormset : public forms::xfrmsetdatalookup {
    Q_OBJECT
public:
    explicit CodeListFormset(CodeListDefinition definition, QObject *parent = nullptr);
    const CodeListDefinition &definition() const { return definition_; }
    bool load() override;
    void unload() override;

private:
    CodeListDefinition definition_;
};

/// Opens the window of a code list, started with `ctrlArray` (empty: a maintenance window; a
/// caller's control array: its lookup, registered with the caller before this returns). The
/// window is not shown: a maintenance window is shown by whoever opened it, a lookup when its
/// caller asks. Null when the table cannot be opened.
forms::LookupFormsetWindow *openCodeList(const CodeListDefinition &definition,
                                         const std::vector<forms::ParamRow> &ctrlArray = {});

/// Registers a code list as a window that `doForm` opens by its name and as the lookup window
/// that `lookup` rows name by it.
void registerCodeList(const CodeListDefinition &definition);

/// The code list of currencies (`valute` over table `valuta`).
const CodeListDefinition &valuteDefinition();

/// Registers every first-generation code-list window of the program.
void registerCodeListWindows();

} // namespace codelists
