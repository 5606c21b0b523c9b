/*
 * Drives the list of declarations and the answers shown under it, and turns the current row into
 * message files or print requests. A move or reload of the declarations rebuilds the answers grid.
 * Both exports read the declaration again through the linked EXPORT component, let that component
 * build the text and then write it to disk; the G2B path also reloads the list afterwards. The
 * answers cursor is shared with its grid, so code here that searches it puts the record pointer
 * back.
 */
#include "declbrowser.h"

#include "declfactory.h"
#include "gdcancellreason.h"

#include "printing/printdata.h"

#include "component/controllerbase.h"
#include "component/model.h"
#include "component/paramobject.h"
#include "component/xgrdstd2.h"
#include "customs/draftfile.h"
#include "customs/msgwriter.h"

#include "base/notices.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/guid.h"
#include "shell/app.h"
#include "shell/messagebox2.h"
#include "shell/messageboxmodel.h"

#include <QKeyEvent>
#include <QPointer>
#include <QSaveFile>
#include <QVBoxLayout>

namespace ncts {

namespace {

const QString kHead = QStringLiteral("CA__GDHEAD");
const QString kAnswers = QStringLiteral("CA__G2BMSG");

// A field the cursor does not have reads as empty text, and padding is cut on both sides, so
// callers can test isEmpty and compare values directly.
QString fieldtext(const engine::Cursor &c, const char *field)
{
    return engine::rtrim(c.value(QString::fromLatin1(field)).value_or(engine::Value()).toText()).trimmed();
}

} // namespace

gdheadbrwview::gdheadbrwview(QWidget *parent) : gd::browserview(parent)
{
    gridg2bmsg = new component::xgrdstd2(this);
    gridg2bmsg->setObjectName(QStringLiteral("gridg2bmsg"));
    gridg2bmsg->Init();
    // Index 0 is what the base view already put into its layout and index 1 is the answers grid,
    // so spare height is shared 3 to 1.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout())) {
        box->setSpacing(4);
        box->addWidget(gridg2bmsg);
        box->setStretch(0, 3);
        box->setStretch(1, 1);
    }
    resize(860, 520);
}

browsercontroler::browsercontroler(QWidget *parent) : answerbrowser(parent) {}

component::xgrdstd2 *browsercontroler::gridg2bmsg() const
{
    // Null also when the view is of another class, so callers test the result before using the
    // grid.
    auto *v = qobject_cast<gdheadbrwview *>(view());
    return v ? v->gridg2bmsg : nullptr;
}

bool browsercontroler::movefirst(const QString &alias, bool onlyChildren)
{
    const bool ok = component::browsercontroler::movefirst(alias, onlyChildren);
    // A move of any other alias leaves the answers grid as it is.
    if (alias.trimmed().compare(kHead, Qt::CaseInsensitive) != 0) return ok;
    // The answers the move read are shown by the grid built anew over them.
    if (component::xgrdstd2 *g = gridg2bmsg()) {
        // The window's data session is made the current one while the grid is built over its
        // cursors.
        engine::SessionGuard inSession(datasession());
        g->configure();
    }
    refreshform();
    return ok;
}

void browsercontroler::taskdispatch(const QString &taskname, component::ParamRef &taskparams)
{
    // Task names are matched without regard to case or surrounding blanks, and the browser's own
    // tasks return before the base sees them.
    if (taskname.trimmed().toUpper() == QLatin1String("EXPORT_G2B")) {
        export_g2b(kHead, taskparams);
        return;
    }
    if (taskname.trimmed().toUpper() == QLatin1String("G2BMSGSHOW")) {
        g2bmsgshow(kHead, taskparams);
        return;
    }
    component::browsercontroler::taskdispatch(taskname, taskparams);
    // A reload reads the answers of the row it lands on anew; the answers grid is built again over
    // them, as after a move (the intake may have stored answers meanwhile).
    if (taskname.trimmed().toUpper() == QLatin1String("RELOAD")) movefirst(kHead, true);
}

