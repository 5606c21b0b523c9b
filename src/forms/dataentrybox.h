#pragma once

#include "engine/datasession.h"
#include "engine/lifetime.h"

#include "dataentrylookup.h"
#include "formproperties.h"
#include "maskedit.h"

#include "engine/array.h"
#include "engine/value.h"

#include <QColor>
#include <QString>

#include <optional>

namespace engine {
class Cursor;
class DataSession;
} // namespace engine

namespace forms {

class StandardForm;

/// The data-entry text box of the first-generation windows (`xtxtbase`): bound to a field of a
/// table open in its form (or to nothing, as a grid cell editor), configured once from an INI
/// string, else its comment, else the field's data-dictionary entry; it converts case and
/// alignment, checks its value against the code list its lookup window serves, completes a
/// code from its beginning, opens the list on F5 and takes the chosen record back, and hands
/// the record to the hooks `datavalid` and `updateruledobjects`. Its text is blue while
/// changed, black once accepted and red when refused.
class DataEntryBox : public MaskEdit, public PropertyOwner, public LookupCaller {
    Q_OBJECT
    /// The change mark, as the form's reset after a save clears it.
    Q_PROPERTY(bool lUpdated READ lupdated WRITE setLupdatedMark)
    /// Why the typed value cannot be written into the field; empty while it can.
    Q_PROPERTY(QString valuerefusal READ valuerefusal)
    /// The box may not stay empty and is: a save checks it even when nothing was typed into it.
    Q_PROPERTY(bool lEmptyRefused READ emptyRefused)
public:
    explicit DataEntryBox(QWidget *parent = nullptr);
    ~DataEntryBox() override;

    Properties &properties() override { return props_; }

    // --- settings (defaults as a new box has them) --------------------------------------------
    QString lookup_id;
    QString lookup_template;
    QString lookup_criteria;
    QString lookup_showmode;
    QString lookup_retmode;
    QString lookup_startmode;
    QString lookup_retfld;
    QString lookup_srchorder;
    QString lookup_showorder;
    bool lcanbeempty = true;
    bool lmustbeinlookup = false;
    bool lautocomplete = false;
    QString cconvertcodes;
    int ninsertpoint = 0;
    bool selectonentry = false;
    /// A typed number below 0 is refused (red, the save refused as for any red box); a stored
    /// one is shown and kept as it is.
    bool lnegativerefused = false;

    /// The bound field: "alias.field", "data!table.field"; empty for none.
    void setControlSource(const QString &source) { controlSource_ = source; }
    QString controlSource() const { return controlSource_; }
    /// The comment, read as settings when no INI string is given.
    void setComment(const QString &comment) { comment_ = comment; }
    QString comment() const { return comment_; }
    /// The data session of the bound table (by default the form's, else the current one).
    void setDataSession(engine::DataSession *session) { session_ = session; }

    /// Configures the box from exactly one source: `iniString` when given (even empty), else
    /// the comment when not empty, else the bound field's data-dictionary entry. Runs once.
    void init(const std::optional<QString> &iniString = std::nullopt);
    /// Sets one setting or standard property by name (letter case ignored); false when the box
    /// has none of that name.
    bool setSetting(const QString &name, const engine::Value &value);

    // --- state --------------------------------------------------------------------------------
    bool lupdated() const { return lupdated_; }
    /// Why the value typed last cannot be written into the bound field (a number too wide, a
    /// date that does not exist), in Croatian; empty while it can. The box is red meanwhile
    /// and keeps the typing.
    QString valuerefusal() const { return refusal_; }
    /// Whether the box may not be empty and is (enabled boxes only).
    bool emptyRefused() const;
    /// Whether the box accepts a record from its lookup window (set when it opens the window
    /// and whenever it gets the focus); kept as the named property "lCanProcLookUp".
    bool lcanproclookup() const override;
    void setLcanproclookup(bool on);
    /// The count the lookup window reported with its last record ("nLookUpRetCnt").
    int nlookupretcnt() const;
    void setNlookupretcnt(int count) override;
    /// The lookup window the box holds; null when it holds none.
    QObject *olookupobject() const { return props_.object(QStringLiteral("oLookUpObject")); }
    QColor textColour() const;

    /// Sets the value from code: the box and its form are marked changed, then validated; the
    /// value goes into the bound field.
    void setValue(const engine::Value &value);
    /// Shows a value as it is stored (the bound field's, a grid cell's): nothing to write back
    /// until the user changes it.
    void showStored(const engine::Value &value);
    /// Whether the shown value was typed since it was last shown from or written to the field.
    bool hasUnwrittenEdit() const { return unwritten_; }
    /// Puts the box into the state of a refused value (changed, red) or of an accepted one
    /// (unchanged, black): a grid cell's control takes up the state its cell was left in.
    void setRefusedMark(bool refused);

    // --- operations ---------------------------------------------------------------------------
    /// Declared for the windows; does nothing.
    bool setinputmask() { return true; }
    /// Opens the lookup window, or brings the one it holds up on its list.
    bool calllookup(const QString &startMode = QString());
    /// Takes the value of the result's `lookup_retfld` column; true.
    bool proclookup(engine::Array &result) override;
    /// The same, for a window that calls it by name.
    Q_INVOKABLE bool proclookup(const engine::Array &result);
    /// Validates the value: conversion, the code list, the hooks. True when accepted.
    Q_INVOKABLE bool procdataentry();
    /// Applies `cconvertcodes` to a text value; true.
    bool dataconvert();

    /// Hook: an extra check of the value with the record found; true unless a window says otherwise.
    virtual bool datavalid(engine::Array &result) { return true; }
    /// Hook: sets dependent controls and fields from the record; true unless a window says otherwise.
    virtual bool updateruledobjects(engine::Array &result) { return true; }

public slots:
    /// F5 forwarded by the form (see the source for the second call).
    void CallLookUp();
    /// Closes the linked window, drops the lookup window, closes the underlay window.
    bool releaselinkedobject();
    /// Shows the bound field's value of the current record.
    void refresh();
    /// The check on leaving: validates a changed value; the focus leaves whatever the result.
    void Valid();

signals:
    /// The value was taken (the user left the box, or a record came back from the lookup).
    void committed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setLupdatedMark(bool value);
    void setTextColour(const QColor &colour);
    void interactiveChange();
    /// Marks the box, its form and the bound alias as changed.
    void markChanged();
    /// Sets the value from the box's own code (conversion, completion): no second validation.
    void setOwnValue(const engine::Value &value);
    /// A value set by code: marks and validates unless the box is validating already.
    void programmaticChange();
    /// Writes the shown value into the bound field; false when the field refused it (the value
    /// then stays unwritten, so that the box is not taken as accepted).
    bool writeControlSource();
    void applySettings(const engine::Array &pairs);
    LookupWindow *lookupWindow() const;
    StandardForm *form() const;
    engine::DataSession &session() const;
    /// The bound alias and field ("" when not bound).
    QString boundAlias() const;
    QString boundField() const;
    bool isCellEditor() const;

    Properties props_;
    QString controlSource_;
    QString comment_;
    engine::Watch<engine::DataSession> session_;
    bool lupdated_ = false;
    /// The user typed since the value was last shown from the field or written to it.
    bool unwritten_ = false;
    bool initialised_ = false;
    int validating_ = 0;
    QString refusal_;
};

} // namespace forms
