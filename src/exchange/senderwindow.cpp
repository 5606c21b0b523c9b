/*
 * Leads the user from a period and kinds to a written file, in two variants of one window.
 * `findDocuments()` fills `docs_`, and its ticks decide what goes out. The sender variant packs
 * only when it saves or mails, while the earlier one packs in `prepare()` and keeps the rows in
 * `packed_` for a later save. Packets of both variants end in `writePacketTo()`; the accounting
 * formats take their own way through `saveAccountingFile()`. Each action takes the application's
 * connection afresh when it starts.
 */
#include "senderwindow.h"

#include "shell/componentlaunch.h"

#include "mailhandoff.h"
#include "packetexport.h"
#include "packetformat.h"
#include "uniplusfile.h"
#include "wizardwidgets.h"

#include "base/appset.h"
#include "base/filedialog.h"
#include "base/notices.h"
#include "forms/stdcontrols.h"
#include "forms/taskbuttons.h"

#include <QDialog>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace exchange {

namespace {

// The sender's title, and the earlier window's last resort when no menu caption is found.
const QString kTitle = QStringLiteral("Slanje podataka");

/// A button of the wizard that disables itself while its action runs.
forms::DisablingButton *actionButton(const QString &caption, const QString &name, std::function<bool()> action, QWidget *parent)
{
    // Only the action differs between the wizard's buttons, so one local class serves them all;
    // the action's result goes back to the caller of `onclick()`.
    class Button : public forms::DisablingButton {
    public:
        Button(std::function<bool()> a, QWidget *p) : DisablingButton(p), action_(std::move(a)) {}
        bool onclick() override { return action_(); }

    private:
        std::function<bool()> action_;
    };
    auto *b = new Button(std::move(action), parent);
    b->setText(caption);
    b->setObjectName(name);
    return b;
}

forms::StdLabel *label(const QString &caption, QWidget *parent)
{
    auto *l = new forms::StdLabel(parent);
    l->setText(caption);
    return l;
}

/// The packet rows in a row window; the wizard goes on when the user closes it.
void showPacketRows(QWidget *parent, const std::vector<PacketRow> &rows)
{
    // The dialog lives on the stack: `exec()` blocks until it is closed, and the grid and layout,
    // being its children, are destroyed with it.
    QDialog window(parent);
    window.setObjectName(QStringLiteral("coutputdocdata"));
    window.setWindowTitle(QStringLiteral("coutputdocdata"));
    auto *grid = new QTableWidget(int(rows.size()), 7, &window);
    grid->setHorizontalHeaderLabels({QStringLiteral("Odabran"), QStringLiteral("Vrsta"), QStringLiteral("ID"),
                                     QStringLiteral("Oznaka dokumenta"), QStringLiteral("Datum dokumenta"), QStringLiteral("Podaci"),
                                     QStringLiteral("Razina")});
    // The cells are text copies of the rows, so an edit here would not reach the packet.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    for (int r = 0; r < int(rows.size()); ++r) {
        const PacketRow &p = rows[std::size_t(r)];
        // The order must follow the seven headings above, and the loop below counts on exactly
        // seven entries. The "Podaci" column shows the fixed word "Memo" and not the row's
        // content.
        const QStringList cells{p.selected ? QStringLiteral(".T.") : QStringLiteral(".F."), p.doctypeid, p.uq_id, p.ozn_dok,
                                p.docdate.toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("Memo"), p.lv_id};
        for (int c = 0; c < 7; ++c) grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    window.resize(720, 360);
    window.exec();
}

} // namespace

