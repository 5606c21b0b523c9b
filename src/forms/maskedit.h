#pragma once

#include "engine/value.h"

#include <QLineEdit>
#include <QString>

#include <optional>

namespace forms {

/// The input mask of a text box of the first-generation windows, as the windows write it:
/// for a text value "9" a digit, "#" a digit, blank or sign, "A" a letter, "N" a letter or a
/// digit, "X" any character, "!" any character turned to upper case, every other character a
/// literal that is shown and, unless the format holds "R", kept in the value
/// ("XXXXX/XXX/XXXXXX/XXXX" keeps its "/"). For a number "9" and "#" are digit places, ","
/// asks for thousands groups, "." places the decimals and other characters are shown before
/// or after the number ("999.99%"). Dates are typed as dd.mm.yyyy. Numbers are shown with
/// the decimal comma and "." between thousands groups.
class EntryMask {
public:
    enum class Kind {
        Plain,  ///< a text without a mask
        Text,   ///< a text typed into the places of its mask
        Number, ///< a number
        Date,   ///< a date typed into dd.mm.yyyy
        Other,  ///< logicals and date-times, typed in their value text form
    };

    EntryMask() = default;
    /// The mask for a value of `type` (its field's width and decimals, when known); `format`
    /// letters as the text box's format ("R": mask literals are shown but not stored).
    EntryMask(const QString &mask, engine::Type type, int width = 0, int decimals = 0,
              const QString &format = QString());

    Kind kind() const { return kind_; }
    engine::Type type() const { return type_; }
    const QString &mask() const { return mask_; }

    // --- texts and dates typed into places --------------------------------------------------
    /// The number of characters shown (0 for plain texts and numbers).
    int length() const { return int(places_.size()); }
    /// Whether the shown position takes a typed character (false for a literal).
    bool isPlace(int pos) const;
    /// The character a place stores when `c` is typed there; nullopt when the place refuses it.
    std::optional<QChar> accept(int pos, QChar c) const;
    /// The text shown for a value with nothing typed: literals and blank places.
    QString blankText() const;

    // --- numbers ------------------------------------------------------------------------------
    int integerDigits() const { return intDigits_; }
    int decimals() const { return decimals_; }
    /// Whether a text typed into a number box can still become a number of this mask: an
    /// optional leading "-" (which takes a digit place), digits and one decimal comma.
    bool acceptsNumberText(const QString &text) const;

    // --- value and text -----------------------------------------------------------------------
    /// The text shown while the box does not have the focus ("12.345,50%" for a number).
    QString displayText(const engine::Value &value) const;
    /// The text shown while the user edits: numbers without thousands groups, prefix and suffix
    /// (a zero as an empty text); the display text for every other kind.
    QString editText(const engine::Value &value) const;
    /// Whether the display text shows the value whole (not a number wider than its places, shown
    /// as stars).
    bool showsWhole(const engine::Value &value) const;
    /// The value of a shown or edited text; nullopt when the text is no value of this mask (a
    /// date that does not exist, a number wider than its places). Texts are padded to the
    /// field's width; a masked text whose places are all blank is blank.
    std::optional<engine::Value> valueOf(const QString &text) const;

private:
    enum class Place : char { Literal = 0, Digit = '9', DigitBlankSign = '#', Letter = 'A', Alnum = 'N', Any = 'X', Upper = '!' };

    QString padded(const QString &text) const;

    Kind kind_ = Kind::Plain;
    engine::Type type_ = engine::Type::Character;
    QString mask_;
    int width_ = 0;
    bool storeLiterals_ = true;
    // texts and dates
    std::vector<Place> places_;
    QString literals_; ///< the mask's literal at each shown position (a blank at places)
    // numbers
    int intDigits_ = 0;
    int decimals_ = 0;
    bool grouping_ = false;
    bool fieldShaped_ = false; ///< a number box without places of its own: its field gives its width
    QString prefix_;
    QString suffix_;
};

/// A text box that edits one value through an EntryMask: the places of a masked text are
/// typed over, literals skipped; numbers are typed as plain digits with a decimal comma and
/// shown grouped when the box is left; dates are typed into dd.mm.yyyy. Without a mask it
/// is a plain text box cut to its field's width. Usable as a grid cell editor.
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget *parent = nullptr);

    /// The type of the edited value and its field's width and decimals (0 when unknown).
    void setValueType(engine::Type type, int width = 0, int decimals = 0);
    engine::Type valueType() const { return type_; }
    int valueWidth() const { return width_; }
    /// The legacy input mask (see EntryMask); empty for none.
    void setEntryMask(const QString &mask);
    QString entryMask() const { return maskText_; }
    /// Format letters; "R" keeps mask literals out of the value.
    void setFormatCodes(const QString &format);
    QString formatCodes() const { return format_; }
    const EntryMask &entry() const { return mask_; }

    /// The value of the text as it stands; the last value shown when the text is none.
    engine::Value value() const;
    /// Whether the text as it stands is a value of the mask.
    bool hasValidValue() const;
    /// Shows a value; the user has changed nothing.
    void showValue(const engine::Value &value);
    /// The box's shortcut menu (the caller owns it); in a box with places its Paste, Cut and
    /// Delete work on the places as Ctrl+V, Ctrl+X and the Delete key do.
    QMenu *shortcutMenu();

signals:
    /// The user changed the text (typing, deleting, pasting).
    void userEdited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    /// A click into the blank places past what is typed puts the caret where typing goes on.
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void rebuild();
    /// Handles a key in a box with places; true when the key was used.
    bool placeKey(QKeyEvent *event);
    /// Puts typed characters into the places from the caret (over a selection), up to the first
    /// one its place refuses; false when characters were left with no place for them.
    bool typeIntoPlaces(const QString &typed);
    void blankPlaces(int from, int to);
    /// Puts the clipboard's text into the places from the caret (over a selection), whole or
    /// not at all.
    void pastePlaces();
    /// Blanks the places of the selection, copying it first when asked.
    void blankSelectedPlaces(bool copyFirst);
    /// Puts an edited text back into the shape of the mask (after an edit of the whole line).
    void reshape();

    engine::Type type_ = engine::Type::Character;
    int width_ = 0;
    int decimals_ = 0;
    QString maskText_;
    QString format_;
    EntryMask mask_;
    engine::Value shown_ = engine::Value::text(QString());
    bool reshaping_ = false;
};

} // namespace forms
