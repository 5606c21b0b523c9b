#pragma once

#include "engine/value.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace customs {

/// The values read from one G2B document, by the name of the `g2bmsg` column each goes into.
using G2bValues = QMap<QString, engine::Value>;

/// Where a document of the G2B documents folder lies: an envelope the client has sent (sent/)
/// or a document the customs returned (inbox/).
enum class G2bFolder { Sent, Inbox };

/// What reading a document gave: its values, or why it is bad (then nothing else is set).
struct G2bDocument {
    QString badReason;   ///< empty for a good document
    G2bValues values;
    QString docType;     ///< the whole DocType text ("CC028A-MSG.NCTS"); empty for an acknowledgement
    QString messageType; ///< MessageType ("CC028A"); empty where the document has none
    bool acknowledgement = false;

    bool isBad() const { return !badReason.isEmpty(); }
    /// A value as text without trailing blanks; empty when the document has none.
    QString text(const QString &column) const;
};

/// Reads a document of the documents folder. The bytes are parsed without network, DTD loading
/// or entity expansion: a document that declares a DTD, that is larger than `sizeLimit` bytes,
/// that is no well-formed XML or whose root is not a B2GDocument is bad. Elements are found by
/// their local names, so a document under other prefixes or namespaces reads the same. A
/// received document keeps its root element as XML text in `g2bdata`.
G2bDocument readG2bDocument(const QByteArray &bytes, G2bFolder folder, qint64 sizeLimit);

/// `xmltexttoval`: a document's text as the value of type letter "C", "D", "L" or "T". A date or
/// date-time that does not read gives the blank of its type; a date-time keeps the clock time
/// as written (a trailing "Z" is dropped, not converted).
engine::Value g2bTextToValue(const QString &text, QChar typeLetter);

} // namespace customs
