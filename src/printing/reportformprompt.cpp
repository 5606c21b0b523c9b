/*
 * Builds a modal dialog whose choices become one print job. The constructor does most of the work,
 * and its order matters: it takes the parameters, builds the widgets, settles the layout's name,
 * reads the presets from the layout's header, and then fills the lists and selects from them. The
 * opener shows the dialog only when a layout was settled. From then on a change of printer refills
 * the port and the paper sizes, and run() gathers the state of the widgets into a ReportJob,
 * prints it and closes the dialog.
 */
#include "reportformprompt.h"

#include "base/qttexts.h"

#include "currentprinter.h"
#include "papersizes.h"
#include "printerenv.h"
#include "reportfolder.h"
#include "reportlayout.h"
#include "reportprint.h"

#include "engine/datasession.h"
#include "shell/messagebox2.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace printing {

using engine::Value;

namespace {

constexpr int kMaxCopies = 9999;
// Shown as the single entry of a disabled list. Whether there is a printer is therefore told by
// printers_->isEnabled(), not by the number of entries.
const QString kNoPrinters = QStringLiteral("Nema instaliranih pisača");

// A small sheet of paper upright or on its side, with a letter on it.
QPixmap orientationPicture(bool landscape)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet = landscape ? QRectF(4, 12, 40, 28) : QRectF(10, 4, 28, 40);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.drawText(sheet, Qt::AlignCenter, QStringLiteral("A"));
    return pm;
}

} // namespace

// The job names its paper by legacy number, so sizes without one are left out. An unknown printer
// gives an empty list.
std::vector<std::pair<QString, int>> ReportFormPrompt::paperSizesOf(const QString &printer)
{
    std::vector<std::pair<QString, int>> out;
    const auto info = installedPrinter(printer);
    if (!info) return out;
    for (const QPageSize &size : info->supportedPageSizes())
        if (const auto number = legacyPaperNumber(size.id())) out.emplace_back(size.name().left(64), *number);
    return out;
}

