// The data formset's search over one alias (by a field and a value, or by a condition) and the
// hand-over of the current row to a window that waits for a lookup result.

#include "dataformset.h"

#include "dataentrylookup.h"
#include "searchtest.h"

#include "engine/cursor.h"
#include "engine/expression.h"

#include <QMetaMethod>
#include <QVariant>

#include <functional>

namespace forms {

using engine::Value;

// Builds the test that decides whether a record number matches the search held in the properties.
// The wanted value is read once, here, so later property changes don't reach a test already built.
// The test keeps a reference to the cursor, which must outlive it. No test comes back for an
// unknown mode, an expression that doesn't parse or a field the cursor lacks; search takes that as
// not found, findByKey as a question it can't answer.
std::optional<RowTest> searchRowTest(const engine::Cursor &c, const Properties &props)
{
    const QString mode = engine::alltrim(props.text(QStringLiteral("searchmode"))).toUpper();
    if (mode == QLatin1String("EXP")) {
        auto expression = engine::Expression::parse(props.text(QStringLiteral("searchexp")));
        if (!expression) return std::nullopt;
        // A row on which the expression fails to evaluate counts as no match, and the search goes
        // on.
        return RowTest([&c, e = *expression](int recno) {
            QString error;
            const Value v = c.evaluate(e, recno, &error);
            return error.isEmpty() && v.toBool();
        });
    }
    if (mode != QLatin1String("FLD") && mode != QLatin1String("PART")) return std::nullopt;
    QString field = engine::alltrim(props.text(QStringLiteral("searchfld")));
    if (field.isEmpty()) return std::nullopt;
    // The search dialog names the grid column's source, with its alias in front.
    field = field.mid(field.lastIndexOf(QLatin1Char('.')) + 1);
    const int index = c.fieldIndex(field);
    if (index < 0) return std::nullopt;
    const Value wanted = props.value(QStringLiteral("searchval"), Value::text(QString()));
    const engine::Type type = c.fields()[std::size_t(index)].type;
    if (engine::isNumericType(type)) {
        const double number = wanted.isNumber() ? wanted.toNumber() : engine::leadingNumber(wanted.toText(), QLatin1Char(','));
        return RowTest([&c, index, number](int recno) { return c.valueAt(recno, index).toNumber() == number; });
    }
    if (type == engine::Type::Date || type == engine::Type::DateTime) {
        const QDate date = wanted.isDate() || wanted.isDateTime() ? wanted.toDate() : engine::parseDate(engine::alltrim(wanted.toText()));
        // Dates are compared by day, so a stored 5 March 14:30 matches a wanted 5 March. Text that
        // is no date gives an invalid QDate, which equals only another invalid one.
        return RowTest([&c, index, date, type](int recno) {
            const Value &stored = c.valueAt(recno, index);
            return (type == engine::Type::Date ? stored.toDate() : stored.toDateTime().date()) == date;
        });
    }
    QString text = wanted.isText() ? wanted.toText() : engine::valueText(wanted);
    // FLD keeps trailing blanks as part of the wanted text, PART drops them: for "AB " PART
    // accepts "ABC", while FLD needs a blank after "AB".
    if (mode == QLatin1String("PART")) text = engine::rtrim(text);
    return RowTest([&c, index, text](int recno) {
        const Value &stored = c.valueAt(recno, index);
        return (stored.isText() ? stored.toText() : engine::valueText(stored)).startsWith(text);
    });
}

// Puts the same search as searchRowTest into a condition the table itself can answer, so rows not
// read yet needn't be fetched to be tested. The two must agree: a change in how one reads or
// compares a value belongs in the other too. No condition doesn't mean no match, only that the row
// test has to do the work.
std::optional<engine::FeedCondition> searchTableCondition(const engine::Cursor &c, const Properties &props)
{
    if (!c.isPartial()) return std::nullopt;
    const QString mode = engine::alltrim(props.text(QStringLiteral("searchmode"))).toUpper();
    if (mode == QLatin1String("EXP")) {
        auto expression = engine::Expression::parse(props.text(QStringLiteral("searchexp")));
        return expression ? c.tableCondition(*expression) : std::nullopt;
    }
    if (mode != QLatin1String("FLD") && mode != QLatin1String("PART")) return std::nullopt;
    QString field = engine::alltrim(props.text(QStringLiteral("searchfld")));
    // Without a dot lastIndexOf gives -1, so mid(0) keeps the whole name; "list.name" becomes
    // "name".
    field = field.mid(field.lastIndexOf(QLatin1Char('.')) + 1);
    const int index = field.isEmpty() ? -1 : c.fieldIndex(field);
    if (index < 0) return std::nullopt;
    // Each value is read as the row test reads it, and compared as it compares.
    const Value wanted = props.value(QStringLiteral("searchval"), Value::text(QString()));
    const engine::Type type = c.fields()[std::size_t(index)].type;
    if (engine::isNumericType(type)) {
        const double number = wanted.isNumber() ? wanted.toNumber() : engine::leadingNumber(wanted.toText(), QLatin1Char(','));
        return c.fieldCondition(index, Value::number(number), engine::FieldMatch::Equal);
    }
    // DateTime is left out on purpose: the row test accepts any time of the wanted day, which
    // equality with a single moment can't express.
    if (type == engine::Type::Date) {
        const QDate date = wanted.isDate() || wanted.isDateTime() ? wanted.toDate() : engine::parseDate(engine::alltrim(wanted.toText()));
        return c.fieldCondition(index, Value::date(date), engine::FieldMatch::Equal);
    }
    // Other types still have a row test, on their value as text, but get no table condition.
    if (!engine::isTextType(type)) return std::nullopt;
    QString text = wanted.isText() ? wanted.toText() : engine::valueText(wanted);
    if (mode == QLatin1String("PART")) text = engine::rtrim(text);
    return c.fieldCondition(index, Value::text(text), engine::FieldMatch::StartsWith);
}

// Finds, from the top, the first row whose field equals the text once blanks are trimmed off the
// field. Only the stored side is trimmed, so the text must come already trimmed or nothing can
// equal it. An empty text gives the table nothing to narrow by and is left to the row test.
bool findTrimmedText(engine::Cursor &c, int field, const QString &text)
{
    const auto row = [field, text](const engine::Cursor &l, int recno) { return engine::alltrim(l.valueAt(recno, field).toText()) == text; };
    // The table is asked for the texts that begin so; the row test keeps those equal to it.
    auto table = text.isEmpty() ? std::nullopt : c.prefixCondition(field, {text, engine::TextPrefix::Trim::Blanks, false});
    // The prefix lets through more than is wanted: for "AB" it also admits "ABC". Marking it
    // inexact says that the row test still has to decide.
    if (table) table->exact = false;
    return c.findNarrowed(row, table, engine::Cursor::FindFrom::Top);
}

// Fills the array from the cursor's current row, names in row 0 and values in row 1, so the cursor
// must already stand on the answer. The return value is 1 for RC alone; an FLD: mode returns 0
// even when it has filled the array. Where nothing can be filled the array keeps what the caller
// put in it. Letter case counts in the mode.
int fillLookupResult(const QString &retmode, const engine::Cursor *c, engine::Array &result)
{
    const QString mode = engine::alltrim(retmode);
    if (mode.startsWith(QLatin1String("FLD:"))) {
        const QString field = engine::alltrim(mode.mid(4));
        const int index = c ? c->fieldIndex(field) : -1;
        if (index >= 0) {
            result = engine::Array::twoDim(2, 1);
            result.at(0, 0) = Value::text(field);
            result.at(1, 0) = c->value(index);
        }
        return 0;
    }
    if (mode != QLatin1String("RC") || !c || c->fieldCount() == 0) return 0;
    // Three fields give a 2 by 3 array, one column for each field.
    result = engine::Array::twoDim(2, c->fieldCount());
    for (int f = 0; f < c->fieldCount(); ++f) {
        result.at(0, f) = Value::text(c->fields()[std::size_t(f)].name.toUpper());
        result.at(1, f) = c->value(f);
    }
    return 1;
}

namespace {

/// A named flag or number of another object: its named properties, else its Qt properties.
Value objectValue(QObject *object, const char *name)
{
    if (Properties *props = propertiesOf(object); props && props->has(QString::fromLatin1(name)))
        return props->value(QString::fromLatin1(name));
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i)
        if (qstricmp(meta->property(i).name(), name) == 0) return Value::logical(meta->property(i).read(object).toBool());
    for (const QByteArray &dynamic : object->dynamicPropertyNames())
        if (qstricmp(dynamic.constData(), name) == 0) return Value::logical(object->property(dynamic.constData()).toBool());
    // An object without the member reads as false, so a caller that doesn't declare lCanProcLookUp
    // is refused.
    return Value::logical(false);
}

void setObjectNumber(QObject *object, const char *name, int number)
{
    if (Properties *props = propertiesOf(object)) {
        props->setValue(QString::fromLatin1(name), Value::integer(number));
        return;
    }
    const QMetaObject *meta = object->metaObject();
    // A property that can't be written doesn't end the search; setProperty below is the last
    // resort and adds a dynamic property where the class declares none of that name.
    for (int i = 0; i < meta->propertyCount(); ++i)
        if (qstricmp(meta->property(i).name(), name) == 0 && meta->property(i).write(object, number)) return;
    object->setProperty(name, number);
}

/// Calls the caller's `ProcLookUp` (letter case ignored) with the lookup result array.
void procLookUp(QObject *caller, const engine::Array &result)
{
    const QMetaObject *meta = caller->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // The meta-object knows only signals, slots and invokable methods, so a plain member
        // function isn't found. The first match ends the search, whether or not the invocation
        // succeeds.
        if (method.parameterCount() == 1 && method.name().compare("proclookup", Qt::CaseInsensitive) == 0) {
            method.invoke(caller, Qt::DirectConnection, Q_ARG(engine::Array, result));
            return;
        }
    }
}

} // namespace

