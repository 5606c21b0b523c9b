#pragma once

#include "fieldbinding.h"
#include "stdcontrols.h"

#include "engine/array.h"
#include "engine/value.h"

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

/// A bound edit box (`xedtstd` over a text or memo field): several lines, Enter breaks a line.
class BoundEditBox : public StdEditBox {
    Q_OBJECT
    Q_PROPERTY(bool lUpdated READ lupdated WRITE setLupdatedMark)
public:
    explicit BoundEditBox(QWidget *parent = nullptr);

    bool lcanbeempty = true;

    void setControlSource(const QString &source) { binding_.setControlSource(source); }
    QString controlSource() const { return binding_.controlSource(); }
    void setComment(const QString &comment) { comment_ = comment; }
    void setDataSession(engine::DataSession *session) { binding_.setDataSession(session); }
    /// Configures the box from one source (see above); runs once, then shows the field.
    void init(const std::optional<QString> &iniString = std::nullopt);

    bool lupdated() const { return binding_.lupdated(); }
    QColor textColour() const { return palette().color(QPalette::Text); }
    /// The text as the field takes it (a memo, or a text for a text field).
    engine::Value value() const;
    /// Sets the value from code: written, marked and validated.
    void setValue(const engine::Value &value);
    /// Validates the value; true when accepted.
    Q_INVOKABLE bool procdataentry();

    virtual bool datavalid(engine::Array &) { return true; }
    virtual bool updateruledobjects(engine::Array &) { return true; }

public slots:
    /// Shows the bound field's value of the current row.
    void refresh();
    /// The check on leaving: what the user typed goes into the field and is validated.
    void Valid();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setLupdatedMark(bool on) { binding_.setLupdated(on); }
    bool writeTyped();

    FieldBinding binding_{*this};
    QString comment_;
    bool showing_ = false;
    bool unwritten_ = false;
    bool initialised_ = false;
};

/// A bound check box (`xchkstd` over a logical field): Space or a click changes the field at once.
class BoundCheckBox : public StdCheckBox {
    Q_OBJECT
    Q_PROPERTY(bool lUpdated READ lupdated WRITE setLupdatedMark)
public:
    explicit BoundCheckBox(QWidget *parent = nullptr);

    bool lcanbeempty = true;

    void setControlSource(const QString &source) { binding_.setControlSource(source); }
    QString controlSource() const { return binding_.controlSource(); }
    void setComment(const QString &comment) { comment_ = comment; }
    void setDataSession(engine::DataSession *session) { binding_.setDataSession(session); }
    void init(const std::optional<QString> &iniString = std::nullopt);

    bool lupdated() const { return binding_.lupdated(); }
    QColor textColour() const { return palette().color(QPalette::WindowText); }
    engine::Value value() const { return engine::Value::logical(isChecked()); }
    void setValue(const engine::Value &value);
    Q_INVOKABLE bool procdataentry();

    virtual bool datavalid(engine::Array &) { return true; }
    virtual bool updateruledobjects(engine::Array &) { return true; }

public slots:
    void refresh();
    void Valid();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setLupdatedMark(bool on) { binding_.setLupdated(on); }
    void userToggled();

    FieldBinding binding_{*this};
    QString comment_;
    bool initialised_ = false;
};

/// A bound drop-down list (`xcbostd` over a code field): shows the texts of its items, stores
/// the code of the one chosen. A stored code that no item has shows as nothing and stays as it is
/// until the user chooses.
class BoundComboBox : public StdComboBox {
    Q_OBJECT
    Q_PROPERTY(bool lUpdated READ lupdated WRITE setLupdatedMark)
public:
    explicit BoundComboBox(QWidget *parent = nullptr);

    bool lcanbeempty = true;

    /// The items: the code stored and the text shown for each.
    void setItems(const std::vector<std::pair<engine::Value, QString>> &items);
    void setControlSource(const QString &source) { binding_.setControlSource(source); }
    QString controlSource() const { return binding_.controlSource(); }
    void setComment(const QString &comment) { comment_ = comment; }
    void setDataSession(engine::DataSession *session) { binding_.setDataSession(session); }
    void init(const std::optional<QString> &iniString = std::nullopt);

    bool lupdated() const { return binding_.lupdated(); }
    QColor textColour() const { return palette().color(QPalette::ButtonText); }
    /// The code of the chosen item, else the code the field holds.
    engine::Value value() const;
    /// Chooses the item of a code from code: written, marked and validated.
    void setValue(const engine::Value &value);
    Q_INVOKABLE bool procdataentry();

    virtual bool datavalid(engine::Array &) { return true; }
    virtual bool updateruledobjects(engine::Array &) { return true; }

public slots:
    void refresh();
    void Valid();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setLupdatedMark(bool on) { binding_.setLupdated(on); }
    void userChose(int index);
    int indexOf(const engine::Value &code) const;

    FieldBinding binding_{*this};
    std::vector<engine::Value> codes_;
    engine::Value shownCode_;
    QString comment_;
    bool initialised_ = false;
};

} // namespace forms
