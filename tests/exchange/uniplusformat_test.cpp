/*
 * Checks the building blocks of the accounting file with exact inputs and outputs, without a
 * database. The functions cover the steps from a value to bytes: sums are converted to whole
 * cents, cents and dates become text, document numbers and positions are recoded, fields are
 * joined into a line, and the line is encoded in the code page. Each test stands alone and shares
 * no state with the others.
 */
#include "exchange/uniplusformat.h"
#include "exchange/uniplustext.h"

#include <gtest/gtest.h>

#include <limits>

using exchange::transformtocustomformat;

// A document number is split at its dashes. In "ZL-0005-09" the last part becomes the digit in S9
// and the middle one a number set right in four places, giving "S9-ZL-   5"; a longer number is
// not cut. A last part that is absent, zero or not a number gives S0. Text with no dash, or with
// nothing before it, comes back unchanged, padding included.
TEST(UniplusFormat, DocumentNumbersAndPositions)
{
    struct Case {
        const char *field;
        QString in;
        QString out;
    };
    // Positions lose separators and blanks, and their third part is filled with zeros to four
    // digits: "OBB1-09-123" gives "OBB1090123", and without a third part it is "0000". A fourth
    // part is dropped. Field names match in either case, and a field with no rule, such as x_opis,
    // passes through.
    const Case cases[] = {
        {"x_broj_dokumenta", QStringLiteral("ZL-0005-09").leftJustified(20), QStringLiteral("S9-ZL-   5")},
        {"x_broj_dokumenta", QStringLiteral("ZL-123456-1"), QStringLiteral("S1-ZL-123456")}, // written whole
        {"x_broj_dokumenta", QStringLiteral("ZL-7"), QStringLiteral("S0-ZL-   7")},         // no part 3
        {"x_broj_dokumenta", QStringLiteral("123-09").leftJustified(20), QStringLiteral("S9-123")},
        {"x_broj_dokumenta", QStringLiteral("123-0X"), QStringLiteral("S0-123")},
        {"x_broj_dokumenta", QStringLiteral("123-0"), QStringLiteral("S0-123")},
        {"x_broj_dokumenta", QStringLiteral("-123"), QStringLiteral("-123")},
        {"x_broj_dokumenta", QStringLiteral("12345").leftJustified(20), QStringLiteral("12345").leftJustified(20)},
        {"X_PROJEKT", QStringLiteral("OBB1-09-123"), QStringLiteral("OBB1090123")},
        {"x_projekt", QStringLiteral(" OBB1 / 09 "), QStringLiteral("OBB1090000")},
        {"x_projekt", QStringLiteral("A-B-123456-Z"), QStringLiteral("AB123456")},
        {"x_projekt", QString(20, QLatin1Char(' ')), QString(20, QLatin1Char(' '))},
        {"x_opis", QStringLiteral("ZL-0005-09"), QStringLiteral("ZL-0005-09")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(transformtocustomformat(QStringLiteral("UNIPLUS_1_0"), QString::fromLatin1(c.field), c.in), c.out)
            << c.field << " " << c.in.toStdString();
}

TEST(UniplusFormat, AmountsDatesAndRounding)
{
    EXPECT_EQ(exchange::uniplusAmount(123450), QStringLiteral("1234,50"));
    // The whole part is 0 here and has no sign of its own, so the minus must come from the amount
    // itself.
    EXPECT_EQ(exchange::uniplusAmount(-50), QStringLiteral("-0,50"));
    EXPECT_EQ(exchange::uniplusAmount(0), QStringLiteral("0,00"));
    EXPECT_EQ(exchange::uniplusAmount(99999999999LL), QStringLiteral("999999999,99")); // 12 characters
    // One cent more than the line above needs 13 characters, so there is no value rather than a
    // cut one.
    EXPECT_FALSE(exchange::uniplusAmount(100000000000LL).has_value());
    // The minus counts towards the 12 characters, which leaves a negative amount one digit less.
    EXPECT_EQ(exchange::uniplusAmount(-9999999999LL), QStringLiteral("-99999999,99"));
    EXPECT_FALSE(exchange::uniplusAmount(-99999999999LL).has_value());
    EXPECT_EQ(exchange::uniplusDate(QDate(2009, 8, 1)), QStringLiteral("20090801"));
    // A null date still fills its eight places.
    EXPECT_EQ(exchange::uniplusDate(QDate()), QStringLiteral("        "));
    EXPECT_EQ(exchange::uniplusAmount(5), QStringLiteral("0,05"));
    EXPECT_EQ(exchange::uniplusAmount(-100), QStringLiteral("-1,00"));
    // The smallest 64-bit value has no positive counterpart in that type, so simply negating it
    // would overflow.
    EXPECT_FALSE(exchange::uniplusAmount(std::numeric_limits<std::int64_t>::min()).has_value());
    EXPECT_EQ(exchange::uniplusDate(QDate(1999, 12, 31)), QStringLiteral("19991231"));
    EXPECT_EQ(exchange::uniplusDate(QDate(2024, 2, 29)), QStringLiteral("20240229"));
    EXPECT_EQ(exchange::uniplusDate(QDate(999, 1, 2)), QStringLiteral("09990102"));
    EXPECT_EQ(exchange::uniplusCents(10, 7.3333), 7333);
    // Both factors are exact in binary, so this is a true half: 12,5 cents.
    EXPECT_EQ(exchange::uniplusCents(0.25, 0.5), 13);  // 0,125 rounds away from zero
    EXPECT_EQ(exchange::uniplusCents(-0.25, 0.5), -13);
    // As a double 1.005 lies slightly below its decimal value, so multiplying by 100 and rounding
    // would give 100; the decimal reading gives 101.
    EXPECT_EQ(exchange::uniplusCents(1.005, 1), 101);
}

// A "#" becomes one blank, and so does a CR LF pair or a lone CR or LF. The order matters: LF
// followed by CR is two breaks and gives two blanks. In "Čakovec\r\n#1" the pair and the "#" each
// leave one, so two blanks stand before the 1.
TEST(UniplusFormat, AFieldEndsWithItsTerminatorAndHoldsNoneOfItsOwnNorALineBreak)
{
    const struct {
        const char *value;
        const char *line;
    } cases[] = {
        {"", "#"},          {"Kupac d.o.o.", "Kupac d.o.o.#"}, {"A#B", "A B#"},       {"##", "  #"},
        {"a\r\nb", "a b#"}, {"a\rb", "a b#"},                {"a\nb", "a b#"},     {"a\n\rb", "a  b#"},
        {"\r\n\r\n", "  #"}, {"x\r", "x #"},                {"\r\n#\n", "   #"}, {"Čakovec\r\n#1", "Čakovec  1#"},
        // Longer values, with what changes at the start, the middle and the end of a run of
        // eight characters and after several of them.
        {"Kupac d.o.o. Zagreb", "Kupac d.o.o. Zagreb#"},
        {"ABCDEFG#HIJKLMNOP#", "ABCDEFG HIJKLMNOP #"},
        {"ABCDEFGH#IJKLMNO\r\nPQRSTUVWXYZ", "ABCDEFGH IJKLMNO PQRSTUVWXYZ#"},
        {"Ilica 1234567\r\nkat 2\rstan\n3 Zagreb Zagreb", "Ilica 1234567 kat 2 stan 3 Zagreb Zagreb#"},
        {"1234567\r\n12345678\n", "1234567 12345678 #"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // The line already holds a field, which shows that the call appends and leaves earlier
        // terminators alone.
        QString line = QStringLiteral("P#");
        exchange::appendUniplusField(line, QString::fromUtf8(c.value));
        EXPECT_EQ(line, QStringLiteral("P#") + QString::fromUtf8(c.line));
        // The same value among others of a whole line, alone and twice.
        const QString value = QString::fromUtf8(c.value);
        // The empty third value still writes its "#", so the fields after it keep their positions.
        EXPECT_EQ(exchange::uniplusLine({u"Kupac d.o.o. Zagreb", value, u"", u"1234,50"}),
                  QStringLiteral("Kupac d.o.o. Zagreb#") + QString::fromUtf8(c.line) + QStringLiteral("#1234,50#"));
        EXPECT_EQ(exchange::uniplusLine({value}), QString::fromUtf8(c.line));
        EXPECT_EQ(exchange::uniplusLine({value, u"TRA_RACSPE", value}),
                  QString::fromUtf8(c.line) + QStringLiteral("TRA_RACSPE#") + QString::fromUtf8(c.line));
    }
}

TEST(UniplusFormat, Windows1250CountsWhatTheCodePageLacks)
{
    exchange::Windows1250Text text;
    // The last character is a surrogate pair, two UTF-16 units, yet it gives one "?" and counts
    // once; with the Chinese character before it that makes 2.
    const QByteArray bytes = text.encode(QStringLiteral("Šđčćž ŠĐČĆŽ € a\u4e2d\U0001F600"));
    EXPECT_EQ(bytes, QByteArray("\x8a\xf0\xe8\xe6\x9e \x8a\xd0\xc8\xc6\x8e \x80 a??"));
    EXPECT_EQ(text.unmappable(), 2);

    // Long lines: a character outside ASCII at either end and inside a run of sixteen, a pair of
    // surrogates across the end of one, and ASCII to the last byte.
    const QString ascii = QStringLiteral("Kupac d.o.o. 1234567890 Ilica 12 Zagreb");
    // The ASCII text has 39 characters: two runs of sixteen and a rest of seven. Inserting after
    // 15 puts the first surrogate at the end of the first run and the second at the start of the
    // next; inserting after 33 falls into the rest.
    const struct {
        QString in;
        QByteArray out;
        int unmappable;
    } cases[] = {
        {ascii, ascii.toLatin1(), 0},
        {QStringLiteral("Š") + ascii, "\x8a" + ascii.toLatin1(), 0},
        {ascii + QStringLiteral("Š"), ascii.toLatin1() + "\x8a", 0},
        {ascii.left(15) + QStringLiteral("č") + ascii.mid(15), ascii.left(15).toLatin1() + "\xe8" + ascii.mid(15).toLatin1(), 0},
        {ascii.left(16) + QStringLiteral("Đ") + ascii.mid(16), ascii.left(16).toLatin1() + "\xd0" + ascii.mid(16).toLatin1(), 0},
        {ascii.left(15) + QStringLiteral("\U0001F600") + ascii.mid(15), ascii.left(15).toLatin1() + "?" + ascii.mid(15).toLatin1(), 1},
        {ascii.left(33) + QStringLiteral("\u4e2d") + ascii.mid(33), ascii.left(33).toLatin1() + "?" + ascii.mid(33).toLatin1(), 1},
        // Below U+0100 too the code page is not Latin-1: "ñ" it lacks, "ä" it holds.
        {ascii.left(20) + QStringLiteral("ñ") + ascii.mid(20), ascii.left(20).toLatin1() + "?" + ascii.mid(20).toLatin1(), 1},
        {ascii.left(4) + QStringLiteral("ä") + ascii.mid(4), ascii.left(4).toLatin1() + "\xe4" + ascii.mid(4).toLatin1(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        // A new encoder for each case, so the count read below belongs to this value alone.
        exchange::Windows1250Text line;
        // Bytes already in the buffer must stay in front of the encoded text.
        QByteArray out("P#");
        line.encodeInto(out, c.in);
        EXPECT_EQ(out, "P#" + c.out);
        EXPECT_EQ(line.unmappable(), c.unmappable);
    }
}
