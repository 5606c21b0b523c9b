#pragma once
// The fixture document of the work-area tests, as a business window would be built: a header
// with its lines over real tables, opened through the document host. The header list and the
// line list stand side by side; the header's entry form has a text box, an edit box for notes,
// a check box and a drop-down list; a line's save adds its amount to the header's total and
// joins the header to the save, so both are written in one checked transaction.

#include "engine/cursor.h"
#include "forms/boundcontrols.h"
#include "forms/dataentrybox.h"
#include "forms/dataformset.h"
#include "forms/documenthost.h"
#include "forms/grid.h"
#include "forms/standardformwidget.h"
#include "shell/tableaccess.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace hosted {

/// The document's tables, as one schema change after the application's.
inline const char *kTables = R"(
TABLE wdoc_head
uq_id I NOT NULL
broj C(10)
opis C(40)
napomena M
placeno L
vrsta C(1)
ukupno N(12,2)
KEY uq_id

TABLE wdoc_line
uq_id I NOT NULL
id_parent I
opis C(20)
iznos N(12,2)
KEY uq_id
)";

/// The document's formset: the header `wdoc_head`, its lines `wdoc_line` ("MUDR").
class Document : public forms::xfrmsetdatastd {
public:
    Document()
    {
        setCdatasource(QStringLiteral("wdoc_head"));
        setCaption(QStringLiteral("Dokument"));
        setLmultiform(true);
        for (auto [name, role, caption] : {std::tuple{"frmBrowse1", forms::DataFormsetForm::Role::List, "Stavke - pregled"},
                                           std::tuple{"frmdata1", forms::DataFormsetForm::Role::Entry, "Stavke - unos/izmjena"}}) {
            forms::DataFormsetForm *form = addMemberForm(QString::fromLatin1(name), role);
            form->setCdatasource(QStringLiteral("wdoc_line"));
            form->setCaption(QString::fromUtf8(caption));
        }
    }
    /// Whether a line's save joins the header to its transaction (off: the header stays pending).
    bool joinHeader = true;

    bool load() override
    {
        if (!shell::DBOpenAlias(QStringLiteral("data!wdoc_line"), QStringLiteral("wdoc_line"))) return false;
        session().cursor(QStringLiteral("wdoc_line"))->setFilter(QStringLiteral("id_parent = wdoc_head.uq_id"));
        return shell::DBOpenAlias(QStringLiteral("data!wdoc_head"), QStringLiteral("wdoc_head"));
    }
    void unload() override
    {
        shell::DBCloseAlias(QStringLiteral("wdoc_line"));
        shell::DBCloseAlias(QStringLiteral("wdoc_head"));
    }
    void setdatasources() override
    {
        xfrmsetdatastd::setdatasources();
        adddatasource(QStringLiteral("WDOC_LINE"));
        setdatasourceprop(QStringLiteral("WDOC_LINE"), QStringLiteral("PARENTALIAS"), engine::Value::text(QStringLiteral("WDOC_HEAD")));
    }
    bool setrefintrules() override
    {
        aRefIntRules = {{QStringLiteral("WDOC_HEAD"), QStringLiteral("WDOC_LINE"), QStringLiteral("ID_PARENT=WDOC_HEAD.UQ_ID"),
                         QStringLiteral("MUDR")}};
        return true;
    }
    /// The line list stands beside the header list.
    bool setstartmode() override
    {
        const bool ok = xfrmsetdatastd::setstartmode();
        if (forms::StandardForm *lines = member(QStringLiteral("frmBrowse1"))) lines->setVisible(isVisible());
        return ok;
    }
    /// A new line points to the header.
    void adddataprepare(const QString &alias, engine::PropertyBag &record) override
    {
        const engine::Cursor *head = session().cursor(QStringLiteral("wdoc_head"));
        if (alias.compare(QLatin1String("wdoc_line"), Qt::CaseInsensitive) == 0 && head && !head->eof())
            record.set(QStringLiteral("id_parent"), *head->value(QStringLiteral("uq_id")));
    }
    /// A line's save adds what its amount changed by to the header's total, in the same save.
    bool beforesave(const QString &alias) override
    {
        if (alias.compare(QLatin1String("wdoc_line"), Qt::CaseInsensitive) != 0) return true;
        engine::Cursor *head = session().cursor(QStringLiteral("wdoc_head"));
        engine::Cursor *line = session().cursor(QStringLiteral("wdoc_line"));
        if (!head || !line || head->eof() || line->eof()) return true;
        if (joinHeader && !joinSave(QStringLiteral("wdoc_head"))) return false;
        const int iznos = line->fieldIndex(QStringLiteral("iznos"));
        const double before = line->rowState(line->recno()) == engine::RowState::Appended ? 0.0 : line->oldValue(line->recno(), iznos).toNumber();
        const double total = head->value(QStringLiteral("ukupno"))->toNumber() + line->value(iznos).toNumber() - before;
        return head->replace(QStringLiteral("ukupno"), engine::Value::number(total, 2));
    }
    QStringList messages; ///< the notices the formset showed

protected:
    void notice(const QString &text, bool) override { messages << text; }
};

