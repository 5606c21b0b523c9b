/*
 * Runs the browse window of one kind of document, shows the answers to the selected row beneath
 * it, and turns that row into a message draft on disk. What differs between kinds comes from a
 * docsending record. An export goes from taskdispatch to export_g2b, which has the linked data
 * component read the row again and then asks it for the text, a request docmodel::getdata answers
 * through the message writer. finishviewer prepares a new window in a fixed order: links, answers
 * grid, first row.
 */
#include "docbrowser.h"

#include "component/controllerbase.h"
#include "component/paramobject.h"
#include "component/xgrdstd2.h"
#include "customs/draftfile.h"
#include "customs/msgwriter.h"
#include "printing/printdata.h"

#include "base/filedialog.h"
#include "base/notices.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/guid.h"
#include "shell/app.h"
#include "shell/messagebox2.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace ncts {

using component::ParamObject;
using component::ParamRef;
using engine::Value;

docbrwview::docbrwview(QWidget *parent) : gd::browserview(parent)
{
    gridg2bmsg = new component::xgrdstd2(this);
    gridg2bmsg->setObjectName(QStringLiteral("gridg2bmsg"));
    gridg2bmsg->Init();
    // Stretch goes by position in the layout: three parts of the spare height to item 0 and one to
    // item 1, which is the answers grid only when the base view has placed exactly one item before
    // it.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout())) {
        box->setSpacing(4);
        box->addWidget(gridg2bmsg);
        box->setStretch(0, 3);
        box->setStretch(1, 1);
    }
    resize(860, 520);
}

docbrwctrl::docbrwctrl(const docsending &kind, QWidget *parent) : answerbrowser(parent), kind_(kind) {}

component::xgrdstd2 *docbrwctrl::gridg2bmsg() const
{
    auto *v = qobject_cast<docbrwview *>(view());
    return v ? v->gridg2bmsg : nullptr;
}

bool docbrwctrl::movefirst(const QString &alias, bool onlyChildren)
{
    // The base moves first, because the grid below is set up over the answers that this move
    // reads. A move of any other cursor ends at the next line, with the grid untouched.
    const bool ok = component::browsercontroler::movefirst(alias, onlyChildren);
    if (alias.trimmed().compare(kind_.head, Qt::CaseInsensitive) != 0) return ok;
    // Done even when ok is false: after a failed move the grid must not keep showing the answers
    // of the row before.
    if (component::xgrdstd2 *g = gridg2bmsg()) {
        engine::SessionGuard inSession(datasession());
        g->configure();
    }
    refreshform();
    return ok;
}

void docbrwctrl::taskdispatch(const QString &taskname, ParamRef &taskparams)
{
    const QString t = taskname.trimmed().toUpper();
    if (t == QLatin1String("EXPORT_G2B")) {
        export_g2b(kind_.head, taskparams);
        return;
    }
    if (t == QLatin1String("G2BMSGSHOW")) {
        g2bmsgshow(kind_.head, taskparams);
        return;
    }
    component::browsercontroler::taskdispatch(taskname, taskparams);
    // A reload reads the answers of the row it lands on anew (the intake may have stored some).
    if (t == QLatin1String("RELOAD")) movefirst(kind_.head, true);
}

bool docbrwctrl::printform(const QString &, ParamRef)
{
    QObject *chooser = linkedcomponent(component::externalkey::PRINTMAN);
    if (!chooser) return true;
    // The printer component reads the stored document of the current row afresh, by its key in
    // its own table.
    ParamRef printdata = ParamObject::create();
    printing::addprintform(*printdata, kind_.printform, currentobjid(kind_.head),
                           component::factoryref(kind_.factory, QStringLiteral("ncts"), QStringLiteral("printer"), ParamObject::create()));
    ParamRef request = ParamObject::create();
    request->setObject(QStringLiteral("printdata"), printdata);
    // Handling the task may destroy the chooser. The QPointer turns null in that case, and the
    // test before showcomponent keeps a dangling pointer from being used.
    QPointer<QObject> c = chooser;
    sendtask(c, QStringLiteral("choose"), request);
    if (c) showcomponent(c);
    return true;
}

QString docbrwctrl::savefiledialog()
{
    base::CommonGetFileDialog dialog;
    dialog.ctitlebartext = QStringLiteral("Unesite naziv datoteke");
    dialog.cfilename = kind_.xmlname;
    dialog.cdefaultextension = QStringLiteral("xml");
    dialog.ClearFilters(true);
    dialog.AddFilter(QStringLiteral("XML"), QStringLiteral("*.xml"));
    if (dialog.GetSaveFileName() != 1) return QString();
    return dialog.cfilename;
}

