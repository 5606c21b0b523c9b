#pragma once

#include "engine/array.h"
#include "engine/value.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QFontMetrics;

#include <functional>
#include <utility>
#include <vector>

namespace forms {

class LookupFormsetWindow;

class DataEntryBox;
class DataFormsetWindows;
class StandardFormWidget;
class xfrmsetdatalookup;
class xgrdstd;

/// A column of a memo grid: its header, its width in pixels and the settings of its cells
/// (";"-separated, as data-entry cells take them).
struct MemoGridColumn {
    QString caption;
    int width = 0;
    QString settings;
};

/// The rows a memo field keeps, edited in a grid: the work cursor (alias and field list) the
/// rows are read into, the grid's columns, and the field a row must fill to be stored (empty:
/// every row is stored, blank ones too).
struct MemoGridRows {
    QString alias;
    QString fields;
    std::vector<MemoGridColumn> columns;
    QString requiredField;
};

/// One field of a code list's entry form: its caption, the table field, the width of its box
/// in characters (0: the field's width) and the control that edits it: by the field's type (a
/// check box for a logical field, an edit box for a memo, else a data-entry box), a drop-down
/// list of `items` (the code stored, the text shown), or an option group of the texts of
/// `items` (the number of the chosen button stored), or a memo grid of `memoRows` ("/" rows);
/// a Heading is a caption over the fields that follow it, with no field; a ColumnBreak starts a
/// new column of captions and boxes to the right of the fields before it.
struct EntryField {
    /// A rule run once the box's value is accepted (the hook `updateruledobjects`): it gets the
    /// window and the lookup's result (the found row's upper-case names and values in return
    /// mode "RC"; empty when nothing was looked up) and sets dependent boxes; false refuses.
    using Rule = std::function<bool(LookupFormsetWindow &, const engine::Array &)>;
    /// `Secret`: a read-only box masked with "*" that is bound to nothing, so it never holds a
    /// character of the stored value (a password's hash).
    enum class Kind { ByType, Box, EditBox, CheckBox, List, Options, MemoGrid, Heading, Secret, ColumnBreak };
    QString caption;
    QString field;
    int width = 0;
    Kind kind = Kind::ByType;
    std::vector<std::pair<engine::Value, QString>> items{};
    MemoGridRows memoRows{};
    QString inputMask{}; ///< entry mask of a box ("999": digits only); empty for none
    bool readOnly = false; ///< a box that shows its field and takes no typing
    Rule ruled{};          ///< the box's rule (a box or an edit box); none when empty
    bool sameRow = false;  ///< caption and control follow those of the field before, on its row
};

/// The field, its caption and control on the row of the field before it.
inline EntryField onSameRow(EntryField field)
{
    field.sameRow = true;
    return field;
}

/// How a code list's window shows its two forms.
struct WindowStyle {
    /// Each form is a top-level window of its own instead of a part of one window of the work area.
    bool topLevelForms = false;
    /// The window opens maximised in the work area.
    bool maximized = false;
};

/// The window of a code-list formset: its list form (the read-only grid `browsegrid` over the
/// formset's table, vertical lines only) and its entry form (a caption and a data-entry box per
/// field) side by side in one widget, which a document host can place. The window is shown
/// when the formset asks for it, hides itself when both forms are hidden and goes when the
/// formset is released.
class LookupFormsetWindow : public QWidget {
    Q_OBJECT
public:
    /// Builds the forms of `formset` (which the window takes over) after the formset's load
    /// and before its start; `alias` is the table the grid and the boxes are bound to.
    LookupFormsetWindow(xfrmsetdatalookup *formset, const QString &alias, const std::vector<EntryField> &fields,
                        QWidget *parent = nullptr, WindowStyle style = {});
    ~LookupFormsetWindow() override;

    xfrmsetdatalookup &formset() const { return *formset_; }
    const WindowStyle &style() const { return style_; }
    xgrdstd *browsegrid() const;
    /// The window of a member form ("frmBrowse", "frmData"); null when it is gone.
    StandardFormWidget *memberWindow(const QString &name) const;
    /// The entry box bound to a field (letter case ignored); null when there is none.
    DataEntryBox *entryBox(const QString &field) const;
    /// The control of the entry form bound to a field, of whatever kind; null when there is none.
    QWidget *entryControl(const QString &field) const;
    /// Hides the list's column of a field (letter case ignored), so the list never shows it.
    void hideListColumn(const QString &field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    /// The first show, however it comes (the menu's window or a lookup), fits the window into its room.
    void showEvent(QShowEvent *event) override;

private:
    void buildList(StandardFormWidget &window, const QString &alias);
    /// Hides the list's key columns and heads the columns without a caption of the dictionary
    /// with the caption of their field's box.
    void captionList(const std::vector<EntryField> &fields);
    /// Widens the list's columns that would cut their header or their values.
    void fitColumns();
    void buildEntry(StandardFormWidget &window, const QString &alias, const std::vector<EntryField> &fields);
    /// The width of a box that shows `characters` characters.
    static int boxWidth(const QFontMetrics &metrics, int characters);
    void showForFormset();
    /// Shows the forms that are their own windows, placed side by side the first time.
    void showTopLevelForms();
    /// Where the window may stand: the work area's room, else the screen's.
    QRect room();
    /// Shrinks and moves the window into its room, the list giving up the width.
    void fitIntoRoom();
    /// Places the forms that are windows of their own side by side, once.
    void placeTopLevelForms();
    void followMembers();
    /// The window's caption: the formset's, with "* " in front while a shown form holds changes.
    void followCaption();
    void formsetReleased();
    /// The frame to show or hide: the MDI sub-window the window sits in, else the window.
    QWidget *frame();

    QPointer<xfrmsetdatalookup> formset_;
    DataFormsetWindows *windows_ = nullptr;
    QPointer<xgrdstd> grid_;
    QPointer<QWidget> entryContent_; ///< the entry form's captions and boxes, inside its scroll area
    std::vector<QPointer<QWidget>> controls_; ///< the entry form's controls, named "txt" + field
    WindowStyle style_;
    bool released_ = false;
    bool fitted_ = false;
    bool placed_ = false;
    bool fittedToRoom_ = false;
};

} // namespace forms
