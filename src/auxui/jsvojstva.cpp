/*
 * Lets a user edit the columns and print texts of a grid wrapper and hands them back as strings.
 * The constructor parses the wrapper's column string through rowsOf into a cursor; from then on
 * that cursor holds the column state, and its record pointer decides which row showCurrent
 * displays and store changes. Saving runs makeinitstring, which collects the cursor through rows
 * and initString, fills the wrapper's members and then calls its Init. The print texts stay in
 * their line edits until then and never enter the cursor.
 */
#include "jsvojstva.h"

#include "jgrid.h"
#include "sgrid.h"

#include "engine/cursor.h"

#include <QButtonGroup>
#include <algorithm>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace auxui {

namespace {

// The order matters: position plus 1 is the button id and the stored option, so "Count" is 1 and
// "vCount" is 7, as in JgridAggregate, while "Ništa" is 8 and stands for aggregate code 0.
const QStringList kOptions = {QStringLiteral("Count"), QStringLiteral("Sum"), QStringLiteral("Avg"), QStringLiteral("Min"),
                              QStringLiteral("Max"), QStringLiteral("Stdev"), QStringLiteral("vCount"), QStringLiteral("Ništa")};
const QStringList kFormats = {QString(), QStringLiteral("Currency"), QStringLiteral("General Number"),
                              QStringLiteral("Standard"), QStringLiteral("Fixed"), QStringLiteral("Yes/No")};

// The alias is fixed, so one data session holds one such cursor at a time; the constructor closes
// an earlier one before it creates its own.
const QString kAlias = QStringLiteral("cgridsett");

// The columns of page "Kolone": visibility, visibility for print, key, caption, aggregate
// option, format and width.
const char *const kGridColumns = "cgridsett.lvisible#Vidljivost#21;cgridsett.lpvisible#Vidljivost P.#21;"
                                 "cgridsett.ckey#Polje#90;cgridsett.ccaption#Naslov polja#158;"
                                 "cgridsett.ifunkcija#Funkcija#91;cgridsett.cFormat#Format#91;cgridsett.nWidth#Širina#61";

// Reads by record number, so the record pointer stays where it is, and drops trailing blanks so
// that no padding reaches the controls or the comparison with an entry of the format list.
QString trimmedText(const engine::Cursor &c, int recno, const char *field)
{
    return engine::rtrim(c.valueAt(recno, c.fieldIndex(QString::fromLatin1(field))).toText());
}

} // namespace

const char *const jsvojstva::kCursorFields = "itip I, lvisible L, lpvisible L, ckey C(30), ccaption C(50), nWidth N(15,0), "
                                             "ifunkcija I, cGprefix C(50), cFormat C(30)";

// ".T.#iznos#Iznos#70#2#Ukupno#Fixed" gives a visible column "iznos", 70 wide, with option 2 and
// format "Fixed". The fields are taken by position, and those missing at the end read as empty
// text: width 0 and option 8.
QList<jsvojstva::Row> jsvojstva::rowsOf(const QString &columnString)
{
    QString text = columnString;
    // The text has to end in ";" and a carriage return, since its last two characters go whatever
    // they are; the minimum covers texts shorter than that.
    text.chop(std::min<qsizetype>(2, text.size()));
    QList<Row> rows;
    for (QString entry : columnStringEntries(text)) {
        // After the split at ";" the carriage return that closed one entry stands at the head of
        // the next.
        entry.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        const QStringList f = columnEntryFields(entry);
        const auto at = [&](int i) { return i < f.size() ? f[i] : QString(); };
        Row r;
        r.visible = at(0).trimmed().toUpper() == QLatin1String(".T.");
        r.key = at(1);
        r.caption = at(2);
        r.width = at(3).trimmed().toInt();
        const int code = at(4).trimmed().toInt();
        // Code 0, which a missing or non-numeric field also gives, becomes 8 because the radio
        // buttons have no id 0.
        r.option = code == 0 ? 8 : code;
        r.prefix = at(5);
        r.format = at(6);
        rows << r;
    }
    return rows;
}

// Inverse of rowsOf. Prefix and format are filled up with blanks, and cut when longer, because
// columnEntryFields skips empty fields: with an empty prefix written as nothing, the format would
// be read back as the prefix. Each row ends in the ";" and carriage return that rowsOf counts on;
// no rows give an empty string.
QString jsvojstva::initString(const QList<Row> &rows)
{
    QString out;
    for (const Row &r : rows)
        out += (r.visible ? QStringLiteral(".T.") : QStringLiteral(".F.")) + QLatin1Char('#') + r.key.trimmed() + QLatin1Char('#')
            + r.caption.trimmed() + QLatin1Char('#') + QString::number(r.width) + QLatin1Char('#')
            + QString::number(r.option == 8 ? 0 : r.option) + QLatin1Char('#') + r.prefix.trimmed().leftJustified(50, QLatin1Char(' '), true)
            + QLatin1Char('#') + r.format.trimmed().leftJustified(30, QLatin1Char(' '), true) + QStringLiteral(";\r");
    return out;
}