// Titles the box with the message type, so kind CC007A gives "Poruka CC007A".
void docbrwctrl::tell(const QString &text) { shell::messagebox2(text, 48, QStringLiteral("Poruka ") + kind_.messagetype); }

// Reads, builds, then writes, and leaves at the first stage that fails with one message and false.
// Neither parameter is used: the cursor and the message type come from kind_.
bool docbrwctrl::export_g2b(const QString &, ParamRef)
{
    const QString type = kind_.messagetype;
    auto *data = dynamic_cast<component::ControllerBase *>(linkedcomponent(component::externalkey::EXPORT));
    if (!data) {
        tell(QStringLiteral("Poruka %1 nije izrađena: komponenta za čitanje dokumenta nije dostupna.").arg(type));
        return false;
    }
    const ParamRef id = currentobjid(kind_.head);
    // Without a current row there is nothing to send, and a read without a key would take every row.
    if (!namesanobject(*id)) {
        tell(QStringLiteral("Poruka %1 nije izrađena: nema dokumenta (%2).").arg(type, kind_.document));
        return false;
    }
    // The message is built from the document as stored, not from an editor's unsaved typing.
    const bool read = step([&] { return data->dataread(kind_.head, *id); });
    const engine::Cursor *fresh = read && data->model() ? data->model()->cursorOf(kind_.head) : nullptr;
    if (!fresh || fresh->visibleCount() == 0 || fresh->eof()) {
        tell(QStringLiteral("Poruka %1 nije izrađena: dokument nije pročitan (je li spremljen?).").arg(type));
        return false;
    }
    // Taken from the row just read, so the file name matches the content. A missing value becomes
    // empty text, and the stem is then made from the message type and an empty MRN.
    const QString mrn = engine::rtrim(fresh->value(QStringLiteral("movrefnum")).value_or(Value()).toText()).trimmed();
    const QString stem = customs::ntamsggenerator::draftStem(type, mrn);
    ParamRef request = ParamObject::create();
    request->set(QStringLiteral("format"), Value::text(QStringLiteral("G2B")));
    request->set(QStringLiteral("scheme"), Value::text(type));
    // Skips the first character and keeps the next 36, the length of a GUID with its hyphens but
    // without braces: 38 characters with braces become 36. Each export gets a new one.
    request->set(QStringLiteral("TraderMsgId"), Value::text(engine::getGUIDString().mid(1, 36)));
    request->set(QStringLiteral("Content_Description"), Value::text(stem));
    ParamRef result = ParamObject::create();
    // Zero or less means refused. The reason stands under "error"; when that is empty the general
    // sentence is shown instead.
    if (data->getdata(*request, *result) <= 0) {
        const QString why = result->value(QStringLiteral("error")).toText();
        tell(why.isEmpty() ? QStringLiteral("Poruka %1 nije izrađena.").arg(type) : why);
        return false;
    }
    QString failure;
    const QString folder = customs::draftsFolder(shell::oapp().config.g2b.datapath);
    // The text is encoded as UTF-8 here, and the stem used as Content_Description also names the
    // draft. On failure writeDraft's own reason is what the user sees.
    if (!customs::writeDraft(folder, stem, result->value(QStringLiteral("data")).toText().toUtf8(), &failure)) {
        tell(failure);
        return false;
    }
    return true;
}

int docmodel::getdata(const ParamObject &datarequest, ParamObject &result)
{
    const QString format = datarequest.value(QStringLiteral("format")).toText();
    if (format != QLatin1String("G2B")) return component::model::getdata(datarequest, result);
    const QString scheme = datarequest.value(QStringLiteral("scheme")).toText();
    // The writer reads the document from this component's own cursors.
    const engine::Cursor *head = cursorOf(getdefaultalias());
    customs::ntamsggenerator writer(customs::WriterEnvironment::fromApp(), head ? head->session() : nullptr);
    customs::MessageParams para;
    para.TraderMsgId = datarequest.value(QStringLiteral("TraderMsgId")).toText();
    para.Content_Description = datarequest.value(QStringLiteral("Content_Description")).toText();
    QString data;
    if (!writer.geng2bmsg(scheme, para, data)) {
        result.set(QStringLiteral("error"), Value::text(writer.error()));
        return 0;
    }
    result.set(QStringLiteral("data"), Value::memo(data));
    return 1;
}

