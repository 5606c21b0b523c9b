#pragma once

#include "fieldbinding.h"
#include "plaintextlimit.h"
#include "stdcontrols.h"

#include "engine/array.h"
#include "engine/value.h"

#include <QFocusEvent>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
class DataSession;
}

namespace forms {

// The bound edit box, check box and drop-down list of the entry forms and code-list windows.
// Each shows its field's value of the current row, writes what the user changes into it, marks
// itself, its form and the bound alias as changed (text blue), validates as the data-entry box
// does (an empty value refused where it may not be empty, then the hooks `datavalid` and
// `updateruledobjects`) when the user leaves it or a save asks, and shows the outcome: black
// accepted, red refused (the save is then refused too). Each is configured once from an INI
// string, else its comment, else the field's data-dictionary entry.

/// What the three share, over the control of the window system each of them is.
template <class Control> class BoundFieldControl : public Control {
public:
    using Control::Control;

    bool lcanbeempty = true;

    void setControlSource(const QString &source) { binding_.setControlSource(source); }
    QString controlSource() const { return binding_.controlSource(); }
    void setComment(const QString &comment) { comment_ = comment; }
    void setDataSession(engine::DataSession *session) { binding_.setDataSession(session); }
    bool lupdated() const { return binding_.lupdated(); }

    /// Hook: an extra check of the value; true unless a window says otherwise.
    virtual bool datavalid(engine::Array &) { return true; }
    /// Hook: sets dependent controls and fields; true unless a window says otherwise.
    virtual bool updateruledobjects(engine::Array &) { return true; }
    /// The check on leaving.
    virtual void Valid() = 0;

protected:
    /// Applies the settings once; names the binding does not know go to `other`. False when the
    /// control was configured already.
    bool configure(const std::optional<QString> &iniString,
                   const std::function<void(const QString &, const engine::Value &)> &other = {})
    {
        if (initialised_) return false;
        initialised_ = true;
        const engine::Array pairs = binding_.settings(iniString, comment_);
        for (int row = 0; row < pairs.rows(); ++row)
            if (!binding_.applySetting(pairs.at(row, 0).toText(), pairs.at(row, 1), lcanbeempty) && other)
                other(pairs.at(row, 0).toText(), pairs.at(row, 1));
        return true;
    }
    /// Validates a value by the rules and the hooks; the outcome shows in marks and colour.
    bool check(const engine::Value &value)
    {
        return binding_.check(value, lcanbeempty, [this](engine::Array &r) { return datavalid(r) && updateruledobjects(r); });
    }
    void setLupdatedMark(bool on) { binding_.setLupdated(on); }
    void focusOutEvent(QFocusEvent *event) override
    {
        Control::focusOutEvent(event);
        // Another window taking the focus (a message, a list shown by F5) is no leaving.
        if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) Valid();
    }

    FieldBinding binding_{*this};
    QString comment_;

private:
    bool initialised_ = false;
};

/// A bound edit box (`xedtstd` over a text or memo field): several lines, Enter breaks a line.
class BoundEditBox : public BoundFieldControl<StdEditBox> {
    Q_OBJECT
    Q_PROPERTY(bool lUpdated READ lupdated WRITE setLupdatedMark)
public:
    explicit BoundEditBox(QWidget *parent = nullptr);

    /// Configures the box from one source (see above); runs once, then shows the field.
    void init(const std::optional<QString> &iniString = std::nullopt);
    QColor textColour() const { return palette().color(QPalette::Text); }
    /// The text as the field takes it (a memo, or a text for a text field).
    engine::Value value() const;
    /// Sets the value from code: written, marked and validated.
    void setValue(const engine::Value &value);
    /// Validates the value; true when accepted.
    Q_INVOKABLE bool procdataentry();

public slots:
    /// Shows the bound field's value of the current row.
    void refresh();
    /// The check on leaving: what the user typed goes into the field and is validated.
    void Valid() override;

private:
    bool writeTyped();

    PlainTextWidthLimit *limit_;
    bool showing_ = false;
    bool unwritten_ = false;
};

/// A bound check box (`xchkstd` over a logical field): Space or a click changes the field at once.
class BoundCheckBox : public BoundFieldControl<StdCheckBox> {
    Q_OBJECT
    Q_PROPERTY(bool lUpdated READ lupdated WRITE setLupdatedMark)
public:
    explicit BoundCheckBox(QWidget *parent = nullptr);

    void init(const std::optional<QString> &iniString = std::nullopt);
    QColor textColour() const { return palette().color(QPalette::WindowText); }
    engine::Value value() const { return engine::Value::logical(isChecked()); }
    void setValue(const engine::Value &value);
    Q_INVOKABLE bool procdataentry() { return check(value()); }

public slots:
    void refresh();
    void Valid() override;

private:
    void userToggled();
};

/// A bound drop-down list (`xcbostd` over a code field): shows the texts of its items, stores
/// the code of the one chosen. A stored code that no item has shows as nothing and stays as it is
/// until the user chooses.
class BoundComboBox : public BoundFieldControl<StdComboBox> {
    Q_OBJECT
    Q_PROPERTY(bool lUpdated READ lupdated WRITE setLupdatedMark)
public:
    explicit BoundComboBox(QWidget *parent = nullptr);

    /// The items: the code stored and the text shown for each.
    void setItems(const std::vector<std::pair<engine::Value, QString>> &items);
    void init(const std::optional<QString> &iniString = std::nullopt);
    QColor textColour() const { return palette().color(QPalette::ButtonText); }
    /// The code of the chosen item, else the code the field holds.
    engine::Value value() const;
    /// Chooses the item of a code from code: written, marked and validated.
    void setValue(const engine::Value &value);
    Q_INVOKABLE bool procdataentry() { return check(value()); }

public slots:
    void refresh();
    void Valid() override;

private:
    void userChose(int index);
    int indexOf(const engine::Value &code) const;

    std::vector<engine::Value> codes_;
    engine::Value shownCode_;
};

} // namespace forms
