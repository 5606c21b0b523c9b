// Texts longer than their boxes: a box that grows takes every word and pushes what stands below
// it, one that may not ends its last line with "…"; amounts wider than their picture and empty
// dates; page ranges outside the document.

#include "printtestsupport.h"

#include "printing/preparedreport.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QRegularExpression>

#include <cstdlib>

using namespace printing;
using engine::Value;

namespace {

// 100 characters of words: the whole of an invoice line's text (C(100)).
const QString kLongText = QStringLiteral(
    "Prijevoz robe od Rijeke do Zagreba, utovar i istovar viličarem, carinsko posredovanje i skladištenje");

/// A page's text without its blanks and breaks (the reader breaks lines inside words), and for
/// each of its characters the place it stands at in the page's own text.
struct FlatText {
    QString text;
    std::vector<int> at;
};

FlatText flatten(const QString &all)
{
    // For "ab c" the text becomes "abc" and at becomes 0, 1, 3. Both always have the same length,
    // so a position found in text can be turned into an index of the page's own text, which
    // getSelectionAtIndex needs.
    FlatText out;
    for (int i = 0; i < int(all.size()); ++i)
        if (!all.at(i).isSpace()) {
            out.text += all.at(i);
            out.at.push_back(i);
        }
    return out;
}

class TextFitTest : public ::testing::Test {
protected:
    TextFitTest() : guard_(session) {}

    // Writes layout as probni.rpt, prepares the job and paints it from the cursors the session
    // holds, so a test must make stavke first. The job's rptfile and startSelect are overwritten
    // here, while its other settings, such as the page range, are kept. When preparing fails the
    // result is nullopt and the text goes to *reason if the caller gave one.
    std::optional<QByteArray> render(const QByteArray &layout, ReportJob j = {}, QString *reason = nullptr, int *pages = nullptr)
    {
        work.write(QStringLiteral("probni.rpt"), layout);
        j.rptfile = QStringLiteral("probni");
        j.startSelect = QStringLiteral("stavke");
        // reason may be null, so prepare writes into a local string that is copied out only when
        // wanted.
        QString why;
        auto report = PreparedReport::prepare(j, &why);
        if (!report) {
            if (reason) *reason = why;
            return std::nullopt;
        }
        return printtest::renderPdf(*report, session, reason, pages);
    }

