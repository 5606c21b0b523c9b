// The list of issued invoices that the credit note's "Račun broj:" looks up (lookup "FAKTURA_ID",
// window "fakture"): every kind of invoice but the credit notes, in stored order, with number,
// date, kind, customer and total; it hands the chosen invoice back whole and changes nothing.

#include "invoicelookup.h"

#include "engine/cursor.h"
#include "forms/codelistwindow.h"
#include "forms/dataentrylookup.h"
#include "shell/componentlaunch.h"
#include "shell/tableaccess.h"

namespace invoicewindows {

namespace {

const QString kTable = QStringLiteral("faktura_z");

QString listFilter() { return QStringLiteral("item_id <> 'SPEDODO'"); }

forms::CodeListDefinition invoiceListDefinition()
{
    forms::CodeListDefinition d;
    d.name = QStringLiteral("fakture");
    d.table = kTable;
    d.caption = QStringLiteral("Fakture");
    for (auto [caption, field] : {std::pair{"Broj fakture", "ozn_dok"}, std::pair{"Datum računa", "datum_dok"},
                                  std::pair{"Vrsta", "item_id"}, std::pair{"Kupac", "id_kupca"}, std::pair{"Iznos", "uk_iznfak"}}) {
        forms::EntryField f;
        f.caption = QString::fromUtf8(caption);
        f.field = QString::fromLatin1(field);
        f.readOnly = true;
        d.fields.push_back(f);
    }
    return d;
}

/// The invoices' list: read only, and always exactly the invoice kinds.
class InvoiceLookupFormset : public forms::CodeListFormset {
public:
    InvoiceLookupFormset() : CodeListFormset(invoiceListDefinition()) {}
    bool load() override
    {
        if (!CodeListFormset::load()) return false;
        if (engine::Cursor *c = session().cursor(kTable)) c->setFilter(listFilter());
        return true;
    }
    bool setstartmode() override
    {
        // A caller's criteria filtered the list during the start: it lists the invoices still.
        if (engine::Cursor *c = session().cursor(kTable); c && c->filter() != listFilter()) {
            c->setFilter(listFilter());
            if (shell::tableIsComplete(kTable)) shell::tableRequery(kTable);
            c->goTop();
        }
        return CodeListFormset::setstartmode();
    }
    bool frmBrowseExectask(forms::StandardForm &form, const engine::Value &taskName) override
    {
        const QString task = taskName.isText() ? taskName.toText().trimmed().toUpper() : QString();
        if (task == QLatin1String("NEW") || task == QLatin1String("DELETE")) return true; // invoices are kept in their windows
        return CodeListFormset::frmBrowseExectask(form, taskName);
    }
    bool beforesave(const QString &) override { return false; }
};

forms::LookupFormsetWindow *openInvoiceLookup(const std::vector<forms::ParamRow> &ctrlArray)
{
    auto *formset = new InvoiceLookupFormset;
    if (!formset->Load()) {
        delete formset;
        return nullptr;
    }
    const forms::CodeListDefinition &d = formset->definition();
    auto *window = new forms::LookupFormsetWindow(formset, d.table, d.fields, nullptr, d.style);
    window->setObjectName(d.name);
    window->setWindowTitle(d.caption);
    if (const engine::Cursor *c = formset->session().cursor(kTable))
        for (const engine::FieldDef &f : c->fields()) {
            bool shown = false;
            for (const forms::EntryField &e : d.fields) shown = shown || e.field.compare(f.name, Qt::CaseInsensitive) == 0;
            if (!shown) window->hideListColumn(f.name);
        }
    shell::placeInWorkArea(window);
    formset->start(ctrlArray);
    return window;
}

} // namespace

void registerInvoiceLookup()
{
    forms::registerLookupWindow(QStringLiteral("fakture"), [](const std::vector<forms::ParamRow> &ctrlArray) -> QObject * {
        forms::LookupFormsetWindow *window = openInvoiceLookup(ctrlArray);
        return window ? &window->formset() : nullptr;
    });
}

} // namespace invoicewindows
