/*
 * Feeds the grid and search code with fixed answers and with input events. GridFormset logs row
 * changes and property writes as strings, accepts the form operations without doing anything, and
 * runs its searches on a cursor of the session it was given. A search needs its mode, field and
 * value set first; finddata then looks for the first match and findnextdata goes on from the
 * cursor's row with the same settings. The free functions send press and release events directly
 * to a widget, so their handlers have run when the call returns.
 */
#pragma once

// A formset stand-in for the grid and search dialog tests: it records what the grids hand
// over (row changes, data-source properties) and searches a real cursor by prefix, as the
// data formset does in its "PART" mode.

#include "forms/formsetlink.h"
#include "forms/searchdialog.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QTableView>

class GridFormset : public forms::FormsetLink, public forms::SearchHost {
public:
    // The session is held by reference and must outlive this object.
    explicit GridFormset(engine::DataSession &session) : session_(session) {}

    // Entries stand in call order, as "alias.name=value" for a property and "rowchanged:alias" for
    // a change of row.
    QStringList log;
    bool canNavigate = true;
    QString searchmode, searchfld;
    engine::Value searchval;
    // Counts searches that are refused or find nothing as well.
    int finds = 0;

    // --- member-form link -------------------------------------------------------------------
    bool saveform(const std::optional<QString> &) override { return true; }
    bool revertform(const std::optional<QString> &) override { return true; }
    bool add(const std::optional<QString> &) override { return true; }
    bool deleteform(const std::optional<QString> &, const std::optional<QString> &) override { return true; }
    bool printform(const QString &) override { return true; }
    void setdatasourceprop(const QString &alias, const QString &name, const engine::Value &v) override
    {
        log << QStringLiteral("%1.%2=%3").arg(alias, name, engine::valueText(v));
    }
    engine::Value getdatasourceprop(const QString &, const QString &name) override
    {
        // The name is compared in capitals, so its letter case does not matter; other names are
        // answered with integer 0.
        return name.toUpper() == QLatin1String("LCANNAVIGATE") ? engine::Value::logical(canNavigate)
                                                               : engine::Value::integer(0);
    }
    void rowchanged(const QString &alias) override { log << QStringLiteral("rowchanged:") + alias; }
    void returnresult() override {}
    void navigate(const QString &task) override
    {
        // No alias goes along, so the search falls back on the one named last.
        if (task == QLatin1String("FINDNEXT")) findnextdata(std::nullopt);
    }
    void release() override {}
    bool lmultiform() const override { return true; }
    QList<forms::StandardForm *> forms() const override { return {}; }
    bool hasCaller() const override { return false; }

    // --- search -------------------------------------------------------------------------------
    void setSearchmode(const QString &mode) override { searchmode = mode; }
    void setSearchfld(const QString &field) override { searchfld = field; }
    void setSearchval(const engine::Value &value) override { searchval = value; }
    bool finddata(const std::optional<QString> &alias) override { return find(alias, false); }
    bool findnextdata(const std::optional<QString> &alias) override { return find(alias, true); }

    QString lastAlias;

private:
    bool find(const std::optional<QString> &alias, bool next)
    {
        ++finds;
        if (alias) lastAlias = *alias;
        engine::Cursor *c = session_.cursor(lastAlias);
        if (!c || searchmode != QLatin1String("PART")) return false;
        // "dfs_head.opis" gives "opis". Without a dot indexOf returns -1, and mid(0) keeps the
        // whole name.
        const int field = c->fieldIndex(searchfld.mid(searchfld.indexOf(QLatin1Char('.')) + 1));
        const QString wanted = searchval.toText();
        // A first search considers visible rows from the top; a next search passes over them up to
        // and including the current one, so the row just found is not found again.
        bool past = !next;
        const int start = c->eof() ? 0 : c->recno();
        for (int recno : c->visibleRows()) {
            if (!past) {
                past = recno == start;
                continue;
            }
            // The comparison minds letter case, and an empty search text matches the first row
            // considered.
            if (c->valueAt(recno, field).toText().startsWith(wanted)) return c->goTo(recno);
        }
        // A failed first search leaves the cursor past its last row; a failed next search leaves
        // it where it was.
        if (!next && c->goBottom()) c->skip(1);
        return false;
    }
    engine::DataSession &session_;
};

/// A left click on a cell of a view, as the mouse gives it.
inline void clickCell(QTableView &view, int row, int column)
{
    // visualRect is in viewport coordinates, which is why the events go to the viewport and not to
    // the view.
    const QPoint at = view.visualRect(view.model()->index(row, column)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &release);
}

/// A left click on the header of a logical column.
inline void clickHeader(QTableView &view, int column)
{
    QHeaderView *h = view.horizontalHeader();
    // The position is looked up by logical index, so a dragged column is still hit. A section at
    // 100 that is 80 wide is clicked at 140.
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, h->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, h->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &release);
}

/// A key press (and release) on a widget; `text` is what the key types.
inline void pressKey(QWidget *target, int key, const QString &text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

/// Types a text, one key per character.
inline void typeText(QWidget *target, const QString &text)
{
    // Key codes of letters are those of the capitals: "d" is sent as key D with the text "d".
    for (QChar ch : text) pressKey(target, ch.toUpper().unicode(), QString(ch));
}