// The variant settles the object name, the title, the grid columns, the formats and the number of
// pages: three for the earlier window, four for the sender. `findDocuments()` and `prepare()` turn
// to pages by index (1 is the documents, 2 the format), so the order of the `addTab()` calls
// matters.
SenderWindow::SenderWindow(Variant variant, QWidget *parent) : StdDataForm(parent), variant_(variant)
{
    const bool earlier = variant == Variant::Earlier;
    setObjectName(earlier ? QStringLiteral("sendtopryd") : QStringLiteral("sender"));
    // The earlier window has no caption of its own: it is named as the menu entry that opens it.
    if (earlier) {
        // The caption the window is being opened with comes first, then the menu entry found by
        // object name, then the fixed title. The lookup needs `setObjectName()` to have run before
        // it.
        caption_ = shell::openingCaption();
        if (caption_.isEmpty()) caption_ = shell::menuCaptionOfForm(objectName());
        if (caption_.isEmpty()) caption_ = kTitle;
    } else {
        caption_ = kTitle;
    }
    setWindowTitle(caption_);
    setWindowFlag(Qt::WindowCloseButtonHint, true);
    // The window deletes itself on closing, so it has to be created with `new`.
    setAttribute(Qt::WA_DeleteOnClose);

    pages_ = new forms::StdPageFrame(this);
    pages_->setObjectName(QStringLiteral("pgfwizard"));
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(pages_);

    // Page 1: the period and the kinds.
    const PeriodKindsPage periodPage = periodKindsPage(pages_);
    QWidget *choice = periodPage.page;
    QGridLayout *g = periodPage.grid;
    start_ = periodPage.start;
    end_ = periodPage.end;
    kinds_ = periodPage.kinds;
    g->addWidget(actionButton(QStringLiteral("Izdvoji dokumente"), QStringLiteral("cmdgetdocs"), [this] { return findDocuments(); }, choice),
                 3, 1, Qt::AlignRight);
    pages_->addTab(choice, QStringLiteral("Odabir"));

    // Page 2: the documents found.
    auto *found = new QWidget(pages_);
    auto *v = new QVBoxLayout(found);
    // The earlier window shows the kind and the key of each document beside its mark and date.
    docs_ = new DocsGrid(earlier ? QStringList{QStringLiteral("Odabir"), QStringLiteral("Vrsta"), QStringLiteral("ID"),
                                               QStringLiteral("Oznaka dokumenta"), QStringLiteral("Datum dokumenta")}
                                 : QStringList{QStringLiteral("Odabir"), QStringLiteral("ID"), QStringLiteral("Oznaka dokumenta"),
                                               QStringLiteral("Datum dokumenta")},
                         found);
    docs_->setObjectName(QStringLiteral("grddocs"));
    v->addWidget(docs_);
    v->addWidget(actionButton(QStringLiteral("Pripremi dokumente za slanje"), QStringLiteral("cmdprepare"), [this] { return prepare(); }, found),
                 0, Qt::AlignRight);
    pages_->addTab(found, QStringLiteral("Dokumenti"));

    // Page 3: the format (and, in the earlier window, the saving).
    auto *packing = new QWidget(pages_);
    auto *p = new QGridLayout(packing);
    p->addWidget(label(QStringLiteral("Odaberite način zapisa podataka"), packing), 0, 0);
    format_ = new forms::StdComboBox(packing);
    format_->setObjectName(QStringLiteral("packetformat"));
    // The second argument is the code that `formatAvailable()`, `accountingFormat()` and the
    // accounting export read; the shown text can change without touching them, the code cannot.
    format_->addItem(QStringLiteral("Interni v1.0"), QStringLiteral("INT_1_0"));
    if (!earlier) {
        format_->addItem(QStringLiteral("UNIPLUS v1.0"), QStringLiteral("UNIPLUS_1_0"));
        format_->addItem(QString::fromUtf8("UNIPLUS v1.1 - sheme iz šifarnika"), QStringLiteral("UNIPLUS_1_1"));
    }
    p->addWidget(format_, 0, 1);
    // The empty row and column take up the spare space, which keeps the controls together in the
    // top left corner.
    p->setRowStretch(2, 1);
    p->setColumnStretch(2, 1);
    // The earlier window saves from the format page itself; the sender gets a fourth page with
    // saving and mailing. Both save buttons share a name and call `saveToDisk()`, which tells the
    // variants apart.
    if (earlier) {
        p->addWidget(actionButton(QStringLiteral("Snimi"), QStringLiteral("cmdsave"), [this] { return saveToDisk(); }, packing), 1, 1);
        pages_->addTab(packing, QStringLiteral("Pakiranje i slanje"));
    } else {
        pages_->addTab(packing, QStringLiteral("Pakiranje"));
        auto *sending = new QWidget(pages_);
        auto *s = new QVBoxLayout(sending);
        s->addWidget(actionButton(QStringLiteral("Snimi na disk"), QStringLiteral("cmdsave"), [this] { return saveToDisk(); }, sending), 0, Qt::AlignLeft);
        s->addWidget(actionButton(QStringLiteral("Pošalji kao E-mail"), QStringLiteral("cmdmail"), [this] { return sendByMail(); }, sending), 0, Qt::AlignLeft);
        s->addStretch();
        pages_->addTab(sending, QStringLiteral("Slanje"));
    }
    resize(640, 420);
}

// Uses `caption_`, so messages of the earlier window carry the same title as the window itself.
void SenderWindow::say(const QString &text, bool error)
{
    base::messageBox(text, error ? 16 : 64, caption_);
}

