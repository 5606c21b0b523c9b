#pragma once

#include "engine/value.h"

#include <QList>
#include <QString>

#include <optional>

namespace engine {
class DataSession;
}

namespace forms {

class SearchHost;
class StandardForm;

/// What a member form of a formset hands over to its formset: the data wrappers, printing, the
/// data-source properties its tasks set, navigation and the release of the whole formset.
class FormsetLink {
public:
    virtual ~FormsetLink() = default;

    virtual bool saveform(const std::optional<QString> &aliases) = 0;
    virtual bool revertform(const std::optional<QString> &aliases) = 0;
    virtual bool add(const std::optional<QString> &aliases) = 0;
    virtual bool deleteform(const std::optional<QString> &aliases, const std::optional<QString> &conditions) = 0;
    virtual bool printform(const QString &printFormIds) = 0;
    /// Sets a property of the data source that serves `alias` ("ndatamanmode", "lcannavigate").
    virtual void setdatasourceprop(const QString &alias, const QString &name, const engine::Value &value) = 0;
    virtual void returnresult() = 0;
    /// Runs one of the navigation tasks "MOVEFIRST" … "MOVELAST", "FINDFIRST" … "FINDLAST".
    virtual void navigate(const QString &task) = 0;
    /// Ends the formset with all its forms.
    virtual void release() = 0;

    /// Whether several member forms may be visible at once.
    virtual bool lmultiform() const = 0;
    virtual QList<StandardForm *> forms() const = 0;
    /// Whether the formset was opened by a caller (its `Caller_id` is not empty).
    virtual bool hasCaller() const = 0;

    /// The data session the member forms work in; null: each form keeps its own.
    virtual engine::DataSession *dataSession() { return nullptr; }
    /// The name of the task the formset is running; empty while it is idle.
    virtual QString runningTask() const { return QString(); }
    /// Reads a property of the data source that serves `alias` ("ndatamanmode",
    /// "lcannavigate", with the navigation lock of the tables below it); false when unknown.
    virtual engine::Value getdatasourceprop(const QString &alias, const QString &name)
    {
        Q_UNUSED(alias);
        Q_UNUSED(name);
        return engine::Value::logical(false);
    }
    /// A member form's grid over `alias` moved to another row: the tables that follow it go
    /// to their first row.
    virtual void rowchanged(const QString &alias) { Q_UNUSED(alias); }
    /// The object that searches the formset's tables for the search dialog; null when none.
    virtual SearchHost *searchHost() { return nullptr; }
};

} // namespace forms
