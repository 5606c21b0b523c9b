#pragma once
// Printing a layout of reports/ as the print manager's report engine does, into a PDF, for the
// tests that read a printed page back: its text, its page count and its picture.

#include "engine/datasession.h"
#include "printing/preparedreport.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

/// A page printed to PDF and read back.
struct PrintedPage {
    QString error; ///< why nothing was printed; empty when it was
    int pages = 0;
    QString text;  ///< the text of the first page
    QByteArray pdf; ///< the printed document
};

/// The text of a PDF as poppler's pdftotext lays it out: a line of print per line of text, the
/// pages one after another; empty when the tool fails.
inline QStringList pdfTextLines(const QByteArray &pdf)
{
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush()) return {};
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                            file.fileName(), QStringLiteral("-")});
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
}

/// Prints the layout `stem` of reports/ over the session, starting from `startSelect` (and
/// `scope`), and leaves the first page as a picture on white paper at `picture`.
inline PrintedPage printPage(const QString &reports, const QString &stem, const QString &startSelect, const QString &scope,
                             engine::DataSession &session, const QString &picture)
{
    PrintedPage out;
    printing::ReportJob job;
    job.rptfile = reports + QLatin1Char('/') + stem;
    job.startSelect = startSelect;
    job.scope = scope;
    const auto report = printing::PreparedReport::prepare(job, &out.error);
    if (!report) return out;
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(150);
        writer.setPageLayout(report->pageLayout());
        if (!report->render(session, writer, &out.error)) return out;
    }
    out.pdf = pdf;
    QBuffer in(&pdf);
    in.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&in);
    out.pages = document.pageCount();
    if (out.pages < 1) return out;
    const QImage rendered = document.render(0, QSize(1240, 1754));
    QImage paper(rendered.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(0, 0, rendered);
    if (!paper.save(picture)) out.error = QStringLiteral("the picture %1 was not written").arg(picture);
    out.text = document.getAllText(0).text();
    return out;
}

/// A printed row of an invoice's VAT recap: its label and its net, tax and total as printed
/// (thousands' points dropped).
struct RecapRow {
    QString label;
    QStringList amounts;
};

/// The recap rows among printed lines: a line beginning with `label` and ending in three amounts.
inline std::vector<RecapRow> recapRows(const QStringList &printed, const QString &label)
{
    const QRegularExpression row(QStringLiteral("(%1.*\\S)\\s+(\\S+,\\d\\d)\\s+(\\S+,\\d\\d)\\s+(\\S+,\\d\\d)\\s*$")
                                     .arg(QRegularExpression::escape(label)));
    std::vector<RecapRow> out;
    for (const QString &line : printed)
        if (const auto m = row.match(line); m.hasMatch())
            out.push_back({m.captured(1).simplified(),
                           {m.captured(2).remove(QLatin1Char('.')), m.captured(3).remove(QLatin1Char('.')),
                            m.captured(4).remove(QLatin1Char('.'))}});
    return out;
}

/// Checks printed recap rows, one per tax rate of `rates` in that order, against the stored
/// invoice `header`: each row's amounts are the sums of that rate's stored lines, and the rows
/// together the header's stored totals, to the cent. `stored` answers a query's first value.
inline void expectRecapOfStoredLines(const std::vector<RecapRow> &recap, const QStringList &rates, const QString &header,
                                     const std::function<std::string(const QString &)> &stored)
{
    ASSERT_EQ(recap.size(), std::size_t(rates.size()));
    const auto cents = [](QString amount) { return std::llround(amount.replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * 100); };
    const char *columns[][2] = {{"iznbp", "uk_iznbp"}, {"iznpor", "uk_iznpor"}, {"iznos", "uk_iznfak"}};
    for (int col = 0; col < 3; ++col) {
        const QString line = QString::fromLatin1(columns[col][0]);
        qint64 together = 0;
        for (std::size_t r = 0; r < recap.size(); ++r) {
            const qint64 printed = cents(recap[r].amounts.value(col));
            together += printed;
            EXPECT_EQ(printed, cents(QString::fromStdString(stored(
                                   QStringLiteral("SELECT SUM(%1) FROM faktura_s WHERE id_parent = '%2' AND por_stopa = %3")
                                       .arg(line, header, rates[qsizetype(r)])))))
                << recap[r].label.toStdString() << ": " << columns[col][0];
        }
        EXPECT_EQ(together, cents(QString::fromStdString(stored(
                                QStringLiteral("SELECT %1 FROM faktura_z WHERE uq_id = '%2'").arg(QString::fromLatin1(columns[col][1]), header)))))
            << columns[col][1];
    }
}