bool SenderWindow::findDocuments()
{
    engine::Connection *conn = base::oappset().connection;
    if (!conn) {
        say(QStringLiteral("Veza s bazom podataka nije otvorena."), true);
        return false;
    }
    PacketExporter exporter(*conn);
    const auto docs = exporter.findAll(kinds_->kinds(), start_->date(), end_->date());
    // No value means the search failed and the reason is in the exporter; an empty list is a
    // success with nothing found. After a failure the previous listing and any packed rows stay as
    // they were.
    if (!docs) {
        say(QStringLiteral("Dokumenti nisu izdvojeni: %1").arg(exporter.error()), true);
        return false;
    }
    docs_->setDocs(*docs);
    // Rows packed from the previous listing no longer match the grid. If May was packed and June
    // is then listed, the May rows must not be saved, so the earlier window has to prepare again.
    packedValid_ = false;
    if (variant_ == Variant::Sender) pages_->setCurrentIndex(1);
    return true;
}

// In the sender this only turns to the format page, since packing waits for `writePacketTo()`. The
// earlier window packs here, and later changes to the ticks do not alter what it saves until it is
// prepared again.
bool SenderWindow::prepare()
{
    if (variant_ == Variant::Sender) {
        pages_->setCurrentIndex(2);
        return true;
    }
    engine::Connection *conn = base::oappset().connection;
    if (!conn) return false;
    PacketExporter exporter(*conn);
    WizardProgress wait(this, QStringLiteral("Pakiranje dokumenata"));
    const auto rows = exporter.pack(docs_->docs(), true, wait.progress());
    wait.finish();
    if (!rows) {
        // A cancel is the user's own choice and gets no message; only a real failure is reported.
        if (!exporter.cancelled()) say(QStringLiteral("Dokumenti nisu pripremljeni: %1").arg(exporter.error()), true);
        return false;
    }
    // The rows, the note on what was left out and the flag are replaced together, and only after a
    // successful packing, because `writePacketTo()` uses them as one set.
    packed_ = *rows;
    packedLeftOut_ = exporter.leftOutNote();
    packedValid_ = true;
    // The row window is modal, so `prepare()` returns only once the user has closed it.
    showPacketRows(this, packed_);
    return true;
}

// Guards the packet route. `saveToDisk()` and `sendByMail()` send the accounting formats elsewhere
// first, so the message appears only for a format added to the list without a branch of its own.
bool SenderWindow::formatAvailable()
{
    if (format_->currentData().toString() == QLatin1String("INT_1_0")) return true;
    say(QStringLiteral("Format još nije dostupan."));
    return false;
}

// Both codes take the same route; `exportFile()` is given the code itself and so can tell the two
// versions apart.
bool SenderWindow::accountingFormat() const
{
    const QString format = format_->currentData().toString();
    return format == QLatin1String("UNIPLUS_1_0") || format == QLatin1String("UNIPLUS_1_1");
}

bool SenderWindow::saveAccountingFile()
{
    engine::Connection *conn = base::oappset().connection;
    if (!conn) {
        say(QStringLiteral("Veza s bazom podataka nije otvorena."), true);
        return false;
    }
    // Created before the dialog because it also proposes the file name for today's date.
    UniplusFile file(*conn);
    base::CommonGetFileDialog dialog;
    dialog.ClearFilters(true);
    dialog.AddFilter(QStringLiteral("TXT"), QStringLiteral("*.txt"));
    dialog.ctitlebartext = QStringLiteral("Snimi datoteku s podacima");
    dialog.cfilename = file.proposedName(QDate::currentDate());
    dialog.cdefaultextension = QStringLiteral("txt");
    // Any result but 1 counts as no file chosen, and the save ends without a message.
    if (dialog.GetSaveFileName() != 1) return false;
    const QString path = dialog.cfilename;
    // Every save packs anew from the current ticks, in list order.
    std::vector<UniplusDocument> documents;
    // The braces fill the fields by position: kind, key, mark, date. A change in the order of
    // `UniplusDocument` has to be followed here.
    for (const ListedDoc &d : docs_->docs())
        if (d.selected) documents.push_back({d.doctypeid, d.uq_id, d.ozn_dok, d.docdate});
    WizardProgress wait(this, QStringLiteral("Pisanje datoteke"));
    const UniplusResult result =
        file.exportFile(path, format_->currentData().toString(), documents, QDate::currentDate(), wait.progress());
    wait.finish();
    // Three outcomes: success is shown as information and returns true, a cancel is shown as
    // information and returns false, a failure is shown as an error and returns false.
    say(UniplusFile::message(path, result), !result.ok() && !result.cancelled);
    return result.ok();
}