    printtest::WorkFolder work;
    engine::DataSession session;
    engine::SessionGuard guard_;
};

TEST_F(TextFitTest, AGrowingBoxPrintsEveryWordAndPushesWhatStandsBelow)
{
    // Pins the text to the exact width of the C(100) column, so that neither cutting nor padding
    // by the column can affect the checks.
    ASSERT_EQ(kLongText.size(), 100);
    printtest::makeCursor(session, QStringLiteral("stavke"), QStringLiteral("tekst C(100), osl C(20), iznos N(13,2)"),
                          {{Value::text(kLongText), Value::text(QStringLiteral("Oslobođeno")), Value::number(1, 2)},
                           {Value::text(QStringLiteral("Kratko")), Value::text(QStringLiteral("Drugo")), Value::number(2, 2)}});
    // As on an invoice: the line's text in a 58 x 5 mm box, the exemption's text below it.
    const QByteArray layout = R"X(<report>
  <detail height="9">
    <field x="15" y="0" width="58" height="5" expr="tekst" size="7" grow="true"/>
    <field x="100" y="0" width="20" height="5" expr="iznos" format="9,999.99" size="8" align="right"/>
    <field x="15" y="5" width="80" height="4" expr="osl" size="7" italic="true"/>
  </detail>
</report>)X";
    QString reason;
    const auto pdf = render(layout, {}, &reason);
    ASSERT_TRUE(pdf) << reason.toStdString();
    // flat() is applied to both sides of the comparison because the box breaks the text at places
    // the test does not fix.
    const QString text = printtest::flat(printtest::pdfPages(*pdf).at(0));
    EXPECT_TRUE(text.contains(printtest::flat(kLongText))) << text.toStdString();
    EXPECT_FALSE(text.contains(QChar(0x2026))) << "a box that grows cuts nothing";
    // Where the words stand: the exemption below the text's last line, the next record below
    // the exemption, the amount still on the text's first line.
    QBuffer buffer;
    // Declared after buffer so that it is destroyed first: the document is opened over the buffer
    // and must not outlive it.
    QPdfDocument doc;
    printtest::openPdf(*pdf, buffer, doc);
    // These names are structured bindings, which a lambda may capture only from C++20 on.
    const auto [flatAll, at] = flatten(doc.getAllText(0).text());
    // Gives the top edge, in points from the page's top, of the first place where word stands. It
    // searches the text without blanks, maps the first and last characters back through at, and
    // selects from one to the other, with + 1 because both ends are included. A word that is not
    // found fails the test and gives -1, so the index into at is not taken from a negative
    // position.
    const auto top = [&](const QString &word) {
        const qsizetype found = flatAll.indexOf(word);
        EXPECT_GE(found, 0) << word.toStdString() << " in " << flatAll.toStdString();
        if (found < 0) return -1.0;
        const int from = at[std::size_t(found)], to = at[std::size_t(found + word.size() - 1)];
        return doc.getSelectionAtIndex(0, from, to - from + 1).boundingRectangle().top();
    };
    const double first = top(QStringLiteral("Prijevoz")), last = top(QStringLiteral("skladištenje"));
    EXPECT_GT(last, first + 10) << "the text takes several lines (points)";
    // Unpushed, this field would stand 5 mm, about 14 points, below the record's top however long
    // the text is. Comparing it with the last line instead of the first shows that it moved with
    // the text.
    EXPECT_GT(top(QStringLiteral("Oslobođeno")), last + 2);
    EXPECT_GT(top(QStringLiteral("Kratko")), top(QStringLiteral("Oslobođeno")) + 2);
    // The picture 9,999.99 prints with a decimal comma, hence "1,00". The amount is set at size 8
    // and the text at size 7, so their tops need not be equal and 3 points are allowed.
    EXPECT_NEAR(top(QStringLiteral("1,00")), first, 3);
}

// Where each numbered line "L001"… stands in a rendered PDF: per page, its number and the top
// and bottom of its characters, in points from the page's top.
struct PlacedLine {
    int number;
    double top;
    double bottom;
};
// Fills one entry per page in the result and one in pageHeights, so the same index means the same
// page in both. A page without marks still gets an empty entry. pageHeights must not be null and
// is only appended to, so the caller passes an empty vector.
std::vector<std::vector<PlacedLine>> numberedLines(const QByteArray &pdf, std::vector<double> *pageHeights)
{
    QBuffer buffer;
    QPdfDocument doc;
    printtest::openPdf(pdf, buffer, doc);
    std::vector<std::vector<PlacedLine>> out;
    static const QRegularExpression mark(QStringLiteral("L(\\d{3})"));
    for (int p = 0; p < doc.pageCount(); ++p) {
        pageHeights->push_back(doc.pagePointSize(p).height());
        const auto [flatAll, at] = flatten(doc.getAllText(p).text());
        std::vector<PlacedLine> lines;
        for (auto m = mark.globalMatch(flatAll); m.hasNext();) {
            const auto hit = m.next();
            // capturedEnd is one past the mark. For a mark at position 10 the start is 10 and the
            // end 14, so the last digit is at 13. Both are mapped through at, because the page's
            // own text may have blanks or breaks inside the mark.
            const int from = at[std::size_t(hit.capturedStart())], to = at[std::size_t(hit.capturedEnd() - 1)];
            const QRectF r = doc.getSelectionAtIndex(p, from, to - from + 1).boundingRectangle();
            lines.push_back({hit.captured(1).toInt(), r.top(), r.bottom()});
        }
        out.push_back(std::move(lines));
    }
    return out;
}

