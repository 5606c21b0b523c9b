/*
 * Defines the two register windows and makes them available by class name. Each constructor gives
 * BookWindow its texts and cursor name and ends by showing the empty book. createBook keeps the
 * question it was asked, reads the first rows and notes in last_ where it stopped; moreRows puts
 * the same question again from last_ and moves it on, while the base class loads the rows into the
 * cursor. The kept question and last_ therefore belong to one book and have to change together.
 */
#include "bookwindows.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "forms/stdcontrols.h"
#include "shell/classregistry.h"
#include "shell/componentlaunch.h"

#include <QGridLayout>

namespace invoicing {

namespace {

// Field names have to be given in lower case, since bindGrid lowers a column's field before
// looking it up. Headings are read as UTF-8 for letters such as "š"; of a field listed twice the
// first heading stays.
std::map<QString, QString> headings(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    std::map<QString, QString> out;
    for (const auto &[field, heading] : pairs) out.emplace(QString::fromLatin1(field), QString::fromUtf8(heading));
    return out;
}

} // namespace

ArrivalBookWindow::ArrivalBookWindow(QWidget *parent)
    : BookWindow({QStringLiteral("Knjiga prispjeća"), QStringLiteral("knjprisp"), QStringLiteral("ZBIRKNJPRISP"),
                  QStringLiteral("Obuhvaćene pošiljke u periodu od"), QLatin1Char('.'),
                  headings({{"uq_id", "ID"}, {"datum_izrade", "Datum"}, {"pozicija", "Pozicija"}, {"inosped_id", "Inozemni špediter"},
                            {"posiljatelj", "Pošiljatelj"}, {"napomena", "Napomena"}, {"registracija", "Registracija"},
                            {"ci_pr_kontbr", "Kontrolni broj"}, {"pristiglo_brutto", "Bruto (kg)"}, {"sklbrutto", "Bruto skladišta (kg)"},
                            {"pristiglo_koleta", "Koleta"}, {"pristiglo_posiljki", "Pošiljaka"}, {"obb", "OBB"}, {"exw", "EXW"},
                            {"daf", "DAF"}, {"ddu", "DDU"}, {"avio", "Avio"}})},
                 parent)
{
    // Called in this constructor's body because the call now reaches this class's createEmptyBook,
    // and last_ already exists.
    loadEmptyBook();
}

engine::Cursor *ArrivalBookWindow::createEmptyBook(engine::DataSession &session, const QString &alias)
{
    // An empty book has no rest to read; left open, a scroll or a print could load rows into it.
    setBookComplete(true);
    last_.reset();
    return createEmptyArrivalBook(session, alias);
}

engine::Cursor *ArrivalBookWindow::createBook(engine::DataSession &session, engine::Connection &conn, const BookPeriod &period,
                                              QString *error, const QString &alias)
{
    // The first days now, the rest as the grid scrolls on, or when the book is printed.
    period_ = period;
    // Period and groups are kept for moreRows: the user may type other dates before scrolling on,
    // and the later rows must still belong to the book on show.
    groups_ = ArrivalBookGroups::installed();
    engine::Cursor *made = createArrivalBook(session, conn, period, groups_, error, alias, kFirstRows, &last_);
    // Fewer than kFirstRows rows means the limit was not reached and nothing is left. A failed
    // query counts as complete as well, otherwise scrolling the empty grid would put the question
    // again.
    setBookComplete(!made || (error && !error->isEmpty()) || made->recordCount() < kFirstRows);
    return made;
}

std::optional<std::vector<std::vector<engine::Value>>> ArrivalBookWindow::moreRows(engine::Connection &conn, int count,
                                                                                  QString *error)
{
    // Were last_ empty here, the book would be read from its start again and its rows doubled.
    auto rows = arrivalBookRows(conn, period_, groups_, error, count, last_);
    // The position is the last row's day; days are read whole, so going on after it loses no row.
    // An empty read keeps the old position, as back() needs a row.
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
                  QStringLiteral("Obuhvaćene fakture u periodu od"), QLatin1Char('.'),
                  headings({{"uq_id", "ID"}, {"datum_dok", "Datum"}, {"ozn_dok", "Broj računa"}, {"pozicija", "Pozicija"},
                            {"id_kupca", "Šifra kupca"}, {"iznos", "Iznos"}, {"nepodpdv", "Ne podliježe PDV-u"},
                            {"oslpdvizv", "Oslobođeno (izvoz)"}, {"oslpdvost", "Oslobođeno (ostalo)"}, {"stopanula", "Stopa 0 %"},
                            {"osnovica", "Osnovica"}, {"iznpor", "Porez"}, {"por_stopa", "Stopa poreza"}, {"id_porosl", "Oslobođenje"},
                            {"knjfaktpoz", "Stupac knjige"}, {"kupac", "Kupac"}, {"nid_val", "Valuta"}, {"kid_val", "Oznaka valute"},
                            {"period_od", "Od"}, {"period_do", "Do"}})},
                 parent)
{
    // The boxes have to exist before the first run, because createBook reads them without a null
    // test.
    all_ = checkBox("xchksveposl", "sve poslovnice", this);
    avio_ = checkBox("Xchkavio", "za avio prijevoz", this);
    sped_ = checkBox("Xchksped", "za ostale prijevoze i usluge", this);
    brod_ = checkBox("Xchkbrod", "za brodski prijevoz", this);
    optionsRow()->addWidget(all_, 0, 0);
    optionsRow()->addWidget(avio_, 0, 1);
    optionsRow()->addWidget(sped_, 0, 2);
    optionsRow()->addWidget(brod_, 0, 3);
    // The empty fifth column takes the spare width, which keeps the four boxes together at the
    // left.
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
    // This position is taken from the last row itself, so it has to move on with each read that
    // brought rows.
    if (rows && !rows->empty()) last_ = issuedInvoiceBookPosition(rows->back());
    return rows;
}

