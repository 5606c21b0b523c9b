/*
 * Runs the print manager without drawing anything: it turns the form ids in `cObrasci` into a list
 * cursor and prints the ticked rows one after another. Work happens in the data session of the
 * calling window, so initsect2 picks that session before it opens the tables and fills the list.
 * For each ticked row printdocs asks the caller to open its data, looks up the workstation's
 * settings, hands them to the report engine and lets the caller close its data again. The flag
 * tablesOpen_ ties the parts together: while it is false list() gives null, and filling and
 * printing do nothing. The free functions above the classes describe a grid's visible columns as
 * text for the engine.
 */
#include "printmanager.h"

#include "grafreportengine.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "forms/dataformset.h"
#include "forms/grid.h"
#include "forms/lookupformset.h"
#include "shell/app.h"
#include "shell/messagebox2.h"
#include "shell/tableaccess.h"

#include <QHeaderView>
#include <QPrinterInfo>

namespace printing {

using engine::Value;

namespace {

const QString kList = QStringLiteral("printman_obr");
const QString kListFields = QStringLiteral("recsel L, naziv C(40), id_obr C(20), br_prim N(2,0), tip C(10), dataenv M");
const char *const kTables[] = {"obrasci", "obl_obr", "prn_path"};
// Equals the width of id_obr in kListFields; filllist cuts requested ids to it and printdocs pads
// stored ids to it, so the two have to change together.
constexpr int kFormIdWidth = 20;

// A field the cursor does not have reads as an empty string, so callers cannot tell a missing
// column from a blank one.
QString cell(const engine::Cursor &c, int row, const char *field)
{
    const int f = c.fieldIndex(QLatin1String(field));
    return f < 0 ? QString() : c.valueAt(row, f).toText();
}

/// The grids of a window: the list grid of a code list, else every grid of its member forms.
QList<forms::xgrdstd *> gridsOf(QObject *caller)
{
    QList<forms::xgrdstd *> grids;
    if (auto *lookup = qobject_cast<forms::xfrmsetdatalookup *>(caller); lookup && lookup->browsegrid())
        grids << lookup->browsegrid();
    QList<forms::StandardForm *> forms;
    if (auto *formset = qobject_cast<forms::xfrmsetdatastd *>(caller)) forms = formset->members();
    else if (auto *form = qobject_cast<forms::StandardForm *>(caller)) forms << form;
    // A form without a view, or whose view is not a widget, adds no grids here.
    for (forms::StandardForm *form : forms)
        if (auto *view = dynamic_cast<QWidget *>(form->view())) grids << view->findChildren<forms::xgrdstd *>();
    return grids;
}

} // namespace

bool shownListColumns(QObject *caller, const QString &alias, std::vector<ShownColumn> &columns)
{
    for (forms::xgrdstd *grid : gridsOf(caller)) {
        // The first grid over the alias decides the result; further grids over the same alias are
        // not looked at.
        if (grid->recordSource().trimmed().compare(alias.trimmed(), Qt::CaseInsensitive) != 0) continue;
        columns.clear();
        // Maps the header's logical index to the column object, because grid->columns() need not
        // be in index order. Its size comes from the model, so a grid without a model yields an
        // empty list but still counts as found.
        std::vector<forms::xclmnstd *> byIndex(std::size_t(std::max(grid->model() ? grid->model()->columnCount() : 0, 0)), nullptr);
        for (forms::xclmnstd *c : grid->columns())
            if (c->index() >= 0 && std::size_t(c->index()) < byIndex.size()) byIndex[std::size_t(c->index())] = c;
        const QHeaderView *header = grid->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            // Walking by visual position keeps the order the user dragged the columns into: if
            // logical column 2 was moved to the front, visual 0 gives logical 2 and that column is
            // stored first.
            const int logical = header->logicalIndex(visual);
            if (logical < 0 || std::size_t(logical) >= byIndex.size() || !byIndex[std::size_t(logical)]) continue;
            if (grid->isColumnHidden(logical) || header->sectionSize(logical) <= 0) continue;
            forms::xclmnstd *c = byIndex[std::size_t(logical)];
            columns.push_back({c->controlsource(), c->header() ? c->header()->caption() : QString(), header->sectionSize(logical)});
        }
        return true;
    }
    return false;
}

