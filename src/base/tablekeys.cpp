/*
 * Builds SELECT texts for the next child key, a row by its key and the largest value of a field,
 * runs each through crecursor into a WorkCursor of its own and reads the answer there. Names
 * become part of the SQL text, so they are checked before it is built, while key values travel in
 * a PropertyBag whose entries the text refers to as ?oreferenca.name. Field types and widths come
 * from the catalogue of the run's connection, with a fallback where it has no answer. Nothing is
 * written to a table.
 */
#include "tablekeys.h"

#include "appset.h"
#include "notices.h"
#include "querycursor.h"
#include "workcursor.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/propertybag.h"

#include <QStringList>

#include <cmath>
#include <optional>
#include <vector>

namespace base {

namespace {

using engine::Value;

constexpr int kStopIcon = 16;
constexpr int kMaxTreeKeyLength = 91; // 30 levels of three digits below the root letter

/// Shows the message of a call that cannot be made and answers false.
bool wrongCall()
{
    messageBox(QStringLiteral("Pogrešan poziv funkcije !"), kStopIcon, QStringLiteral("Greška"));
    return false;
}

bool allSqlNames(const QStringList &names)
{
    for (const QString &n : names)
        if (!isSqlName(n)) return false;
    // An empty list fails too, so no SQL is built without a column.
    return !names.isEmpty();
}

/// The catalogue's definition of a table's field, when the run's connection knows it.
std::optional<engine::FieldDef> catalogueField(const QString &table, const QString &field)
{
    engine::Connection *conn = oappset().connection;
    if (!conn || !conn->isOpen()) return std::nullopt;
    const auto columns = conn->tableColumns(table);
    if (!columns) return std::nullopt;
    const int i = engine::fieldIndex(*columns, field);
    if (i < 0) return std::nullopt;
    return (*columns)[std::size_t(i)];
}

/// A key value of a concatenated key cut into its fields: every field but the last takes as
/// many characters as its text width. Nullopt when a leading field is not a text field of the
/// catalogue.
std::optional<std::vector<Value>> splitKeyValue(const QString &value, const QString &table, const QStringList &fields)
{
    // With a leading field of width 3, the value "AB 12" is cut into "AB ", its blank kept, and
    // "12". A value that ends early leaves empty text for the later fields.
    std::vector<Value> parts;
    qsizetype at = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i + 1 == fields.size()) {
            parts.push_back(Value::text(value.mid(at)));
            break;
        }
        const auto def = catalogueField(table, fields.at(i));
        // Only the width of a text field says how many characters to cut; otherwise the caller
        // compares the joined fields with the whole value.
        if (!def || def->type != engine::Type::Character) return std::nullopt;
        parts.push_back(Value::text(value.mid(at, def->width)));
        at += def->width;
    }
    return parts;
}

} // namespace

QString gentreekey(const QString &table, const QString &keyField, const QString &parent)
{
    if (!allSqlNames({table.trimmed(), keyField.trimmed()})) {
        wrongCall();
        return {};
    }
    const QString key = keyField.trimmed();
    QString prefix = engine::alltrim(parent);
    if (prefix.isEmpty()) prefix = QStringLiteral("A");
    const int p = int(prefix.size());
    // The limit applies to the child: a parent of 88 characters still gets a child of 91, a parent
    // of 91 gets none.
    if (p + 3 > kMaxTreeKeyLength) {
        showMessage(QStringLiteral("Node level je več od ") + QString::number((kMaxTreeKeyLength - 1) / 3)
                        + QStringLiteral(" .... "),
                    true);
        return {};
    }
    engine::PropertyBag params;
    params.set(QStringLiteral("treeparent"), Value::text(prefix));
    // The three underscores match exactly three more characters, so grandchildren stay out of the
    // maximum. The SUBSTR comparison in the query repeats the parent as an equality, because LIKE
    // on SQLite ignores the case of ASCII letters by default.
    params.set(QStringLiteral("treepattern"), Value::text(likeLiteral(prefix) + QStringLiteral("___")));
    const QString sql = QStringLiteral("SELECT MAX(%1) AS maxkey FROM %2 WHERE %1 LIKE ?oreferenca.treepattern ESCAPE '!' "
                                       "AND SUBSTR(%1, 1, %3) = ?oreferenca.treeparent")
                            .arg(key, table.trimmed())
                            .arg(p);
    WorkCursor work;
    if (crecursor(sql, work.alias(), &params) < 0 || !work.cursor()) return {};
    QString largest = engine::rtrim(work.cursor()->value(0).toText());
    if (largest.isEmpty()) largest = QStringLiteral("0");
    // Parent "A001" with largest child "A001007" gives "007", then 8, and the key "A001008".
    // Without a child the count starts at 1. Counting goes on from the largest number, so gaps
    // left by deleted rows are not refilled.
    const int next = int(engine::leadingNumber(largest.right(3), QLatin1Char(','))) + 1;
    if (next > 999) {
        showMessage(QStringLiteral("Čvor ") + prefix + QStringLiteral(" već ima 999 podređenih čvorova ! "), true);
        return {};
    }
    // The zero padding keeps text order equal to number order, which MAX in the query relies on.
    // The key is not reserved: until a row with it is stored, another call with the same parent
    // returns it again.
    return prefix + QString::number(next).rightJustified(3, QLatin1Char('0'));
}

