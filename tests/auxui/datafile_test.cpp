/*
 * Tests the export and import of data files through real files in a temporary folder: a fixture
 * builds a two-row cursor, writeDataFile turns it into TXT, DBF, XML or XLSX, and the bytes are
 * compared with expected ones or read back by openDataFile under the alias INPUTDATA. Where the
 * writer cannot produce a table, helpers build one by hand, byte by byte. Refusals are checked by
 * their side effects too: the message names the file, and no half-written file or open INPUTDATA
 * stays behind. The button and field tests replace the file dialogs by lambdas, which must be put
 * back before the test ends because they refer to its local variables.
 */
#include "auxui/dataiocontrols.h"
#include "auxui/datafile.h"
#include "base/appset.h"
#include "base/archive.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/dialoganswerer.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using engine::Value;

namespace {

// Gives the expected bytes in the code page the files use. It is a single-byte code page, so a
// cell's width in characters is also its width in bytes, which the fixed-width expectations rely
// on.
QByteArray cp1250(const QString &s)
{
    QStringEncoder e("windows-1250");
    return e.encode(s);
}

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// non-empty content also fails when the file is missing.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Low byte first, as the table header stores its numbers: le16(305) gives 31 01.
QByteArray le16(int v) { return QByteArray(1, char(v & 0xff)) + char((v >> 8) & 0xff); }
// The lower half goes first and le16 masks the upper one, so le32(1234) gives D2 04 00 00.
QByteArray le32(int v) { return le16(v & 0xffff) + le16(v >> 16); }

// A table file of one row: SIFRA C(4) "AB12" and a field of the given type whose cell holds
// `cell` (its width the cell's length).
QByteArray oneRowTable(const char *name, char type, const QByteArray &cell, int decimals = 0)
{
    // The leading 1 is the deletion flag in front of the fields; an 8-byte cell makes a row of 1 +
    // 4 + 8 = 13 bytes.
    const int record = 1 + 4 + int(cell.size());
    QByteArray bytes;
    bytes += char(0x30);
    // The year counted from 1900, so 124 is 2024; month and day follow. A fixed date keeps the
    // bytes the same on each run.
    bytes += char(124);
    bytes += char(1);
    bytes += char(1);
    // The row count, the header length and the row length. The header is 32 bytes, two descriptors
    // of 32 and the closing 0x0D: 97 bytes, which is where the first row starts.
    bytes += le32(1) + le16(32 + 32 * 2 + 1) + le16(record);
    bytes += QByteArray(17, '\0');
    bytes += char(0xC8);
    bytes += QByteArray(2, '\0');
    // Each descriptor must come to exactly 32 bytes (11 + 1 + 4 + 1 + 1 + 14), or the header
    // length above no longer points at the rows.
    for (const auto &[field, kind, width, places] :
         {std::tuple{QByteArray("SIFRA"), 'C', 4, 0}, std::tuple{QByteArray(name), type, int(cell.size()), decimals}}) {
        QByteArray d = field;
        // Zero bytes fill the name to 11. A name may have up to 10 characters to keep a closing
        // zero; _NULLFLAGS uses all 10.
        d.resize(11, '\0');
        d += kind;
        // The field's offset in the row: SIFRA starts at 1, after the deletion flag, and the
        // second field at 1 + 4 = 5.
        d += le32(kind == 'C' ? 1 : 5);
        // The width is stored in one byte, so a cell must not be longer than 255 bytes.
        d += char(width);
        d += char(places);
        d += QByteArray(14, '\0');
        bytes += d;
    }
    bytes += char(0x0D);
    // The blank in front is the deletion flag of a row that is not deleted.
    bytes += ' ' + QByteArray("AB12") + cell;
    bytes += char(0x1A);
    return bytes;
}

// One row of every kind the files must carry, and a second one of blanks.
class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The guard is declared after the session, so it is destroyed before it.
        guard = std::make_unique<engine::SessionGuard>(session);
        QString error;
        c = session.create(QStringLiteral("izvoz"),
                           QStringLiteral("naziv C(12), iznos N(10,3), datum D, aktivan L, vrijeme T, opis M"), &error);
        ASSERT_TRUE(c) << error.toStdString();
        ASSERT_TRUE(c->append());
        ASSERT_TRUE(c->replace(0, Value::text(QStringLiteral("Č ć đ š ž"))));
        ASSERT_TRUE(c->replace(1, Value::number(12.345, 3)));
        ASSERT_TRUE(c->replace(2, Value::date(QDate(2024, 2, 29))));
        ASSERT_TRUE(c->replace(3, Value::logical(true)));
        ASSERT_TRUE(c->replace(4, Value::dateTime(QDateTime(QDate(2024, 3, 1), QTime(13, 45, 7)))));
        ASSERT_TRUE(c->replace(5, Value::memo(QStringLiteral("bilješka"))));
        // The second row gets only the amount; its other fields keep what append gives them, which
        // shows how each format writes an empty value.
        ASSERT_TRUE(c->append());
        ASSERT_TRUE(c->replace(1, Value::number(-0.5, 3)));
        // Dialogs are answered at once with 1 and their messages kept in asked, so a test can
        // check what was said and no window waits for a user.
        previous = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            asked << r.message;
            return 1;
        });
    }
    void TearDown() override
    {
        // The answerer installed in SetUp captures this fixture, so it must be taken out before
        // the fixture is destroyed.
        shell::setDialogAnswerer(previous);
        session.closeAll();
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    engine::DataSession session;
    std::unique_ptr<engine::SessionGuard> guard;
    // Points into the session, which closes it in TearDown; nothing here deletes it.
    engine::Cursor *c = nullptr;
    QStringList asked;
    shell::DialogAnswerer previous;
};

} // namespace

