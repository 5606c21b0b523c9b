#pragma once

#include "formproperties.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace forms {

/// One row of a name/value start or settings array: a value or an object reference.
struct ParamRow {
    QString name;
    engine::Value value = engine::Value::text(QString());
    QObject *object = nullptr; ///< when set, the row holds this object instead of `value`
};

/// A control array of `rows` rows with empty names (callers prepare 20 and fill some).
std::vector<ParamRow> controlArray(int rows = 20);
/// Sets the first row with an empty name; false when none is left.
bool setControlRow(std::vector<ParamRow> &array, const QString &name, const engine::Value &value);
bool setControlRow(std::vector<ParamRow> &array, const QString &name, QObject *object);

/// The stored data (an INI string) of a lookup template by its name; nullopt when there is none.
using TemplateReader = std::function<std::optional<QString>(const QString &templateName)>;

/// Reads table `looktmpl` of the run's database through DBOpenAlias in the current data session:
/// the first row whose trimmed `templatename` equals the name exactly (letter case counts, the
/// name untrimmed). The selected alias is selected again afterwards.
std::optional<QString> readLookTemplate(const QString &templateName);

/// Applies a name/value array as properties, rows in order: a row named "TEMPLATE" (any case)
/// is replaced, at its place, by the entries of that lookup template, which may name further
/// templates; a template already being applied adds nothing (no endless expansion); any other
/// row with a name sets the property of that name, adding it; rows without a name are skipped.
void parseparam(Properties &target, const std::vector<ParamRow> &rows,
                const TemplateReader &templates = readLookTemplate);

} // namespace forms