ReportFormPrompt::ReportFormPrompt(const std::vector<forms::ParamRow> &ctrlArray, QWidget *parent) : QDialog(parent)
{
    // These defaults must stand before parseparam applies the opener's values, or they would
    // overwrite them.
    for (const char *name : {"cReportName", "cForWhile", "cScope", "cStartSelect"})
        props_.setValue(QLatin1String(name), Value::text(QString()));
    props_.setValue(QStringLiteral("prnExclusions"), Value::text(QStringLiteral("Rendering Subsystem")));
    forms::parseparam(props_, ctrlArray);
    // Copied after parseparam, so that it starts with the opener's cStartSelect; run() reads this
    // copy.
    props_.setValue(QStringLiteral("cCurSelect"), Value::text(props_.text(QStringLiteral("cStartSelect"))));

    setWindowTitle(QStringLiteral("Odabir printera"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setModal(true);

    auto *printerBox = new QGroupBox(QStringLiteral("Pisač"));
    auto *pg = new QGridLayout(printerBox);
    printers_ = new QComboBox;
    printers_->setObjectName(QStringLiteral("printers"));
    port_ = new QLabel;
    port_->setObjectName(QStringLiteral("port"));
    pg->addWidget(new QLabel(QStringLiteral("Naziv:")), 0, 0);
    pg->addWidget(printers_, 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("Putanja:")), 1, 0);
    pg->addWidget(port_, 1, 1);

    auto *paperBox = new QGroupBox(QStringLiteral("Papir"));
    auto *ppg = new QGridLayout(paperBox);
    papers_ = new QComboBox;
    papers_->setObjectName(QStringLiteral("papers"));
    bins_ = new QComboBox;
    bins_->setObjectName(QStringLiteral("bins"));
    ppg->addWidget(new QLabel(QStringLiteral("Veličina")), 0, 0);
    ppg->addWidget(papers_, 0, 1);
    ppg->addWidget(new QLabel(QStringLiteral("Ladica:")), 1, 0);
    ppg->addWidget(bins_, 1, 1);

    auto *orientationBox = new QGroupBox(QStringLiteral("Orijentacija"));
    auto *og = new QGridLayout(orientationBox);
    portrait_ = new QRadioButton(QStringLiteral("&Uspravno"));
    portrait_->setObjectName(QStringLiteral("portrait"));
    landscape_ = new QRadioButton(QStringLiteral("&Položeno"));
    landscape_->setObjectName(QStringLiteral("landscape"));
    picture_ = new QLabel;
    picture_->setObjectName(QStringLiteral("orientationPicture"));
    og->addWidget(portrait_, 0, 0);
    og->addWidget(landscape_, 1, 0);
    og->addWidget(picture_, 0, 1, 2, 1);

    auto *pagesBox = new QGroupBox(QStringLiteral("Štampaj"));
    auto *sg = new QGridLayout(pagesBox);
    allPages_ = new QRadioButton(QStringLiteral("Sve"));
    allPages_->setObjectName(QStringLiteral("allPages"));
    pageRange_ = new QRadioButton(QStringLiteral("Strane"));
    pageRange_->setObjectName(QStringLiteral("pageRange"));
    from_ = new QSpinBox;
    from_->setObjectName(QStringLiteral("fromPage"));
    from_->setRange(1, 9999);
    from_->setValue(1);
    to_ = new QSpinBox;
    to_->setObjectName(QStringLiteral("toPage"));
    to_->setRange(1, 9999);
    to_->setValue(9999);
    sg->addWidget(allPages_, 0, 0);
    sg->addWidget(pageRange_, 1, 0);
    sg->addWidget(new QLabel(QStringLiteral("od:")), 1, 1);
    sg->addWidget(from_, 1, 2);
    sg->addWidget(new QLabel(QStringLiteral("do:")), 1, 3);
    sg->addWidget(to_, 1, 4);
    allPages_->setChecked(true);

    auto *copiesBox = new QGroupBox(QStringLiteral("Kopije"));
    auto *cg = new QHBoxLayout(copiesBox);
    copies_ = new QSpinBox;
    copies_->setObjectName(QStringLiteral("copies"));
    copies_->setRange(1, kMaxCopies);
    cg->addWidget(new QLabel(QStringLiteral("Broj kopija:")));
    cg->addWidget(copies_);

    run_ = new QPushButton(QStringLiteral("Radi"));
    run_->setObjectName(QStringLiteral("run"));
    run_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Odustani"));
    cancel_->setObjectName(QStringLiteral("cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run_);
    buttons->addWidget(cancel_);

    auto *main = new QGridLayout(this);
    main->addWidget(printerBox, 0, 0, 1, 2);
    main->addWidget(paperBox, 1, 0);
    main->addWidget(orientationBox, 1, 1);
    main->addWidget(pagesBox, 2, 0);
    main->addWidget(copiesBox, 2, 1);
    main->addLayout(buttons, 3, 0, 1, 2);

    // The two buttons exclude each other within their box, so a change of either one toggles
    // portrait_ and one connection is enough.
    connect(portrait_, &QRadioButton::toggled, this, &ReportFormPrompt::showOrientation);
    // clicked comes only from the user, unlike toggled. When a change in "do:" checks this button
    // by code, the focus therefore stays where the user is typing.
    connect(pageRange_, &QRadioButton::clicked, this, [this] { from_->setFocus(); });
    // Connected after the boxes got their first values, since setting 1 and 9999 would otherwise
    // switch the choice from "Sve" to "Strane".
    for (QSpinBox *box : {from_, to_})
        connect(box, &QSpinBox::valueChanged, this, [this] { pageRange_->setChecked(true); });
    connect(run_, &QPushButton::clicked, this, &ReportFormPrompt::run);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // The layout: named by the opener, else picked by the user.
    QString name = props_.text(QStringLiteral("cReportName")).trimmed();
    if (name.isEmpty()) {
        // The dialog opens where the user last chose a file, else in the user's documents.
        name = QFileDialog::getOpenFileName(parentWidget(), QStringLiteral("Izvještaj ili naljepnice"), base::fileDialogFolder(),
                                            QStringLiteral("Izvještaji i naljepnice (*.rpt *.lbl)"));
        if (!name.isEmpty()) base::rememberFileDialogFolder(QFileInfo(name).absolutePath());
    }
    // Leaves prepared_ false and the lists unfilled; openReportFormPrompt then drops the dialog,
    // and run() does nothing.
    if (name.isEmpty()) return;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(name);
    // "lists\stock.rpt" gives extension_ ".RPT" and reportPath_ "lists/stock"; a bare "stock"
    // gives an empty extension_ and reportPath_ "stock". The comparisons below and in run() rely
    // on the upper case.
    extension_ = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix().toUpper();
    reportPath_ = info.path() == QLatin1String(".") && !name.startsWith(QLatin1String("./"))
                      ? info.completeBaseName()
                      : info.path() + QLatin1Char('/') + info.completeBaseName();
    props_.setValue(QStringLiteral("RptExt"), Value::text(extension_));
    props_.setValue(QStringLiteral("RptPath"), Value::text(info.path() + QLatin1Char('/')));
    prepared_ = true;

    EnvironmentPreset preset;
    // A name without extension is read as a .rpt, as run() prints it. With another extension, or
    // when the layout can't be loaded, the preset stays empty and the dialog opens with the
    // printer's own defaults.
    const bool known = extension_.isEmpty() || extension_ == QLatin1String(".RPT") || extension_ == QLatin1String(".LBL");
    if (known) {
        const QString ext = extension_ == QLatin1String(".LBL") ? QStringLiteral(".lbl") : QStringLiteral(".rpt");
        if (const auto layout = loadLayout(layoutPath(reportPath_, ext))) preset = readPreset(layout->environment);
    }

    fillPrinters();
    const bool any = printers_->isEnabled();
    if (any) {
        QString chosen = printers_->currentText();
        // A device named in the header wins if it is installed and still in the list. If it is
        // not, the choice of fillPrinters() stays; the current printer is considered only when the
        // header names no device.
        if (preset.device) {
            if (const auto listed = installedPrinter(*preset.device); listed && printers_->findText(listed->printerName()) >= 0)
                chosen = listed->printerName();
        } else if (printers_->findText(currentPrinter()) >= 0) {
            chosen = currentPrinter();
        }
        selectPrinter(chosen);
        const auto info2 = installedPrinter(chosen);
        // The header's paper goes before the printer's default size. If the printer doesn't offer
        // it, fillPapers() falls back to the first entry.
        std::optional<int> paper = preset.paperSize;
        if (!paper && info2) paper = legacyPaperNumber(info2->defaultPageSize().id());
        fillPapers(chosen, paper);
    }
    bins_->addItem(automaticBinName(), kAutomaticBin);
    // The header's number is brought into the range of the box: 0 becomes 1, and 12000 becomes
    // 9999.
    copies_->setValue(preset.copies && copies_->isEnabled() ? std::clamp(*preset.copies, 1, kMaxCopies) : 1);
    const bool landscape = preset.orientation && *preset.orientation != 0;
    (landscape ? landscape_ : portrait_)->setChecked(true);
    // portrait_ starts unchecked, so checking landscape_ above sends no toggled signal from it;
    // without this call the picture would stay empty.
    showOrientation();
    enableControls(any);
    // Connected last, so that filling and preselecting the list doesn't run printerChanged() on a
    // half-prepared dialog.
    connect(printers_, &QComboBox::currentIndexChanged, this, &ReportFormPrompt::printerChanged);
}

void ReportFormPrompt::fillPrinters()
{
    QStringList names = installedPrinters();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // A printer is dropped when its whole name occurs within this text: with "Rendering
    // Subsystem", a printer "rendering" goes, while "Rendering Subsystem 2" stays. An empty text
    // drops none.
    const QString exclusions = props_.text(QStringLiteral("prnExclusions")).toUpper();
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const QString &n) { return !exclusions.isEmpty() && exclusions.contains(n.toUpper()); }),
                names.end());
    printers_->clear();
    if (names.isEmpty()) {
        printers_->addItem(kNoPrinters);
        printers_->setEnabled(false);
        port_->clear();
        return;
    }
    printers_->addItems(names);
    printers_->setEnabled(true);
    // The system's default printer may be among the excluded ones; then the first name in the
    // sorted list is taken.
    const int def = printers_->findText(QPrinterInfo::defaultPrinterName());
    selectPrinter(printers_->itemText(def >= 0 ? def : 0));
}