// Pins the text format down to the byte: no header line, no separators between cells, CR LF after
// each row. A row is 12 + 10 + 8 + 1 + 14 = 45 bytes before its line end.
TEST_F(DataFileTest, TxtIsByteForByteTheSystemDataFormat)
{
    QString error;
    ASSERT_TRUE(auxui::writeDataFile(auxui::cursorRows(*c), path(QStringLiteral("a.txt")), auxui::DataFileType::Txt, &error))
        << error.toStdString();
    // naziv C(12), iznos N(10,3), datum D(8), aktivan L(1), vrijeme T(14); the memo stays out.
    const QByteArray expected = cp1250(QStringLiteral("Č ć đ š ž   ")) + "    12.345" + "20240229" + "T" + "20240301134507" + "\r\n"
        + QByteArray(12, ' ') + "    -0.500" + QByteArray(8, ' ') + "F" + QByteArray(14, ' ') + "\r\n";
    EXPECT_EQ(readAll(path(QStringLiteral("a.txt"))), expected);
    // The folder must hold the target alone, so a writer that works through a temporary file has
    // to rename or remove it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.txt")}) << "no side file left";
}

TEST_F(DataFileTest, DbfHeaderAndRowsAreTheClassicTableAndReadBack)
{
    QString error;
    ASSERT_TRUE(auxui::writeDataFile(auxui::cursorRows(*c), path(QStringLiteral("a.dbf")), auxui::DataFileType::Dbf, &error))
        << error.toStdString();
    struct F { const char *name; char type; int width; int decimals; };
    // What the cursor's fields become in the table: the date-time goes out as a text of 19
    // characters and the memo as a text cell of 254, so no separate memo file is needed.
    const F fields[] = {{"NAZIV", 'C', 12, 0}, {"IZNOS", 'N', 10, 3}, {"DATUM", 'D', 8, 0},
                        {"AKTIVAN", 'L', 1, 0}, {"VRIJEME", 'C', 19, 0}, {"OPIS", 'C', 254, 0}};
    // Starts at 1 for the deletion flag; with the widths 12 + 10 + 8 + 1 + 19 + 254 a row is 305
    // bytes.
    int recordLength = 1;
    for (const F &f : fields) recordLength += f.width;
    // The header carries the day of writing, so these bytes are built from the clock and not
    // fixed.
    const QDate today = QDate::currentDate();
    QByteArray expected;
    expected += char(0x03);
    expected += char(today.year() - 1900);
    expected += char(today.month());
    expected += char(today.day());
    expected += le32(2) + le16(32 + 32 * 6 + 1) + le16(recordLength);
    expected += QByteArray(17, '\0');
    expected += char(0xC8); // language driver 200: Windows-1250
    expected += QByteArray(2, '\0');
    for (const F &f : fields) {
        QByteArray d(f.name);
        d.resize(11, '\0');
        d += f.type;
        // The writer leaves the field offset at zero, unlike the hand-made tables above, so a
        // reader has to add up the widths to find a cell.
        d += QByteArray(4, '\0');
        d += char(f.width);
        d += char(f.decimals);
        d += QByteArray(14, '\0');
        expected += d;
    }
    expected += char(0x0D);
    expected += ' ' + cp1250(QStringLiteral("Č ć đ š ž   ")) + "    12.345" + "20240229" + "T" + "2024-03-01 13:45:07"
        + cp1250(QStringLiteral("bilješka")).leftJustified(254, ' ');
    expected += ' ' + QByteArray(12, ' ') + "    -0.500" + QByteArray(8, ' ') + "F" + QByteArray(19, ' ') + QByteArray(254, ' ');
    const QByteArray written = readAll(path(QStringLiteral("a.dbf")));
    // Checked first because left() below would quietly return a shorter array for a short file.
    ASSERT_GE(written.size(), expected.size());
    // Compared as hex so that a failure shows which byte differs, control bytes included.
    EXPECT_EQ(written.left(expected.size()).toHex(' '), expected.toHex(' '));
    EXPECT_LE(written.size(), expected.size() + 1) << "at most the end-of-file mark after the rows";

    engine::Cursor *back = auxui::openDataFile(session, path(QStringLiteral("a.dbf")), QStringLiteral("INPUTDATA"), &error);
    ASSERT_TRUE(back) << error.toStdString();
    ASSERT_EQ(back->visibleCount(), 2);
    back->goTop();
    // The cell comes back with the blanks that fill it to 12 characters, so they are cut before
    // comparing.
    EXPECT_EQ(engine::rtrim(back->value(QStringLiteral("naziv"))->toText()), QStringLiteral("Č ć đ š ž"));
    EXPECT_DOUBLE_EQ(back->value(QStringLiteral("iznos"))->toNumber(), 12.345);
    EXPECT_EQ(back->value(QStringLiteral("datum"))->toDate(), QDate(2024, 2, 29));
    EXPECT_TRUE(back->value(QStringLiteral("aktivan"))->toBool());
    EXPECT_EQ(engine::rtrim(back->value(QStringLiteral("opis"))->toText()), QStringLiteral("bilješka"));
    // On the second row the blank date cell must read as an invalid date, not as some default day.
    back->skip();
    EXPECT_FALSE(back->value(QStringLiteral("datum"))->toDate().isValid());
    EXPECT_DOUBLE_EQ(back->value(QStringLiteral("iznos"))->toNumber(), -0.5);
}

