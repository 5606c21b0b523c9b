/*
 * Carries rows between cursors and XML text, leaving the XML itself to the functions of
 * cursorxml.h. On the way out, visibleRowValues copies the rows into a plain table that a writer
 * turns into text. On the way in, a reader yields such a table, which either fills a new cursor
 * through loadRows or goes through appendRowsToCursor into an existing one. Parsing is finished
 * before a cursor is created or changed.
 */
#include "cursorxmlio.h"

#include "cursorxml.h"
#include "fielddef.h"

namespace engine {

namespace {

// Gives false back so that a failing check can report and leave in one return statement; a null
// error drops the message.
bool setError(QString *error, const QString &message)
{
    if (error) *error = message;
    return false;
}

} // namespace

std::vector<std::vector<Value>> visibleRowValues(const Cursor &cursor)
{
    std::vector<std::vector<Value>> rows;
    // Values are read by record number, not by navigating: visible records 5 and 2, in that order,
    // give row 0 from record 5 and row 1 from record 2.
    const std::vector<int> recnos = cursor.visibleRows();
    rows.reserve(recnos.size());
    for (int recno : recnos) {
        std::vector<Value> row;
        row.reserve(std::size_t(cursor.fieldCount()));
        for (int f = 0; f < cursor.fieldCount(); ++f) row.push_back(cursor.valueAt(recno, f));
        rows.push_back(std::move(row));
    }
    return rows;
}

bool appendRowsToCursor(Cursor &cursor, const std::vector<std::vector<Value>> &rows, QString *error)
{
    const std::vector<FieldDef> &fields = cursor.fields();
    // Every value is checked before the first append, so a bad value leaves the cursor as it was.
    std::vector<std::vector<Value>> fitted;
    fitted.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Must come before the loop below, which indexes the row by field. Messages count rows
        // from 1, so r = 1 is reported as row 2.
        if (rows[r].size() != fields.size())
            return setError(error, QStringLiteral("row %1 has %2 values for %3 fields of %4")
                                       .arg(r + 1)
                                       .arg(rows[r].size())
                                       .arg(fields.size())
                                       .arg(cursor.alias()));
        std::vector<Value> row;
        row.reserve(fields.size());
        for (std::size_t f = 0; f < fields.size(); ++f) {
            QString why;
            auto v = fitToField(fields[f], rows[r][f], &why);
            if (!v)
                return setError(error, QStringLiteral("row %1, field %2 of %3: %4")
                                           .arg(r + 1)
                                           .arg(fields[f].name, cursor.alias(), why));
            row.push_back(std::move(*v));
        }
        fitted.push_back(std::move(row));
    }
    for (const auto &row : fitted) {
        if (!cursor.append(error)) return false;
        // Taken right after the append, while the new row is the current one; the fields are then
        // written by that number.
        const int recno = cursor.recno();
        for (int f = 0; f < int(row.size()); ++f)
            if (!cursor.replaceAt(recno, f, row[std::size_t(f)], error)) return false;
    }
    return true;
}

QString cursorToXml(const Cursor &cursor, const QString &rowElementName, bool withSchema)
{
    return writeElementXml(cursor.fields(), visibleRowValues(cursor), rowElementName, withSchema);
}

Cursor *xmlToCursor(DataSession &session, const QString &xml, const QString &alias, QString *error)
{
    if (alias.trimmed().isEmpty()) {
        setError(error, QStringLiteral("no alias for the cursor read from XML"));
        return nullptr;
    }
    // Read before create, because create closes a cursor already open under the alias; unreadable
    // XML must not cost the session that cursor.
    auto data = readElementXml(xml, error);
    if (!data) return nullptr;
    Cursor *c = session.create(alias, std::move(data->fields));
    if (!c) {
        setError(error, QStringLiteral("the cursor %1 could not be created").arg(alias));
        return nullptr;
    }
    // The cursor is already registered and selected here, so a failed load has to close it again,
    // after which c must not be used.
    if (!c->loadRows(std::move(data->rows), error)) {
        session.close(alias);
        return nullptr;
    }
    return c;
}

bool appendXmlToCursor(Cursor &cursor, const QString &xml, QString *error)
{
    auto rows = readElementXmlInto(xml, cursor.fields(), error);
    return rows && appendRowsToCursor(cursor, *rows, error);
}

QString cursorToAttributeXml(const Cursor &cursor, const QString &rowElementName)
{
    return writeAttributeXml(cursor.fields(), visibleRowValues(cursor), rowElementName);
}

bool appendAttributeXmlToCursor(Cursor &cursor, const QString &xml, QString *error)
{
    auto rows = readAttributeXml(xml, cursor.fields(), error);
    return rows && appendRowsToCursor(cursor, *rows, error);
}

} // namespace engine
