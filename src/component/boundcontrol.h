#pragma once

#include "engine/lifetime.h"

#include "frameworkobject.h"
#include "links.h"
#include "paramobject.h"
#include "tree.h"

#include "engine/fielddef.h"
#include "engine/value.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QObject;
class QWidget;

namespace engine {
class Cursor;
class DataSession;
} // namespace engine

namespace component {

/// The validation rules of a field control (`fieldrules`).
struct fieldrules {
    bool canbeempty = true;     ///< an empty value is valid
    bool mustbeinlookup = false; ///< a value the data lookup does not hold is invalid
    bool AutoComplete = false;  ///< a value is completed from the data lookup
    bool mustbeunique = false;  ///< a value the model reports as not unique is invalid
};

/// The colour numbers of the field controls' states (red + 256 × green + 65536 × blue).
namespace statecolour {
inline constexpr int Black = 0;
inline constexpr int Red = 255;
inline constexpr int Green = 32768;
inline constexpr int Blue = 16711680;
/// The colour of a colour number.
QColor toColor(int number);
/// Gives a field control's text the colour: the roles of its text, label and button text.
void setTextPalette(QWidget &control, const QColor &color);
} // namespace statecolour

/// The keys of a field control's two lookup links.
inline const QString kLookupData = QStringLiteral("lookupdata");
inline const QString kLookupView = QStringLiteral("lookupview");

/// What the data-bound field controls share (text box, combo box, edit box, check box): the
/// choice of their settings source, the rules and the two lookup links, finding and creating
/// lookup components, the uniqueness question, the link release, the binding to a field of a
/// cursor of the data session they were made in, and their text colour. Each control adds its
/// validation and its events.
///
/// A control is made, given its `ControlSource`, `Comment` or `dbpropkey` as a view designs it,
/// and then `Init` with or without a settings object.
class BoundControl : public FrameworkObject,
                     public TreeNotes,
                     public TreeStatus,
                     public TreeLinks,
                     public TreeUnique,
                     public TreeRefresh {
public:
    BoundControl();
    ~BoundControl() override;

    // --- settings ------------------------------------------------------------------------------
    QString ControlSource; ///< the bound field: alias.field or database!alias.field
    QString Comment;       ///< settings as INI text when no settings object is given
    QString StatusBarText;
    QString InputMask;     ///< kept for subclasses and views; the control does not apply it
    QString dbpropkey;     ///< data-dictionary key to read the settings from instead
    bool lcanproclookup = false;
    bool ldontprocessprogrammaticchangeevent = false;
    fieldrules rules;

    /// Makes the links and the rules anew and applies the settings of the first source that
    /// applies: the object given, else `Comment` read as INI text, else the data dictionary's
    /// attributes of the bound field, else none. Runs neither `initsect1` nor `initsect2`.
    void Init(const ParamObject *params = nullptr) override;
    /// Rule and lookup settings go to `rules` and both links; any other name that is a setting
    /// of the control sets it; the rest are ignored.
    void parseparam(const ParamObject &params) override;

    /// The settings of one lookup link (`lookuplink`): `candettach`, `criteria`, `id`,
    /// `retfld`, `retmode`, `showmode`, `showorder`, `srchorder`, `startmode`, `template` and
    /// what templates added. Its component is the `object` of the entry of the same key in
    /// `linkedobjects`. Null for another key.
    ParamRef lookuplink(const QString &key) const;
    /// The component a link holds; null when none.
    QObject *linkObject(const QString &key) const;
    Externals &externals() { return externals_; }

    // --- lookups -------------------------------------------------------------------------------
    /// The component of link "lookup" + kind ("view" or "data"), created on first use from
    /// the link's lookup configuration; null when there is none or it cannot be made.
    QObject *getlookup(const QString &kind);
    /// Copies the members of a lookup template into both links.
    void applylookuptemplate(const QString &name);
    /// Opens the visible lookup positioned on the current value.
    virtual void calllookup(const QString &startmode = QString());
    /// Takes the record whose `uq_id` a result object carries from the data lookup.
    virtual void proclookup(const ParamObject &resultset);
    /// A lookup component reports a finished task.
    virtual void callback(ParamRef callbackparams) = 0;
    /// F5 without a modifier opens the visible lookup; true when the key did so.
    bool lookupkey(const QKeyEvent &event);

    // --- tree ----------------------------------------------------------------------------------
    void notifyparent(QObject *sender, const QString &note, ParamRef para) override;
    /// A field control has no members: the note goes no further.
    void notifychildren(QObject *sender, const QString &note, ParamRef para) override {}
    bool lupdated() const override { return lupdated_; }
    void setLupdated(bool value) { lupdated_ = value; }
    LinkedObjects &linkedobjects() override { return linkedobjects_; }
    /// Drops the lookup components (all, or those that are `object`); true.
    bool releaselinkedobject(QObject *object = nullptr) override;
    /// The parent's answer for the value in the bound field; false without such a parent.
    bool chkisunique(const ParamObject &searchparams) override;
    bool chkisunique();

    // --- validation hooks ----------------------------------------------------------------------
    /// Validates the current value; true when it is valid.
    virtual bool procdataentry() = 0;
    /// Normalises the value before validation; empty here.
    virtual void dataconvert() {}
    /// A further check of a value that passed the rules and the lookup; true here.
    virtual bool datavalid(const ParamObject &lookupresult) { return true; }
    /// Fills dependent fields from an accepted value; true here, false makes it invalid.
    virtual bool updateruledobjects(const ParamObject &lookupresult) { return true; }

    // --- value and binding ---------------------------------------------------------------------
    /// The value shown, typed as the bound field (a C(n) text padded to n).
    virtual engine::Value value() const = 0;
    /// Assigns the value by code, as an assignment to the control's value: shown, written to
    /// the bound field, and the control's change-by-code handling runs.
    void assign(const engine::Value &v);
    /// Shows the bound field's value of the current record, as the binding does on a refresh;
    /// counts as no change.
    void readsource();
    /// The last text colour number painted.
    int ForeColor = statecolour::Black;

    /// Refreshes the shown value from the binding.
    void Refresh() override;

protected:
    /// Whether a link without a template gets the template "DEFAULT".
    virtual bool defaultTemplate() const { return true; }
    /// The `retmode` both links start with.
    virtual engine::Value initialRetmode() const { return engine::Value::text(QStringLiteral("FLD")); }
    /// Whether the release asks each component to release its own links first.
    virtual bool releaseAsksComponents() const { return true; }
    /// Runs after code assigned the value; nothing here.
    virtual void onProgrammaticChange() {}

    /// Shows a value without any event of a change.
    virtual void showValue(const engine::Value &v) = 0;
    /// An unbound control keeps the type of a value shown by code.
    void rememberShape(const engine::Value &v);
    /// The type of value an unbound control holds.
    virtual engine::Type unboundType() const { return engine::Type::Character; }

    /// Paints the text colour number.
    void paint(int colourNumber);
    /// Writes a value into the bound field of the current record; false when unbound.
    bool writesource(const engine::Value &v);
    /// The cursor of the bound alias in the control's data session; null when unbound or closed.
    engine::Cursor *boundCursor() const;
    /// The bound field of the bound cursor; nullopt when unbound or it is not open.
    std::optional<engine::FieldDef> boundField() const;
    /// The definition the value is read and shown by: the bound field, else the type of the
    /// last value shown, else the unbound type.
    engine::FieldDef valueField() const;
    /// The text of a value as a text box shows it (texts without trailing blanks, numbers
    /// with a decimal comma, dates dd.mm.yyyy, an empty date as nothing).
    static QString textOfValue(const engine::Value &v, const engine::FieldDef &field);
    /// The value a typed text gives for a field.
    static engine::Value valueOfText(const QString &text, const engine::FieldDef &field);
    /// Whether a typed text reads as a value of the field: a number with the decimal comma (and
    /// thousands points, if any, in their places), a date that exists; an empty text does.
    static bool textreadsasvalue(const QString &text, const engine::FieldDef &field);

    /// The widget behind the control, for colours and the parent.
    QObject *self() { return asObject(); }

    /// A `searchparams` {alias empty, searchmode, searchfld, searchval}.
    static ParamRef searchparams(const QString &mode, const QString &field, const engine::Value &value);
    /// A `datarequest` {alias, fldname, retmode}.
    static ParamRef datarequest(const QString &field, const engine::Value &retmode, const QString &alias = QString());
    /// The link's member as text ("" for null).
    QString linkText(const QString &key, const QString &member) const;

    /// The checks of the text box and the combo box after autocomplete: the empty rule, the
    /// data lookup (filter, reload, exact search), uniqueness, the lookup result and the two
    /// hooks; true when the value is valid.
    bool judgevalue();
    /// Autocomplete from the data lookup: a value that exists exactly stays, else it becomes
    /// the return field of the first record in lookup order that starts with it.
    void completevalue();
    /// The exact search of the data lookup with filter and reload; true when found.
    bool searchData(QObject *component, const QString &mode, const engine::Value &v);
    /// The return field of the data lookup's record whose `uq_id` a result object carries;
    /// nullopt without a data lookup, without that record, or when the field is not given.
    std::optional<engine::Value> lookuprecord(const ParamObject &resultset);
    /// The return field of the row chosen in the lookup view `component`, read from the cursor
    /// its report names; nullopt when the view gives none.
    std::optional<engine::Value> lookupselection(QObject *component, const ParamObject &report);
    /// The lookup view's report of a chosen row (task SELECTIONDONE): `take` gets the row's
    /// return field, then the view is hidden. Any other report changes nothing.
    void takelookupselection(const ParamRef &report, const std::function<void(const engine::Value &)> &take);

    bool lupdated_ = false;
    /// The type and shape of the last value shown while unbound.
    std::optional<engine::FieldDef> shownField_;

private:
    void makeLinks();
    QObject *createComponent(const engine::PropertyBag &config, const QString &kind, const ParamObject &lookupparams);

    engine::Watch<engine::DataSession> session_;
    LinkedObjects linkedobjects_;
    KeyedCollection<ParamRef> lookuplinks_;
    Externals externals_;
    /// The components this control made; they end with it.
    QList<QPointer<QObject>> made_;
};

/// The validation of the edit box and the check box: rules, uniqueness and the data lookup in
/// that order, autocomplete as a branch of it, the outcome painted at once and a valid value
/// clearing the changed flag. A failed validation holds `valueisvalid` false, so the save is
/// refused while the control shows red; clearing the changed state makes it valid again.
class OlderBoundControl : public BoundControl {
public:
    bool valueisvalid = true;

    bool procdataentry() override;
    void proclookup(const ParamObject &resultset) override;
    /// Sets `lupdated` and the colour; true reports upward, false makes the control valid.
    void setupdatedstatus(bool value, QObject *sender) override;
    void callback(ParamRef callbackparams) override;

    /// Each change by the user: blue, reported upward. The events are hooks subclasses replace.
    virtual void InteractiveChange();
    /// Each change of the value by code: marked changed and validated at once.
    virtual bool ProgrammaticChange();
    /// Leaving the control: validates when changed; never keeps the focus.
    virtual bool Valid();

protected:
    bool releaseAsksComponents() const override { return false; }
    bool defaultTemplate() const override { return false; }
    engine::Value initialRetmode() const override { return engine::Value(); }
    void onProgrammaticChange() override { ProgrammaticChange(); }
};

} // namespace component
