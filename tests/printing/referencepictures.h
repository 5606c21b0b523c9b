#pragma once

// Reviewed reference pictures of printed pages: a rendered PDF is rasterised with pdftoppm (50
// dpi, gray) and each page compared with reference/STEM-N.png. NCTS_PRINTTEST_UPDATE_REFERENCE=1
// writes the pictures of the run into reference/ instead, for review. Needs nothing of the other
// test helpers, so that any test binary can include it.

#include <QFile>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace printtest {

inline const QString kReferenceDir = QStringLiteral(NCTS_SOURCE_DIR "/tests/printing/reference");
inline constexpr int kReferenceDpi = 50;

/// Alike: same size, and at most 0.02 % of the pixels (about 48 of an A4 page) differ by more
/// than a quarter of the scale. The same fonts and rasteriser give the same pixels, so the margin
/// is only for a shade of anti-aliasing; a small label moved or missing changes more than that.
inline void expectAlike(const QImage &got, const QImage &want, const QString &name)
{
    ASSERT_EQ(got.size(), want.size()) << name.toStdString();
    qint64 differing = 0;
    for (int y = 0; y < got.height(); ++y) {
        const uchar *a = got.constScanLine(y);
        const uchar *b = want.constScanLine(y);
        for (int x = 0; x < got.width(); ++x)
            if (std::abs(int(a[x]) - int(b[x])) > 64) ++differing;
    }
    EXPECT_LE(differing, qint64(got.width()) * got.height() / 5000) << name.toStdString() << ": " << differing << " pixels differ";
}

/// Compares every page of `pdf` with reference/STEM-N.png; `masks` (millimetres on the page) are
/// painted white in both first, for what changes from one run to the next (today's date).
inline void compareWithReference(const QByteArray &pdf, const QString &stem, int expectedPages, const QList<QRectF> &masks = {})
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdfPath = dir.filePath(QStringLiteral("out.pdf"));
    QFile out(pdfPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pdf);
    out.close();
    const QString prefix = dir.filePath(stem);
    QProcess tool;
    tool.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kReferenceDpi), QStringLiteral("-gray"),
                                             QStringLiteral("-png"), pdfPath, prefix});
    ASSERT_TRUE(tool.waitForFinished(60000)) << "pdftoppm (package poppler-utils) did not run";
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    ASSERT_FALSE(QFile::exists(prefix + QStringLiteral("-%1.png").arg(expectedPages + 1))) << "more pages than " << expectedPages;
    const bool update = qEnvironmentVariableIntValue("NCTS_PRINTTEST_UPDATE_REFERENCE") == 1;
    auto masked = [&masks](QImage image) {
        image = image.convertToFormat(QImage::Format_Grayscale8);
        QPainter p(&image);
        const double perMm = kReferenceDpi / 25.4;
        for (const QRectF &m : masks)
            p.fillRect(QRectF(m.x() * perMm, m.y() * perMm, m.width() * perMm, m.height() * perMm), Qt::white);
        p.end();
        return image;
    };
    for (int page = 1; page <= expectedPages; ++page) {
        const QString name = QStringLiteral("%1-%2.png").arg(stem).arg(page);
        const QImage got(prefix + QStringLiteral("-%1.png").arg(page));
        ASSERT_FALSE(got.isNull()) << name.toStdString();
        if (update) {
            QFile::remove(kReferenceDir + QLatin1Char('/') + name);
            EXPECT_TRUE(got.save(kReferenceDir + QLatin1Char('/') + name));
            continue;
        }
        const QImage want(kReferenceDir + QLatin1Char('/') + name);
        ASSERT_FALSE(want.isNull()) << "no reference picture " << name.toStdString();
        expectAlike(masked(got), masked(want), name);
    }
}

} // namespace printtest
