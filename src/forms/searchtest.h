#pragma once

#include "formproperties.h"

#include "engine/array.h"
#include "engine/cursorfeed.h"

#include <QString>

#include <functional>
#include <optional>

namespace engine {
class Cursor;
}

namespace forms {

/// Whether a row (by record number) of the searched cursor matches a search.
using RowTest = std::function<bool(int recno)>;

/// The test a data formset's search applies to each row of `c`, by the search settings in
/// `props` ("searchmode" "EXP", "FLD" or "PART", "searchfld", "searchval", "searchexp"); none
/// when the mode is unknown, the field is missing or the condition cannot be read.
std::optional<RowTest> searchRowTest(const engine::Cursor &c, const Properties &props);

/// The same search as a bound condition on the table behind `c`, holding for exactly the rows
/// `searchRowTest` matches; none without a table that can be asked it (every row is then tested).
std::optional<engine::FeedCondition> searchTableCondition(const engine::Cursor &c, const Properties &props);

/// Puts `c` on its first row whose text in `field`, without its leading and trailing blanks, is
/// `text`; false, past its end, when none is. A table read in chunks is asked for the rows that
/// can hold it.
bool findTrimmedText(engine::Cursor &c, int field, const QString &text);

/// Fills a lookup result array from the current row of `c` by `retmode` ("RC": every field;
/// "FLD:" and a name: that field) and returns its count; other modes leave `result` alone.
int fillLookupResult(const QString &retmode, const engine::Cursor *c, engine::Array &result);

} // namespace forms
