#pragma once

#include "frameworkobject.h"
#include "tree.h"
#include "xcgrstd2.h"
#include "xcmdstd2.h"

#include <QIcon>
#include <QToolBar>

#include <vector>

class QAction;

namespace component {

// The command bars of the browse and edit windows and their buttons: each button sends one
// named task up the tree to its command bar, which hands it on unchanged to the window.

/// The picture of a button file name: the file from the application's graphics folder when
/// it is there, else the matching picture of the installed Adwaita (or Tango) icon theme,
/// else the style's standard icon for the task; a null icon for an empty name.
QIcon buttonPicture(const QString &fileName);
/// The application's graphics folder.
QString graphicsFolder();

/// The command bar of the browse window: buttons placed by the factory; tasks go on to the
/// parent exactly as they were asked (the name alone, or the name and its parameters).
class browsercmdbar : public xcgrstd2, public TreeTasks {
    Q_OBJECT
public:
    explicit browsercmdbar(QWidget *parent = nullptr);
    void exectask(const QString &taskname, ParamRef taskparams = nullptr) override;
    /// The buttons' bounding size (the bar is as large as what it holds).
    QSize sizeHint() const override;
};

/// The command bar of the edit window; the same passing on of tasks.
class editorcmdbar : public xcgrstd2, public TreeTasks {
    Q_OBJECT
public:
    explicit editorcmdbar(QWidget *parent = nullptr);
    void exectask(const QString &taskname, ParamRef taskparams = nullptr) override;
    QSize sizeHint() const override;
};

/// A command-bar button that sends one task to its parent when clicked. The picture and tool
/// tip are set by each class; without a picture the button shows its caption.
class cmdtaskbutton : public xcmdcbar {
    Q_OBJECT
public:
    /// The task the button sends.
    virtual QString task() const = 0;
    /// The parameters sent with it; null: the task name goes alone.
    virtual ParamRef taskparams() const { return nullptr; }

protected:
    explicit cmdtaskbutton(QWidget *parent, const QString &picture, const QString &tooltip,
                           const QString &caption = QString());
    void onclick() override;
    /// Sizes the button to its picture or caption.
    void fitSize();
};

/// The parameters of the export tasks: `dataformat` and `scheme`.
ParamRef exportParams(const QString &dataformat, const QString &scheme);

// The buttons add no Qt properties or signals of their own, so they need no meta-object.
#define COMPONENT_TASK_BUTTON(cls, base)                                                                   \
    class cls : public base {                                                                              \
    public:                                                                                                \
        explicit cls(QWidget *parent = nullptr);                                                           \
        QString task() const override;                                                                     \
        ParamRef taskparams() const override;                                                              \
                                                                                                           \
    protected:                                                                                             \
        cls(QWidget *parent, const QString &picture, const QString &tooltip, const QString &caption);      \
    };

COMPONENT_TASK_BUTTON(cmdnew, cmdtaskbutton)
COMPONENT_TASK_BUTTON(cmdedit, cmdtaskbutton)
COMPONENT_TASK_BUTTON(cmddelete, cmdtaskbutton)
COMPONENT_TASK_BUTTON(cmdsave, cmdtaskbutton)
COMPONENT_TASK_BUTTON(cmdrevert, cmdtaskbutton)
COMPONENT_TASK_BUTTON(cmdprint, cmdtaskbutton)
COMPONENT_TASK_BUTTON(cmdreload, cmdtaskbutton)
COMPONENT_TASK_BUTTON(cmdfind, cmdtaskbutton)
COMPONENT_TASK_BUTTON(cmdfirst, cmdtaskbutton)
COMPONENT_TASK_BUTTON(cmdprev, cmdtaskbutton)
COMPONENT_TASK_BUTTON(cmdnext, cmdtaskbutton)
COMPONENT_TASK_BUTTON(cmdlast, cmdtaskbutton)
COMPONENT_TASK_BUTTON(cmdexpxml, cmdtaskbutton)
COMPONENT_TASK_BUTTON(cmdexpg2b, cmdtaskbutton)
COMPONENT_TASK_BUTTON(cmdexpg2b_ie014, cmdexpg2b)
COMPONENT_TASK_BUTTON(cmdexpg2b_ie007, cmdexpg2b)
COMPONENT_TASK_BUTTON(cmdexpg2b_ie044, cmdexpg2b)
COMPONENT_TASK_BUTTON(cmdg2bmsgview, cmdtaskbutton)

#undef COMPONENT_TASK_BUTTON

/// One button of the browse toolbar.
struct browsertoolbarbutton {
    QString member;
    QString picture;
    QString task;
    QString tooltip; ///< what the button does and its key, in the user's words
    bool validateFirst = false; ///< the active control's validation runs before the task
    bool refreshAfter = false;  ///< the window's `refreshform` runs after it
};

/// A docking toolbar whose buttons send their task, by name alone, to whatever window is
/// active, when that window takes tasks; otherwise a click does nothing.
class browsertoolbar : public QToolBar, public FrameworkObject, public TreeNotes {
    Q_OBJECT
public:
    explicit browsertoolbar(QWidget *parent = nullptr);
    QObject *asObject() override { return this; }

    /// The members in toolbar order.
    static const std::vector<browsertoolbarbutton> &buttons();
    /// The action of a member (letter case ignored); null when there is none.
    QAction *member(const QString &name) const;
    /// Runs the click of a member.
    void clickMember(const QString &name);
    /// The window a click is meant for: the active sub-window of the active window's MDI area,
    /// else the active window itself; null when no window is active.
    static QWidget *activeTaskWindow();

    void notifyparent(QObject *sender, const QString &note, ParamRef para) override;
    void notifychildren(QObject *sender, const QString &note, ParamRef para) override;

protected:
    const QMetaObject *frameworkBase() const override { return &QToolBar::staticMetaObject; }
};

/// Registers the command bars, the buttons and the toolbar under their class names
/// (module "appclass"); runs once.
void registerCommandBarClasses();

} // namespace component