bool browsercontroler::printform(const QString &alias, component::ParamRef taskparams)
{
    QObject *chooser = linkedcomponent(component::externalkey::PRINTMAN);
    if (!chooser) {
        // Without the chooser a browser holding unsaved changes prints nothing.
        if (lupdated()) return true;
        return component::browsercontroler::printform(alias, taskparams);
    }
    component::ParamRef printdata = component::ParamObject::create();
    for (const QString &form : offeredforms()) {
        // The accompanying document is one of the answers, so it takes that answer's key and the
        // g2bmsg printers; the other forms take the declaration's key and this module's printers.
        if (form == QLatin1String("DM101PPI"))
            printing::addprintform(*printdata, form, accompanyingdocument(), printing::printerfactoryref(QStringLiteral("g2bmsg")));
        else
            printing::addprintform(*printdata, form, currentobjid(kHead), printing::printerfactoryref(kModule));
    }
    component::ParamRef request = component::ParamObject::create();
    request->setObject(QStringLiteral("printdata"), printdata);
    // The chooser is watched because handling the task may destroy it; it is shown only if it
    // still exists.
    QPointer<QObject> c = chooser;
    sendtask(c, QStringLiteral("choose"), request);
    if (c) showcomponent(c);
    return true;
}

// Scans the answers from the top and stops at the first whose doctype is DM101 and whose MRN
// equals the declaration's. The empty MRN is turned away first, since it would match an answer
// that has none either.
int browsercontroler::accompanyingrow() const
{
    if (!model()) return 0;
    const engine::Cursor *head = model()->cursorOf(kHead);
    engine::Cursor *answers = model()->cursorOf(kAnswers);
    if (!head || head->eof() || head->recordCount() == 0 || !answers) return 0;
    const QString mrn = fieldtext(*head, "movrefnum");
    if (mrn.isEmpty()) return 0;
    // 0 stands for no current row; record numbers start at 1, so the restoring goTo is skipped for
    // it.
    const int at = answers->eof() ? 0 : answers->recno();
    int found = 0;
    for (bool more = answers->recordCount() > 0 && answers->goTop(); more && !answers->eof(); more = answers->skip()) {
        if (fieldtext(*answers, "doctype") == QLatin1String("DM101") && fieldtext(*answers, "movrefnum") == mrn) {
            found = answers->recno();
            break;
        }
    }
    // The answers grid keeps the row it showed.
    if (at > 0) answers->goTo(at);
    return found;
}

component::ParamRef browsercontroler::accompanyingdocument() const
{
    engine::Cursor *answers = model() ? model()->cursorOf(kAnswers) : nullptr;
    // The search restores the pointer itself, so the position remembered below is still the row
    // the grid shows.
    const int row = accompanyingrow();
    if (!answers || row == 0) return component::ParamObject::create();
    const int at = answers->eof() ? 0 : answers->recno();
    answers->goTo(row);
    // The key is taken from the current row, hence the short visit to the found row and back.
    component::ParamRef id = currentobjid(kAnswers);
    if (at > 0) answers->goTo(at);
    return id;
}

QStringList browsercontroler::offeredforms() const
{
    QStringList forms{QStringLiteral("IE015OSNPOD"), QStringLiteral("IE015OBRDUG")};
    if (accompanyingrow() > 0) forms << QStringLiteral("DM101PPI");
    return forms;
}

bool browsercontroler::confirmdelete()
{
    QString mrn;
    if (model())
        if (const engine::Cursor *c = model()->cursorOf(kHead); c && !c->eof())
            mrn = engine::rtrim(c->value(QStringLiteral("movrefnum")).value_or(engine::Value()).toText()).trimmed();
    QString question = QStringLiteral("Želite obrisati podatak ?");
    if (!mrn.isEmpty())
        question = QStringLiteral("Deklaracija ima MRN %1 i prijavljena je na carini; brisanjem se ne poništava kod carine.\n")
                       .arg(mrn)
                   + question;
    // Yes/No, a question, "Ne" preselected.
    return shell::messagebox2(question, 4 + 32 + 256, QStringLiteral("Brisanje")) == shell::MbYes;
}

