#pragma once

#include "xfrmstd2.h"
#include "xtxtstd2.h"

#include "engine/value.h"

#include <QPointer>

#include <vector>

class QKeyEvent;

namespace engine {
class Cursor;
class DataSession;
} // namespace engine

namespace component {

class browsercmdbar;
class editorcmdbar;
class xgrdstd2;

/// The standard settings of a component's data session: decimal comma, thousands point,
/// dates day.month.year with the century, tables shared, deleted rows hidden. (Record locks,
/// progress notices, overwrite prompts and command echo have no counterpart here: locking is
/// the database's, and nothing prompts or echoes.)
void applystandardsessionsettings(engine::DataSession &session);

/// The search box of the browse window: a text box bound to no field. Typing in it never marks
/// the window as changed, the window's refresh leaves its text alone, entering it selects its
/// whole text, and the Tab key passes it by. Its faults are taken silently.
class ctlviewsearch : public xtxtstd2 {
    Q_OBJECT
    Q_PROPERTY(QString fldname MEMBER fldname)
    Q_PROPERTY(QString fldalias MEMBER fldalias)
public:
    explicit ctlviewsearch(QWidget *parent = nullptr);

    QString fldname;  ///< the field searched (follows the grid's active column)
    QString fldalias; ///< the cursor of that field

    /// The box's own change handler; empty here, so the box never reports a change.
    void InteractiveChange() override {}
    /// Only the colour: the text is the user's, not a field's.
    void Refresh() override { refreshstatus(); }
    void fault(const QString &) override {}

protected:
    void focusInEvent(QFocusEvent *event) override;
};

/// What the application controller windows share: the command bar on top, the view below it
/// kept filling the window (its anchoring, which the factory suspends while it sizes the
/// window), the controls bound only once the factory switches the binding on, and the release
/// of view and model when the window goes.
class appcontrollerwindow : public xfrmstd2 {
    Q_OBJECT
    Q_PROPERTY(bool BindControls READ bindcontrols WRITE setbindcontrols)
public:
    explicit appcontrollerwindow(QWidget *parent = nullptr);
    ~appcontrollerwindow() override;

    /// The data binding: off, a refresh of the window shows nothing new; switching it on
    /// refreshes the window so the controls show their fields.
    bool bindcontrols() const { return bindcontrols_; }
    void setbindcontrols(bool on);

    /// The view's anchoring: while it holds, the view keeps its top and fills the rest of the
    /// window, less a 2-pixel edge.
    void setviewanchoring(bool on);
    bool viewanchoring() const { return anchoring_; }

    /// The command bar (member `cmdbar`); null in a window without one.
    virtual QWidget *commandbar() const { return nullptr; }

    /// The framework's closing, then the release of the view's and the model's links, then
    /// view and model leave the window. Once.
    void Destroy() override;
    /// Applies the standard session settings to the window's data session.
    virtual void Load();

protected:
    bool beforerefresh() override { return bindcontrols_; }
    void resizeEvent(QResizeEvent *event) override;
    /// Places the members of the top band (command bar, search box) for the current width.
    virtual void layouttop();

private:
    bool bindcontrols_ = false;
    bool anchoring_ = true;
    bool released_ = false;
    QPointer<QObject> heldView_;
    QPointer<QObject> heldModel_;
};

/// The controller of every "viewer" component: a private data session, the command bar, the
/// grid of the view and a search box that filters the grid's cursor on the active column.
class browsercontroler : public appcontrollerwindow {
    Q_OBJECT
public:
    explicit browsercontroler(QWidget *parent = nullptr);

    browsercmdbar *cmdbar = nullptr;
    ctlviewsearch *Ctlviewsearch1 = nullptr;

    QWidget *commandbar() const override;

    /// COLCHANGE points the search box at the new column first; every note then goes to the
    /// framework.
    void notifyparent(QObject *sender, const QString &note, ParamRef para) override;
    /// SEARCH focuses the search box, SEARCHNEXT continues the last search; the rest goes to
    /// the framework.
    void taskdispatch(const QString &taskname, ParamRef &taskparams) override;
    /// F7 / Ctrl+F search, F2 / Ctrl+P print, F8 search next; Enter ends a lookup unless the
    /// search box has the focus. Other keys go to the framework.
    bool KeyPress(QKeyEvent *event) override;

    /// The search filter, run on every change the user makes to the search box's text.
    void searchchanged();
    /// Continues the last search of the grid's cursor from the row after the current one.
    void searchnext();

    /// The view's grid `grid1`; null when the view has none.
    xgrdstd2 *grid1() const;
    /// The cursor the search works on: the box's `fldalias`, else the grid's record source.
    engine::Cursor *searchcursor() const;

protected:
    void layouttop() override;
};

/// The controller of every "editor" component: a private data session, optimistic buffering
/// and the command bar with save and revert.
class editorcontroler : public appcontrollerwindow {
    Q_OBJECT
    Q_PROPERTY(int BufferMode MEMBER BufferMode)
public:
    explicit editorcontroler(QWidget *parent = nullptr);

    editorcmdbar *cmdbar = nullptr;
    int BufferMode = 2; ///< optimistic buffering

    QWidget *commandbar() const override;

    /// Ctrl+B and Ctrl+I do nothing; F2 and Ctrl+P tell for a second that printing is not
    /// implemented. Other keys go to the framework.
    bool KeyPress(QKeyEvent *event) override;
    /// NEW while the current row is a new one nothing was typed into keeps that row: a second
    /// NEW in a row would otherwise leave a blank row to be stored with the next save.
    void taskdispatch(const QString &taskname, ParamRef &taskparams) override;

private:
    int blankrow_ = 0;                      ///< the row the last NEW appended
    std::vector<engine::Value> blankvalues_; ///< its values as NEW left them
};

/// A plain controller window without keyboard shortcuts, in the application's shared data
/// session unless a subclass asks for a private one.
class defaultcontroler : public appcontrollerwindow {
    Q_OBJECT
public:
    explicit defaultcontroler(QWidget *parent = nullptr);
    /// No shortcut works: every key goes to the controls as it is.
    bool KeyPress(QKeyEvent *) override { return false; }
};

/// The literal of a text in the cursor expression language, whatever characters it holds.
QString expressiontextliteral(const QString &text);

} // namespace component
