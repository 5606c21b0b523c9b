#include "scripts.h"

#include "scriptbinding.h"

#include "engine/connection.h"
#include "engine/datasession.h"
#include "engine/propertybag.h"
#include "engine/runtimeerror.h"

#include <QJSEngine>

#include <algorithm>

#include <utility>

namespace shell {

namespace {

ScriptSource *&installedSource()
{
    static ScriptSource *source = nullptr;
    return source;
}

// Runs the compiled script and hands back {ok, value} or {ok: false, error}, so that a thrown
// value of any kind (not only an Error) is told apart from a returned one.
const char *const kRunner = R"((function (fn, caller) {
    try { return { ok: true, value: fn(caller) }; }
    catch (e) { return { ok: false, error: e }; }
}))";

// The code is the body of a function of `caller`; the wrapper's first line shifts the lines.
const QString kPrologue = QStringLiteral("(function (caller) {\n");
constexpr int kPrologueLines = 1;

/// A script's failure as the error report shows it: the script, its line and the message.
engine::RuntimeError scriptError(const QString &id, const QString &message, const QString &detail, int line = 0)
{
    engine::RuntimeError e(message);
    e.operation = QStringLiteral("Izvođenje spremljene skripte");
    e.object = QStringLiteral("skripta \"%1\"").arg(id);
    e.detail = detail;
    e.line = line;
    return e;
}

void reportScriptError(const QString &id, const QJSValue &error)
{
    int line = 0;
    if (error.isError()) line = std::max(0, error.property(QStringLiteral("lineNumber")).toInt() - kPrologueLines);
    const QString where = line > 0 ? QStringLiteral(" (redak %1)").arg(line) : QString();
    engine::reportRuntimeError(scriptError(id, QStringLiteral("Greška u skripti \"%1\"%2").arg(id, where), error.toString(), line));
}

bool run(const QString &id, QObject *object, engine::PropertyBag *bag, engine::DataSession &session)
{
    ScriptSource *source = installedSource();
    if (!source)
        return true;
    const engine::OperationScope operation(QStringLiteral("Skripta \"%1\"").arg(id));
    QString readError;
    const std::optional<QString> code = source->find(id, &readError);
    if (!readError.isEmpty()) {
        engine::reportRuntimeError(scriptError(id, QStringLiteral("Skripta \"%1\" nije pročitana").arg(id), readError));
        return false;
    }
    if (!code || code->trimmed().isEmpty())
        return true;

    engine::SessionGuard guard(session);
    QJSEngine js;
    ScriptBinding binding(js, session, object, bag);
    const QJSValue caller = binding.install();

    const QJSValue function = js.evaluate(kPrologue + *code + QStringLiteral("\n})"), id);
    if (function.isError() || !function.isCallable()) {
        reportScriptError(id, function.isError() ? function
                                                 : QJSValue(QStringLiteral("skripta nije ispravna")));
        return false;
    }
    const QJSValue outcome = js.evaluate(QString::fromLatin1(kRunner)).call({function, caller});
    if (!outcome.property(QStringLiteral("ok")).toBool()) {
        reportScriptError(id, outcome.property(QStringLiteral("error")));
        return false;
    }
    const QJSValue result = outcome.property(QStringLiteral("value"));
    return result.isUndefined() || result.toBool();
}

} // namespace

ConnectionScriptSource::ConnectionScriptSource(engine::Connection &connection)
    : connection_(connection)
{
}

std::optional<QString> ConnectionScriptSource::find(const QString &scriptId, QString *error)
{
    QString id = scriptId;
    QString order;
    // The catalogue gives the width of script_id (an id beyond it is cut, as the padded
    // comparison of the stored ids did) and whether rows carry the key of stored order.
    if (const auto columns = connection_.tableColumns(QStringLiteral("scripts"))) {
        for (const engine::FieldDef &f : *columns) {
            if (f.name.compare(QLatin1String("script_id"), Qt::CaseInsensitive) == 0
                && f.type == engine::Type::Character && f.width > 0)
                id.truncate(f.width);
            else if (f.name.compare(QLatin1String("uq_id"), Qt::CaseInsensitive) == 0)
                order = QStringLiteral(" ORDER BY uq_id");
        }
    }
    const auto rows = connection_.query(
        QStringLiteral("SELECT scr_code FROM scripts WHERE RTRIM(script_id) = ?") + order,
        {engine::Value::text(engine::rtrim(id))});
    if (!rows) {
        if (error)
            *error = connection_.lastError();
        return std::nullopt;
    }
    if (rows->rows.empty() || rows->rows.front().empty())
        return std::nullopt;
    return rows->rows.front().front().toText();
}

ScriptSource *setScriptSource(ScriptSource *source)
{
    return std::exchange(installedSource(), source);
}

ScriptSource *scriptSource()
{
    return installedSource();
}

QString scriptId(const QString &documentKind, const QString &operation, const QString &point)
{
    return engine::alltrim(documentKind) + QLatin1Char(';') + engine::alltrim(operation)
         + QLatin1Char(';') + point;
}

bool Runscript(const QString &scriptId, QObject *caller, engine::DataSession &session)
{
    return run(scriptId, caller, nullptr, session);
}

bool Runscript(const QString &scriptId, engine::PropertyBag &caller, engine::DataSession &session)
{
    return run(scriptId, nullptr, &caller, session);
}

} // namespace shell