QString encodeListColumns(const std::vector<ShownColumn> &columns)
{
    QStringList lines;
    // A column becomes "field, tab, caption, tab, width", for example field "x.naziv", caption
    // "Naziv", width 120. A tab inside the caption turns into a space, since it would otherwise
    // make a fourth part and decodeListColumns would drop the line.
    for (const ShownColumn &c : columns)
        lines << QStringList{c.field, QString(c.caption).replace(QLatin1Char('\t'), QLatin1Char(' ')), QString::number(c.width)}.join(QLatin1Char('\t'));
    return lines.join(QLatin1Char('\n'));
}

std::vector<ShownColumn> decodeListColumns(const QString &text)
{
    std::vector<ShownColumn> columns;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Empty parts are kept here, unlike empty lines above, so a column with an empty caption
        // still splits into three. Lines with another number of parts are skipped, and a width
        // that is not a number becomes 0.
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() == 3) columns.push_back({parts[0], parts[1], parts[2].toInt()});
    }
    return columns;
}

PrintCommand::PrintCommand(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("cmdispis"));
    // The slot exists as null from the start; printdocs reads it before a run to find an engine
    // that is still linked.
    props_.setObject(QStringLiteral("oLinkedObject"), nullptr);
}

const QString &xfrmstdprint::listAlias() { return kList; }

xfrmstdprint::xfrmstdprint(QObject *parent) : StandardForm(parent), command_(new PrintCommand(this))
{
    setObjectName(QStringLiteral("printman"));
    setCaption(QStringLiteral("Ispis obrazaca"));
    properties().setValue(QStringLiteral("cObrasci"), Value::text(QString()));
    properties().setValue(QStringLiteral("lpreviewdoc"), Value::logical(false));
}

xfrmstdprint::~xfrmstdprint()
{
    // Ended by its caller (which goes on closing its own tables) or by its window: what it
    // opened in a session that is still there goes now.
    closeTables();
}

// The cast is needed because properties() is not const; the value is just read.
bool xfrmstdprint::lpreviewdoc() const { return const_cast<xfrmstdprint *>(this)->properties().value(QStringLiteral("lpreviewdoc")).toBool(); }

void xfrmstdprint::setLpreviewdoc(bool on) { properties().setValue(QStringLiteral("lpreviewdoc"), Value::logical(on)); }

engine::DataSession *xfrmstdprint::workSession() const { return callerSession_.get(); }

engine::Cursor *xfrmstdprint::list() const
{
    // Callers must test the result for null: it is null when the session has gone, when opening
    // the tables failed and once closeTables has begun.
    engine::DataSession *s = workSession();
    return s && tablesOpen_ ? s->cursor(kList) : nullptr;
}

void xfrmstdprint::initsect2()
{
    caller_ = callerId();
    engine::DataSession *session = nullptr;
    if (auto *formset = qobject_cast<forms::xfrmsetdatastd *>(caller_.data()))
        session = &formset->session();
    else if (auto *form = qobject_cast<forms::StandardForm *>(caller_.data()))
        session = &form->session();
    // Without a calling window the manager works on its own.
    callerSession_ = session ? session : &StandardForm::session();
    // DBOpenAlias is given no session, so the guard for the chosen one has to stand before the
    // tables are opened.
    engine::SessionGuard inSession(*callerSession_);
    // Remembered and selected again below, because printForm uses the selected alias to find the
    // caller's grid.
    const QString selected = callerSession_->selectedAlias();
    bool ok = true;
    for (const char *table : kTables) {
        const QString name = QString::fromLatin1(table);
        // After the first table that fails, `ok` stays false and the remaining ones are not tried;
        // the list is then not created either.
        ok = ok && shell::DBOpenAlias(QStringLiteral("data!") + name, name);
    }
    // A list cursor already open in the session is used again; filllist empties it before adding
    // rows.
    if (ok && !callerSession_->isOpen(kList)) ok = callerSession_->create(kList, kListFields) != nullptr;
    tablesOpen_ = ok;
    callerSession_->select(selected);
    filllist();
}