// Unlike DBF, this form carries the field types in its schema, so date-time and memo come back as
// equal values and not just as texts.
TEST_F(DataFileTest, XmlIsTheEnginesFormInWindows1250AndReadsBack)
{
    QString error;
    ASSERT_TRUE(auxui::writeDataFile(auxui::cursorRows(*c), path(QStringLiteral("a.xml")), auxui::DataFileType::Xml, &error))
        << error.toStdString();
    const QByteArray bytes = readAll(path(QStringLiteral("a.xml")));
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"windows-1250\"")) << bytes.left(60).toStdString();
    // The letters must stand in the file as single Windows-1250 bytes, not as UTF-8 or numeric
    // character references.
    EXPECT_TRUE(bytes.contains(cp1250(QStringLiteral("Č ć đ š ž"))));
    EXPECT_TRUE(bytes.contains(":schema"));
    engine::Cursor *back = auxui::openDataFile(session, path(QStringLiteral("a.xml")), QStringLiteral("INPUTDATA"), &error);
    ASSERT_TRUE(back) << error.toStdString();
    ASSERT_EQ(back->fieldCount(), c->fieldCount());
    // Rows are counted from 1 and fields from 0. The second row is compared as well, so empty
    // values must survive the round trip.
    for (int r : {1, 2})
        for (int f = 0; f < c->fieldCount(); ++f)
            EXPECT_TRUE(back->valueAt(r, f) == c->valueAt(r, f)) << r << " " << f << " " << back->valueAt(r, f).debugString().toStdString();
}

TEST_F(DataFileTest, XlsxCellsAreTyped)
{
    QString error;
    // The type asked for is Xls, but the file is a zipped workbook, so dataFilePath changes the
    // extension from .xls to .xlsx.
    const QString file = auxui::dataFilePath(path(QStringLiteral("a.xls")), auxui::DataFileType::Xls);
    EXPECT_EQ(file, path(QStringLiteral("a.xlsx")));
    ASSERT_TRUE(auxui::writeDataFile(auxui::cursorRows(*c), file, auxui::DataFileType::Xls, &error)) << error.toStdString();
    const QString unpacked = path(QStringLiteral("x"));
    // An .xlsx file is a zip archive of XML parts, so the cells are checked in the unpacked sheet
    // without a spreadsheet program.
    ASSERT_TRUE(base::unzipArchive(file, unpacked));
    const QString sheet = QString::fromUtf8(readAll(unpacked + QStringLiteral("/xl/worksheets/sheet1.xml")));
    const QString strings = QString::fromUtf8(readAll(unpacked + QStringLiteral("/xl/sharedStrings.xml")));
    EXPECT_TRUE(strings.contains(QStringLiteral("Č ć đ š ž"))) << strings.toStdString();
    EXPECT_TRUE(strings.contains(QStringLiteral("bilješka")));
    // Data starts in row 2 of the sheet. The type "s" means the cell holds an index into
    // sharedStrings.xml, which is why the texts are looked for there.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A2\" t=\"s\">"))) << sheet.toStdString();
    // The style number is left open, since it depends on the order in which styles are registered;
    // the value must be a plain number, not a text.
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"B2\" s=\"\\d+\"><v>12.345</v></c>")))) << sheet.toStdString();
    // Excel counts dates in days: 1 January 2024 is 45292, and 59 days later is 29 February,
    // 45351.
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"C2\" s=\"\\d+\"><v>45351</v></c>")))) << "a date, 29.02.2024";
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"D2\" t=\"b\"><v>1</v></c>")));
    // The logical not set in the second row is written as false, not left out.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"D3\" t=\"b\"><v>0</v></c>")));
}

