#pragma once

#include "cursor.h"
#include "fielddef.h"
#include "lifetime.h"
#include "value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace engine {

/// Settings that every window and service applies to its own data session.
struct SessionSettings {
    QChar decimalPoint = QLatin1Char(',');
    QChar thousandsSeparator = QLatin1Char('.');
    QString dateFormat = QStringLiteral("dd.MM.yyyy"); ///< day.month.four-digit year
    bool deletedHidden = true;                         ///< deleted rows are hidden from navigation
    Exactness exact = Exactness::Off;                  ///< "=" on texts is a prefix test
    bool exclusiveUse = false;                         ///< tables are used shared
};

/// The open cursors of one window, formset, component or service, by alias (letter case
/// ignored), with one selected alias and the session's settings. Its cursors close with it.
class DataSession {
public:
    DataSession();
    ~DataSession();
    DataSession(const DataSession &) = delete;
    DataSession &operator=(const DataSession &) = delete;

    /// The session of code that runs outside any window or service.
    static DataSession &defaultSession();
    /// The session made current by the innermost live SessionGuard (else the default one).
    static DataSession &current();
    bool isCurrent() const { return &current() == this; }

    /// Ends when the session is destroyed: hold it elsewhere as a `Watch<DataSession>`.
    const Lifetime &lifetime() const { return lifetime_; }

    SessionSettings &settings() { return settings_; }
    const SessionSettings &settings() const { return settings_; }

    /// Opens a new empty cursor under `alias` (closing a cursor open under it) and selects it.
    /// Null for an empty alias.
    Cursor *create(const QString &alias, std::vector<FieldDef> fields);
    /// The same from a field list text; null with `error` set when the list is malformed.
    Cursor *create(const QString &alias, const QString &fieldList, QString *error = nullptr);

    /// The cursor open under `alias`; null when none is.
    Cursor *cursor(const QString &alias) const;
    bool isOpen(const QString &alias) const { return cursor(alias) != nullptr; }
    /// Closes the cursor of `alias`; false when none is open. A selected alias is deselected.
    bool close(const QString &alias);
    void closeAll();
    /// Aliases in the order they were opened.
    QStringList aliases() const;

    /// Selects an open alias (an empty text selects none); false when it is not open.
    bool select(const QString &alias);
    /// The selected alias as it was opened; empty when none is selected.
    QString selectedAlias() const;
    Cursor *selected() const;

private:
    friend class SessionGuard;
    static DataSession *current_;

    Lifetime lifetime_;
    SessionSettings settings_;
    std::vector<std::unique_ptr<Cursor>> cursors_;
    QHash<QString, Cursor *> byAlias_; // key: upper-case alias
    Cursor *selected_ = nullptr;
};

/// Makes a data session current for a scope (optionally selecting an alias and setting its
/// order); on scope exit the previous current session, the session's selected alias and the
/// cursor's order come back.
class SessionGuard {
public:
    explicit SessionGuard(DataSession &session);
    SessionGuard(DataSession &session, const QString &alias, const std::optional<QString> &order = std::nullopt);
    ~SessionGuard();
    SessionGuard(const SessionGuard &) = delete;
    SessionGuard &operator=(const SessionGuard &) = delete;

    /// False when the alias was not open or the order is not one of its tags.
    bool ok() const { return ok_; }

private:
    Watch<DataSession> session_;
    Watch<DataSession> previous_;
    Watch<Cursor> previousSelected_;
    Watch<Cursor> orderCursor_;
    QString previousOrder_;
    bool ok_ = true;
};

} // namespace engine
