/*
 * Writes rows to DBF, XLSX, XML or fixed-width text files, and reads DBF and XML files into a
 * cursor of a session. For writing, `cursorRows` takes the rows out of a cursor and
 * `writeDataFile` has them written to a side file, which takes the target's name only when it is
 * complete. For reading, `openDataFile` goes by the extension and either returns a filled cursor
 * or null with a message. Text is held in Windows-1250 except in XLSX. A value the chosen format
 * cannot hold generally refuses the whole file, with its field and row named.
 */
#include "datafile.h"

#include "engine/cursor.h"
#include "engine/cursorxml.h"
#include "engine/cursorxmlio.h"
#include "engine/datasession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <shapefil.h>
#include <xlsxwriter.h>

#include <set>

namespace auxui {

using engine::FieldDef;
using engine::Type;
using engine::Value;

namespace {

// A text in Windows-1250; nullopt when the code page lacks one of its characters.
std::optional<QByteArray> cp1250(const QString &text)
{
    // Stateless, so that an incomplete sequence at the end, such as half of a surrogate pair,
    // counts as an error and is not kept back for a next call.
    QStringEncoder encoder("windows-1250", QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return std::nullopt;
    return bytes;
}

QString cp1250Text(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1250");
    return decoder.decode(bytes);
}

// Numeric fields carry their own number of decimals, currency has a fixed four, and every other
// type counts as whole.
int fieldDecimals(const FieldDef &f)
{
    return f.type == Type::Numeric ? f.decimals : f.type == Type::Currency ? 4 : 0;
}

QString numberText(const Value &v, const FieldDef &f)
{
    // Rounding comes first, so that the formatting only has to write out the digits. A currency
    // value of 12.5 gives "12.5000", and a numeric 3 with two decimals gives "3.00".
    const int d = fieldDecimals(f);
    return QString::number(engine::roundHalfAway(v.toNumber(), d), 'f', d);
}

// Rows are counted from 0 in the code and from 1 in messages: index 0 is reported as "redak 1".
QString rowPlace(const FieldDef &f, int row)
{
    return QStringLiteral("polje %1, redak %2").arg(f.name).arg(row + 1);
}

QString fileError(const QString &path, const QString &why)
{
    return QStringLiteral("Datoteka %1 nije zapisana: %2").arg(QDir::toNativeSeparators(path), why);
}

// ---- DBF -----------------------------------------------------------------------------------

struct DbfField {
    char type;
    int width;
    int decimals;
};

// Maps a cursor field to the DBF column that holds it; `dbfCell` checks values against the same
// widths. An integer needs 11 places for "-2147483648", and a date with time is stored as 19
// characters of text. Character widths are brought into 1 to 254, so a field of 300 gets a column
// of 254 and only those of its values that are longer are refused.
DbfField dbfField(const FieldDef &f)
{
    switch (f.type) {
    case Type::Numeric: return {'N', f.width, f.decimals};
    case Type::Integer: return {'N', 11, 0};
    case Type::Currency: return {'N', 20, 4};
    case Type::Date: return {'D', 8, 0};
    case Type::Logical: return {'L', 1, 0};
    case Type::DateTime: return {'C', 19, 0};
    case Type::Memo: return {'C', 254, 0};
    default: return {'C', std::clamp(f.width, 1, 254), 0};
    }
}

// The bytes a DBF cell holds; nullopt with `why` for a value the file cannot hold.
std::optional<QByteArray> dbfCell(const FieldDef &f, const Value &v, int row, QString *why)
{
    const DbfField d = dbfField(f);
    // Tested before the type, so a null number or logical becomes a blank cell and not 0 or F.
    if (v.isNull()) return QByteArray();
    switch (f.type) {
    case Type::Numeric:
    case Type::Integer:
    case Type::Currency: {
        // The finished text is measured, with its sign and decimal point. In N(5,2) the value 12.3
        // becomes "12.30" and just fits, while 1234.5 becomes "1234.50", seven characters, and is
        // refused. The padding on the left is done here because the direct write puts the text at
        // the start of the cell.
        const QString t = f.type == Type::Integer ? QString::number(v.toInteger()) : numberText(v, f);
        if (t.size() > d.width) {
            *why = QStringLiteral("broj %1 nema mjesta u N(%2,%3) (%4).").arg(t).arg(d.width).arg(d.decimals).arg(rowPlace(f, row));
            return std::nullopt;
        }
        return t.rightJustified(d.width).toLatin1();
    }
    case Type::Date: return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray();
    case Type::Logical: return QByteArray(v.toBool() ? "T" : "F");
    case Type::DateTime:
        return v.toDateTime().isValid() ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1() : QByteArray();
    default: break;
    }
    // Trailing blanks are dropped before measuring, so that padding alone cannot make a text too
    // long.
    const QString text = engine::rtrim(v.toText());
    // A longer text would go in cut to the cell's width.
    if (text.size() > d.width) {
        *why = QStringLiteral("tekst ima %1 znakova, a DBF prima najviše %2 (%3).").arg(text.size()).arg(d.width).arg(rowPlace(f, row));
        return std::nullopt;
    }
    // The code page uses one byte for each character, so the length checked above is also the
    // length in bytes.
    const auto bytes = cp1250(text);
    if (!bytes) {
        *why = QStringLiteral("znak koji kodna stranica Windows-1250 nema (%1).").arg(rowPlace(f, row));
        return std::nullopt;
    }
    return *bytes;
}

bool writeDbf(const DataRows &data, const QString &side, QString *why)
{
    // Every cell first, so a value the file cannot hold writes nothing.
    std::vector<std::vector<QByteArray>> cells(data.rows.size());
    for (std::size_t r = 0; r < data.rows.size(); ++r)
        for (std::size_t f = 0; f < data.fields.size(); ++f) {
            auto cell = dbfCell(data.fields[f], data.rows[r][f], int(r), why);
            if (!cell) return false;
            cells[r].push_back(std::move(*cell));
        }
    // The code page mark in the file tells other programs how to read its text, so it has to agree
    // with the encoding `cp1250` produces.
    DBFHandle h = DBFCreateEx(QFile::encodeName(side).constData(), "LDID/200");
    if (!h) {
        *why = QStringLiteral("datoteka se ne može napraviti.");
        return false;
    }
    const QDate today = QDate::currentDate();
    // The library counts years from 1900, so 2025 is passed as 125.
    DBFSetLastModifiedDate(h, today.year() - 1900, today.month(), today.day());
    std::set<QString> names;
    bool ok = true;
    for (const FieldDef &f : data.fields) {
        // Names are compared as the file will hold them, cut and in upper case: "oznaka_robe_1"
        // and "oznaka_robe_2" both become "OZNAKA_ROB", and the second one stops the export. The
        // failures in this loop break out and do not return, so that the handle is still closed
        // below.
        const QString name = f.name.left(10).toUpper();
        const DbfField d = dbfField(f);
        if (!names.insert(name).second) {
            *why = QStringLiteral("dva polja imaju isto ime %1 (DBF drži 10 znakova imena).").arg(name);
            ok = false;
            break;
        }
        if (DBFAddNativeFieldType(h, name.toLatin1().constData(), d.type, d.width, d.decimals) < 0) {
            *why = QStringLiteral("polje %1 se ne može dodati.").arg(f.name);
            ok = false;
            break;
        }
    }
    // Rows must go in ascending order without gaps, because the library adds a record only when
    // its number is the next one after the last.
    for (std::size_t r = 0; ok && r < cells.size(); ++r)
        for (std::size_t f = 0; ok && f < cells[r].size(); ++f) {
            const QByteArray &cell = cells[r][f];
            // An empty cell is blanks, as dBASE keeps an empty date or text.
            const int written = DBFWriteAttributeDirectly(h, int(r), int(f), const_cast<char *>(cell.constData()));
            if (!written) {
                *why = QStringLiteral("zapis nije uspio (%1).").arg(rowPlace(data.fields[f], int(r)));
                ok = false;
            }
        }
    // Reached on success and failure alike: the close writes out the pending record and the header
    // and frees the handle. An unfinished file is removed by `writeDataFile`.
    DBFClose(h);
    return ok;
}

// ---- XLSX ----------------------------------------------------------------------------------

bool writeXlsx(const DataRows &data, const QString &side, QString *why)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(side).constData());
    if (!book) {
        *why = QStringLiteral("radna knjiga se ne može napraviti.");
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *header = workbook_add_format(book);
    format_set_bold(header);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format *dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "dd.mm.yyyy hh:mm:ss");
    // Runs parallel to the fields, one entry for each, so that a cell finds its format by column
    // number. Null means the default format; two decimals give the pattern "0.00".
    std::vector<lxw_format *> numbers;
    for (const FieldDef &f : data.fields) {
        lxw_format *fmt = nullptr;
        const int d = fieldDecimals(f);
        if (engine::isNumericType(f.type) && d > 0) {
            fmt = workbook_add_format(book);
            format_set_num_format(fmt, ("0." + QByteArray(d, '0')).constData());
        }
        numbers.push_back(fmt);
    }
    // A cell the sheet refuses (a text over 32767 characters, a row past the last) refuses the
    // file: it would stay empty.
    lxw_error failed = LXW_NO_ERROR;
    QString where;
    for (std::size_t c = 0; c < data.fields.size() && !failed; ++c) {
        failed = worksheet_write_string(sheet, 0, lxw_col_t(c), data.fields[c].name.toUtf8().constData(), header);
        if (failed) where = QStringLiteral("naslov polja %1").arg(data.fields[c].name);
    }
    for (std::size_t r = 0; r < data.rows.size() && !failed; ++r) {
        // Row 0 of the sheet holds the field names, so data row 0 goes into sheet row 1.
        const lxw_row_t row = lxw_row_t(r + 1);
        for (std::size_t c = 0; c < data.fields.size() && !failed; ++c) {
            const FieldDef &f = data.fields[c];
            const Value &v = data.rows[r][c];
            const lxw_col_t col = lxw_col_t(c);
            if (v.isNull()) continue;
            if (engine::isNumericType(f.type)) {
                // The value itself is rounded, not only its display, so that sums in the sheet
                // agree with the figures shown.
                failed = worksheet_write_number(sheet, row, col, engine::roundHalfAway(v.toNumber(), fieldDecimals(f)), numbers[c]);
            } else if (f.type == Type::Logical) {
                failed = worksheet_write_boolean(sheet, row, col, v.toBool(), nullptr);
            } else if (f.type == Type::Date || f.type == Type::DateTime) {
                // A plain date is taken as midnight, so that one structure serves both types; only
                // the cell format tells them apart.
                const QDateTime dt = f.type == Type::Date ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
                // An empty date leaves its cell empty, as a null does, and the export goes on.
                if (!dt.isValid()) continue;
                lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                               double(dt.time().second())};
                failed = worksheet_write_datetime(sheet, row, col, &x, f.type == Type::Date ? date : dateTime);
            } else {
                failed = worksheet_write_string(sheet, row, col, engine::rtrim(v.toText()).toUtf8().constData(), nullptr);
            }
            if (failed) where = rowPlace(f, int(r));
        }
    }
    // The library assembles and writes the file only here and frees the workbook with its formats,
    // so the close has to run after a refused cell as well. The refused cell is then reported
    // ahead of the close's own result, since it can name the place.
    const lxw_error result = workbook_close(book);
    if (failed) {
        *why = QStringLiteral("ćelija se ne može zapisati: %1 (%2).").arg(QString::fromUtf8(lxw_strerror(failed)), where);
        return false;
    }
    if (result != LXW_NO_ERROR) {
        *why = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

// ---- XML and TXT ---------------------------------------------------------------------------

QByteArray xmlIn1250(const QString &utf8Document)
{
    QString doc = utf8Document;
    // Only the part before the first "?>" is altered, so the same words inside the data stay as
    // they are.
    const qsizetype end = doc.indexOf(QLatin1String("?>"));
    if (end > 0) {
        QString declaration = doc.left(end);
        declaration.replace(QLatin1String("encoding=\"UTF-8\""), QLatin1String("encoding=\"windows-1250\""));
        doc = declaration + doc.mid(end);
    }
    QByteArray out;
    out.reserve(doc.size());
    QStringEncoder encoder("windows-1250", QStringConverter::Flag::Stateless);
    for (qsizetype i = 0; i < doc.size(); ++i) {
        // A character the code page lacks goes as a character reference.
        const char32_t code = doc[i].isHighSurrogate() && i + 1 < doc.size() ? QChar::surrogateToUcs4(doc[i], doc[i + 1]) : doc[i].unicode();
        // A character above 0xFFFF takes two units of the string: both are handed on, and the
        // increment steps over the second. U+1F600, which the code page lacks, comes out as
        // "&#128512;".
        const QString one = code > 0xFFFF ? doc.mid(i++, 2) : QString(doc[i]);
        // The first 128 characters have the same bytes in Windows-1250, so they need no encoder.
        if (code < 0x80) { out += char(code); continue; }
        QStringEncoder single("windows-1250", QStringConverter::Flag::Stateless);
        const QByteArray b = single.encode(one);
        if (single.hasError()) out += "&#" + QByteArray::number(quint32(code)) + ';';
        else out += b;
    }
    return out;
}

// ---- opening a table file ------------------------------------------------------------------

// The library makes the name of the table file it opens from the one it is given, trying ".dbf"
// and then ".DBF": given "x.DBF" beside an "x.dbf" it reads "x.dbf", and an "x.Dbf" it never
// finds. Its open hook therefore opens the file chosen whenever the library asks for the table
// file; any other file (the code-page file beside it) is opened as the library names it.
thread_local QByteArray chosenTableFile;

SAFile openChosenTableFile(const char *name, const char *access)
{
    // The library's default hooks, fetched once. Their opener still does the opening; this
    // function only decides which name it gets.
    static const SAHooks plain = [] {
        SAHooks hooks;
        SASetupDefaultHooks(&hooks);
        return hooks;
    }();
    if (!chosenTableFile.isEmpty() && QByteArray(name).toLower().endsWith(".dbf")) return plain.FOpen(chosenTableFile.constData(), access);
    return plain.FOpen(name, access);
}

// The chosen name is set just for the length of the open call and cleared after it, so that the
// hook redirects nothing else. As the variable is local to the thread, opens running on other
// threads do not see it.
DBFHandle openTableFile(const QString &path)
{
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = openChosenTableFile;
    chosenTableFile = QFile::encodeName(path);
    DBFHandle h = DBFOpenLL(chosenTableFile.constData(), "rb", &hooks);
    chosenTableFile.clear();
    return h;
}

// A cell's text without the blanks (or the zero bytes some writers fill an empty cell with)
// around it.
QByteArray blankOrText(QByteArray cell)
{
    // Trimming does not count zero bytes as white space, so they are turned into blanks first. A
    // cell of zero bytes thus ends up empty, like a cell of blanks.
    cell.replace('\0', ' ');
    return cell.trimmed();
}

bool writeBytes(const QString &side, const QByteArray &bytes, QString *why)
{
    // A short write or a failed flush counts as failure, so a full disk is noticed here and not
    // after the rename. The error text is taken before the close, which resets it.
    QFile file(side);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        *why = file.errorString();
        file.close();
        return false;
    }
    file.close();
    return true;
}

} // namespace

