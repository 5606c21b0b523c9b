/*
 * Describes the entry windows of the three print tables as data and builds the printer list as a
 * window of its own. The three definitions go to the code-list registration as they are, whereas
 * the printer list needs a formset that fills a cursor from the system's printers. openPrinterList
 * loads that formset first, then builds the window over its cursor, places it and starts the
 * formset. registerPrintTableWindows makes the windows available by name.
 */
#include "printtablewindows.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "forms/grid.h"
#include "shell/classregistry.h"
#include "shell/componentlaunch.h"

#include <QPrinterInfo>

namespace printing {

namespace {

// One name serves as cursor alias, window object name and registry name, so changing it also
// changes what callers must ask for.
const QString kPrinters = QStringLiteral("printeri");

/// A box of an entry form: its label, its field, its width in characters (0: the field's).
forms::EntryField box(const QString &caption, const char *field, int width = 0)
{
    forms::EntryField f;
    f.caption = caption;
    f.field = QString::fromLatin1(field);
    f.width = width;
    return f;
}

} // namespace

const std::vector<forms::CodeListDefinition> &printTableDefinitions()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<forms::CodeListDefinition> definitions{
        {QStringLiteral("prn_path"),
         QStringLiteral("prn_path"),
         QStringLiteral("Parametri štampanja obrazaca"),
         {
             box(QStringLiteral("ID :"), "owner_id"),
             // The owner's kind beside its id, on the row of "ID :".
             forms::onSameRow(box(QString(), "owner_type", 2)),
             box(QStringLiteral("Obrazac:"), "id_obr"),
             box(QStringLiteral("Štampač:"), "id_prn"),
             box(QStringLiteral("Oblik:"), "id_obl"),
         }},
        {QStringLiteral("obrasci"),
         QStringLiteral("obrasci"),
         QStringLiteral("Obrasci"),
         {
             box(QStringLiteral("ID Obrasca :"), "id_obr"),
             box(QStringLiteral("Naziv :"), "naziv"),
             box(QStringLiteral("Grupa :"), "grupa"),
             box(QStringLiteral("Tip :"), "tip"),
             box(QStringLiteral("Broj primjeraka :"), "br_prim", 3),
             box(QStringLiteral("Parametri :"), "dataenv"),
         }},
        {QStringLiteral("obl_obr"),
         QStringLiteral("obl_obr"),
         QStringLiteral("Oblici obrazaca"),
         {
             box(QStringLiteral("ID obrasca :"), "id_obr"),
             box(QStringLiteral("ID oblika :"), "id_obl"),
             box(QStringLiteral("Datoteka :"), "rptfile"),
             box(QStringLiteral("Tip :"), "tip"),
             box(QStringLiteral("Parametri :"), "obr_data"),
         }},
    };
    return definitions;
}

PrinterListFormset::PrinterListFormset(QObject *parent) : xfrmsetdatalookup(parent)
{
    setCaption(QStringLiteral("Štampači"));
}

bool PrinterListFormset::load()
{
    // Creates the cursor the window is later built on; if that fails, or a row cannot be appended,
    // the load reports false and openPrinterList returns null. With no printers installed the load
    // still succeeds, with an empty list.
    engine::Cursor *printers = session().create(kPrinters, QStringLiteral("printername C(128), port C(40)"));
    if (!printers) return false;
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
        if (!printers->append()) return false;
        printers->replace(QStringLiteral("printername"), engine::Value::text(info.printerName()));
        // The field is called `port` but receives the printer's location, which is why
        // openPrinterList gives its column another heading.
        printers->replace(QStringLiteral("port"), engine::Value::text(info.location()));
    }
    // The rows are the workstation's, not the database's: nothing of them is pending.
    printers->commitAll();
    printers->goTop();
    session().select(kPrinters);
    return true;
}

void PrinterListFormset::unload() { session().close(kPrinters); }

forms::LookupFormsetWindow *openPrinterList()
{
    auto *formset = new PrinterListFormset;
    if (!formset->Load()) {
        // No window has taken the formset yet at this point, so it must be deleted here.
        delete formset;
        return nullptr;
    }
    auto *window = new forms::LookupFormsetWindow(formset, kPrinters,
                                                  {box(QStringLiteral("ID :"), "printername"),
                                                   box(QString(), "port")});
    window->setObjectName(kPrinters);
    // The port's box stands beside the name without a caption of its own: its column is headed
    // by what it shows, the printer's location.
    if (forms::xgrdstd *grid = window->browsegrid())
        for (forms::xclmnstd *c : grid->columns())
            if (c->controlsource().endsWith(QLatin1String(".port"), Qt::CaseInsensitive)) c->header()->setCaption(QStringLiteral("Lokacija"));
    window->setWindowTitle(formset->caption());
    shell::placeInWorkArea(window);
    // Started after the window is built and placed, with an empty parameter array since the list
    // needs no caller.
    formset->start({});
    return window;
}

void registerPrintTableWindows()
{
    for (const forms::CodeListDefinition &definition : printTableDefinitions()) forms::registerCodeList(definition);
    // The printer list cannot go through registerCodeList like the tables above, as its rows come
    // from PrinterListFormset; it is registered with a factory instead. A failed load passes null
    // on to whoever asked for the window, and a parent is set just when one is given.
    shell::ClassRegistry::addWidget(QString::fromLatin1(shell::kFormModule), kPrinters, [](QWidget *parent) -> QWidget * {
        forms::LookupFormsetWindow *window = openPrinterList();
        if (window && parent) window->setParent(parent);
        return window;
    });
}

} // namespace printing