void ReportFormPrompt::selectPrinter(const QString &name)
{
    // With the signals blocked, printerChanged() doesn't run, so the port is set here and the
    // papers are left to the caller. A name that isn't listed selects the first printer.
    const QSignalBlocker block(printers_);
    const int i = printers_->findText(name);
    printers_->setCurrentIndex(i >= 0 ? i : 0);
    const auto info = installedPrinter(printers_->currentText());
    port_->setText(info ? info->location() : QString());
}

void ReportFormPrompt::fillPapers(const QString &printer, std::optional<int> keep)
{
    papers_->clear();
    for (const auto &[name, number] : paperSizesOf(printer)) papers_->addItem(name, number);
    const int i = keep ? papers_->findData(*keep) : -1;
    papers_->setCurrentIndex(i >= 0 ? i : 0);
}

void ReportFormPrompt::printerChanged()
{
    // Read before fillPapers() clears the list, so the same paper number stays chosen if the new
    // printer has it too.
    const QVariant paper = papers_->currentData();
    const QString name = printers_->currentText();
    const auto info = installedPrinter(name);
    port_->setText(info ? info->location() : QString());
    fillPapers(name, paper.isValid() ? std::optional<int>(paper.toInt()) : std::nullopt);
    // Every printer takes up to the same number of copies here, so the choice stays as it is.
    copies_->setValue(std::min(copies_->value(), copies_->maximum()));
}