void xfrmsetdatastd::setSearchmode(const QString &mode) { props_.setValue(QStringLiteral("searchmode"), Value::text(mode)); }
void xfrmsetdatastd::setSearchfld(const QString &field) { props_.setValue(QStringLiteral("searchfld"), Value::text(field)); }
void xfrmsetdatastd::setSearchval(const Value &value) { props_.setValue(QStringLiteral("searchval"), value); }

// Moves the alias to the first match, from the top or from the current row on. An alias without a
// cursor, or a search that gives no test, returns false with the row unmoved; a real miss leaves
// the alias past its last row.
bool xfrmsetdatastd::search(const QString &alias, bool fromCurrent)
{
    engine::Cursor *c = alias.isEmpty() ? nullptr : session_.cursor(alias);
    if (!c) return false;
    engine::SessionGuard guard(session_, alias);
    const std::optional<RowTest> test = searchRowTest(*c, props_);
    if (!test) return false;
    // Over a table read in chunks the table is asked for the next match; rows the cursor holds
    // with pending changes are tested as they stand.
    const auto row = [t = *test](const engine::Cursor &, int recno) { return t(recno); };
    const auto from = fromCurrent ? engine::Cursor::FindFrom::Current : engine::Cursor::FindFrom::Top;
    // From the current row: only a row the alias shows is one to go on from.
    const bool start = !fromCurrent || (!c->eof() && c->isVisible(c->recno()));
    if (start && c->find(row, searchTableCondition(*c, props_), from)) return true;
    // Not found: the alias is left past its last row.
    if (c->goBottom()) c->skip(1);
    return false;
}

