/*
 * Checks the text of a line edit against a lookup table and lets a separate form supply a value.
 * F5 calls lookup(), leaving the box calls Valid(), and a change of the enabled state calls Init()
 * once the box has been initialised. lookupseek() and lookup() share `returnarray`, from which
 * addstoredvalues() copies fields into other controls. Expressions and queries see the box through
 * the snapshot made by properties(). Lookup forms and the command runner are registered once for
 * all boxes. The work area and its order are put back after each lookup.
 */
#include "ubxtextbox.h"

#include "notices.h"
#include "querycursor.h"
#include "ubxsaveprop.h"
#include "textnumprocs.h"

#include "engine/datasession.h"
#include "engine/expression.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QPalette>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

namespace base {

namespace {

QHash<QString, LookupFormOpener> &lookupForms()
{
    // A static inside the function is built on first use, so a form can be registered during
    // program start-up without depending on the order of initialisation.
    static QHash<QString, LookupFormOpener> forms;
    return forms;
}

std::function<void(const QString &)> &commandRunner()
{
    static std::function<void(const QString &)> runner;
    return runner;
}

engine::Value fromVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return engine::Value::logical(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong: return engine::Value::integer(v.toLongLong());
    case QMetaType::Double: return engine::Value::number(v.toDouble());
    case QMetaType::QDate: return engine::Value::date(v.toDate());
    case QMetaType::QDateTime: return engine::Value::dateTime(v.toDateTime());
    // Types not listed above, such as float or unsigned 64-bit integers, travel as text.
    default: return engine::Value::text(v.toString());
    }
}

QVariant toVariant(const engine::Value &v)
{
    if (v.isLogical()) return v.toBool();
    if (v.isDate()) return v.toDate();
    if (v.isDateTime()) return v.toDateTime();
    if (v.isNumber()) return v.toNumber();
    return v.toText();
}

/// Resolves "this" names in expressions to the box's properties.
class ThisResolver : public engine::FieldResolver {
public:
    // The resolver owns its bag, so an expression sees the box as it was when the bag was built,
    // not changes made during evaluation.
    explicit ThisResolver(engine::PropertyBag bag) : bag_(std::move(bag)) {}
    std::optional<engine::Value> field(const QString &alias, const QString &name) const override
    {
        // Any other alias is answered with "not known here"; only "this", in any letter case,
        // refers to the box.
        if (alias.compare(QLatin1String("this"), Qt::CaseInsensitive) != 0) return std::nullopt;
        return bag_.get(name);
    }

private:
    engine::PropertyBag bag_;
};

/// A Qt property of `object` whose name matches `name` in any letter case; empty when none.
QByteArray propertyName(const QObject *object, const QString &name)
{
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i)
        if (name.compare(QLatin1String(meta->property(i).name()), Qt::CaseInsensitive) == 0)
            return meta->property(i).name();
    for (const QByteArray &dynamic : object->dynamicPropertyNames())
        if (name.compare(QString::fromLatin1(dynamic), Qt::CaseInsensitive) == 0) return dynamic;
    return {};
}

QObject *directChild(QObject *object, const QString &name)
{
    // Only immediate children are searched, and the first match wins; deeper controls need their
    // full path.
    for (QObject *child : object->children())
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) return child;
    return nullptr;
}

/// Gives a control a value the way its kind holds one.
void setControlValue(QObject *control, const engine::Value &v)
{
    // The order of the tests matters: a ubxtextbox is also a QLineEdit and must be caught first to
    // receive the value through its own setValue(). A checkable button takes a logical value as it
    // is and any other as "not zero". Controls of other kinds get the value in a property named
    // "value".
    if (auto *edit = qobject_cast<ubxtextbox *>(control)) edit->setValue(v);
    else if (auto *line = qobject_cast<QLineEdit *>(control)) line->setText(engine::valueText(v));
    else if (auto *button = qobject_cast<QAbstractButton *>(control); button && button->isCheckable())
        button->setChecked(v.isLogical() ? v.toBool() : v.toNumber() != 0);
    else if (auto *combo = qobject_cast<QComboBox *>(control)) combo->setCurrentText(engine::valueText(v));
    else control->setProperty("value", toVariant(v));
}

