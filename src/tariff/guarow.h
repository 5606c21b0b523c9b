#pragma once

#include "engine/fielddef.h"

#include <QString>

#include <vector>

namespace engine {
class Cursor;
class DataSession;
} // namespace engine

namespace tariff {

/// The field list of a guarantee-calculation row (one tariff line of a goods item with its
/// possible customs debt) as the embedded list of the item keeps it, in its stored order: the
/// 18 fields of the calculator plus `rbr_im`, the item's number on the guarantee print-out.
const QString &guaranteeRowFields();
/// The same as field definitions.
const std::vector<engine::FieldDef> &guaranteeRowDefs();
/// Creates (or empties, when it is open) a cursor of that layout under `alias` in the session;
/// null, with `error` set, when it cannot be made.
engine::Cursor *createGuaranteeRowCursor(engine::DataSession &session, const QString &alias, QString *error = nullptr);

} // namespace tariff
