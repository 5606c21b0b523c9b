/*
 * Ties an edit box, a check box and a drop-down list to a field through binding_. A refresh shows
 * the stored value, a user's change is written back and reported with userChanged, and Valid runs
 * procdataentry when lupdated says there was a change. The edit box collects typing and writes it
 * later, whereas the other two write each choice at once. Values shown by the program are kept
 * apart from the user's changes, by a flag in the edit box and by the choice of signals in the
 * others.
 */
#include "boundcontrols.h"

#include <QFocusEvent>
#include <QSignalBlocker>

namespace forms {

using engine::Value;

namespace {

// A value that is not logical is judged by its text, ignoring case and outer blanks: " .t. " and
// "1" are true, "2" and an empty text are false.
bool flag(const Value &v)
{
    if (v.isLogical()) return v.toBool();
    const QString t = v.toText().trimmed().toUpper();
    return t == QLatin1String(".T.") || t == QLatin1String("T") || t == QLatin1String("TRUE") || t == QLatin1String("1");
}

/// Two codes are the same code: texts without their trailing blanks, numbers by value.
bool sameCode(const Value &a, const Value &b)
{
    if (a.isNumber() && b.isNumber()) return a.toNumber() == b.toNumber();
    // A number against a text is compared as text. Only trailing blanks are dropped, so "A1  "
    // equals "A1" but " A1" does not.
    const QString ta = a.isText() ? a.toText() : engine::valueText(a);
    const QString tb = b.isText() ? b.toText() : engine::valueText(b);
    return engine::rtrim(ta) == engine::rtrim(tb);
}

} // namespace

// --- edit box -----------------------------------------------------------------------------------

BoundEditBox::BoundEditBox(QWidget *parent) : BoundFieldControl(parent)
{
    // Tab goes on to the next field; Enter breaks the line.
    setTabChangesFocus(true);
    limit_ = new PlainTextWidthLimit(*this);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText raises textChanged as well; showing_ keeps a text set by refresh or
        // setValue from being taken for typing.
        if (showing_) {
            limit_->remember();
            return;
        }
        if (!limit_->admit()) return; // longer than the text field holds: not taken
        unwritten_ = true;
        binding_.userChanged();
    });
}

void BoundEditBox::init(const std::optional<QString> &iniString)
{
    const bool first = configure(iniString, [this](const QString &name, const Value &value) {
        if (name.trimmed().compare(QLatin1String("readonly"), Qt::CaseInsensitive) == 0) setReadOnly(flag(value));
    });
    if (first) refresh();
}

Value BoundEditBox::value() const
{
    const auto type = binding_.fieldType();
    // The value takes the kind of the bound field: text for a character field, memo for any other
    // or when the type is not known.
    return type && type->first == engine::Type::Character ? Value::text(toPlainText()) : Value::memo(toPlainText());
}

void BoundEditBox::refresh()
{
    const auto type = binding_.fieldType();
    limit_->setWidth(type && type->first == engine::Type::Character ? type->second : 0);
    const std::optional<Value> v = binding_.stored();
    // With nothing stored the box keeps its text and its unwritten mark.
    if (!v) return;
    const QString text = v->isText() ? engine::rtrim(v->toText()) : engine::valueText(*v);
    showing_ = true;
    // Setting an equal text is skipped, because setPlainText would move the cursor to the start
    // and clear the undo history.
    if (text != toPlainText()) setPlainText(text);
    showing_ = false;
    unwritten_ = false;
}

bool BoundEditBox::writeTyped()
{
    if (!unwritten_) return true;
    // A failed write leaves the mark set, so the next call tries again.
    unwritten_ = !binding_.write(value());
    return !unwritten_;
}

void BoundEditBox::setValue(const Value &v)
{
    showing_ = true;
    setPlainText(v.isText() ? engine::rtrim(v.toText()) : engine::valueText(v));
    showing_ = false;
    // The handler of textChanged did not set the mark while showing_ was on; without it here,
    // writeTyped would report success and write nothing.
    unwritten_ = true;
    binding_.userChanged();
    procdataentry();
}