void xfrmstdprint::filllist()
{
    engine::DataSession *session = workSession();
    engine::Cursor *rows = list();
    if (!session || !rows) return;
    const engine::Cursor *forms = session->cursor(QStringLiteral("obrasci"));
    rows->zap();
    for (const QString &part : properties().text(QStringLiteral("cObrasci")).split(QLatin1Char(';'))) {
        // Brings a requested id to the form the stored one has after rtrim: " R1 " is trimmed,
        // padded to 20 characters and stripped again to "R1", while a 25-character id is compared
        // by its first 20. Parts left empty, as by a trailing ";", are skipped.
        const QString id = engine::rtrim(part.trimmed().leftJustified(kFormIdWidth, QLatin1Char(' '), true));
        if (id.isEmpty() || !forms) continue;
        for (int r : forms->visibleRows()) {
            if (engine::rtrim(cell(*forms, r, "id_obr")) != id) continue;
            rows->append();
            rows->replace(QStringLiteral("recsel"), Value::logical(true));
            rows->replace(QStringLiteral("naziv"), Value::text(cell(*forms, r, "naziv")));
            rows->replace(QStringLiteral("id_obr"), Value::text(cell(*forms, r, "id_obr")));
            rows->replace(QStringLiteral("br_prim"), forms->valueAt(r, forms->fieldIndex(QStringLiteral("br_prim"))));
            rows->replace(QStringLiteral("tip"), Value::text(cell(*forms, r, "tip")));
            rows->replace(QStringLiteral("dataenv"), Value::memo(cell(*forms, r, "dataenv")));
            break;
        }
    }
    // Appending moved the cursor to the last row added, so it goes back to the top before the
    // window shows the list.
    rows->goTop();
    refreshform();
}

QString xfrmstdprint::callerCaption() const
{
    QString caption;
    if (auto *formset = qobject_cast<forms::xfrmsetdatastd *>(caller_.data())) caption = formset->caption();
    else if (auto *form = qobject_cast<forms::StandardForm *>(caller_.data())) caption = form->caption();
    // Drops a leading "* " from the caller's caption so that it does not reach the printout: "*
    // Računi" is passed on as "Računi".
    return caption.startsWith(QLatin1String("* ")) ? caption.mid(2) : caption;
}

bool xfrmstdprint::callerOpen(const QString &id)
{
    // The formset is tested before the single form. A caller that is neither, or no caller at all,
    // counts as ready, so printing goes ahead without its help.
    if (auto *formset = qobject_cast<forms::xfrmsetdatastd *>(caller_.data())) return formset->openprintdata(id);
    if (auto *form = qobject_cast<forms::StandardForm *>(caller_.data())) return form->openprintdata(id);
    return true;
}

void xfrmstdprint::callerClose(const QString &id)
{
    if (auto *formset = qobject_cast<forms::xfrmsetdatastd *>(caller_.data())) formset->closeprintdata(id);
    else if (auto *form = qobject_cast<forms::StandardForm *>(caller_.data())) form->closeprintdata(id);
}

int xfrmstdprint::settingsRow(const QString &id) const
{
    engine::DataSession *session = workSession();
    const engine::Cursor *settings = session ? session->cursor(QStringLiteral("prn_path")) : nullptr;
    // Zero stands for "no row" here and at the end, and printdocs tests the result as a condition,
    // so row numbers have to start at 1.
    if (!settings) return 0;
    const QString workstation = shell::oapp().clocalmachineid.trimmed();
    const QString form = engine::rtrim(id);
    for (int r : settings->visibleRows())
        if (engine::rtrim(cell(*settings, r, "owner_id")) == workstation && engine::rtrim(cell(*settings, r, "owner_type")) == QLatin1String("M")
            && engine::rtrim(cell(*settings, r, "id_obr")) == form)
            return r;
    return 0;
}

