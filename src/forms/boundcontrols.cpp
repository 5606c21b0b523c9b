#include "boundcontrols.h"

#include <QFocusEvent>
#include <QSignalBlocker>

namespace forms {

using engine::Value;

namespace {

/// Another window taking the focus (a message, a list shown by F5) is no leaving of the control.
bool leaves(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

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
    const QString ta = a.isText() ? a.toText() : engine::valueText(a);
    const QString tb = b.isText() ? b.toText() : engine::valueText(b);
    return engine::rtrim(ta) == engine::rtrim(tb);
}

} // namespace

// --- edit box -----------------------------------------------------------------------------------

BoundEditBox::BoundEditBox(QWidget *parent) : StdEditBox(parent)
{
    // Tab goes on to the next field; Enter breaks the line.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (showing_) return;
        unwritten_ = true;
        binding_.userChanged();
    });
}

void BoundEditBox::init(const std::optional<QString> &iniString)
{
    if (initialised_) return;
    initialised_ = true;
    const engine::Array pairs = binding_.settings(iniString, comment_);
    for (int row = 0; row < pairs.rows(); ++row) {
        const QString name = pairs.at(row, 0).toText();
        if (!binding_.applySetting(name, pairs.at(row, 1), lcanbeempty)
            && name.trimmed().compare(QLatin1String("readonly"), Qt::CaseInsensitive) == 0)
            setReadOnly(flag(pairs.at(row, 1)));
    }
    refresh();
}

Value BoundEditBox::value() const
{
    const auto type = binding_.fieldType();
    return type && type->first == engine::Type::Character ? Value::text(toPlainText()) : Value::memo(toPlainText());
}

void BoundEditBox::refresh()
{
    const std::optional<Value> v = binding_.stored();
    if (!v) return;
    const QString text = v->isText() ? engine::rtrim(v->toText()) : engine::valueText(*v);
    showing_ = true;
    if (text != toPlainText()) setPlainText(text);
    showing_ = false;
    unwritten_ = false;
}

bool BoundEditBox::writeTyped()
{
    if (!unwritten_) return true;
    unwritten_ = !binding_.write(value());
    return !unwritten_;
}

void BoundEditBox::setValue(const Value &v)
{
    showing_ = true;
    setPlainText(v.isText() ? engine::rtrim(v.toText()) : engine::valueText(v));
    showing_ = false;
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
    return binding_.check(value(), lcanbeempty, [this](engine::Array &r) { return datavalid(r) && updateruledobjects(r); });
}

void BoundEditBox::Valid()
{
    writeTyped();
    if (lupdated()) procdataentry();
}

void BoundEditBox::focusOutEvent(QFocusEvent *event)
{
    StdEditBox::focusOutEvent(event);
    if (leaves(event)) Valid();
}

// --- check box ----------------------------------------------------------------------------------

BoundCheckBox::BoundCheckBox(QWidget *parent) : StdCheckBox(parent)
{
    connect(this, &QCheckBox::clicked, this, &BoundCheckBox::userToggled);
}

void BoundCheckBox::init(const std::optional<QString> &iniString)
{
    if (initialised_) return;
    initialised_ = true;
    const engine::Array pairs = binding_.settings(iniString, comment_);
    for (int row = 0; row < pairs.rows(); ++row) binding_.applySetting(pairs.at(row, 0).toText(), pairs.at(row, 1), lcanbeempty);
    refresh();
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

bool BoundCheckBox::procdataentry()
{
    return binding_.check(value(), lcanbeempty, [this](engine::Array &r) { return datavalid(r) && updateruledobjects(r); });
}

void BoundCheckBox::Valid()
{
    if (lupdated()) procdataentry();
}

void BoundCheckBox::focusOutEvent(QFocusEvent *event)
{
    StdCheckBox::focusOutEvent(event);
    if (leaves(event)) Valid();
}

// --- drop-down list -----------------------------------------------------------------------------

BoundComboBox::BoundComboBox(QWidget *parent) : StdComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, &BoundComboBox::userChose);
}

void BoundComboBox::setItems(const std::vector<std::pair<Value, QString>> &items)
{
    const QSignalBlocker quiet(this);
    clear();
    codes_.clear();
    for (const auto &[code, text] : items) {
        codes_.push_back(code);
        addItem(text);
    }
    setCurrentIndex(indexOf(shownCode_));
}

void BoundComboBox::init(const std::optional<QString> &iniString)
{
    if (initialised_) return;
    initialised_ = true;
    const engine::Array pairs = binding_.settings(iniString, comment_);
    for (int row = 0; row < pairs.rows(); ++row) binding_.applySetting(pairs.at(row, 0).toText(), pairs.at(row, 1), lcanbeempty);
    refresh();
}

int BoundComboBox::indexOf(const Value &code) const
{
    for (std::size_t i = 0; i < codes_.size(); ++i)
        if (sameCode(codes_[i], code)) return int(i);
    return -1;
}

Value BoundComboBox::value() const
{
    const int i = currentIndex();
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
    shownCode_ = v;
    binding_.write(value());
    binding_.userChanged();
    procdataentry();
}

bool BoundComboBox::procdataentry()
{
    return binding_.check(value(), lcanbeempty, [this](engine::Array &r) { return datavalid(r) && updateruledobjects(r); });
}

void BoundComboBox::Valid()
{
    if (lupdated()) procdataentry();
}

void BoundComboBox::focusOutEvent(QFocusEvent *event)
{
    StdComboBox::focusOutEvent(event);
    if (leaves(event)) Valid();
}

} // namespace forms
