/*
 * Widgets and one plain object implement the tree interfaces and keep what reaches them in public
 * fields, so a test builds a small tree, drives it and then reads the fields. Status changes start
 * at a text box, which tells its tree parent; a controller at the top takes notes, tasks and moves
 * and answers them with preset values. The recorders keep the notes coming down, and the decorated
 * page hands notes and status to a decorator, naming itself as the owner. The fields are not reset
 * between calls, so a test that needs a fresh count clears them itself.
 */
#pragma once

// Stand-ins for the objects around the tree classes in their tests: a controller at the root
// that records what reaches it, bound controls, and recorders of notes and refreshes.

#include "component/frameworkobject.h"
#include "component/mvcdecorator2.h"
#include "component/tree.h"

#include <QLineEdit>
#include <QTableView>
#include <QWidget>

#include <vector>

namespace comptest {

/// The root of a tree: takes every request the tree classes forward and records it.
class FakeController : public QWidget,
                       public component::FrameworkObject,
                       public component::TreeNotes,
                       public component::TreeStatus,
                       public component::TreeLinks,
                       public component::TreeTasks,
                       public component::TreeData,
                       public component::TreeUnique {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QObject *asObject() override { return this; }

    // Keeps the sender as a bare pointer: compare it with a live object, but do not follow it once
    // the sender may be deleted. The parameters are not recorded.
    void notifyparent(QObject *sender, const QString &note, component::ParamRef) override { notes.push_back({sender, note}); }
    // Notes on their way down are dropped here, neither recorded nor passed on; a test that wants
    // to see them puts a Recorder or a NoteRecorder in the tree.
    void notifychildren(QObject *, const QString &, component::ParamRef) override {}
    void setupdatedstatus(bool value, QObject *sender) override
    {
        // Only the latest status and its sender are kept; an earlier pair is overwritten.
        updated = value;
        statusSender = sender;
    }
    bool lupdated() const override { return updated; }
    component::LinkedObjects &linkedobjects() override { return links; }
    // Agrees to each release but leaves links as it is, so an entry stays until a test removes it.
    bool releaselinkedobject(QObject *) override { return true; }
    void exectask(const QString &taskname, component::ParamRef taskparams) override
    {
        // A second task replaces the first together with its parameters, so a test checks after
        // each one.
        task = taskname;
        params = taskparams;
    }
    // The flag is not recorded: movefirst on the alias "ca" leaves "movefirst:ca" in moves whether
    // it was true or false.
    bool movefirst(const QString &alias, bool) override { return record("movefirst", alias); }
    bool movelast(const QString &alias, bool) override { return record("movelast", alias); }
    bool movenext(const QString &alias, bool) override { return record("movenext", alias); }
    bool moveprev(const QString &alias, bool) override { return record("moveprev", alias); }
    bool moveinchildren(const QString &alias, const QString &) override { return record("moveinchildren", alias); }
    // Answers with the name of the property as text, so a caller that asks for "Filter" gets
    // "Filter" back and the test can tell which property was asked for. The entry in moves holds
    // only the alias.
    component::DataSourceProp getdatasourceprop(const QString &alias, const QString &property) override
    {
        record("getdatasourceprop", alias);
        return engine::Value::text(property);
    }
    // The test chooses the answer beforehand through unique; the object to be checked is not
    // looked at.
    bool chkisunique(const component::ParamObject &) override { return unique; }

    // Adds one "operation:alias" entry and returns true, which is why the move methods above
    // report success whatever the alias.
    bool record(const char *op, const QString &alias)
    {
        moves.push_back(QString::fromLatin1(op) + QLatin1Char(':') + alias);
        return true;
    }

    struct Note {
        QObject *sender;
        QString note;
    };
    std::vector<Note> notes;
    bool updated = false;
    QObject *statusSender = nullptr;
    QString task;
    component::ParamRef params;
    // Moves and property requests share this list in the order of the calls.
    QStringList moves;
    bool unique = true;
    component::LinkedObjects links;

protected:
    const QMetaObject *frameworkBase() const override { return &QWidget::staticMetaObject; }
};

/// A grid bound to a cursor by its record source.
class FakeGrid : public QTableView, public component::FrameworkObject {
    Q_OBJECT
    Q_PROPERTY(QString RecordSource MEMBER recordSource)
public:
    using QTableView::QTableView;
    QObject *asObject() override { return this; }
    // A MEMBER property: setProperty("RecordSource", ...) writes straight into this field, with no
    // setter and no signal.
    QString recordSource;

protected:
    // The meta object of the Qt base and not of the fake itself, so RecordSource counts as
    // declared above it.
    const QMetaObject *frameworkBase() const override { return &QTableView::staticMetaObject; }
};

/// A text box bound to a field by its control source; it raises the changed status.
class FakeTextBox : public QLineEdit, public component::FrameworkObject, public component::TreeStatus {
    Q_OBJECT
    Q_PROPERTY(QString ControlSource MEMBER controlSource)
public:
    using QLineEdit::QLineEdit;
    QObject *asObject() override { return this; }
    QString controlSource;
    bool updated = false;