TEST_F(TextFitTest, AGrowingTextLongerThanAPageGoesOnOverThePagesItNeedsEveryLineOnce)
{
    // A text of 150 numbered lines, as the text entry form prints it, and as a band of an invoice
    // with a page header and footer, a box below the text and a record after it.
    const int count = 150;
    QStringList numbered;
    // Padding to three digits gives L001 to L150, which is the fixed length the pattern in
    // numberedLines looks for.
    for (int i = 1; i <= count; ++i) numbered << QStringLiteral("L%1 redak teksta").arg(i, 3, 10, QLatin1Char('0'));
    // The layout is read from the source tree, not copied here, so a change to reports/tekst.rpt
    // goes through these checks as well.
    QFile own(QStringLiteral(NCTS_SOURCE_DIR "/reports/tekst.rpt"));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    const QByteArray textForm = own.readAll();
    const QByteArray invoice = R"X(<report>
  <page left="10" top="10" right="10" bottom="20"/>
  <pageheader height="10"><text x="0" y="0" width="100" height="8">Zaglavlje</text></pageheader>
  <detail height="12">
    <field x="15" y="0" width="120" height="5" expr="tekst" size="8" grow="true"/>
    <field x="140" y="0" width="30" height="5" expr="iznos" format="9,999.99" size="8" align="right"/>
    <field x="15" y="6" width="80" height="5" expr="osl" size="8"/>
  </detail>
  <pagefooter height="10"><field x="0" y="0" width="100" height="8"
     expr="'Strana ' + ALLTRIM(STR(_PAGENO)) + ' od ' + ALLTRIM(STR(_PAGETOTAL))"/></pagefooter>
  <summary height="8">
    <text x="0" y="0" width="20" height="6">Ukupno</text>
    <field x="20" y="0" width="30" height="6" expr="iznos" calc="sum" format="9,999.99"/>
    <text x="50" y="0" width="10" height="6">br.</text>
    <field x="60" y="0" width="20" height="6" expr="iznos" calc="count"/>
  </summary>
</report>)X";
    const struct {
        const char *name;
        const QByteArray *layout;
        const char *driving;   ///< the cursor the report goes over
        const char *separator; ///< between the lines of the text
        // For the invoice, 30 is its bottom margin of 20 plus the footer band of 10.
        double bottomMargin;   ///< mm below the last printed line at least (the footer band's too)
    } cases[] = {{"tekst.rpt", &textForm, "print_tekst", "\n", 15}, {"invoice", &invoice, "stavke", "\r\n", 30}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The second round would otherwise meet the cursors of the first. In the first round
        // neither name is open yet, so close() is also called for a cursor the session does not
        // hold.
        session.close(QStringLiteral("stavke"));
        printtest::makeCursor(session, QStringLiteral("stavke"), QStringLiteral("tekst M, iznos N(10,2), osl C(20)"),
                              {{Value::memo(numbered.join(QString::fromLatin1(c.separator))), Value::number(12.5, 2),
                                Value::text(QStringLiteral("Ispod"))},
                               {Value::memo(QStringLiteral("Kraj")), Value::number(7, 2), Value::text(QStringLiteral("Zadnji"))}});
        // The text entry form's layout reads the cursor print_tekst.
        session.close(QStringLiteral("print_tekst"));
        printtest::makeCursor(session, QStringLiteral("print_tekst"), QStringLiteral("tekst M"),
                              {{Value::memo(numbered.join(QString::fromLatin1(c.separator)))}});
        // render() is not used here because it fixes the driving cursor to stavke, while the text
        // entry form's layout goes over print_tekst.
        ReportJob j;
        j.startSelect = QString::fromLatin1(c.driving);
        j.rptfile = QStringLiteral("probni");
        work.write(QStringLiteral("probni.rpt"), *c.layout);
        QString reason;
        int pageCount = 0;
        auto report = PreparedReport::prepare(j, &reason);
        ASSERT_TRUE(report) << reason.toStdString();
        const auto pdf = printtest::renderPdf(*report, session, &reason, &pageCount);
        ASSERT_TRUE(pdf) << reason.toStdString();
        std::vector<double> heights;
        const auto pages = numberedLines(*pdf, &heights);
        ASSERT_GE(pages.size(), 2u) << "150 lines take more than a page";
        std::vector<int> printed;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            // Only a page that has a page with numbered lines after it must have some itself.
            // Pages behind the last numbered line may have none, since they can hold just the rest
            // of the record, the next record or the summary.
            if (p + 1 < pages.size() && !pages[p + 1].empty()) {
                EXPECT_FALSE(pages[p].empty()) << "no page left out";
            }
            for (const PlacedLine &l : pages[p]) {
                printed.push_back(l.number);
                // 72 / 25.4 turns millimetres into points. On the invoice 30 mm are about 85
                // points, so with 1 point of slack a line must end at least 84 points above the
                // page's bottom edge.
                EXPECT_LE(l.bottom, heights[p] - c.bottomMargin * 72.0 / 25.4 + 1.0) << "line " << l.number << " below the page's body";
                // Asks only for the top margin of 10 mm, about 28 points, and not for the
                // invoice's header band below it, so that one bound serves both layouts.
                EXPECT_GE(l.top, 10 * 72.0 / 25.4 - 1.0) << "line " << l.number;
            }
        }
        // printed was gathered page after page, so one comparison finds a line lost, doubled or
        // out of order at a page break.
        std::vector<int> expected(count);
        for (int i = 0; i < count; ++i) expected[std::size_t(i)] = i + 1;
        EXPECT_EQ(printed, expected) << "every line once, in order";
        const auto texts = printtest::pdfPages(*pdf);
        EXPECT_EQ(int(texts.size()), pageCount);
        // The case is recognised by the address of its layout. The checks below depend on bands
        // and boxes that the invoice layout above defines.
        if (c.layout == &invoice) {
            QString all;
            for (std::size_t p = 0; p < texts.size(); ++p) {
                const QString page = printtest::flat(texts[p]);
                EXPECT_TRUE(page.contains(QStringLiteral("Zaglavlje"))) << p;
                // The total is checked on the first page too, so _PAGETOTAL must already include
                // the pages the growing text adds later.
                EXPECT_TRUE(page.contains(QStringLiteral("Strana%1od%2").arg(p + 1).arg(texts.size()))) << page.toStdString();
                all += page;
            }
            // The record's other boxes print once, although its band runs over several pages: the
            // amount is not repeated beside the continued text.
            EXPECT_EQ(all.count(QStringLiteral("12,50")), 1) << all.toStdString();
            EXPECT_EQ(all.count(QStringLiteral("Ispod")), 1) << all.toStdString();
            // The box below the text comes after its last line, the next record after that.
            const qsizetype last = all.indexOf(QStringLiteral("L150"));
            EXPECT_GT(all.indexOf(QStringLiteral("Ispod")), last);
            EXPECT_GT(all.indexOf(QStringLiteral("Kraj")), all.indexOf(QStringLiteral("Ispod")));
            EXPECT_EQ(all.count(QStringLiteral("Kraj")), 1);
            // The summary adds 12.50 and 7.00 to 19,50 and counts 2 records, however many pages
            // the first one took. The footer follows it as the last text of the last page, where
            // page number and total are equal, so one arg() fills both places of %1.
            EXPECT_TRUE(all.endsWith(QStringLiteral("Ukupno19,50br.2Strana%1od%1").arg(texts.size()))) << "the band counts once";
        }
    }
}