jsvojstva::jsvojstva(jgrid *owner) : QDialog(owner), owner_(owner)
{
    setObjectName(QStringLiteral("jsvojstva"));
    setWindowTitle(QStringLiteral("Svojstva"));
    setModal(true);
    engine::DataSession &session = engine::DataSession::current();
    session_ = &session;
    // The alias selected now is selected again at the end of the constructor, so opening the
    // dialog leaves the caller's work area as it was.
    const QString before = session.selectedAlias();
    // The cursor of the columns is made anew from the wrapper's column string.
    session.close(kAlias);
    QString error;
    engine::Cursor *c = session.create(kAlias, QString::fromLatin1(kCursorFields), &error);
    if (c)
        for (const Row &r : rowsOf(owner->genjgridcode())) {
            c->append();
            c->replace(QStringLiteral("itip"), engine::Value::integer(1));
            c->replace(QStringLiteral("lvisible"), engine::Value::logical(r.visible));
            c->replace(QStringLiteral("lpvisible"), engine::Value::logical(r.visible));
            c->replace(QStringLiteral("ckey"), engine::Value::text(r.key));
            c->replace(QStringLiteral("ccaption"), engine::Value::text(r.caption));
            c->replace(QStringLiteral("nWidth"), engine::Value::number(r.width, 0));
            c->replace(QStringLiteral("ifunkcija"), engine::Value::integer(r.option));
            c->replace(QStringLiteral("cGprefix"), engine::Value::text(r.prefix));
            c->replace(QStringLiteral("cFormat"), engine::Value::text(r.format));
        }
    // The appends ran to the last row; the dialog starts on the first.
    if (c) c->goTop();

    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    auto *columnsPage = new QWidget;
    auto *cl = new QVBoxLayout(columnsPage);
    grid_ = new sgrid(columnsPage);
    grid_->setObjectName(QStringLiteral("Grid1"));
    cl->addWidget(grid_, 1);
    auto *group = new QWidget(columnsPage);
    group->setObjectName(QStringLiteral("Funkcija"));
    auto *gl = new QGridLayout(group);
    options_ = new QButtonGroup(this);
    // Ids start at 1 to equal the stored option. Four buttons go in a row: i = 5, "Stdev", gets id
    // 6 at row 1, column 1.
    for (int i = 0; i < kOptions.size(); ++i) {
        auto *b = new QRadioButton(kOptions[i], group);
        options_->addButton(b, i + 1);
        gl->addWidget(b, i / 4, i % 4);
    }
    cl->addWidget(group);
    prefix_ = new QLineEdit(columnsPage);
    prefix_->setObjectName(QStringLiteral("totalnaslov"));
    prefix_->setMaxLength(50);
    caption_ = new QLineEdit(columnsPage);
    caption_->setObjectName(QStringLiteral("naslovkolone"));
    caption_->setMaxLength(50);
    format_ = new QComboBox(columnsPage);
    format_->setObjectName(QStringLiteral("format"));
    format_->setEditable(true);
    format_->addItems(kFormats);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Total naslov"), prefix_);
    form->addRow(QStringLiteral("Naslov kolone"), caption_);
    form->addRow(QStringLiteral("Format"), format_);
    cl->addLayout(form);
    tabs->addTab(columnsPage, QStringLiteral("Kolone"));

    auto *params = new QWidget;
    auto *pl = new QFormLayout(params);
    const QStringList labels = {QStringLiteral("Naslov lijevo"), QStringLiteral("Naslov centar"), QStringLiteral("Naslov desno"),
                                QStringLiteral("Podnožje lijevo"), QStringLiteral("Podnožje centar")};
    // The order here fixes the indexes of texts_, which makeinitstring reads back one by one;
    // change both together.
    const QStringList values = {owner->chederstringl, owner->chederstringc, owner->chederstringr, owner->cfooterstringl,
                                owner->cfooterstringc};
    for (int i = 0; i < 5; ++i) {
        auto *e = new QLineEdit(values[i], params);
        texts_ << e;
        pl->addRow(labels[i], e);
    }
    tabs->addTab(params, QStringLiteral("Parametri"));

    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(QStringLiteral("Spremi"), this);
    save->setObjectName(QStringLiteral("spremi"));
    auto *cancel = new QPushButton(QStringLiteral("Odustajem"), this);
    cancel->setObjectName(QStringLiteral("odustajem"));
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] {
        makeinitstring();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The cursor must exist and be filled by now, as the column definitions name its fields.
    grid_->gridini(kAlias, QString::fromUtf8(kGridColumns));
    // The check-box columns are narrow; each column is at least as wide as its heading, so no
    // heading is cut.
    for (int c = 0; c < grid_->horizontalHeader()->count(); ++c)
        grid_->setColumnWidth(c, std::max(grid_->columnWidth(c), grid_->horizontalHeader()->sectionSizeHint(c)));
    // Visibility and key are typed in the grid; the rest through the controls below it.
    grid_->setColumnEditable(0);
    grid_->setColumnEditable(2);
    // A Qt view gets a new selection model along with a new model, so this connection has to
    // follow gridini. The handler ignores the index passed to it, because showCurrent goes by the
    // cursor's record pointer.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrent(); });
    if (grid_->model()->rowCount() > 0) grid_->setCurrentIndex(grid_->model()->index(0, 2));

    // The controls are bound only once everything is in place.
    connect(options_, &QButtonGroup::idClicked, this, [this](int id) { store(QStringLiteral("ifunkcija"), engine::Value::integer(id)); });
    // textEdited reports typing only, so the setText calls in showCurrent do not come back through
    // here.
    connect(prefix_, &QLineEdit::textEdited, this, [this](const QString &t) { store(QStringLiteral("cGprefix"), engine::Value::text(t)); });
    connect(caption_, &QLineEdit::textEdited, this, [this](const QString &t) { store(QStringLiteral("ccaption"), engine::Value::text(t)); });
    // Unlike textEdited, this signal also fires when the program sets the text, which is why store
    // needs the showing_ check.
    connect(format_, &QComboBox::currentTextChanged, this, [this](const QString &t) { store(QStringLiteral("cFormat"), engine::Value::text(t)); });
    // Called directly as well, since currentRowChanged does not fire if the first row was current
    // already.
    showCurrent();
    if (!before.isEmpty()) session.select(before);
    resize(760, 520);
}

