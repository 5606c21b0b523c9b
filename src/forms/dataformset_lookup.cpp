// The data formset as the lookup window of a data-entry box: the box's checks are answered
// from the table as it is at that moment (a query on the looked-up field that reads the rows
// that can answer, not the table), and the list is read afresh when it is shown for the box.

#include "dataformset.h"

#include "searchtest.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/runtimeerror.h"
#include "shell/tableaccess.h"

namespace forms {

using engine::Value;

namespace {

/// Rows read at a time for a check that completes a beginning: the first match is usually
/// among the first rows that begin with it.
constexpr int kChunk = 64;

/// The query condition that reads the rows a search by `field` can match, over a superset
/// that the search's own test then narrows: equality on a whole value, the first characters
/// for a beginning. `chunked` tells whether the rows may be many.
struct KeyedQuery {
    QString where;
    std::vector<Value> params;
    bool chunked = false;
};

std::optional<KeyedQuery> keyedQuery(const engine::Cursor &c, int index, const QString &mode, const Value &wanted,
                                     engine::Dialect dialect)
{
    const engine::FieldDef &def = c.fields()[std::size_t(index)];
    const QString name = def.name;
    if (engine::isNumericType(def.type)) {
        const double number = wanted.isNumber() ? wanted.toNumber() : engine::leadingNumber(wanted.toText(), QLatin1Char(','));
        return KeyedQuery{name + QStringLiteral(" = ?"), {Value::number(number, def.decimals)}};
    }
    if (def.type == engine::Type::Date || def.type == engine::Type::DateTime) {
        const QDate date = wanted.isDate() || wanted.isDateTime() ? wanted.toDate() : engine::parseDate(engine::alltrim(wanted.toText()));
        if (!date.isValid()) return KeyedQuery{name + QStringLiteral(" IS NULL"), {}};
        if (def.type == engine::Type::Date) return KeyedQuery{name + QStringLiteral(" = ?"), {Value::date(date)}};
        return KeyedQuery{QStringLiteral("%1 >= ? AND %1 < ?").arg(name),
                          {Value::dateTime(engine::makeDateTime(date, QTime(0, 0))),
                           Value::dateTime(engine::makeDateTime(date.addDays(1), QTime(0, 0)))}};
    }
    if (def.type != engine::Type::Character) return std::nullopt; // memos and logicals: the list is searched
    QString text = wanted.isText() ? wanted.toText() : engine::valueText(wanted);
    if (mode == QLatin1String("PART")) text = engine::rtrim(text);
    const QString head = engine::rtrim(text);
    // The stored value, padded to the field's width, must begin with the text: a text as wide
    // as the field asks for that value; a shorter one for the values that begin with it.
    if (text.size() >= def.width) {
        if (head.isEmpty()) return KeyedQuery{QStringLiteral("(%1 = ? OR %1 IS NULL)").arg(name), {Value::text(head)}};
        return KeyedQuery{name + QStringLiteral(" = ?"), {Value::text(head)}};
    }
    if (head.isEmpty()) return KeyedQuery{QString(), {}, true};
    const QString substr = dialect == engine::Dialect::SqlServer ? QStringLiteral("SUBSTRING") : QStringLiteral("SUBSTR");
    return KeyedQuery{QStringLiteral("%1(%2, 1, %3) = ?").arg(substr, name).arg(head.size()), {Value::text(head)}, true};
}

} // namespace

void xfrmsetdatastd::lookupRowShown()
{
    for (StandardForm *form : members()) form->refreshform();
}

bool xfrmsetdatastd::rereadMain()
{
    const QString alias = engine::alltrim(cdatasource());
    engine::Cursor *c = alias.isEmpty() ? nullptr : session_.cursor(alias);
    if (!c || c->hasPendingChanges()) return false;
    engine::SessionGuard guard(session_);
    if (shell::DBAliasOpenCount(alias) <= 0) return false;
    const bool first = !shell::tableIsComplete(alias);
    QString error;
    if (!shell::tableRequery(alias, &error)) {
        engine::reportRuntimeError(QStringLiteral("%1: %2").arg(alias, error));
        return false;
    }
    // Read for the first time, the list stands on the row its last check found.
    const int key = c->fieldIndex(QStringLiteral("uq_id"));
    if (first && key >= 0 && !answerKey_.isNull()) {
        // Asked of the table when the list reads it in chunks, rather than reading every row.
        const Value wanted = answerKey_;
        const engine::Cursor::RowCondition row = [key, wanted](const engine::Cursor &l, int recno) { return l.valueAt(recno, key) == wanted; };
        const auto table = c->fieldCondition(key, wanted, engine::FieldMatch::Equal);
        const int before = c->recno();
        if (!(table ? c->locate(engine::Cursor::Search{row, *table}) : c->locate(row))) c->goTo(before);
    }
    for (StandardForm *form : members()) form->refreshform();
    return true;
}

bool xfrmsetdatastd::lookupSetStartMode()
{
    // The list shown again for the box reads the table as it is now.
    rereadMain();
    const bool ok = setstartmode();
    if (engine::Cursor *c = session_.cursor(engine::alltrim(cdatasource())); c && c->eof()) lookupMoveFirst();
    if (isVisible()) emit showRequested();
    return ok;
}

void xfrmsetdatastd::showLookup()
{
    if (!isVisible()) setstartmode();
    emit showRequested();
}

void xfrmsetdatastd::lookupMoveFirst()
{
    movefirst();
    lookupRowShown();
}

bool xfrmsetdatastd::lookupFind()
{
    answered_ = false;
    const QString alias = engine::alltrim(cdatasource());
    engine::Cursor *list = alias.isEmpty() ? nullptr : session_.cursor(alias);
    if (list) {
        if (!beginTask(QStringLiteral("FIND"))) return false;
        const std::optional<bool> keyed = findByKey(alias, *list);
        endTask();
        if (keyed) return *keyed;
    }
    const bool found = finddata();
    if (found) lookupRowShown();
    return found;
}

std::optional<bool> xfrmsetdatastd::findByKey(const QString &alias, engine::Cursor &list)
{
    engine::SessionGuard guard(session_);
    if (shell::DBAliasOpenCount(alias) <= 0) return std::nullopt; // a work cursor: nothing to ask the table
    const QString mode = engine::alltrim(props_.text(QStringLiteral("searchmode"))).toUpper();
    if (mode != QLatin1String("FLD") && mode != QLatin1String("PART")) return std::nullopt;
    QString field = engine::alltrim(props_.text(QStringLiteral("searchfld")));
    field = field.mid(field.lastIndexOf(QLatin1Char('.')) + 1);
    const int index = list.fieldIndex(field);
    engine::Connection *conn = connection();
    if (index < 0 || !conn) return std::nullopt;
    const std::optional<KeyedQuery> query =
        keyedQuery(list, index, mode, props_.value(QStringLiteral("searchval"), Value::text(QString())), conn->dialect());
    if (!query) return std::nullopt;

    // The rows read go into a cursor of the list's columns, under the list's filter and order,
    // so that the search's own test picks the row the list would show first.
    const QString order = list.order();
    if (!answer_ || answer_->alias() != list.alias() || answer_->filter() != list.filter() || answer_->order() != order) {
        answer_ = std::make_unique<engine::Cursor>(list.alias(), list.fields());
        answer_->setFilter(list.filter());
        if (!order.isEmpty() && answer_->addTag(order, list.tagExpression(order))) answer_->setOrder(order);
    }
    const std::optional<RowTest> test = searchRowTest(*answer_, props_);
    if (!test) return std::nullopt;
    // Read in chunks, the table is asked for the first row the list would show that the search
    // matches: one row, under the list's filter and in its order, whatever lies before it.
    if (shell::tableFeedInto(alias, *answer_, 1)) {
        if (const auto table = searchTableCondition(*answer_, props_)) {
            const auto row = [t = *test](const engine::Cursor &, int recno) { return t(recno); };
            if (!answer_->find(row, table, engine::Cursor::FindFrom::Top)) return false;
            takeAnswer(alias, answer_->recno());
            return true;
        }
    }
    for (int offset = 0;; offset += kChunk) {
        QString error;
        const int read = shell::tableFetch(alias, query->where, query->params, *answer_, query->chunked ? kChunk : 0,
                                           offset, &error);
        if (read < 0) {
            engine::reportRuntimeError(QStringLiteral("%1: %2").arg(alias, error));
            return false;
        }
        for (int recno : answer_->visibleRows()) {
            if (!(*test)(recno)) continue;
            answer_->goTo(recno);
            takeAnswer(alias, recno);
            return true;
        }
        if (!query->chunked || read < kChunk) return false;
    }
}

void xfrmsetdatastd::takeAnswer(const QString &alias, int recno)
{
    answered_ = true;
    // The list stands on the row found, taking in a row newer than it; a list not read yet
    // (hidden, serving checks) is left as it is, to stand on the row once it is read.
    const int key = answer_->fieldIndex(QStringLiteral("uq_id"));
    answerKey_ = key >= 0 ? answer_->valueAt(recno, key) : Value();
    if (shell::tableIsComplete(alias) && shell::tableTakeRow(alias, *answer_, recno) && isVisible()) lookupRowShown();
}

int xfrmsetdatastd::lookupGetData(engine::Array &result)
{
    if (answered_ && answer_ && !answer_->eof())
        return fillLookupResult(props_.text(QStringLiteral("retmode")), answer_.get(), result);
    return getdata(Value::text(QString()), result);
}

} // namespace forms
