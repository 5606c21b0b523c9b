#pragma once

#include "fielddef.h"
#include "value.h"

#include <QString>

#include <optional>
#include <vector>

namespace engine {

/// The rows of a cursor together with its columns, as read back from XML with an inline schema.
struct CursorXmlData {
    QString rowElementName;             ///< name of the row element the schema declares
    std::vector<FieldDef> fields;       ///< columns in schema order, with types, widths and decimals
    std::vector<std::vector<Value>> rows; ///< one value per field, in field order
};

/// Writes rows as element-centric XML (UTF-8): root element, optionally an inline XSD schema of the
/// row element, then one row element per row with one child element per field, named after the
/// field in lower case. Texts keep their blanks (C(n) at its full width), numbers use "." and the
/// field's decimals, dates yyyy-mm-dd, date-times yyyy-mm-ddThh:mm:ss, logicals true/false; an
/// empty value is a start tag followed by an end tag, and a null value leaves its element out.
/// Values are taken as their field's type (a cursor's rows always are); a missing value is a null.
QString writeElementXml(const std::vector<FieldDef> &fields, const std::vector<std::vector<Value>> &rows,
                        const QString &rowElementName, bool withSchema = true,
                        const QString &rootElementName = QStringLiteral("VFPData"));

/// The text form in which writeElementXml writes a value of a field (before XML escaping): a C(n)
/// at its full width, numbers with "." and the field's decimals, dates yyyy-mm-dd, logicals
/// true/false; a null or an empty date gives an empty text.
QString elementValueText(const FieldDef &field, const Value &value);

/// Reads element-centric XML with an inline schema: the columns from the schema, then every row
/// element. A field element that is missing or marked xsi:nil gives null for a nullable field and
/// the blank value otherwise. Documents with a DTD are refused. Returns nullopt and sets `error`
/// for malformed XML, a missing schema, an unsupported schema type or a value that does not fit.
std::optional<CursorXmlData> readElementXml(const QString &xml, QString *error = nullptr);

/// Reads the rows of element-centric XML (with or without an inline schema, which is then ignored)
/// into the given columns: field elements are matched by name ignoring case, missing ones give the
/// blank value, unknown ones are skipped. Errors as for readElementXml.
std::optional<std::vector<std::vector<Value>>> readElementXmlInto(const QString &xml,
                                                                  const std::vector<FieldDef> &fields,
                                                                  QString *error = nullptr);

/// Writes rows in the attribute row form without schema (UTF-8): root element, then one row element
/// per row whose attributes, named after the fields in lower case, hold the values in the text forms
/// of writeElementXml; a null value leaves its attribute out.
QString writeAttributeXml(const std::vector<FieldDef> &fields, const std::vector<std::vector<Value>> &rows,
                          const QString &rowElementName = QStringLiteral("row"),
                          const QString &rootElementName = QStringLiteral("VFPData"));

/// Reads the attribute row form into the given columns: every child element of the root is a row,
/// attributes are matched by name ignoring case, missing ones give the blank value. A text of blanks
/// only holds no rows. Errors as for readElementXml.
std::optional<std::vector<std::vector<Value>>> readAttributeXml(const QString &xml,
                                                                const std::vector<FieldDef> &fields,
                                                                QString *error = nullptr);

} // namespace engine
