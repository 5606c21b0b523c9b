#include "xtxtstd2.h"

#include "boundlookup.h"
#include "treeops.h"

#include "base/entryrefusal.h"
#include "base/rbinputbox.h"
#include "base/widthvalidator.h"
#include "engine/cursor.h"
#include "shell/controlsource.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QRegularExpressionValidator>

namespace component {

using engine::Value;

bool leavesControl(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
}

xtxtstd2::xtxtstd2(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { InteractiveChange(); });
}

xtxtstd2::~xtxtstd2() { releaselinkedobject(); }

namespace {

/// The places of an input mask: the characters that take a typed character; all others are
/// literals shown as they stand.
bool isMaskPlace(QChar c)
{
    static const QString places = QStringLiteral("XYL9#AN!");
    return places.contains(c);
}

/// The integer places and the decimals a number's input mask allows ("999.999999": three and
/// six); nullopt for no mask or one of another form.
std::optional<std::pair<int, int>> numberMaskPlaces(const QString &mask)
{
    static const QRegularExpression form(QStringLiteral("^([9#]+)(?:\\.([9#]+))?$"));
    const auto m = form.match(mask.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    return std::pair<int, int>(int(m.capturedLength(1)), int(m.capturedLength(2)));
}

} // namespace

Value xtxtstd2::value() const { return valueOfText(typedText(), valueField()); }

QString xtxtstd2::typedText() const
{
    if (inputMask().isEmpty()) return text();
    // The shown text keeps every position; its blank character marks a place not typed.
    const QString shown = displayText();
    const QChar blank = inputMask().back();
    QString out;
    bool typed = false;
    for (int i = 0; i < shown.size(); ++i) {
        const bool place = i < appliedMask_.size() && isMaskPlace(appliedMask_.at(i));
        const QChar c = shown.at(i) == blank ? QLatin1Char(' ') : shown.at(i);
        if (place && c != QLatin1Char(' ')) typed = true;
        out += c;
    }
    return typed ? out : QString();
}

void xtxtstd2::showValue(const Value &v)
{
    engine::FieldDef field = valueField();
    applyfieldshape(field);
    // A number's mask shows the decimals it lets the user type.
    if (engine::isNumericType(field.type))
        if (const auto places = numberMaskPlaces(InputMask)) field.decimals = places->second;
    setText(textOfValue(v, field));
}

void xtxtstd2::applyfieldshape(const engine::FieldDef &field)
{
    const bool text = field.type == engine::Type::Character;
    const QString mask = text ? InputMask.trimmed() : QString();
    if (mask != appliedMask_) {
        setInputMask(mask.isEmpty() ? QString() : base::qtInputMask(mask, QString()));
        appliedMask_ = mask;
    }
    // A longer text would be cut to the field's width when written; the box takes no more
    // characters than the field counts.
    if (text && mask.isEmpty() && field.width > 0) {
        base::limitToCharacters(*this, field.width);
    } else {
        setMaxLength(32767);
        if (validator() && validator() != numberValidator_ && validator()->parent() == this
            && dynamic_cast<const base::CharacterWidthValidator *>(validator()))
            setValidator(nullptr);
    }
    if (engine::isNumericType(field.type)) {
        // Digits, a sign, the decimal comma and thousands points: a letter is refused as typed
        // rather than stored as zero. A mask ("999.999999") allows its places only. Without a
        // mask a field of known shape takes no more decimals than it stores: a further one would
        // be rounded away unseen, so the box holds it back as typed.
        const auto places = numberMaskPlaces(InputMask);
        const bool shaped = field.type == engine::Type::Numeric && field.width > 0;
        const QString decimals = shaped ? QStringLiteral("(,[0-9]{0,%1})?").arg(field.decimals) : QStringLiteral("(,[0-9]*)?");
        const QString pattern = places ? QStringLiteral("[-+]?[0-9]{0,%1}(,[0-9]{0,%2})?").arg(places->first).arg(places->second)
                                       : QStringLiteral("[-+]?[0-9.]*") + decimals;
        if (!numberValidator_) numberValidator_ = new QRegularExpressionValidator(this);
        if (numberValidator_->regularExpression().pattern() != pattern)
            numberValidator_->setRegularExpression(QRegularExpression(pattern));
        if (validator() != numberValidator_) setValidator(numberValidator_);
    } else if (validator() && validator() == numberValidator_) {
        setValidator(nullptr);
    }
}

bool xtxtstd2::setTextColor(const QColor &color)
{
    statecolour::setTextPalette(*this, color);
    return true;
}

QString xtxtstd2::refusalOf(const QString &typed, const engine::FieldDef &field) const
{
    return base::entryRefusal(field, typed,
                              textreadsasvalue(typed, field) ? std::optional<Value>(valueOfText(typed, field)) : std::nullopt);
}

bool xtxtstd2::procdataentry()
{
    dataconvert();
    // A number or a date that does not read as one would be stored blank or cut short, and a
    // number too wide for its field would not be stored at all: it is invalid, and the rules
    // and lookups are not asked about the value it would give.
    refusal_ = refusalOf(typedText(), valueField());
    const bool readable = refusal_.isEmpty();
    if (readable && rules.AutoComplete && !value().isEmpty()) procautocomplete();
    const bool valid = readable && judgevalue();
    valueisvalid = valid;
    validationisdone = true;
    refreshstatus();
    return valid;
}

void xtxtstd2::procautocomplete() { completevalue(); }

void xtxtstd2::refreshstatus()
{
    if (!valueisvalid) paint(statecolour::Red);
    else if (!validationisdone) paint(statecolour::Green);
    else if (lupdated_) paint(statecolour::Blue);
    else paint(statecolour::Black);
}

void xtxtstd2::setvalue(const Value &v)
{
    rememberShape(v);
    showValue(v);
    writesource(value());
    setupdatedstatus(true, this);
    procdataentry();
}

void xtxtstd2::setupdatedstatus(bool value, QObject *sender)
{
    if (value) {
        if (auto *parent = treeAs<TreeStatus>(treeParent(this)))
            treeops::guarded(*this, [&] { parent->setupdatedstatus(true, sender); });
    } else {
        // Cleared by the controller: the value that was judged is saved or gone.
        valueisvalid = true;
        validationisdone = true;
    }
    lupdated_ = value;
    refreshstatus();
}

void xtxtstd2::callback(ParamRef callbackparams)
{
    takelookupselection(callbackparams, [this](const Value &v) { setvalue(v); });
}

void xtxtstd2::InteractiveChange()
{
    // Typing, before the write: a grid hands the written field back to its cell at once, and the
    // cell must then keep the text as typed.
    lupdated_ = true;
    validationisdone = false;
    writesource(value());
    setupdatedstatus(true, this);
    valueisvalid = true;
    validationisdone = false;
    refreshstatus();
}

bool xtxtstd2::Valid()
{
    if (lupdated_) procdataentry();
    return true;
}

void xtxtstd2::Refresh()
{
    // A pending text the field cannot hold (an impossible date, a number too wide) stays for
    // the user to mend; the field holds what it held meanwhile.
    const bool typing = lupdated_ && !validationisdone;
    if (!(lupdated_ && !refusalOf(typedText(), valueField()).isEmpty()) && !(typing && sourceHoldsTypedValue())) readsource();
    refreshstatus();
}

bool xtxtstd2::sourceHoldsTypedValue() const
{
    // While the user types, each key writes the box's value into its field, and a grid hands the
    // field back to its cell at once: shown again in the field's form, the text would lose what
    // is half typed ("9" of "978" in a masked cell, the caret after a formatted "1,00") and the
    // caret would jump to the end. The typed text stays while the field holds what it reads as.
    QString field, table, database;
    shell::DBStr2Dtf(ControlSource.trimmed(), field, table, database);
    const engine::Cursor *c = boundCursor();
    const auto def = boundField();
    if (!c || !def || c->eof() || c->bof()) return false;
    const auto stored = c->value(field);
    if (!stored) return false;
    // An emptied box stands for the field's blank (0 for a number): its "0,00" is not put back
    // under the digits the user is about to type.
    if (typedText().trimmed().isEmpty()) return stored->isEmpty();
    return textOfValue(*stored, *def) == textOfValue(value(), *def);
}

void xtxtstd2::keyPressEvent(QKeyEvent *event)
{
    if (!lookupkey(*event)) QLineEdit::keyPressEvent(event);
}

void xtxtstd2::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    GotFocus();
}

void xtxtstd2::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (leavesControl(event->reason())) Valid();
}

bool xtxtstdgrid2::Valid()
{
    if (lupdated_) procdataentry();
    lupdated_ = false;
    return true;
}

} // namespace component