void browsercontroler::tell(const QString &text, const QString &caption) { shell::messagebox2(text, 48, caption); }

// Sets data to the linked component and returns a cursor that belongs to that component's model,
// so the result is good only while the component lives and has not read again. On a null return
// the user has already been told, and callers just leave.
const engine::Cursor *browsercontroler::readcurrent(component::ControllerBase *&data, const QString &messageType)
{
    const QString caption = QStringLiteral("Poruka ") + messageType;
    data = dynamic_cast<component::ControllerBase *>(linkedcomponent(component::externalkey::EXPORT));
    if (!data) {
        tell(QStringLiteral("Poruka %1 nije izrađena: komponenta za čitanje deklaracije nije dostupna.").arg(messageType), caption);
        return nullptr;
    }
    const component::ParamRef id = currentobjid(kHead);
    // Without a current row there is no declaration, and a read without a key would take every row.
    if (!namesanobject(*id)) {
        tell(QStringLiteral("Poruka %1 nije izrađena: nema deklaracije.").arg(messageType), caption);
        return nullptr;
    }
    const bool read = step([&] { return data->dataread(kHead, *id); });
    const engine::Cursor *fresh = read && data->model() ? data->model()->cursorOf(kHead) : nullptr;
    if (!fresh || fresh->visibleCount() == 0 || fresh->eof()) {
        tell(QStringLiteral("Poruka %1 nije izrađena: deklaracija nije pročitana (je li spremljena?).").arg(messageType), caption);
        return nullptr;
    }
    return fresh;
}

// The order is: read the declaration, choose the message type, ask the reason for a cancellation,
// build the message, write the draft, reload the list. Each failure up to the write is told and
// returns false; a dismissed reason dialog returns true, as nothing went wrong.
bool browsercontroler::export_g2b(const QString &, component::ParamRef taskparams)
{
    const QString scheme = taskparams ? taskparams->value(QStringLiteral("scheme")).toText().trimmed().toUpper() : QString();
    const bool cancellation = scheme == QLatin1String("CC014A");
    component::ControllerBase *data = nullptr;
    // The type given here serves the texts of a refusal; whether CC015B becomes CC013B is known
    // only once the MRN has been read.
    const engine::Cursor *fresh = readcurrent(data, cancellation ? QStringLiteral("CC014A") : QStringLiteral("CC015B"));
    if (!fresh) return false;
    // The message and the draft's name follow the declaration as just read, not the list's
    // row, which may not know of an MRN that arrived since it was read.
    const QString mrn = fieldtext(*fresh, "movrefnum");
    const QString lrn = fieldtext(*fresh, "locrefnum");
    // Kept as a copy so that the row can be found again after the reload; the cursor itself is not
    // used past the reason dialog.
    const QString uq = fieldtext(*fresh, "uq_id");
    // The reason dialog runs a modal loop: the component is looked at again after it.
    const QPointer<QObject> reader(dynamic_cast<QObject *>(data));
    // Without an MRN the draft is a CC015B keyed by the LRN; with one it is a CC013B keyed by the
    // MRN. A cancellation replaces both below and cannot go without the MRN.
    QString type = mrn.isEmpty() ? QStringLiteral("CC015B") : QStringLiteral("CC013B");
    QString key = mrn.isEmpty() ? lrn : mrn;
    QString reason;
    if (cancellation) {
        type = QStringLiteral("CC014A");
        key = mrn;
        if (mrn.isEmpty()) {
            tell(QStringLiteral("Poruka CC014A nije izrađena: nije upisano polje \"MRN\"."), QStringLiteral("Poruka CC014A"));
            return false;
        }
        const auto given = gdcancellreason::ask(this);
        // Closed other than by "Snimi": no message, no number, no file.
        if (!given) return true;
        reason = *given;
        // data is a plain pointer and would dangle if the component was closed during the dialog;
        // the QPointer turns null in that case.
        if (!reader) {
            tell(QStringLiteral("Poruka CC014A nije izrađena: komponenta za čitanje deklaracije je zatvorena."), QStringLiteral("Poruka CC014A"));
            return false;
        }
    }
    const QString caption = QStringLiteral("Poruka ") + type;
    const QString stem = customs::ntamsggenerator::draftStem(type, key);
    component::ParamRef request = component::ParamObject::create();
    request->set(QStringLiteral("format"), engine::Value::text(QStringLiteral("G2B")));
    request->set(QStringLiteral("scheme"), engine::Value::text(type));
    // A hyphenated GUID is 32 digits and 4 hyphens; the 36 characters are taken from the second
    // one on, leaving out the character in front.
    request->set(QStringLiteral("TraderMsgId"), engine::Value::text(engine::getGUIDString().mid(1, 36)));
    request->set(QStringLiteral("Content_Description"), engine::Value::text(stem));
    if (cancellation) request->set(QStringLiteral("cancellreason"), engine::Value::memo(reason));
    component::ParamRef result = component::ParamObject::create();
    // Zero or less means no message was built; the component's own error text is preferred over
    // the general one.
    if (data->getdata(*request, *result) <= 0) {
        const QString why = result->value(QStringLiteral("error")).toText();
        tell(why.isEmpty() ? QStringLiteral("Poruka %1 nije izrađena.").arg(type) : why, caption);
        return false;
    }
    QString failure;
    const QString folder = customs::draftsFolder(shell::oapp().config.g2b.datapath);
    if (!customs::writeDraft(folder, stem, result->value(QStringLiteral("data")).toText().toUtf8(), &failure)) {
        tell(failure, caption);
        return false;
    }
    // The list learns what the read found (an MRN that arrived meanwhile) and stays on the row.
    if (step([&] { return reloadform(kHead); }) && model())
        if (engine::Cursor *list = model()->cursorOf(kHead)) {
            // The row is looked up by its uq_id, because a record number from before the reload
            // may now belong to another row.
            const int at = list->fieldIndex(QStringLiteral("uq_id"));
            if (at >= 0)
                for (int recno : list->visibleRows())
                    if (engine::rtrim(list->valueAt(recno, at).toText()).trimmed() == uq) {
                        list->goTo(recno);
                        // Moves with onlyChildren set, so that the answers and their grid follow
                        // the row just found.
                        movefirst(kHead, true);
                        break;
                    }
        }
    // Reached even when the reload failed or the row is gone from the list: the draft is already
    // written.
    return true;
}

