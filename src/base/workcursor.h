#pragma once

#include <QString>

namespace engine {
class Cursor;
class DataSession;
} // namespace engine

namespace base {

/// A work cursor of the library procedures: a generated alias in the current data session that
/// is closed again, with the previously selected alias selected, when the object goes.
class WorkCursor {
public:
    WorkCursor();
    ~WorkCursor();
    WorkCursor(const WorkCursor &) = delete;
    WorkCursor &operator=(const WorkCursor &) = delete;

    const QString &alias() const { return alias_; }
    /// The cursor open under the alias; null while none is.
    engine::Cursor *cursor() const;

private:
    engine::DataSession &session_;
    QString previous_;
    QString alias_;
};

/// Whether a text can stand in SQL as a table or field name: a letter or "_" first, then
/// letters, digits and "_".
bool isSqlName(const QString &name);

/// A text as a LIKE pattern that matches only itself: "!", "%" and "_" escaped with "!"
/// (the pattern goes with ESCAPE '!').
QString likeLiteral(const QString &text);

} // namespace base