TEST_F(TextFitTest, ABoxThatMayNotGrowEndsItsLastVisibleLineWithAnEllipsis)
{
    printtest::makeCursor(session, QStringLiteral("stavke"), QStringLiteral("tekst C(100)"),
                          {{Value::text(kLongText)}, {Value::text(QStringLiteral("Kratko"))}});
    // 5 mm are about 14.2 points and 8 mm about 22.7. At size 7 that leaves room for one and for
    // two whole lines, so a change of the text's line height could change the counts expected
    // here.
    const struct {
        const char *height;
        int lines; ///< whole lines the box holds
    } cases[] = {{"5", 1}, {"8", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.height);
        const QByteArray layout = QStringLiteral(R"X(<report>
  <detail height="12"><field x="0" y="0" width="58" height="%1" expr="tekst" size="7"/></detail>
</report>)X")
                                      .arg(QString::fromLatin1(c.height))
                                      .toUtf8();
        QString reason;
        const auto pdf = render(layout, {}, &reason);
        ASSERT_TRUE(pdf) << reason.toStdString();
        const QString page = printtest::pdfPages(*pdf).at(0);
        const QString text = printtest::flat(page);
        EXPECT_FALSE(text.contains(printtest::flat(kLongText))) << "the box cannot hold it all";
        EXPECT_TRUE(text.contains(QStringLiteral("Prijevoz"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QChar(0x2026))) << "a cut text says so: " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Kratko")));
        // No line sliced through: each printed line is a line of words, the last one ending in "…".
        QStringList shown = page.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
        // Takes out the second record, which fits its box. What remains are the lines of the long
        // text alone, so their number can be compared and the last of them is the one that was
        // cut.
        shown.removeAll(QStringLiteral("Kratko"));
        ASSERT_EQ(shown.size(), c.lines) << page.toStdString();
        EXPECT_TRUE(shown.back().trimmed().endsWith(QChar(0x2026))) << page.toStdString();
    }
}

TEST_F(TextFitTest, ATitleBreaksBeforeItsNumberNeverInsideIt)
{
    // An invoice's title in boxes of several widths, the number breakable after its "/" and "-"
    // by the usual line rules: wherever the line ends, the number stands whole on one line.
    const QString number = QStringLiteral("2026-ZG/000101-D");
    printtest::makeCursor(session, QStringLiteral("stavke"), QStringLiteral("ozn C(20)"), {{Value::text(number)}});
    // The widths move the line's end through the title, so that it would fall at different places
    // before and inside the number. At 120 mm the whole title has room.
    for (const char *width : {"45", "55", "65", "75", "85", "95", "120"}) {
        SCOPED_TRACE(width);
        const QByteArray layout = QStringLiteral(R"X(<report>
  <detail height="30"><field x="0" y="0" width="%1" height="8" expr="'Račun broj / Invoice No. ' + ALLTRIM(ozn)" size="12" bold="true" grow="true"/></detail>
</report>)X")
                                      .arg(QString::fromLatin1(width))
                                      .toUtf8();
        QString reason;
        const auto pdf = render(layout, {}, &reason);
        ASSERT_TRUE(pdf) << reason.toStdString();
        const QString page = printtest::pdfPages(*pdf).at(0);
        EXPECT_TRUE(printtest::flat(page).contains(printtest::flat(QStringLiteral("Račun broj / Invoice No. ") + number))) << page.toStdString();
        EXPECT_FALSE(page.contains(QChar(0x2026))) << page.toStdString();
        // Where the number's first and last characters stand (the reader's own line breaks
        // say nothing, it breaks inside words): on one line.
        QBuffer buffer;
        QPdfDocument doc;
        printtest::openPdf(*pdf, buffer, doc);
        const auto [flatAll, at] = flatten(doc.getAllText(0).text());
        // The number has no blanks, so it can be looked up in the flattened text as it stands.
        const qsizetype found = flatAll.indexOf(number);
        ASSERT_GE(found, 0) << flatAll.toStdString();
        const auto top = [&](qsizetype k) { return doc.getSelectionAtIndex(0, at[std::size_t(k)], 1).boundingRectangle().top(); };
        // Position 0 is the first letter of the title, because the layout prints nothing before
        // it.
        const auto titleTop = top(0);
        // If the number were broken, its last character would stand a whole line lower, which at
        // size 12 is far more than the 1 point allowed.
        EXPECT_NEAR(top(found), top(found + number.size() - 1), 1.0) << page.toStdString();
        if (std::atoi(width) >= 120) {
            EXPECT_NEAR(top(found), titleTop, 1.0) << "a box wide enough keeps the title on one line";
        }
    }
}

TEST_F(TextFitTest, AnAmountWiderThanItsPicturePrintsWholeAndEmptyDatesPrintEmpty)
{
    printtest::makeCursor(session, QStringLiteral("stavke"), QStringLiteral("iznos N(13,2), datum D, oznaka C(10)"),
                          {{Value::number(12345678.90, 2), Value::date(QDate()), Value::text(QStringLiteral("A1"))},
                           {Value::number(-9876543.21, 2), Value::date(QDate(2022, 12, 5)), Value::text(QStringLiteral("B2"))}});
    // The picture has six places before the decimal point, while the amounts have eight and seven.
    // They must come out whole and still grouped: 12345678.90 as 12.345.678,90.
    const QByteArray layout = R"X(<report>
  <detail height="6">
    <field x="0" y="0" width="30" height="5" expr="iznos" format="999,999.99" size="8" align="right"/>
    <field x="35" y="0" width="30" height="5" expr="'Dana ' + DTOC(datum) + ' ' + oznaka" size="8"/>
    <field x="70" y="0" width="30" height="5" expr="datum" size="8"/>
    <field x="105" y="0" width="60" height="5" expr="oznaka + ' do ' + DTOC(datum)" size="8"/>
  </detail>
</report>)X";
    QString reason;
    const auto pdf = render(layout, {}, &reason);
    ASSERT_TRUE(pdf) << reason.toStdString();
    const QString page = printtest::pdfPages(*pdf).at(0);
    const QString text = printtest::flat(page);
    EXPECT_TRUE(text.contains(QStringLiteral("12.345.678,90"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("-9.876.543,21"))) << text.toStdString();
    // Stars are the classic way for a picture to show a number that does not fit.
    EXPECT_FALSE(text.contains(QLatin1Char('*'))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DanaA1"))) << "an empty date prints as nothing: " << text.toStdString();
    // An empty date written as blanks around its dots would be reduced to ".." by flat(), so this
    // catches a date that was not left out entirely.
    EXPECT_FALSE(text.contains(QStringLiteral(".."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Dana05.12.2022B2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("A1do"))) << "a date at the end of a text, empty: " << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("B2do05.12.2022"))) << text.toStdString();
}

// An amount as its picture shows it, from whole cents: "-1.234.567,89".
QString amountText(qint64 cents)
{
    // The sign is taken off before dividing, because division and remainder of a negative number
    // would both carry it.
    const QString digits = QString::number(std::llabs(cents) / 100);
    QString whole;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A dot goes before a digit when the digits left from there on are a multiple of three.
        // For 1234567 that is at index 1 with six left and at index 4 with three left. i > 0 keeps
        // a number such as 123 from starting with a dot.
        if (i > 0 && (digits.size() - i) % 3 == 0) whole += QLatin1Char('.');
        whole += digits.at(i);
    }
    // The sign comes from cents and not from the whole part, so it would survive for an amount
    // below one. The cents are padded to two digits: -905 gives "-9,05".
    return (cents < 0 ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',')
           + QStringLiteral("%1").arg(std::llabs(cents) % 100, 2, 10, QLatin1Char('0'));
}

