#pragma once

#include "engine/lifetime.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace engine {
class Cursor;
class DataSession;
} // namespace engine

namespace forms {

/// The type-ahead search of a grid cell (`xtxtsearchgrid`): keys typed in quick succession
/// build a search text, and the grid's record source moves to the first row whose column field
/// (or whose key in the index tag named like that field) begins with it. A pause longer than
/// `ntimeout` seconds starts a new search text.
class TypeAheadSearch {
public:
    using Clock = std::function<QDateTime()>;

    /// `clock` gives the current time (by default the system clock).
    explicit TypeAheadSearch(Clock clock = {});
    /// Replaces the clock the pauses are measured by.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    /// The record source: the cursor of `alias` in `session` (it must outlive the search).
    void setRecordSource(engine::DataSession *session, const QString &alias);
    /// The column's control source ("alias.field" or "field"); the field is the part after
    /// the last ".".
    void setControlSource(const QString &controlSource);
    QString field() const { return field_; }

    QString csearchstring() const { return search_; }
    QString ctag() const { return tag_; }
    void setCtag(const QString &tag) { tag_ = tag; }
    double ntimeout() const { return timeout_; }
    void setNtimeout(double seconds) { timeout_ = seconds; }
    /// The time of the last accepted key, in whole seconds.
    QDateTime tlastpress() const { return lastPress_; }

    /// Takes a key code; true when the key was used (the cell must not receive it). Printable
    /// characters extend the search text and search, Backspace shortens it, Delete empties it;
    /// any other key empties it and is not used.
    bool handlekey(int keyCode);
    /// Moves the record source to the first row matching the search text; when none matches it
    /// stays on the row it was on. The selected alias of the session is kept.
    void search();
    /// Uses the index tag named like the column's field when the record source has one.
    void settag();
    /// The cell received the focus: the pause is measured from now.
    void touch();

private:
    engine::Cursor *cursor() const;
    QDateTime now() const;

    Clock clock_;
    engine::Watch<engine::DataSession> session_;
    QString alias_;
    QString field_;
    QString search_;
    QString tag_;
    double timeout_ = 1.5;
    QDateTime lastPress_;
};

} // namespace forms
