#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace customs {

// What the answer viewer and the accompanying document's printer read from a stored customs
// document (`g2bmsg.g2bdata`, the B2GDocument element as XML text). Elements are found by
// their local names; where the document binds one of the customs' prefixes ("b2g", "CC906A",
// "ct", "DM101A") to a namespace, an element must be in that namespace to count, so a document
// written under other prefixes reads the same.

/// One functional error of a `CC906A`, as written: the texts of ErrorType, ErrorPointer and
/// ErrorReason (empty where the element is missing).
struct FunctionalError {
    QString type;
    QString pointer;
    QString reason;
};

/// The functional errors of a stored `CC906A` in document order; empty for a document that is
/// not well-formed, has no message below Content/Data or holds another message.
std::vector<FunctionalError> functionalErrors(const QString &g2bdata);

/// The accompanying document of a stored `DM101A` (Content / Data / DM101A /
/// AccompanyingDocument) decoded from base64; nullopt when the element is missing, empty or its
/// text is no base64.
std::optional<QByteArray> accompanyingDocument(const QString &g2bdata);

/// An error pointer in words: the head part names the place ("HEA" the header, "GDS(n)" the
/// item n, "CE2(n)" the consignee, "CO2(n)" the consignor, "CTC" the carrier; "AR2(" and
/// "GS2(" keep their text), followed by " => " and the second part decoded by the same rule;
/// further parts are not shown. A pointer of another form is shown unchanged.
QString decodeErrorPointer(const QString &pointer);

/// The key under which the rules and conditions (`ntarules.crule`) hold a reason code: the code
/// upper-cased, padded with blanks or cut to 10 characters.
QString ruleKey(const QString &code);

} // namespace customs