// Takes the extension without its dot and ignores case and surrounding blanks, so " xls " and
// "XLSX" both give the spreadsheet type. An unknown or empty extension gives nullopt.
std::optional<DataFileType> dataFileType(const QString &extension)
{
    const QString e = extension.trimmed().toUpper();
    if (e == QLatin1String("DBF")) return DataFileType::Dbf;
    if (e == QLatin1String("DBASE_DBF")) return DataFileType::DbaseDbf;
    if (e == QLatin1String("XLS") || e == QLatin1String("XLSX")) return DataFileType::Xls;
    if (e == QLatin1String("XML")) return DataFileType::Xml;
    if (e == QLatin1String("TXT")) return DataFileType::Txt;
    return std::nullopt;
}

QString dataFilePath(const QString &chosenPath, DataFileType type)
{
    const QFileInfo info(chosenPath);
    // Only the last suffix is dropped: "izvoz.2.DBASE_DBF" becomes "izvoz.2.DBF", and "izvoz.XLS"
    // becomes "izvoz.xlsx". For the remaining types the path comes back unchanged.
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    if (type == DataFileType::DbaseDbf) return stem + QStringLiteral(".DBF");
    if (type == DataFileType::Xls) return stem + QStringLiteral(".xlsx");
    return chosenPath;
}