void ReportFormPrompt::showOrientation() { picture_->setPixmap(orientationPicture(landscape_->isChecked())); }

void ReportFormPrompt::enableControls(bool any)
{
    // The cancel button is left out, so the dialog can be closed without a printer. The printer
    // list is left out because fillPrinters() sets its state, which run() tests.
    for (QWidget *w : std::initializer_list<QWidget *>{papers_, bins_, copies_, portrait_, landscape_, allPages_, pageRange_,
                                                       from_, to_, run_})
        w->setEnabled(any);
}

void ReportFormPrompt::run()
{
    if (!prepared_ || !printers_->isEnabled()) return;
    ReportJob job;
    job.rptfile = reportPath_;
    job.printer = printers_->currentText();
    // A printer without numbered sizes leaves the paper list empty and its data invalid; the
    // number 9 is used then.
    const int paper = papers_->currentData().isValid() ? papers_->currentData().toInt() : 9;
    job.environment = choiceEnvironment(landscape_->isChecked() ? 1 : 0, paper, copies_->value(), bins_->currentData().toInt());
    job.copies = copies_->value();
    // With "Sve" the job keeps the page limits it was created with.
    if (pageRange_->isChecked()) {
        job.startPage = from_->value();
        job.endPage = to_->value();
    }
    job.forWhile = props_.text(QStringLiteral("cForWhile"));
    job.scope = props_.text(QStringLiteral("cScope"));
    job.startSelect = props_.text(QStringLiteral("cCurSelect"));
    if (extension_.isEmpty() || extension_ == QLatin1String(".RPT")) {
        job.extension = QStringLiteral(".rpt");
    } else if (extension_ == QLatin1String(".LBL")) {
        job.extension = QStringLiteral(".lbl");
    } else {
        // Such a file can be picked by the opener's parameters; the dialog closes after the
        // message, nothing is printed and lastJob_ stays as it was.
        shell::messagebox2(QStringLiteral("Ova se vrsta izvještaja ne može ispisati."), 48, QStringLiteral("Odabir printera"));
        accept();
        return;
    }
    // Kept before printing, so lastJob() gives this job whatever comes of printReport().
    lastJob_ = job;
    printReport(job, engine::DataSession::current());
    accept();
}

void openReportFormPrompt(const std::vector<forms::ParamRow> &ctrlArray)
{
    // The constructor may already have asked the user for a file, so a cancelled choice ends here
    // without the dialog appearing.
    ReportFormPrompt dialog(ctrlArray);
    if (dialog.isPrepared()) dialog.exec();
}

} // namespace printing
