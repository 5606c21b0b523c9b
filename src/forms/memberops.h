#pragma once

class QObject;

namespace forms {

/// Whether an object offers an invokable operation of that name (letter case ignored).
bool hasOperation(const QObject *object, const char *name);
/// Runs an object's invokable operation of that name without arguments, when it has one; when
/// classes of its family each declare one, the most derived class's runs. Returns whether the
/// operation was found and ran.
bool callOperation(QObject *object, const char *name);

} // namespace forms
