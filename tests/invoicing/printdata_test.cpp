// The print data of an invoice: the stored header and lines in the print order, the national
// bank's rate on foreign-currency invoices, the VAT recap equal to the header's totals, and no
// print cursor left open afterwards.

#include "invoicefixture.h"

#include "invoicing/documentkinds.h"
#include "invoicing/invoicesave.h"
#include "invoicing/printdata.h"

namespace {

using invoicing::InvoicePrintData;

// The tests save an invoice, open the print cursors in the fixture's session and compare their
// columns as text. Each open is paired with a close, so that no test reads the cursors of an
// earlier print.
class PrintDataTest : public InvoiceDbTest {
protected:
    /// A saved foreign-currency invoice in euro of 15.01.2024 with lines of exemption 0 (code
    /// "ZZ"), 100, 0 (no code), 50, in this order of entry; its key.
    QString invoice(const char *cid = "EUR", const char *nid = "978", const char *itemId = "SDEVFAKT")
    {
        const QString key = appendHeader({{"ozn_dok", txt("P-1")}, {"cid_val", txt(cid)}, {"nid_val", txt(nid)},
                                          {"id_banke", txt("PBZ")}, {"datum_dok", day(2024, 1, 15)}, {"pozicija", txt("3-1")}},
                                         itemId);
        // The header is stored before its lines, which are then saved under its key.
        EXPECT_TRUE(invoicing::saveHeaders(conn, QStringLiteral("faktura_z")).ok);
        // appendLine leaves the new line current, so the replacements after it fill in the
        // exemption and rate of that same line.
        const auto line = [this](const char *sifra, const char *exemption, double osl, double net, double tax) {
            appendLine(net, tax, net + tax, sifra);
            lines().replace(QStringLiteral("id_porosl"), txt(exemption));
            lines().replace(QStringLiteral("osl_stopa"), num(osl));
            lines().replace(QStringLiteral("por_stopa"), num(25));
        };
        // The order of entry differs on purpose from the print order B, D, C, A, E. The five lines
        // add up to net 100.01, tax 15.00 and total 115.01.
        line("A", "ZZ", 0, 10, 2.5);
        line("B", "IZVOZ", 100, 20, 0);
        line("C", "", 0, 30, 7.5);
        // Half of the 25 % tax on 40 is exempt: 40 × 0.25 × 0.5 = 5.
        line("D", "POLA", 50, 40, 5);
        // A single cent whose tax rounds to nothing. It shares code ZZ with line A, so the recap
        // has to add the two together.
        line("E", "ZZ", 0, 0.01, 0);
        EXPECT_TRUE(invoicing::saveLines(conn, key, QStringLiteral("faktura_s")).ok);
        return key;
    }

    // One field of every held row as trimmed display text, with a decimal comma, in cursor order.
    QStringList column(const char *alias, const char *field)
    {
        QStringList out;
        engine::Cursor *c = session.cursor(QString::fromLatin1(alias));
        // A missing cursor gives a marker instead of an empty list, so it cannot pass for a cursor
        // without rows.
        if (!c) return {QStringLiteral("(no cursor)")};
        // Record numbers start at 1, and valueAt takes the number directly, so the cursor's
        // position is not moved.
        for (int recno = 1; recno <= c->heldCount(); ++recno)
            out << engine::valueText(c->valueAt(recno, c->fieldIndex(QString::fromLatin1(field)))).trimmed();
        return out;
    }

