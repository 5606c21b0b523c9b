#pragma once

#include "array.h"
#include "value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace engine {

// Small text, array and code-page procedures shared by the configuration texts (INI strings,
// NAD texts, memo rows) and their callers.

/// Cuts a text into lines at CR LF, CR or LF. With `trimBlanks` each line loses its leading
/// and trailing blanks. A last line that is empty is dropped, so a final line break ends the
/// last line instead of opening a new one; an empty text is one empty line.
QStringList textLines(const QString &text, bool trimBlanks = false);
/// Cuts a text at every occurrence of `marker`; the empty piece after a final marker is
/// dropped (an empty text is one empty piece). An empty marker cuts into lines.
QStringList textPieces(const QString &text, const QString &marker);

/// Every CR replaced by "&CR", then every LF by "&LF" (a text kept on one line).
QString encodeCRLF(const QString &tcdata);
/// Every "&CR" replaced by CR, then every "&LF" by LF.
QString decodeCRLF(const QString &tcdata);
/// The text without CR and LF characters.
QString removeCRLF(const QString &tcdata);
/// Every CR LF pair, then every remaining CR and LF, replaced by one blank.
QString CRLFtoSpace(const QString &tcdata);

/// Fills a one-dimensional array with the lines of a text. False (array untouched) when the
/// array is not given.
bool stringtoarray(const QString &tcinpstr, Array *taretarray);
/// Fills a one-dimensional array with the pieces of a text cut at `tcrowmark` (an empty marker
/// cuts into lines).
bool stringtoarray(const QString &tcinpstr, Array *taretarray, const QString &tcrowmark);
/// Fills a rows x columns array: rows cut at `tcrowmark` (lines when empty). With a non-empty
/// `tccolmark` each row is cut at it (a final empty piece dropped) and the untrimmed pieces fill
/// the row from the left; the columns are `tncolnum`, else the most markers in one row (at
/// least 1); extra pieces are dropped and cells without a piece hold false. Without a column
/// marker each row is cut into lines and the array widens to the widest row. A text without
/// rows leaves the array as it was. The legacy row-count argument limited nothing and is gone.
bool stringtoarray(const QString &tcinpstr, Array *taretarray, const QString &tcrowmark,
                   const QString &tccolmark, std::optional<int> tncolnum = std::nullopt);

/// Transposes a two-dimensional array into `tadest` (source columns become rows); a
/// one-dimensional source of n elements becomes a 1 x n array. Always true.
bool RotateArray(const Array &tasource, Array &tadest);

/// The value text form: texts unchanged, numbers with their decimals and ",", dates
/// dd.mm.yyyy, ".T."/".F.", ".NULL.". Pictures ("999.99" and the like) are not supported.
QString ConvToChar(const Value &tedata);

/// The four characters of a 32-bit integer, least significant byte first, as a byte text
/// (each character's code is one byte, 0 to 255).
QString long2char(std::int32_t value);

/// Converts the Croatian letters Č č Ć ć Đ đ Š š Ž ž of a byte text between the code pages
/// "437" (the 7-bit national variant), "852" and "1250"; every other character stays.
/// A byte text is one read from or written to a legacy file with Latin-1 decoding, so each
/// character's code is the file's byte (0 to 255); it is not for Unicode text, which holds
/// these letters as themselves (use toWindows1250 / fromWindows1250 at the file boundary).
/// A `v_par1` that is not text gives an empty text; a code-page name that is missing or not
/// text means "437"; a name other than the three leaves the text as it is.
QString f_cpconvert(const Value &v_par1, const Value &v_par2 = Value(), const Value &v_par3 = Value());
/// f_cpconvert() with the text and code-page names given as texts.
QString f_cpconvert(const QString &text, const QString &fromCodePage, const QString &toCodePage);

/// Unicode text encoded as Windows-1250 bytes; a character the code page lacks becomes the
/// substitute byte 0x1A.
QByteArray toWindows1250(const QString &text);
/// Windows-1250 bytes decoded to Unicode text.
QString fromWindows1250(const QByteArray &bytes);

} // namespace engine