// Takes the values out of the cursor, so the writers work on plain rows and need no session. The
// lower-case alias travels along as the name that `writeDataFile` passes to the XML writer.
DataRows cursorRows(const engine::Cursor &cursor)
{
    return {cursor.alias().toLower(), cursor.fields(), engine::visibleRowValues(cursor)};
}

// The number of places each field takes in a line of the text file, which `sdfLine` fills. A date
// takes 8 as yyyyMMdd and a date with time 14 as yyyyMMddhhmmss. A memo has no fixed length and
// takes none.
int sdfWidth(const FieldDef &f)
{
    switch (f.type) {
    case Type::Numeric: return f.width;
    case Type::Integer: return 11;
    case Type::Currency: return 20;
    case Type::Date: return 8;
    case Type::DateTime: return 14;
    case Type::Logical: return 1;
    case Type::Memo: return 0;
    default: return f.width;
    }
}

std::optional<QByteArray> sdfLine(const std::vector<FieldDef> &fields, const std::vector<Value> &row, int *badField)
{
    QByteArray line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef &f = fields[i];
        const Value &v = row[i];
        const int w = sdfWidth(f);
        QString text;
        switch (f.type) {
        // Continues the loop over the fields, not just the switch, so a memo adds nothing to the
        // line.
        case Type::Memo: continue;
        case Type::Numeric:
        case Type::Currency: text = numberText(v, f).rightJustified(w, QLatin1Char(' '), true); break;
        case Type::Integer: text = QString::number(v.toInteger()).rightJustified(w, QLatin1Char(' '), true); break;
        // An empty date is written as blanks over the full width, as otherwise the columns after
        // it would move to the left.
        case Type::Date: text = v.toDate().isValid() ? v.toDate().toString(QStringLiteral("yyyyMMdd")) : QString(w, QLatin1Char(' ')); break;
        case Type::DateTime:
            text = v.toDateTime().isValid() ? v.toDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) : QString(w, QLatin1Char(' '));
            break;
        case Type::Logical: text = v.toBool() ? QStringLiteral("T") : QStringLiteral("F"); break;
        default: text = v.toText().leftJustified(w, QLatin1Char(' '), true); break;
        }
        const auto bytes = cp1250(text);
        if (!bytes) {
            if (badField) *badField = int(i);
            return std::nullopt;
        }
        line += *bytes;
    }
    return line;
}