// A value the type cannot hold refuses the file, naming field and row; an earlier file of that
// name stays as it was and no side file is left.
TEST_F(DataFileTest, ValuesTheFileCannotHoldRefuseIt)
{
    struct Case {
        const char *name;
        int field;
        Value value;
        auxui::DataFileType type;
        QString said;
    };
    // The memo is one character over the 254 a cell holds; the Cyrillic and Greek letters have no
    // code in Windows-1250, so they could only be written as a substitute.
    const QList<Case> cases = {
        {"memo over 254 for DBF", 5, Value::memo(QString(255, QLatin1Char('m'))), auxui::DataFileType::Dbf, QStringLiteral("polje opis, redak 2")},
        {"character Windows-1250 lacks, DBF", 0, Value::text(QStringLiteral("Жаба")), auxui::DataFileType::Dbf, QStringLiteral("polje naziv, redak 2")},
        {"character Windows-1250 lacks, TXT", 0, Value::text(QStringLiteral("α")), auxui::DataFileType::Txt, QStringLiteral("polje naziv, redak 2")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The bad value goes into the second row, so the message has to name the row that fails
        // and not merely the first.
        c->goTo(2);
        // Kept and put back at the end of the loop, so that each case fails for its own value and
        // not for one left by the case before.
        const Value before = c->value(k.field);
        ASSERT_TRUE(c->replace(k.field, k.value));
        const QString file = path(k.type == auxui::DataFileType::Txt ? QStringLiteral("b.txt") : QStringLiteral("b.dbf"));
        {
            // The block closes the file, so the old content is on disk before the writer is
            // called.
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("staro");
        }
        QString error;
        EXPECT_FALSE(auxui::writeDataFile(auxui::cursorRows(*c), file, k.type, &error));
        EXPECT_TRUE(error.contains(k.said)) << error.toStdString();
        // The writer names the file with the platform's own separators, so the expected path is
        // converted the same way.
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(file))) << error.toStdString();
        EXPECT_EQ(readAll(file), QByteArray("staro"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << QDir(dir.path()).entryList(QDir::Files).join(' ').toStdString();
        QFile::remove(file);
        ASSERT_TRUE(c->replace(k.field, before));
    }
}

// The export button: the save dialog's choice decides folder, name and type; the next click
// offers them again; DBASE_DBF writes the stem with ".DBF"; a type that is none says so.
TEST_F(DataFileTest, ExportButtonWritesTheChosenType)
{
    // Points the user's folder into the test's temporary directory, so the export folder is
    // created there and goes away with it.
    base::oappset().cuser_temp_dir = path(QStringLiteral("korisnik"));
    QStringList offered;
    QString answer;
    // A reference to the replaceable dialog function, so assigning to it changes what the button
    // calls. The copy is put back at the end.
    auto &dialog = auxui::_outputcomand::saveDialog();
    const auto saved = dialog;
    dialog = [&](QWidget *, const QString &def, const QString &types) {
        offered << def;
        // Four separators mean five file types on offer.
        EXPECT_EQ(types.count(QStringLiteral(";;")), 4);
        return answer;
    };
    auxui::_outputcomand button;
    // The button finds its data by this alias, under which SetUp created the cursor.
    button.sourcefile = QStringLiteral("izvoz");
    answer = path(QStringLiteral("export_podataka.DBASE_DBF"));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("export_podataka.DBF"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("export_podataka.DBASE_DBF"))));
    EXPECT_TRUE(QDir(path(QStringLiteral("korisnik/Izvoz_podataka"))).exists());
    EXPECT_EQ(offered.value(0), path(QStringLiteral("korisnik/Izvoz_podataka/export_podataka")));

    answer = path(QStringLiteral("popis.doc"));
    QTest::mouseClick(&button, Qt::LeftButton);
    // What is offered again is the path as chosen, with DBASE_DBF, not the name the file was
    // written under.
    EXPECT_EQ(offered.value(1), path(QStringLiteral("export_podataka.DBASE_DBF")));
    // The whole list is compared, so this also shows that the successful export before it asked
    // nothing.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Pogrešan tip datoteke !")});
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("popis.doc"))));

    answer.clear(); // cancelled: nothing changes
    QTest::mouseClick(&button, Qt::LeftButton);
    // The refused choice is still remembered, and cancelling leaves it as it is; the name is kept
    // without its folder.
    EXPECT_EQ(button.outputfile, QStringLiteral("popis.doc"));
    dialog = saved;
}

