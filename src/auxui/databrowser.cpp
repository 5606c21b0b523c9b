/*
 * Shows a copy of the current cursor's undeleted rows in a grid, so that filtering and exporting
 * work on the copy while the caller's alias keeps its own state. `browse` builds the copy and
 * records its session, its alias and the alias it came from. Export and filter do nothing until
 * these are set, and `closeCopy`, reached from both `done` and the destructor, clears them. The
 * export passes the copy's visible rows to the data file writer. The two report forms add a query
 * button whose callback is given the form itself.
 */
#include "databrowser.h"

#include "datafile.h"
#include "dataiocontrols.h"
#include "jgrid.h"
#include "recordtoolbar.h"
#include "sgrid.h"

#include "base/trazifilter.h"
#include "engine/cursor.h"
#include "shell/messagedialog.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace auxui {

namespace {

const QString kCaption = QStringLiteral("Pregled podataka");

/// The file types of the export, named as the extension must be written.
const QStringList kExportTypes = {QStringLiteral("DBF"), QStringLiteral("DBASE_DBF"), QStringLiteral("XML"),
                                  QStringLiteral("XLS"), QStringLiteral("TXT")};

/// An alias of seven characters that no cursor of the session holds.
QString copyAlias(const engine::DataSession &session)
{
    // The counter is shared by all sessions and goes out in base 36. The modulus is 36 to the
    // sixth power, so the digits never exceed six and the alias keeps its seven characters: 37
    // gives "11" and so "P000011". After a wrap an old name can come round again, which the
    // `isOpen` test catches.
    static quint32 counter = 0;
    for (;;) {
        const QString alias = QStringLiteral("P") + QString::number(counter++ % 2176782336u, 36).toUpper().rightJustified(6, QLatin1Char('0'));
        if (!session.isOpen(alias)) return alias;
    }
}

// A toolbar shows or hides an inserted widget through its action, so the action that carries the
// button is looked up and switched, not the button. A name the bar does not have is passed over.
void setButtonVisible(tbar *bar, const QString &name, bool visible)
{
    QToolButton *button = bar->button(name);
    if (!button) return;
    for (QAction *action : bar->actions())
        if (bar->widgetForAction(action) == button) action->setVisible(visible);
}

QPushButton *commandButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // In a dialog a push button is auto-default unless told otherwise, and Enter pressed in
    // another control could then set it off.
    b->setAutoDefault(false);
    return b;
}

/// The report browsers' button row: "Upit" and "Izlaz" at the right, made into `upit` and `izlaz`.
QHBoxLayout *queryButtons(QWidget *parent, QPushButton *&upit, QPushButton *&izlaz)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    upit = commandButton(parent, QStringLiteral("ubxcommand_upit"), QStringLiteral("Upit"));
    izlaz = commandButton(parent, QStringLiteral("Ubxcommandbutton1"), QStringLiteral("Izlaz"));
    buttons->addWidget(upit);
    buttons->addWidget(izlaz);
    return buttons;
}

// One slot shared by all report browsers. It is a guarded pointer, so it reads as null, not as a
// dangling address, when the form is destroyed while its query runs.
QPointer<reportbrowser> &runningQuery()
{
    static QPointer<reportbrowser> running;
    return running;
}

} // namespace

// ---- data browser ------------------------------------------------------------------------------

databrowser::databrowser(QWidget *parent) : matform(parent)
{
    setObjectName(QStringLiteral("databrowser"));
    setWindowTitle(kCaption);
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The master-file form's own grid has no place here: the grid wrapper shows the rows.
    delete Grid1;
    // The member belongs to the base form and would otherwise still point at the deleted grid.
    Grid1 = nullptr;
    Jgrid1 = new jgrid(this);
    Jgrid1->setObjectName(QStringLiteral("Jgrid1"));
    body()->addWidget(Jgrid1, 1);
}

// Covers a browser destroyed without passing through `done`. After `done` the alias is already
// empty and the call returns at once.
databrowser::~databrowser() { closeCopy(); }

void databrowser::init(base::ubxtextbox *, const QString &, const QString &, const QString &,
                       const std::optional<engine::Value> &)
{
    // The result can be dropped because each failing path of `browse` has already shown its
    // message.
    browse();
}

