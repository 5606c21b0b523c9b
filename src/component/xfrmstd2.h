#pragma once

#include "engine/lifetime.h"

#include "controllerbase.h"

#include <QWidget>

#include <memory>

class QKeyEvent;

namespace component {

/// The controller window of a component: it holds the component's model (child "model") and
/// view (child "view"), runs the named tasks one at a time and reports each to its caller,
/// sees every key first (the key map), marks its caption "* " while changes are pending and
/// then refuses its close box, and keeps inside the application's work area.
///
/// DELETE asks the user before it runs; Esc with pending changes asks whether to save, discard
/// or stay; before SAVE, NEW, EDIT, DELETE and REVERT the focused control is validated (its
/// `Valid`), so a value typed but not yet confirmed is saved or refused with the rest.
///
/// The window deletes itself once it has closed; its view, its model and whatever else it
/// holds go before its data session.
class xfrmstd2 : public QWidget, public ControllerBase, public TreeUnique {
    Q_OBJECT
    Q_PROPERTY(bool lupdated READ lupdated WRITE setLupdated)
    Q_PROPERTY(bool lintask READ lintask)
    Q_PROPERTY(QString ccurrenttaskname READ ccurrenttaskname)
    Q_PROPERTY(QString collabmode MEMBER collabmode)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
public:
    explicit xfrmstd2(QWidget *parent = nullptr);
    ~xfrmstd2() override;
    QObject *asObject() override { return this; }

    /// Collaboration mode given by the opener; "L": the window serves a lookup.
    QString collabmode;

    QString caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }
    /// Puts "* " before the caption when changes begin, takes it away when they end, and
    /// enables the window on true.
    void setLupdated(bool value) override;

    engine::DataSession &datasession() override;
    bool canholdchildren() const override { return true; }
    /// Takes the model as its child "model".
    void setmodel(xdestd2 *model) override;

    void taskdispatch(const QString &taskname, ParamRef &taskparams) override;
    /// The reports of the externals: after a SAVE of "new", "edit" or "delete" the window
    /// reloads and stands on the saved row; after their DELETE it steps one row back,
    /// reloads and stands on that row.
    void callback(ParamRef callbackparams) override;
    /// Without an object: every link, then the controls on the window; with one: the links
    /// to it.
    bool releaselinkedobject(QObject *object = nullptr) override;
    /// The model's answer; false when there is no model.
    bool chkisunique(const ParamObject &searchparams) override;

    /// Whether every control below `object` (default: the window) that carries the setting
    /// holds true, walking depth first and stopping at the first false.
    bool chkstatus(const QString &name, QObject *object = nullptr);
    /// Through the "printman" external, else in place between the print hooks.
    virtual bool printform(const QString &alias, ParamRef taskparams);
    /// Through the "export" data component: asks for a file and writes the current object's
    /// XML there. False, and the user is told, when there is no current row, the data
    /// component found no such object or the file could not be written; true otherwise (also
    /// without an "export" component or when the user chose no file).
    virtual bool exportform(const QString &alias, ParamRef taskparams);
    /// Refreshes the page frames on the window and the window, screen updates held. Invokable,
    /// so the toolbar can refresh whatever window is active after a move.
    Q_INVOKABLE bool refreshform();
    /// Does nothing: a lookup's result goes back through SELECTIONDONE and the report.
    virtual void returnresult() {}
    /// Hands Top, Left, Height, Width and Visible to the user-profile store.
    virtual void savesettings();
    /// What runs when the window goes: `savesettings`, then the release of the links. Once.
    virtual void Destroy();
    /// The key map; answers whether the key was consumed (never, here: the key still reaches
    /// the focused control). Subclasses consume their own keys and pass the rest here.
    virtual bool KeyPress(QKeyEvent *event);

protected:
    virtual bool beforeprint(const QString &) { return true; }
    /// The in-place print: shows "Ispis nije implementiran" for a second and fails.
    virtual bool dataprint(const QString &alias, ParamRef taskparams);
    virtual void afterprint(const QString &, bool) {}
    virtual bool beforerefresh() { return true; }
    virtual void afterrefresh() {}

    /// The save-file question of an export: the chosen file, or empty when the user cancelled
    /// or would not replace an existing file.
    virtual QString exportfilename();
    /// The save-file dialog of an export (prompt, proposed name "C0015B", extension "xml"):
    /// the chosen file, empty when cancelled.
    virtual QString savefiledialog();
    /// Esc with pending changes: save, discard or stay. True when the window may close: after
    /// a successful save, reported to the caller as SAVE, and after a discard, whatever the
    /// revert answered.
    virtual bool confirmexit();

    /// After a save the database refused (a row another user changed or deleted meanwhile, a
    /// value the table does not take): tells the user that nothing was saved and that the
    /// changes are still in the window. A refusal by a control or a hook is not told here.
    void tellrefusedsave(const QString &alias);

    bool validatecontrols() override { return chkstatus(QStringLiteral("valueisvalid"), this); }
    /// The controls drop the state of the row they showed (their changed marks and colours;
    /// the window keeps its own) and the window is refreshed, so they show the current row.
    void showrow() override;
    void preparetask(const QString &taskname) override;
    bool isinteractive() const override { return true; }
    bool confirmdelete() override;
    void aftertask(const QString &taskname) override;

    /// Gives the window a data session of its own (application controllers do so).
    void setPrivateDataSession();

    /// The key preview: a key press for this window or a control in it goes to `KeyPress`.
    bool eventFilter(QObject *watched, QEvent *event) override;
    friend class KeyPreview;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    const QMetaObject *frameworkBase() const override { return &QWidget::staticMetaObject; }

private:
    std::unique_ptr<engine::DataSession> ownSession_;
    engine::Watch<engine::DataSession> session_;
    bool exitRequested_ = false;
    bool closing_ = false;
    bool destroyed_ = false;
};

/// The dialog controller: a controller window whose caller reads the answers from
/// `retvalobject`, its own empty object unless the caller hands one in its parameters.
class xfrmstddlg2 : public xfrmstd2 {
    Q_OBJECT
public:
    explicit xfrmstddlg2(QWidget *parent = nullptr);
    /// Creates `retvalobject` empty, then the controller's creation.
    void Init(const ParamObject *params = nullptr) override;
    ParamRef retvalobject() const { return objectProperty(QStringLiteral("retvalobject")); }
};

} // namespace component