/// Remembers the selected work area and its order, and brings both back.
struct WorkAreaKeeper {
    // The state is taken at construction, so the object must be created before anything selects
    // another work area. There is no destructor to bring it back: restore() has to be called.
    WorkAreaKeeper()
    {
        engine::DataSession &session = engine::DataSession::current();
        alias = session.selectedAlias();
        if (engine::Cursor *c = session.selected()) order = c->order();
    }
    void restore() const
    {
        engine::DataSession &session = engine::DataSession::current();
        // The alias is selected first because the order is then set on whatever cursor is
        // selected.
        session.select(alias);
        if (engine::Cursor *c = session.selected()) c->setOrder(order);
    }
    QString alias;
    QString order;
};

} // namespace

ubxtextbox::ubxtextbox(QWidget *parent) : QLineEdit(parent) {}

void ubxtextbox::registerLookupForm(const QString &name, LookupFormOpener opener)
{
    // Names are kept in upper case, the form in which lookup() searches for them. An empty opener
    // removes the entry.
    if (opener) lookupForms().insert(name.toUpper(), std::move(opener));
    else lookupForms().remove(name.toUpper());
}

std::function<void(const QString &)> ubxtextbox::setCommandRunner(std::function<void(const QString &)> runner)
{
    // The previous runner is handed back, so a caller can install its own for a while and then
    // reinstate the old one.
    auto previous = std::move(commandRunner());
    commandRunner() = std::move(runner);
    return previous;
}

void ubxtextbox::setAutorefresh(bool on)
{
    autorefresh_ = on;
    // Setting the flag acts as a trigger: the seek runs on every call, even if the value is
    // unchanged or false.
    if (seeklookup) {
        update();
        lookupseek();
    }
}

void ubxtextbox::setValue(const engine::Value &v)
{
    setText(v.isText() ? v.toText() : engine::valueText(v));
}

engine::PropertyBag ubxtextbox::properties() const
{
    engine::PropertyBag bag;
    const QMetaObject *meta = metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QVariant v = meta->property(i).read(this);
        // Properties without a text form, such as the palette, are left out.
        if (v.isValid() && v.canConvert<QString>()) bag.set(QString::fromLatin1(meta->property(i).name()), fromVariant(v));
    }
    for (const QByteArray &dynamic : dynamicPropertyNames())
        bag.set(QString::fromLatin1(dynamic), fromVariant(property(dynamic.constData())));
    using engine::Value;
    // The lookup settings are added by name, so that expressions can use them like Qt properties.
    // The bag is a copy: a caller needing a later state must ask for a new one.
    bag.set(QStringLiteral("value"), value());
    bag.set(QStringLiteral("llookup"), Value::logical(llookup));
    bag.set(QStringLiteral("clookupform"), Value::text(clookupform));
    bag.set(QStringLiteral("clookuptable"), Value::text(clookuptable));
    bag.set(QStringLiteral("clookuporder"), Value::text(clookuporder));
    bag.set(QStringLiteral("clookupfilter"), Value::text(clookupfilter));
    bag.set(QStringLiteral("clookuprefparam"), Value::text(clookuprefparam));
    bag.set(QStringLiteral("clookupreturnvalue"), Value::text(clookupreturnvalue));
    bag.set(QStringLiteral("seeklookup"), Value::logical(seeklookup));
    bag.set(QStringLiteral("iffoundtrue"), Value::logical(iffoundtrue));
    bag.set(QStringLiteral("seekresult"), Value::integer(seekresult));
    bag.set(QStringLiteral("alertmessage"), Value::logical(alertmessage));
    bag.set(QStringLiteral("storedvalues"), Value::text(storedvalues));
    bag.set(QStringLiteral("thisvalue"), thisvalue);
    bag.set(QStringLiteral("autorefresh"), Value::logical(autorefresh_));
    bag.set(QStringLiteral("lsifranton"), Value::logical(lsifranton));
    return bag;
}

void ubxtextbox::setTextColours(QRgb colour)
{
    QPalette p = palette();
    // All three colour groups are set, so the result of the lookup also shows while the window is
    // inactive or the box disabled.
    p.setColor(QPalette::Active, QPalette::Text, QColor::fromRgb(colour));
    p.setColor(QPalette::Inactive, QPalette::Text, QColor::fromRgb(colour));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor::fromRgb(colour));
    setPalette(p);
}