// Has the writer for the type fill a side file, and gives it the target's name only when that
// succeeded. A value that cannot be written therefore leaves an existing target as it was. `error`
// may be null; on failure it receives a message with the path and the reason.
bool writeDataFile(const DataRows &data, const QString &path, DataFileType type, QString *error)
{
    QString why;
    // The side file lies in the target's own folder, so the final rename does not have to cross to
    // another disk. For "a.DBF" it is "a.DBF.part.dbf", for "a.TXT" it is "a.TXT.part".
    const QFileInfo target(path);
    // DBF files are named by shapelib with ".dbf" after the name it is given without extension.
    const QString side = type == DataFileType::Dbf || type == DataFileType::DbaseDbf
        ? target.absoluteFilePath() + QStringLiteral(".part.dbf")
        : target.absoluteFilePath() + QStringLiteral(".part");
    // Clears away a side file left behind by an earlier, interrupted export.
    QFile::remove(side);
    bool ok = false;
    switch (type) {
    case DataFileType::Dbf:
    case DataFileType::DbaseDbf: ok = writeDbf(data, side, &why); break;
    case DataFileType::Xls: ok = writeXlsx(data, side, &why); break;
    case DataFileType::Xml:
        ok = writeBytes(side, xmlIn1250(engine::writeElementXml(data.fields, data.rows, data.name.isEmpty() ? QStringLiteral("row") : data.name)), &why);
        break;
    case DataFileType::Txt: {
        // The lines are gathered in memory and written in one go, so a bad character in the last
        // row still means that no file is begun.
        QByteArray bytes;
        ok = true;
        for (std::size_t r = 0; r < data.rows.size(); ++r) {
            int bad = -1;
            const auto line = sdfLine(data.fields, data.rows[r], &bad);
            if (!line) {
                why = QStringLiteral("znak koji kodna stranica Windows-1250 nema (%1).").arg(rowPlace(data.fields[std::size_t(bad)], int(r)));
                ok = false;
                break;
            }
            bytes += *line + "\r\n";
        }
        ok = ok && writeBytes(side, bytes, &why);
        break;
    }
    }
    // The rename does not replace an existing file, so the old target has to be removed first.
    // This is done only once the new content is complete.
    if (ok && target.exists() && !QFile::remove(target.absoluteFilePath())) {
        why = QStringLiteral("postojeća datoteka se ne može zamijeniti.");
        ok = false;
    }
    if (ok && !QFile::rename(side, target.absoluteFilePath())) {
        why = QStringLiteral("datoteka se ne može preimenovati.");
        ok = false;
    }
    if (!ok) {
        QFile::remove(side);
        if (error) *error = fileError(path, why);
    }
    return ok;
}