void docfactory::finishviewer(QObject *built, const QString &factoryname, const QString &head)
{
    auto *controller = dynamic_cast<component::ControllerBase *>(built);
    if (!controller) return;
    finishstep("externals", [&] {
        const struct {
            const QString &key;
            const char *component;
        } links[] = {{component::externalkey::EDIT, "editor"}, {component::externalkey::NEW, "editor"},
                     {component::externalkey::EXPORT, "data"}, {component::externalkey::DELETE_, "data"}};
        for (const auto &l : links)
            controller->externals().set(
                l.key, component::externaldef(component::factoryref(factoryname, modulename, QString::fromLatin1(l.component))));
    });
    finishstep("answers grid", [&] {
        auto *browser = qobject_cast<docbrwctrl *>(built);
        component::xgrdstd2 *answers = browser ? browser->gridg2bmsg() : nullptr;
        if (!answers) return;
        // configure works from the data set here, so the order of these two calls matters;
        // movefirst later calls configure again without setting it.
        answers->setConfigdata(createviewgridconfigurationdata(QStringLiteral("ca__g2bmsg"), built));
        answers->configure();
    });
    // Last, since moving to the first row configures the answers grid again and shows its answers,
    // for which the previous step must have run.
    finishstep("first document", [&] { controller->movefirst(head); });
}

QString answersbymrn(const QString &head)
{
    // The second condition matters for a document without an MRN: the first would then compare
    // with an empty text and match every answer whose movrefnum is empty. With COALESCE such rows,
    // and null ones, drop out.
    return QStringLiteral("(g2bmsg.movrefnum = '<<%1.MOVREFNUM>>' AND COALESCE(g2bmsg.movrefnum, '') <> '')").arg(head);
}

component::refintrule cascaderule(const QString &master, const QString &slave, bool all)
{
    component::refintrule r;
    r.Master = master;
    r.Slave = slave;
    r.Add = r.Move = r.Read = r.Update = r.Delete = all;
    return r;
}

component::classref classof(const QString &cls, const QString &module)
{
    return component::classref{cls, module, ParamObject::create()};
}

void configurelistgrid(component::ctlgrid *block, const QString &alias, std::initializer_list<listcolumn> columns)
{
    // Does nothing when the cursor is not open in the current data session, so the caller must
    // have made the right session current.
    if (!block || !engine::DataSession::current().cursor(alias)) return;
    auto config = std::make_shared<component::gridconfigdata>();
    config->RecordSource = alias;
    config->Themes = false;
    config->llocalnavigation = true;
    int n = 0;
    for (const listcolumn &c : columns) {
        component::columnconfig cc;
        // Counted from 1 and padded to three digits: the third column is "column003".
        cc.name = QStringLiteral("column%1").arg(++n, 3, 10, QLatin1Char('0'));
        cc.cls = QStringLiteral("xclmnstd2");
        cc.module = QStringLiteral("genclass_nvis");
        cc.ControlSource = alias + QLatin1Char('.') + QString::fromLatin1(c.field);
        cc.Bound = true;
        cc.Sparse = true;
        cc.Visible = true;
        // A narrow column is widened to its heading, so that no heading is cut.
        cc.Width = qMax(c.width, QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromUtf8(c.caption)) + 18);
        cc.ReadOnly = false;
        cc.Currentcontrol = QStringLiteral("ctrl");
        cc.ctrl.name = QStringLiteral("ctrl");
        cc.ctrl.module = QStringLiteral("genclass");
        cc.ctrl.cls = QStringLiteral("xtxtstdgrid2");
        cc.ctrl.parameters = ParamObject::create();
        // mask and lookup are read through the pointer here and below, so a column without one
        // passes an empty string, never a null pointer. INPUTMASK is left out when empty, while
        // the lookup entries are set in any case.
        if (*c.mask) cc.ctrl.parameters->set(QStringLiteral("INPUTMASK"), Value::text(QString::fromLatin1(c.mask)));
        cc.ctrl.parameters->set(QStringLiteral("LCANBEEMPTY"), Value::logical(true));
        cc.ctrl.parameters->set(QStringLiteral("LMUSTBEINLOOKUP"), Value::logical(*c.lookup != 0));
        cc.ctrl.parameters->set(QStringLiteral("LOOKUP_ID"), Value::text(QString::fromLatin1(c.lookup)));
        cc.ctrl.parameters->set(QStringLiteral("LOOKUP_RETFLD"), Value::text(QString::fromLatin1(c.retfld)));
        cc.ctrl.parameters->set(QStringLiteral("LOOKUP_TEMPLATE"), Value::text(QStringLiteral("DEFAULT")));
        cc.hdr.name = QStringLiteral("hdr");
        cc.hdr.cls = QStringLiteral("xhdrstd2");
        cc.hdr.module = QStringLiteral("genclass_nvis");
        cc.hdr.Caption = QString::fromUtf8(c.caption);
        // One byte of 255 for each of the three colours: 255 + 65280 + 16711680 = 16777215, white.
        cc.hdr.BackColor = 255 + 255 * 256 + 255 * 65536;
        config->Columns.set(cc.name, cc);
    }
    block->grddata->setConfigdata(config);
    block->grddata->configure();
}

} // namespace ncts
