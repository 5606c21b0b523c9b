/*
 * Lets the user choose which documents to print and starts a printer component for each chosen
 * row. CHOOSE fills the list cursor from the print data it is given and must come before PRINT or
 * PRINTPREVIEW, which walk the rows marked in recsel and hand each one to printdocument as a job.
 * The view's buttons send those two tasks up the component tree. A row's jobId is also the key of
 * its component among the linked objects, so printing the row again replaces the component, and
 * Destroy closes those still linked.
 */
#include "choosecontroler.h"

#include "printdata.h"
#include "reportjob.h"
#include "reportprint.h"

#include "component/appcontrollers.h"
#include "component/links.h"
#include "component/model.h"
#include "engine/cursor.h"
#include "engine/guid.h"
#include "shell/app.h"
#include "shell/classregistry.h"
#include "shell/componentlaunch.h"

#include <QPrinterInfo>
#include <QResizeEvent>

#include <memory>

namespace printing {

using component::LinkEntry;
using component::ParamObject;
using component::ParamRef;
using engine::Value;

namespace {

const QString kList = QStringLiteral("ca__printman_obr");
const QString kListFields = QStringLiteral("recsel L, naziv C(40), id_obr C(20), br_prim N(2,0), tip C(10), DataEnv M, "
                                           "id_prn C(80), id_obl C(20), rptfile C(80), jobId C(8)");

// Row numbers count from 1. A field the cursor does not have gives an empty text, the same as a
// blank one, so callers treat both as not set.
QString cell(const engine::Cursor &c, int row, const char *field)
{
    const int f = c.fieldIndex(QLatin1String(field));
    return f < 0 ? QString() : engine::rtrim(c.valueAt(row, f).toText());
}

/// The first row of a cursor, in its order, for which `matches` holds; 0 when none.
template <class Match> int firstRow(const engine::Cursor *c, Match matches)
{
    // A null cursor counts as no match, so choose can go on without its lookup cursors; 0 is free
    // to mean none because rows start at 1.
    if (!c) return 0;
    for (int r : c->visibleRows())
        if (matches(*c, r)) return r;
    return 0;
}

/// A button of the view that sends its task to the controller with an empty parameter object.
class taskbutton : public component::xcmdstd2 {
public:
    taskbutton(QWidget *parent, const QString &caption, const QString &task) : xcmdstd2(parent), task_(task)
    {
        setText(caption);
    }

protected:
    void onclick() override
    {
        if (auto *tasks = component::treeAs<component::TreeTasks>(component::treeParent(this)))
            tasks->exectask(task_, ParamObject::create());
    }

private:
    QString task_;
};

/// The chooser's grid: the user moves freely; its moves are no notes for the controller.
class choosegrid : public component::xgrdstd2 {
public:
    using xgrdstd2::xgrdstd2;
    void notifyparent(QObject *sender, const QString &note, ParamRef para) override
    {
        if (sender == this && (note == component::notename::ROWCHANGE || note == component::notename::COLCHANGE)) return;
        xgrdstd2::notifyparent(sender, note, std::move(para));
    }
};

} // namespace

const QString &choosecontroler::listAlias() { return kList; }

choosecontroler::choosecontroler(QWidget *parent) : xfrmstd2(parent)
{
    setObjectName(QStringLiteral("choosecontroler"));
    setPrivateDataSession();
    component::applystandardsessionsettings(datasession());
    setCaption(QStringLiteral("Ispis dokumenta"));
    datasession().create(kList, kListFields);
}

choosecontroler::~choosecontroler() { Destroy(); }

void choosecontroler::taskdispatch(const QString &taskname, ParamRef &taskparams)
{
    if (!taskparams) taskparams = ParamObject::create();
    if (taskname == QLatin1String("CHOOSE")) {
        choose(taskparams);
    } else if (taskname == QLatin1String("PRINT") || taskname == QLatin1String("PRINTPREVIEW")) {
        const bool preview = taskname == QLatin1String("PRINTPREVIEW");
        taskparams->set(QStringLiteral("preview"), Value::logical(preview));
        printrows(preview);
    } else if (taskname == QLatin1String("EXIT")) {
        xfrmstd2::taskdispatch(taskname, taskparams);
    }
    // Any other task, VIEW included, does nothing here; the framework still reports it.
}

bool choosecontroler::choose(const ParamRef &params)
{
    // Without print data the method returns before the old list and printdata_ are touched, so an
    // earlier choice stays printable.
    const ParamRef given = params ? params->object(QStringLiteral("printdata")) : nullptr;
    if (!given) return false;
    printdata_ = given;
    engine::DataSession &session = datasession();
    engine::Cursor *list = session.cursor(kList);
    if (!list) return false;
    list->zap();
    for (const PrintDataItem &item : printdataitems(*given)) {
        list->append();
        list->replace(QStringLiteral("recsel"), Value::logical(true));
        list->replace(QStringLiteral("id_obr"), Value::text(item.formId));
        list->replace(QStringLiteral("br_prim"), Value::number(1, 0));
        list->replace(QStringLiteral("jobId"), Value::text(newjobid()));
    }
    const engine::Cursor *forms = session.cursor(QStringLiteral("ca__obrasci"));
    const engine::Cursor *settings = session.cursor(QStringLiteral("ca__prn_path"));
    const engine::Cursor *layouts = session.cursor(QStringLiteral("ca__obl_obr"));
    const QString user = shell::oapp().ccurrentuserid.trimmed();
    for (int row : list->visibleRows()) {
        const QString form = cell(*list, row, "id_obr");
        if (const int r = firstRow(forms, [&](const engine::Cursor &c, int i) { return cell(c, i, "id_obr") == form; }))
            list->replaceAt(row, list->fieldIndex(QStringLiteral("naziv")), Value::text(cell(*forms, r, "naziv")));
        // The user's row, whatever its owner type; none: "ETALON1" on the default printer.
        QString layout, printer;
        if (const int r = firstRow(settings, [&](const engine::Cursor &c, int i) {
                return cell(c, i, "id_obr") == form && cell(c, i, "owner_id") == user;
            })) {
            layout = cell(*settings, r, "id_obl");
            printer = cell(*settings, r, "id_prn");
        }
        // Layout and printer fall back separately: a settings row with id_obl "A5" and a blank
        // id_prn keeps "A5" and gets the default printer.
        if (layout.isEmpty()) layout = QStringLiteral("ETALON1");
        if (printer.isEmpty()) printer = QPrinterInfo::defaultPrinterName();
        list->replaceAt(row, list->fieldIndex(QStringLiteral("id_obl")), Value::text(layout));
        list->replaceAt(row, list->fieldIndex(QStringLiteral("id_prn")), Value::text(printer));
        // This search needs the layout settled above, default included; with no match, tip and
        // rptfile are left as the append made them.
        if (const int r = firstRow(layouts, [&](const engine::Cursor &c, int i) {
                return cell(c, i, "id_obr") == form && cell(c, i, "id_obl") == layout;
            })) {
            list->replaceAt(row, list->fieldIndex(QStringLiteral("tip")), Value::text(cell(*layouts, r, "tip")));
            list->replaceAt(row, list->fieldIndex(QStringLiteral("rptfile")), Value::text(cell(*layouts, r, "rptfile")));
        }
    }
    list->goTop();
    refreshform();
    return true;
}

// Works from the list as it stands at this moment, so changes made to recsel, id_obl or id_prn
// after choose count. Before a successful choose printdata_ is null and nothing is printed.
void choosecontroler::printrows(bool preview)
{
    engine::Cursor *list = datasession().cursor(kList);
    if (!list || !printdata_) return;
    const std::vector<PrintDataItem> items = printdataitems(*printdata_);
    const QString alias = kList;
    for (int row : list->visibleRows()) {
        if (!list->valueAt(row, list->fieldIndex(QStringLiteral("recsel"))).toBool()) continue;
        const QString form = cell(*list, row, "id_obr");
        ParamRef job = ParamObject::create();
        // A list row holds only plain fields, so the object to print is found again in the print
        // data by form code, ignoring letter case.
        for (const PrintDataItem &item : items)
            if (item.formId.compare(form, Qt::CaseInsensitive) == 0) job->setObject(QStringLiteral("objid"), item.objId);
        QString layout = cell(*list, row, "id_obl");
        if (layout.isEmpty()) layout = QStringLiteral("ETALON1");
        QString printer = cell(*list, row, "id_prn");
        if (printer.isEmpty()) printer = QPrinterInfo::defaultPrinterName();
        job->set(QStringLiteral("id_obr"), Value::text(form));
        job->set(QStringLiteral("id_obl"), Value::text(layout));
        job->set(QStringLiteral("id_prn"), Value::text(printer));
        job->set(QStringLiteral("br_prim"), Value::number(1, 0));
        job->set(QStringLiteral("preview"), Value::logical(preview));
        job->set(QStringLiteral("dataenv"), Value::text(QString()));
        job->set(QStringLiteral("rptfile"), Value::text(cell(*list, row, "rptfile")));
        job->set(QStringLiteral("tip"), Value::text(cell(*list, row, "tip")));
        job->set(QStringLiteral("jobId"), Value::text(cell(*list, row, "jobId")));
        // A false beforeprint skips this row alone, and afterprint is not called for it. Once
        // beforeprint has passed, afterprint runs whether or not printdocument succeeded and
        // learns the outcome from ok.
        if (!step([&] { return beforeprint(alias); })) continue;
        const bool ok = step([&] { return printdocument(job); });
        guard([&] { afterprint(alias, ok); });
    }
}

// Makes the component that the print data's factory names, links it under jobId and sends it the
// print task. True means the task was sent, not that the document was printed, since the result of
// sendtask is not looked at; false means no component could be made and the user was told.
bool choosecontroler::printdocument(const ParamRef &job)
{
    const QString jobId = job->value(QStringLiteral("jobId")).toText().trimmed();
    const QString form = job->value(QStringLiteral("id_obr")).toText().trimmed();
    // The same list printed once more gets new printer components.
    dropcomponent(jobId);
    ParamRef factory;
    if (printdata_)
        for (const PrintDataItem &item : printdataitems(*printdata_))
            if (item.formId.compare(form, Qt::CaseInsensitive) == 0) factory = item.factory;
    const QString module = factory ? factory->value(QStringLiteral("module")).toText().trimmed() : QString();
    const QString cls = factory ? factory->value(QStringLiteral("class")).toText().trimmed() : QString();
    const QString componentId = factory ? factory->value(QStringLiteral("component")).toText().trimmed() : QString();
    QObject *component = nullptr;
    {
        // The maker lives only inside this block. Qt deletes children with their parent, so a
        // component that is the maker's child is detached before the maker goes; otherwise the
        // pointer would outlive its object.
        std::unique_ptr<QObject> made(shell::ClassRegistry::createObject(module, cls));
        if (auto *maker = qobject_cast<shell::ComponentFactory *>(made.get())) {
            maker->setParameters(engine::PropertyBag());
            component = maker->create(componentId);
            if (component && component->parent() == maker) component->setParent(nullptr);
        }
    }
    ReportJob shown;
    shown.formId = form;
    shown.layoutId = job->value(QStringLiteral("id_obl")).toText().trimmed();
    if (!component) {
        tellNotPrinted(notPrintedMessage(
            shown, QStringLiteral("komponenta za ispis \"%1\" modula \"%2\" ne može se napraviti.").arg(componentId, module)));
        return false;
    }
    // The component learns the way back to this controller before it gets any work: the object to
    // call, the method name and, as caller_key, the same jobId it is linked under below.
    ParamRef caller = ParamObject::create();
    caller->setRef(QStringLiteral("caller_id"), this);
    caller->set(QStringLiteral("caller_callback"), Value::text(QStringLiteral("callback")));
    caller->set(QStringLiteral("caller_key"), Value::text(jobId));
    if (component::FrameworkObject *fo = component::frameworkObject(component)) fo->parseparam(*caller);
    // From here on the entry keeps the id taken for newjobid and lets dropcomponent and Destroy
    // find the component.
    linkedobjects().set(jobId, LinkEntry{QString(), component, QString()});
    ParamRef printjob = ParamObject::create();
    printjob->setObject(QStringLiteral("objid"), job->object(QStringLiteral("objid")) ? job->object(QStringLiteral("objid"))
                                                                                       : ParamObject::create());
    for (const char *name : {"id_obr", "id_obl", "id_prn", "dataenv", "rptfile", "tip"})
        printjob->set(QLatin1String(name), Value::text(job->value(QLatin1String(name)).toText().trimmed()));
    // These two are passed as they are, since the loop above would turn the number and the logical
    // value into text.
    printjob->set(QStringLiteral("br_prim"), job->value(QStringLiteral("br_prim")));
    printjob->set(QStringLiteral("preview"), job->value(QStringLiteral("preview")));
    sendtask(component, QStringLiteral("print"), printjob);
    return true;
}

// Eight characters are as many as the jobId field, C(8), holds. A clash is looked for among the
// linked objects as well as in the list, because choose empties the list but leaves earlier
// components linked under their ids; the loop draws again until the id is new to both.
QString choosecontroler::newjobid() const
{
    const engine::Cursor *list = const_cast<choosecontroler *>(this)->datasession().cursor(kList);
    for (;;) {
        const QString id = engine::getGUID().left(8).toUpper();
        bool taken = const_cast<choosecontroler *>(this)->linkedobjects().find(id) != nullptr;
        if (list)
            for (int r = 1; !taken && r <= list->recordCount(); ++r) taken = cell(*list, r, "jobId") == id;
        if (!taken) return id;
    }
}

void choosecontroler::dropcomponent(const QString &jobId)
{
    LinkEntry *entry = linkedobjects().find(jobId);
    if (!entry) return;
    // The pointer is copied out first because entry must not be used after remove. QPointer turns
    // null if releasing or closing deletes the object, which is why it is tested again before
    // deleteLater.
    QPointer<QObject> old = entry->object;
    linkedobjects().remove(jobId);
    if (!old) return;
    if (auto *links = component::treeAs<component::TreeLinks>(old.data())) guard([&] { links->releaselinkedobject(); });
    if (auto *w = qobject_cast<QWidget *>(old.data())) w->close();
    if (old) old->deleteLater();
}

void choosecontroler::Destroy()
{
    if (released_) return;
    // Set before the work starts, so a second call, such as the one from the destructor, returns
    // at once.
    released_ = true;
    // The printer components it made are hidden windows of their own: they go with it.
    std::vector<QPointer<QObject>> made;
    // The components are noted before the base Destroy, after which the links can no longer be
    // relied on. The caller link is left out: that object was not made here and must stay open.
    for (int i = 0; i < linkedobjects().size(); ++i)
        if (linkedobjects().keyAt(i).compare(component::kCallerLink, Qt::CaseInsensitive) != 0)
            made.emplace_back(linkedobjects().at(i).object);
    xfrmstd2::Destroy();
    for (const QPointer<QObject> &c : made) {
        if (!c) continue;
        if (auto *w = qobject_cast<QWidget *>(c.data())) w->close();
        if (c) c->deleteLater();
    }
    if (auto *links = component::treeAs<component::TreeLinks>(view())) guard([&] { links->releaselinkedobject(); });
    if (auto *links = component::treeAs<component::TreeLinks>(model())) guard([&] { links->releaselinkedobject(); });
}

// --- view ----------------------------------------------------------------------------------------

chooseview::chooseview(QWidget *parent) : xcntstd2(parent)
{
    setObjectName(QStringLiteral("chooseview"));
    grid1 = new choosegrid(this);
    grid1->setObjectName(QStringLiteral("grid1"));
    grid1->llocalnavigation = true;
    // The task names must match those compared in taskdispatch; another text would make the button
    // do nothing there.
    cmdprint = new taskbutton(this, QStringLiteral("Ispis"), QStringLiteral("PRINT"));
    cmdprint->setObjectName(QStringLiteral("cmdprint"));
    cmdpreview = new taskbutton(this, QStringLiteral("Pregled"), QStringLiteral("PRINTPREVIEW"));
    cmdpreview->setObjectName(QStringLiteral("cmdpreview"));
    resize(380, 230);
}

void chooseview::resizeEvent(QResizeEvent *event)
{
    xcntstd2::resizeEvent(event);
    constexpr int gap = 6;
    constexpr int buttonHeight = 26;
    const QSize s = event->size();
    // At the starting size of 380 by 230 the grid is 368 wide and 186 high and ends at 192, one
    // gap above the buttons, whose top is 198.
    grid1->setGeometry(gap, gap, s.width() - 2 * gap, s.height() - buttonHeight - 3 * gap);
    const int top = s.height() - buttonHeight - gap;
    // Both buttons are placed from the right edge: at width 380 they start at 188 and 284, one gap
    // apart, and the second ends at 374.
    cmdprint->setGeometry(s.width() - 2 * (90 + gap), top, 90, buttonHeight);
    cmdpreview->setGeometry(s.width() - (90 + gap), top, 90, buttonHeight);
}

} // namespace printing