    /// What a field control does when the user changes it.
    void userChanged()
    {
        // The parent is told before the box sets its own flag, so a parent that asks lupdated()
        // during the call still gets the old value. Without a parent that takes part in TreeStatus
        // only the flag changes.
        if (auto *p = component::treeAs<component::TreeStatus>(component::treeParent(this))) p->setupdatedstatus(true, this);
        updated = true;
    }
    // Sets the flag without telling the parent, so a status sent down to the box does not climb up
    // again.
    void setupdatedstatus(bool value, QObject *) override { updated = value; }
    bool lupdated() const override { return updated; }

protected:
    const QMetaObject *frameworkBase() const override { return &QLineEdit::staticMetaObject; }
};

/// Records the notes that reach it and the refreshes asked of it; also a linked component
/// that counts its releases.
class Recorder : public QWidget,
                 public component::FrameworkObject,
                 public component::TreeNotes,
                 public component::TreeRefresh,
                 public component::TreeLinks {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QObject *asObject() override { return this; }
    void notifyparent(QObject *, const QString &, component::ParamRef) override {}
    void notifychildren(QObject *, const QString &note, component::ParamRef) override { notes << note; }
    void Refresh() override { ++refreshes; }
    component::LinkedObjects &linkedobjects() override { return links; }
    bool releaselinkedobject(QObject *object) override
    {
        // Counts only the calls made with a null object; a call that names an object is agreed to
        // but leaves the count alone.
        if (!object) ++releases;
        return true;
    }

    QStringList notes;
    int refreshes = 0;
    int releases = 0;
    component::LinkedObjects links;

protected:
    const QMetaObject *frameworkBase() const override { return &QWidget::staticMetaObject; }
};

/// A non-visual member object that records the notes reaching it.
class NoteRecorder : public QObject, public component::FrameworkObject, public component::TreeNotes {
    Q_OBJECT
public:
    using QObject::QObject;
    QObject *asObject() override { return this; }
    void notifyparent(QObject *, const QString &, component::ParamRef) override {}
    void notifychildren(QObject *, const QString &note, component::ParamRef) override { notes << note; }
    QStringList notes;

protected:
    const QMetaObject *frameworkBase() const override { return &QObject::staticMetaObject; }
};

/// A page of another base that takes part in the tree through a decorator.
class DecoratedPage : public QWidget,
                      public component::FrameworkObject,
                      public component::TreeNotes,
                      public component::TreeStatus {
    Q_OBJECT
    Q_PROPERTY(bool lupdated READ lupdated WRITE setLupdated)
public:
    // The forwarding methods below use the decorator without a null check, so it has to exist from
    // construction on.
    explicit DecoratedPage(QWidget *parent = nullptr) : QWidget(parent) { fndecorator = new component::mvcdecorator2(this); }
    QObject *asObject() override { return this; }

    void notifyparent(QObject *sender, const QString &note, component::ParamRef para) override
    {
        // The page goes first as the decorated object and the original sender second, so the
        // decorator can tell the two apart.
        fndecorator->notifyparent(this, sender, note, para);
    }
    void notifychildren(QObject *sender, const QString &note, component::ParamRef para) override
    {
        fndecorator->notifychildren(this, sender, note, para);
    }
    // Does not touch updated_ itself: the flag changes only through setLupdated, which is also the
    // WRITE side of the lupdated property.
    void setupdatedstatus(bool value, QObject *sender) override { fndecorator->setupdatedstatus(this, value, sender); }
    bool lupdated() const override { return updated_; }
    void setLupdated(bool v) { updated_ = v; }
    // Keeps the colour for the test to read and reports success; nothing is painted with it.
    bool setTextColor(const QColor &c) override
    {
        color = c;
        return true;
    }

    component::mvcdecorator2 *fndecorator = nullptr;
    QColor color;

protected:
    const QMetaObject *frameworkBase() const override { return &QWidget::staticMetaObject; }

private:
    bool updated_ = false;
};

} // namespace comptest
