#include "bookwindows.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "forms/stdcontrols.h"
#include "shell/classregistry.h"
#include "shell/componentlaunch.h"
#include "shell/messagebox2.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace invoicing {

ArrivalBookWindow::ArrivalBookWindow(QWidget *parent)
    : BookWindow({QStringLiteral("Knjiga prispjeća"), QStringLiteral("knjprisp"), QStringLiteral("ZBIRKNJPRISP"),
                  QStringLiteral("Obuhvaćene pošiljke u periodu od"), QLatin1Char('-')},
                 parent)
{
    loadEmptyBook();
}

engine::Cursor *ArrivalBookWindow::createEmptyBook(engine::DataSession &session, const QString &alias)
{
    return createEmptyArrivalBook(session, alias);
}

engine::Cursor *ArrivalBookWindow::createBook(engine::DataSession &session, engine::Connection &conn, const BookPeriod &period,
                                              QString *error, const QString &alias)
{
    return createArrivalBook(session, conn, period, ArrivalBookGroups::installed(), error, alias);
}

namespace {

QCheckBox *checkBox(const char *name, const char *caption, QWidget *parent)
{
    auto *box = new forms::StdCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setText(QString::fromUtf8(caption));
    box->setChecked(false);
    return box;
}

} // namespace

IssuedInvoiceBookWindow::IssuedInvoiceBookWindow(QWidget *parent)
    : BookWindow({QStringLiteral("Knjiga izdanih računa"), QStringLiteral("knjizdfakt"), QStringLiteral("KNJIZDFAKT"),
                  QStringLiteral("Obuhvaćene fakture u periodu od"), QLatin1Char('.')},
                 parent)
{
    all_ = checkBox("xchksveposl", "sve poslovnice", this);
    avio_ = checkBox("Xchkavio", "za avio prijevoz", this);
    sped_ = checkBox("Xchksped", "za ostale prijevoze i usluge", this);
    brod_ = checkBox("Xchkbrod", "za brodski prijevoz", this);
    optionsRow()->addWidget(all_, 0, 0);
    optionsRow()->addWidget(avio_, 0, 1);
    optionsRow()->addWidget(sped_, 0, 2);
    optionsRow()->addWidget(brod_, 0, 3);
    optionsRow()->setColumnStretch(4, 1);
    loadEmptyBook();
    // The grid reads on when it is scrolled to the end of what the cursor holds.
    connect(grid()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!complete_ && value >= grid()->verticalScrollBar()->maximum()) readMore(kFirstRows);
    });
    grid()->installEventFilter(this);
}

engine::Cursor *IssuedInvoiceBookWindow::createEmptyBook(engine::DataSession &session, const QString &alias)
{
    complete_ = true;
    loaded_ = 0;
    return createEmptyIssuedInvoiceBook(session, alias);
}

void IssuedInvoiceBookWindow::readWholeBook() { readMore(0); }

bool IssuedInvoiceBookWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid() && event->type() == QEvent::KeyPress && !complete_) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_End || (key->key() == Qt::Key_PageDown && key->modifiers().testFlag(Qt::ControlModifier)))
            readMore(0);
    }
    return BookWindow::eventFilter(watched, event);
}

void IssuedInvoiceBookWindow::readMore(int count)
{
    engine::Cursor *cursor = book();
    engine::Connection *conn = form().connection();
    if (complete_ || reading_ || !cursor || !conn) return;
    const QScopedValueRollback<bool> reading(reading_, true);
    QString error;
    auto rows = issuedInvoiceBookRows(*conn, request_, &error, count, loaded_);
    if (!rows) {
        // The book stays as far as it was read; the user is told once.
        complete_ = true;
        shell::messagebox2(QStringLiteral("Ostatak izvještaja nije pročitan: %1").arg(error), 16, form().caption());
        return;
    }
    const int at = cursor->recno();
    const qint64 read = qint64(rows->size());
    if (!cursor->loadRows(std::move(*rows), &error)) {
        complete_ = true;
        return;
    }
    loaded_ += read;
    complete_ = count == 0 || read < count;
    cursor->goTo(at);
    grid()->refresh();
}

engine::Cursor *IssuedInvoiceBookWindow::createBook(engine::DataSession &session, engine::Connection &conn,
                                                    const BookPeriod &period, QString *error, const QString &alias)
{
    IssuedInvoiceBookRequest request;
    request.period = period;
    request.allBranches = all_->isChecked();
    request.avio = avio_->isChecked();
    request.sped = sped_->isChecked();
    request.brod = brod_->isChecked();
    // The first rows now, the rest as the grid scrolls on, or when the book is printed.
    request_ = request;
    engine::Cursor *made = createIssuedInvoiceBook(session, conn, request, error, alias, kFirstRows);
    loaded_ = made ? made->recordCount() : 0;
    complete_ = !made || (error && !error->isEmpty()) || loaded_ < kFirstRows;
    return made;
}

void registerBookWindows()
{
    const QString module = QString::fromLatin1(shell::kFormModule);
    const auto place = [](QWidget *window, QWidget *parent) -> QWidget * {
        if (parent) window->setParent(parent);
        return window;
    };
    shell::ClassRegistry::addWidget(module, QStringLiteral("knjprisp"), [place](QWidget *parent) -> QWidget * {
        return place(new ArrivalBookWindow, parent);
    });
    shell::ClassRegistry::addWidget(module, QStringLiteral("knjizdfakt"), [place](QWidget *parent) -> QWidget * {
        return place(new IssuedInvoiceBookWindow, parent);
    });
}

} // namespace invoicing