// The accounting test must come before `formatAvailable()`, which would turn those formats away.
// They also ask for a text file in a dialog of their own, so the XML dialog below serves the
// internal packet only.
bool SenderWindow::saveToDisk()
{
    if (variant_ == Variant::Sender && accountingFormat()) return saveAccountingFile();
    if (!formatAvailable()) return false;
    base::CommonGetFileDialog dialog;
    dialog.ClearFilters(true);
    dialog.AddFilter(QStringLiteral("XML"), QStringLiteral("*.xml"));
    dialog.ctitlebartext = QStringLiteral("Snimi datoteku s podacima");
    dialog.cfilename = packetBaseName();
    dialog.cdefaultextension = QStringLiteral("xml");
    if (dialog.GetSaveFileName() != 1) return false;
    return writePacketTo(dialog.cfilename);
}

bool SenderWindow::sendByMail()
{
    // The earlier window has no mail page, so a call from code does nothing there.
    if (variant_ == Variant::Earlier) return true;
    // The accounting file is not mailed: the button saves it as "Snimi na disk" does.
    if (accountingFormat()) return saveAccountingFile();
    if (!formatAvailable()) return false;
    // No dialog is shown: the packet goes to the program's current directory under the fixed name,
    // so `KelvadrunikData.xml` is the target of each mailing from that directory.
    const QString path = QDir::current().absoluteFilePath(packetBaseName() + QStringLiteral(".xml"));
    return writePacketTo(path, true);
}

// Takes the rows from `packed_` or packs the ticked documents now, writes them, counts them for
// the message and, if asked, hands the file to the mail program. The chosen format is not looked
// at here: the callers check it first, and what is written is the internal packet in any case.
bool SenderWindow::writePacketTo(const QString &path, bool mailed)
{
    std::vector<PacketRow> rows;
    QString leftOutNote;
    // One progress covers both packing and writing, so a cancel can come in either. Each way out
    // calls `finish()` before it shows a message.
    WizardProgress wait(this, QStringLiteral("Pakiranje i pisanje paketa"));
    if (variant_ == Variant::Earlier) {
        // The earlier window writes what "Pripremi dokumente za slanje" packed.
        if (packedValid_) {
            rows = packed_;
            leftOutNote = packedLeftOut_;
        }
    } else {
        engine::Connection *conn = base::oappset().connection;
        if (!conn) {
            wait.finish();
            say(QStringLiteral("Veza s bazom podataka nije otvorena."), true);
            return false;
        }
        PacketExporter exporter(*conn);
        const auto packed = exporter.pack(docs_->docs(), false, wait.progress());
        // A missing result is either a cancel or a failure. The cancel is shown as information,
        // the failure as an error with the exporter's reason.
        if (!packed) {
            wait.finish();
            say(exporter.cancelled() ? QStringLiteral("Slanje je prekinuto; datoteka nije zapisana.")
                                     : QStringLiteral("Dokumenti nisu zapakirani: %1").arg(exporter.error()),
                !exporter.cancelled());
            return false;
        }
        rows = *packed;
        leftOutNote = exporter.leftOutNote();
    }
    QString error;
    const bool written = writeFileSafely(path, writePacket(rows), wait.progress(), &error);
    wait.finish();
    if (!written) {
        // An empty `error` after an unsuccessful write is taken as a cancel; a text in it is the
        // reason for a failure.
        say(error.isEmpty() ? QStringLiteral("Slanje je prekinuto; datoteka nije zapisana.") : error, !error.isEmpty());
        return false;
    }
    const PacketCounts c = countPacket(rows);
    // The path is filled in last on purpose: a later `arg()` would replace a sequence such as "%1"
    // inside a folder name. The counts come from the rows just written, not from the ticks, so
    // documents left out in packing are not counted.
    QString text = QStringLiteral("Zapisano dokumenata: %1 (blokova: %2, zapisa: %3) u datoteku %4.")
                       .arg(c.documents)
                       .arg(c.blocks)
                       .arg(c.records)
                       .arg(QDir::toNativeSeparators(path));
    if (!leftOutNote.isEmpty()) text += QStringLiteral("\n") + leftOutNote;
    // The file is already on disk at this point, so a failed handover does not undo the success:
    // the message then opens with the mail notice, followed by what was written, and the result is
    // still true.
    if (mailed) {
        QString why;
        if (handPacketToMailClient(path, &why)) text += QStringLiteral("\nPaket je predan programu za e-poštu.");
        else text = mailUnavailableMessage(path) + QStringLiteral("\n") + text;
    }
    say(text);
    return true;
}

// Accepts without calling the base class handler, so nothing there can hold the close back; with
// `WA_DeleteOnClose` the window is then deleted.
void SenderWindow::closeEvent(QCloseEvent *event) { event->accept(); }

} // namespace exchange