    // True as soon as one of the three print aliases is open in the session.
    bool anyPrintCursor() const
    {
        for (const char *alias : {"zaglavlje", "stavke", "pdvrekap"})
            if (session.cursor(QString::fromLatin1(alias))) return true;
        return false;
    }
};

DBTEST_ON_BOTH_ENGINES(PrintDataTest);

// Covers the whole path for one invoice: unsaved edits stay out, lines are sorted, the recap is
// grouped and agrees with the stored totals, and closing twice does no harm.
TEST_P(PrintDataTest, TheStoredInvoiceInPrintOrderWithItsRecap)
{
    const QString key = invoice();
    // Edits not saved are not printed.
    ASSERT_TRUE(headers().replace(QStringLiteral("ozn_dok"), txt("NESPREMLJENO")));
    ASSERT_TRUE(lines().goTop());
    ASSERT_TRUE(lines().replace(QStringLiteral("iznbp"), num(999)));

    // The form name carries trailing blanks here and none at the close below; both calls must
    // recognise it.
    ASSERT_TRUE(InvoicePrintData::openprintdata(conn, session, QStringLiteral("SDEVFAKT"), key, QStringLiteral("SPECDEVFAKT  ")));
    EXPECT_EQ(column("zaglavlje", "ozn_dok"), QStringList{QStringLiteral("P-1")});
    // C has no code and so comes before the ZZ lines. A and E agree in percentage and code and
    // appear in their order of entry.
    EXPECT_EQ(column("stavke", "sifra"), (QStringList{"B", "D", "C", "A", "E"})) << "100 %, 50 %, then 0 % by code, the blank code first";
    // Also shows that the unsaved 999 typed into the first line did not reach the print.
    EXPECT_EQ(column("stavke", "iznbp").first(), QStringLiteral("20,00"));
    EXPECT_EQ(column("stavke", "iznbp").last(), QStringLiteral("0,01"));
    // The national bank's rate of the invoice date: the HNB list of 10.01.2024, not PBZ's own.
    EXPECT_EQ(column("zaglavlje", "hnbtecaj").first().left(4), QStringLiteral("7,50"));

    // Four rows for five lines, in the same order as the printed lines: 100 %, 50 %, then 0 %
    // without a code and with ZZ.
    EXPECT_EQ(column("pdvrekap", "id_porosl"), (QStringList{"IZVOZ", "POLA", "", "ZZ"}));
    // The ZZ row joins A and E: 10.00 + 0.01 = 10.01 net, and with A's tax of 2.50 a total of
    // 12.51.
    EXPECT_EQ(column("pdvrekap", "iznbp"), (QStringList{"20,00", "40,00", "30,00", "10,01"}));
    EXPECT_EQ(column("pdvrekap", "iznos"), (QStringList{"20,00", "45,00", "37,50", "12,51"}));
    const auto totals = storedTotalsCents(key);
    // Sums are kept in whole cents, so adding the rows brings in no binary fractions and the
    // comparison can be exact.
    qint64 net = 0, tax = 0, total = 0;
    engine::Cursor *recap = session.cursor(QStringLiteral("pdvrekap"));
    for (int recno = 1; recno <= recap->heldCount(); ++recno) {
        // Rounded, not cut off: 10.01 × 100 can land just below 1001 in a double, and a plain cast
        // would lose a cent.
        net += std::llround(recap->valueAt(recno, recap->fieldIndex(QStringLiteral("iznbp"))).toNumber() * 100);
        tax += std::llround(recap->valueAt(recno, recap->fieldIndex(QStringLiteral("iznpor"))).toNumber() * 100);
        total += std::llround(recap->valueAt(recno, recap->fieldIndex(QStringLiteral("iznos"))).toNumber() * 100);
    }
    EXPECT_EQ(net, totals[0]);
    EXPECT_EQ(tax, totals[1]);
    EXPECT_EQ(total, totals[2]);

    EXPECT_TRUE(InvoicePrintData::closeprintdata(session, QStringLiteral("SDEVFAKT"), QStringLiteral("SPECDEVFAKT")));
    EXPECT_FALSE(anyPrintCursor());
    EXPECT_TRUE(InvoicePrintData::closeprintdata(session, QStringLiteral("SDEVFAKT"), QStringLiteral("SDEVFAKT")))
        << "closing again passes over the closed cursors";
}

// Guards the grouping: if only neighbouring lines were joined, the alternating rates would split
// TUZ50 into several rows.
TEST_P(PrintDataTest, TheRecapHoldsOneRowPerRateWhateverTheOrderOfTheLines)
{
    // Lines of one exemption whose rates take turns in the order of entry, and one exempt line.
    const QString key = appendHeader({{"ozn_dok", txt("R-1")}});
    ASSERT_TRUE(invoicing::saveHeaders(conn, QStringLiteral("faktura_z")).ok);
    const auto line = [this](const char *exemption, double osl, double rate, double net, double tax) {
        appendLine(net, tax, net + tax);
        lines().replace(QStringLiteral("id_porosl"), txt(exemption));
        lines().replace(QStringLiteral("osl_stopa"), num(osl));
        lines().replace(QStringLiteral("por_stopa"), num(rate));
    };
    // The TUZ50 rates come as 13, 25, 13 and 25, with the exempt line in between.
    line("TUZ50", 50, 13, 20, 1.3);
    line("TUZ50", 50, 25, 100, 12.5);
    line("TUZ50", 50, 13, 40, 2.6);
    line("IZVOZ", 100, 25, 5, 0);
    // Half of 25 % on 61 is 7.625, entered as 7.63.
    line("TUZ50", 50, 25, 61, 7.63);
    ASSERT_TRUE(invoicing::saveLines(conn, key, QStringLiteral("faktura_s")).ok);

    ASSERT_TRUE(InvoicePrintData::openprintdata(conn, session, QStringLiteral("SPEDFAKT"), key, QStringLiteral("SPEDFAKT")));
    EXPECT_EQ(column("pdvrekap", "id_porosl"), (QStringList{"IZVOZ", "TUZ50", "TUZ50"}));
    EXPECT_EQ(column("pdvrekap", "por_stopa"), (QStringList{"25,00", "25,00", "13,00"})) << "within an exemption the higher rate first";
    // At 25 % the nets 100 and 61 make 161, at 13 % 20 and 40 make 60. The taxes add up the same
    // way: 12.50 + 7.63 = 20.13 and 1.30 + 2.60 = 3.90.
    EXPECT_EQ(column("pdvrekap", "iznbp"), (QStringList{"5,00", "161,00", "60,00"}));
    EXPECT_EQ(column("pdvrekap", "iznpor"), (QStringList{"0,00", "20,13", "3,90"}));
    EXPECT_EQ(column("pdvrekap", "iznos"), (QStringList{"5,00", "181,13", "63,90"}));
    EXPECT_TRUE(InvoicePrintData::closeprintdata(session, QStringLiteral("SPEDFAKT"), QStringLiteral("SPEDFAKT")));
}

// One stored invoice in dollars is printed through several windows. The item id and form passed in
// decide which columns are prepared, whatever kind the header was saved as.
TEST_P(PrintDataTest, WhatEachWindowPrepares)
{
    const QString key = invoice("USD", "840");
    struct Case {
        const char *what;
        const char *itemId;
        const char *form;
        const char *header; ///< the key printed: "own", "none" or "unsaved"
        int headerRows;
        int lineRows;
        const char *rate;   ///< hnbtecaj, or nullptr where the header has no such column
    };
    const Case cases[] = {
        {"a currency the HNB list lacks gets no rate", "SDEVFAKT", "SDEVFAKTAVIO", "own", 1, 5, "0"},
        {"a domestic invoice has no national rate", "SPEDFAKT", "SPEDFAKT", "own", 1, 5, nullptr},
        {"a credit note's own form", "SPEDODO", "SPEDODO", "own", 1, 5, nullptr},
        {"a header never saved prints empty", "AWBFAKT", "AWBFAKT", "unsaved", 0, 0, nullptr},
        {"an empty header list prints empty", "WWBDEVFAKT", "SPECDEVFAKT", "none", 0, 0, nullptr},
    };
    // This header has a key but no stored row, so printing it must give empty cursors rather than
    // the typed values.
    const QString unsaved = appendHeader({{"ozn_dok", txt("U-1")}});
    for (const Case &k : cases) {
        // Turns the case's word into a key; "none" becomes an empty string, as when the list has
        // no current header.
        const QString printed = QString::fromLatin1(k.header) == QStringLiteral("own") ? key
                                : QString::fromLatin1(k.header) == QStringLiteral("unsaved") ? unsaved
                                                                                               : QString();
        ASSERT_TRUE(InvoicePrintData::openprintdata(conn, session, QString::fromLatin1(k.itemId), printed,
                                                    QString::fromLatin1(k.form)))
            << k.what;
        // The cursors must exist even for an empty print, just without rows.
        EXPECT_EQ(session.cursor(QStringLiteral("zaglavlje"))->heldCount(), k.headerRows) << k.what;
        EXPECT_EQ(session.cursor(QStringLiteral("stavke"))->heldCount(), k.lineRows) << k.what;
        const int rate = session.cursor(QStringLiteral("zaglavlje"))->fieldIndex(QStringLiteral("hnbtecaj"));
        // The column itself must be absent where no rate is expected; a column holding zero would
        // fail here.
        EXPECT_EQ(rate >= 0, k.rate != nullptr) << k.what;
        if (k.rate && k.headerRows) {
            // Compares the whole part before the decimal comma, so the number of decimals shown
            // does not matter.
            EXPECT_EQ(column("zaglavlje", "hnbtecaj").first().section(QLatin1Char(','), 0, 0), QString::fromLatin1(k.rate)) << k.what;
        }
        EXPECT_TRUE(InvoicePrintData::closeprintdata(session, QString::fromLatin1(k.itemId), QString::fromLatin1(k.form)));
        EXPECT_FALSE(anyPrintCursor()) << k.what;
    }

    // A form that is not the window's own gets nothing and goes on.
    EXPECT_TRUE(InvoicePrintData::openprintdata(conn, session, QStringLiteral("SPEDFAKT"), key, QStringLiteral("DEFAULT")));
    // SDEVFAKT is a real form, but not one of SPEDFAKT's: the call still succeeds and opens no
    // cursor.
    EXPECT_TRUE(InvoicePrintData::openprintdata(conn, session, QStringLiteral("SPEDFAKT"), key, QStringLiteral("SDEVFAKT")));
    EXPECT_FALSE(anyPrintCursor());
}

// Follows the kuna rate into three columns: the rate, the sentence that states it, and the message
// when there is none. In each case exactly one of the two texts is filled.
TEST_P(PrintDataTest, EveryPrintOfAForeignInvoiceTakesOneRealKunaRate)
{
    struct Case {
        const char *what;
        const char *itemId, *cid, *nid;
        QDate date;
        double stored; ///< the rate saved with the invoice by its bank PBZ
        const char *rate, *text, *missing;
    };
    // The stored rate of 9 differs from the list rates of 7.50 and 7.60, so a rate taken from the
    // wrong source shows at once. SDEVFAKT has to ignore it even when the list gives nothing,
    // AWBDEVFAKT has to use it, and a stored 0 counts as no rate.
    const Case cases[] = {
        {"the national bank's rate, not the invoice bank's", "SDEVFAKT", "EUR", "978", QDate(2024, 1, 15), 9, "7,500000000000",
         "1 EUR = 7,500000 Kn (HNB, 15.01.2024)", ""},
        {"the national bank's newer list", "SDEVFAKT", "EUR", "978", QDate(2024, 1, 20), 9, "7,600000000000",
         "1 EUR = 7,600000 Kn (HNB, 20.01.2024)", ""},
        {"a forint rate per unit", "SDEVFAKT", "HUF", "348", QDate(2024, 1, 15), 0, "0,062000000000",
         "1 HUF = 0,062000 Kn (HNB, 15.01.2024)", ""},
        {"dated before every list", "SDEVFAKT", "EUR", "978", QDate(2024, 1, 9), 9, "0,000000000000", "",
         "Nema tečaja HNB na dan 09.01.2024"},
        {"a currency the list lacks", "SDEVFAKT", "USD", "840", QDate(2024, 1, 15), 9, "0,000000000000", "",
         "Nema tečaja HNB na dan 15.01.2024"},
        {"a waybill invoice at its stored rate", "AWBDEVFAKT", "EUR", "978", QDate(2024, 1, 15), 9, "9,000000000000",
         "1 EUR = 9,000000 Kn (PBZ, 15.01.2024)", ""},
        {"a waybill invoice without a stored rate", "WWBDEVFAKT", "EUR", "978", QDate(2024, 1, 15), 0, "0,000000000000", "",
         "Račun nema spremljen tečaj"},
    };
    int number = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Every case gets its own number, K-1, K-2 and so on, because a repeated number in the
        // same group would be refused at save.
        const QString key = appendHeader({{"ozn_dok", engine::Value::text(QStringLiteral("K-%1").arg(++number))}, {"cid_val", txt(k.cid)}, {"nid_val", txt(k.nid)},
                                          {"id_banke", txt("PBZ")}, {"tecaj", num(k.stored)}, {"datum_dok", engine::Value::date(k.date)}},
                                         k.itemId);
        ASSERT_TRUE(invoicing::saveHeaders(conn, QStringLiteral("faktura_z")).ok);
        const auto kind = invoicing::documentKind(QString::fromLatin1(k.itemId));
        ASSERT_TRUE(kind.has_value());
        // The invoice's own print and its line print "SPECDEVFAKT" state the same rate.
        for (const QString &form : kind->printForms) {
            ASSERT_TRUE(InvoicePrintData::openprintdata(conn, session, QString::fromLatin1(k.itemId), key, form)) << form.toStdString();
            // Comparing with a one-element list also checks that the print holds exactly one
            // header row.
            EXPECT_EQ(column("zaglavlje", "kn_tecaj"), QStringList{QString::fromLatin1(k.rate)}) << form.toStdString();
            EXPECT_EQ(column("zaglavlje", "kn_tekst"), QStringList{QString::fromUtf8(k.text)}) << form.toStdString();
            EXPECT_EQ(column("zaglavlje", "kn_nema"), QStringList{QString::fromUtf8(k.missing)}) << form.toStdString();
            EXPECT_TRUE(InvoicePrintData::closeprintdata(session, QString::fromLatin1(k.itemId), form));
        }
    }
}

