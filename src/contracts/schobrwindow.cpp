/*
 * Shows the calculation schemes in schobr_z and their lines in schobr_s through two lists and two
 * entry forms. registerSchObrWindow hands over a factory for the formset together with
 * buildSchObrWindows, which binds the boxes to their data by control sources such as
 * schobr_s.osn_izn. Button captions come paired with task names, and frmDataExectask compares
 * against names from the same set. It adds the step from a scheme to its lines and narrows what
 * the line form accepts; the remaining tasks go to HeaderLinesFormset.
 */
#include "schobrwindow.h"

#include "windowparts.h"

#include "codelists/documentwidgets.h"
#include "engine/cursor.h"
#include "forms/boundoptiongroup.h"
#include "forms/standardformwidget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace contracts {

using engine::Value;

namespace {

const QString kHeader = QStringLiteral("schobr_z");
const QString kLines = QStringLiteral("schobr_s");

// The group is returned unplaced, so the caller has to put it into a layout. Source and options
// are set before init(); the field obr_type, for instance, is bound to schobr_s.obr_type.
forms::BoundOptionGroup *optionGroup(QWidget *parent, const QString &field, const QString &title, const QStringList &options)
{
    auto *group = new forms::BoundOptionGroup(parent);
    group->setObjectName(field);
    group->setTitle(title);
    group->setControlSource(kLines + QLatin1Char('.') + field);
    group->setOptions(options);
    group->init();
    return group;
}

} // namespace

SchObrFormset::SchObrFormset(QObject *parent)
    : HeaderLinesFormset(kHeader, kLines, QStringLiteral("uq_idschobr"), QStringLiteral("Sheme obračuna"),
                         QStringLiteral("SCHOBR"), parent)
{
}

void SchObrFormset::frmDataExectask(forms::StandardForm &form, const Value &taskName)
{
    // A task that is not text becomes an empty string, which equals none of the names below: the
    // line form drops it, the header form hands it to the base class.
    const QString task = taskName.isText() ? taskName.toText() : QString();
    if (&form == frmData() && task == QLatin1String("STAVKE")) {
        // The scheme is stored before its lines are typed; a refused save keeps it in its form.
        if (form.saveform(kHeader)) {
            browseMode(*this, kHeader);
            showList(*this, QStringLiteral("frmBrowse1"));
        }
        // Returns after a refused save as well, so the base class does not get this task from the
        // header form.
        return;
    }
    // STAVKE sent by the line form ends here too, since the test above asks for the header form.
    // Names are compared with exact case.
    if (&form == member(QStringLiteral("frmdata1")) && task != QLatin1String("SAVE") && task != QLatin1String("REVERT")) return;
    HeaderLinesFormset::frmDataExectask(form, taskName);
}