bool xfrmstdprint::addSettingsRow(const QString &id, const QString &title)
{
    engine::DataSession *session = workSession();
    engine::Cursor *settings = session ? session->cursor(QStringLiteral("prn_path")) : nullptr;
    if (!settings) return false;
    // Kept so that a failed store can put the cursor back where it stood.
    const int before = settings->recno();
    QString error;
    // The steps are chained through `ok`: the first failure skips the rest, so `error` still holds
    // that step's text when the message is built.
    bool ok = settings->append(&error);
    ok = ok && settings->replace(QStringLiteral("owner_type"), Value::text(QStringLiteral("M")), &error);
    ok = ok && settings->replace(QStringLiteral("owner_id"), Value::text(shell::oapp().clocalmachineid.trimmed()), &error);
    ok = ok && settings->replace(QStringLiteral("id_obr"), Value::text(engine::rtrim(id)), &error);
    // Layout and printer are stored blank on purpose of printForm, which replaces blanks when it
    // prints; the row therefore follows a later change of the default printer.
    ok = ok && settings->replace(QStringLiteral("id_obl"), Value::text(QString()), &error);
    ok = ok && settings->replace(QStringLiteral("id_prn"), Value::text(QString()), &error);
    ok = ok && shell::tableUpdate(QStringLiteral("prn_path"), &error);
    if (!ok) {
        // The half-filled row is discarded before the cursor moves back, so no unfinished settings
        // row is left pending.
        shell::tableRevert(QStringLiteral("prn_path"));
        settings->goTo(before);
        shell::messagebox2(QStringLiteral("Za obrazac \"%1\" na ovom računalu nema postavki ispisa, a nisu se mogle upisati: %2")
                               .arg(title, error),
                           16, QStringLiteral("Ispis"));
        return false;
    }
    shell::messagebox2(QStringLiteral("Za obrazac \"%1\" na ovom računalu nije bilo postavki ispisa. Upisane su (oblik ETALON1, "
                                      "zadani pisač); ponovite ispis.")
                           .arg(title),
                       64, QStringLiteral("Ispis"));
    return true;
}

void xfrmstdprint::printForm(int settings, int copies, const QString &dataenv)
{
    const engine::Cursor *paths = workSession()->cursor(QStringLiteral("prn_path"));
    QString layout = engine::rtrim(cell(*paths, settings, "id_obl"));
    // Blank settings are filled in for this run and not written back. A row made by addSettingsRow
    // takes both this branch and the one for the printer.
    if (layout.isEmpty()) layout = QStringLiteral("ETALON1");
    QString printer = engine::rtrim(cell(*paths, settings, "id_prn"));
    if (printer.isEmpty()) printer = QPrinterInfo::defaultPrinterName();
    std::vector<forms::ParamRow> rows = forms::controlArray(20);
    // The command object, not the manager, is named as the engine's caller, since it owns the
    // `oLinkedObject` slot.
    forms::setControlRow(rows, QStringLiteral("Caller_ID"), command_);
    forms::setControlRow(rows, QStringLiteral("StartMode"), Value::text(QStringLiteral("STEALTH")));
    forms::setControlRow(rows, QStringLiteral("cLinkMode"), Value::text(QStringLiteral("Linked")));
    forms::setControlRow(rows, QStringLiteral("cID_Obr"), Value::text(cell(*paths, settings, "id_obr")));
    forms::setControlRow(rows, QStringLiteral("cID_Obl"), Value::text(layout));
    forms::setControlRow(rows, QStringLiteral("cID_Prn"), Value::text(printer));
    forms::setControlRow(rows, QStringLiteral("nBrPrim"), Value::number(copies, 0));
    forms::setControlRow(rows, QStringLiteral("lPreviewDoc"), Value::logical(lpreviewdoc()));
    forms::setControlRow(rows, QStringLiteral("cDataEnv"), Value::text(dataenv));
    forms::setControlRow(rows, QStringLiteral("cCaption"), Value::text(callerCaption()));
    // The window's list of the cursor the print starts from: a column list prints what it shows.
    std::vector<ShownColumn> shown;
    // The selected alias is read at this point, after callerOpen has run, so a cursor selected by
    // the caller's openprintdata decides which grid is described. Without a matching grid neither
    // list parameter is set.
    if (shownListColumns(caller_.data(), workSession()->selectedAlias(), shown)) {
        forms::setControlRow(rows, QStringLiteral("lListShown"), Value::logical(true));
        forms::setControlRow(rows, QStringLiteral("cListColumns"), Value::text(encodeListColumns(shown)));
    }
    // The engine lives on the stack for one form: it takes the parameters, prints and is released
    // before the next row is handled.
    GrafReportEngine engine;
    engine.init(rows);
    engine.printdocument();
    engine.release();
}