bool SQLSEEK(const Value &value, const QString &keyExpression, const QString &table, engine::Array *result)
{
    if (keyExpression.trimmed().isEmpty() || table.trimmed().isEmpty()) return wrongCall();
    QStringList fields;
    for (const QString &f : keyExpression.split(QLatin1Char('+'))) fields << f.trimmed();
    if (!allSqlNames(fields) || !isSqlName(table.trimmed())) return wrongCall();

    engine::PropertyBag params;
    QString where;
    if (fields.size() == 1) {
        params.set(QStringLiteral("keyvalue"), value);
        where = fields.front() + QStringLiteral(" = ?oreferenca.keyvalue");
    } else {
        // Comparing field by field needs a text value and known widths of the leading fields. In
        // the other cases the fields are joined with || and compared with the value as a whole.
        const auto parts = value.isText() ? splitKeyValue(value.toText(), table.trimmed(), fields) : std::nullopt;
        if (parts) {
            QStringList terms;
            for (qsizetype i = 0; i < fields.size(); ++i) {
                const QString name = QStringLiteral("keypart%1").arg(i + 1);
                params.set(name, (*parts)[std::size_t(i)]);
                terms << fields.at(i) + QStringLiteral(" = ?oreferenca.") + name;
            }
            where = terms.join(QStringLiteral(" AND "));
        } else {
            params.set(QStringLiteral("keyvalue"), value);
            where = QLatin1Char('(') + fields.join(QStringLiteral(" || ")) + QStringLiteral(") = ?oreferenca.keyvalue");
        }
    }
    const QString sql = QStringLiteral("SELECT TOP 1 * FROM ") + table.trimmed() + QStringLiteral(" WHERE ") + where
                        + QStringLiteral(" ORDER BY ") + fields.join(QStringLiteral(", "));
    WorkCursor work;
    // A failed query returns before the caller's array is touched.
    if (crecursor(sql, work.alias(), &params) < 0 || !work.cursor()) return false;
    engine::Cursor *c = work.cursor();
    const bool found = c->recordCount() > 0;
    // The array is filled even without a match, so the caller still gets the field names with
    // blanks of the right type.
    if (result) {
        c->goTop();
        *result = engine::Array::twoDim(c->fieldCount(), 2);
        for (int i = 0; i < c->fieldCount(); ++i) {
            result->at(i, 0) = Value::text(c->fields()[std::size_t(i)].name.toUpper());
            result->at(i, 1) = found ? c->value(i) : c->fields()[std::size_t(i)].blank();
        }
    }
    return found;
}

Value getmaxval(const QString &field, const QString &table, const QString &database, double increment,
                const QString &condition, const engine::PropertyBag *oreferenca)
{
    Q_UNUSED(database);
    const QString f = field.trimmed(), t = table.trimmed();
    if (!isSqlName(f) || !isSqlName(t)) {
        wrongCall();
        return Value::logical(false);
    }
    // COUNT of a field skips nulls, so nvalues is 0 for an empty table and also for rows that hold
    // only nulls.
    QString sql = QStringLiteral("SELECT MAX(%1) AS %1, COUNT(%1) AS nvalues FROM %2").arg(f, t);
    if (!condition.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
    WorkCursor work;
    if (crecursor(sql, work.alias(), oreferenca) < 0 || !work.cursor()) return Value::logical(false);
    const engine::Cursor *c = work.cursor();
    const bool none = c->value(1).toInteger() == 0;
    // The type, width and decimals found here shape the result below; the query's own column
    // serves when the catalogue does not know the field.
    const engine::FieldDef def = catalogueField(t, f).value_or(c->fields().front());
    if (engine::isNumericType(def.type)) {
        if (none) return Value::null(def.type);
        const double sum = c->value(0).toNumber() + increment;
        if (def.type == engine::Type::Integer) return Value::integer(std::llround(sum));
        if (def.type == engine::Type::Currency) return Value::currency(sum);
        return Value::number(sum, def.decimals);
    }
    // MAX compares text in this case, which agrees with number order while the stored values are
    // right-aligned: "    9" sorts before "   10".
    const double largest = none ? 0 : engine::leadingNumber(engine::alltrim(c->value(0).toText()), QLatin1Char(','));
    const qint64 whole = std::llround(engine::roundHalfAway(largest + increment, 0));
    // With width 5, the largest value "   41" and increment 1 give "   42". A number with more
    // digits than the width comes back whole, not cut.
    return Value::text(QString::number(whole).rightJustified(def.width));
}

} // namespace base