bool BoundEditBox::procdataentry()
{
    // What is typed goes into the field first, or a save would write the value from before it.
    if (!writeTyped()) {
        binding_.validated(false);
        return false;
    }
    return check(value());
}

void BoundEditBox::Valid()
{
    // Typed text is written even when lupdated is false. The result can be dropped here, since
    // procdataentry repeats a failed write and reports it.
    writeTyped();
    if (lupdated()) procdataentry();
}

// --- check box ----------------------------------------------------------------------------------

BoundCheckBox::BoundCheckBox(QWidget *parent) : BoundFieldControl(parent)
{
    // clicked comes from the user and not from setChecked, so a refresh does not write the field.
    connect(this, &QCheckBox::clicked, this, &BoundCheckBox::userToggled);
}

void BoundCheckBox::init(const std::optional<QString> &iniString)
{
    if (configure(iniString)) refresh();
}

void BoundCheckBox::refresh()
{
    if (const std::optional<Value> v = binding_.stored()) setChecked(flag(*v));
}

void BoundCheckBox::userToggled()
{
    // A tick is a whole value: it goes into the field at once, and is validated on leaving.
    if (binding_.write(value())) binding_.userChanged();
}

void BoundCheckBox::setValue(const Value &v)
{
    setChecked(flag(v));
    binding_.write(value());
    binding_.userChanged();
    procdataentry();
}

void BoundCheckBox::Valid()
{
    if (lupdated()) procdataentry();
}

// --- drop-down list -----------------------------------------------------------------------------

BoundComboBox::BoundComboBox(QWidget *parent) : BoundFieldControl(parent)
{
    setEditable(false);
    // activated is sent only for a choice by the user, not when the index is set by code.
    connect(this, &QComboBox::activated, this, &BoundComboBox::userChose);
}

void BoundComboBox::setItems(const std::vector<std::pair<Value, QString>> &items)
{
    // Clearing and filling the list moves the current index, which must not look like a change to
    // listeners.
    const QSignalBlocker quiet(this);
    clear();
    codes_.clear();
    for (const auto &[code, text] : items) {
        codes_.push_back(code);
        addItem(text);
    }
    // Selects the last shown code again, so the list may be filled before or after refresh.
    setCurrentIndex(indexOf(shownCode_));
}

void BoundComboBox::init(const std::optional<QString> &iniString)
{
    if (configure(iniString)) refresh();
}

int BoundComboBox::indexOf(const Value &code) const
{
    // codes_ runs parallel to the list's entries, and with duplicate codes the first one wins.
    for (std::size_t i = 0; i < codes_.size(); ++i)
        if (sameCode(codes_[i], code)) return int(i);
    return -1;
}

Value BoundComboBox::value() const
{
    const int i = currentIndex();
    // A code missing from the list survives: with codes A and B and a stored X nothing is
    // selected, yet the value is still X.
    return i >= 0 && i < int(codes_.size()) ? codes_[std::size_t(i)] : shownCode_;
}

void BoundComboBox::refresh()
{
    const std::optional<Value> v = binding_.stored();
    if (!v) return;
    shownCode_ = *v;
    const QSignalBlocker quiet(this);
    setCurrentIndex(indexOf(*v));
}

void BoundComboBox::userChose(int index)
{
    // A refused write leaves shownCode_ at the former code and reports no change.
    if (index < 0 || index >= int(codes_.size()) || !binding_.write(codes_[std::size_t(index)])) return;
    shownCode_ = codes_[std::size_t(index)];
    binding_.userChanged();
}

void BoundComboBox::setValue(const Value &v)
{
    {
        const QSignalBlocker quiet(this);
        setCurrentIndex(indexOf(v));
    }
    // Must come before value(), which falls back on shownCode_ when the list lacks the code. When
    // the list has it, the list's own form is written: "A1" for a given "A1  ".
    shownCode_ = v;
    binding_.write(value());
    binding_.userChanged();
    procdataentry();
}

void BoundComboBox::Valid()
{
    if (lupdated()) procdataentry();
}

} // namespace forms