bool xfrmstdprint::printdocs()
{
    // A call that arrives while the loop is running, for instance from a nested event loop, is
    // refused here and leaves the run untouched.
    if (printing_) return false;
    engine::DataSession *session = workSession();
    if (!session || !list()) return true;
    printing_ = true;
    refreshform();
    engine::SessionGuard inSession(*session);
    const QString selected = session->selectedAlias();
    // An engine left from an earlier run goes first.
    if (auto *old = qobject_cast<forms::StandardForm *>(command_->properties().object(QStringLiteral("oLinkedObject"))))
        old->release();
    // The row numbers are copied before the loop, while the cursor is fetched anew for each row:
    // the caller's own code runs in between and may close the list, which ends the loop.
    const std::vector<int> rows = list()->visibleRows();
    for (int row : rows) {
        engine::Cursor *forms = list();
        if (!forms) break;
        if (!forms->valueAt(row, forms->fieldIndex(QStringLiteral("recsel"))).toBool()) continue;
        // The id as stored, padded to its 20 characters.
        const QString id = cell(*forms, row, "id_obr").leftJustified(kFormIdWidth);
        const QString title = engine::rtrim(cell(*forms, row, "naziv"));
        const int copies = int(forms->valueAt(row, forms->fieldIndex(QStringLiteral("br_prim"))).toNumber());
        const QString dataenv = cell(*forms, row, "dataenv");
        // The session is tested again because callerOpen runs code of the caller that may have
        // ended it.
        if (callerOpen(id) && workSession()) {
            // Without a settings row the form is not printed in this run; the new row takes effect
            // on the next one.
            if (const int settings = settingsRow(id))
                printForm(settings, copies, dataenv);
            else
                addSettingsRow(id, title.isEmpty() ? engine::rtrim(id) : title);
        }
        // Runs even when callerOpen returned false or nothing was printed, so the caller's
        // closeprintdata must cope with data that was not opened.
        callerClose(id);
    }
    if (engine::Cursor *forms = list()) forms->goTop();
    if (workSession()) session->select(selected);
    printing_ = false;
    refreshform();
    return true;
}

void xfrmstdprint::giveBackCaller()
{
    forms::Properties *caller = forms::propertiesOf(caller_.data());
    if (!caller) return;
    // The task is cleared just when it is still "PRINT", so another task the caller has since
    // begun keeps its name and flag. The slot below is likewise emptied only if it still points to
    // this manager.
    if (caller->value(QStringLiteral("lintask")).toBool()
        && caller->text(QStringLiteral("ccurenttaskname")).trimmed().compare(QLatin1String("PRINT"), Qt::CaseInsensitive) == 0) {
        caller->setValue(QStringLiteral("ccurenttaskname"), Value::text(QString()));
        caller->setValue(QStringLiteral("lintask"), Value::logical(false));
    }
    if (caller->object(QStringLiteral("oPrintObject")) == this) caller->setObject(QStringLiteral("oPrintObject"), nullptr);
}

void xfrmstdprint::closeTables()
{
    engine::DataSession *session = workSession();
    if (!session || !tablesOpen_) return;
    // Cleared before anything is closed: list() gives null from here on, and the second call, from
    // the destructor after close(), returns at once.
    tablesOpen_ = false;
    engine::SessionGuard inSession(*session);
    const QString selected = session->selectedAlias();
    session->close(kList);
    for (const char *table : {"obl_obr", "prn_path", "obrasci"}) shell::DBCloseAlias(QString::fromLatin1(table));
    // The selected alias may be one of those just closed, for example "obrasci"; then there is
    // nothing to go back to.
    if (session->isOpen(selected)) session->select(selected);
}

void xfrmstdprint::close()
{
    giveBackCaller();
    release();
    closeTables();
}

} // namespace printing