// The import file field: the dialog starts in the import folder, the current folder stays, the
// chosen XML opens as INPUTDATA; another type is refused.
TEST_F(DataFileTest, ImportFieldOpensTheChosenFile)
{
    base::oappset().cuser_temp_dir = path(QStringLiteral("korisnik"));
    QString error;
    ASSERT_TRUE(auxui::writeDataFile(auxui::cursorRows(*c), path(QStringLiteral("u.xml")), auxui::DataFileType::Xml, &error));
    auto &dialog = auxui::_getinputfile::openDialog();
    const auto saved = dialog;
    QString answer = path(QStringLiteral("u.xml"));
    QString startedIn, currentThen;
    dialog = [&](QWidget *, const QString &folder) {
        startedIn = folder;
        // Taken while the dialog is open: the process's current folder must be the import folder
        // at this moment and the earlier one again afterwards.
        currentThen = QDir::currentPath();
        return answer;
    };
    const QString current = QDir::currentPath();
    auxui::_getinputfile field;
    field.show();
    // The button is found by its object name, so renaming it in the control breaks this test.
    QTest::mouseClick(field.findChild<QPushButton *>(QStringLiteral("choose")), Qt::LeftButton);
    EXPECT_EQ(startedIn, path(QStringLiteral("korisnik/Uvoz_podataka")));
    // Canonical paths are compared because a temporary folder may be reached through a symbolic
    // link, where the two spellings differ.
    EXPECT_EQ(QDir(currentThen).canonicalPath(), QDir(startedIn).canonicalPath());
    EXPECT_EQ(QDir::currentPath(), current);
    EXPECT_EQ(field.textbox1->text(), answer);
    EXPECT_EQ(field.inputtype, QStringLiteral("xml"));
    engine::Cursor *in = session.cursor(QStringLiteral("INPUTDATA"));
    ASSERT_TRUE(in);
    EXPECT_EQ(in->visibleCount(), 2);

    answer = path(QStringLiteral("u.csv"));
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(answer).open(QIODevice::WriteOnly);
    EXPECT_FALSE(field.choose());
    EXPECT_EQ(asked, QStringList{QStringLiteral("Pogrešan tip datoteke !")});
    // The table opened by the first choice must be closed as well, or an import after the refusal
    // would take the rows of the earlier file.
    EXPECT_FALSE(session.isOpen(QStringLiteral("INPUTDATA")));
    dialog = saved;
}

// A table file cut short (a copy broken off, a full disk) is refused with its name; its missing
// rows are never read as rows of blanks and zeros that an import would append.
TEST_F(DataFileTest, ADbfCutShortIsRefused)
{
    QString error;
    const QString whole = path(QStringLiteral("a.dbf"));
    ASSERT_TRUE(auxui::writeDataFile(auxui::cursorRows(*c), whole, auxui::DataFileType::Dbf, &error)) << error.toStdString();
    const QByteArray bytes = readAll(whole);
    // With six fields the header is 225 bytes and a row 305, so the whole file has at least 835
    // bytes.
    const int header = 32 + 32 * 6 + 1;
    const int record = 1 + 12 + 10 + 8 + 1 + 19 + 254;
    ASSERT_GE(bytes.size(), header + 2 * record);
    struct Case { const char *name; int size; };
    // The sizes are 265, 540 and 530 bytes. The last one ends exactly between two rows, so only
    // the header's row count of 2 shows that something is missing.
    const Case cases[] = {
        {"inside the first row", header + 40},
        {"inside the second row", header + record + 10},
        {"the second row missing", header + record},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QString cut = path(QStringLiteral("cut.dbf"));
        {
            QFile f(cut);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes.left(k.size));
        }
        error.clear();
        engine::Cursor *back = auxui::openDataFile(session, cut, QStringLiteral("INPUTDATA"), &error);
        EXPECT_FALSE(back) << "rows read: " << (back ? back->visibleCount() : 0);
        EXPECT_TRUE(error.contains(cut)) << error.toStdString();
        EXPECT_FALSE(session.isOpen(QStringLiteral("INPUTDATA")));
    }
    // A header whose row is shorter than its fields is refused as well.
    QByteArray shortRow = bytes;
    // Bytes 10 and 11 hold the row length, low byte first; 305 becomes 100. Two rows of 100 bytes
    // would still fit in the file, so a check of the file size alone does not catch this.
    shortRow[10] = char(100);
    shortRow[11] = 0;
    const QString bad = path(QStringLiteral("bad.dbf"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(shortRow);
    }
    error.clear();
    EXPECT_FALSE(auxui::openDataFile(session, bad, QStringLiteral("INPUTDATA"), &error));
    EXPECT_TRUE(error.contains(bad)) << error.toStdString();
    // The whole file still reads.
    ASSERT_TRUE(auxui::openDataFile(session, whole, QStringLiteral("INPUTDATA"), &error)) << error.toStdString();
    EXPECT_EQ(session.cursor(QStringLiteral("INPUTDATA"))->visibleCount(), 2);
}

