#include "bookwindows.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "forms/stdcontrols.h"
#include "shell/classregistry.h"
#include "shell/componentlaunch.h"

#include <QGridLayout>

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
    setBookComplete(true);
    last_.reset();
    return createEmptyArrivalBook(session, alias);
}

engine::Cursor *ArrivalBookWindow::createBook(engine::DataSession &session, engine::Connection &conn, const BookPeriod &period,
                                              QString *error, const QString &alias)
{
    // The first days now, the rest as the grid scrolls on, or when the book is printed.
    period_ = period;
    groups_ = ArrivalBookGroups::installed();
    engine::Cursor *made = createArrivalBook(session, conn, period, groups_, error, alias, kFirstRows, &last_);
    setBookComplete(!made || (error && !error->isEmpty()) || made->recordCount() < kFirstRows);
    return made;
}

std::optional<std::vector<std::vector<engine::Value>>> ArrivalBookWindow::moreRows(engine::Connection &conn, int count,
                                                                                  QString *error)
{
    auto rows = arrivalBookRows(conn, period_, groups_, error, count, last_);
    if (rows && !rows->empty()) last_ = arrivalBookPosition(rows->back());
    return rows;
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
}

engine::Cursor *IssuedInvoiceBookWindow::createEmptyBook(engine::DataSession &session, const QString &alias)
{
    setBookComplete(true);
    last_.reset();
    return createEmptyIssuedInvoiceBook(session, alias);
}

std::optional<std::vector<std::vector<engine::Value>>> IssuedInvoiceBookWindow::moreRows(engine::Connection &conn, int count,
                                                                                        QString *error)
{
    auto rows = issuedInvoiceBookRows(conn, request_, error, count, last_);
    if (rows && !rows->empty()) last_ = issuedInvoiceBookPosition(rows->back());
    return rows;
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
    engine::Cursor *made = createIssuedInvoiceBook(session, conn, request, error, alias, kFirstRows, &last_);
    setBookComplete(!made || (error && !error->isEmpty()) || made->recordCount() < kFirstRows);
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
