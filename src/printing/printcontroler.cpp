/*
 * Turns one job object into one print. A "PRINT" task goes to printdocument, which sets the job's
 * range members, lets beforeprint read the record, picks printreport or printpdf by `tip` and ends
 * with afterprint. These steps work on the same job, so what a hook puts into it reaches the
 * print; reportjob translates it for the report engine as late as printreport. The constructor
 * gives the controller its own data session, and Destroy releases the links of its view and model
 * once.
 */
#include "printcontroler.h"

#include "pdfviewprint.h"
#include "printdata.h"
#include "reportjob.h"
#include "reportprint.h"
#include "tempfiles.h"

#include "component/appcontrollers.h"
#include "component/model.h"
#include "shell/classregistry.h"

namespace printing {

using component::ParamObject;
using component::ParamRef;
using engine::Value;

namespace {

QString text(const ParamObject &job, const char *name) { return job.value(QLatin1String(name)).toText().trimmed(); }

// A missing member or one that holds a text gives the fallback, so a `br_prim` stored as the text
// "3" counts as 1 copy. Fractions are cut: 2.9 gives 2.
int number(const ParamObject &job, const char *name, int fallback)
{
    const auto v = job.get(QLatin1String(name));
    return v && !v->isText() ? int(v->toNumber()) : fallback;
}

void tell(const ParamObject &job, const QString &reason)
{
    tellNotPrinted(notPrintedMessage(printcontroler::reportjob(job), reason));
}

} // namespace

printcontroler::printcontroler(QWidget *parent) : xfrmstd2(parent)
{
    setObjectName(QStringLiteral("printcontroler"));
    // Comes before Load, which applies the settings to the session datasession() gives at that
    // moment.
    setPrivateDataSession();
    Load();
}

// In a destructor the call reaches this class's Destroy, not an override in a subclass.
printcontroler::~printcontroler() { Destroy(); }

void printcontroler::Load() { component::applystandardsessionsettings(datasession()); }

void printcontroler::Destroy()
{
    if (released_) return;
    // Set before the work starts, so the destructor's call after an explicit Destroy, or a call
    // from within the release, returns at once.
    released_ = true;
    xfrmstd2::Destroy();
    if (auto *links = component::treeAs<component::TreeLinks>(view())) guard([&] { links->releaselinkedobject(); });
    if (auto *links = component::treeAs<component::TreeLinks>(model())) guard([&] { links->releaselinkedobject(); });
}

void printcontroler::taskdispatch(const QString &taskname, ParamRef &taskparams)
{
    const QString a = model() ? model()->getdefaultalias() : QString();
    // The parameter is a reference, so the caller gets the new object too; the finds and the
    // filter below dereference it.
    if (!taskparams) taskparams = ParamObject::create();
    const QString &t = taskname;
    if (t == QLatin1String("PRINT")) {
        printdocument(a, taskparams);
    } else if (t == QLatin1String("EXIT")) {
        // Released once the task has been reported.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    } else if (t == QLatin1String("RETRESULT")) {
        returnresult();
    } else if (t == QLatin1String("MOVEFIRST")) {
        movefirst(a);
    } else if (t == QLatin1String("MOVEPREV")) {
        moveprev(a);
    } else if (t == QLatin1String("MOVENEXT")) {
        movenext(a);
    } else if (t == QLatin1String("MOVELAST")) {
        movelast(a);
    } else if (t == QLatin1String("FINDFIRST")) {
        finddata(*taskparams);
    } else if (t == QLatin1String("FINDNEXT")) {
        findnextdata(*taskparams);
    } else if (t == QLatin1String("FILTER")) {
        filterdata(*taskparams);
    }
    // Any other task: a printer component neither changes nor reloads data on request.
}

ReportJob printcontroler::reportjob(const ParamObject &job)
{
    ReportJob r;
    r.rptfile = text(job, "rptfile");
    r.printer = text(job, "id_prn");
    // A count of 0 or -2 becomes 1.
    r.copies = std::max(number(job, "br_prim", 1), 1);
    r.forWhile = text(job, "forwhile");
    r.scope = text(job, "scope");
    r.startPage = number(job, "startpage", 1);
    // The fallbacks 1 and 9999 equal what printdocument sets, so a job translated without passing
    // through it has the same range.
    r.endPage = number(job, "endpage", 9999);
    r.startSelect = text(job, "StartSelect");
    r.preview = job.value(QStringLiteral("preview")).toBool();
    r.formId = text(job, "id_obr");
    r.layoutId = text(job, "id_obl");
    if (r.layoutId.isEmpty()) r.layoutId = QStringLiteral("ETALON1");
    return r;
}

bool printcontroler::printdocument(const QString &alias, ParamRef job)
{
    if (!job) job = ParamObject::create();
    // These five overwrite whatever the sender put there. They are set before beforeprint so that
    // a subclass can still change them, for example `StartSelect`.
    job->set(QStringLiteral("forwhile"), Value::text(QString()));
    job->set(QStringLiteral("scope"), Value::text(QString()));
    job->set(QStringLiteral("startpage"), Value::number(1, 0));
    job->set(QStringLiteral("endpage"), Value::number(9999, 0));
    job->set(QStringLiteral("StartSelect"), Value::text(alias));
    // A refusal ends the job here: nothing is printed and afterprint is not called.
    if (!step([&] { return beforeprint(alias, job); })) return false;
    // The type is compared exactly, with case: "GREPORT " prints, "greport" does not.
    const QString tip = job->value(QStringLiteral("tip")).toText();
    // Only blanks are cut, unlike trimmed(): a type with a tab at its end stays different from
    // "GREPORT" and ends in the last branch.
    QString trimmed = tip;
    while (trimmed.endsWith(QLatin1Char(' '))) trimmed.chop(1);
    while (trimmed.startsWith(QLatin1Char(' '))) trimmed.remove(0, 1);
    // The results of printreport and printpdf are dropped, so a failed print still runs afterprint
    // and returns true. The message about the table needs both type and file to be empty; an empty
    // type with a file named gets the message about the type.
    if (trimmed == QLatin1String("GREPORT"))
        step([&] { return printreport(job); });
    else if (trimmed == QLatin1String("PDFPRINT"))
        step([&] { return printpdf(job); });
    else if (trimmed.isEmpty() && text(*job, "rptfile").isEmpty())
        tell(*job, QStringLiteral("nema oblika u tablici obl_obr."));
    else
        tell(*job, QStringLiteral("oblik je vrste \"%1\", a ispisuju se samo oblici \"GREPORT\" i \"PDFPRINT\".").arg(trimmed));
    guard([&] { afterprint(alias, job); });
    return true;
}

bool printcontroler::printreport(ParamRef job)
{
    // The report engine says itself why a layout or its file cannot be printed.
    return printReport(reportjob(*job), datasession());
}

bool printcontroler::printpdf(ParamRef job)
{
    const auto bytes = pdfdata(*job);
    // A job without the member and one with an empty text are answered alike.
    if (!bytes || bytes->isEmpty()) {
        tell(*job, QStringLiteral("dokument nema PDF sadržaja."));
        return false;
    }
    // Declared before the viewer and therefore destroyed after it: the viewer is gone when the
    // file is erased, whichever return is taken.
    const TempFile file(QStringLiteral(".pdf"));
    QString reason;
    if (!file.write(*bytes, &reason)) {
        tell(*job, reason);
        return false;
    }
    pdfviewprint viewer;
    viewer.setdocname(text(*job, "id_obr"));
    if (!viewer.loadfile(file.path())) {
        tell(*job, QStringLiteral("PDF sadržaj dokumenta nije čitljiv."));
        return false;
    }
    // A preview counts as done once its window closes, whatever the user did there.
    if (job->value(QStringLiteral("preview")).toBool()) {
        viewer.showmodal();
        return true;
    }
    return viewer.printall(text(*job, "id_prn"));
}

bool printcontroler::beforeprint(const QString &alias, ParamRef job)
{
    const ParamRef id = job ? job->object(QStringLiteral("objid")) : nullptr;
    // Without `objid`, dataread gets an empty object that lives only until this call returns.
    return dataread(alias, id ? *id : *ParamObject::create());
}

void printcontroler::afterprint(const QString &, ParamRef) {}

void registerPrintControler()
{
    static bool done = false;
    if (done) return;
    done = true;
    for (const QString &module : {QString(), QStringLiteral("appclass")})
        shell::ClassRegistry::addWidget(module, QStringLiteral("printcontroler"),
                                        [](QWidget *p) -> QWidget * { return new printcontroler(p); });
}

} // namespace printing