// The host must already hold windows under all four names. Mind the spelling: frmData for the
// scheme, frmdata1 for the line.
void buildSchObrWindows(forms::DocumentHost &host)
{
    forms::xfrmsetdatastd &formset = host.formset();
    for (auto [name, alias] : {std::pair{"frmBrowse", kHeader}, std::pair{"frmBrowse1", kLines}}) {
        forms::StandardFormWidget &window = *host.window(QString::fromLatin1(name));
        auto *layout = new QVBoxLayout(&window);
        codelists::documentGrid(window, layout, alias, formset);
        codelists::taskButtons(window, layout, {{"Novi", "NEW"}, {"Ispravak", "EDIT"}, {"Izlaz", "EXIT"}});
    }

    forms::StandardFormWidget &header = *host.window(QStringLiteral("frmData"));
    auto *headerLayout = new QVBoxLayout(&header);
    auto *headerForm = new QFormLayout;
    headerLayout->addLayout(headerForm);
    addBox(headerForm, new forms::DataEntryBox(&header), QStringLiteral("Oznaka sheme:"), kHeader + QStringLiteral(".ozn_scheme"));
    addMemo(headerForm, &header, QStringLiteral("Napomena"), kHeader + QStringLiteral(".napomena"));
    codelists::taskButtons(header, headerLayout, {{"Spremi", "SAVE"}, {"Odustani", "REVERT"}, {"Stavke", "STAVKE"}});

    const QString s = kLines + QLatin1Char('.');
    forms::StandardFormWidget &line = *host.window(QStringLiteral("frmdata1"));
    auto *lineLayout = new QVBoxLayout(&line);
    auto *lineForm = new QFormLayout;
    lineLayout->addLayout(lineForm);
    addBox(lineForm, new forms::DataEntryBox(&line), QStringLiteral("Šifra"), s + QStringLiteral("ozn_stavke"));
    addBox(lineForm, new forms::DataEntryBox(&line), QStringLiteral("Tip stranke"), s + QStringLiteral("tip_stranke"));
    addBox(lineForm, new forms::DataEntryBox(&line), QStringLiteral("ID stranke"), s + QStringLiteral("id_stranke"));
    addBox(lineForm, new forms::DataEntryBox(&line), QStringLiteral("Valuta"), s + QStringLiteral("cid_val"), QStringLiteral("XXX"));
    addBox(lineForm, new forms::DataEntryBox(&line), QStringLiteral("T/F"), s + QStringLiteral("t_f"));
    lineLayout->addWidget(optionGroup(&line, QStringLiteral("obr_type"), QStringLiteral("Način obračuna"),
                                      {QStringLiteral("Fiksno"), QStringLiteral("Po ugovoru")}));

    // The amount and its terms, laid out as the sum they stand for.
    auto *terms = new QGridLayout;
    lineLayout->addLayout(terms);
    // The mask is set after init(), as for the transfer boxes below. The box is not laid out here;
    // the caller places what it returns.
    const auto amountBox = [&](const char *field, const QString &mask = QStringLiteral("9999999999999.99")) {
        auto *box = new forms::DataEntryBox(&line);
        box->setObjectName(QString::fromLatin1(field));
        box->setControlSource(s + QString::fromLatin1(field));
        box->init();
        box->setEntryMask(mask);
        return box;
    };
    int col = 0;
    // Each call fills the next column of row 0: the first label takes column 0, osn_izn 1, obr_osn
    // 3, obr_izn 5, obr_stopa 7 and the closing label 8.
    const auto put = [&](QWidget *w) { terms->addWidget(w, 0, col++); };
    put(new QLabel(QStringLiteral("Iznos za obračunati"), &line));
    put(amountBox("osn_izn"));
    put(new QLabel(QStringLiteral(" ="), &line));
    put(amountBox("obr_osn"));
    put(new QLabel(QStringLiteral("+ ("), &line));
    put(amountBox("obr_izn"));
    put(new QLabel(QStringLiteral("+"), &line));
    put(amountBox("obr_stopa", QStringLiteral("999.99%")));
    put(new QLabel(QStringLiteral(") *"), &line));
    // Row 1 uses fixed columns, so min_iznos sits under osn_izn (column 1) and max_iznos under
    // obr_osn (column 3). A widget put in front of those in row 0 would break the alignment.
    terms->addWidget(new QLabel(QStringLiteral("Min.:"), &line), 1, 0);
    terms->addWidget(amountBox("min_iznos"), 1, 1);
    terms->addWidget(new QLabel(QStringLiteral("Maks.:"), &line), 1, 2);
    terms->addWidget(amountBox("max_iznos"), 1, 3);

    auto *transfers = new QGroupBox(QStringLiteral("Prijenosi"), &line);
    auto *transferGrid = new QGridLayout(transfers);
    const QStringList modes{QStringLiteral("Ništa"), QStringLiteral("Prenesi"), QStringLiteral("Raspodijeli")};
    int row = 0;
    // calcupmode with calcuposn goes to row 0, calcdnmode with calcdnosn to row 1. The labels hold
    // non-ASCII letters and need fromUtf8; the field names are plain ASCII, for which fromLatin1
    // is enough.
    for (auto [mode, base, label] : {std::tuple{"calcupmode", "calcuposn", "nadobračun"}, std::tuple{"calcdnmode", "calcdnosn", "podobračun"}}) {
        transferGrid->addWidget(optionGroup(transfers, QString::fromLatin1(mode), QString::fromUtf8(label), modes), row, 0);
        transferGrid->addWidget(new QLabel(QStringLiteral("Osnovica"), transfers), row, 1);
        auto *box = new forms::DataEntryBox(transfers);
        box->setObjectName(QString::fromLatin1(base));
        box->setControlSource(s + QString::fromLatin1(base));
        box->init();
        box->setEntryMask(QStringLiteral("9999999999999.99"));
        transferGrid->addWidget(box, row, 2);
        ++row;
    }
    lineLayout->addWidget(transfers);
    auto *noteForm = new QFormLayout;
    lineLayout->addLayout(noteForm);
    addMemo(noteForm, &line, QStringLiteral("Napomena:"), s + QStringLiteral("napomena"));
    codelists::taskButtons(line, lineLayout, {{"Spremi", "SAVE"}, {"Odustani", "REVERT"}});

    for (const char *name : {"frmBrowse", "frmData", "frmBrowse1"}) host.window(QString::fromLatin1(name))->resize(560, 300);
    host.window(QStringLiteral("frmdata1"))->resize(760, 560);
}

void registerSchObrWindow()
{
    forms::registerDocument(QStringLiteral("sch_obr"), [] { return new SchObrFormset; }, buildSchObrWindows);
}

} // namespace contracts
