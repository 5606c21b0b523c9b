#include "jsvojstva.h"

#include "jgrid.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace auxui {

namespace {

const QStringList kOptions = {QStringLiteral("Count"), QStringLiteral("Sum"), QStringLiteral("Avg"), QStringLiteral("Min"),
                              QStringLiteral("Max"), QStringLiteral("Stdev"), QStringLiteral("vCount"), QStringLiteral("Ništa")};
const QStringList kFormats = {QString(), QStringLiteral("Currency"), QStringLiteral("General Number"),
                              QStringLiteral("Standard"), QStringLiteral("Fixed"), QStringLiteral("Yes/No")};

} // namespace

QList<jsvojstva::Row> jsvojstva::rowsOf(const QString &columnString)
{
    QString text = columnString;
    text.chop(std::min<qsizetype>(2, text.size()));
    QList<Row> rows;
    for (QString entry : columnStringEntries(text)) {
        entry.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        const QStringList f = columnEntryFields(entry);
        const auto at = [&](int i) { return i < f.size() ? f[i] : QString(); };
        Row r;
        r.visible = at(0).trimmed().toUpper() == QLatin1String(".T.");
        r.key = at(1);
        r.caption = at(2);
        r.width = at(3).trimmed().toInt();
        const int code = at(4).trimmed().toInt();
        r.option = code == 0 ? 8 : code;
        r.prefix = at(5);
        r.format = at(6);
        rows << r;
    }
    return rows;
}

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
    rows_ = rowsOf(owner->genjgridcode());
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    auto *columnsPage = new QWidget;
    auto *cl = new QVBoxLayout(columnsPage);
    table_ = new QTableWidget(columnsPage);
    table_->setObjectName(QStringLiteral("columns"));
    table_->setColumnCount(7);
    table_->setHorizontalHeaderLabels({QStringLiteral("Vidljivost"), QStringLiteral("Vidljivost P."), QStringLiteral("Polje"),
                                       QStringLiteral("Naslov polja"), QStringLiteral("Funkcija"), QStringLiteral("Format"),
                                       QStringLiteral("Širina")});
    const int widths[] = {21, 21, 90, 158, 91, 91, 61};
    for (int i = 0; i < 7; ++i) table_->setColumnWidth(i, std::max(widths[i], 60));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    cl->addWidget(table_);
    auto *below = new QGridLayout;
    auto *group = new QWidget(columnsPage);
    auto *gl = new QGridLayout(group);
    options_ = new QButtonGroup(this);
    for (int i = 0; i < kOptions.size(); ++i) {
        auto *b = new QRadioButton(kOptions[i], group);
        options_->addButton(b, i + 1);
        gl->addWidget(b, i / 4, i % 4);
    }
    below->addWidget(group, 0, 0, 1, 2);
    prefix_ = new QLineEdit(columnsPage);
    prefix_->setObjectName(QStringLiteral("totalnaslov"));
    caption_ = new QLineEdit(columnsPage);
    caption_->setObjectName(QStringLiteral("naslovkolone"));
    format_ = new QComboBox(columnsPage);
    format_->setObjectName(QStringLiteral("format"));
    format_->addItems(kFormats);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Total naslov"), prefix_);
    form->addRow(QStringLiteral("Naslov kolone"), caption_);
    form->addRow(QStringLiteral("Format"), format_);
    below->addLayout(form, 1, 0, 1, 2);
    cl->addLayout(below);
    tabs->addTab(columnsPage, QStringLiteral("Kolone"));

    auto *params = new QWidget;
    auto *pl = new QFormLayout(params);
    const QStringList labels = {QStringLiteral("Naslov lijevo"), QStringLiteral("Naslov centar"), QStringLiteral("Naslov desno"),
                                QStringLiteral("Podnožje lijevo"), QStringLiteral("Podnožje centar")};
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

    fillTable();
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        takeRow(previous);
        showRow(row);
    });
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->row() < 0 || item->row() >= rows_.size()) return;
        Row &r = rows_[item->row()];
        if (item->column() == 0) r.visible = item->checkState() == Qt::Checked;
        if (item->column() == 3) r.caption = item->text();
        if (item->row() == shown_ && item->column() == 3) caption_->setText(r.caption);
    });
    if (!rows_.isEmpty()) table_->setCurrentCell(0, 3);
    showRow(rows_.isEmpty() ? -1 : 0);
    resize(760, 520);
}

void jsvojstva::fillTable()
{
    const QSignalBlocker block(table_);
    table_->setRowCount(int(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        const Row &r = rows_[i];
        const auto cell = [&](int c, const QString &text, bool editable) {
            auto *item = new QTableWidgetItem(text);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (editable) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            table_->setItem(i, c, item);
            return item;
        };
        auto *vis = cell(0, {}, false);
        vis->setFlags(vis->flags() | Qt::ItemIsUserCheckable);
        vis->setCheckState(r.visible ? Qt::Checked : Qt::Unchecked);
        auto *pvis = cell(1, {}, false);
        pvis->setCheckState(r.visible ? Qt::Checked : Qt::Unchecked);
        cell(2, r.key, false);
        cell(3, r.caption, true);
        cell(4, kOptions.value(r.option - 1), false);
        cell(5, r.format.trimmed(), false);
        cell(6, QString::number(r.width), false);
    }
}

void jsvojstva::showRow(int row)
{
    shown_ = row;
    if (row < 0 || row >= rows_.size()) return;
    const Row &r = rows_[row];
    if (auto *b = options_->button(r.option)) b->setChecked(true);
    prefix_->setText(r.prefix.trimmed());
    caption_->setText(r.caption);
    format_->setCurrentIndex(std::max(0, int(kFormats.indexOf(r.format.trimmed()))));
}

void jsvojstva::takeRow(int row)
{
    if (row < 0 || row >= rows_.size() || row != shown_) return;
    Row &r = rows_[row];
    if (options_->checkedId() > 0) r.option = options_->checkedId();
    r.prefix = prefix_->text();
    r.caption = caption_->text();
    r.format = format_->currentText();
    fillTable();
}

void jsvojstva::makeinitstring()
{
    takeRow(shown_);
    owner_->chederstringl = texts_[0]->text();
    owner_->chederstringc = texts_[1]->text();
    owner_->chederstringr = texts_[2]->text();
    owner_->cfooterstringl = texts_[3]->text();
    owner_->cfooterstringc = texts_[4]->text();
    owner_->jgridinitstring = initString(rows_);
    owner_->Init();
}

} // namespace auxui
