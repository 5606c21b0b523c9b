/*
 * Builds a three-tab wizard that brings a packet file into the database. The first page loads the
 * rows into `importer_`, the second lists those of the ticked kinds and dates into `docs_`, and
 * the third writes the documents ticked there. `importer_` holds the rows between the steps, so a
 * packet has to be loaded before a listing finds anything. It is created only when a connection is
 * open as the window is built; without one, loading reports the lack and the other steps have
 * nothing to work on. No step turns the page: the user moves between tabs.
 */
#include "receiverwindow.h"

#include "packetimport.h"
#include "wizardwidgets.h"

#include "base/appset.h"
#include "base/filedialog.h"
#include "base/notices.h"
#include "forms/stdcontrols.h"
#include "forms/taskbuttons.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace exchange {

namespace {

const QString kTitle = QStringLiteral("Prijem dokumenata");

// Wraps a lambda as a button: `onclick()` runs the action and hands its result back to the button
// class. The actions capture the window, which is sound because each button is a child of one of
// its pages and goes when the window goes.
forms::StdCommandButton *button(const QString &caption, const QString &name, bool disabling, std::function<bool()> action,
                                QWidget *parent)
{
    class Plain : public forms::StdCommandButton {
    public:
        Plain(std::function<bool()> a, QWidget *p) : StdCommandButton(p), action_(std::move(a)) {}
        bool onclick() override { return action_(); }

    private:
        std::function<bool()> action_;
    };
    class Disabling : public forms::DisablingButton {
    public:
        Disabling(std::function<bool()> a, QWidget *p) : DisablingButton(p), action_(std::move(a)) {}
        bool onclick() override { return action_(); }

    private:
        std::function<bool()> action_;
    };
    // The two local classes are siblings, so the conditional needs one side cast to the shared
    // base to have a common type.
    forms::StdCommandButton *b = disabling ? static_cast<forms::StdCommandButton *>(new Disabling(std::move(action), parent))
                                           : new Plain(std::move(action), parent);
    b->setText(caption);
    b->setObjectName(name);
    return b;
}

} // namespace

ReceiverWindow::ReceiverWindow(QWidget *parent) : StdDataForm(parent)
{
    setObjectName(QStringLiteral("receiver"));
    setWindowTitle(kTitle);
    setWindowFlag(Qt::WindowCloseButtonHint, true);
    // Closing deletes the window, so it must be created with `new`, and a pointer kept to it is
    // invalid after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    if (engine::Connection *conn = base::oappset().connection) importer_ = std::make_unique<PacketImporter>(*conn);

    pages_ = new forms::StdPageFrame(this);
    pages_->setObjectName(QStringLiteral("pgfwizard"));
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(pages_);

    auto *intake = new QWidget(pages_);
    auto *i = new QVBoxLayout(intake);
    i->addWidget(button(QStringLiteral("Učitaj datoteku"), QStringLiteral("cmdloadfile"), true, [this] { return chooseAndLoad(); }, intake),
                 0, Qt::AlignLeft);
    // Receiving a packet by mail is not settled: the button does nothing.
    i->addWidget(button(QStringLiteral("Primi E-mail"), QStringLiteral("cmdreceivemail"), true, [] { return true; }, intake), 0,
                 Qt::AlignLeft);
    i->addStretch();
    pages_->addTab(intake, QStringLiteral("Prijem podataka"));

    const PeriodKindsPage periodPage = periodKindsPage(pages_);
    QWidget *choice = periodPage.page;
    QGridLayout *g = periodPage.grid;
    start_ = periodPage.start;
    end_ = periodPage.end;
    kinds_ = periodPage.kinds;
    g->addWidget(button(QStringLiteral("Izdvoji dokumente"), QStringLiteral("cmdgetdocs"), true, [this] { return listDocuments(); }, choice),
                 3, 1, Qt::AlignRight);
    pages_->addTab(choice, QStringLiteral("Odabir dokumenata"));

    auto *loading = new QWidget(pages_);
    auto *l = new QVBoxLayout(loading);
    docs_ = new DocsGrid({QStringLiteral("Odabir"), QStringLiteral("Vrsta"), QStringLiteral("ID"), QStringLiteral("Oznaka dokumenta"),
                          QStringLiteral("Datum dokumenta")},
                         loading);
    docs_->setObjectName(QStringLiteral("grddocs"));
    l->addWidget(docs_);
    l->addWidget(button(QStringLiteral("Učitaj odabrane dokumente"), QStringLiteral("cmdimport"), true, [this] { return importSelected(); },
                        loading),
                 0, Qt::AlignRight);
    pages_->addTab(loading, QStringLiteral("Učitavanje"));
    resize(640, 420);
}

// Defaulted here and not in the header, where `PacketImporter` is only declared: `unique_ptr`
// needs the complete type to delete it.
ReceiverWindow::~ReceiverWindow() = default;

void ReceiverWindow::say(const QString &text, bool error) { base::messageBox(text, error ? 16 : 64, kTitle); }

// Sets the date boxes to the span of the loaded rows and leaves them alone when there are none.
// With documents dated 3, 9 and 17 May the boxes get 3 and 17 May, and since `list()` includes
// both ends, no document falls out by its date.
void ReceiverWindow::showPeriod()
{
    if (!importer_) return;
    if (const auto p = importer_->period()) {
        start_->setDate(p->first);
        end_->setDate(p->second);
    }
}

bool ReceiverWindow::chooseAndLoad()
{
    base::CommonGetFileDialog settings;
    settings.ClearFilters(true);
    settings.AddFilter(QStringLiteral("XML"), QStringLiteral("*.xml"));
    settings.ctitlebartext = QStringLiteral("Učitavanje datoteke s podacima");
    QFileDialog dialog(this);
    settings.setupDialog(dialog, false);
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Odaberite datoteku s podacima"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Učitaj"));
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    const bool loaded = chosen && loadPacket(dialog.selectedFiles().first());
    // Runs after a cancelled dialog too: dates changed by hand go back to the span of the rows
    // still held.
    showPeriod();
    return loaded;
}

bool ReceiverWindow::loadPacket(const QString &path)
{
    if (!importer_) {
        say(QStringLiteral("Veza s bazom podataka nije otvorena."), true);
        return false;
    }
    if (!importer_->loadFile(path)) {
        say(importer_->error(), true);
        return false;
    }
    showPeriod();
    return true;
}

// Returns true even when nothing matches. `list()` gives every document ticked, so ticks removed
// in an earlier listing are not carried over.
bool ReceiverWindow::listDocuments()
{
    docs_->setDocs(importer_ ? importer_->list(kinds_->kinds(), start_->date(), end_->date()) : std::vector<ListedDoc>{});
    return true;
}

bool ReceiverWindow::importSelected()
{
    if (!importer_) return false;
    WizardProgress wait(this, QStringLiteral("Učitavanje dokumenata"));
    const ImportReport report = importer_->importDocuments(docs_->docs(), wait.progress());
    // The progress ends before the closing message opens.
    wait.finish();
    // One refusal makes the message an error and the result false, though the other documents stay
    // written: with 5 written and 1 refused the 5 remain. A cancel without refusals is shown as
    // plain information but also returns false.
    say(report.message(), !report.refused.empty());
    return report.refused.empty() && !report.cancelled;
}

void ReceiverWindow::closeEvent(QCloseEvent *event) { event->accept(); }

} // namespace exchange
