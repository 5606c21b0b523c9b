#pragma once

#include "engine/array.h"
#include "engine/propertybag.h"
#include "engine/value.h"

#include <QLineEdit>
#include <QString>

#include <functional>
#include <optional>

namespace base {

class ubxtextbox;

/// Opens the lookup form of a lookup text box and returns when it has closed. It receives the
/// calling box, the lookup table, order tag, filter and, when set, the value of the box's
/// reference expression; it returns a record by filling the caller's `returnarray`.
using LookupFormOpener = std::function<void(ubxtextbox *caller, const QString &table, const QString &order,
                                            const QString &filter, const std::optional<engine::Value> &refparam)>;

/// The lookup text box of the auxiliary libraries: checks the typed value against a lookup
/// table, opens a lookup form on F5 and copies fields of the found record into other controls.
class ubxtextbox : public QLineEdit {
    Q_OBJECT
    /// The box's value as a Qt property, so that stored settings and targets can name it.
    Q_PROPERTY(QString value READ text WRITE setText)
public:
    explicit ubxtextbox(QWidget *parent = nullptr);

    /// Registers the lookup form `name` (letter case ignored); an empty opener removes it.
    static void registerLookupForm(const QString &name, LookupFormOpener opener);
    /// Installs the runner of the commands a lookup form leaves in `cdocmd`; returns the previous one.
    static std::function<void(const QString &)> setCommandRunner(std::function<void(const QString &)> runner);

    bool llookup = false;
    QString clookupform;
    QString clookuptable;
    QString clookuporder;
    QString clookupfilter;
    QString clookuprefparam;
    QString clookupreturnvalue;
    QString cdocmd;
    bool seeklookup = false;
    QString seeklookupstring;
    bool iffoundtrue = true;
    int seekresult = 0;
    bool alertmessage = false;
    QString message0 = QStringLiteral("Podatak koji ste upisali ne postoji !");
    QString message1 = QStringLiteral("Podatak koji ste upisali već postoji !");
    QString storedvalues;
    QString transformthisvalue;
    engine::Array returnarray = engine::Array::twoDim(1, 2);
    engine::Value thisvalue;
    /// True while the box's lookup form is open.
    bool lsifranton = false;

    bool autorefresh() const { return autorefresh_; }
    /// Stores the trigger and, with `seeklookup`, refreshes and seeks again.
    void setAutorefresh(bool on);

    /// The box's value: its text.
    engine::Value value() const { return engine::Value::text(text()); }
    /// Sets the text from the value text form of `v`.
    void setValue(const engine::Value &v);

    /// The box's properties by name as the seek condition and expressions see them ("VALUE" and
    /// the settings above, plus the Qt properties of the widget).
    engine::PropertyBag properties() const;

    /// Seeks the value in `clookuptable` by `seeklookupstring` (only with `seeklookup`).
    void lookupseek();
    /// Copies fields of `returnarray` to the targets of `storedvalues`.
    void addstoredvalues();
    /// The check on leaving: false when the value is refused (the focus is to stay).
    virtual bool Valid();
    /// The F5 lookup through the lookup form.
    void lookup();
    /// Seeks when `seeklookup` is set; run once the settings are in place and on every change of Enabled.
    void Init();
    /// Key code of the last key pressed in the box (27 Esc, -4 F5, else the character code).
    int lastKey() const { return lastKey_; }

    /// Stores a property (empty: "Value") in the per-user settings store; `chkvalue` keeps one row per value.
    void saveprop(const QString &cproptype = {}, bool chkvalue = false);

    static constexpr QRgb kErrorColor = 0xFFFF0000;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setTextColours(QRgb colour);

    bool autorefresh_ = false;
    int lastKey_ = 0;
    bool initialised_ = false;
};

} // namespace base