TEST_F(TextFitTest, AnAmountWiderThanItsBoxPrintsWholeNeverCut)
{
    // The amount columns of the invoices at their narrowest (the VAT of a line, 16 mm at 8 points;
    // its net, 20 mm) over amounts of one to ten places before the comma, credit amounts too.
    std::vector<qint64> amounts;
    // Takes ever longer starts of the digits: 9, 98, 987 and so on. Three places give 987,89 and
    // -987,05, where the 05 also tests the leading zero of the cents. Ten places exceed 32 bits,
    // hence toLongLong.
    for (int places = 1; places <= 10; ++places) {
        const qint64 whole = QStringLiteral("9876543210").left(places).toLongLong();
        amounts.push_back(whole * 100 + 89);
        amounts.push_back(-(whole * 100 + 5));
    }
    std::vector<std::vector<Value>> rows;
    // The largest amount has twelve digits with its cents, within the fifteen a double holds, so
    // dividing by 100 and keeping two decimals loses nothing.
    for (qint64 cents : amounts) rows.push_back({Value::number(double(cents) / 100.0, 2)});
    // The longest value, -9876543210.05, takes 14 characters and fits the 16 of the column, so
    // only the picture and the box are too narrow.
    printtest::makeCursor(session, QStringLiteral("stavke"), QStringLiteral("iznos N(16,2)"), rows);
    for (const char *width : {"16", "20"}) {
        SCOPED_TRACE(width);
        const QByteArray layout = QStringLiteral(R"X(<report>
  <detail height="6"><field x="100" y="0" width="%1" height="5" expr="iznos" format="9,999,999.99" size="8" align="right"/></detail>
</report>)X")
                                      .arg(QString::fromLatin1(width))
                                      .toUtf8();
        QString reason;
        const auto pdf = render(layout, {}, &reason);
        ASSERT_TRUE(pdf) << reason.toStdString();
        // Twenty rows of 6 mm take 120 mm, and they are all expected on the first page, the only
        // one read.
        const QString page = printtest::pdfPages(*pdf).at(0);
        QStringList shown = page.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
        for (QString &line : shown) line = printtest::flat(line);
        QStringList expected;
        for (qint64 cents : amounts) expected << amountText(cents);
        // Comparing whole lists demands one printed line per amount, in row order. An amount
        // wrapped onto a second line would fail as well as one cut short.
        EXPECT_EQ(shown, expected) << page.toStdString();
        EXPECT_FALSE(page.contains(QChar(0x2026))) << "an amount is never cut: " << page.toStdString();
    }
}

