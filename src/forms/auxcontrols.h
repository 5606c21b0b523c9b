#pragma once

#include "dataentrybox.h"
#include "typeaheadsearch.h"

#include <QString>

class QKeyEvent;
class QWidget;

namespace engine {
class DataSession;
}

namespace forms {

class StandardForm;

// Key codes as the first-generation controls read them: a typed character is its character
// code, Backspace 127, Delete 7, the arrows 19 (left), 4 (right), 5 (up) and 24 (down), Enter 13,
// Tab 9, Escape 27, Home 1, End 6, F1 28 and F2 to F10 -1 to -9; other keys 0.
namespace keycode {
inline constexpr int Delete = 7;
inline constexpr int Backspace = 127;
inline constexpr int Left = 19;
inline constexpr int Right = 4;
inline constexpr int Up = 5;
inline constexpr int Down = 24;
} // namespace keycode

/// The key code of a key press.
int keyCodeOf(const QKeyEvent &event);
/// Whether the key is a modifier pressed on its own (Shift, Ctrl, Alt …), which the legacy
/// controls never see as a key.
bool isModifierKey(const QKeyEvent &event);
/// Whether a key code is one of the typing keys that start a completion or a type-ahead step:
/// a printable character (letters beyond ASCII, such as č or š, included), Backspace or Delete.
bool isTypingKey(int code);

/// The standard form whose window holds `widget`; null when there is none.
StandardForm *formOf(const QWidget *widget);
/// The data session of the window that holds `widget`: its standard form's, else the current one.
engine::DataSession &windowSession(const QWidget *widget);

/// The grid-cell text box (`xtxtgrid`): on entry the whole text is selected, without the
/// entry handling of the data-entry text box.
class GridTextBox : public DataEntryBox {
    Q_OBJECT
public:
    explicit GridTextBox(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
};

class xclmnstd;

/// The type-ahead search of a grid column. The column keeps it, so that the search text
/// outlasts the cell editor: the grid opens a new editor on each row a search moves it to.
TypeAheadSearch &columnTypeAhead(xclmnstd &column);

/// The type-ahead grid cell (`xtxtsearchgrid`): the keys typed into the cell do not edit it,
/// they build a search text and move the grid's record source to the first row that begins
/// with it (see TypeAheadSearch); the grid then shows that row and the cell editor moves with
/// it, so that quick keys go on building the same search text.
class TypeAheadGridTextBox : public GridTextBox {
    Q_OBJECT
public:
    /// `column`: the grid column whose cell the box edits (its grid's record source is searched).
    explicit TypeAheadGridTextBox(QWidget *parent = nullptr, xclmnstd *column = nullptr);

    /// The search: the column's (see columnTypeAhead) once the box is bound to a column, else
    /// the box's own.
    TypeAheadSearch &search() { return *search_; }
    /// Binds the search to a column: its grid's record source and the column's field; then
    /// looks for an index tag named like the field.
    void setColumn(xclmnstd *column);

signals:
    /// A search moved the record source.
    void searched();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TypeAheadSearch ownSearch_;
    TypeAheadSearch *search_ = &ownSearch_;
    xclmnstd *column_ = nullptr;
};

/// The numeric text box (`xtxtnum`): while it has the focus its input mask has no thousands
/// separators, so that digits are typed without them; on leaving the mask comes back.
class NumericTextBox : public DataEntryBox {
    Q_OBJECT
public:
    explicit NumericTextBox(QWidget *parent = nullptr);

    /// The mask as it was before the focus came.
    QString coldinputmask() const { return oldMask_; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString oldMask_;
    bool editing_ = false;
};

} // namespace forms

namespace forms {

/// Whether losing the focus for this reason means the user leaves the control (and its
/// validation runs): not when a menu pops up or another window becomes active.
bool leavesControl(Qt::FocusReason reason);

} // namespace forms
