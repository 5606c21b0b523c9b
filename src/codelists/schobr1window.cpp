/*
 * Opens the table schobr_z under one alias and shows it in two windows, a grid to pick a row and a
 * form with its note. Registration hands over two parts: a lambda that makes the formset and the
 * function that fills its windows. The formset opens the alias in load and closes it in unload,
 * while the builder ties grid and note box to that alias by name.
 */
#include "schobr1window.h"

#include "documentwidgets.h"

#include "forms/boundcontrols.h"
#include "shell/tableaccess.h"

#include <QFormLayout>

namespace codelists {

namespace {
// Serves as data source, alias and grid source; the note's control source spells the same name
// out, so both must change together.
const QString kTable = QStringLiteral("schobr_z");
} // namespace

SchObr1Formset::SchObr1Formset(QObject *parent) : xfrmsetdatastd(parent) { setCdatasource(kTable); }

bool SchObr1Formset::load() { return shell::DBOpenAlias(QStringLiteral("data!schobr_z"), kTable); }

void SchObr1Formset::unload() { shell::DBCloseAlias(kTable); }

void buildSchObr1Windows(forms::DocumentHost &host)
{
    forms::StandardFormWidget &list = *host.window(QStringLiteral("frmBrowse"));
    auto *listLayout = new QVBoxLayout(&list);
    documentGrid(list, listLayout, kTable, host.formset());
    taskButtons(list, listLayout, {{"Novi", "NEW"}, {"Ispravak", "EDIT"}, {"Izlaz", "EXIT"}});

    forms::StandardFormWidget &entry = *host.window(QStringLiteral("frmData"));
    auto *entryLayout = new QVBoxLayout(&entry);
    auto *form = new QFormLayout;
    entryLayout->addLayout(form);
    auto *note = new forms::BoundEditBox(&entry);
    note->setObjectName(QStringLiteral("napomena"));
    note->setControlSource(QStringLiteral("schobr_z.napomena"));
    form->addRow(QStringLiteral("Napomena"), note);
    note->init();
    // "Stavke" sends its task; the scheme's lines are kept in the full scheme window.
    taskButtons(entry, entryLayout, {{"Spremi", "SAVE"}, {"Odustani", "REVERT"}, {"Stavke", "STAVKE"}});
    for (const char *name : {"frmBrowse", "frmData"}) host.window(QString::fromLatin1(name))->resize(520, 300);
}

void registerSchObr1Window()
{
    forms::registerDocument(QStringLiteral("sch_obr1"), [] { return new SchObr1Formset; }, buildSchObr1Windows);
}

} // namespace codelists
