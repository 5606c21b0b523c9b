/*
 * Puts a read-only total box in place of the items footer and adds two operations over visible
 * rows: aggregates computed from a text list, and renumbering. A list is parsed whole, then
 * evaluated whole, and only then written to results and the edit boxes, so an error in one item
 * changes no total. Refills in the base class call the version of calculate_all_stav without
 * arguments, which does nothing while calctotal is false; the totals here change only when the
 * version taking a list is called.
 */
#include "onetomany_v2.h"

#include "gridfooter.h"
#include "recordtoolbar.h"
#include "sgrid.h"

#include "base/selectlist.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/expression.h"
#include "shell/messagedialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace auxui {

namespace {

// One parsed item: "sum(a) to ukupno" gives function SUM, expression a, target ukupno, and as text
// the whole item, kept for error messages.
struct Aggregate {
    QString function;
    engine::Expression expression;
    QString target;
    QString text;
};


} // namespace

onetomany_v2::onetomany_v2(QWidget *parent) : onetomany(parent)
{
    // init tests this to delete the inherited footer, so it must be set before init runs.
    calctotal = false;
    auto *total = new QGroupBox(this);
    total->setObjectName(QStringLiteral("total"));
    total->setFlat(true);
    auto *layout = new QHBoxLayout(total);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("UKUPNO"), total));
    ukupno = new QLineEdit(total);
    // Aggregates find their box by object name, so an item ending in "TO ukupno" fills this one.
    ukupno->setObjectName(QStringLiteral("ukupno"));
    ukupno->setReadOnly(true);
    ukupno->setAlignment(Qt::AlignRight);
    layout->addWidget(ukupno);
    body()->addWidget(total);
}

// A blank list is a success with nothing to do. False means a malformed item, a failing expression
// or no items cursor; the first two also show a dialog.
bool onetomany_v2::calculate_all_stav(const QString &pcalculateparam)
{
    if (pcalculateparam.trimmed().isEmpty()) return true;
    // The inner group runs to the last closing parenthesis before TO, so "SUM((a+b)*c) TO ukupno"
    // yields (a+b)*c. The target may contain dots.
    static const QRegularExpression itemPattern(QStringLiteral(R"(^\s*(SUM|COUNT|AVG|MIN|MAX)\s*\((.*)\)\s+TO\s+([A-Za-z_][A-Za-z0-9_.]*)\s*$)"),
                                                QRegularExpression::CaseInsensitiveOption);
    std::vector<Aggregate> aggregates;
    for (const QString &item : base::topLevelItems(pcalculateparam)) {
        const auto match = itemPattern.match(item);
        QString why;
        std::optional<engine::Expression> expr;
        if (match.hasMatch()) expr = engine::Expression::parse(match.captured(2), &why);
        if (!match.hasMatch() || !expr) {
            shell::dialog(QStringLiteral("Izračun \"%1\" nije ispravan%2").arg(item.trimmed(), why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why),
                          QStringLiteral("Pazite"));
            return false;
        }
        aggregates.push_back({match.captured(1).toUpper(), *expr, match.captured(3), item.trimmed()});
    }
    engine::DataSession &session = engine::DataSession::current();
    const QString selected = session.selectedAlias();
    const QString alias = stavke->cRecordSource.isEmpty() ? tool_stav->ctable : stavke->cRecordSource;
    engine::Cursor *c = session.cursor(alias);
    if (!c) return false;
    const int recno = c->eof() ? 0 : c->recno();
    const std::vector<int> rows = c->visibleRows();
    QHash<QString, engine::Value> computed;
    for (const Aggregate &a : aggregates) {
        std::vector<engine::Value> values;
        for (int r : rows) {
            QString why;
            const engine::Value v = c->evaluate(a.expression, r, &why);
            if (!why.isEmpty()) {
                shell::dialog(QStringLiteral("Izračun \"%1\" nije ispravan: %2").arg(a.text, why), QStringLiteral("Pazite"));
                return false;
            }
            values.push_back(v);
        }
        engine::Value result;
        // Counts the visible rows whatever value the expression gives, though it must still
        // evaluate on them without an error.
        if (a.function == QLatin1String("COUNT")) {
            result = engine::Value::integer(qint64(values.size()));
        } else if (a.function == QLatin1String("SUM") || a.function == QLatin1String("AVG")) {
            // Amounts are added in whole units of their last decimal.
            int decimals = 0;
            // The longest decimal count sets the unit: 10.5 and 2.25 give 2 decimals, units 1050
            // and 225, sum 1275, total 12.75. AVG then divides to 6.375 and rounds to 6.38. Adding
            // integers keeps binary fraction errors from building up.
            for (const engine::Value &v : values) decimals = qMax(decimals, qMax(0, v.decimals()));
            qint64 sum = 0;
            for (const engine::Value &v : values) sum += engine::toUnits(v.toNumber(), decimals);
            const double total = engine::fromUnits(sum, decimals);
            if (a.function == QLatin1String("SUM")) result = engine::Value::number(total, decimals);
            else result = engine::Value::number(values.empty() ? 0.0 : engine::roundHalfAway(total / double(values.size()), decimals), decimals);
        } else {
            // The strict comparison keeps the first of equal values; with no rows the result is 0.
            const bool min = a.function == QLatin1String("MIN");
            std::optional<engine::Value> best;
            for (const engine::Value &v : values)
                if (!best || (min ? v.toNumber() < best->toNumber() : v.toNumber() > best->toNumber())) best = v;
            result = best.value_or(engine::Value::number(0, 0));
        }
        // Targets that differ only in letter case share one key, so the later item wins.
        computed.insert(a.target.toUpper(), result);
    }
    for (auto it = computed.cbegin(); it != computed.cend(); ++it) {
        results.insert(it.key(), it.value());
        // "THISFORM.UKUPNO.VALUE" loses its first 9 characters and its last 6, leaving UKUPNO to
        // compare with the box names; results keeps the full key.
        QString name = it.key();
        if (name.startsWith(QLatin1String("THISFORM."))) name = name.mid(9);
        if (name.endsWith(QLatin1String(".VALUE"))) name.chop(6);
        // The decimal comma is for display only. A target without a matching box is still found in
        // results.
        for (QLineEdit *box : findChildren<QLineEdit *>())
            if (box->objectName().compare(name, Qt::CaseInsensitive) == 0) box->setText(engine::valueText(it.value()).trimmed().replace(QLatin1Char('.'), QLatin1Char(',')));
    }
    if (recno <= 0 || !c->goTo(recno)) c->goBottom();
    session.select(selected);
    return true;
}

// Works on the currently selected alias, not on the items grid's source, so the caller must select
// the right cursor first. A blank name, no cursor or an unknown field gives false before a row is
// changed.
bool onetomany_v2::replace_redbr(const QString &cfild_red_br)
{
    if (cfild_red_br.trimmed().isEmpty()) return false;
    engine::DataSession &session = engine::DataSession::current();
    engine::Cursor *c = session.cursor(session.selectedAlias());
    if (!c || c->fieldIndex(cfild_red_br) < 0) return false;
    const int recno = c->eof() ? 0 : c->recno();
    int number = 0;
    // Numbers follow the order of visibleRows: records 4, 7 and 9 get 1, 2 and 3.
    for (int r : c->visibleRows()) {
        if (!c->replaceAt(r, c->fieldIndex(cfild_red_br), engine::Value::integer(++number))) return false;
    }
    if (recno > 0 && c->goTo(recno)) return true;
    c->goBottom();
    return true;
}

} // namespace auxui