// A text longer than the file's cell holds refuses the file instead of going in cut: a DBF
// character cell holds 254 characters, an Excel cell 32767.
TEST_F(DataFileTest, TextsLongerThanTheCellRefuseTheFile)
{
    QString error;
    engine::Cursor *t = session.create(QStringLiteral("dugi"), QStringLiteral("sifra C(4), tekst C(300), opis M"), &error);
    ASSERT_TRUE(t) << error.toStdString();
    ASSERT_TRUE(t->append());
    ASSERT_TRUE(t->replace(0, Value::text(QStringLiteral("A1"))));
    struct Case {
        const char *name;
        int field;
        int length;
        auxui::DataFileType type;
        bool written;
    };
    // The pairs stand on both sides of each limit: 254 and 255 for DBF, 32767 and 32768 for XLSX.
    // The field is C(300), so it is the text's length that decides and not the field's declared
    // width.
    const Case cases[] = {
        {"254 in a C(300), DBF", 1, 254, auxui::DataFileType::Dbf, true},
        {"255 in a C(300), DBF", 1, 255, auxui::DataFileType::Dbf, false},
        {"300 in a C(300), DBF", 1, 300, auxui::DataFileType::Dbf, false},
        {"32767 in a memo, XLSX", 2, 32767, auxui::DataFileType::Xls, true},
        {"32768 in a memo, XLSX", 2, 32768, auxui::DataFileType::Xls, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Both fields are emptied first, or a long text left by an earlier case could be the one
        // that refuses the file.
        ASSERT_TRUE(t->replace(1, Value::text(QString())));
        ASSERT_TRUE(t->replace(2, Value::memo(QString())));
        // The last character differs from the rest, so a text that lost only its end is noticed.
        const QString text = QString(k.length - 1, QLatin1Char('x')) + QLatin1Char('z');
        ASSERT_TRUE(t->replace(k.field, k.field == 2 ? Value::memo(text) : Value::text(text)));
        const QString file = path(k.type == auxui::DataFileType::Dbf ? QStringLiteral("d.dbf") : QStringLiteral("d.xlsx"));
        // Cases share a file name; without this, the file written for 254 characters would make
        // the 255 case look written.
        QFile::remove(file);
        error.clear();
        EXPECT_EQ(auxui::writeDataFile(auxui::cursorRows(*t), file, k.type, &error), k.written) << error.toStdString();
        EXPECT_EQ(QFile::exists(file), k.written);
        if (!k.written) {
            EXPECT_TRUE(error.contains(k.field == 1 ? QStringLiteral("polje tekst, redak 1") : QStringLiteral("polje opis, redak 1")))
                << error.toStdString();
            EXPECT_TRUE(error.contains(QDir::toNativeSeparators(file))) << error.toStdString();
        } else if (k.type == auxui::DataFileType::Dbf) {
            engine::Cursor *back = auxui::openDataFile(session, file, QStringLiteral("INPUTDATA"), &error);
            ASSERT_TRUE(back) << error.toStdString();
            back->goTop();
            EXPECT_EQ(engine::rtrim(back->value(QStringLiteral("tekst"))->toText()), text);
        } else {
            const QString unpacked = path(QStringLiteral("dx"));
            ASSERT_TRUE(base::unzipArchive(file, unpacked));
            EXPECT_TRUE(QString::fromUtf8(readAll(unpacked + QStringLiteral("/xl/sharedStrings.xml"))).contains(text));
        }
        // The writer's side file is recognised by .part in its name; it must be gone after success
        // and refusal alike.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral(".part")), QStringList()) << "no side file left";
    }
}

// A text comes back from a table file as it was written: blanks in front of it (a code
// right-aligned in its field) are part of it, or an import would not find its row by it.
TEST_F(DataFileTest, DbfTextsKeepTheirLeadingBlanks)
{
    // Blanks in front, on both sides, none at all, a cell of nothing but blanks, and a letter
    // outside ASCII after leading blanks.
    const QStringList texts = {QStringLiteral("   12"), QStringLiteral(" a b "), QStringLiteral("x"), QString(12, QLatin1Char(' ')),
                               QStringLiteral("  Čvor ž")};
    QString error;
    engine::Cursor *t = session.create(QStringLiteral("sifre"), QStringLiteral("sifra C(12), opis M"), &error);
    ASSERT_TRUE(t) << error.toStdString();
    for (const QString &text : texts) {
        ASSERT_TRUE(t->append());
        ASSERT_TRUE(t->replace(0, Value::text(text)));
        // The same text goes through the memo too, so both the 12-character cell and the
        // 254-character one are checked.
        ASSERT_TRUE(t->replace(1, Value::memo(text)));
    }
    const QString file = path(QStringLiteral("s.dbf"));
    ASSERT_TRUE(auxui::writeDataFile(auxui::cursorRows(*t), file, auxui::DataFileType::Dbf, &error)) << error.toStdString();
    engine::Cursor *back = auxui::openDataFile(session, file, QStringLiteral("INPUTDATA"), &error);
    ASSERT_TRUE(back) << error.toStdString();
    ASSERT_EQ(back->visibleCount(), int(texts.size()));
    for (int r = 1; r <= int(texts.size()); ++r) {
        SCOPED_TRACE(texts[r - 1].toStdString());
        // Blanks at the end cannot be told from the cell's filling, so they are cut on both sides;
        // blanks in front are compared as they are.
        EXPECT_EQ(engine::rtrim(back->valueAt(r, 0).toText()), engine::rtrim(texts[r - 1]));
        EXPECT_EQ(engine::rtrim(back->valueAt(r, 1).toText()), engine::rtrim(texts[r - 1]));
    }
}

// The table file chosen is the file read, whatever the case of its extension: beside
// "izvoz.dbf" the DBASE_DBF export writes "izvoz.DBF", and each of them, or an "izvoz.Dbf",
// reads as itself.
TEST_F(DataFileTest, TheTableFileChosenIsTheFileRead)
{
    struct Case { const char *name; const char *text; };
    const Case cases[] = {{"izvoz.dbf", "mala slova"}, {"izvoz.DBF", "velika slova"}, {"izvoz.Dbf", "miješana slova"}};
    QString error;
    engine::Cursor *t = session.create(QStringLiteral("jedan"), QStringLiteral("tekst C(20)"), &error);
    ASSERT_TRUE(t) << error.toStdString();
    ASSERT_TRUE(t->append());
    // All three files are written before the first is read, so a reader that ignores case in the
    // name would have a wrong file to find.
    for (const Case &k : cases) {
        ASSERT_TRUE(t->replace(0, Value::text(QString::fromUtf8(k.text))));
        ASSERT_TRUE(auxui::writeDataFile(auxui::cursorRows(*t), path(QString::fromLatin1(k.name)), auxui::DataFileType::Dbf, &error))
            << error.toStdString();
    }
    // Holds only where the file system tells names apart by case; elsewhere the three names are
    // one file.
    ASSERT_EQ(QDir(dir.path()).entryList({QStringLiteral("izvoz.*")}, QDir::Files).size(), 3);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // INPUTDATA is still open from the pass before; the rows must nevertheless be those of the
        // file named now.
        engine::Cursor *back = auxui::openDataFile(session, path(QString::fromLatin1(k.name)), QStringLiteral("INPUTDATA"), &error);
        ASSERT_TRUE(back) << error.toStdString();
        ASSERT_EQ(back->visibleCount(), 1);
        EXPECT_EQ(engine::rtrim(back->valueAt(1, 0).toText()), QString::fromUtf8(k.text));
    }
}

