#pragma once

#include "engine/fielddef.h"
#include "engine/value.h"

#include <QString>

#include <optional>

class QEvent;
class QObject;

namespace base {

// A value typed into a box that cannot be written into its field (a number too wide for N(w,d),
// a date that does not exist) is refused by the box: it turns red, keeps the typing and names
// the reason in its property "valuerefusal", which the window's refused save tells the user.

/// The name of the property in which a box keeps why its typed value cannot be written.
inline constexpr const char *kValueRefusalProperty = "valuerefusal";

/// Why a text typed into a box of `field` cannot be written, in Croatian; empty when it can.
/// `value` is what the box reads the text as, nullopt when it reads as no value of the field.
QString entryRefusal(const engine::FieldDef &field, const QString &typed, const std::optional<engine::Value> &value);

/// The value of a text typed into a plain cell or box of `field`, read strictly: numbers with
/// the decimal comma and thousands points only between groups of three digits, dates
/// dd.mm.yyyy, logicals T/F/D/N/Y; an empty text is the field's blank. Nullopt when it reads as
/// no value of the field ("12x", "30.02.2024").
std::optional<engine::Value> typedValue(const engine::FieldDef &field, const QString &text);

/// Whether an event would end a cell's edit and write it (a key press of Enter or Tab, or the
/// editor losing the focus): a cell whose typing cannot be written lets none of them through.
bool endsCellEdit(const QEvent &event);

/// The first refusal a box at or below `root` holds (depth first), empty when none does.
QString refusalAmong(const QObject *root);

} // namespace base
