/*
 * Shows a PDF in a window and prints it. The view displays document_, while printing hands the
 * remembered path to printPdfFitted(), which opens the file again, so the file must still be there
 * when printall() runs. Both the notice after printing and the modal display wait in a local event
 * loop, which keeps the user interface responding until a timer or the closing of the window ends
 * it.
 */
#include "pdfviewprint.h"

#include "pdfprint.h"
#include "reportprint.h"

#include "base/notices.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPdfDocument>
#include <QPdfView>
#include <QTimer>
#include <QVBoxLayout>

namespace printing {

namespace {
// One value shared by all windows of this class; a change applies to notices started afterwards.
int &noticeTime()
{
    static int ms = 5000;
    return ms;
}
} // namespace

void pdfviewprint::setNoticeMilliseconds(int ms) { noticeTime() = ms; }
int pdfviewprint::noticeMilliseconds() { return noticeTime(); }

pdfviewprint::pdfviewprint(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmpdf1"));
    setWindowTitle(QStringLiteral("Pregled i ispis dokumentata u PDF formatu"));
    resize(800, 600);
    document_ = new QPdfDocument(this);
    view_ = new QPdfView(this);
    view_->setObjectName(QStringLiteral("olecontrol2"));
    view_->setDocument(document_);
    view_->setPageMode(QPdfView::PageMode::MultiPage);
    view_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

pdfviewprint::~pdfviewprint()
{
    // The view lets go of the document before the document goes.
    view_->setDocument(nullptr);
}

bool pdfviewprint::loadfile(const QString &file)
{
    file_ = file;
    // Closing first means a failed load leaves no pages of the earlier file behind. file_ already
    // names the new file by then, even when loading fails.
    document_->close();
    return document_->load(file) == QPdfDocument::Error::None;
}

int pdfviewprint::pagecount() const { return document_->status() == QPdfDocument::Status::Ready ? document_->pageCount() : 0; }

bool pdfviewprint::printall(const QString &printer)
{
    // Without a target the method ends before anything is printed or any notice is shown.
    const auto target = choosePrinter(printer);
    if (!target) return false;
    QString reason;
    if (!printPdfFitted(file_, target->printerName(), &reason, docName_)) {
        tellNotPrinted(QStringLiteral("PDF dokument nije ispisan: ") + reason);
        return false;
    }
    base::showMessage(QStringLiteral("Ispis u toku ..."));
    QEventLoop wait;
    // The timer starts only after printing has returned, so the notice time is added to the time
    // printing takes.
    QTimer::singleShot(noticeTime(), &wait, &QEventLoop::quit);
    wait.exec();
    base::clearMessage();
    return true;
}

void pdfviewprint::showmodal()
{
    // Modality must be set while the window is hidden; Qt does not apply it to one already
    // visible.
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The connection ends with the local loop, so repeated calls do not pile up connections.
    connect(this, &pdfviewprint::closed, &loop, &QEventLoop::quit);
    showMaximized();
    loop.exec();
}

void pdfviewprint::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // The base class handles the event first. If the close is refused, the window stays open and a
    // waiting showmodal() must go on waiting.
    if (event->isAccepted()) emit closed();
}

} // namespace printing
