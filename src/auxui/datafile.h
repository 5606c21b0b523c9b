#pragma once

#include "engine/fielddef.h"
#include "engine/value.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace engine {
class Cursor;
class DataSession;
} // namespace engine

namespace auxui {

/// The file types rows are exported to, named by the extension the user chooses.
enum class DataFileType { Dbf, DbaseDbf, Xls, Xml, Txt };

/// The type an extension names ("dbf", "DBASE_DBF", "xls", "xlsx", "xml", "txt", any case);
/// nullopt for any other.
std::optional<DataFileType> dataFileType(const QString &extension);

/// The path a file of that type is written to for the chosen path: DBASE_DBF the chosen stem
/// with ".DBF", XLS the chosen stem with ".xlsx", the others the chosen path.
QString dataFilePath(const QString &chosenPath, DataFileType type);

/// Rows to write: the columns and their values, one vector per row in field order.
struct DataRows {
    QString name; ///< the row element of the XML (the cursor's alias, in lower case)
    std::vector<engine::FieldDef> fields;
    std::vector<std::vector<engine::Value>> rows;
};
/// The rows a cursor shows, from its first row in its current order (filter applied, deleted rows
/// never).
DataRows cursorRows(const engine::Cursor &cursor);

/// Writes the rows as a file of that type at `path`: first to a side file beside it, which then
/// replaces `path`. False with `error` naming the file (and, for a value the type cannot hold, the
/// field and row) when anything fails; nothing is left behind then and an earlier file at `path`
/// stays as it was.
bool writeDataFile(const DataRows &data, const QString &path, DataFileType type, QString *error = nullptr);

/// One row of the system data format: every field but memos at its full width, no separators;
/// texts padded, numbers right-aligned with a point, dates yyyymmdd, date-times yyyymmddhhmmss,
/// logicals T/F. Windows-1250 bytes; nullopt with `badField` set when a text holds a character
/// that code page lacks.
std::optional<QByteArray> sdfLine(const std::vector<engine::FieldDef> &fields, const std::vector<engine::Value> &row,
                                  int *badField = nullptr);
/// The width a field takes in a system-data-format line (0 for memos, which stay out).
int sdfWidth(const engine::FieldDef &field);

/// Opens a DBF table file or an XML file (element-centric, inline schema) as a new cursor under
/// `alias` of the session (replacing one open there); null with `error` when it cannot be read.
/// The type is the file's extension; any other extension gives "Pogrešan tip datoteke !".
engine::Cursor *openDataFile(engine::DataSession &session, const QString &path, const QString &alias,
                             QString *error = nullptr);

} // namespace auxui
