#pragma once

#include "engine/value.h"

#include <QString>

class QObject;

namespace engine {
class PropertyBag;
}

namespace base {

// The per-user settings store: one row of table q7sett per stored value, keyed by the
// application code, the module and path of an object, the property or value name and the user.
// The application code comes from the host suite's application array, which this system does
// not have: it is always empty.

/// Stores a plain value as text (the value text form) in the row of its name (lower case),
/// the application code (with `lchkprogram`) and the user `oappset().ckorisnik` (with
/// `lchkuser`); with `chkvalue` the stored value is part of the match, so every distinct value
/// keeps a row of its own. An existing row is rewritten, otherwise a row is added. An empty
/// name means "Varijabla". On the native engine without table q7sett nothing is stored.
/// False when nothing was stored.
bool SaveSetting(const engine::Value &value, const QString &name = {}, bool chkvalue = true,
                 bool lchkuser = true, bool lchkprogram = true);

/// Stores a property of an object (empty name: "Value") as trimmed text, in the row of the
/// object's module (the class name of its window, lower case), its path (the object names from
/// the window down, joined by ".", lower case) and the property name in lower case; otherwise
/// as for a plain value. False when the object has no such property or nothing was stored.
bool SaveSetting(const QObject *object, const QString &property = {}, bool chkvalue = true,
                 bool lchkuser = true, bool lchkprogram = true);

/// The stored value of the first q7sett row (in stored order) that meets `condition` (SQL over
/// q7sett whose `?oreferenca.name` references are bound from `oreferenca`) and, with
/// `lchkuser`, belongs to the user `oappset().ckorisnik`, and, with `lchkprogram`, to the
/// application code. Empty text when there is none, or on the native engine without q7sett.
QString RestoreSetting(const QString &condition, const engine::PropertyBag *oreferenca = nullptr,
                       bool lchkuser = false, bool lchkprogram = false);

/// The path by which SaveSetting keys an object: the object names (the class name for an
/// unnamed object) from its window, or its top-most parent, down to it, joined by ".".
QString settingObjectPath(const QObject *object);

/// The module by which SaveSetting keys an object: the class name, without namespace, of its
/// window (or top-most parent).
QString settingModuleName(const QObject *object);

} // namespace base
