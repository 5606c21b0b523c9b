/*
 * Turns typed field conditions into one bound expression and runs the dialogs that collect them. A
 * typed value is checked, stored in its row as a delimited literal, and read back into a typed
 * value when the condition is built. The condition text holds "?" for each value, and the values
 * travel beside it in the same order, so text and list must grow together. The dialogs share a
 * table of rows and the index of the chosen field, which has to be set before a condition can be
 * added. The two derived dialogs use the finished expression as a filter or as a search on the
 * selected work area.
 */
#include "trazifilter.h"

#include "notices.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace base {

namespace {

/// Type bits of the warning box: the exclamation icon, one button.
constexpr int kWarningIcon = 48;

// This is a word of the dialogs, not an operator of the expression text: comparison() spells it
// out as two bounds. The operator lists, the stored rows and the mask choice are matched against
// this one constant.
const QString kBetween = QStringLiteral("Between");

bool isNumberKind(engine::Type t) { return engine::isNumericType(t); }
bool isDateKind(engine::Type t) { return t == engine::Type::Date || t == engine::Type::DateTime; }

/// A number as the condition dialogs read it: digits with a point as the decimal separator.
std::optional<double> typedNumber(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(R"(^[-+]?(\d+(\.\d*)?|\.\d+)$)"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double n = QLocale::c().toDouble(t, &ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

/// A date typed through the mask, read day, month, year.
QDate typedDate(const QString &text)
{
    const QString t = text.trimmed();
    // The strict two-digit form is tried first, then one-digit days and months: "05/03/2024" and
    // "5/3/2024" both give 5 March 2024. When neither fits, the invalid date is returned for the
    // caller to test.
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    return d;
}

// Delimiters inside the value are removed before the outer pair is put on, so the literal has
// exactly one pair: O'Brien becomes 'OBrien', and a "T" typed as .T. stays .T. rather than gaining
// more dots. Blanks inside quotes are kept; the other kinds are trimmed.
QString oneLiteral(engine::Type type, const QString &value)
{
    using engine::Type;
    if (type == Type::Character || type == Type::Memo)
        return QLatin1Char('\'') + QString(value).remove(QLatin1Char('\'')).remove(QLatin1Char('"')) + QLatin1Char('\'');
    if (isDateKind(type))
        return QLatin1Char('{') + QString(value).remove(QLatin1Char('{')).remove(QLatin1Char('}')).trimmed() + QLatin1Char('}');
    if (type == Type::Logical) return QLatin1Char('.') + QString(value).remove(QLatin1Char('.')).trimmed() + QLatin1Char('.');
    return value.trimmed();
}

/// The literal form without its delimiters.
QString unwrapped(engine::Type type, const QString &literal)
{
    const bool wrapped = type == engine::Type::Character || type == engine::Type::Memo || isDateKind(type)
                         || type == engine::Type::Logical;
    // The first and last characters are cut whatever they are, so a literal of a delimited type
    // must already be in the form oneLiteral() gives. Numbers come back unchanged.
    return wrapped && literal.size() >= 2 ? literal.mid(1, literal.size() - 2) : literal;
}

/// The value of one literal for a field of `type`; nullopt when it does not read as one.
std::optional<engine::Value> valueOf(engine::Type type, const QString &literal, bool upper)
{
    using engine::Type;
    using engine::Value;
    const QString inner = unwrapped(type, literal);
    // Upper-casing here has to go with the UPPER() that comparison() puts round the field; one
    // without the other would make mixed-case data miss.
    if (type == Type::Character || type == Type::Memo) return Value::text(upper ? inner.toUpper() : inner);
    if (isDateKind(type)) {
        const QDate d = typedDate(inner);
        if (!d.isValid()) return std::nullopt;
        return Value::date(d);
    }
    if (type == Type::Logical) {
        // Upper-casing lets a stored .t. read as true, since addCondition() accepts the letter in
        // either case.
        const QString l = inner.trimmed().toUpper();
        if (l != QLatin1String("T") && l != QLatin1String("F")) return std::nullopt;
        return Value::logical(l == QLatin1String("T"));
    }
    if (isNumberKind(type)) {
        const auto n = typedNumber(inner);
        if (!n) return std::nullopt;
        return Value::number(*n);
    }
    return std::nullopt;
}

engine::Value dayStart(const QDate &d) { return engine::Value::dateTime(QDateTime(d, QTime(0, 0))); }

/// One row's comparison as text with "?" for its values, which it appends to `bound`; false
/// when its value or operator cannot be applied.
bool comparison(const ConditionRow &row, bool caseSensitive, QString &text, std::vector<engine::Value> &bound)
{
    const auto offered = operatorsFor(row.type);
    // The operator is tested against the type's own list, because a row may come from setRows() or
    // may have been stored while the list showed another type's operators. An empty operator is
    // refused here too.
    if (!offered || !offered->operators.contains(row.op)) return false;
    // Memo fields are left out of the upper-casing, so they are compared by case even when the
    // case box is off.
    const bool upper = !caseSensitive && row.type == engine::Type::Character;
    const QString field = upper ? QStringLiteral("UPPER(%1)").arg(row.name) : row.name;
    QStringList literals{row.literal};
    if (row.op == kBetween) {
        // Splitting at the comma is unambiguous because the operator is offered just for numbers
        // and dates: numbers use a point for decimals, and dates hold slashes.
        literals = row.literal.split(QLatin1Char(','));
        if (literals.size() != 2) return false;
    }
    // Values are collected apart and reach `bound` after the last one has converted, so a refused
    // row adds nothing to it.
    std::vector<engine::Value> values;
    for (const QString &l : literals) {
        auto v = valueOf(row.type, l.trimmed(), upper);
        if (!v) return false;
        values.push_back(*v);
    }
    // Example for 5 March 2024: "=" becomes from 5 March 0:00 up to but not including 6 March
    // 0:00, so a record of 5 March 17:30 matches. With a single literal, front and back are the
    // same value; for "Between" they are the two bounds, and the whole last day is included.
    if (row.type == engine::Type::DateTime) {
        // A date-time field is compared by its day: the day's first moment up to the next day's.
        const QDate first = values.front().toDate();
        const QDate last = values.back().toDate();
        const QString f = row.name;
        if (row.op == QLatin1String("=") || row.op == QLatin1String("<>") || row.op == kBetween) {
            text = QStringLiteral("(%1 >= ? .AND. %1 < ?)").arg(f);
            // The negation covers the parenthesised pair, and so means before the day or after it.
            if (row.op == QLatin1String("<>")) text = QStringLiteral(".NOT. ") + text;
            bound.push_back(dayStart(first));
            bound.push_back(dayStart(last.addDays(1)));
        } else if (row.op == QLatin1String(">=") || row.op == QLatin1String("<")) {
            text = f + QLatin1Char(' ') + row.op + QStringLiteral(" ?");
            bound.push_back(dayStart(first));
        } else {
            // ">" means from the next day's start and "<=" means before it: "> 5 March" becomes
            // ">= 6 March 0:00", which leaves out the later hours of 5 March itself.
            text = f + (row.op == QLatin1String(">") ? QStringLiteral(" >= ?") : QStringLiteral(" < ?"));
            bound.push_back(dayStart(first.addDays(1)));
        }
        return true;
    }
    if (row.op == kBetween) text = QStringLiteral("(%1 >= ? .AND. %1 <= ?)").arg(field);
    else if (row.op == QLatin1String("$")) text = QStringLiteral("? $ ") + field;
    else text = field + QLatin1Char(' ') + row.op + QStringLiteral(" ?");
    // The order matches the "?" marks in the text: for "Between", the lower bound first.
    bound.insert(bound.end(), values.begin(), values.end());
    return true;
}

/// Whether a masked value box holds nothing but the mask's separators.
bool blankValue(const QLineEdit *box)
{
    QString t = box->text();
    // An untouched date mask reads as "//", or "//,//" for two dates, and would otherwise count as
    // input. Without a mask, slashes and commas are real content and stay.
    if (!box->inputMask().isEmpty()) t.remove(QLatin1Char('/')).remove(QLatin1Char(','));
    return t.trimmed().isEmpty();
}

} // namespace

QString literalForm(engine::Type type, const QString &value, bool between)
{
    if (!between) return oneLiteral(type, value);
    QStringList parts;
    // For example, 01/03/2024,05/03/2024 becomes {01/03/2024},{05/03/2024}; each bound is
    // delimited by itself so that comparison() can split at the comma and read the parts singly.
    for (const QString &p : value.split(QLatin1Char(','))) parts << oneLiteral(type, p);
    return parts.join(QLatin1Char(','));
}

// This list serves twice: it fills the operator list of the dialog, and comparison() uses it to
// decide what may be applied. An operator added here therefore needs a matching branch there.
std::optional<OperatorChoice> operatorsFor(engine::Type type)
{
    using engine::Type;
    if (isNumberKind(type) || isDateKind(type))
        return OperatorChoice{{"=", "<>", ">=", "<=", ">", "<", kBetween}, 0};
    // With -1 no operator is current after a logical field is chosen, so addCondition() asks for
    // one before it stores anything.
    if (type == Type::Logical) return OperatorChoice{{"=", "<>"}, -1};
    if (type == Type::Character || type == Type::Memo) return OperatorChoice{{"=", "<>", ">=", "<=", ">", "<", "$"}, 0};
    return std::nullopt;
}

std::optional<engine::Expression> conditionOf(const QList<ConditionRow> &rows, bool joinOr, bool caseSensitive,
                                              int *refused)
{
    // Nullopt has two meanings, no condition or a refused row, and `refused` is what tells them
    // apart; it is reset first so that a caller's old value cannot mislead.
    if (refused) *refused = -1;
    QStringList parts;
    std::vector<engine::Value> bound;
    for (int i = 0; i < int(rows.size()); ++i) {
        const ConditionRow &row = rows[i];
        if (row.literal.isEmpty()) continue;
        QString text;
        if (!comparison(row, caseSensitive, text, bound)) {
            if (refused) *refused = i;
            return std::nullopt;
        }
        // The parentheses keep each row whole when the rows are joined, for example (UPPER(NAME) =
        // ?) .AND. (.NOT. (DAY >= ? .AND. DAY < ?)).
        parts << QLatin1Char('(') + text + QLatin1Char(')');
    }
    if (parts.isEmpty()) return std::nullopt;
    auto e = engine::Expression::parse(parts.join(joinOr ? QStringLiteral(" .OR. ") : QStringLiteral(" .AND. ")), bound);
    // A failure to parse concerns the joined text and not one row; index 0 just marks it as
    // refused.
    if (!e && refused) *refused = 0;
    return e;
}

trazidialog::trazidialog(const Texts &texts, QWidget *parent) : QDialog(parent), texts_(texts)
{
    setWindowTitle(texts.caption);
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);

    fieldList = new QTableWidget(0, 3, this);
    fieldList->setHorizontalHeaderLabels({QStringLiteral("Polje"), QStringLiteral("Op."), QStringLiteral("Vrijednost")});
    fieldList->setColumnWidth(0, 100);
    fieldList->setColumnWidth(1, 25);
    fieldList->setColumnWidth(2, 400);
    fieldList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fieldList->setSelectionBehavior(QAbstractItemView::SelectRows);
    fieldList->setSelectionMode(QAbstractItemView::SingleSelection);
    fieldList->verticalHeader()->hide();
    // The fields are read once, while the dialog is built; with no work area selected the table
    // stays empty. Names, operators and literals are later edited in rows_, and the table widget
    // just shows them.
    if (engine::Cursor *c = engine::DataSession::current().selected())
        for (const engine::FieldDef &def : c->fields()) rows_.push_back({def.name, {}, {}, def.type, {}});
    fieldList->setRowCount(int(rows_.size()));
    for (int r = 0; r < int(rows_.size()); ++r) showRow(r);

    operatorList = new QListWidget(this);
    // Until a field is chosen, the operators of every type are on offer; chooseField() then
    // narrows them.
    operatorList->addItems({"=", "<>", ">=", "<=", ">", "<", "$", kBetween});
    operatorList->setCurrentRow(0);
    value = new QLineEdit(this);
    value->setObjectName(QStringLiteral("value"));

    auto *options = new QGroupBox(this);
    auto *optionsLayout = new QHBoxLayout(options);
    andOption = new QRadioButton(QStringLiteral("I"), options);
    orOption = new QRadioButton(QStringLiteral("ILI"), options);
    andOption->setChecked(true);
    optionsLayout->addWidget(andOption);
    optionsLayout->addWidget(orOption);
    caseBox = new QCheckBox(QStringLiteral("Osjetljivos na velika slova"), this);
    addButton = new QPushButton(texts.addButton, this);
    actionButton = new QPushButton(texts.actionButton, this);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(fieldList, 1);
    auto *side = new QGridLayout;
    side->addWidget(new QLabel(QStringLiteral("Operator"), this), 0, 0);
    side->addWidget(operatorList, 1, 0);
    side->addWidget(new QLabel(QStringLiteral("Vrijednost"), this), 2, 0);
    side->addWidget(value, 3, 0);
    side->addWidget(options, 4, 0);
    side->addWidget(caseBox, 5, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(actionButton);
    side->addLayout(buttons, 6, 0);
    layout->addLayout(side);
    resize(760, 360);

    // Connected after the table is filled. A click signals the operator choice but setCurrentRow()
    // does not, which is why chooseField() updates the mask itself.
    connect(fieldList, &QTableWidget::currentCellChanged, this, [this](int row) { chooseField(row); });
    connect(operatorList, &QListWidget::itemClicked, this, [this] { chooseOperator(); });
    // The action button is left unconnected here; the derived dialogs give it its task.
    connect(addButton, &QPushButton::clicked, this, &trazidialog::addCondition);
}

void trazidialog::showRow(int row)
{
    // The row must already exist in the widget, since setItem() needs a valid position; both
    // callers that fill the table set the row count first.
    const ConditionRow &r = rows_[row];
    const QString cells[] = {r.caption.isEmpty() ? r.name : r.caption, r.op, r.literal};
    for (int col = 0; col < 3; ++col) {
        auto *item = fieldList->item(row, col);
        if (!item) fieldList->setItem(row, col, item = new QTableWidgetItem);
        item->setText(cells[col]);
    }
}

void trazidialog::chooseField(int row)
{
    // The widget reports -1 when no cell is current; the field chosen before then stays in force.
    if (row < 0 || row >= int(rows_.size())) return;
    field_ = row;
    if (const auto offered = operatorsFor(rows_[row].type)) {
        operatorList->clear();
        operatorList->addItems(offered->operators);
        operatorList->setCurrentRow(offered->chosen);
    }
    updateMask();
}

void trazidialog::chooseOperator()
{
    if (field_ < 0) {
        showMessage(QStringLiteral("Please select the field first"));
        return;
    }
    updateMask();
}

void trazidialog::updateMask()
{
    // Masks are for dates alone, so choosing another kind of field has to take the old mask away,
    // or letters and decimals could not be typed.
    if (field_ < 0 || !isDateKind(rows_[field_].type)) {
        value->setInputMask(QString());
        return;
    }
    const QListWidgetItem *op = operatorList->currentItem();
    value->setInputMask(op && op->text() == kBetween ? QStringLiteral("99/99/9999,99/99/9999") : QStringLiteral("99/99/9999"));
}

void trazidialog::refuse(const QString &message, const QString &title)
{
    messageBox(message, kWarningIcon, title);
    value->setFocus();
}

bool trazidialog::addCondition()
{
    if (field_ < 0) {
        showMessage(QStringLiteral("Please select the field first"));
        return false;
    }
    const QListWidgetItem *opItem = operatorList->currentItem();
    if (!opItem || operatorList->currentRow() < 0) {
        showMessage(QStringLiteral("Please select the operator"));
        return false;
    }
    ConditionRow &row = rows_[field_];
    const QString op = opItem->text();
    const QString typed = value->text().trimmed();
    // This comes before the format checks, so an emptied box removes the row's condition instead
    // of being refused; "//,//" would even pass the comma check below.
    if (blankValue(value)) {
        row.op.clear();
        row.literal.clear();
        showRow(field_);
        return true;
    }
    if (op == kBetween && typed.count(QLatin1Char(',')) != 1) {
        refuse(texts_.betweenMessage, texts_.betweenTitle);
        return false;
    }
    if (row.type == engine::Type::Logical
        && typed.compare(QLatin1String("T"), Qt::CaseInsensitive) != 0 && typed.compare(QLatin1String("F"), Qt::CaseInsensitive) != 0) {
        refuse(QStringLiteral("Please enter either 'T' or 'F'"), QStringLiteral("Warning"));
        return false;
    }
    // Single numbers are checked at once. The bounds of a "Between" and typed dates are first
    // converted in conditionOf(), so a wrong one such as 31/02/2024 is refused when the action
    // button is pressed.
    if (isNumberKind(row.type) && op != kBetween && !typedNumber(typed)) {
        refuse(texts_.numberMessage, texts_.numberTitle);
        return false;
    }
    row.op = op;
    row.literal = literalForm(row.type, typed, op == kBetween);
    value->clear();
    showRow(field_);
    return true;
}

std::optional<engine::Expression> trazidialog::condition(bool &ok)
{
    int refused = -1;
    auto e = conditionOf(rows_, orOption->isChecked(), caseBox->isChecked(), &refused);
    // The result alone does not show a refusal, so callers must test `ok` before they take nullopt
    // as "no condition".
    ok = refused < 0;
    if (!ok) refuseValue();
    return e;
}

void trazidialog::refuseValue()
{
    refuse(QStringLiteral("You might have enter an invalid value or operator for this field, please re-enter"),
           QStringLiteral("Error"));
}

void trazidialog::setRows(const QList<ConditionRow> &rows)
{
    rows_ = rows;
    // The old index would point into the replaced rows; -1 makes the user choose a field again
    // before adding.
    field_ = -1;
    fieldList->setRowCount(int(rows_.size()));
    for (int r = 0; r < int(rows_.size()); ++r) showRow(r);
}

std::optional<engine::Value> literalValue(engine::Type type, const QString &literal)
{
    // Text keeps its case here, unlike in a condition built without case sensitivity.
    return valueOf(type, literal, false);
}

namespace {

// A free function, because the caption is needed for the base class's constructor argument, before
// the dialog itself exists.
QString filterCaption()
{
    engine::Cursor *c = engine::DataSession::current().selected();
    return QStringLiteral("Filter ") + (c ? c->alias() : QString());
}

} // namespace

filter::filter(QWidget *parent)
    : trazidialog({filterCaption(), QStringLiteral("&Dodaj"), QStringLiteral("&Filter"),
                   QStringLiteral("Molim koristiti samo jedan zarez(,) za odvajanje vrijednost"), QStringLiteral("Poruka"),
                   QStringLiteral("Unesite numerički podatak"), QStringLiteral("Greška")},
                  parent)
{
    connect(actionButton, &QPushButton::clicked, this, &filter::applyFilter);
}

bool filter::applyFilter()
{
    bool ok = true;
    auto e = condition(ok);
    if (!ok) return false;
    if (engine::Cursor *c = engine::DataSession::current().selected()) {
        // An empty expression removes the filter. The move to the first row comes after this, so
        // that it is made under the new filter.
        c->setFilter(e);
        showMessage(e ? QStringLiteral("Filter je postavljen") : QStringLiteral("Filter je resetiran"));
        c->goTop();
    }
    accept();
    return true;
}

find::find(QWidget *parent)
    : trazidialog({QStringLiteral("Traži"), QStringLiteral("&Add"), QStringLiteral("&Find"),
                   QStringLiteral("Please use one and only one comma to seperate your search values"), QStringLiteral("Warning"),
                   QStringLiteral("Please enter numeric data"), QStringLiteral("Warning")},
                  parent)
{
    connect(actionButton, &QPushButton::clicked, this, &find::search);
}

bool find::search()
{
    engine::Cursor *c = engine::DataSession::current().selected();
    if (!c) return false;
    // Taken before locate() can move the pointer; 0 stands for no row to go back to, as at either
    // end of the table or when no row is visible.
    const int remembered = c->bof() || c->eof() || c->visibleCount() == 0 ? 0 : c->recno();
    bool ok = true;
    auto e = condition(ok);
    if (!ok) return false;
    if (e && c->locate(*e)) {
        showMessage(QStringLiteral("Record found"));
        accept();
        return true;
    }
    // Reached without a hit or without a condition. The dialog stays open in both cases, as
    // accept() is called on a hit alone.
    showMessage(e ? QStringLiteral("Record not found") : QStringLiteral("Nothing to find"));
    if (remembered > 0) c->goTo(remembered);
    return false;
}

} // namespace base