// Needs no database: formsForPosition works on the two strings alone.
TEST(PrintForms, TheForeignInvoicesFormByItsPosition)
{
    const QString list = QStringLiteral("SDEVFAKT;SPECDEVFAKT");
    struct Case {
        const char *pozicija;
        const char *forms;
    };
    // The first character after leading blanks decides: 3 or 4 gives the AVIO form, 7 the BROD
    // form, and the rest leave the list as it is. "A7" shows that a later 7 does not count. The
    // second form stays the same throughout.
    const Case cases[] = {
        {"3-2024", "SDEVFAKTAVIO;SPECDEVFAKT"}, {"4", "SDEVFAKTAVIO;SPECDEVFAKT"}, {"7-1", "SDEVFAKTBROD;SPECDEVFAKT"},
        {"   7-1", "SDEVFAKTBROD;SPECDEVFAKT"}, {"1-1", "SDEVFAKT;SPECDEVFAKT"},      {"8", "SDEVFAKT;SPECDEVFAKT"},
        {"A7", "SDEVFAKT;SPECDEVFAKT"},         {"", "SDEVFAKT;SPECDEVFAKT"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(InvoicePrintData::formsForPosition(list, QString::fromLatin1(k.pozicija)), QString::fromLatin1(k.forms)) << k.pozicija;
}

} // namespace