bool xfrmsetdatastd::finddata(const std::optional<QString> &alias)
{
    // A refused task also returns false, just as a miss does.
    if (!beginTask(QStringLiteral("FIND"))) return false;
    const bool found = search(aliasOrMain(alias), false);
    endTask();
    return found;
}

// Steps one row on before searching, because a search from the current row would find the same
// match again.
bool xfrmsetdatastd::findnextdata(const std::optional<QString> &alias)
{
    if (!beginTask(QStringLiteral("FIND"))) return false;
    const QString a = aliasOrMain(alias);
    bool found = false;
    engine::Cursor *c = a.isEmpty() ? nullptr : session_.cursor(a);
    // The test is built here only to learn whether the search can be asked, before any row is
    // moved; search builds its own.
    if (c && searchRowTest(*c, props_)) {
        movenext(a);
        found = search(a, true);
        // The miss has left the alias past its end, so this steps back from there, not to the row
        // the search set out from.
        if (!found) moveprev(a);
    }
    endTask();
    return found;
}

// The value argument is ignored; the answer is the main alias's current row.
int xfrmsetdatastd::getdata(const Value &, engine::Array &result)
{
    return fillLookupResult(props_.text(QStringLiteral("retmode")), session_.cursor(engine::alltrim(cdatasource())), result);
}

// Hands the current row to the waiting caller, then closes, keeps or hides the formset as
// afterretresmode asks.
void xfrmsetdatastd::returnresult()
{
    QObject *caller = callerId();
    if (!caller) return;
    // A data-entry box answers through its interface; other callers by their named members.
    auto *box = dynamic_cast<LookupCaller *>(caller);
    if (!(box ? box->lcanproclookup() : objectValue(caller, "lCanProcLookUp").toBool())) {
        notice(QStringLiteral("Nema vraćanja rezultata"), true);
        return;
    }
    // A mode that fills nothing hands over one column of two empty texts.
    engine::Array result = emptyLookupResult();
    const int count = getdata(Value::text(QString()), result);
    if (box) {
        // The count is set before the array is handed over, so that the caller can read it while
        // it handles the result; the other branch keeps the same order.
        box->setNlookupretcnt(count);
        box->proclookup(result);
    } else {
        setObjectNumber(caller, "nLookUpRetCnt", count);
        procLookUp(caller, result);
    }
    // Read after the hand-over, so a mode the caller sets while taking the result is the one that
    // applies. An unknown mode leaves the windows as they are.
    const QString mode = engine::alltrim(props_.text(QStringLiteral("afterretresmode"))).toUpper();
    if (mode == QLatin1String("EXIT")) {
        release();
    } else if (mode == QLatin1String("STAY")) {
        visible_ = true;
    } else if (mode == QLatin1String("HIDE")) {
        for (StandardForm *form : members()) form->setVisible(false);
        visible_ = false;
    }
}

} // namespace forms