/// The controls of the header's entry form.
struct HeaderControls {
    forms::DataEntryBox *broj = nullptr;
    forms::DataEntryBox *opis = nullptr;
    forms::BoundEditBox *napomena = nullptr;
    forms::BoundCheckBox *placeno = nullptr;
    forms::BoundComboBox *vrsta = nullptr;
};

inline forms::xgrdstd *listGrid(forms::StandardFormWidget &window, const QString &alias, forms::xfrmsetdatastd &doc)
{
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new forms::xgrdstd(&window);
    grid->setObjectName(QStringLiteral("browsegrid"));
    layout->addWidget(grid);
    grid->setRecordSource(alias, &doc.session());
    grid->init();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

inline forms::DataEntryBox *box(QFormLayout *layout, QWidget *parent, const char *caption, const QString &source)
{
    auto *b = new forms::DataEntryBox(parent);
    b->setControlSource(source);
    layout->addRow(QString::fromUtf8(caption), b);
    b->init(QString());
    return b;
}

/// Builds the document's windows; `controls` receives the header's entry controls.
inline forms::DocumentBuilder builder(HeaderControls *controls, forms::DataEntryBox **lineIznos = nullptr)
{
    return [controls, lineIznos](forms::DocumentHost &host) {
        forms::xfrmsetdatastd &doc = host.formset();
        listGrid(*host.window(QStringLiteral("frmBrowse")), QStringLiteral("wdoc_head"), doc);
        listGrid(*host.window(QStringLiteral("frmBrowse1")), QStringLiteral("wdoc_line"), doc);

        forms::StandardFormWidget &entry = *host.window(QStringLiteral("frmData"));
        auto *form = new QFormLayout(&entry);
        HeaderControls c;
        c.broj = box(form, &entry, "Broj:", QStringLiteral("wdoc_head.broj"));
        c.opis = box(form, &entry, "Opis:", QStringLiteral("wdoc_head.opis"));
        c.napomena = new forms::BoundEditBox(&entry);
        c.napomena->setControlSource(QStringLiteral("wdoc_head.napomena"));
        form->addRow(QStringLiteral("Napomena:"), c.napomena);
        c.napomena->init(QString());
        c.placeno = new forms::BoundCheckBox(&entry);
        c.placeno->setText(QStringLiteral("Plaćeno"));
        c.placeno->setControlSource(QStringLiteral("wdoc_head.placeno"));
        form->addRow(QString(), c.placeno);
        c.placeno->init(QString());
        c.vrsta = new forms::BoundComboBox(&entry);
        c.vrsta->setItems({{engine::Value::text(QStringLiteral("R")), QStringLiteral("Račun")},
                           {engine::Value::text(QStringLiteral("P")), QStringLiteral("Ponuda")}});
        c.vrsta->setControlSource(QStringLiteral("wdoc_head.vrsta"));
        form->addRow(QStringLiteral("Vrsta:"), c.vrsta);
        c.vrsta->init(QString());
        if (controls) *controls = c;

        forms::StandardFormWidget &line = *host.window(QStringLiteral("frmdata1"));
        auto *lineForm = new QFormLayout(&line);
        box(lineForm, &line, "Opis:", QStringLiteral("wdoc_line.opis"));
        forms::DataEntryBox *iznos = box(lineForm, &line, "Iznos:", QStringLiteral("wdoc_line.iznos"));
        if (lineIznos) *lineIznos = iznos;
        for (const char *name : {"frmBrowse", "frmData", "frmBrowse1", "frmdata1"}) host.window(QString::fromLatin1(name))->resize(420, 220);
    };
}

} // namespace hosted