// A table file whose field is of a kind the reader cannot take apart (a memo held in a file
// beside it, the binary integer, currency and date-time of the engine's newer tables) is refused,
// naming the field, instead of its bytes being read as its text; the system field of null flags
// holds no value and stays out.
TEST_F(DataFileTest, AFieldTheReaderCannotTakeApartRefusesTheFile)
{
    // The cell's length becomes the field's width, so each cell must have the size its type takes:
    // 10 bytes for the memo, 4 for the integer, 8 for the other two.
    struct Field { const char *name; char type; QByteArray cell; };
    const auto table = [](const Field &f) { return oneRowTable(f.name, f.type, f.cell); };
    const Field cases[] = {
        {"OPIS", 'M', QByteArray("         1")},
        {"KOLICINA", 'I', le32(1234)},
        {"IZNOS", 'Y', le32(123450000) + le32(0)},
        {"VRIJEME", 'T', le32(2460371) + le32(49507000)},
    };
    for (const Field &f : cases) {
        SCOPED_TRACE(f.name);
        const QString file = path(QStringLiteral("strana.dbf"));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(table(f));
        }
        QString error;
        engine::Cursor *back = auxui::openDataFile(session, file, QStringLiteral("INPUTDATA"), &error);
        // If the file is opened after all, the message shows the value that was wrongly made of
        // the bytes.
        EXPECT_FALSE(back) << (back && back->visibleCount() ? back->valueAt(1, 1).debugString().toStdString() : std::string());
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
        // The header has the name in capitals, while the message gives it in lower case.
        EXPECT_TRUE(error.contains(QString::fromLatin1(f.name).toLower())) << error.toStdString();
        EXPECT_FALSE(session.isOpen(QStringLiteral("INPUTDATA")));
    }
    // The null flags of the engine's newer tables hold no value: the file reads without them.
    const QString file = path(QStringLiteral("nule.dbf"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(table({"_NULLFLAGS", '0', QByteArray(1, '\0')}));
    }
    QString error;
    engine::Cursor *back = auxui::openDataFile(session, file, QStringLiteral("INPUTDATA"), &error);
    ASSERT_TRUE(back) << error.toStdString();
    // The header declares two fields, but only sifra may appear; its text must still be cut at the
    // right place in the row.
    ASSERT_EQ(back->fieldCount(), 1);
    ASSERT_EQ(back->visibleCount(), 1);
    EXPECT_EQ(back->valueAt(1, 0).toText(), QStringLiteral("AB12"));
}

