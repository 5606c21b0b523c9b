#pragma once

#include <QString>

#include <optional>

class QObject;

namespace engine {
class Connection;
class DataSession;
class PropertyBag;
} // namespace engine

namespace shell {

/// Where the stored scripts are read from, by script id.
class ScriptSource {
public:
    virtual ~ScriptSource() = default;
    /// The code stored for `scriptId`; nullopt when no row holds the id, and also when the read
    /// itself failed, which sets `error` (left untouched otherwise).
    virtual std::optional<QString> find(const QString &scriptId, QString *error = nullptr) = 0;
};

/// The scripts of table `scripts` (`script_id`, `scr_code`) of a database connection. The id
/// is cut to the width of `script_id` and compared with trailing blanks ignored; of several
/// rows with one id the first in stored order counts.
class ConnectionScriptSource : public ScriptSource {
public:
    explicit ConnectionScriptSource(engine::Connection &connection);
    std::optional<QString> find(const QString &scriptId, QString *error = nullptr) override;

private:
    engine::Connection &connection_;
};

/// Installs the source `Runscript` reads from (nullptr: none, so no script exists); returns
/// the previous one. The source must outlive its installation.
ScriptSource *setScriptSource(ScriptSource *source);
/// The installed source, or nullptr.
ScriptSource *scriptSource();

/// The script id of a point of a document's save: the document kind and the operation, each
/// trimmed, and the point ("BEFORESAVE", "AFTERSAVE", "BEFORESAVE_Z"), joined by ";".
QString scriptId(const QString &documentKind, const QString &operation, const QString &point);

/// Runs the stored script `scriptId` (JavaScript; the code is the body of a function whose one
/// parameter `caller` shows the caller's properties) in the caller's data session, which is
/// current while it runs. Besides `caller` the script reaches only `field(alias, name)`,
/// `replace(alias, name, value)` (the cursors of `session`) and `message(text)`.
/// True when there is no script, its code is blank, or it returns nothing (undefined); else
/// the truth of its result. A script that cannot be read, compiled or run to its end gives
/// false, and its error is reported once as a run-time error.
bool Runscript(const QString &scriptId, QObject *caller, engine::DataSession &session);
/// The same for a caller whose named properties are the members of a property bag.
bool Runscript(const QString &scriptId, engine::PropertyBag &caller, engine::DataSession &session);

} // namespace shell