// Closes the cursor in the session it was created in, which need not be the current one any more;
// if that session is gone there is nothing to close.
jsvojstva::~jsvojstva()
{
    if (engine::DataSession *s = session_.get()) s->close(kAlias);
}

// Looks the cursor up on each call instead of keeping a pointer, so a closed cursor or an ended
// session shows as null, which the callers test for.
engine::Cursor *jsvojstva::settings() const
{
    engine::DataSession *s = session_.get();
    return s ? s->cursor(kAlias) : nullptr;
}

void jsvojstva::showCurrent()
{
    engine::Cursor *c = settings();
    if (!c || c->eof() || c->bof()) return;
    // While this is set, store drops whatever the controls report; without it, filling the format
    // box would write to the cursor.
    showing_ = true;
    const int recno = c->recno();
    // The group returns null for an id it has no button for, that is, outside 1 to 8.
    if (auto *b = options_->button(int(c->valueAt(recno, c->fieldIndex(QStringLiteral("ifunkcija"))).toInteger()))) b->setChecked(true);
    prefix_->setText(trimmedText(*c, recno, "cGprefix"));
    caption_->setText(trimmedText(*c, recno, "ccaption"));
    format_->setCurrentText(trimmedText(*c, recno, "cFormat"));
    showing_ = false;
}

void jsvojstva::store(const QString &field, const engine::Value &value)
{
    engine::Cursor *c = settings();
    if (showing_ || !c || c->eof() || c->bof()) return;
    c->replace(field, value);
}

// Goes through the rows by record number, so collecting them does not move the current row.
// Without a cursor the list is empty, and initString then yields an empty string.
QList<jsvojstva::Row> jsvojstva::rows() const
{
    QList<Row> out;
    engine::Cursor *c = settings();
    if (!c) return out;
    for (int recno : c->visibleRows()) {
        Row r;
        r.visible = c->valueAt(recno, c->fieldIndex(QStringLiteral("lvisible"))).toBool();
        r.key = trimmedText(*c, recno, "ckey");
        r.caption = trimmedText(*c, recno, "ccaption");
        r.width = int(c->valueAt(recno, c->fieldIndex(QStringLiteral("nWidth"))).toNumber());
        r.option = int(c->valueAt(recno, c->fieldIndex(QStringLiteral("ifunkcija"))).toInteger());
        r.prefix = trimmedText(*c, recno, "cGprefix");
        r.format = trimmedText(*c, recno, "cFormat");
        out << r;
    }
    return out;
}

// Does nothing once the wrapper has been destroyed. The texts and the column string are set before
// Init so that it runs on the new values, and the selected alias is noted first because Init may
// change the selection.
void jsvojstva::makeinitstring()
{
    if (!owner_) return;
    engine::DataSession *s = session_.get();
    const QString before = s ? s->selectedAlias() : QString();
    owner_->chederstringl = texts_[0]->text();
    owner_->chederstringc = texts_[1]->text();
    owner_->chederstringr = texts_[2]->text();
    owner_->cfooterstringl = texts_[3]->text();
    owner_->cfooterstringc = texts_[4]->text();
    owner_->jgridinitstring = initString(rows());
    owner_->Init();
    if (s && !before.isEmpty()) s->select(before);
}

} // namespace auxui