bool databrowser::browse()
{
    engine::DataSession &session = engine::DataSession::current();
    engine::Cursor *source = session.selected();
    if (!source) {
        shell::dialog(QStringLiteral("Nema otvorene tabele za pregled."), QStringLiteral("Pazite"));
        return false;
    }
    // The master-file form's opening: its data toolbar (unless switched off), nothing else.
    const QString from = session.selectedAlias();
    ctable.clear();
    matform::init();
    // Whatever the base opening left selected, the caller's alias is current again before its rows
    // are copied.
    session.select(from);
    if (datatoolbar) {
        // The buttons that would change rows go, as the methods of those names do nothing in a
        // browser. The report button stays only while the grid's developer switch is on.
        for (const char *name : {"novi", "izmjena", "brisi", "inportdata"}) setButtonVisible(datatoolbar, QString::fromLatin1(name), false);
        setButtonVisible(datatoolbar, QStringLiteral("exportdata"), true);
        setButtonVisible(datatoolbar, QStringLiteral("newreport"), jgrid::developerSwitch());
        datatoolbar->show();
    }

    // Every row not deleted, whatever the filter, in stored order, into a cursor of its own: the
    // caller's alias keeps its cursor, its filter and its row.
    if (!source->readAll()) {
        shell::dialog(QStringLiteral("Redovi tabele \"%1\" nisu pročitani.").arg(from), QStringLiteral("Pazite"));
        return false;
    }
    std::vector<std::vector<engine::Value>> rows;
    // Record numbers start at 1 and run up to and including `heldCount()`, which is why `readAll`
    // has to come first. Cells are fetched by record and field number, without any move of the
    // source cursor in this loop.
    for (int recno = 1; recno <= source->heldCount(); ++recno) {
        if (source->isDeleted(recno)) continue;
        std::vector<engine::Value> row;
        row.reserve(std::size_t(source->fieldCount()));
        for (int f = 0; f < source->fieldCount(); ++f) row.push_back(source->valueAt(recno, f));
        rows.push_back(std::move(row));
    }
    std::vector<engine::FieldDef> fields = source->fields();
    const QString alias = copyAlias(session);
    engine::Cursor *copy = session.create(alias, fields);
    QString why;
    // There are two ways to fail: no cursor was created, so there is nothing to close and `why`
    // stays empty, or the rows were refused, and the half-made cursor must be closed. Either way
    // the caller's alias is selected again.
    if (!copy || !copy->loadRows(std::move(rows), &why)) {
        if (copy) session.close(alias);
        session.select(from);
        shell::dialog(QStringLiteral("Podaci se ne mogu prikazati: ") + why, QStringLiteral("Pazite"));
        return false;
    }
    copy->goTop();
    // Recorded only once the rows are loaded, and all three together, since `closeCopy` relies on
    // the session and the alias belonging to each other.
    session_ = &session;
    source_ = from;
    ctable = alias;
    session.select(alias);

    Jgrid1->cursortorecordset(alias);
    Jgrid1->Init();
    setWindowTitle(kCaption + QStringLiteral("   Br. zapisa=") + QString::number(copy->recordCount()));
    refreshForm();
    showFull();
    return true;
}

void databrowser::showFull()
{
    // The size of the screen also where no window manager maximises the window.
    if (QScreen *s = screen()) setGeometry(s->availableGeometry());
    showMaximized();
}

// Can be called repeatedly: without a session or a recorded alias it returns before touching
// anything. The alias is cleared right after the close, so that a later call cannot close a cursor
// opened under the same name.
void databrowser::closeCopy()
{
    engine::DataSession *session = session_;
    if (!session || ctable.isEmpty()) return;
    session->close(ctable);
    ctable.clear();
    // The browser is modeless, so the caller may have closed its own table in the meantime. It is
    // selected only if still open.
    if (!source_.isEmpty() && session->isOpen(source_)) session->select(source_);
    session_.reset();
}

void databrowser::done(int result)
{
    // The copy goes first, so that the base form's closing code already finds the caller's alias
    // selected.
    closeCopy();
    matform::done(result);
}

QString databrowser::askExportPath(QWidget *parent, const QString &proposed)
{
    QStringList filters;
    for (const QString &type : kExportTypes) filters << QStringLiteral("%1 (*.%1)").arg(type);
    // Receives the whole list entry, such as "XLS (*.XLS)". What stands before its first blank is
    // the extension, so a typed "izvoz" becomes "izvoz.XLS".
    QString chosenType;
    QString chosen = QFileDialog::getSaveFileName(parent, QStringLiteral("Izvoz u :"), proposed, filters.join(QStringLiteral(";;")),
                                                  &chosenType, QFileDialog::DontUseNativeDialog);
    // A name typed without an extension takes the type chosen in the list.
    if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty() && !chosenType.isEmpty())
        chosen += QLatin1Char('.') + chosenType.section(QLatin1Char(' '), 0, 0);
    return chosen;
}

