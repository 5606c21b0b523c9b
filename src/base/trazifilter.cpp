#include "trazifilter.h"

#include "notices.h"
#include "usermessage.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace base {

namespace {

/// Type bits of the warning box: the exclamation icon, one button.
constexpr int kWarningIcon = 48;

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

/// A number typed as the office types it: decimal comma, points only as thousands points
/// between groups of three digits ("1.234,5"); nullopt for anything else ("12x", "12.5").
std::optional<double> typedNumber(const QString &value)
{
    static const QRegularExpression re(QStringLiteral(R"(^[-+]?(\d{1,3}(\.\d{3})+|\d+)?(,\d+)?$)"));
    if (!re.match(value).hasMatch() || !value.contains(QRegularExpression(QStringLiteral("\\d")))) return std::nullopt;
    bool ok = false;
    const double n = QString(value).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

/// The literal of `value` for a field of `type`; empty with `why` set when the value is not of
/// that kind.
QString literalFor(engine::Type type, const QString &value, QString &why)
{
    using engine::Type;
    switch (type) {
    case Type::Numeric:
    case Type::Integer:
    case Type::Currency: {
        const auto n = typedNumber(value);
        if (!n) why = QStringLiteral("\"%1\" nije broj (decimalni zarez, npr. 1.234,56)").arg(value);
        return n ? QString::number(*n, 'g', 17) : QString();
    }
    case Type::Date:
    case Type::DateTime: {
        const QDate d = QDate::fromString(value, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid()) why = QStringLiteral("\"%1\" nije datum (dd.mm.gggg)").arg(value);
        return d.isValid() ? d.toString(QStringLiteral("{^yyyy-MM-dd}")) : QString();
    }
    case Type::Logical: {
        const QString v = value.toUpper().remove(QLatin1Char('.'));
        if (v == QLatin1String("T") || v == QLatin1String("D")) return QStringLiteral(".T.");
        if (v == QLatin1String("F") || v == QLatin1String("N")) return QStringLiteral(".F.");
        why = QStringLiteral("\"%1\" nije logička vrijednost (T ili F)").arg(value);
        return {};
    }
    default: return textLiteral(value);
    }
}

} // namespace

std::optional<QString> filterCondition(const engine::Cursor &cursor, const QList<FilterTerm> &terms, bool joinOr,
                                       QString *refusal, int *refusedTerm)
{
    QStringList parts;
    for (int i = 0; i < int(terms.size()); ++i) {
        const FilterTerm &t = terms[i];
        const QString value = t.value.trimmed();
        if (value.isEmpty()) continue;
        const int f = cursor.fieldIndex(t.field);
        QString why;
        QString literal;
        if (f < 0) {
            why = QStringLiteral("polje ne postoji");
        } else if (!kOperators.contains(t.op)) {
            why = QStringLiteral("operator \"%1\" nije poznat").arg(t.op);
        } else {
            literal = literalFor(cursor.fields()[std::size_t(f)].type, value, why);
        }
        if (literal.isEmpty()) {
            if (refusal)
                *refusal = QStringLiteral("Filter nije postavljen: uvjet za polje %1 nije ispravan, %2. "
                                          "Ispravite vrijednost ili je obrišite.")
                               .arg(t.field.toUpper(), why);
            if (refusedTerm) *refusedTerm = i;
            return std::nullopt;
        }
        parts << cursor.fields()[std::size_t(f)].name + QLatin1Char(' ') + t.op + QLatin1Char(' ') + literal;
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

bool filter::applyFilter()
{
    engine::Cursor *c = engine::DataSession::current().selected();
    if (c) {
        QString refusal;
        int refused = -1;
        const auto condition = filterCondition(*c, terms(), or_->isChecked(), &refusal, &refused);
        if (!condition) {
            messageBox(refusal, kWarningIcon, QStringLiteral("Filter"));
            if (refused >= 0 && refused < int(lines_.size())) lines_[refused].value->setFocus();
            return false;
        }
        if (condition->isEmpty()) {
            c->setFilter(std::nullopt);
            showMessage(QStringLiteral("Filter je resetiran"));
        } else {
            QString error;
            if (!c->setFilter(*condition, &error)) {
                messageBox(withDetail(QStringLiteral("Filter nije postavljen."), error), kWarningIcon, QStringLiteral("Filter"));
                return false;
            }
            showMessage(QStringLiteral("Filter je postavljen"));
        }
        c->goTop();
    }
    accept();
    return true;
}

} // namespace base