// A number or a date cell whose text reads as none (a decimal comma, letters, the asterisks of a
// number that did not fit, a day that does not exist) refuses the file, naming field and row; it
// was read as 0 or as no date, which an import would then write. A blank cell, or one of zero
// bytes, stays empty.
TEST_F(DataFileTest, ACellThatReadsAsNoValueRefusesTheFile)
{
    struct Case {
        const char *name;
        char type;
        QByteArray cell;
        int decimals;
        bool read;
    };
    // Numbers may have blanks on either side. "20240230" has eight digits but names no day, so
    // counting digits is not enough. A logical may be unknown, as "?" or a blank, but "1" is not
    // accepted as true.
    const Case cases[] = {
        {"KOL", 'N', "   12.50", 2, true},   {"KOL", 'N', "        ", 2, true},  {"KOL", 'N', "  -0.5  ", 2, true},
        {"KOL", 'N', "    12,5", 2, false},  {"KOL", 'N', "     abc", 2, false}, {"KOL", 'N', "********", 2, false},
        {"KOL", 'N', QByteArray(8, '\0'), 2, true},
        {"DATUM", 'D', "20240229", 0, true}, {"DATUM", 'D', "        ", 0, true}, {"DATUM", 'D', QByteArray(8, '\0'), 0, true},
        {"DATUM", 'D', "20240230", 0, false}, {"DATUM", 'D', "2024AB01", 0, false},
        {"AKTIVAN", 'L', "T", 0, true}, {"AKTIVAN", 'L', "n", 0, true}, {"AKTIVAN", 'L', "?", 0, true},
        {"AKTIVAN", 'L', " ", 0, true}, {"AKTIVAN", 'L', "X", 0, false}, {"AKTIVAN", 'L', "1", 0, false},
    };
    for (const Case &k : cases) {
        // The cell is shown in hex, since blanks and zero bytes would not be visible in the trace.
        SCOPED_TRACE(std::string(k.name) + " \"" + k.cell.toHex(' ').toStdString() + "\"");
        const QString file = path(QStringLiteral("celije.dbf"));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(oneRowTable(k.name, k.type, k.cell, k.decimals));
        }
        // Without this, a table left open by an accepted case would make the check that a refused
        // file leaves nothing open fail.
        session.close(QStringLiteral("INPUTDATA")); // as the import field does before it opens a file
        QString error;
        engine::Cursor *back = auxui::openDataFile(session, file, QStringLiteral("INPUTDATA"), &error);
        EXPECT_EQ(back != nullptr, k.read) << error.toStdString()
                                           << (back ? back->valueAt(1, 1).debugString().toStdString() : std::string());
        if (!k.read) {
            EXPECT_TRUE(error.contains(file)) << error.toStdString();
            // For the KOL cells this is "polje kol, redak 1": the field in lower case and the row
            // counted from 1.
            EXPECT_TRUE(error.contains(QStringLiteral("polje %1, redak 1").arg(QString::fromLatin1(k.name).toLower()))) << error.toStdString();
            EXPECT_FALSE(session.isOpen(QStringLiteral("INPUTDATA")));
        }
    }
}