int databrowser::exportdata()
{
    engine::DataSession *session = session_;
    engine::Cursor *c = session && !ctable.isEmpty() ? session->cursor(ctable) : nullptr;
    if (!c) return 0;
    const QString chosen = askExportPath(this, QDir(exportFolder()).filePath(QStringLiteral("export_podataka")));
    if (chosen.isEmpty()) return 0;
    session->select(ctable);
    c->goTop();
    // The extension names the type letter for letter, in upper case.
    const QString extension = QFileInfo(chosen).suffix();
    // Stricter than `dataFileType`, which ignores case and also knows "XLSX": here "podaci.xls"
    // and "podaci.XLSX" are both refused, while "podaci.XLS" passes.
    if (!kExportTypes.contains(extension, Qt::CaseSensitive)) {
        shell::dialog(QStringLiteral("Tip datoteke \"%1\" nije podržan: nastavak se piše velikim slovima (%2). Ništa nije izvezeno.")
                          .arg(extension, kExportTypes.join(QStringLiteral(", "))),
                      QStringLiteral("Pazite"));
        return 0;
    }
    // The optional can be dereferenced unchecked only because each entry of `kExportTypes` is a
    // name `dataFileType` recognises. A type added to the list must be added there too.
    const DataFileType type = *dataFileType(extension);
    QString error;
    if (!writeDataFile(cursorRows(*c), dataFilePath(chosen, type), type, &error)) {
        shell::dialog(error, QStringLiteral("Pazite"));
        return 0;
    }
    return 1;
}

bool databrowser::copytoclipboard(const QString &)
{
    Jgrid1->copytoclip();
    return true;
}

void databrowser::filter()
{
    engine::DataSession *session = session_;
    if (!session || ctable.isEmpty()) return;
    // The dialog is handed no cursor, so the copy has to be the session's current one before it
    // opens.
    session->select(ctable);
    base::filter dialog(this);
    dialog.exec();
    refreshForm();
}

// ---- report browsers -------------------------------------------------------------------------

reportbrowser::reportbrowser(QWidget *parent) : databrowser(parent)
{
    setObjectName(QStringLiteral("reportbrowser"));
    // Must be set before the opening runs. `browse` tests the toolbar pointer, so its button
    // settings are skipped when there is no toolbar.
    addtoolbar = false;
    body()->addLayout(queryButtons(this, ubxcommand_upit, Ubxcommandbutton1));
    connect(ubxcommand_upit, &QPushButton::clicked, this, &reportbrowser::upit);
    connect(Ubxcommandbutton1, &QPushButton::clicked, this, [this] { izlaz(); });
}

reportbrowser::~reportbrowser() = default;

void reportbrowser::init(base::ubxtextbox *, const QString &, const QString &, const QString &,
                         const std::optional<engine::Value> &)
{
    // A concrete report names its table; without one the grid stays unbound until the query.
    if (!ctable.isEmpty()) {
        browse();
        return;
    }
    showFull();
}

void reportbrowser::upit()
{
    if (!runprgcmd) return;
    // Queries can nest: when the query of one report browser starts that of another, `ohostform`
    // names the inner one until it returns and then the outer one again. The saved pointer is
    // guarded too, so an outer form destroyed meanwhile comes back as null.
    QPointer<reportbrowser> previous = runningQuery();
    runningQuery() = this;
    runprgcmd(*this);
    runningQuery() = previous;
}

reportbrowser *reportbrowser::ohostform() { return runningQuery(); }

reportbrowser1::reportbrowser1(QWidget *parent) : shell::UbxForm(parent)
{
    setObjectName(QStringLiteral("reportbrowser1"));
    setWindowState(Qt::WindowMaximized);
    auto *layout = new QVBoxLayout(this);
    Jgrid1 = new jgrid(this);
    Jgrid1->setObjectName(QStringLiteral("Jgrid1"));
    layout->addWidget(Jgrid1, 1);
    layout->addLayout(queryButtons(this, ubxcommand_upit, Ubxcommandbutton1));
    connect(ubxcommand_upit, &QPushButton::clicked, this, &reportbrowser1::upit);
    connect(Ubxcommandbutton1, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void reportbrowser1::upit()
{
    // The form goes to the routine only as an argument. It is not entered as the running query, so
    // `reportbrowser::ohostform` does not report it.
    if (runprgcmd) runprgcmd(*this);
}

} // namespace auxui
