#pragma once

#include "engine/propertybag.h"

#include <QString>

#include <functional>

namespace engine {
class Cursor;
}

namespace forms {

/// Appends a blank row to `cursor`, hands its field values to `prepare` (the add hook of a
/// window, which fills in the new record) and writes back into the row every field the hook
/// changed. On failure `error` tells why; the row appended so far stays for the caller to undo.
bool appendPreparedRow(engine::Cursor &cursor, const std::function<void(engine::PropertyBag &)> &prepare,
                       QString *error);

} // namespace forms
