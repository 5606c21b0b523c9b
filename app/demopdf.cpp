/*
 * Writes a small two-page PDF by hand, byte by byte, and wraps a PDF as Base64 in a DM101A
 * message. insertRow() in the demo data calls both functions with the same reference number and
 * stores the resulting message.
 */
#include "demopdf.h"

#include <QStringList>

#include <vector>

namespace ncts {

namespace {

/// A PDF of pages, each a list of lines in the standard font Helvetica (needs no font file).
QByteArray pdfOfLines(const std::vector<QStringList> &pages)
{
    const int n = int(pages.size());
    // Objects: 1 catalogue, 2 page tree, 3 font, then a page and its content per page.
    std::vector<QByteArray> objects;
    // The order of these calls fixes the object numbers that the references use: page p is object
    // 4 + 2p and its content 5 + 2p. Two pages give "4 0 R 6 0 R" as Kids, contents 5 and 7, and
    // seven objects in all.
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    for (int p = 0; p < n; ++p) kids += QByteArray::number(4 + 2 * p) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(n) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (int p = 0; p < n; ++p) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> /Contents "
                          + QByteArray::number(5 + 2 * p) + " 0 R >>");
        // The quote operator below moves down by the 20 points of TL before it writes, so the
        // first line stands at y 760, the next at 740.
        QByteArray text = "BT /F1 14 Tf 60 780 Td 20 TL\n";
        for (const QString &line : pages[std::size_t(p)]) {
            QByteArray l = line.toLatin1();
            // Backslashes are doubled first; done last, it would double those just put before the
            // brackets.
            l.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
            text += "(" + l + ") '\n";
        }
        text += "ET\n0.5 w 60 90 m 535 90 l S\n";
        objects.push_back("<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "endstream");
    }
    QByteArray out = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, since the table needs the byte where it begins. The
        // header line has 9 bytes, so object 1 starts at 9.
        offsets.push_back(out.size());
        out += QByteArray::number(qsizetype(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // Entry 0 is the head of the free list, hence one more than the objects: "0 8" for seven.
    out += "xref\n0 " + QByteArray::number(qsizetype(objects.size() + 1)) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, so the padding to ten digits and the space before the
    // line feed have to stay.
    for (qsizetype o : offsets) out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(qsizetype(objects.size() + 1)) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace

QByteArray demoAccompanyingPdf(const QString &mrn)
{
    return pdfOfLines({{QStringLiteral("TRANZITNI PRATECI DOKUMENT"), QString(), QStringLiteral("MRN: ") + mrn,
                        QStringLiteral("Otpremna carinarnica: HR010007"), QStringLiteral("Stranica 1 od 2")},
                       {QStringLiteral("TRANZITNI PRATECI DOKUMENT - nastavak"), QString(), QStringLiteral("MRN: ") + mrn,
                        QStringLiteral("Stranica 2 od 2")}});
}

QString demoDm101Document(const QString &mrn, const QByteArray &pdf)
{
    // arg() with both texts fills the two places in one pass, so a "%2" inside the number would
    // not be replaced. Base64 holds no character that XML would need escaped.
    return QStringLiteral("<b2g:B2GDocument xmlns:b2g=\"http://www.carina.hr/b2g/v1.0.0#\"><b2g:RequestHeader><b2g:TraderId>NTA.HR"
                          "</b2g:TraderId></b2g:RequestHeader><b2g:Content><b2g:DocType>DM101A-MSG.NCTS</b2g:DocType><b2g:Data>"
                          "<DM101A:DM101A xmlns:DM101A=\"http://ncts.carina.hr/DM101A\"><DM101A:DocumentReferenceNumber>%1"
                          "</DM101A:DocumentReferenceNumber><DM101A:AccompanyingDocument>%2</DM101A:AccompanyingDocument>"
                          "</DM101A:DM101A></b2g:Data></b2g:Content></b2g:B2GDocument>")
        .arg(mrn, QString::fromLatin1(pdf.toBase64()));
}

} // namespace ncts
