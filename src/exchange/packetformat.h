#pragma once

#include "exchangekinds.h"

#include "engine/fielddef.h"
#include "engine/value.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace exchange {

/// The fields of a packet row (`coutputdocdata`), in the order the packet file writes them.
const std::vector<engine::FieldDef> &packetFields();

/// The inner document of a block before its escape: the declaration with the encoding
/// "Windows-1250", the root "blok" and one `rowElement` per record with every field in table
/// order under its lower-case name, memos as CDATA. "<", ">", "&", CR and characters that
/// Windows-1250 lacks are written as numeric character references (a memo's CDATA section is
/// split around them), so the escape of the block never meets one inside a value. Characters
/// XML cannot carry (control characters other than tab, CR and LF) are left out and counted
/// into `leftOut`.
QString innerDocument(const std::vector<engine::FieldDef> &fields, const std::vector<std::vector<engine::Value>> &rows,
                      const QString &rowElement, int *leftOut = nullptr);
/// The escape of an inner document: every "<" becomes "&lt" and every ">" "&gt", no semicolon.
QString escapeInner(const QString &document);
/// The reverse the readers of every installation run: "&lt" → "<", then "&gt" → ">".
QString unescapeInner(const QString &docdata);

/// The records of an unescaped inner document, read into the destination's fields.
struct InnerBlock {
    std::vector<std::vector<engine::Value>> rows; ///< one value per destination field
    QSet<QString> carried;                        ///< lower-case names of the fields the block carries
};
/// Reads an unescaped inner document (libxml2: no network, no DTD, no entities) into the
/// destination's fields by name; elements of fields the destination lacks are skipped. Refused
/// with `error` set for XML that does not parse and for a value too wide for its field.
std::optional<InnerBlock> readInnerDocument(const QString &document, const std::vector<engine::FieldDef> &fields,
                                            QString *error);

/// The packet file's bytes: Windows-1250 declaration and bytes, the root "paket", the inline
/// schema of `coutputdocdata`, then one row element per packet row, `docdata` as one CDATA
/// section. Characters Windows-1250 lacks are written as character references.
QByteArray writePacket(const std::vector<PacketRow> &rows);
/// Reads a packet file's bytes into its rows, in file order, `docdata` unchanged. Refused with
/// `error` set for bytes that do not parse as XML, a DTD, or a document that is not a packet.
std::optional<std::vector<PacketRow>> readPacket(const QByteArray &bytes, QString *error);

/// Whether Windows-1250 has the character (code point).
bool inWindows1250(char32_t c);

} // namespace exchange
