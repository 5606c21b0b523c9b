/*
 * Shows one result cursor in a grid and fills it in two ways: a run replaces the book with that of
 * the typed period, and later reads add rows to it. runQuery leaves the making of the book to the
 * subclass, which also says whether it holds all its rows. While complete_ is false, scrolling to
 * the end, the keys for the last row and a print call readMore, which loads what moreRows returns.
 * A read that had no limit, came up short or failed sets complete_ and ends this.
 */
#include "bookwindow.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "forms/grid.h"
#include "forms/stdcontrols.h"
#include "shell/messagebox2.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace invoicing {

namespace {

/// The register's form: before F2 opens the print manager, the book is read whole.
class BookForm : public forms::StandardForm {
public:
    std::function<void()> beforePrint;
    bool BeforePrint(const QString &) override
    {
        if (beforePrint) beforePrint();
        return true;
    }
};

} // namespace

BookWindow::BookWindow(const Settings &settings, QWidget *parent) : ReportFormWidget(new BookForm, parent), settings_(settings)
{
    // The cast holds because the initializer above hands the base a BookForm; another form there
    // would make it undefined.
    static_cast<BookForm &>(form()).beforePrint = [this] { readMore(0); };
    setObjectName(settings.alias);
    form().setCaption(settings.caption);
    form().setCdatasource(settings.alias);
    form().properties().setValue(QStringLiteral("cobrasci"), engine::Value::text(settings.printForm));

    auto *outer = new QVBoxLayout(this);
    auto *period = new QHBoxLayout;
    auto *label1 = new forms::StdLabel(this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setText(settings.periodLabel);
    start_ = new BookDateBox(settings.dateSeparator, this);
    start_->setObjectName(QStringLiteral("startdate"));
    auto *label2 = new forms::StdLabel(this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setText(QStringLiteral("do"));
    end_ = new BookDateBox(settings.dateSeparator, this);
    end_->setObjectName(QStringLiteral("enddate"));
    start_->setDate(QDate::currentDate());
    end_->setDate(QDate::currentDate());
    run_ = new QPushButton(QStringLiteral("Kreiraj izvještaj"), this);
    run_->setObjectName(QStringLiteral("runquery"));
    run_->setAutoDefault(false);
    connect(run_, &QPushButton::clicked, this, [this] { runQuery(); });
    period->addWidget(label1);
    period->addWidget(start_);
    period->addWidget(label2);
    period->addWidget(end_);
    period->addSpacing(16);
    period->addWidget(run_);
    period->addStretch(1);
    outer->addLayout(period);
    options_ = new QGridLayout;
    outer->addLayout(options_);

    grid_ = new forms::xgrdstd(this);
    grid_->setObjectName(QStringLiteral("browsegrid1"));
    grid_->setForm(&form());
    outer->addWidget(grid_, 1);
    resize(900, 480);
    // The grid reads on when it is scrolled to the end of what the cursor holds.
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!complete_ && grid_ && value >= grid_->verticalScrollBar()->maximum()) readMore(kFirstRows);
    });
    grid_->installEventFilter(this);
}

std::optional<std::vector<std::vector<engine::Value>>> BookWindow::moreRows(engine::Connection &, int, QString *)
{
    // readMore takes 0 rows as fewer than it asked for and marks the book complete.
    return std::vector<std::vector<engine::Value>>{};
}

bool BookWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The rest is read before the key is passed on, so that the grid can move to the book's last
    // row and not to the last one read so far.
    if (watched == grid_ && event->type() == QEvent::KeyPress && !complete_) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_End || (key->key() == Qt::Key_PageDown && key->modifiers().testFlag(Qt::ControlModifier)))
            readMore(0);
    }
    return ReportFormWidget::eventFilter(watched, event);
}