TEST_F(TextFitTest, APageRangeOutsideTheDocumentIsNamedAndPaintsNothing)
{
    // Sixty rows of 10 mm fill the three pages the messages speak of, so page 3 is the last one
    // that can be printed.
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= 60; ++i) rows.push_back({Value::text(QStringLiteral("R%1").arg(i))});
    printtest::makeCursor(session, QStringLiteral("stavke"), QStringLiteral("sifra C(4)"), rows);
    const QByteArray layout = R"X(<report>
  <detail height="10"><field x="0" y="0" width="100" height="8" expr="sifra"/></detail>
</report>)X";
    // The message words the range in three ways: two pages as 5–6, one page as 4, and an end of
    // 9999 as open, "od stranice 4". A range that starts inside the document is cut at its end
    // instead, so 3 to 6 prints page 3 alone.
    const struct {
        int first, last;
        const char *message; ///< empty: printed
    } cases[] = {
        {5, 6, "Dokument ima 3 stranice; raspon 5–6 je izvan njega."},
        {4, 4, "Dokument ima 3 stranice; raspon 4 je izvan njega."},
        {4, 9999, "Dokument ima 3 stranice; raspon od stranice 4 je izvan njega."},
        {3, 6, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last));
        ReportJob j;
        j.startPage = c.first;
        j.endPage = c.last;
        QString reason;
        const auto pdf = render(layout, j, &reason);
        if (*c.message) {
            EXPECT_FALSE(pdf);
            EXPECT_EQ(reason.toStdString(), c.message);
        } else {
            ASSERT_TRUE(pdf) << reason.toStdString();
            EXPECT_EQ(printtest::pdfPages(*pdf).size(), 1u);
        }
    }
    // The number of pages in Croatian.
    const struct {
        int pages;
        const char *word;
    } words[] = {{1, "stranicu"}, {2, "stranice"}, {4, "stranice"}, {5, "stranica"}, {11, "stranica"},
                 {12, "stranica"}, {21, "stranicu"}, {22, "stranice"}, {25, "stranica"}};
    // Pages 30 to 31 lie beyond the largest count in the table, 25, so each row asks for a range
    // that is really outside.
    for (const auto &w : words)
        EXPECT_TRUE(pageRangeOutside(w.pages, 30, 31).startsWith(QStringLiteral("Dokument ima %1 %2;").arg(w.pages).arg(QString::fromUtf8(w.word))))
            << pageRangeOutside(w.pages, 30, 31).toStdString();
}

} // namespace