void ubxtextbox::lookupseek()
{
    if (!seeklookup) return;
    const WorkAreaKeeper kept;
    returnarray = engine::Array::twoDim(1, 2);
    // A logical false in the first cell stands for "nothing returned", the same marker that
    // lookup() sets and tests.
    returnarray.at(0, 0) = engine::Value::logical(false);

    // The box's own properties enter the query as bound parameters, never as pasted text.
    QString condition = seeklookupstring.toUpper();
    static const QRegularExpression thisRef(QStringLiteral(R"(\bTHIS\s*\.)"));
    condition.replace(thisRef, QStringLiteral("?oreferenca."));
    QString sql = QStringLiteral("SELECT * FROM ") + clookuptable;
    if (!condition.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
    // A fresh alias for each seek keeps the result apart from cursors that are already open.
    const QString alias = QStringLiteral("ubxseek_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const engine::PropertyBag bag = properties();
    const int rows = crecursor(sql, alias, &bag);

    engine::DataSession &session = engine::DataSession::current();
    engine::Cursor *result = session.cursor(alias);
    if (rows > 0 && result) {
        result->goTop();
        // The first row found is turned on its side, one array row per field: sifra 7 and naziv
        // "Vijak" become ("SIFRA", 7) and ("NAZIV", "Vijak"). Stored values are copied only in
        // this branch, so a failed seek leaves the other controls as they were.
        returnarray = engine::Array::twoDim(result->fieldCount(), 2);
        for (int f = 0; f < result->fieldCount(); ++f) {
            returnarray.at(f, 0) = engine::Value::text(result->fields()[std::size_t(f)].name.toUpper());
            returnarray.at(f, 1) = result->value(f);
        }
        addstoredvalues();
    }
    // A negative row count becomes 0 and is judged like an empty result.
    seekresult = std::max(rows, 0);
    // `iffoundtrue` says which outcome is wanted. With true, 0 rows give the error colour; with
    // false, as for a code that must still be free, 0 rows are correct and 1 row is the error.
    const bool correct = (seekresult > 0) == iffoundtrue;
    setTextColours(correct ? 0xFF000000 : kErrorColor);
    session.close(alias);
    kept.restore();
}

void ubxtextbox::addstoredvalues()
{
    if (storedvalues.isEmpty()) return;
    storedvalues = storedvalues.toUpper();
    // Each pair has the form field=this.path. "NAZIV=THIS.PARENT.TXTNAZIV" climbs to the parent
    // and gives its child txtnaziv the value; with ".CAPTION" added, the walk goes on into
    // txtnaziv and sets its property caption. A malformed pair or a path that leads nowhere is
    // skipped, and the others still run.
    for (const QString &pair : storedvalues.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString field = pair.left(eq).trimmed();
        const QStringList path = pair.mid(eq + 1).trimmed().split(QLatin1Char('.'), Qt::SkipEmptyParts);
        if (path.size() < 2 || path.first() != QLatin1String("THIS")) continue;
        QObject *holder = this;
        // The walk leaves out the first part, which is the box itself, and the last, which is the
        // target. It stops as soon as a step finds no object.
        for (int i = 1; holder && i < path.size() - 1; ++i)
            holder = path[i] == QLatin1String("PARENT") ? holder->parent() : directChild(holder, path[i]);
        if (!holder) continue;
        const engine::Value v = MYASCAN2(returnarray, field);
        const QString member = path.last();
        // A child control of that name is preferred to a property of the holder.
        if (QObject *control = directChild(holder, member)) setControlValue(control, v);
        else if (const QByteArray name = propertyName(holder, member); !name.isEmpty())
            holder->setProperty(name.constData(), toVariant(v));
    }
}

bool ubxtextbox::Valid()
{
    // The transformation comes first, so the seek below already uses the changed text. An
    // expression that cannot be parsed or evaluated leaves the text alone.
    if (!transformthisvalue.isEmpty()) {
        QString error;
        if (const auto e = engine::Expression::parse(transformthisvalue, &error)) {
            const ThisResolver resolver(properties());
            engine::EvalContext ctx;
            ctx.resolver = &resolver;
            const engine::Value v = e->evaluate(ctx, &error);
            if (error.isEmpty()) setValue(v);
        }
    }
    // `lsifranton` is true while lookup() is at work; losing the focus to the lookup form must not
    // start a check of its own.
    if (!seeklookup || lsifranton) return true;
    lookupseek();
    // After Escape, or with messages switched off, the user may leave the box even with a wrong
    // value; the colour set by the seek still shows it.
    if (lastKey_ == 27 || !alertmessage) return true;
    // message0 belongs to a value that should exist but was not found, message1 below to one that
    // should not exist but was. Returning false makes focusOutEvent() bring the focus back.
    if (iffoundtrue && seekresult == 0) {
        messageBox(message0, 16, QStringLiteral("Greška"));
        return false;
    }
    if (!iffoundtrue && seekresult > 0) {
        messageBox(message1, 16, QStringLiteral("Greška"));
        return false;
    }
    return true;
}

void ubxtextbox::lookup()
{
    if (!llookup || isReadOnly()) return;
    returnarray = engine::Array::twoDim(1, 2);
    // The marker is set before the form opens. If the form leaves the array untouched, the test
    // further down takes it as a cancelled choice and puts `thisvalue` back.
    returnarray.at(0, 0) = engine::Value::logical(false);
    thisvalue = value();
    const WorkAreaKeeper kept;
    lsifranton = true;
    if (!clookupform.isEmpty()) {
        // An old command is cleared so that only one set while the form is open runs afterwards.
        // Without a form name this step is skipped, and a command already set is run as it stands.
        cdocmd.clear();
        std::optional<engine::Value> refparam;
        if (!clookuprefparam.isEmpty()) {
            QString error;
            if (const auto e = engine::Expression::parse(clookuprefparam, &error)) {
                const ThisResolver resolver(properties());
                engine::EvalContext ctx;
                ctx.resolver = &resolver;
                refparam = e->evaluate(ctx, &error);
            }
        }
        // A name that was not registered opens nothing; unless the command fills the array, the
        // box then keeps its value.
        if (const auto it = lookupForms().constFind(clookupform.toUpper()); it != lookupForms().constEnd())
            (*it)(this, clookuptable, clookuporder, clookupfilter, refparam);
        setFocus();
    }
    if (!cdocmd.isEmpty() && commandRunner()) commandRunner()(cdocmd);
    lsifranton = false;
    const engine::Value &first = returnarray.isEmpty() ? engine::Value() : returnarray.at(0, 0);
    // Only a logical false counts as "no choice"; any other first cell, even an empty text, is
    // read as a returned record.
    if (first.isLogical() && !first.toBool()) {
        setValue(thisvalue);
    } else {
        clookupreturnvalue = clookupreturnvalue.toUpper();
        // The box takes the field named in `clookupreturnvalue`, and the record's other fields
        // then go where `storedvalues` sends them.
        setValue(MYASCAN2(returnarray, clookupreturnvalue));
        addstoredvalues();
    }
    kept.restore();
}

void ubxtextbox::Init()
{
    // From here on changeEvent() calls Init() again when the box is enabled or disabled, which
    // renews the seek and its colour.
    initialised_ = true;
    if (seeklookup) {
        update();
        lookupseek();
    }
    lsifranton = false;
}

void ubxtextbox::saveprop(const QString &cproptype, bool chkvalue)
{
    const WorkAreaKeeper kept;
    saveControlProperty(this, cproptype, chkvalue);
    // This brings back the order of the work area as well as the selection that the save itself
    // restores.
    kept.restore();
}

void ubxtextbox::keyPressEvent(QKeyEvent *event)
{
    // The last key is remembered for Valid(), which lets the user out after Escape. Keys without
    // text, such as the arrows, are stored as 0.
    if (event->key() == Qt::Key_Escape) lastKey_ = 27;
    else if (event->key() == Qt::Key_F5) lastKey_ = -4;
    else lastKey_ = event->text().isEmpty() ? 0 : int(event->text().at(0).unicode());
    // Only F5 without modifiers opens the lookup; it is consumed even if lookup() returns at once,
    // as it does for a read-only box.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        lookup();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ubxtextbox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The selection waits until the current event is over, because the mouse press that gave the
    // focus would otherwise place the cursor and clear it.
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

void ubxtextbox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Opening a popup menu or switching to another window does not count as leaving the box, so no
    // check or message follows.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
    // The focus is still moving during this event, so taking it back is put off until the change
    // has finished.
    if (!Valid()) QTimer::singleShot(0, this, [this] { setFocus(); });
}

void ubxtextbox::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // Changes of state before the first Init() are ignored, so no query runs while the box is
    // still being set up.
    if (event->type() == QEvent::EnabledChange && initialised_) Init();
}

} // namespace base