engine::Cursor *IssuedInvoiceBookWindow::createBook(engine::DataSession &session, engine::Connection &conn,
                                                    const BookPeriod &period, QString *error, const QString &alias)
{
    IssuedInvoiceBookRequest request;
    request.period = period;
    // The ticks are read once per run: a box changed afterwards has no effect on the rows read on
    // until the book is made again.
    request.allBranches = all_->isChecked();
    request.avio = avio_->isChecked();
    request.sped = sped_->isChecked();
    request.brod = brod_->isChecked();
    // The first rows now, the rest as the grid scrolls on, or when the book is printed.
    request_ = request;
    engine::Cursor *made = createIssuedInvoiceBook(session, conn, request, error, alias, kFirstRows, &last_);
    // Closes the book by the same rule as the arrival book; the null test on made comes first
    // because the row count is read through it.
    setBookComplete(!made || (error && !error->isEmpty()) || made->recordCount() < kFirstRows);
    return made;
}

void registerBookWindows()
{
    const QString module = QString::fromLatin1(shell::kFormModule);
    // The window is built without a parent and moved under one if given; otherwise it stays a
    // top-level widget that no Qt parent deletes.
    const auto place = [](QWidget *window, QWidget *parent) -> QWidget * {
        if (parent) window->setParent(parent);
        return window;
    };
    // The helper is captured by value because the registered function can run after this one has
    // returned.
    shell::ClassRegistry::addWidget(module, QStringLiteral("knjprisp"), [place](QWidget *parent) -> QWidget * {
        return place(new ArrivalBookWindow, parent);
    });
    shell::ClassRegistry::addWidget(module, QStringLiteral("knjizdfakt"), [place](QWidget *parent) -> QWidget * {
        return place(new IssuedInvoiceBookWindow, parent);
    });
}

} // namespace invoicing