// Reads the file at `path` into a cursor under `alias`, replacing one already open there. The
// extension alone decides, in any case: XML goes to the engine's reader, DBF is parsed here, and
// anything else is refused. On failure it returns null and puts the reason into `error`, if given.
engine::Cursor *openDataFile(engine::DataSession &session, const QString &path, const QString &alias, QString *error)
{
    // Only sets the message and returns null. An open DBF handle has to be closed before it is
    // called.
    const auto fail = [&](const QString &why) -> engine::Cursor * {
        if (error) *error = why;
        return nullptr;
    };
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (ext == QLatin1String("XML")) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("Datoteka %1 se ne može otvoriti.").arg(path));
        const QByteArray bytes = file.readAll();
        // The declaration is looked at as raw bytes, because it decides how the bytes are to be
        // decoded. Without one, or with another encoding named, the text is taken as UTF-8.
        const qsizetype end = bytes.indexOf("?>");
        const QByteArray declaration = end > 0 ? bytes.left(end).toLower() : QByteArray();
        QString text = declaration.contains("windows-1250") ? cp1250Text(bytes) : QString::fromUtf8(bytes);
        if (end > 0) {
            // Looked up again in the decoded text, since positions can shift: a byte order mark is
            // three bytes but at most one character.
            const qsizetype close = text.indexOf(QLatin1String("?>"));
            QString head = text.left(close);
            // The text is already decoded at this point, so the declaration must no longer
            // announce Windows-1250.
            head.replace(QLatin1String("encoding=\"windows-1250\""), QLatin1String("encoding=\"UTF-8\""), Qt::CaseInsensitive);
            text = head + text.mid(close);
        }
        session.close(alias);
        QString why;
        engine::Cursor *c = engine::xmlToCursor(session, text, alias, &why);
        if (!c) return fail(QStringLiteral("Datoteka %1 se ne može pročitati: %2").arg(path, why));
        return c;
    }
    if (ext != QLatin1String("DBF")) return fail(QStringLiteral("Pogrešan tip datoteke !"));
    DBFHandle h = openTableFile(path);
    if (!h) return fail(QStringLiteral("Datoteka %1 se ne može otvoriti.").arg(path));
    std::vector<FieldDef> fields;
    // For each field read, where its cell begins in a row: behind the deletion mark, one after
    // another (the library refuses a file whose row is shorter than its fields).
    std::vector<int> offsets;
    // Starts at 1 for the deletion mark. Fields of 5 and 8 places then begin at 1 and 6, and the
    // row is 14 bytes long.
    int recordLength = 1;
    const int n = DBFGetFieldCount(h);
    for (int i = 0; i < n; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(h, i, name, &width, &decimals);
        // The offset is taken and the length advanced before the type is looked at, so a field
        // that is skipped below still moves the ones after it to their right places.
        const int offset = recordLength;
        recordLength += width;
        FieldDef f;
        f.name = QString::fromLatin1(name).toLower();
        const char type = DBFGetNativeFieldType(h, i);
        switch (type) {
        case 'N':
        case 'F': f.type = Type::Numeric; f.width = width; f.decimals = decimals; break;
        case 'D': f.type = Type::Date; f.width = 8; break;
        case 'L': f.type = Type::Logical; f.width = 1; break;
        case 'C': f.type = Type::Character; f.width = width; break;
        // The system field of null flags holds no value of its own.
        case '0': continue;
        default:
            // A memo kept in a file beside the table, or a value held in binary: read as text,
            // its bytes would come in as the value.
            DBFClose(h);
            return fail(QStringLiteral("Datoteka %1 se ne može pročitati: polje %2 je vrste %3, koju uvoz ne čita.")
                            .arg(path, f.name, QString(QLatin1Char(type))));
        }
        offsets.push_back(offset);
        fields.push_back(f);
    }
    std::vector<std::vector<Value>> rows;
    const int count = DBFGetRecordCount(h);
    for (int r = 0; r < count; ++r) {
        // A row the file does not hold whole (a file cut short) refuses the file: read on, it
        // would come out as a row of blanks and zeros.
        const char *tuple = DBFReadTuple(h, r);
        if (!tuple) {
            DBFClose(h);
            return fail(QStringLiteral("Datoteka %1 se ne može pročitati: redak %2 od %3 nije cijeli.").arg(path).arg(r + 1).arg(count));
        }
        // Copied at once, because the library returns a pointer into its own buffer, which the
        // next record read overwrites. The length is given, as a row may contain zero bytes.
        const QByteArray record(tuple, recordLength);
        // Comes after the test for a whole row, so a deleted row that is cut short refuses the
        // file too.
        if (DBFIsRecordDeleted(h, r)) continue;
        std::vector<Value> row;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const FieldDef &f = fields[k];
            // A number, date or logical cell whose text reads as none (the asterisks of a number
            // that did not fit among them) refuses the file: read as 0, as no date or as false, an
            // import would write that in the value's place. A blank cell is an empty value.
            const auto unreadable = [&](const QString &kind) {
                // Quotes the cell as the file has it, blanks included, and closes the handle,
                // which `fail` does not do.
                const QString cell = QString::fromLatin1(record.mid(offsets[k], f.width));
                DBFClose(h);
                return fail(QStringLiteral("Datoteka %1 se ne može pročitati: \"%2\" nije %3 (polje %4, redak %5).")
                                .arg(path, cell, kind, f.name)
                                .arg(r + 1));
            };
            switch (f.type) {
            case Type::Numeric: {
                const QByteArray cell = blankOrText(record.mid(offsets[k], f.width));
                // A blank cell counts as read and gives 0; otherwise the conversion decides. "
                // 12.50" gives 12.5, while "*****" refuses the file.
                bool ok = cell.isEmpty();
                const double number = ok ? 0.0 : cell.toDouble(&ok);
                if (!ok) return unreadable(QStringLiteral("broj"));
                row.push_back(Value::number(number, f.decimals));
                break;
            }
            case Type::Date: {
                const QByteArray cell = blankOrText(record.mid(offsets[k], f.width));
                // Some files fill an empty date with zeros, so these forms count as blank. Any
                // other text has to be a real day: "20240230" is refused.
                const bool empty = cell.isEmpty() || cell == "0" || cell == "00000000";
                const QDate date = empty ? QDate() : QDate::fromString(QString::fromLatin1(cell), QStringLiteral("yyyyMMdd"));
                if (!empty && !date.isValid()) return unreadable(QStringLiteral("datum"));
                row.push_back(Value::date(date));
                break;
            }
            case Type::Logical: {
                // T, Y true; F, N false; "?" or a blank none, read as false.
                const QByteArray cell = blankOrText(record.mid(offsets[k], f.width)).toUpper();
                // The length is tested as well because `contains` looks for a sequence: "TY"
                // stands in "TYFN?" and would otherwise pass as one mark.
                if (!cell.isEmpty() && (cell.size() != 1 || !QByteArray("TYFN?").contains(cell))) return unreadable(QStringLiteral("logička vrijednost"));
                row.push_back(Value::logical(cell == "T" || cell == "Y"));
                break;
            }
            default: {
                // The cell as it stands: the library's reading drops the blanks in front of a text.
                QByteArray cell = record.mid(offsets[k], f.width);
                while (cell.endsWith('\0')) cell.chop(1);
                // Trailing blanks stay in the value; only the zero bytes at the end have been
                // taken off.
                row.push_back(Value::text(cp1250Text(cell)));
                break;
            }
            }
        }
        rows.push_back(std::move(row));
    }
    DBFClose(h);
    // An earlier cursor under the alias is closed only now, after the last row was read, so a DBF
    // refused above leaves it open.
    session.close(alias);
    engine::Cursor *c = session.create(alias, fields);
    QString why;
    // If the cursor could not be created, `why` stays empty; if its rows were refused, it holds
    // the reason. The close makes sure that no partly filled cursor remains under the alias.
    if (!c || !c->loadRows(std::move(rows), &why)) {
        session.close(alias);
        return fail(QStringLiteral("Datoteka %1 se ne može pročitati: %2").arg(path, why));
    }
    c->goTop();
    return c;
}

} // namespace auxui
