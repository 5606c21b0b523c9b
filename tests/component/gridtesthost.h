#pragma once

// What the grid and view tests put around the component grid: a window at the root of the
// tree that answers the data questions with a real model and records the notes, moves, tasks
// and changed status that reach it; a cursor of places; and the mouse and keys as the user
// gives them.

#include "component/frameworkobject.h"
#include "component/model.h"
#include "component/tree.h"
#include "component/xgrdstd2.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace comptest {

inline const QString kPlaces = QStringLiteral("CA__MJESTA");
inline const QString kItems = QStringLiteral("CA__STAVKE");

/// The root of a grid's tree: its model holds the data sources CA__MJESTA and CA__STAVKE (the
/// second naming the first as its parent alias), so the navigation rule is the model's own.
class GridHost : public QWidget,
                 public component::FrameworkObject,
                 public component::TreeNotes,
                 public component::TreeStatus,
                 public component::TreeTasks,
                 public component::TreeData {
    Q_OBJECT
public:
    /// Must be made while the data session of the cursors is current.
    GridHost()
    {
        component::datasourceentry places;
        places.alias = kPlaces;
        model.adddatasource(places);
        component::datasourceentry items;
        items.alias = kItems;
        items.parentalias = kPlaces;
        model.adddatasource(items);
    }
    QObject *asObject() override { return this; }

    /// What the controller does when an alias enters edit (1) or append (2) mode, or browse (0).
    void setMode(const QString &alias, int mode)
    {
        model.setdatasourceprop(alias, QStringLiteral("datamanmode"), engine::Value::integer(mode));
        model.setdatasourceprop(alias, QStringLiteral("cannavigate"), engine::Value::logical(mode == 0));
    }

    void notifyparent(QObject *sender, const QString &note, component::ParamRef para) override
    {
        log << note;
        noteSenders.push_back(sender);
        noteParams.push_back(para);
        if (onNote) onNote(note);
    }
    void notifychildren(QObject *, const QString &, component::ParamRef) override {}
    void setupdatedstatus(bool value, QObject *sender) override
    {
        updated = value;
        statusSender = sender;
    }
    bool lupdated() const override { return updated; }
    void exectask(const QString &taskname, component::ParamRef taskparams) override
    {
        tasks << taskname;
        taskParams.push_back(taskparams);
        if (onTask) onTask();
    }
    bool movefirst(const QString &alias, bool onlyChildren) override { return record("movefirst", alias, onlyChildren); }
    bool movelast(const QString &alias, bool onlyChildren) override { return record("movelast", alias, onlyChildren); }
    bool movenext(const QString &alias, bool onlyChildren) override { return record("movenext", alias, onlyChildren); }
    bool moveprev(const QString &alias, bool onlyChildren) override { return record("moveprev", alias, onlyChildren); }
    bool moveinchildren(const QString &alias, const QString &) override { return record("moveinchildren", alias, true); }
    component::DataSourceProp getdatasourceprop(const QString &alias, const QString &property) override
    {
        return model.getdatasourceprop(alias, property);
    }

    bool record(const char *op, const QString &alias, bool onlyChildren)
    {
        log << QStringLiteral("%1 %2%3").arg(QLatin1String(op), alias, onlyChildren ? QStringLiteral(" children") : QString());
        return true;
    }

    component::xdestd2 model;
    QStringList log; ///< notes and moves in the order they arrived
    std::vector<QObject *> noteSenders;
    std::vector<component::ParamRef> noteParams;
    std::function<void(const QString &)> onNote; ///< runs while a note is being received
    QStringList tasks;
    std::vector<component::ParamRef> taskParams;
    std::function<void()> onTask; ///< runs while a task is being received
    bool updated = false;
    QObject *statusSender = nullptr;

protected:
    const QMetaObject *frameworkBase() const override { return &QWidget::staticMetaObject; }
};

/// A window that takes tasks and offers `refreshform`, logging both.
class TaskWindow : public QWidget, public component::FrameworkObject, public component::TreeTasks {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QObject *asObject() override { return this; }
    void exectask(const QString &taskname, component::ParamRef taskparams) override
    {
        log << taskname;
        params.push_back(taskparams);
    }
    Q_INVOKABLE void refreshform() { log << QStringLiteral("refreshform"); }
    QStringList log;
    std::vector<component::ParamRef> params;

protected:
    const QMetaObject *frameworkBase() const override { return &QWidget::staticMetaObject; }
};

/// A text box whose validation is logged into its window's log.
class ValidatingBox : public QLineEdit {
    Q_OBJECT
public:
    ValidatingBox(QStringList *log, QWidget *parent) : QLineEdit(parent), log_(log) {}
    Q_INVOKABLE void Valid() { *log_ << QStringLiteral("Valid ") + text(); }

private:
    QStringList *log_;
};