bool browsercontroler::exportform(const QString &, component::ParamRef)
{
    component::ControllerBase *data = nullptr;
    // Checked before the file dialog, so the user is not asked for a name when there is nothing to
    // export.
    if (!namesanobject(*currentobjid(kHead))) {
        tell(QStringLiteral("Nema podatka za izvoz."), QStringLiteral("Izvoz"));
        return false;
    }
    const QString file = exportfilename();
    // Nothing is read for a file that will not be written.
    if (file.isEmpty()) return true;
    if (!readcurrent(data, QStringLiteral("CC015B"))) return false;
    component::ParamRef request = component::ParamObject::create();
    request->set(QStringLiteral("format"), engine::Value::text(QStringLiteral("XML")));
    request->set(QStringLiteral("scheme"), engine::Value::text(QStringLiteral("CC015B")));
    component::ParamRef result = component::ParamObject::create();
    if (data->getdata(*request, *result) <= 0) {
        const QString why = result->value(QStringLiteral("error")).toText();
        tell(why.isEmpty() ? QStringLiteral("Poruka CC015B nije izrađena.") : why, QStringLiteral("Izvoz"));
        return false;
    }
    // The file is replaced only once the whole text is written.
    QSaveFile out(file);
    // The steps stop at the first failure. Without a successful commit QSaveFile leaves a file
    // already at that path as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(result->value(QStringLiteral("data")).toText().toUtf8()) < 0 || !out.commit()) {
        tell(QStringLiteral("Datoteka %1 se ne može zapisati: %2").arg(file, out.errorString()), QStringLiteral("Izvoz"));
        return false;
    }
    return true;
}

} // namespace ncts
