#include "trazifilter.h"

#include "notices.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace base {

namespace {

const QStringList kOperators = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral(">"),
                                QStringLiteral(">="), QStringLiteral("<"),  QStringLiteral("<=")};

/// A text literal of the expression language for any text: delimited by a quote it does not
/// hold, else joined from parts with CHR(34).
QString textLiteral(const QString &text)
{
    if (!text.contains(QLatin1Char('"'))) return QLatin1Char('"') + text + QLatin1Char('"');
    if (!text.contains(QLatin1Char('\''))) return QLatin1Char('\'') + text + QLatin1Char('\'');
    QStringList parts;
    for (const QString &chunk : text.split(QLatin1Char('"'))) parts << QLatin1Char('"') + chunk + QLatin1Char('"');
    return QLatin1Char('(') + parts.join(QStringLiteral("+CHR(34)+")) + QLatin1Char(')');
}

/// The literal of `value` for a field of `type`; empty when the value is not of that kind.
QString literalFor(engine::Type type, const QString &value)
{
    using engine::Type;
    switch (type) {
    case Type::Numeric:
    case Type::Integer:
    case Type::Currency: {
        bool ok = false;
        const double n = QString(value).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? QString::number(n, 'g', 17) : QString();
    }
    case Type::Date:
    case Type::DateTime: {
        const QDate d = QDate::fromString(value, QStringLiteral("dd.MM.yyyy"));
        return d.isValid() ? d.toString(QStringLiteral("{^yyyy-MM-dd}")) : QString();
    }
    case Type::Logical: {
        const QString v = value.toUpper().remove(QLatin1Char('.'));
        if (v == QLatin1String("T") || v == QLatin1String("D")) return QStringLiteral(".T.");
        if (v == QLatin1String("F") || v == QLatin1String("N")) return QStringLiteral(".F.");
        return {};
    }
    default: return textLiteral(value);
    }
}

} // namespace

QString filterCondition(const engine::Cursor &cursor, const QList<FilterTerm> &terms, bool joinOr)
{
    QStringList parts;
    for (const FilterTerm &t : terms) {
        const QString value = t.value.trimmed();
        const int f = cursor.fieldIndex(t.field);
        if (value.isEmpty() || f < 0 || !kOperators.contains(t.op)) continue;
        const engine::FieldDef &def = cursor.fields()[std::size_t(f)];
        const QString literal = literalFor(def.type, value);
        if (literal.isEmpty()) continue;
        parts << def.name + QLatin1Char(' ') + t.op + QLatin1Char(' ') + literal;
    }
    return parts.join(joinOr ? QStringLiteral(" .OR. ") : QStringLiteral(" .AND. "));
}

filter::filter(QWidget *parent) : QDialog(parent)
{
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    engine::Cursor *c = engine::DataSession::current().selected();
    setWindowTitle(QStringLiteral("Filter ") + (c ? c->alias() : QString()));
    auto *layout = new QVBoxLayout(this);
    auto *area = new QScrollArea(this);
    auto *inner = new QWidget(area);
    auto *grid = new QGridLayout(inner);
    if (c) {
        for (const engine::FieldDef &def : c->fields()) {
            const int row = int(lines_.size());
            auto *op = new QComboBox(inner);
            op->addItems(kOperators);
            auto *value = new QLineEdit(inner);
            grid->addWidget(new QLabel(def.name, inner), row, 0);
            grid->addWidget(op, row, 1);
            grid->addWidget(value, row, 2);
            lines_.push_back({def.name, op, value});
        }
    }
    area->setWidget(inner);
    area->setWidgetResizable(true);
    layout->addWidget(area);
    auto *join = new QHBoxLayout;
    auto *andButton = new QRadioButton(QStringLiteral("I (AND)"), this);
    andButton->setChecked(true);
    or_ = new QRadioButton(QStringLiteral("ILI (OR)"), this);
    join->addWidget(andButton);
    join->addWidget(or_);
    layout->addLayout(join);
    auto *apply = new QPushButton(QStringLiteral("Filter"), this);
    apply->setDefault(true);
    layout->addWidget(apply);
    connect(apply, &QPushButton::clicked, this, &filter::applyFilter);
}

QList<FilterTerm> filter::terms() const
{
    QList<FilterTerm> out;
    for (const Line &l : lines_) out.push_back({l.field, l.op->currentText(), l.value->text()});
    return out;
}

bool filter::setTerm(const QString &field, const QString &value, const QString &op)
{
    for (const Line &l : lines_) {
        if (l.field.compare(field, Qt::CaseInsensitive) != 0) continue;
        l.value->setText(value);
        l.op->setCurrentText(op);
        return true;
    }
    return false;
}

void filter::applyFilter()
{
    engine::Cursor *c = engine::DataSession::current().selected();
    if (c) {
        const QString condition = filterCondition(*c, terms(), or_->isChecked());
        if (!condition.isEmpty() && c->setFilter(condition)) {
            showMessage(QStringLiteral("Filter je postavljen"));
        } else {
            c->setFilter(std::nullopt);
            showMessage(QStringLiteral("Filter je resetiran"));
        }
        c->goTop();
    }
    accept();
}

} // namespace base