void BookWindow::readMore(int count)
{
    engine::Cursor *cursor = book();
    engine::Connection *conn = form().connection();
    // Loading and refreshing can move the scroll bar and so call back in here; reading_ turns such
    // a call away until the outer read is done.
    if (complete_ || reading_ || !cursor || !conn || !grid_) return;
    const QScopedValueRollback<bool> reading(reading_, true);
    QString error;
    auto rows = moreRows(*conn, count, &error);
    if (!rows) {
        // The book stays as far as it was read; the user is told once.
        complete_ = true;
        shell::messagebox2(QStringLiteral("Ostatak izvještaja nije pročitan: %1").arg(error), 16, settings_.caption);
        return;
    }
    // The current record is noted before the load and restored after it, so reading on does not
    // move the user's place in the book.
    const int at = cursor->recno();
    const qint64 read = qint64(rows->size());
    if (!cursor->loadRows(std::move(*rows), &error)) {
        complete_ = true;
        return;
    }
    // A limited read may bring more than was asked, as a book may be read by whole days: with 200
    // asked, 230 rows leave it open and 150 close it. Exactly 200 leave it open too; the next read
    // then finds 0 rows and closes it.
    complete_ = count == 0 || read < count;
    cursor->goTo(at);
    grid_->refresh();
}

engine::Cursor *BookWindow::book() { return form().session().cursor(settings_.alias); }

void BookWindow::bindGrid()
{
    if (!grid_) return;
    grid_->setRecordSource(settings_.alias, &form().session());
    grid_->init();
    // The result cursor's fields are not in the dictionary: the window names its columns.
    for (forms::xclmnstd *column : grid_->columns()) {
        // The part after the last dot, in lower case, is the key: "knjprisp.DATUM_IZRADE" looks up
        // "datum_izrade". A field without an entry keeps the caption it has.
        const QString field = column->controlsource().section(QLatin1Char('.'), -1).trimmed().toLower();
        const auto heading = settings_.headings.find(field);
        if (heading != settings_.headings.end()) column->header()->setCaption(heading->second);
    }
    // Each column as wide as its heading and the values on screen, the long texts held back.
    for (int c = 0; c < grid_->model()->columnCount(); ++c)
        grid_->setColumnWidth(c, std::min(220, std::max(static_cast<QAbstractItemView *>(grid_.data())->sizeHintForColumn(c), grid_->horizontalHeader()->sectionSizeHint(c) + 12)));
}

// To be called from the subclass's constructor body or later: createEmptyBook is pure virtual here
// and cannot be reached from this class's own constructor.
void BookWindow::loadEmptyBook()
{
    createEmptyBook(form().session(), settings_.alias);
    notePeriod({});
    bindGrid();
}

void BookWindow::notePeriod(const BookPeriod &period)
{
    engine::Cursor *c = form().session().create(QStringLiteral("razdoblje"), QStringLiteral("period_od D, period_do D"));
    if (c) c->loadRows({{engine::Value::date(period.first), engine::Value::date(period.last)}});
}

bool BookWindow::runQuery()
{
    if (!start_ || !end_ || !run_ || !grid_) return false;
    const std::optional<QDate> first = start_->date();
    const std::optional<QDate> last = end_->date();
    // An emptied box gives an invalid QDate and passes; nullopt means text that is no date. In
    // that case the book on show stays untouched, and the focus goes to the start box when both
    // are wrong.
    if (!first || !last) {
        shell::messagebox2(QStringLiteral("Datum nije ispravan: upišite dan, mjesec i godinu."), 48, settings_.caption);
        (first ? end_.data() : start_.data())->setFocus();
        return false;
    }
    run_->setEnabled(false);
    // The grid lets go of the old cursor before the new book replaces it.
    grid_->removeColumns();
    grid_->setRecordSource(QString(), &form().session());
    QString error;
    engine::Connection *conn = form().connection();
    engine::Cursor *made = conn ? createBook(form().session(), *conn, BookPeriod{*first, *last}, &error, settings_.alias)
                                : nullptr;
    if (!conn) error = QStringLiteral("Nema veze s bazom podataka.");
    // Without a connection, or when the cursor cannot be created, the empty book steps in so that
    // bindGrid has a cursor to show.
    if (!made) createEmptyBook(form().session(), settings_.alias);
    notePeriod({*first, *last});
    // The columns were removed above, so the grid is bound again after a failure as well.
    bindGrid();
    run_->setEnabled(true);
    // A failed query can still return an empty cursor, so success is judged by the error text and
    // not by the pointer.
    if (!error.isEmpty()) {
        shell::messagebox2(QStringLiteral("Izvještaj nije napravljen: %1").arg(error), 16, settings_.caption);
        return false;
    }
    return true;
}

} // namespace invoicing
