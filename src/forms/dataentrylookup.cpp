/*
 * Keeps a process-wide table of window openers under normalised names, plus one opener for
 * component lookups, and turns a lookup row into an opened object. Both stores have to be filled
 * before a box asks; openBoxLookup then takes the window path when the row names a window and the
 * component path otherwise. Two helpers build and read the two-row array in which a record travels
 * back to the box.
 */
#include "dataentrylookup.h"

#include "engine/runtimeerror.h"

#include <QHash>
#include <QSet>

namespace forms {

namespace {
// A function-local static is built on first use, so an opener may be registered during static
// initialisation, whatever the order of the source files.
QHash<QString, LookupWindowOpener> &openers()
{
    static QHash<QString, LookupWindowOpener> registry; // key: trimmed upper-case name
    return registry;
}
QString key(const QString &name) { return name.trimmed().toUpper(); }
} // namespace

engine::Array emptyLookupResult()
{
    engine::Array result = engine::Array::twoDim(2, 1);
    result.at(0, 0) = engine::Value::text(QString());
    result.at(1, 0) = engine::Value::text(QString());
    return result;
}

std::optional<engine::Value> lookupResultValue(const engine::Array &result, const QString &name)
{
    // An array without a value row counts as having no such column, which keeps the read of row 1
    // below in range.
    if (result.rows() < 2) return std::nullopt;
    const QString wanted = name.trimmed();
    for (int col = 0; col < result.cols(); ++col)
        if (result.at(0, col).toText().trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return result.at(1, col);
    return std::nullopt;
}

void registerLookupWindow(const QString &formsetName, LookupWindowOpener opener)
{
    if (opener)
        openers().insert(key(formsetName), std::move(opener));
    else
        openers().remove(key(formsetName));
}

QObject *openLookupWindow(const QString &formsetName, const std::vector<ParamRow> &ctrlArray)
{
    if (formsetName.trimmed().isEmpty()) return nullptr; // a row that names no window
    const auto it = openers().constFind(key(formsetName));
    if (it == openers().constEnd()) {
        // The configuration names a window the program does not have: the box then has no
        // lookup. Said once per name, not at every check and every F5 of every box.
        static QSet<QString> reported;
        if (!reported.contains(key(formsetName))) {
            reported.insert(key(formsetName));
            engine::reportRuntimeError(QStringLiteral("Prozor šifrarnika \"%1\" ne postoji.").arg(formsetName.trimmed()));
        }
        return nullptr;
    }
    return (*it)(ctrlArray);
}

bool hasLookupWindow(const QString &formsetName)
{
    return !formsetName.trimmed().isEmpty() && openers().contains(key(formsetName));
}

namespace {
ComponentLookupOpener &componentOpener()
{
    static ComponentLookupOpener opener;
    return opener;
}
} // namespace

void setComponentLookupOpener(ComponentLookupOpener opener) { componentOpener() = std::move(opener); }

QObject *openBoxLookup(const QString &lookupId, const QString &formsetName, const std::vector<ParamRow> &ctrlArray)
{
    if (!formsetName.trimmed().isEmpty()) return openLookupWindow(formsetName, ctrlArray);
    // Calling an empty std::function would throw std::bad_function_call, so a program without an
    // installed component opener gets null here.
    return componentOpener() ? componentOpener()(lookupId, ctrlArray) : nullptr;
}

} // namespace forms
