/*
 * Lets the user put conditions, sort order and grouping on a preset SELECT and prints or previews
 * the result as a report. prepare reads the columns of the tables in cfrom, and the fields named
 * in cfields become the rows of the condition list; dragging such a row onto a list adds its name
 * there. run turns the rows into SQL with "?" marks, joins it with the preset parts, queries the
 * connection and copies the result into a temporary cursor for the report. The values travel
 * beside the SQL in a vector, whose order must match the marks.
 */
#include "sqlbilder.h"

#include "base/appset.h"
#include "base/notices.h"
#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/textwidth.h"
#include "printing/reportprint.h"
#include "shell/datadictionary.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <atomic>

namespace auxui {

namespace {

constexpr int kWarningIcon = 48;
// Compared with the row's operator exactly, case included.
const QString kBetween = QStringLiteral("Between");

// Blank entries are dropped, so "a, ,b" gives "a" and "b".
QStringList items(const QString &list)
{
    QStringList out;
    for (const QString &item : QString(list).remove(QLatin1Char('\t')).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty()) out << item.trimmed();
    return out;
}

void errorBox(const QString &text) { base::messageBox(text, kWarningIcon, QStringLiteral("Error")); }

// Date-times are compared in half-open spans, from one such midnight up to but not including
// another.
engine::Value dayStart(const QDate &d) { return engine::Value::dateTime(QDateTime(d, QTime(0, 0))); }

/// An alias of seven characters that no cursor of the session holds.
QString uniqueAlias(const engine::DataSession &session)
{
    // The counter is shared by all calls and starts from the clock, so aliases from separate runs
    // of the program seldom repeat.
    static std::atomic<quint32> counter{quint32(QDateTime::currentMSecsSinceEpoch() % 2000000000)};
    for (;;) {
        // The remainder is below 36 to the sixth power, so the number never needs more than six
        // base-36 digits; 35 gives "Q00000Z". An alias already open is passed over and the next
        // number is tried.
        const QString alias = QStringLiteral("Q") + QString::number(counter++ % 2176782336u, 36).toUpper().rightJustified(6, QLatin1Char('0'));
        if (!session.isOpen(alias)) return alias;
    }
}

/// One row's comparison in SQL with "?" marks for its values; false when it cannot be applied.
bool sqlComparison(const base::ConditionRow &row, engine::Dialect dialect, QString &text, std::vector<engine::Value> &bound)
{
    using engine::Type;
    // Every failing return comes before text or bound is touched, so a rejected row leaves no
    // stray value behind.
    const auto offered = base::operatorsFor(row.type);
    if (!offered || !offered->operators.contains(row.op)) return false;
    QStringList literals{row.literal};
    if (row.op == kBetween) {
        // Between needs exactly one comma: "1,5" gives two values, while "5" and "1,2,3" are
        // rejected.
        literals = row.literal.split(QLatin1Char(','));
        if (literals.size() != 2) return false;
    }
    std::vector<engine::Value> values;
    for (const QString &l : literals) {
        auto v = base::literalValue(row.type, l.trimmed());
        if (!v) return false;
        values.push_back(*v);
    }
    const QString &f = row.name;
    if (row.type == Type::DateTime) {
        // A date-time field is compared by its day: from the day's first moment to the next day's.
        const QDate first = values.front().toDate();
        const QDate last = values.back().toDate();
        // With a single value, first and last are the same day. Between 1 March and 5 March
        // becomes >= 1 March 00:00 and < 6 March 00:00, so the whole last day is included.
        if (row.op == QLatin1String("=") || row.op == QLatin1String("<>") || row.op == kBetween) {
            text = QStringLiteral("(%1 >= ? AND %1 < ?)").arg(f);
            if (row.op == QLatin1String("<>")) text = QStringLiteral("NOT ") + text;
            bound.push_back(dayStart(first));
            bound.push_back(dayStart(last.addDays(1)));
        } else if (row.op == QLatin1String(">=") || row.op == QLatin1String("<")) {
            text = f + QLatin1Char(' ') + row.op + QStringLiteral(" ?");
            bound.push_back(dayStart(first));
        } else {
            // ">" and "<=" turn on the end of the day: "> 1 March" becomes >= 2 March 00:00, and
            // "<= 1 March" becomes < 2 March 00:00.
            text = f + (row.op == QLatin1String(">") ? QStringLiteral(" >= ?") : QStringLiteral(" < ?"));
            bound.push_back(dayStart(first.addDays(1)));
        }
        return true;
    }
    const bool isText = row.type == Type::Character || row.type == Type::Memo;
    if (isText && (row.op == QLatin1String("=") || row.op == QLatin1String("<>"))) {
        // "=" on texts: the field begins with the value (its trailing blanks do not count).
        QString v = values.front().toText();
        while (v.endsWith(QLatin1Char(' '))) v.chop(1);
        // SUBSTR counts characters on both engines: an emoji is one, though two UTF-16 units.
        text = QStringLiteral("SUBSTR(%1, 1, %2) = ?").arg(f).arg(engine::textWidth(v));
        // For "Ann " the blank is dropped and three characters are compared, so "=" also finds
        // "Anna", and "<>" leaves it out.
        if (row.op == QLatin1String("<>")) text = QStringLiteral("NOT (") + text + QLatin1Char(')');
        bound.push_back(engine::Value::text(v));
        return true;
    }
    // "$" means that the field contains the value; the function for it has a different name in
    // each dialect.
    if (row.op == QLatin1String("$")) {
        text = (dialect == engine::Dialect::PostgreSQL ? QStringLiteral("STRPOS(%1, ?) > 0") : QStringLiteral("INSTR(%1, ?) > 0")).arg(f);
        bound.push_back(values.front());
        return true;
    }
    if (row.op == kBetween) text = QStringLiteral("%1 BETWEEN ? AND ?").arg(f);
    else text = f + QLatin1Char(' ') + row.op + QStringLiteral(" ?");
    bound.insert(bound.end(), values.begin(), values.end());
    return true;
}

} // namespace

// The base builds the field list, the options and the action button; this constructor changes
// their texts, adds its own lists and buttons, and lays everything out anew. The tables are not
// read until the dialog is first shown.
sqlbilder::sqlbilder(QWidget *parent)
    : base::trazidialog({QStringLiteral("Report Builder"), QStringLiteral("&Add"), QStringLiteral("&Print"),
                         QStringLiteral("Please use one and only one comma to seperate your search values"),
                         QStringLiteral("Warning"), QStringLiteral("Please enter numeric data"), QStringLiteral("Warning")},
                        parent)
{
    setObjectName(QStringLiteral("sqlbilder"));
    setRows({});
    fieldList->setHorizontalHeaderLabels({QStringLiteral("Fields"), QStringLiteral("Op"), QStringLiteral("Value")});
    fieldList->setColumnWidth(0, 130);
    fieldList->setColumnWidth(1, 25);
    fieldList->setColumnWidth(2, 370);
    andOption->setText(QStringLiteral("And"));
    orOption->setText(QStringLiteral("Or"));
    // userCondition does not consult this box.
    caseBox->hide();
    // The label is found by its text, so if the base changes that text the label silently keeps
    // it.
    for (QLabel *label : findChildren<QLabel *>())
        if (label->text() == QLatin1String("Vrijednost")) label->setText(QStringLiteral("Value"));
    // Both names mean the same button, which the command row below takes over from the base.
    printButton = actionButton;
    previewButton = new QPushButton(QStringLiteral("Pre&View"), this);
    closeButton = new QPushButton(QStringLiteral("&Close"), this);

    // The pointers come in by reference, because the lambda creates the widgets and stores them in
    // the members of the dialog.
    auto makeList = [this](const QString &title, QListWidget *&list, QPushButton *&clear, QPushButton *&clearAll) {
        auto *box = new QGroupBox(title, this);
        auto *l = new QVBoxLayout(box);
        list = new QListWidget(box);
        list->setDragDropMode(QAbstractItemView::InternalMove); // the mover bar: entries are rearranged by dragging
        list->setAcceptDrops(true);
        // In InternalMove mode the list takes only its own entries, so drops of field rows are
        // handled in eventFilter.
        list->viewport()->installEventFilter(this);
        clear = new QPushButton(QStringLiteral("Clear"), box);
        clearAll = new QPushButton(QStringLiteral("Clear All"), box);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(clear);
        buttons->addWidget(clearAll);
        l->addWidget(list);
        l->addLayout(buttons);
        // The inner lambda copies the list pointer, so it does not depend on the reference
        // parameter after makeList returns.
        connect(clear, &QPushButton::clicked, this, [this, list] { clearChosen(list); });
        connect(clearAll, &QPushButton::clicked, list, &QListWidget::clear);
        return box;
    };
    auto *lists = new QHBoxLayout;
    lists->addWidget(makeList(QStringLiteral("Order By"), orderList, orderClear, orderClearAll));
    lists->addWidget(makeList(QStringLiteral("Group By"), groupList, groupClear, groupClearAll));
    auto *commands = new QHBoxLayout;
    commands->addWidget(printButton);
    commands->addWidget(previewButton);
    commands->addWidget(closeButton);

    // The base lays the field list and its side column out in one row; the lists and the
    // command buttons go below it.
    QLayout *top = layout();
    auto *outer = new QVBoxLayout;
    auto *holder = new QWidget(this);
    // The holder must take the base's layout first: Qt won't install a second layout on a widget
    // that still has one. The widgets in it become children of the holder.
    holder->setLayout(top);
    outer->addWidget(holder, 1);
    outer->addLayout(lists);
    outer->addLayout(commands);
    setLayout(outer);
    resize(820, 560);

    fieldList->viewport()->installEventFilter(this);
    connect(printButton, &QPushButton::clicked, this, [this] { run(false); });
    connect(previewButton, &QPushButton::clicked, this, [this] { run(true); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void sqlbilder::showEvent(QShowEvent *event)
{
    base::trazidialog::showEvent(event);
    // Showing the dialog again after it was hidden doesn't read the tables again, so the
    // conditions entered remain.
    if (!prepared_) prepare();
}

// Returns false only when a table or its columns can't be read, which also closes the dialog. An
// empty cfrom gives a message and an empty list but counts as success.
bool sqlbilder::prepare()
{
    // Set before anything can fail or show a message, so a further show event does not start a
    // second run.
    prepared_ = true;
    fieldTable_.clear();
    const bool fixedOrder = !corderby.trimmed().isEmpty();
    const bool fixedGroup = !cgroupby.trimmed().isEmpty();
    // A preset order or grouping wins in run, so its list is disabled; dropField also refuses a
    // disabled list.
    for (QWidget *w : std::initializer_list<QWidget *>{orderList, orderClear, orderClearAll}) w->setEnabled(!fixedOrder);
    for (QWidget *w : std::initializer_list<QWidget *>{groupList, groupClear, groupClearAll}) w->setEnabled(!fixedGroup);
    const QStringList tables = items(cfrom);
    if (tables.isEmpty()) {
        base::showMessage(QStringLiteral("No table to select from"));
        setRows({});
        return true;
    }
    engine::Connection *conn = base::oappset().connection.get();
    for (const QString &table : tables) {
        // Without a connection no columns are found, so this ends like a missing table.
        const auto exists = conn ? conn->tableExists(table) : std::nullopt;
        const auto columns = exists && *exists ? conn->tableColumns(table) : std::nullopt;
        if (!columns) {
            base::showMessage(QStringLiteral("Table doesn't exit"));
            setRows({});
            // Queued, because prepare may be running inside the show event; the dialog closes once
            // control is back in the event loop.
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            return false;
        }
        for (const engine::FieldDef &def : *columns) {
            const QString name = table + QLatin1Char('.') + def.name;
            const engine::Value caption = shell::DBGetFldProp(name, QStringLiteral("CAPTION"));
            // The full name goes into the SQL and the shown text is only for the user:
            // "orders.qty" with the caption "Quantity" shows as "orders.Quantity", and without a
            // caption as "qty".
            const QString shown = caption.isText() && !caption.toText().trimmed().isEmpty()
                                      ? table + QLatin1Char('.') + caption.toText().trimmed()
                                      : def.name;
            fieldTable_.push_back({{name, {}, {}, def.type, shown}, table});
        }
    }
    QList<base::ConditionRow> shownRows;
    // "orders.*" brings every field of that table, other items the first field of that full name,
    // both without regard to case. An item that matches nothing, such as an expression, gets no
    // row but stays in the SELECT, as run takes cfields itself.
    for (const QString &item : items(cfields)) {
        const QString wanted = item.toUpper();
        if (wanted.endsWith(QLatin1String(".*"))) {
            const QString alias = wanted.chopped(2);
            for (const FieldRow &r : fieldTable_)
                if (r.alias.toUpper() == alias) shownRows << r.row;
        } else {
            for (const FieldRow &r : fieldTable_)
                if (r.row.name.toUpper() == wanted) {
                    shownRows << r.row;
                    break;
                }
        }
    }
    setRows(shownRows);
    return true;
}

// Starts a drag from the field list and receives it on the order and group lists. The press is
// passed on to the table, which has made the pressed row current by the time a move is long enough
// to count as a drag.
bool sqlbilder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fieldList->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *e = static_cast<QMouseEvent *>(event);
            pressed_ = e->button() == Qt::LeftButton;
            pressAt_ = e->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            pressed_ = false;
        } else if (event->type() == QEvent::MouseMove && pressed_) {
            auto *e = static_cast<QMouseEvent *>(event);
            if ((e->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
                // Cleared before the drag runs, so later moves can't start a second one.
                pressed_ = false;
                const int row = fieldList->currentRow();
                if (row >= 0) {
                    auto *mime = new QMimeData;
                    // The row travels as its number in decimal text and is an index into rows(),
                    // so the rows must not change during the drag.
                    mime->setData(QStringLiteral("application/x-ncts-fieldrow"), QByteArray::number(row));
                    auto *drag = new QDrag(fieldList);
                    // The drag takes ownership of the mime data.
                    drag->setMimeData(mime);
                    dragRunner()(*drag);
                }
                return true;
            }
        }
        return false;
    }
    for (QListWidget *list : {orderList, groupList}) {
        if (watched != list->viewport()) continue;
        // Only the drag events are drop events: the type is checked before the event is taken as one.
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
        auto *d = static_cast<QDropEvent *>(event);
        // Data in another format, such as an entry being rearranged, is left to the list itself.
        if (!d->mimeData() || !d->mimeData()->hasFormat(QStringLiteral("application/x-ncts-fieldrow"))) return false;
        d->setDropAction(Qt::CopyAction);
        d->accept();
        if (event->type() == QEvent::Drop)
            dropField(d->mimeData()->data(QStringLiteral("application/x-ncts-fieldrow")).toInt(), list);
        return true;
    }
    return base::trazidialog::eventFilter(watched, event);
}

// Returns a reference, so a caller can put another runner in place; the default one blocks until
// the drop is done or cancelled.
std::function<void(QDrag &)> &sqlbilder::dragRunner()
{
    static std::function<void(QDrag &)> runner = [](QDrag &drag) { drag.exec(Qt::CopyAction); };
    return runner;
}

void sqlbilder::dropField(int row, QListWidget *list)
{
    if (!list->isEnabled() || row < 0 || row >= int(rows().size())) return;
    const QString name = rows()[row].name;
    // A name already in the list is not added again; MatchFixedString compares whole texts without
    // regard to case.
    if (name.isEmpty() || !list->findItems(name, Qt::MatchFixedString).isEmpty()) return;
    // The entry is the full field name, not the caption, because run joins the entries straight
    // into the SQL.
    list->addItem(name);
}

void sqlbilder::clearChosen(QListWidget *list)
{
    QListWidgetItem *item = list->currentItem();
    // An item can be current without being selected, so both are checked.
    if (!item || !item->isSelected()) {
        base::showMessage(QStringLiteral("Please select the item first"));
        return;
    }
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete list->takeItem(list->row(item));
}

// Rows without a value are skipped; if none has one, sql is empty and the result is still true.
// Two filled rows give, for instance, "(orders.qty >= ?) AND (orders.price < ?)", with the values
// added to bound in the same order.
bool sqlbilder::userCondition(QString &sql, std::vector<engine::Value> &bound) const
{
    engine::Connection *conn = base::oappset().connection.get();
    const engine::Dialect dialect = conn ? conn->dialect() : engine::Dialect::SQLite;
    QStringList parts;
    for (const base::ConditionRow &row : rows()) {
        if (row.literal.isEmpty()) continue;
        QString text;
        if (!sqlComparison(row, dialect, text, bound)) return false;
        parts << QLatin1Char('(') + text + QLatin1Char(')');
    }
    sql = parts.join(orOption->isChecked() ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
    return true;
}

// Missing settings and wrong values leave the dialog open, while a missing report file or a
// failing query closes it. True means that the query ran and its rows were handed to the report;
// whether the report was printed only decides the last message.
bool sqlbilder::run(bool preview)
{
    if (cfrom.trimmed().isEmpty()) {
        errorBox(QStringLiteral("No Tables Specification, can not proceed"));
        return false;
    }
    if (cfields.trimmed().isEmpty()) {
        errorBox(QStringLiteral("No Fields Specification, can not proceed"));
        return false;
    }
    if (creportfile.trimmed().isEmpty()) {
        errorBox(QStringLiteral("No Report Specification, can not proceed"));
        return false;
    }
    const QFileInfo layoutFile(creportfile.trimmed());
    // "list" is looked for as "list.rpt", while a name with a suffix is taken as it stands.
    const QString withExtension = layoutFile.suffix().isEmpty() ? creportfile.trimmed() + QStringLiteral(".rpt") : creportfile.trimmed();
    if (!QFileInfo::exists(withExtension)) {
        errorBox(QStringLiteral("Invalid file name, can not execute"));
        reject();
        return false;
    }
    QString user;
    std::vector<engine::Value> bound;
    if (!userCondition(user, bound)) {
        base::messageBox(QStringLiteral("You might have entered an invalid value or operator for this field, please re-enter"),
                   kWarningIcon, QStringLiteral("Error"));
        value->setFocus();
        return false;
    }
    QStringList conditions;
    if (!cjoin.trimmed().isEmpty()) conditions << cjoin.trimmed();
    // The brackets keep rows joined by OR together, since AND binds more tightly. Only these rows
    // supply bound values, so cjoin and cwhere must not bring "?" marks of their own.
    if (!user.isEmpty()) conditions << QLatin1Char('(') + user + QLatin1Char(')');
    if (!cwhere.trimmed().isEmpty()) conditions << cwhere.trimmed();
    QStringList groups, orders;
    for (int i = 0; i < groupList->count(); ++i) groups << groupList->item(i)->text();
    for (int i = 0; i < orderList->count(); ++i) orders << orderList->item(i)->text();
    const QString groupBy = !cgroupby.trimmed().isEmpty() ? cgroupby.trimmed() : groups.join(QLatin1Char(','));
    const QString orderBy = !corderby.trimmed().isEmpty() ? corderby.trimmed() : orders.join(QLatin1Char(','));
    // Giving both texts to one arg call replaces them in a single pass, so a "%2" within cfields
    // is not taken for a place to fill.
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(QString(cfields).remove(QLatin1Char('\t')).trimmed(), cfrom.trimmed());
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    if (!groupBy.isEmpty()) sql += QStringLiteral(" GROUP BY ") + groupBy;
    if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
    // Stored before the query runs, so the statement and its values can be read after a failure
    // too; the rows are then empty.
    lastQuery_ = sql;
    lastParameters_ = bound;
    lastRows_.clear();

    engine::Connection *conn = base::oappset().connection.get();
    const auto result = conn ? conn->query(sql, bound) : std::nullopt;
    if (!result) {
        errorBox(QStringLiteral("Invalid SQL statement, can not execute"));
        reject();
        return false;
    }
    engine::DataSession &session = engine::DataSession::current();
    const QString previous = session.selectedAlias();
    const QString alias = uniqueAlias(session);
    engine::Cursor *c = session.create(alias, result->fields);
    // An empty result still counts as filled and goes to the report. Without a cursor the loop
    // stops at its first test, before c is used.
    bool filled = c != nullptr;
    for (const auto &row : result->rows) {
        if (!filled || !c->append()) {
            filled = false;
            break;
        }
        QStringList cells;
        for (int f = 0; f < int(row.size()); ++f) {
            c->replace(f, row[std::size_t(f)]);
            cells << engine::valueText(row[std::size_t(f)]).trimmed();
        }
        // Each row is kept as one line of trimmed texts: "Ann " and "B" give "Ann|B".
        lastRows_ << cells.join(QLatin1Char('|'));
    }
    if (!filled) {
        // The temporary cursor is closed and the earlier alias selected on this path too, as after
        // printing.
        session.close(alias);
        session.select(previous);
        base::messageBox(QStringLiteral("You might have entered an invalid value or operator for this field, please re-enter"),
                   kWarningIcon, QStringLiteral("Error"));
        value->setFocus();
        return false;
    }
    c->goTop();
    printing::ReportJob job;
    // The job gets the name as it was given; the added extension served only the check that the
    // file exists.
    job.rptfile = creportfile.trimmed();
    job.startSelect = alias;
    job.preview = preview;
    if (!preview) base::showMessage(QStringLiteral("Printing..."));
    const bool printed = printing::printReport(job, session);
    if (!preview && printed) base::showMessage(QStringLiteral("Print job sent"));
    // The job refers to the cursor by its alias, so it is closed only after printReport has
    // returned.
    session.close(alias);
    session.select(previous);
    return true;
}

} // namespace auxui