/// Opens "ca__mjesta" in `session`: uq_id, cguid, naziv, aktivan, napomena, with three rows
/// (Zagreb, Čakovec not active, Split), the pointer on the first.
inline engine::Cursor *createPlaces(engine::DataSession &session)
{
    engine::Cursor *places = session.create(QStringLiteral("ca__mjesta"),
                                            QStringLiteral("uq_id I, cguid C(32), naziv C(30), aktivan L, napomena M"));
    const char *names[] = {"Zagreb", "Čakovec", "Split"};
    for (int i = 0; i < 3; ++i) {
        places->append();
        places->replace(QStringLiteral("uq_id"), engine::Value::integer(i + 1));
        places->replace(QStringLiteral("cguid"), engine::Value::text(QStringLiteral("G%1").arg(i + 1)));
        places->replace(QStringLiteral("naziv"), engine::Value::text(QString::fromUtf8(names[i])));
        places->replace(QStringLiteral("aktivan"), engine::Value::logical(i != 1));
    }
    places->goTop();
    return places;
}

/// A data session made current, holding the cursor of places.
struct PlacesSession {
    engine::DataSession session;
    engine::SessionGuard guard{session};
    engine::Cursor *places = createPlaces(session);
};

/// One column of a hand-written grid configuration.
inline component::columnconfig column(const QString &name, const QString &field, const QString &caption,
                                      const QString &ctrlClass = QStringLiteral("xtxtgridview2"), bool visible = true,
                                      int width = 90)
{
    component::columnconfig c;
    c.name = name;
    c.ControlSource = QStringLiteral("ca__mjesta.") + field;
    c.Bound = true;
    c.Sparse = false;
    c.Visible = visible;
    c.Width = width;
    c.ReadOnly = true;
    c.ctrl.cls = ctrlClass;
    c.hdr.Caption = caption;
    c.hdr.BackColor = 16777215;
    return c;
}

/// The grid configuration of the places cursor: uq_id (hidden), naziv, aktivan, napomena.
inline component::GridConfigRef placesConfig()
{
    auto config = std::make_shared<component::gridconfigdata>();
    config->RecordSource = kPlaces;
    config->Columns.set(QStringLiteral("column1"), column(QStringLiteral("column1"), QStringLiteral("uq_id"), QStringLiteral("uq_id"),
                                                          QStringLiteral("xtxtgridview2"), false));
    config->Columns.set(QStringLiteral("column3"), column(QStringLiteral("column3"), QStringLiteral("naziv"), QStringLiteral("Naziv")));
    config->Columns.set(QStringLiteral("column4"),
                        column(QStringLiteral("column4"), QStringLiteral("aktivan"), QStringLiteral("Aktivan"), QStringLiteral("xchkgridview2")));
    config->Columns.set(QStringLiteral("column5"),
                        column(QStringLiteral("column5"), QStringLiteral("napomena"), QStringLiteral("Napomena"), QStringLiteral("xedtgridview2")));
    return config;
}

/// The entries of a log joined by commas, as gtest prints them readably.
inline std::string joined(const QStringList &log) { return log.join(QLatin1Char(',')).toStdString(); }

/// A left click at a point of a widget, as the mouse gives it.
inline void clickAt(QWidget *target, const QPoint &at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

/// A left click on a cell of a view (row and logical column).
inline void clickCell(QTableView &view, int row, int column)
{
    clickAt(view.viewport(), view.visualRect(view.model()->index(row, column)).center());
}

/// A left click in the middle of a widget.
inline void clickWidget(QWidget *widget) { clickAt(widget, widget->rect().center()); }

/// Drags a header section (by display position) with the mouse onto another display position.
inline void dragSection(QTableView &view, int fromVisual, int toVisual)
{
    QHeaderView *h = view.horizontalHeader();
    QWidget *vp = h->viewport();
    auto at = [&](int visual, int dx) {
        const int logical = h->logicalIndex(visual);
        return QPoint(h->sectionViewportPosition(logical) + dx, h->height() / 2);
    };
    const QPoint start = at(fromVisual, h->sectionSize(h->logicalIndex(fromVisual)) / 2);
    const QPoint end = at(toVisual, 2);
    QMouseEvent press(QEvent::MouseButtonPress, start, vp->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    for (int step = 1; step <= 4; ++step) {
        const QPoint p = start + (end - start) * step / 4;
        QMouseEvent move(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, end, vp->mapToGlobal(end), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &release);
}

/// A key press (and release) on a widget.
inline void pressKey(QWidget *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

} // namespace comptest
